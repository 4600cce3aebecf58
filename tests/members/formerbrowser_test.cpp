// The former-members browser on the real main window: what it shows, sorting and search,
// the view it opens, and deleting for good under the record's lock.
#include "browserfixture.h"

#include "members/dtaaustrittbrowser.h"

namespace {

using browsertest::BrowserTest;
using browsertest::StandIn;
using browsertest::text;

// Records go into the table before the browser opens, so its first read finds them. Other
// workstations are played by deleteElsewhere or by a second AUST object on the same table.
class FormerBrowserTest : public BrowserTest
{
protected:
    // Returns the record number that deleteElsewhere takes; in a fresh table the first call gives
    // 1, the next 2, and so on.
    int addFormer(const char *name, const char *first, const char *street, const char *town)
    {
        // Each record gets the same postcode, so a sort by PLZ could not tell the rows apart and
        // only the town can explain the order after a click on "Plz".
        return addRecord<AUST>({{"NAME", text(name)},
                                {"VORNAME", text(first)},
                                {"STRASSE", text(street)},
                                {"ORT", text(town)},
                                {"PLZ", text("12345")}});
    }
    // The three rows stand in a different sequence in each order tested. By record number: name
    // gives 2, 1, 3, town gives 3, 1, 2 and street gives 2, 3, 1. Changing a value here can make
    // two orders equal and weaken the sort checks.
    void addFormers()
    {
        addFormer("Meier", "Anna", "Zollweg 1", "Bremen");
        addFormer("albers", "Bernd", "Ahornweg 2", "Hamburg");
        addFormer("Meyer", "Carl", "Birkenallee 3", "Aachen");
    }
    DTAAUSTRITTBROWSER *openBrowser() { return open<DTAAUSTRITTBROWSER>("PSHDTAAUSTRITTBROWSER"); }
    // Columns count from 1, and column 1 is "Nachname"; clickRow counts its rows from 0.
    static QStringList names(DTAAUSTRITTBROWSER &b) { return column(*b.grid(), 1); }
};

TEST_F(FormerBrowserTest, OpensWithItsOwnCaptionColumnsAndButtons)
{
    addFormers();
    const int gone = addFormer("Gelöscht", "Gerd", "", "");
    // The record is deleted before the browser opens, so its absence from the list shows that
    // deleted records are skipped on the first read too.
    deleteElsewhere<AUST>(gone);
    DTAAUSTRITTBROWSER *b = openBrowser();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->OWNER(), m_shell);
    EXPECT_EQ(b->CAPTION(), QStringLiteral("In den Daten ehemaliger Mitglieder blättern"));
    // "albers" comes first although it is in lower case: a comparison by character code would put
    // it behind "Meyer".
    EXPECT_EQ(names(*b), (QStringList{"albers", "Meier", "Meyer"}));
    // The sort by name marks both columns it uses, "Nachname" (1) and "Vorname" (2).
    EXPECT_EQ(highlighted(*b->grid()), (std::vector<int>{1, 2}));
    EXPECT_EQ(testsupport::findControl<FIXEDTEXT>(*b, "TXTINFO")->CAPTION(), QStringLiteral("Sortiert nach Name!"));
    EXPECT_FALSE(testsupport::findControl<HOVERBUTTON>(*b, "PSHNEU")->ISVISIBLE());
    auto *view = testsupport::findControl<HOVERBUTTON>(*b, "PSHEDIT");
    EXPECT_EQ(view->CAPTION(), QStringLiteral("  &Ansehen    "));
    // The button and its hyperlabel each hold a caption, so the changed text has to reach both.
    EXPECT_EQ(view->HYPERLABEL()->CAPTION(), QStringLiteral("  &Ansehen    "));
    EXPECT_EQ(view->HYPERLABEL()->DESCRIPTION(), QString());
    EXPECT_EQ(view->TOOLTIPTEXT(), QStringLiteral("Die Daten des Mitgliedes bearbeiten"));

    BBROWSER &grid = *b->grid();
    const char *captions[] = {"Nachname", "Vorname", "Strasse", "Plz", "Wohnort", "Stadtteil", "Verein"};
    const int widths[] = {100, 100, 150, 50, 100, 100, 100};
    ASSERT_EQ(grid.COLUMNCOUNT(), 7) << "no membership number";
    for (int n = 1; n <= 7; ++n) {
        EXPECT_EQ(grid.GETOPENCOLUMN(n)->CAPTION(), QString::fromUtf8(captions[n - 1]));
        EXPECT_EQ(grid.GETOPENCOLUMN(n)->WIDTH(), widths[n - 1]);
    }
    EXPECT_FALSE(grid.EDIT()) << "no cell can be edited";
}

TEST_F(FormerBrowserTest, SortsByCaptionAndSearchesTheCurrentOrder)
{
    addFormers();
    DTAAUSTRITTBROWSER *b = openBrowser();
    ASSERT_NE(b, nullptr);
    BBROWSER &grid = *b->grid();
    grid.clickRow(1); // Meier
    clickCaption(grid, QStringLiteral("Plz"));
    // The towns decide: Aachen (Meyer), Bremen (Meier), Hamburg (albers).
    EXPECT_EQ(names(*b), (QStringList{"Meyer", "Meier", "albers"})) << "by town, not postcode";
    EXPECT_EQ(highlighted(grid), (std::vector<int>{4, 5}));
    EXPECT_EQ(testsupport::findControl<FIXEDTEXT>(*b, "TXTINFO")->CAPTION(), QStringLiteral("Sortiert nach Ort!"));
    // The cursor follows the record, not the row number. Meier was clicked as row 1 and must still
    // be the current record after the rows are arranged anew.
    EXPECT_EQ(current(grid, "NAME"), QStringLiteral("Meier"));

    clickCaption(grid, QStringLiteral("Vorname"));
    EXPECT_EQ(testsupport::findControl<FIXEDTEXT>(*b, "TXTINFO")->CAPTION(),
              QStringLiteral("Sortiert nach Mitgliedname!"));
    // None of the first names starts with "me", so the two hits show that this order searches the
    // surname even though "Vorname" was clicked.
    type(*b, QStringLiteral("me"));
    EXPECT_EQ(status(), QStringLiteral("Treffer"));
    EXPECT_EQ(names(*b), (QStringList{"Meier", "Meyer"}));
    type(*b, QStringLiteral("q"));
    EXPECT_EQ(status(), QStringLiteral("Mitglied nicht gefunden!"));
    // A search without a hit keeps the rows of the last successful one instead of emptying the
    // list.
    EXPECT_EQ(names(*b), (QStringList{"Meier", "Meyer"}));

    clickCaption(grid, QStringLiteral("Strasse"));
    // All three rows are back, now by street: Ahornweg, Birkenallee, Zollweg.
    EXPECT_EQ(names(*b), (QStringList{"albers", "Meyer", "Meier"})) << "a caption click drops the search";
    type(*b, QStringLiteral("bir"));
    EXPECT_EQ(names(*b), QStringList{QStringLiteral("Meyer")});
}

TEST_F(FormerBrowserTest, ViewGetsTheBrowsersServerOnTheCurrentRow)
{
    browsertest::ScopedStandIn views("DTAAUSTRITTEDIT");
    addFormers();
    DTAAUSTRITTBROWSER *b = openBrowser();
    ASSERT_NE(b, nullptr);
    b->grid()->clickRow(2);
    testsupport::pressButton(*b, "PSHEDIT");
    auto *view = lastChild<StandIn>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->OWNER(), m_shell);
    EXPECT_EQ(view->messages, QStringList{QStringLiteral("SETUPEDIT")});
    ASSERT_EQ(view->arguments.size(), 2u);
    // Row 2 is Meyer, who was added third, so the record number passed is 3 and not the row.
    EXPECT_EQ(view->arguments[0].toNumber().toLongLong(), 3);
    auto *server = dynamic_cast<DBSERVER *>(view->arguments[1].toObject().get());
    // The pointers are compared: the view must get the browser's own server, already standing on
    // the row, not another one opened on the same table.
    ASSERT_EQ(server, b->grid()->SERVER());
    EXPECT_EQ(server->FIELDGET(rt::Value(rt::Symbol("NAME"))).toString().trimmed(), QStringLiteral("Meyer"));
    EXPECT_TRUE(view->ISVISIBLE());
}

TEST_F(FormerBrowserTest, DeleteAsksUnderTheLockAndRemovesTheRecordForGood)
{
    addFormers();
    DTAAUSTRITTBROWSER *b = openBrowser();
    ASSERT_NE(b, nullptr);
    b->grid()->clickRow(2); // Meyer
    {
        testsupport::ScriptedReplies r;
        r.box(QStringLiteral("Ehemaliges Mitglied Carl Meyer wirklich löschen?"), BOXREPLYNO);
        testsupport::pressButton(*b, "PSHDELETE");
        EXPECT_EQ(r.boxesShown()[0].caption, QStringLiteral("Datensatz löschen"));
        // BUTTONDEFAULT2 makes the second button, No, the default, so Enter pressed by habit
        // deletes nothing.
        EXPECT_EQ(r.boxesShown()[0].style, BOXYESNO | BOXICONQUESTIONMARK | BUTTONDEFAULT2);
    }
    EXPECT_EQ(liveCount<AUST>(), 3);
    {
        AUST other;
        // Meyer is record 3. A lock still held by the browser would make this fail. The block ends
        // the second server before the next press, which needs the lock itself.
        EXPECT_TRUE(other.RLOCK(rt::Value(3))) << "No releases the lock";
    }
    {
        testsupport::ScriptedReplies r;
        r.box(QStringLiteral("Ehemaliges Mitglied Carl Meyer wirklich löschen?"), BOXREPLYYES);
        testsupport::pressButton(*b, "PSHDELETE");
    }
    EXPECT_EQ(liveCount<AUST>(), 2);
    EXPECT_EQ(names(*b), (QStringList{"albers", "Meier"}));
    // Meyer was the last row, so no row follows to take the cursor.
    EXPECT_EQ(current(*b->grid(), "NAME"), QStringLiteral("Meier")) << "the row above";
    EXPECT_TRUE(testsupport::findControl<HOVERBUTTON>(*b, "PSHDELETE")->ISENABLED());
}

TEST_F(FormerBrowserTest, ARecordHeldElsewhereIsNotDeleted)
{
    addFormers();
    DTAAUSTRITTBROWSER *b = openBrowser();
    ASSERT_NE(b, nullptr);
    AUST view; // the view dialog of another workstation
    // No row was clicked, so this is the first row, the one the button will act on.
    ASSERT_TRUE(view.GOTO(b->grid()->CURRENTRECNO()));
    ASSERT_TRUE(view.RLOCK());
    {
        testsupport::ScriptedReplies r;
        // Only this box is scripted. The question about deleting must not appear, since the lock
        // is tried before it is asked.
        r.box(QStringLiteral("Datensatz wird gerade bearbeitet"), BOXREPLYOK);
        testsupport::pressButton(*b, "PSHDELETE");
        EXPECT_EQ(r.boxesShown()[0].caption, QStringLiteral("Achtung"));
        EXPECT_EQ(r.boxesShown()[0].style, BOXOK);
    }
    EXPECT_EQ(liveCount<AUST>(), 3);
}

TEST_F(FormerBrowserTest, ARecordDeletedElsewhereAsksNothingAndLeavesTheList)
{
    addFormers();
    DTAAUSTRITTBROWSER *b = openBrowser();
    ASSERT_NE(b, nullptr);
    b->grid()->clickRow(2); // Meyer
    deleteElsewhere<AUST>(b->grid()->CURRENTRECNO());
    testsupport::pressButton(*b, "PSHDELETE"); // no question: an unscripted box would fail
    EXPECT_EQ(liveCount<AUST>(), 2);
    EXPECT_EQ(names(*b), (QStringList{"albers", "Meier"}));
    EXPECT_EQ(current(*b->grid(), "NAME"), QStringLiteral("Meier"));
    EXPECT_TRUE(testsupport::findControl<HOVERBUTTON>(*b, "PSHDELETE")->ISENABLED());
}

TEST_F(FormerBrowserTest, DeletingTheFirstAndTheOnlyRows)
{
    browsertest::ScopedStandIn views("DTAAUSTRITTEDIT");
    addFormer("Albers", "Anna", "", "");
    addFormer("Bauer", "Berta", "", "");
    DTAAUSTRITTBROWSER *b = openBrowser();
    ASSERT_NE(b, nullptr);
    for (const char *question :
         {"Ehemaliges Mitglied Anna Albers wirklich löschen?", "Ehemaliges Mitglied Berta Bauer wirklich löschen?"}) {
        // Row 0 is Albers in the first pass. In the second it is Bauer, by then the only row left.
        b->grid()->clickRow(0);
        testsupport::ScriptedReplies r;
        r.box(QString::fromUtf8(question), BOXREPLYYES);
        testsupport::pressButton(*b, "PSHDELETE");
    }
    EXPECT_TRUE(names(*b).isEmpty());
    EXPECT_EQ(liveCount<AUST>(), 0);
    // On the empty list neither button does anything (no box, no view).
    testsupport::pressButton(*b, "PSHDELETE");
    testsupport::pressButton(*b, "PSHEDIT");
    // The one child is the browser itself.
    EXPECT_EQ(m_shell->GETCHILDWINDOWS().size(), 1u);
}

TEST_F(FormerBrowserTest, DeletingTheFirstRowLeavesTheCursorOnTheNewFirstRow)
{
    addFormers();
    DTAAUSTRITTBROWSER *b = openBrowser();
    ASSERT_NE(b, nullptr);
    testsupport::ScriptedReplies r;
    r.box(QStringLiteral("Ehemaliges Mitglied Bernd albers wirklich löschen?"), BOXREPLYYES);
    // Nothing was clicked: the browser opens with its cursor on the first row, which the scripted
    // question confirms by naming albers.
    testsupport::pressButton(*b, "PSHDELETE");
    // With no row above, the cursor goes to the row that moves up.
    EXPECT_EQ(current(*b->grid(), "NAME"), QStringLiteral("Meier"));
    EXPECT_EQ(names(*b), (QStringList{"Meier", "Meyer"}));
}

} // namespace
