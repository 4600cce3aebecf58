// The accounting transfer: the search gathers the direct-debit payers into the work table,
// the files equal our golden files byte for byte (tests/data/admin), a second job cannot
// take the work table while a window holds it, a file that cannot be written is reported,
// and the control list lays its rows out 46 a page.
#include "admintest.h"

#include "admin/dtafibu.h"
#include "admin/prntransliste.h"
#include "admin/transferfile.h"
#include "admin/worktablepack.h"
#include "data/donortables.h"
#include "data/duestables.h"
#include "data/wir.h"
#include "data/worktablelock.h"
#include "framework/busyguard.h"
#include "platform/printing/recorder.h"
#include "platform/runtime/date.h"
#include "support/boxwatch.h"
#include "support/closingwhilebusy.h"
#include "support/printtesting.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QTimer>

using apptest::text;

namespace {

// A file that cannot be opened reads as "(missing)" and not as empty bytes, so a missing file is
// not mistaken for an empty one and the failure message shows the reason.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

QByteArray golden(const char *name)
{
    return readAll(QStringLiteral(QUENDEL_TEST_DATA_DIR "/admin/") + QString::fromLatin1(name));
}

rt::Value day(int y, int m, int d)
{
    return rt::Value(rt::Date::fromYmd(y, m, d));
}

// Besides the tables, these tests depend on the current directory, which belongs to the whole
// process. It is changed in SetUp and has to be put back in TearDown.
class TransferTest : public admintest::AdminTest
{
protected:
    void SetUp() override
    {
        AdminTest::SetUp();
        // The former directory is kept before it is changed. The tests need a working directory of
        // their own because the file step also leaves a copy in the current directory.
        m_previous = QDir::currentPath();
        ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("arbeit")));
        ASSERT_TRUE(QDir::setCurrent(m_dir.filePath(QStringLiteral("arbeit"))));
        // The name has an umlaut, capitals and a blank, so the path must come through the ini file
        // unchanged for the files to be found there.
        m_transfer = m_dir.filePath(QStringLiteral("Übergabe Fibu"));
        ASSERT_TRUE(QDir().mkpath(m_transfer));
        // The directory keeps its letter case; no closing separator in the setting.
        writeIni(QStringLiteral("[Uebergabe]\nUeberga=%1\n").arg(m_transfer));
        addRecord<WIR>({{"LIZ1", text("Verband")}, {"GLAEUID", text("  DE98ZZZ09999999999")}});
    }
    void TearDown() override
    {
        // The process leaves the test directory before the base class tears down, so it is not
        // still standing in a directory that may be removed.
        QDir::setCurrent(m_previous);
        AdminTest::TearDown();
    }
    // Four of the six members are gathered, since their KASSIERER begins with BLA in some mix of
    // cases. The ones with "K1" and with an empty code are left out, so tests that use these
    // members expect 4 rows in the work table.
    void addMembers()
    {
        addMember({{"NAME", text("Straße")},
                   {"VORNAME", text("Jürgen")},
                   {"KASSIERER", text("bla")},
                   {"KONTONR", text("12 34-56")},
                   {"BIC", text("BYLADEM1")},
                   {"IBAN", text("DE02120300000000202051")},
                   {"MANDATSID", text("M-001")},
                   {"MANDATAB", day(2024, 3, 1)}});
        // This member has no bank details at all and is still gathered, because only KASSIERER
        // decides. The next one shows the reverse: a complete IBAN does not help when the code is
        // "K1".
        addMember({{"NAME", text("Ölmühle")}, {"VORNAME", text("Ännchen")}, {"KASSIERER", text("BLA")}});
        addMember(
            {{"NAME", text("Kassenzahler")}, {"KASSIERER", text("K1")}, {"IBAN", text("DE02120300000000202051")}});
        // The quotes and the semicolon in the name are also the marks that enclose and separate
        // the fields of the file, so this row fails if they are not handled.
        addMember({{"NAME", text("Meier \"Der Große\"; & Co")},
                   {"KASSIERER", text("Bla")},
                   {"BIC", text("COBADEFFXXX")},
                   {"IBAN", text("DE89370400440532013000")},
                   {"MANDATAB", day(2024, 1, 1)}});
        // With "ß" spelled out this name is longer than its field. The cut after 30 characters
        // falls right behind "Hohenberger".
        addMember({{"NAME", text("Langenfeld-Schmidt-Hohenbergerstraße")},
                   {"VORNAME", text("Jo")},
                   {"KASSIERER", text("BLA")},
                   {"BIC", text("GENODE51ABC")},
                   {"IBAN", text("DE44500105175407324931")},
                   {"MANDATSID", text("M-003")},
                   {"MANDATAB", day(2023, 6, 15)}});
        addMember({{"NAME", text("Ohnekasse")}, {"KASSIERER", text("")}});
    }
    // The class name opens the window and W is the type it is returned as, so the two must match.
    // A null pointer is reported here but still returned, which is why the callers check it again.
    template <class W> W *openWindow(const char *cls)
    {
        auto *w = openDialogOfClass<W>(cls, "SETUP");
        EXPECT_NE(w, nullptr) << cls;
        return w;
    }
    bool enabled(const WINDOW &w, const char *button) const { return ctl(w, button)->ISENABLED(); }

    QString m_previous;
    QString m_transfer;
};

TEST_F(TransferTest, MemberFileEqualsTheGoldenFile)
{
    addMembers();
    auto *w = openWindow<DTAFIBU2>("DTAFIBU2");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->CAPTION(), QStringLiteral("Daten an Fibu übergeben"));
    EXPECT_EQ(textOf(*w, "GROUPBOX1"), QStringLiteral("Kundendaten zusammenstellen"));
    EXPECT_TRUE(enabled(*w, "PSHSUCHEN"));
    EXPECT_FALSE(enabled(*w, "PSHDATEI"));
    EXPECT_FALSE(enabled(*w, "PSHLISTE"));

    press(*w, "PSHSUCHEN");
    EXPECT_FALSE(enabled(*w, "PSHSUCHEN")); // a window searches once
    EXPECT_TRUE(enabled(*w, "PSHDATEI"));
    EXPECT_TRUE(enabled(*w, "PSHLISTE"));
    {
        // A second view of the work table is opened next to the window's own. It is closed at the
        // end of the block, before the file step runs.
        BEITKASS work;
        EXPECT_EQ(liveCount<BEITKASS>(), 4);
        ASSERT_TRUE(work.SETORDER(rt::Value(1)));
        ASSERT_TRUE(work.GOTOP());
        // Name order: the long name first, cut to its 30 characters after the spelling out.
        EXPECT_EQ(apptest::trimmed(work, "NAME"), QStringLiteral("Langenfeld-Schmidt-Hohenberger"));
        // The name order is Langenfeld, Meier, Strasse, Ölmuehle, so two steps from the top reach
        // Strasse. The capital "Ö" sorts behind "S", which puts Ölmuehle last.
        ASSERT_TRUE(work.SKIP(2));
        EXPECT_EQ(apptest::trimmed(work, "NAME"), QStringLiteral("Strasse"));
        EXPECT_EQ(apptest::trimmed(work, "VORNAME"), QStringLiteral("Juergen"));
        EXPECT_EQ(apptest::trimmed(work, "KONTONR"), QStringLiteral("123456"));
        ASSERT_TRUE(work.SKIP(1));
        EXPECT_EQ(apptest::trimmed(work, "NAME"), QStringLiteral("Ölmuehle")); // the capital stays
        EXPECT_EQ(apptest::trimmed(work, "VORNAME"), QStringLiteral("Ännchen"));
        EXPECT_TRUE(work.CLOSE());
    }

    press(*w, "PSHDATEI");
    EXPECT_TRUE(enabled(*w, "PSHCANCEL"));
    const QByteArray expected = golden("Mitglieder.txt");
    // The file is expected twice with the same bytes: in the current directory and in the transfer
    // directory.
    EXPECT_EQ(readAll(QDir::current().filePath(QStringLiteral("Mitglieder.txt"))), expected);
    EXPECT_EQ(readAll(m_transfer + QStringLiteral("/Mitglieder.txt")), expected);
    // A second press writes the file anew from the same rows.
    ASSERT_TRUE(QFile::remove(m_transfer + QStringLiteral("/Mitglieder.txt")));
    // The copy in the transfer directory was removed just before, so the bytes read next can only
    // come from this second press.
    press(*w, "PSHDATEI");
    EXPECT_EQ(readAll(m_transfer + QStringLiteral("/Mitglieder.txt")), expected);

    press(*w, "PSHCANCEL");
    EXPECT_TRUE(w->isClosed());
    EXPECT_EQ(liveCount<BEITKASS>(), 0); // closing empties the work table
}

TEST_F(TransferTest, DonorFileEqualsTheGoldenFile)
{
    // One donor pays by direct debit and one has the code "K2", so the golden file also shows that
    // the second is left out.
    addRecord<SPENDER>({{"NAME", text("Spender")},
                        {"VORNAME", text("Anna")},
                        {"KASSIERER", text("BLA")},
                        {"BIC", text("COBADEFF")},
                        {"IBAN", text("DE89370400440532013000")},
                        {"MANDATSID", text("S-7")},
                        {"MANDATAB", day(2022, 5, 2)}});
    addRecord<SPENDER>({{"NAME", text("Barzahler")}, {"KASSIERER", text("K2")}});
    auto *w = openWindow<DTAFIBU3>("DTAFIBU3");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->CAPTION(), QStringLiteral("Daten der Spender übergeben"));
    EXPECT_EQ(textOf(*w, "GROUPBOX1"), QStringLiteral("Spenderdaten zusammenstellen"));
    press(*w, "PSHSUCHEN");
    press(*w, "PSHDATEI");
    EXPECT_EQ(readAll(m_transfer + QStringLiteral("/Spender.txt")), golden("Spender.txt"));
    press(*w, "PSHCANCEL");
}

TEST_F(TransferTest, WorkTableHeldByAnotherJobIsNotTouched)
{
    addMembers();
    auto *first = openWindow<DTAFIBU2>("DTAFIBU2");
    ASSERT_NE(first, nullptr);
    // From this search on, the first window holds the work table until it is closed. The second
    // window can open, but its own search has to be refused.
    press(*first, "PSHSUCHEN");
    auto *second = openWindow<DTAFIBU3>("DTAFIBU3");
    ASSERT_NE(second, nullptr);
    {
        testsupport::ScriptedReplies r;
        r.box(data::workTableInUseText(QStringLiteral("BeitKass.dbf")), BOXREPLYOK);
        press(*second, "PSHSUCHEN");
    }
    // The refused search does not count as the window's one search: its button stays enabled for
    // another try, and no file is offered because nothing was gathered.
    EXPECT_TRUE(enabled(*second, "PSHSUCHEN"));
    EXPECT_FALSE(enabled(*second, "PSHDATEI"));
    // The pack leaves the table of a running job alone too.
    const auto packed = admin::packWorkTables();
    // The entry is picked by its position in the result, so its file name is checked first. If the
    // order of the tables changes, this line tells it before the step is compared.
    EXPECT_EQ(packed[2].fileName, QStringLiteral("BeitKass.dbf"));
    EXPECT_EQ(packed[2].step, admin::PackStep::InUse);
    // Closing the window that did not fill the table leaves the rows of the other.
    press(*second, "PSHCANCEL");
    EXPECT_EQ(liveCount<BEITKASS>(), 4);
    press(*first, "PSHCANCEL");
    EXPECT_EQ(liveCount<BEITKASS>(), 0);
}

TEST_F(TransferTest, FileThatCannotBeWrittenIsReported)
{
    addMembers();
    // The directory "fehlt" is never created, so the search can still run but writing the file
    // there has to fail.
    writeIni(QStringLiteral("[Uebergabe]\nUeberga=%1/fehlt/\n").arg(m_dir.path()));
    auto *w = openWindow<DTAFIBU2>("DTAFIBU2");
    ASSERT_NE(w, nullptr);
    press(*w, "PSHSUCHEN");
    {
        testsupport::ScriptedReplies r;
        r.boxContaining(QStringLiteral("kann nicht geschrieben werden"), BOXREPLYOK);
        press(*w, "PSHDATEI");
    }
    // Without a transfer directory the file stays in the current directory, and the user is told.
    writeIni(QString());
    {
        testsupport::ScriptedReplies r;
        r.boxContaining(QStringLiteral("kein Übergabeverzeichnis"), BOXREPLYOK);
        // The same window is used after the ini file was emptied, and the answer changes. The
        // transfer directory is therefore read at each press and not kept from the opening.
        press(*w, "PSHDATEI");
    }
    EXPECT_EQ(readAll(QDir::current().filePath(QStringLiteral("Mitglieder.txt"))), golden("Mitglieder.txt"));
    press(*w, "PSHCANCEL");
}

// The search and the file take no input while they run (the close box is refused), and
// what the file step tells stands over the window free again.
TEST_F(TransferTest, TheStepsBlockTheWindowAndTellOverAFreeOne)
{
    addMembers();
    auto *w = openWindow<DTAFIBU2>("DTAFIBU2");
    ASSERT_NE(w, nullptr);
    {
        // The helper tries to close the window while the search runs. The tick count must be above
        // zero, because otherwise no attempt was made and the surviving window would prove
        // nothing.
        testsupport::ClosingWhileBusy closer(*w);
        press(*w, "PSHSUCHEN");
        EXPECT_GT(closer.busyTicks, 0);
    }
    // This must come before any use of w: if the close had gone through, the pointer would no
    // longer be valid.
    ASSERT_TRUE(gui::isLiveWindow(w));
    EXPECT_FALSE(w->isClosed());
    EXPECT_EQ(liveCount<BEITKASS>(), 4);
    writeIni(QString());
    {
        testsupport::ScriptedReplies r;
        r.boxContaining(QStringLiteral("kein Übergabeverzeichnis"), BOXREPLYOK);
        // The watch notes each box and whether the window was still busy under it. Exactly one box
        // is expected, and the list of boxes over a busy window must be empty; it is joined to one
        // text so that a failure prints its entries.
        testsupport::BoxWatch watch(*w);
        testsupport::ClosingWhileBusy closer(*w);
        press(*w, "PSHDATEI");
        EXPECT_GT(closer.busyTicks, 0);
        EXPECT_EQ(watch.shown.size(), 1);
        EXPECT_EQ(watch.overBusyWindow.join(QLatin1Char('\n')).toStdString(), "");
    }
    ASSERT_TRUE(gui::isLiveWindow(w));
    EXPECT_FALSE(w->isClosed());
    EXPECT_FALSE(framework::isBusy(w));
    EXPECT_EQ(readAll(QDir::current().filePath(QStringLiteral("Mitglieder.txt"))), golden("Mitglieder.txt"));
    EXPECT_TRUE(enabled(*w, "PSHCANCEL"));
    EXPECT_TRUE(enabled(*w, "PSHDATEI"));
    EXPECT_FALSE(enabled(*w, "PSHSUCHEN"));
    // The window is closed without its cancel button this time, and the work table must be emptied
    // on this way out too.
    w->ENDWINDOW(); // the close box
    EXPECT_EQ(liveCount<BEITKASS>(), 0);
}

TEST_F(TransferTest, FieldsAndNamesOfTheTransfer)
{
    // The "ß" becomes "ss" and the small umlauts get an "e", while capital umlauts stay. In
    // "Ölmühle" both happen in one word: the result is "Ölmuehle".
    const struct
    {
        const char *in;
        const char *out;
    } names[] = {{"Straße", "Strasse"}, {"Ölmühle", "Ölmuehle"}, {"Jürgen", "Juergen"}, {"ÄÖÜ", "ÄÖÜ"}};
    for (const auto &n : names)
        EXPECT_EQ(admin::transferName(QString::fromUtf8(n.in)), QString::fromUtf8(n.out)) << n.in;
    EXPECT_EQ(admin::transferAccount(QStringLiteral(" 12 34-56 ")), QStringLiteral("123456"));
    // Case and a leading blank do not matter, but the three letters must be complete, so "BL" is
    // refused.
    const struct
    {
        const char *code;
        bool taken;
    } codes[] = {{"BLA", true}, {"bla", true}, {" Bla", true}, {"", false}, {"BL", false}, {"K1", false}};
    for (const auto &c : codes)
        EXPECT_EQ(admin::paysByDirectDebit(QString::fromLatin1(c.code)), c.taken) << c.code;
    // The quote inside the text is doubled and the semicolon is kept as it is. Only the semicolon
    // behind the closing quote ends the field.
    EXPECT_EQ(admin::quotedField(QStringLiteral("a\"b;c")), QStringLiteral("\"a\"\"b;c\";"));
    // The padding of the name is dropped, but the comma and the blank stay even without a first
    // name. A last name of 30 characters fills the space alone, so ", Jo" is cut off.
    EXPECT_EQ(admin::transferListName(QStringLiteral("Adler   "), QString()), QStringLiteral("Adler, "));
    EXPECT_EQ(admin::transferListName(QStringLiteral("Langenfeld-Schmidt-Hohenberger"), QStringLiteral("Jo")),
              QStringLiteral("Langenfeld-Schmidt-Hohenberger"));
}

TEST_F(TransferTest, ControlListHoldsFortySixRowsAPage)
{
    // The day is fixed because the list prints it, as "Stand: 18.12.2026".
    rt::Date::setToday(rt::Date::fromYmd(2026, 12, 18));
    // The list takes its title from this global, so it must be set before the form is created. It
    // is cleared again at the end for the tests that follow.
    SETGLOBAL(rt::Symbol("LISTENTITEL"), rt::Value(QString::fromUtf8(admin::memberTransfer().listTitle)));
    printtest::UiGuard ui;
    // An empty table still gives one page with its headings. Row 46 is the last that fits on the
    // first page, and row 47 opens the second.
    const struct
    {
        int rows;
        size_t pages;
    } cases[] = {{0, 1}, {46, 1}, {47, 2}};
    // The counter lives outside the loop because the rows stay in the table from case to case:
    // none are added at first, then 46, then a single one to reach 47.
    int made = 0;
    for (const auto &c : cases) {
        for (; made < c.rows; ++made)
            addRecord<BEITKASS>({{"NAME", rt::Value(QStringLiteral("Name %1").arg(made + 100))},
                                 {"VORNAME", text("Eva")},
                                 {"BIC", text("BYLADEM1")},
                                 {"IBAN", text("DE02120300000000202051")},
                                 {"GLAEUID", text("  DE98ZZZ09999999999 ")}});
        auto form = createPrintForm<PRNTRANSLISTE>(QStringLiteral("Übergabeliste"), nullptr, kPrintDialogOptions);
        const auto pages = opl::recordDocument(form->DOCUMENT_HANDLE());
        // The check is fatal because the lines below use the first and the last page, which need
        // at least one to exist.
        ASSERT_EQ(pages.size(), c.pages) << c.rows;
        const auto &first = pages.front();
        EXPECT_TRUE(first.findText(QStringLiteral("Übergabeliste aller Mitglieder mit Banklast"))) << c.rows;
        EXPECT_TRUE(first.findText(QStringLiteral("Stand: 18.12.2026")));
        EXPECT_TRUE(first.findText(QStringLiteral("GläubigerID")));
        // Both marks in the text are filled by the one value, so the last page must read "Seite: 2
        // von 2" when there are two.
        EXPECT_TRUE(pages.back().findText(QStringLiteral("Seite: %1 von %1").arg(c.pages)));
        if (c.rows == 47) {
            // Numbering starts at 100, so all names have three digits and sort in the order they
            // were added. The 47th row is therefore "Name 146", alone on page two.
            const auto *row = pages.back().findText(QStringLiteral("Name 146, Eva"));
            ASSERT_TRUE(row);
            const auto *head = pages.back().findText(QStringLiteral("Name, Vorname"));
            ASSERT_TRUE(head);
            // The first row must stand 70 units below the column heading on the second page, so
            // the layout starts afresh there and does not run on from the page before.
            EXPECT_EQ(row->y1 - head->y1, 145 - 75);
            EXPECT_TRUE(pages.front().findText(QStringLiteral("DE98ZZZ09999999999")));
        }
    }
    SETGLOBAL(rt::Symbol("LISTENTITEL"), rt::Value());
}

} // namespace
