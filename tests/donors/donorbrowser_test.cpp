// The donor browser on the real main window: opening from the menu, sorting by caption,
// the incremental search, the move of a donor to the former donors and the buttons on an
// empty list.
#include "donorstest.h"

#include "donors/dtaspenderbrowser.h"
#include "donors/dtaspenderedit.h"
#include "donors/dtaspenderneu.h"

using browsertesting::clickCaption;
using browsertesting::column;
using browsertesting::current;
using browsertesting::highlighted;
using donorstest::text;

// Runs the donor browser through its grid, search, delete button and dialog buttons, and compares
// what the grid shows with what the tables hold. Most tests start from three donors whose record
// numbers follow their order of entry, while the grid lists them by name. Tests therefore reach a
// donor by skipping in name order but check stored data by record number. Deleting is tried three
// ways, refused, blocked by a lock and confirmed, and only the last may change a table.
class DonorBrowserTest : public donorstest::DonorsTest
{
protected:
    // The data separates the sort orders: the town puts Meyer first and albers last, while the
    // telephone number puts albers in the middle. The small "a" of albers would sort behind the
    // capitals in a plain character comparison. Adding a donor or changing a value here can alter
    // the expected lists in several tests.
    void addDonors()
    {
        // Meier is record 1 and carries the fields the delete test looks for in the archive.
        // MITNUMMER is right-aligned to 13 characters, so "12" has eleven blanks before it.
        addDonor({{"LFD_NR_PER", rt::Value(1)},
                  {"NAME", text("Meier")},
                  {"VORNAME", text("Anna")},
                  {"STRASSE", text("Zollweg 1")},
                  {"PLZ", text("20000")},
                  {"ORT", text("Bremen")},
                  {"TELEFON", text("0421")},
                  {"VEREIN", text("Ortsverein B")},
                  {"MITNUMMER", rt::Value(rt::PADL("12", 13))},
                  {"IBAN", text("DE02120300000000202051")},
                  {"BEITRAG", donorstest::amount("25.00")},
                  {"BEITEURO", donorstest::amount("3.00")},
                  {"ZAHLWEISE", text("Q")}});
        addDonor({{"LFD_NR_PER", rt::Value(2)},
                  {"NAME", text("albers")},
                  {"VORNAME", text("Bernd")},
                  {"STRASSE", text("Ahornweg 2")},
                  {"ORT", text("Hamburg")},
                  {"TELEFON", text("040")},
                  {"VEREIN", text("Ortsverein C")}});
        addDonor({{"LFD_NR_PER", rt::Value(3)},
                  {"NAME", text("Meyer")},
                  {"VORNAME", text("Carl")},
                  {"STRASSE", text("Birkenallee 3")},
                  {"ORT", text("Aachen")},
                  {"TELEFON", text("0241")},
                  {"VEREIN", text("Ortsverein A")}});
    }
    DTASPENDERBROWSER *openBrowser() { return open<DTASPENDERBROWSER>("PSHDTASPENDERBROWSER"); }
};

TEST_F(DonorBrowserTest, OpensFromTheMenuSortsByCaptionAndNarrowsWhileTyping)
{
    addDonors();
    DTASPENDERBROWSER *b = openBrowser();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->CAPTION(), QStringLiteral("Spenderdaten blättern"));
    EXPECT_EQ(b->HYPERLABEL()->DESCRIPTION(), QStringLiteral("Spender durchblättern"));
    EXPECT_TRUE(b->isModal());
    BBROWSER &grid = *b->grid();
    const std::pair<const char *, int> expected[] = {{"Nachname", 100}, {"Vorname", 100}, {"Strasse", 150},
                                                     {"Plz", 50},       {"Wohnort", 100}, {"Telefon", 80},
                                                     {"Verein", 100},   {"Nummer", 60}};
    // Fatal, because the loop reads eight columns and eight expected entries.
    ASSERT_EQ(grid.COLUMNCOUNT(), 8);
    for (int n = 1; n <= 8; ++n) {
        EXPECT_EQ(grid.GETCOLUMN(n)->CAPTION(), QString::fromUtf8(expected[n - 1].first));
        EXPECT_EQ(grid.GETCOLUMN(n)->WIDTH(), expected[n - 1].second);
    }
    // Upper and lower case count alike, so albers stands before Meier.
    EXPECT_EQ(column(grid, 1), (QStringList{"albers", "Meier", "Meyer"}));
    EXPECT_EQ(highlighted(grid), (std::vector<int>{1, 2}));
    EXPECT_EQ(testsupport::findControl<FIXEDTEXT>(*b, "TXTINFO")->CAPTION(), QStringLiteral("Sortiert nach Name!"));

    // Each row holds the caption to click, the columns then highlighted, the info text and the
    // surnames in their new order. "Vorname" sorts by the member's name, surname first: by first
    // name alone, Anna Meier would stand before Bernd albers.
    const struct
    {
        const char *caption;
        std::vector<int> marked;
        const char *info;
        QStringList firstColumn;
    } sorts[] = {
        {"Wohnort", {4, 5}, "Sortiert nach Ort!", {"Meyer", "Meier", "albers"}},
        {"Telefon", {6}, "Sortiert nach Telefon!", {"Meyer", "albers", "Meier"}},
        {"Verein", {7}, "Sortiert nach Verein!", {"Meyer", "Meier", "albers"}},
        {"Vorname", {1, 2}, "Sortiert nach Mitgliedname!", {"albers", "Meier", "Meyer"}},
    };
    // The clicks run one after the other on the same grid, so each also starts from the order the
    // previous one left. The last returns to name order, which the search below builds on.
    for (const auto &s : sorts) {
        clickCaption(grid, QString::fromUtf8(s.caption));
        EXPECT_EQ(highlighted(grid), s.marked) << s.caption;
        EXPECT_EQ(testsupport::findControl<FIXEDTEXT>(*b, "TXTINFO")->CAPTION(), QString::fromUtf8(s.info));
        EXPECT_EQ(column(grid, 1), s.firstColumn) << s.caption;
    }

    browsertesting::type(*b, QStringLiteral("me"));
    EXPECT_EQ(column(grid, 1), (QStringList{"Meier", "Meyer"}));
    EXPECT_EQ(status(), QStringLiteral("Treffer"));
    // The search text is now "mex", which no surname begins with. The list keeps the last matches
    // instead of going empty.
    browsertesting::type(*b, QStringLiteral("x"));
    EXPECT_EQ(status(), QStringLiteral("Spender nicht gefunden!"));
    EXPECT_EQ(column(grid, 1), (QStringList{"Meier", "Meyer"}));
    // Three letters were typed, so three steps back empty the search and bring the full list back.
    browsertesting::backspace(*b);
    browsertesting::backspace(*b);
    browsertesting::backspace(*b);
    EXPECT_EQ(column(grid, 1), (QStringList{"albers", "Meier", "Meyer"}));
    b->ENDWINDOW();
}

TEST_F(DonorBrowserTest, DeleteMovesTheDonorToTheFormerDonors)
{
    addDonors();
    DTASPENDERBROWSER *b = openBrowser();
    BBROWSER &grid = *b->grid();
    // The grid starts on albers, so one step in name order reaches Meier.
    ASSERT_TRUE(grid.SERVER()->SKIP(1)); // Meier
    ASSERT_EQ(current(grid, "NAME"), QStringLiteral("Meier"));
    const QString question = QStringLiteral("Spender Anna Meier wirklich löschen?");
    {
        testsupport::ScriptedReplies r;
        r.box(question, BOXREPLYNO);
        b->PSHDELETE();
    }
    // Nein leaves three live donors and an empty archive.
    EXPECT_EQ(liveCount<SPENDER>(), 3);
    EXPECT_EQ(recordCount<EXSPENDE>(), 0);

    // Held by an edit elsewhere: nothing is copied or deleted.
    {
        SPENDER other;
        // Record 1 is Meier, the donor the grid stands on, so this lock blocks the deletion.
        ASSERT_TRUE(other.GOTO(1));
        ASSERT_TRUE(other.RLOCK());
        testsupport::ScriptedReplies r;
        // The order matters: the question comes first, and the lock is reported only after Ja.
        r.box(question, BOXREPLYYES).box(QStringLiteral("Datensatz wird gerade bearbeitet"), BOXREPLYOK);
        b->PSHDELETE();
        // The lock has to be gone before the next block, where the same deletion must succeed.
        EXPECT_TRUE(other.UNLOCK());
        EXPECT_TRUE(other.CLOSE());
    }
    EXPECT_EQ(liveCount<SPENDER>(), 3);
    EXPECT_EQ(recordCount<EXSPENDE>(), 0);

    {
        testsupport::ScriptedReplies r;
        r.box(question, BOXREPLYYES);
        // Taken before the button is pressed: the reference then shows the boxes that PSHDELETE
        // raises.
        const std::vector<gui::BoxCall> &shown = r.boxesShown();
        b->PSHDELETE();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].caption, QStringLiteral("Datensatz löschen"));
        // BUTTONDEFAULT2 puts the default on the second button, Nein, so a hasty Enter deletes
        // nothing.
        EXPECT_EQ(shown[0].style, BOXYESNO | BOXICONQUESTIONMARK | BUTTONDEFAULT2);
    }
    EXPECT_EQ(liveNames<SPENDER>(), (QStringList{"albers", "Meyer"}));
    // The grid moves to the neighbour before the deleted donor in name order, so it does not stay
    // on a deleted record.
    EXPECT_EQ(current(grid, "NAME"), QStringLiteral("albers"));
    EXPECT_EQ(column(grid, 1), (QStringList{"albers", "Meyer"}));
    ASSERT_EQ(recordCount<EXSPENDE>(), 1);
    // AUSTR takes the day of the deletion, so this check too depends on the fixed current date.
    EXPECT_EQ(stored<EXSPENDE>(1, "AUSTR").toDate(), rt::Date::fromYmd(2026, 8, 14));
    EXPECT_EQ(stored<EXSPENDE>(1, "LFD_NR_PER").toNumber(), rt::Decimal(1));
    EXPECT_EQ(stored<EXSPENDE>(1, "MITNUMMER").toString().trimmed(), QStringLiteral("12"));
    EXPECT_EQ(stored<EXSPENDE>(1, "BEITEURO").toNumber(), *rt::Decimal::parse("3.00"));
    EXPECT_EQ(stored<EXSPENDE>(1, "ZAHLWEISE").toString(), QStringLiteral("Q"));
    // The donation of a period is not carried over into the archive.
    EXPECT_TRUE(stored<EXSPENDE>(1, "BEITRAG").toNumber().isZero());
    b->ENDWINDOW();
}

TEST_F(DonorBrowserTest, ButtonsOnAnEmptyListDoNothing)
{
    DTASPENDERBROWSER *b = openBrowser();
    ASSERT_NE(b, nullptr);
    // Counted after the browser has opened, so only a window opened by the two buttons could
    // change it.
    const size_t windows = m_shell->GETCHILDWINDOWS().size();
    b->PSHEDIT();
    b->PSHDELETE(); // the strict guard fails on any box
    EXPECT_EQ(m_shell->GETCHILDWINDOWS().size(), windows);
    EXPECT_EQ(recordCount<EXSPENDE>(), 0);
    b->ENDWINDOW();
}

TEST_F(DonorBrowserTest, TheButtonsOpenTheDonorDialogsOnTheBrowsersServer)
{
    addDonors();
    DTASPENDERBROWSER *b = openBrowser();
    // Two steps from albers pass Meier and reach Meyer, the third donor entered, which is why
    // AKTRECNO must be 3 below.
    ASSERT_TRUE(b->grid()->SERVER()->SKIP(2)); // Meyer
    b->PSHEDIT();
    auto *edit = lastChild<DTASPENDEREDIT>();
    ASSERT_NE(edit, nullptr);
    // The dialog works on the browser's own server rather than a second one, so both share one
    // position in the table.
    EXPECT_EQ(edit->donorServer(), b->grid()->SERVER());
    EXPECT_EQ(GETGLOBAL(rt::Symbol("AKTRECNO")).toNumber(), rt::Decimal(3));
    EXPECT_EQ(testsupport::findControl<CONTROL>(*edit, "MNAME")->TEXTVALUE(), QStringLiteral("Meyer"));
    edit->PSHCANCEL();
    b->PSHNEU();
    auto *neu = lastChild<DTASPENDERNEU>();
    ASSERT_NE(neu, nullptr);
    EXPECT_EQ(neu->CAPTION(), QStringLiteral("Neuen Spender eingeben"));
    neu->PSHCANCEL();
    b->ENDWINDOW();
}
