// The keyword search: the word test and the run over real member tables, the three windows
// opened from the main menu, the rows they leave in MITHILF, the work-table lock and the
// printed address list read back from the PDF.
#include "memberstest.h"

#include "data/referencetables.h"
#include "data/worktablelock.h"
#include "members/dtamitgliedbrowser.h"
#include "members/keywordsearch.h"
#include "members/suchbrowser.h"
#include "platform/dbf/engine/table.h"
#include "platform/grid/bbrowser.h"
#include "platform/gui/edits.h"
#include "platform/gui/listcontrols.h"
#include "platform/runtime/strings.h"
#include "support/guifind.h"
#include "support/printtesting.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QTemporaryDir>

using memberstest::MembersTest;
using memberstest::sym;
using memberstest::text;
using testsupport::findControl;

namespace {

class KeywordSearchTest : public MembersTest
{
protected:
    void SetUp() override
    {
        MembersTest::SetUp();
        addMember({{"NAME", text("Bachmann")},
                   {"VORNAME", text("Eva")},
                   {"VEREIN", text("Nord")},
                   {"STRASSE", text("Hauptstr. 4")},
                   {"ORT", text("Koblenz")},
                   {"PLZ", text("56068")}});
        addMember({{"NAME", text("Schmidt")},
                   {"VORNAME", text("Karl")},
                   {"VEREIN", text("Nordstadt")},
                   {"STRASSE", text("Am Bachweg 3")},
                   {"ORT", text("Bonn")},
                   {"PLZ", text("53111")},
                   {"BLZ", text("37050198")},
                   {"KASSE", text("Sparkasse KölnBonn")}});
        addMember({{"NAME", text("Krüger")},
                   {"VORNAME", text("Jörg")},
                   {"VEREIN", text("  Nord ")},
                   {"GEBORT", text("Auerbach")},
                   {"STRASSE", text("Am Markt 1")},
                   {"ORT", text("Bad Ems")},
                   {"PLZ", text("56130")},
                   {"FUNKTION", text("Kassenwart")},
                   {"ANREDE", text("Herrn")},
                   {"KASSIERER", text("BLA")},
                   {"GEBDAT", rt::Value(rt::Date::fromYmd(1960, 5, 17))},
                   {"LFD_NR_PER", rt::Value(7)},
                   {"MITNUMMER", text("123")}});
        addMember({{"NAME", text("Schmidtbonn")},
                   {"VORNAME", text("Ute")},
                   {"VEREIN", text("nord")},
                   {"STRASSE", text("Am")},
                   {"ORT", text("Markt")}});
        addRecord<VEREINE>({{"NAME", text("Nordstadt")}});
        addRecord<VEREINE>({{"NAME", text("Nord")}});
    }

    // The surnames of the visible MITHILF rows, trimmed, in record order (the run reads the
    // members in name order, the order the member table opens in).
    static QStringList workRows() { return liveNames<MITHILF>(); }

    static members::KeywordSearchWindow *search(WINDOW *w) { return dynamic_cast<members::KeywordSearchWindow *>(w); }
    static void setWords(const WINDOW &w, const QStringList &words)
    {
        for (int i = 0; i < words.size(); ++i)
            findControl<SINGLELINEEDIT>(w, QStringLiteral("SWORT%1").arg(i + 1))->TEXTVALUE(words[i]);
    }
    static void click(const WINDOW &w, const char *radio)
    {
        findControl<RADIOBUTTON>(w, QString::fromLatin1(radio))->CLICK();
        memberstest::processEvents();
    }
};

TEST_F(KeywordSearchTest, RunFindsWordsInAnyOfTheNineFields)
{
    const struct
    {
        QStringList words;
        std::optional<QString> club;
        QStringList found;
        int looked = 4; // members the progress advanced for
    } cases[] = {
        // Substring, upper case, over name, street and place of birth.
        {{"bach"}, std::nullopt, {"Bachmann", "Krüger", "Schmidt"}},
        // Each word in some field, or both in one; one word alone is not enough.
        {{"schmidt", "bonn"}, std::nullopt, {"Schmidt", "Schmidtbonn"}},
        {{"  am markt "}, std::nullopt, {"Krüger"}},
        // Digits find postcodes, bank codes and house numbers.
        {{"3"}, std::nullopt, {"Krüger", "Schmidt"}},
        {{"370501"}, std::nullopt, {"Schmidt"}},
        // Umlauts fold with the code page.
        {{"KRÜ", "jörg"}, std::nullopt, {"Krüger"}},
        {{"kölnbonn"}, std::nullopt, {"Schmidt"}},
        {{"kassenwart", "auerbach", "bad ems"}, std::nullopt, {"Krüger"}},
        {{"bach", "xyz"}, std::nullopt, {}},
        // A blank word narrows nothing.
        {{"        ", "bonn"}, std::nullopt, {"Schmidt", "Schmidtbonn"}},
        // The club is exact after trimming, and case counts.
        {{""}, QStringLiteral("Nord"), {"Bachmann", "Krüger"}, 2},
        {{"bach"}, QStringLiteral("Nordstadt "), {"Schmidt"}, 1},
    };
    for (const auto &c : cases) {
        {
            MITHILF work;
            ASSERT_TRUE(work.DELETEALL());
            EXPECT_TRUE(work.CLOSE());
        }
        MITGLIED m;
        MITHILF work;
        QStringList looked;
        const auto result = members::runKeywordSearch(m, work, members::searchWords(c.words), c.club,
                                                      [&looked](const QString &s) { looked << s; });
        EXPECT_TRUE(work.CLOSE());
        EXPECT_TRUE(m.CLOSE());
        EXPECT_TRUE(result.status.isOk());
        EXPECT_EQ(result.found, c.found.size());
        EXPECT_EQ(workRows(), c.found) << c.words.join(u'|').toStdString();
        EXPECT_EQ(looked.size(), c.looked);
    }
    EXPECT_EQ(members::progressText(rt::PADR(QStringLiteral("Krüger"), 50)),
              QStringLiteral("Mitglied Krüger wird überprüft"));
}

TEST_F(KeywordSearchTest, EachMenuItemOpensItsWindowReadyForAllMembers)
{
    const struct
    {
        const char *event;
        const char *caption;
        int words;
        const char *clubLabel;
        const char *group;
        const char *firstLabel;
    } cases[] = {
        {"PSHEINSUCHBROWSER", "Mitglieder suchen für ein Suchwort", 1, "FESTERTEXT2",
         "Liste nach Suxhwort zusammenstellen", "Suchwort: "},
        {"PSHZWEISUCHBROWSER", "Mitglieder suchen für zwei Suchworte", 2, "FESTERTEXT3", "Liste zusammenstellen",
         "Suchwort 1:"},
        {"PSHDREISUCHBROWSER", "Mitglieder suchen für drei Suchworte", 3, "FESTERTEXT4", "Liste zusammenstellen",
         "Suchwort 1:"},
    };
    for (const auto &c : cases) {
        auto *w = open<DTAWINDOW>(c.event);
        ASSERT_TRUE(w) << c.event;
        EXPECT_EQ(w->CAPTION(), QString::fromUtf8(c.caption));
        EXPECT_EQ(findControl<CONTROL>(*w, "GRUPPENFELD1")->CAPTION(), QString::fromUtf8(c.group));
        EXPECT_EQ(findControl<CONTROL>(*w, "FESTERTEXT1")->CAPTION(), QString::fromUtf8(c.firstLabel));
        EXPECT_EQ(findControl<CONTROL>(*w, "SUCHENBUTTON")->CAPTION(), QStringLiteral("          &Suchen"));
        EXPECT_EQ(findControl<RADIOBUTTONGROUP>(*w, "DRUCKART")->VALUE().toString(), QStringLiteral("M"));
        EXPECT_TRUE(w->isModal());
        EXPECT_TRUE(findControl<RADIOBUTTON>(*w, "ALLEBUTTON")->PRESSED());
        EXPECT_FALSE(findControl<RADIOBUTTON>(*w, "VEREINBUTTON")->PRESSED());
        EXPECT_FALSE(findControl<CONTROL>(*w, QString::fromLatin1(c.clubLabel))->ISVISIBLE());
        EXPECT_EQ(findControl<FIXEDTEXT>(*w, QString::fromLatin1(c.clubLabel))->CAPTION(),
                  QStringLiteral("Suchen für Verein:"));
        EXPECT_FALSE(findControl<COMBOBOX>(*w, "MVEREIN")->ISVISIBLE());
        for (int i = 1; i <= 3; ++i) {
            auto *edit = w->control<SINGLELINEEDIT>(QStringLiteral("SWORT%1").arg(i));
            ASSERT_EQ(edit != nullptr, i <= c.words) << c.event << i;
            if (edit) {
                EXPECT_EQ(edit->TEXTVALUE(), QStringLiteral("        "));
                EXPECT_EQ(edit->TEXTLIMIT(), 15);
                EXPECT_EQ(edit->HASFOCUS(), i == 1) << c.event << i;
            }
        }
        EXPECT_TRUE(findControl<PUSHBUTTON>(*w, "SUCHENBUTTON")->ISENABLED());
        EXPECT_TRUE(findControl<PUSHBUTTON>(*w, "PSHPRINT")->ISENABLED());
        auto *grid = findControl<BBROWSER>(*w, "MITGLIEDBBROWSER");
        ASSERT_EQ(grid->COLUMNCOUNT(), 8);
        EXPECT_EQ(grid->GETOPENCOLUMN(1)->CAPTION(), QStringLiteral("Nachname"));
        EXPECT_EQ(grid->GETOPENCOLUMN(7)->CAPTION(), QStringLiteral("Wohnort"));
        EXPECT_EQ(grid->GETOPENCOLUMN(5)->WIDTH(), 150);
        EXPECT_FALSE(grid->GETOPENCOLUMN(1)->EDITABLE());
        // The name order's columns stand out as in the member browsers.
        for (int n = 1; n <= 8; ++n) {
            ASSERT_TRUE(grid->GETOPENCOLUMN(n)->DATAVIEW()) << n;
            EXPECT_EQ(grid->GETOPENCOLUMN(n)->DATAVIEW()->BACKGROUND()->color(),
                      COLOR(n <= 2 ? framework::kSortColumnColour : framework::kPlainColumnColour).toQColor())
                << n;
        }
        search(w)->PSHCANCEL();
        memberstest::processEvents();
        EXPECT_FALSE(gui::isLiveWindow(w) && !w->isClosed());
    }
}

TEST_F(KeywordSearchTest, BlankWordFieldTakesAWholeWordOfFifteen)
{
    auto *w = open<DTAWINDOW>("PSHEINSUCHBROWSER");
    ASSERT_TRUE(w);
    auto *edit = findControl<SINGLELINEEDIT>(*w, "SWORT1");
    // Entering the field selects its eight blanks, so typing replaces them.
    ASSERT_TRUE(edit->HASFOCUS());
    EXPECT_EQ(edit->SELECTION().end - edit->SELECTION().start, 8);
    testsupport::typeText(edit->lineEdit(), QStringLiteral("Bachmannstrasse!"));
    EXPECT_EQ(edit->TEXTVALUE(), QStringLiteral("Bachmannstrasse"));
    search(w)->PSHCANCEL();
}

TEST_F(KeywordSearchTest, RunFillsTheWorkTableAndTheGridUntilTheNextReset)
{
    DTAWINDOW *sibling = gui::open<DTAWINDOW>(m_shell);
    sibling->SHOW();
    auto *w = open<DTAWINDOW>("PSHZWEISUCHBROWSER");
    ASSERT_TRUE(w);
    EXPECT_FALSE(sibling->ISENABLED()) << "modal among the shell's children";
    setWords(*w, {QStringLiteral(" am "), QStringLiteral("markt")});
    testsupport::pressButton(*w, "SUCHENBUTTON");
    memberstest::processEvents();
    EXPECT_EQ(workRows(), (QStringList{"Krüger", "Schmidtbonn"}));
    EXPECT_TRUE(search(w)->holdsWorkTable());
    auto *grid = findControl<BBROWSER>(*w, "MITGLIEDBBROWSER");
    EXPECT_EQ(grid->visibleRowCount(), 2);
    EXPECT_EQ(rt::ALLTRIM(grid->cellText(0, 1)), QStringLiteral("Krüger"));
    EXPECT_FALSE(findControl<PUSHBUTTON>(*w, "SUCHENBUTTON")->ISENABLED());
    EXPECT_TRUE(findControl<PUSHBUTTON>(*w, "PSHPRINT")->ISENABLED());

    // The eleven copied fields; the person number, club and the rest stay empty.
    {
        MITHILF work;
        ASSERT_TRUE(work.SETORDER(rt::Value(0)));
        ASSERT_TRUE(work.GOTOP());
        EXPECT_EQ(rt::ALLTRIM(work.FIELDGET(sym("FUNKTION")).toString()), QStringLiteral("Kassenwart"));
        EXPECT_EQ(rt::ALLTRIM(work.FIELDGET(sym("ANREDE")).toString()), QStringLiteral("Herrn"));
        EXPECT_EQ(rt::ALLTRIM(work.FIELDGET(sym("KASSIERER")).toString()), QStringLiteral("BLA"));
        EXPECT_EQ(rt::ALLTRIM(work.FIELDGET(sym("PLZ")).toString()), QStringLiteral("56130"));
        EXPECT_EQ(work.FIELDGET(sym("GEBDAT")).toDate(), rt::Date::fromYmd(1960, 5, 17));
        EXPECT_EQ(work.FIELDGET(sym("LFD_NR_PER")).toNumber(), rt::Decimal());
        EXPECT_TRUE(rt::ALLTRIM(work.FIELDGET(sym("VEREIN")).toString()).isEmpty());
        EXPECT_TRUE(rt::ALLTRIM(work.FIELDGET(sym("MITNUMMER")).toString()).isEmpty());
        EXPECT_TRUE(work.CLOSE());
    }

    // New words alone start nothing; clicking the pressed radio button resets the list.
    setWords(*w, {QStringLiteral("bonn"), QString()});
    EXPECT_FALSE(findControl<PUSHBUTTON>(*w, "SUCHENBUTTON")->ISENABLED());
    click(*w, "ALLEBUTTON");
    EXPECT_TRUE(workRows().isEmpty());
    EXPECT_EQ(grid->visibleRowCount(), 0);
    EXPECT_TRUE(findControl<PUSHBUTTON>(*w, "SUCHENBUTTON")->ISENABLED());
    EXPECT_FALSE(findControl<PUSHBUTTON>(*w, "PSHPRINT")->ISENABLED());
    testsupport::pressButton(*w, "SUCHENBUTTON");
    EXPECT_EQ(workRows(), (QStringList{"Schmidt", "Schmidtbonn"}));

    // Leaving by the close box empties the table and the other windows are usable again.
    ASSERT_TRUE(w->subWindow());
    w->subWindow()->close();
    memberstest::processEvents();
    EXPECT_TRUE(workRows().isEmpty());
    EXPECT_TRUE(sibling->ISENABLED());
    EXPECT_FALSE(data::WorkTableLock::heldElsewhere(dataPath(QStringLiteral("Mithilf.dbf")).toStdString()));
}

TEST_F(KeywordSearchTest, ClubScopeSearchesOnlyTheChosenClub)
{
    auto *w = open<DTAWINDOW>("PSHEINSUCHBROWSER");
    ASSERT_TRUE(w);
    click(*w, "VEREINBUTTON");
    auto *clubs = findControl<COMBOBOX>(*w, "MVEREIN");
    EXPECT_TRUE(clubs->ISVISIBLE());
    EXPECT_TRUE(findControl<CONTROL>(*w, "FESTERTEXT2")->ISVISIBLE());
    // Sorted by the list: the alphabetically first club is preselected.
    EXPECT_EQ(clubs->CURRENTITEMNO(), 1);
    EXPECT_EQ(rt::ALLTRIM(clubs->VALUE().toString()), QStringLiteral("Nord"));
    setWords(*w, {QStringLiteral("a")});
    testsupport::pressButton(*w, "SUCHENBUTTON");
    EXPECT_EQ(workRows(), (QStringList{"Bachmann", "Krüger"}));

    // Another club resets the list.
    clubs->CURRENTITEMNO(2);
    CONTROLEVENT select(rt::Symbol("LISTBOXSELECT"), clubs);
    search(w)->LISTBOXSELECT(select);
    EXPECT_TRUE(workRows().isEmpty());
    EXPECT_TRUE(findControl<PUSHBUTTON>(*w, "SUCHENBUTTON")->ISENABLED());
    testsupport::pressButton(*w, "SUCHENBUTTON");
    EXPECT_EQ(workRows(), QStringList{"Schmidt"});

    // A club typed into the list's edit part is a new choice too: the list never stands
    // under another club's name in the title.
    clubs->comboBox()->lineEdit()->selectAll();
    testsupport::typeText(clubs->comboBox()->lineEdit(), QStringLiteral("Süd"));
    EXPECT_TRUE(workRows().isEmpty());
    EXPECT_TRUE(findControl<PUSHBUTTON>(*w, "SUCHENBUTTON")->ISENABLED());
    EXPECT_FALSE(findControl<PUSHBUTTON>(*w, "PSHPRINT")->ISENABLED());
    testsupport::pressButton(*w, "SUCHENBUTTON");
    EXPECT_TRUE(workRows().isEmpty());

    // A club name typed away gets a message instead of a run over members without a club.
    click(*w, "VEREINBUTTON");
    clubs->TEXTVALUE(QString());
    {
        testsupport::ScriptedReplies r;
        r.box(QStringLiteral("Bitte wählen Sie einen Verein aus."), BOXREPLYOK);
        testsupport::pressButton(*w, "SUCHENBUTTON");
    }
    EXPECT_TRUE(workRows().isEmpty());
    EXPECT_TRUE(findControl<PUSHBUTTON>(*w, "SUCHENBUTTON")->ISENABLED());

    click(*w, "ALLEBUTTON");
    EXPECT_FALSE(clubs->ISVISIBLE());
    EXPECT_TRUE(workRows().isEmpty());
    search(w)->PSHCANCEL();
}

TEST_F(KeywordSearchTest, AnotherHolderOfTheWorkTableKeepsItsRows)
{
    // Another workstation's job holds the table with its rows.
    addRecord<MITHILF>({{"NAME", text("Fremd")}});
    const std::string path = dataPath(QStringLiteral("Mithilf.dbf")).toStdString();
    auto other = data::WorkTableLock::acquire(path);
    ASSERT_TRUE(other);

    auto *w = open<DTAWINDOW>("PSHEINSUCHBROWSER");
    ASSERT_TRUE(w);
    const QString inUse = data::workTableInUseText(QStringLiteral("Mithilf.dbf"));
    click(*w, "VEREINBUTTON"); // a reset deletes nothing it does not hold
    click(*w, "ALLEBUTTON");
    EXPECT_EQ(workRows(), QStringList{"Fremd"});
    setWords(*w, {QStringLiteral("bach")});
    {
        testsupport::ScriptedReplies r;
        r.box(inUse, BOXREPLYOK);
        testsupport::pressButton(*w, "SUCHENBUTTON");
    }
    EXPECT_EQ(workRows(), QStringList{"Fremd"});
    EXPECT_TRUE(findControl<PUSHBUTTON>(*w, "SUCHENBUTTON")->ISENABLED());
    {
        testsupport::ScriptedReplies r;
        r.box(inUse, BOXREPLYOK);
        search(w)->PSHPRINT();
    }
    search(w)->PSHCANCEL();
    memberstest::processEvents();
    EXPECT_EQ(workRows(), QStringList{"Fremd"});

    // Once the other job is done, rows nobody holds give way to a new search.
    other.value().release();
    auto *again = open<DTAWINDOW>("PSHEINSUCHBROWSER");
    ASSERT_TRUE(again);
    setWords(*again, {QStringLiteral("bach")});
    testsupport::pressButton(*again, "SUCHENBUTTON");
    EXPECT_EQ(workRows(), (QStringList{"Bachmann", "Krüger", "Schmidt"}));
    // While this window holds it, a second one is refused.
    EXPECT_TRUE(data::WorkTableLock::heldElsewhere(path));
    search(again)->PSHCANCEL();
    memberstest::processEvents();
    EXPECT_FALSE(data::WorkTableLock::heldElsewhere(path));
    EXPECT_TRUE(workRows().isEmpty());
}

TEST_F(KeywordSearchTest, FileLocksOfOtherServersAndTheWorkTableLockMeetSensibly)
{
    const std::string path = dataPath(QStringLiteral("Mithilf.dbf")).toStdString();
    // Different bytes: the engine's record, file and append locks of another server neither
    // wait for the work-table lock nor take it.
    {
        auto held = data::WorkTableLock::acquire(path);
        ASSERT_TRUE(held);
        MITHILF other;
        ASSERT_TRUE(other.APPEND());
        ASSERT_FALSE(other.FIELDPUT(sym("NAME"), text("Fremd")).isNil());
        EXPECT_TRUE(other.COMMIT());
        EXPECT_TRUE(other.RLOCK());
        EXPECT_TRUE(other.FLOCK());
        EXPECT_FALSE(data::WorkTableLock::acquire(path)) << "still held by its first holder";
        EXPECT_TRUE(other.UNLOCK());
        EXPECT_TRUE(other.DELETEALL());
        EXPECT_TRUE(other.CLOSE());
    }
    addRecord<MITHILF>({{"NAME", text("Fremd")}});

    // While another server holds the file lock, a run cannot empty the table: it says so,
    // changes nothing and leaves the work table free.
    auto *w = open<DTAWINDOW>("PSHEINSUCHBROWSER");
    ASSERT_TRUE(w);
    setWords(*w, {QStringLiteral("bach")});
    MITHILF locker;
    ASSERT_TRUE(locker.FLOCK());
    {
        testsupport::ScriptedReplies r;
        r.box(QStringLiteral("Die Tabelle Mithilf.dbf ist von einem anderen Benutzer gesperrt."), BOXREPLYOK);
        testsupport::pressButton(*w, "SUCHENBUTTON");
    }
    EXPECT_EQ(workRows(), QStringList{"Fremd"});
    EXPECT_FALSE(search(w)->holdsWorkTable());
    EXPECT_FALSE(data::WorkTableLock::heldElsewhere(path));
    EXPECT_TRUE(findControl<PUSHBUTTON>(*w, "SUCHENBUTTON")->ISENABLED());

    // Once the file lock is gone the run empties the table of the rows nobody holds.
    EXPECT_TRUE(locker.UNLOCK());
    EXPECT_TRUE(locker.CLOSE());
    testsupport::pressButton(*w, "SUCHENBUTTON");
    const QStringList found{"Bachmann", "Krüger", "Schmidt"};
    EXPECT_EQ(workRows(), found);
    EXPECT_TRUE(search(w)->holdsWorkTable());

    // A file lock that refuses the reset: the next run does not add to the old rows.
    MITHILF again;
    ASSERT_TRUE(again.FLOCK());
    const QString locked = QStringLiteral("Die Tabelle Mithilf.dbf ist von einem anderen Benutzer gesperrt.");
    {
        testsupport::ScriptedReplies r;
        r.box(locked, BOXREPLYOK);
        click(*w, "ALLEBUTTON");
        r.box(locked, BOXREPLYOK);
        testsupport::pressButton(*w, "SUCHENBUTTON");
    }
    EXPECT_EQ(workRows(), found);
    EXPECT_TRUE(again.UNLOCK());
    EXPECT_TRUE(again.CLOSE());
    testsupport::pressButton(*w, "SUCHENBUTTON");
    EXPECT_EQ(workRows(), found);
    search(w)->PSHCANCEL();
}

TEST_F(KeywordSearchTest, PrintsTheFoundMembersAsAnAddressList)
{
    printtest::UiGuard ui;
    QTemporaryDir out;
    auto *w = open<DTAWINDOW>("PSHDREISUCHBROWSER");
    ASSERT_TRUE(w);
    click(*w, "VEREINBUTTON");
    setWords(*w, {QStringLiteral("a"), QString(), QString()});
    testsupport::pressButton(*w, "SUCHENBUTTON");

    const QString file = out.filePath(QStringLiteral("suche.pdf"));
    ui->dialogReplies.push_back(printtest::confirmed(opl::kOutputFile, 1, {}, file));
    testsupport::pressButton(*w, "PSHPRINT");
    // The title carries the club as the list holds it.
    EXPECT_EQ(GETGLOBAL(rt::Symbol("LISTENTITEL")).toString(),
              QStringLiteral("Adressliste aller Mitglieder für drei Suchworte Nord"));
    const QStringList pages = printtest::pdfPages(file);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Adressliste aller Mitglieder für drei Suchworte Nord")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Krüger")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Bachmann")));
    EXPECT_FALSE(pages[0].contains(QStringLiteral("Schmidt")));
    EXPECT_TRUE(pages[0].indexOf(QStringLiteral("Krüger")) < pages[0].indexOf(QStringLiteral("Bachmann")))
        << "street order: Am Markt before Hauptstr.";
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Seite: 1 von 1")));

    // A cancelled print dialog outputs nothing and leaves the list.
    ui->dialogReplies.push_back(printtest::cancelled());
    testsupport::pressButton(*w, "PSHPRINT");
    EXPECT_EQ(workRows(), (QStringList{"Bachmann", "Krüger"}));
    EXPECT_TRUE(ui.boxTexts().isEmpty());
    search(w)->PSHCANCEL();
}

TEST_F(KeywordSearchTest, AFailedRunLeavesNoHalfList)
{
    // A work table whose date of birth is a text field refuses the copy of the first match.
    for (const char *f : {"Mithilf.dbf", "Mithilf.cdx"})
        QFile::remove(dataPath(QString::fromLatin1(f)));
    ASSERT_TRUE(dbf::Table::create(dataPath(QStringLiteral("Mithilf.dbf")).toStdString(),
                                   {{"NAME", 'C', 50}, {"VORNAME", 'C', 50}, {"GEBDAT", 'C', 8}}));
    auto *w = open<DTAWINDOW>("PSHEINSUCHBROWSER");
    ASSERT_TRUE(w);
    setWords(*w, {QStringLiteral("bach")});
    {
        testsupport::ScriptedReplies r;
        r.box(QStringLiteral("Der Wert für das Feld GEBDAT der Tabelle Mithilf.dbf ist ungültig."), BOXREPLYOK);
        testsupport::pressButton(*w, "SUCHENBUTTON");
    }
    EXPECT_TRUE(workRows().isEmpty());
    EXPECT_TRUE(findControl<PUSHBUTTON>(*w, "SUCHENBUTTON")->ISENABLED());
    EXPECT_FALSE(findControl<PUSHBUTTON>(*w, "PSHPRINT")->ISENABLED());
    search(w)->PSHCANCEL();
}

} // namespace
