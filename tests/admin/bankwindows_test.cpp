// The bank browser from the options menu and its new and edit dialogs: the banks in code
// order, the search by bank code, delete after the question, saves under the record's
// lock (a bank held elsewhere is refused and the typed input stays), a read-only grid.
#include "admintest.h"

#include "admin/bankwindows.h"
#include "data/referencetables.h"
#include "platform/grid/bbrowser.h"
#include "platform/grid/bdatacolumn.h"
#include "platform/runtime/date.h"
#include "support/browsertesting.h"

using apptest::text;

namespace {

class BankWindowsTest : public admintest::AdminTest
{
protected:
    int addBank(const char *blz, const char *name, const char *bic = "", const char *ort = "")
    {
        return addRecord<BANKEN>({{"BLZ", text(blz)}, {"KASSE", text(name)}, {"BIC", text(bic)}, {"ORT", text(ort)}});
    }
    DTABANKENBROWSER *openBrowser()
    {
        choose("PSHDTABANKENBROWSER"); // "&Optionen" > "&Banken"
        return lastChild<DTABANKENBROWSER>();
    }
    void search(DTABANKENBROWSER &b, const QString &typed)
    {
        auto *edit = ctl<SINGLELINEEDIT>(b, "SLESUCHE");
        edit->SETFOCUS();
        edit->TEXTVALUE(QString());
        testsupport::pressKey(edit->lineEdit(), Qt::Key_Home); // the picture's blanks stay behind the caret
        testsupport::typeText(edit->lineEdit(), typed);
        apptest::processEvents();
    }
    QStringList codesShown(DTABANKENBROWSER &b) { return browsertesting::column(*b.grid(), 1); }
    QString storedText(int recno, const char *field) { return stored<BANKEN>(recno, field).toString().trimmed(); }
    std::unique_ptr<BANKEN> m_server;
};

TEST_F(BankWindowsTest, BrowserShowsBanksInCodeOrderSearchesAndDeletes)
{
    addBank("57050120", "Sparkasse Koblenz", "MALADE51KOB", "Koblenz");
    addBank("51050015", "Nassauische Sparkasse", "NASSDE55XXX", "Wiesbaden");
    addBank("57020301", "Bank Montabaur", "", "Montabaur");
    DTABANKENBROWSER *b = openBrowser();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->CAPTION(), QStringLiteral("Bankendaten bearbeiten - 51050015 Nassauische Sparkasse"));
    EXPECT_EQ(textOf(*b, "FIXEDTEXT1"), QStringLiteral("Suchen (BLZ):"));
    EXPECT_EQ(codesShown(*b),
              (QStringList{QStringLiteral("51050015"), QStringLiteral("57020301"), QStringLiteral("57050120")}));

    // The columns, in order, and none of them edits in place.
    BBROWSER &grid = *b->grid();
    const QStringList captions{QStringLiteral("BLZ"), QStringLiteral("BIC"), QStringLiteral("Bank"),
                               QStringLiteral("Plz"), QStringLiteral("Ort")};
    ASSERT_EQ(grid.COLUMNCOUNT(), captions.size());
    for (int n = 1; n <= grid.COLUMNCOUNT(); ++n) {
        EXPECT_EQ(grid.GETCOLUMN(n)->CAPTION(), captions[n - 1]);
        EXPECT_FALSE(grid.GETCOLUMN(n)->EDITABLE()) << n;
    }

    // A prefix that two banks share finds the lower code; a miss stays where it was.
    search(*b, QStringLiteral("570"));
    EXPECT_EQ(b->CAPTION(), QStringLiteral("Bankendaten bearbeiten - 57020301 Bank Montabaur"));
    search(*b, QStringLiteral("579"));
    EXPECT_EQ(b->CAPTION(), QStringLiteral("Bankendaten bearbeiten - 57020301 Bank Montabaur"));
    search(*b, QStringLiteral("5705"));
    EXPECT_EQ(b->CAPTION(), QStringLiteral("Bankendaten bearbeiten - 57050120 Sparkasse Koblenz"));

    // Delete: No changes nothing; Yes deletes and the bank before it becomes current.
    const QString question = QStringLiteral("Bank 57050120 Sparkasse Koblenz wirklich löschen?");
    {
        testsupport::ScriptedReplies r;
        r.box(question, BOXREPLYNO);
        press(*b, "PSHDELETE");
    }
    EXPECT_EQ(liveCount<BANKEN>(), 3);
    {
        testsupport::ScriptedReplies r;
        r.box(question, BOXREPLYYES);
        press(*b, "PSHDELETE");
    }
    EXPECT_EQ(liveCount<BANKEN>(), 2);
    EXPECT_EQ(browsertesting::current(grid, "BLZ"), QStringLiteral("57020301"));
    // The first bank in code order: the first remaining one is current.
    search(*b, QStringLiteral("51"));
    {
        testsupport::ScriptedReplies r;
        r.box(QStringLiteral("Bank 51050015 Nassauische Sparkasse wirklich löschen?"), BOXREPLYYES);
        press(*b, "PSHDELETE");
    }
    EXPECT_EQ(browsertesting::current(grid, "BLZ"), QStringLiteral("57020301"));
    EXPECT_EQ(codesShown(*b), QStringList{QStringLiteral("57020301")});
    press(*b, "PSHCANCEL");
    EXPECT_TRUE(b->isClosed());
}

TEST_F(BankWindowsTest, EmptyTableCaptionHasNoBank)
{
    DTABANKENBROWSER *b = openBrowser();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->CAPTION(), QStringLiteral("Bankendaten bearbeiten -  "));
    // Nothing to edit or delete on an empty table.
    press(*b, "PSHEDIT");
    press(*b, "PSHDELETE");
    EXPECT_EQ(lastChild<DTABANKENBROWSER>(), b);
}

TEST_F(BankWindowsTest, NewBankIsAppendedAndShownWithoutMovingTheGrid)
{
    addBank("57050120", "Sparkasse Koblenz");
    DTABANKENBROWSER *b = openBrowser();
    ASSERT_NE(b, nullptr);

    // Untouched: a bank with six blank fields and no date.
    press(*b, "PSHNEU");
    auto *blank = lastChild<DTANEUBANKEN>();
    ASSERT_NE(blank, nullptr);
    EXPECT_EQ(blank->CAPTION(), QStringLiteral("Neue Bank eingeben"));
    for (const char *c : {"MBLZ", "MBIC", "MKASSE", "MSTRASSE", "MORT"})
        EXPECT_EQ(textOf(*blank, c), QString(7, QLatin1Char(' '))) << c;
    EXPECT_EQ(textOf(*blank, "MPLZ"), QString(5, QLatin1Char(' ')));
    press(*blank, "PSHSPEICHERN");
    EXPECT_TRUE(blank->isClosed());
    ASSERT_EQ(liveCount<BANKEN>(), 2);
    for (const char *f : {"BLZ", "BIC", "KASSE", "STRASSE", "PLZ", "ORT"})
        EXPECT_EQ(storedText(2, f), QString()) << f;
    EXPECT_TRUE(stored<BANKEN>(2, "ANGELEGT").toDate().isEmpty());

    // Typed: a code another bank has already is stored beside it.
    press(*b, "PSHNEU");
    auto *added = lastChild<DTANEUBANKEN>();
    ASSERT_NE(added, nullptr);
    const struct
    {
        const char *control;
        const char *field;
        const char *value;
    } typed[] = {
        {"MBLZ", "BLZ", "57050120"},        {"MBIC", "BIC", "MALADE51KOB"}, {"MKASSE", "KASSE", "Zweigstelle Lahn"},
        {"MSTRASSE", "STRASSE", "Markt 1"}, {"MPLZ", "PLZ", "56130"},       {"MORT", "ORT", "Bad Ems"},
    };
    for (const auto &t : typed)
        apptest::setText(*added, t.control, QString::fromUtf8(t.value));
    press(*added, "PSHSPEICHERN");
    EXPECT_TRUE(added->isClosed());
    for (const auto &t : typed)
        EXPECT_EQ(storedText(3, t.field), QString::fromUtf8(t.value)) << t.field;

    // Typing stops at the field's width: a name of 27, a postcode of 5 characters.
    press(*b, "PSHNEU");
    auto *longer = lastChild<DTANEUBANKEN>();
    ASSERT_NE(longer, nullptr);
    for (const char *c : {"MKASSE", "MPLZ"}) {
        auto *edit = ctl<SINGLELINEEDIT>(*longer, c);
        edit->SETFOCUS();
        edit->SELECTALL();
        testsupport::typeText(edit->lineEdit(), QStringLiteral("Raiffeisenbank Westerwald-Taunus"));
    }
    press(*longer, "PSHSPEICHERN");
    EXPECT_TRUE(longer->isClosed());
    EXPECT_EQ(storedText(4, "KASSE"), QStringLiteral("Raiffeisenbank Westerwald-T"));
    EXPECT_EQ(storedText(4, "PLZ"), QStringLiteral("Raiff"));

    // The grid shows them after the broadcast; its row stays on the first bank.
    EXPECT_EQ(codesShown(*b),
              (QStringList{QString(), QString(), QStringLiteral("57050120"), QStringLiteral("57050120")}));
    EXPECT_EQ(b->CAPTION(), QStringLiteral("Bankendaten bearbeiten - 57050120 Sparkasse Koblenz"));
}

TEST_F(BankWindowsTest, EditSavesUnderTheLockAndKeepsTheInputWhenHeldElsewhere)
{
    const int bank = addRecord<BANKEN>({{"BLZ", text("57050120")},
                                        {"KASSE", text("Sparkasse Koblenz")},
                                        {"ANGELEGT", rt::Value(rt::Date::fromYmd(2020, 5, 4))}});
    DTABANKENBROWSER *b = openBrowser();
    ASSERT_NE(b, nullptr);
    auto *other = openListener(); // a window that hears every broadcast
    ASSERT_NE(other, nullptr);
    press(*b, "PSHEDIT");
    auto *edit = lastChild<DTAEDITBANKEN>();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->CAPTION(), QStringLiteral("Bankdaten bearbeiten"));
    EXPECT_EQ(textOf(*edit, "MKASSE"), QStringLiteral("Sparkasse Koblenz"));
    apptest::setText(*edit, "MKASSE", QStringLiteral("Sparkasse Koblenz-Lahn"));

    // Another workstation holds the bank: the save is refused, nothing is written, the
    // dialog stays with what was typed and nothing is broadcast.
    {
        BANKEN holder;
        ASSERT_TRUE(holder.GOTO(bank));
        ASSERT_TRUE(holder.RLOCK());
        {
            testsupport::ScriptedReplies r;
            r.box(QStringLiteral("Datensatz wird gerade bearbeitet"), BOXREPLYOK);
            press(*edit, "PSHSPEICHERN");
        }
        EXPECT_FALSE(edit->isClosed());
        EXPECT_EQ(textOf(*edit, "MKASSE"), QStringLiteral("Sparkasse Koblenz-Lahn"));
        EXPECT_EQ(storedText(bank, "KASSE"), QStringLiteral("Sparkasse Koblenz"));
        EXPECT_TRUE(other->received.empty());
        EXPECT_TRUE(holder.UNLOCK());
        EXPECT_TRUE(holder.CLOSE());
    }

    press(*edit, "PSHSPEICHERN");
    EXPECT_TRUE(edit->isClosed());
    EXPECT_EQ(storedText(bank, "KASSE"), QStringLiteral("Sparkasse Koblenz-Lahn"));
    EXPECT_EQ(storedText(bank, "BLZ"), QStringLiteral("57050120"));
    EXPECT_EQ(stored<BANKEN>(bank, "ANGELEGT").toDate(), rt::Date::fromYmd(2020, 5, 4));
    EXPECT_TRUE(lockable<BANKEN>(bank)); // the lock went back with the save
    EXPECT_EQ(other->received, std::vector<rt::Symbol>{rt::Symbol("EDITBANKEN")});
    EXPECT_EQ(browsertesting::column(*b->grid(), 3), QStringList{QStringLiteral("Sparkasse Koblenz-Lahn")});

    // Back: nothing written, nothing broadcast.
    press(*b, "PSHEDIT");
    auto *back = lastChild<DTAEDITBANKEN>();
    ASSERT_NE(back, nullptr);
    apptest::setText(*back, "MKASSE", QStringLiteral("Verworfen"));
    press(*back, "PSHCANCEL");
    EXPECT_TRUE(back->isClosed());
    EXPECT_EQ(storedText(bank, "KASSE"), QStringLiteral("Sparkasse Koblenz-Lahn"));
    EXPECT_EQ(other->received.size(), 1u);
}

TEST_F(BankWindowsTest, OnlyTheBankNoticeRereadsAndAClosedBrowserIgnoresIt)
{
    addBank("57050120", "Sparkasse Koblenz");
    DTABANKENBROWSER *b = openBrowser();
    ASSERT_NE(b, nullptr);
    addBank("10020030", "Berliner Bank"); // written elsewhere, not yet shown
    b->RECEIVEBROADCASTMESSAGE(rt::Symbol("SAVEADRESSEN"));
    EXPECT_EQ(b->grid()->visibleRowCount(), 1);
    b->RECEIVEBROADCASTMESSAGE(rt::Symbol("EDITBANKEN"));
    EXPECT_EQ(b->grid()->visibleRowCount(), 2);
    EXPECT_EQ(browsertesting::current(*b->grid(), "BLZ"), QStringLiteral("57050120"));
    press(*b, "PSHCANCEL");
    ASSERT_TRUE(b->isClosed());
    // A later save still broadcasts; the closed browser must not act on it.
    auto *added = openDialogOfClass<DTANEUBANKEN>("DTANEUBANKEN");
    ASSERT_NE(added, nullptr);
    apptest::setText(*added, "MBLZ", QStringLiteral("20050550"));
    press(*added, "PSHSPEICHERN");
    EXPECT_TRUE(added->isClosed());
    EXPECT_EQ(liveCount<BANKEN>(), 3);
}

TEST_F(BankWindowsTest, ListWindowStoresTheShownBankUnderItsLock)
{
    const int bank = addBank("57050120", "Sparkasse Koblenz");
    m_server = std::make_unique<BANKEN>(); // outlives the window, which the shell deletes
    BANKEN &server = *m_server;
    ASSERT_TRUE(server.GOTO(bank));
    auto *w = gui::open<DTABANKEN>(m_shell, 0, &server);
    w->SHOW();
    EXPECT_EQ(w->CAPTION(), QStringLiteral("Liste der Banken bearbeiten"));
    EXPECT_EQ(textOf(*w, "KASSE").trimmed(), QStringLiteral("Sparkasse Koblenz"));
    auto *name = ctl<SINGLELINEEDIT>(*w, "KASSE");
    name->SETFOCUS();
    name->SELECTALL();
    testsupport::typeText(name->lineEdit(), QStringLiteral("Sparkasse Lahn"));
    press(*w, "OKBUTTON");
    EXPECT_TRUE(lockable<BANKEN>(bank)); // the lock went back with the save
    press(*w, "CANCELBUTTON");
    EXPECT_TRUE(w->isClosed());
    EXPECT_TRUE(server.CLOSE());
    EXPECT_EQ(storedText(bank, "KASSE"), QStringLiteral("Sparkasse Lahn"));
}

} // namespace
