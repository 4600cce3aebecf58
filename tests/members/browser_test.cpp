// The member browser on the real main window: opening from the menu, sorting by a caption
// click, the incremental search with its status texts, the dialogs its buttons open, and
// the refresh of every open browser on the address broadcasts.
#include "browserfixture.h"

#include "members/dtaaustrittbrowser.h"
#include "members/dtamitgliededit.h"
#include "platform/runtime/strings.h"

#include <QFile>

namespace {

using browsertest::BrowserTest;
using browsertest::StandIn;
using browsertest::text;

class MemberBrowserTest : public BrowserTest
{
protected:
    // The records are numbered 1 to 4 in the order added. That order, Meier, albers, Meyer,
    // matches none of the sorted ones, so an unsorted list is noticed.
    void addMembers()
    {
        // Each order puts them differently: name, street, town, district, club, number.
        addMember({{"NAME", text("Meier")},
                   {"VORNAME", text("Anna")},
                   {"STRASSE", text("Zollweg 1")},
                   {"PLZ", text("20000")},
                   {"ORT", text("Bremen")},
                   {"STDTTEIL", text("Nord")},
                   {"VEREIN", text("Ortsverein B")},
                   {"MITNUMMER", rt::Value(rt::PADL("12", 13))}});
        // The small initial letter matters: compared by character code albers would come after
        // Meyer, but the name order has to put it first.
        addMember({{"NAME", text("albers")},
                   {"VORNAME", text("Bernd")},
                   {"STRASSE", text("Ahornweg 2")},
                   {"PLZ", text("90000")},
                   {"ORT", text("Hamburg")},
                   {"STDTTEIL", text("Altona")},
                   {"VEREIN", text("Ortsverein C")},
                   {"MITNUMMER", rt::Value(rt::PADL("3", 13))}});
        // As left-aligned text 100 would sort before 12. Padded to 13 characters, the numbers sort
        // by value.
        addMember({{"NAME", text("Meyer")},
                   {"VORNAME", text("Carl")},
                   {"STRASSE", text("Birkenallee 3")},
                   {"PLZ", text("10000")},
                   {"ORT", text("Aachen")},
                   {"STDTTEIL", text("Zentrum")},
                   {"VEREIN", text("Ortsverein A")},
                   {"MITNUMMER", rt::Value(rt::PADL("100", 13))}});
        // The deleted member would stand between albers and Meier in the name order, so each
        // expected list also checks that deleted records stay hidden.
        const int gone = addMember({{"NAME", text("Gelöscht")}, {"VORNAME", text("Gerd")}});
        deleteElsewhere<MITGLIED>(gone);
    }
    DTAMITGLIEDBROWSER *openBrowser() { return open<DTAMITGLIEDBROWSER>("PSHDTAMITGLIEDBROWSER"); }
    // Column numbers start at 1, and column 1 holds the surname.
    static QStringList names(DTAMITGLIEDBROWSER &b) { return column(*b.grid(), 1); }
};

TEST_F(MemberBrowserTest, OpensFromTheMenuWithEveryLiveMemberByName)
{
    addMembers();
    DTAMITGLIEDBROWSER *b = openBrowser();
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->ISVISIBLE());
    EXPECT_EQ(b->OWNER(), m_shell);
    EXPECT_EQ(b->CAPTION(), QStringLiteral("Mitgliederdaten blättern"));
    EXPECT_EQ(b->HYPERLABEL()->DESCRIPTION(), QStringLiteral("Mitglieder durchblättern"));
    EXPECT_FALSE(b->isResizable());
    BBROWSER &grid = *b->grid();
    EXPECT_EQ(names(*b), (QStringList{"albers", "Meier", "Meyer"}));
    EXPECT_EQ(current(grid, "NAME"), QStringLiteral("albers"));
    // The name order marks both surname and first name. The numbers are column positions counted
    // from 1.
    EXPECT_EQ(highlighted(grid), (std::vector<int>{1, 2}));
    EXPECT_EQ(testsupport::findControl<FIXEDTEXT>(*b, "TXTINFO")->CAPTION(), QStringLiteral("Sortiert nach Name!"));
    auto *search = testsupport::findControl<SINGLELINEEDIT>(*b, "SLESUCHEN");
    // Trimmed because a field that holds only blanks counts as empty at opening.
    EXPECT_EQ(search->CURRENTTEXT().trimmed(), QString());
    EXPECT_TRUE(search->HASFOCUS());
    EXPECT_EQ(status(), QString()) << "opening is no search";

    struct Column
    {
        const char *caption;
        int width;
    };
    const Column expected[] = {{"Nachname", 100}, {"Vorname", 100},  {"Strasse", 150}, {"Plz", 50},
                               {"Wohnort", 100},  {"Stadtteil", 80}, {"Verein", 100},  {"Nummer", 60}};
    // The count must hold before the loop, which fetches each column by number and reads the
    // expected entry beside it.
    ASSERT_EQ(grid.COLUMNCOUNT(), 8);
    for (int n = 1; n <= 8; ++n) {
        EXPECT_EQ(grid.GETOPENCOLUMN(n)->CAPTION(), QString::fromUtf8(expected[n - 1].caption));
        EXPECT_EQ(grid.GETOPENCOLUMN(n)->WIDTH(), expected[n - 1].width);
        EXPECT_FALSE(grid.GETOPENCOLUMN(n)->EDITABLE());
    }
    EXPECT_EQ(grid.CURRENTMODE(), BCURRENTMODE_ROW);
    EXPECT_FALSE(grid.EDIT()) << "no cell can be edited";
}

// Needs no members, as only the captions, tips and colours of the controls are looked at.
TEST_F(MemberBrowserTest, ButtonsKeepTheirLook)
{
    DTAMITGLIEDBROWSER *b = openBrowser();
    ASSERT_NE(b, nullptr);
    struct Button
    {
        const char *name;
        const char *caption;
        const char *tip;
    };
    // Captions are compared exactly, including the blanks around them. The ampersand marks the
    // access key.
    const Button buttons[] = {
        {"PSHEDIT", "  &Bearbeiten    ", "Die Daten des Mitgliedes bearbeiten"},
        {"PSHDELETE", "  &Löschen  ", "Die Daten des Mitgliedes löschen"},
        {"PSHNEU", "   &Hinzufügen       ", "Ein neues Mitglied eingeben"},
        {"PSHCANCEL", "&Zurück", ""},
    };
    for (const Button &e : buttons) {
        auto *button = testsupport::findControl<HOVERBUTTON>(*b, QString::fromUtf8(e.name));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->CAPTION(), QString::fromUtf8(e.caption));
        EXPECT_EQ(button->TOOLTIPTEXT(), QString::fromUtf8(e.tip));
        EXPECT_EQ(button->BACKGROUND()->color(), QColor(128, 128, 128)) << e.name;
        // The hover colour may be absent, so it is checked before it is dereferenced.
        ASSERT_TRUE(button->TEXTCOLORHOVER()) << e.name;
        EXPECT_EQ(button->TEXTCOLORHOVER()->toQColor(), QColor(0, 0, 0)) << e.name;
        EXPECT_TRUE(button->ISVISIBLE()) << e.name;
    }
    // The application's window look on the window and its two labels.
    for (BrushRef brush : {b->BACKGROUND(), b->control(QStringLiteral("FIXEDTEXT1"))->BACKGROUND(),
                           b->control(QStringLiteral("TXTINFO"))->BACKGROUND()}) {
        ASSERT_NE(brush, nullptr);
        EXPECT_EQ(brush->toQBrush().color(), QColor(192, 192, 192));
    }
}

TEST_F(MemberBrowserTest, CaptionClickSortsHighlightsAndKeepsTheMember)
{
    addMembers();
    DTAMITGLIEDBROWSER *b = openBrowser();
    ASSERT_NE(b, nullptr);
    BBROWSER &grid = *b->grid();
    // Rows count from 0, so 1 is the middle of albers, Meier, Meyer. A sort that jumped back to
    // the first row would lose Meier in most of these orders.
    grid.clickRow(1); // Meier
    ASSERT_EQ(current(grid, "NAME"), QStringLiteral("Meier"));

    struct Case
    {
        const char *caption;
        std::vector<int> marked;
        const char *info;
        QStringList names;
    };
    // Plz and Wohnort lead to the same order: 10000 Aachen, 20000 Bremen, 90000 Hamburg gives
    // Meyer, Meier, albers. Both columns are marked whichever is clicked. The name order is
    // announced here as Mitgliedname, while the text at opening says Name.
    const Case cases[] = {
        {"Strasse", {3}, "Sortiert nach Strasse!", {"albers", "Meyer", "Meier"}},
        {"Plz", {4, 5}, "Sortiert nach Ort!", {"Meyer", "Meier", "albers"}},
        {"Wohnort", {4, 5}, "Sortiert nach Ort!", {"Meyer", "Meier", "albers"}},
        {"Stadtteil", {6}, "Sortiert nach Stadtteil!", {"albers", "Meier", "Meyer"}},
        {"Verein", {7}, "Sortiert nach Verein!", {"Meyer", "Meier", "albers"}},
        // The stored text, right-aligned: 3, 12, 100.
        {"Nummer", {8}, "Sortiert nach Mitgliedsnummer!", {"albers", "Meier", "Meyer"}},
        {"Vorname", {1, 2}, "Sortiert nach Mitgliedname!", {"albers", "Meier", "Meyer"}},
        {"Nachname", {1, 2}, "Sortiert nach Mitgliedname!", {"albers", "Meier", "Meyer"}},
    };
    auto *search = testsupport::findControl<SINGLELINEEDIT>(*b, "SLESUCHEN");
    for (const Case &c : cases) {
        for (int click = 0; click < 2; ++click) { // a second click changes nothing
            // A search text that matches nobody is left in the field, so the click has to clear
            // it. The miss does not move the list, so Meier is still the current member when the
            // order changes.
            type(*b, QStringLiteral("x"));
            clickCaption(grid, QString::fromUtf8(c.caption));
            EXPECT_EQ(names(*b), c.names) << c.caption;
            EXPECT_EQ(highlighted(grid), c.marked) << c.caption;
            EXPECT_EQ(testsupport::findControl<FIXEDTEXT>(*b, "TXTINFO")->CAPTION(), QString::fromUtf8(c.info));
            EXPECT_EQ(search->CURRENTTEXT(), QString()) << c.caption;
            EXPECT_TRUE(search->HASFOCUS()) << c.caption;
            // The member stays current by identity, not by row: Meier is the last row in the
            // street order and the middle one in the town order.
            EXPECT_EQ(current(grid, "NAME"), QStringLiteral("Meier")) << c.caption;
        }
    }
}

// The search text and the list can differ: after a miss the field keeps what was typed while the
// grid keeps the last hits.
TEST_F(MemberBrowserTest, TypingNarrowsTheListAndAMissKeepsIt)
{
    addMembers();
    DTAMITGLIEDBROWSER *b = openBrowser();
    ASSERT_NE(b, nullptr);
    // Small letters find names with a capital, so the search ignores case.
    type(*b, QStringLiteral("me"));
    EXPECT_EQ(names(*b), (QStringList{"Meier", "Meyer"}));
    EXPECT_EQ(status(), QStringLiteral("Treffer"));
    EXPECT_EQ(b->lastSearch(), QStringLiteral("me"));

    // The field now holds mex, which no name starts with.
    type(*b, QStringLiteral("x"));
    EXPECT_EQ(status(), QStringLiteral("Mitglied nicht gefunden!"));
    EXPECT_EQ(names(*b), (QStringList{"Meier", "Meyer"}));
    EXPECT_EQ(current(*b->grid(), "NAME"), QStringLiteral("Meier"));

    // Only the x is taken back, leaving me, so the following y makes mey and leaves Meyer alone.
    backspace(*b);
    type(*b, QStringLiteral("y"));
    EXPECT_EQ(names(*b), (QStringList{"Meyer"}));

    // An empty field takes in everyone again.
    for (int i = 0; i < 3; ++i)
        backspace(*b);
    // Three backspaces remove the three letters of mey. The empty text counts as a hit, not as a
    // miss.
    EXPECT_EQ(status(), QStringLiteral("Treffer"));
    EXPECT_EQ(names(*b), (QStringList{"albers", "Meier", "Meyer"}));
}

// Guards against searching only within the narrowed list, where a text that does not continue the
// old one could not be found.
TEST_F(MemberBrowserTest, ATextTypedOverTheLastHitIsLookedUpInTheWholeOrder)
{
    addMembers();
    DTAMITGLIEDBROWSER *b = openBrowser();
    ASSERT_NE(b, nullptr);
    type(*b, QStringLiteral("mey"));
    ASSERT_EQ(names(*b), QStringList{QStringLiteral("Meyer")});
    auto *edit = testsupport::findControl<SINGLELINEEDIT>(*b, QStringLiteral("SLESUCHEN"));
    // Everything in the field is selected, so the next key replaces mey in one step. The new text
    // starts with a, while the grid shows only Meyer at that moment.
    testsupport::pressKey(edit->widget(), Qt::Key_A, Qt::ControlModifier);
    testsupport::typeText(edit->widget(), QStringLiteral("al"));
    EXPECT_EQ(status(), QStringLiteral("Treffer"));
    EXPECT_EQ(names(*b), QStringList{QStringLiteral("albers")});
    type(*b, QStringLiteral("x"));
    EXPECT_EQ(status(), QStringLiteral("Mitglied nicht gefunden!"));
    EXPECT_EQ(names(*b), QStringList{QStringLiteral("albers")}) << "a miss keeps the last list";
    EXPECT_EQ(current(*b->grid(), "NAME"), QStringLiteral("albers"));
}

// Each typed text fits the column just clicked, and the expected name differs from what the name
// order would find.
TEST_F(MemberBrowserTest, SearchFollowsTheOrderOfTheLastCaptionClick)
{
    addMembers();
    DTAMITGLIEDBROWSER *b = openBrowser();
    ASSERT_NE(b, nullptr);
    struct Case
    {
        const char *caption;
        const char *typed;
        QStringList names;
    };
    const Case cases[] = {
        {"Strasse", "BIR", {"Meyer"}},
        {"Verein", "ortsverein c", {"albers"}},
        {"Wohnort", "br", {"Meier"}},
        {"Stadtteil", "alt", {"albers"}},
    };
    for (const Case &c : cases) {
        // The click also empties the search field, so each text starts fresh and is not appended
        // to that of the case before.
        clickCaption(*b->grid(), QString::fromUtf8(c.caption));
        type(*b, QString::fromUtf8(c.typed));
        EXPECT_EQ(status(), QStringLiteral("Treffer")) << c.caption;
        EXPECT_EQ(names(*b), c.names) << c.caption;
    }
    // The street order matches the street, not the name.
    clickCaption(*b->grid(), QStringLiteral("Strasse"));
    type(*b, QStringLiteral("mei"));
    // In the name order mei would find Meier, but none of the streets begins with it.
    EXPECT_EQ(status(), QStringLiteral("Mitglied nicht gefunden!"));
}

// The field can hold a number with leading blanks or left-aligned, and a typed number must find
// each form. A right-aligned 12 is not found by 1, whereas a left-aligned 12 is, because there 1
// is a true prefix.
TEST_F(MemberBrowserTest, NumberSearchFindsTheNumberInItsStoredForm)
{
    struct Case
    {
        QString stored;
        const char *typed;
        bool found;
    };
    const Case cases[] = {
        {rt::PADL("12", 13), "12", true},                   // as the new-member dialog stores it
        {rt::SPACE(10) + QStringLiteral("12"), "12", true}, // fewer blanks, blank at the end
        {QStringLiteral("12"), "12", true},                 // typed left-aligned
        {QStringLiteral("12"), "1", true},                  // a prefix of a left-aligned number
        {rt::PADL("12", 13), "1", false},                   // 1 is not 12
        {rt::PADL("12", 13), "123", false},
    };
    for (const Case &c : cases) {
        const int recno = addMember({{"NAME", text("Nummer")}, {"MITNUMMER", rt::Value(c.stored)}});
        // A second member with number 7 gives the search something to leave out. It is appended
        // right after the first, so its record number is recno + 1, which the clean-up below
        // relies on.
        addMember({{"NAME", text("Andere")}, {"MITNUMMER", rt::Value(rt::PADL("7", 13))}});
        DTAMITGLIEDBROWSER *b = openBrowser();
        ASSERT_NE(b, nullptr);
        clickCaption(*b->grid(), QStringLiteral("Nummer"));
        type(*b, QString::fromUtf8(c.typed));
        const QString what = c.stored + QStringLiteral(" / ") + QString::fromUtf8(c.typed);
        EXPECT_EQ(status(), c.found ? QStringLiteral("Treffer") : QStringLiteral("Mitglied nicht gefunden!"))
            << what.toStdString();
        // After a miss only the status text is checked, as the list then simply stays as it was.
        if (c.found) {
            EXPECT_EQ(b->grid()->CURRENTRECNO(), recno) << what.toStdString();
            EXPECT_EQ(names(*b), QStringList{QStringLiteral("Nummer")}) << what.toStdString();
        }
        // The browser is closed before its records are deleted, so the next case starts with one
        // browser and without the members of this one.
        b->PSHCANCEL();
        memberstest::processEvents();
        deleteElsewhere<MITGLIED>(recno);
        deleteElsewhere<MITGLIED>(recno + 1);
    }
}

TEST_F(MemberBrowserTest, NumberSearchTypedDigitByDigit)
{
    addMember({{"NAME", text("Eins")}, {"MITNUMMER", rt::Value(rt::PADL("1", 13))}});
    addMember({{"NAME", text("Zwölf")}, {"MITNUMMER", rt::Value(rt::PADL("12", 13))}});
    DTAMITGLIEDBROWSER *b = openBrowser();
    ASSERT_NE(b, nullptr);
    clickCaption(*b->grid(), QStringLiteral("Nummer"));
    type(*b, QStringLiteral("1"));
    // The typed 1 stands for the whole right-aligned number, so Zwölf with 12 is not among the
    // hits.
    EXPECT_EQ(names(*b), QStringList{QStringLiteral("Eins")});
    // The text is now 12, whose member is not in the list narrowed to Eins, so the lookup has to
    // go back to the whole order.
    type(*b, QStringLiteral("2"));
    EXPECT_EQ(status(), QStringLiteral("Treffer"));
    EXPECT_EQ(names(*b), QStringList{QStringLiteral("Zwölf")});
    // The field holds 129, which is no stored number.
    type(*b, QStringLiteral("9"));
    EXPECT_EQ(status(), QStringLiteral("Mitglied nicht gefunden!"));
    EXPECT_EQ(names(*b), QStringList{QStringLiteral("Zwölf")}) << "a miss keeps the last list";
}

TEST_F(MemberBrowserTest, EditAndNewOpenTheirDialogsOverTheShell)
{
    browsertest::ScopedStandIn edits("DTAMITGLIEDEDIT");
    browsertest::ScopedStandIn news("DTAMITGLIEDNEU");
    addMembers();
    DTAMITGLIEDBROWSER *b = openBrowser();
    ASSERT_NE(b, nullptr);
    b->grid()->clickRow(2); // Meyer, record 3
    testsupport::pressButton(*b, "PSHEDIT");
    auto *edit = lastChild<StandIn>();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->OWNER(), m_shell);
    EXPECT_EQ(edit->messages, QStringList{QStringLiteral("SETUP")});
    // Row 2 of the sorted list is record 3, so this tells a record number from a row index. It
    // must already be known when SETUP arrives.
    EXPECT_EQ(edit->recnoAtSetup.toNumber().toLongLong(), 3);
    EXPECT_TRUE(edit->ISVISIBLE());
    EXPECT_TRUE(b->ISVISIBLE()) << "the browser stays open behind it";

    testsupport::pressButton(*b, "PSHNEU");
    auto *neu = lastChild<StandIn>();
    ASSERT_NE(neu, nullptr);
    EXPECT_NE(neu, edit);
    EXPECT_EQ(neu->OWNER(), m_shell);
    EXPECT_EQ(neu->messages, QStringList{QStringLiteral("SETUP")});
    EXPECT_EQ(m_shell->GETCHILDWINDOWS().size(), 3u);
}

TEST_F(MemberBrowserTest, EditThatCannotLockIsNeitherShownNorRegistered)
{
    browsertest::ScopedStandIn edits("DTAMITGLIEDEDIT");
    StandIn::closeInSetup = true;
    addMembers();
    DTAMITGLIEDBROWSER *b = openBrowser();
    ASSERT_NE(b, nullptr);
    testsupport::pressButton(*b, "PSHEDIT");
    memberstest::processEvents();
    // Only the browser is left as a child of the shell.
    EXPECT_EQ(m_shell->GETCHILDWINDOWS().size(), 1u);
}

// No members are added, so there is no current record for the edit and delete buttons to work on.
TEST_F(MemberBrowserTest, EditOnAnEmptyListOpensNothing)
{
    browsertest::ScopedStandIn edits("DTAMITGLIEDEDIT");
    DTAMITGLIEDBROWSER *b = openBrowser();
    ASSERT_NE(b, nullptr);
    // Set to 0 beforehand so that the last check can tell that neither button stored a record
    // number.
    SETGLOBAL(rt::Symbol("AKTRECNO"), rt::Value(0));
    testsupport::pressButton(*b, "PSHEDIT");
    testsupport::pressButton(*b, "PSHDELETE"); // no question, no box
    EXPECT_EQ(m_shell->GETCHILDWINDOWS().size(), 1u);
    EXPECT_EQ(GETGLOBAL(rt::Symbol("AKTRECNO")).toNumber().toLongLong(), 0);
}

// Choosing the menu entry again does not bring the open browser forward but creates another. The
// newer one disables the older until it is closed.
TEST_F(MemberBrowserTest, EveryChoiceOpensAFurtherBrowserModalOverTheOthers)
{
    DTAMITGLIEDBROWSER *first = openBrowser();
    DTAMITGLIEDBROWSER *second = openBrowser();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_FALSE(first->ISENABLED());
    EXPECT_TRUE(second->ISENABLED());
    second->PSHCANCEL();
    // Events have to run so that the close is completed before the older browser is checked.
    memberstest::processEvents();
    EXPECT_TRUE(first->ISENABLED());
    EXPECT_EQ(m_shell->GETCHILDWINDOWS().size(), 1u);
}

TEST_F(MemberBrowserTest, BothBrowsersReReadOnTheAddressBroadcasts)
{
    addMembers();
    DTAMITGLIEDBROWSER *members = openBrowser();
    auto *former = open<DTAAUSTRITTBROWSER>("PSHDTAAUSTRITTBROWSER");
    ASSERT_NE(members, nullptr);
    ASSERT_NE(former, nullptr);
    ASSERT_EQ(names(*members).size(), 3);
    ASSERT_TRUE(column(*former->grid(), 1).isEmpty());

    // Saved by a dialog's own servers, which the browsers' grids do not see.
    addMember({{"NAME", text("Neumann")}});
    addRecord<AUST>({{"NAME", text("Ehemals")}});
    m_shell->BROADCASTMESSAGE(nullptr, rt::Symbol("EDITBANKEN"));
    // Drawing again does not fetch the new record: the count stays at 3 although the table now
    // holds a fourth live member.
    members->grid()->REDRAW();
    EXPECT_EQ(members->grid()->visibleRowCount(), 3) << "another symbol is ignored";

    for (const char *message : {"SAVEADRESSENNEW", "SAVEADRESSEN"}) {
        m_shell->BROADCASTMESSAGE(nullptr, rt::Symbol(message));
        // Neumann takes its place in name order, after Meyer. The same broadcast also refreshes
        // the browser of former members, which was empty before.
        EXPECT_EQ(names(*members), (QStringList{"albers", "Meier", "Meyer", "Neumann"})) << message;
        EXPECT_EQ(column(*former->grid(), 1), QStringList{QStringLiteral("Ehemals")}) << message;
    }
}

TEST_F(MemberBrowserTest, AnEditedMemberShowsAfterTheBroadcast)
{
    const int recno = addMember({{"NAME", text("Alt")}});
    DTAMITGLIEDBROWSER *b = openBrowser();
    ASSERT_NE(b, nullptr);
    {
        // A server of its own makes the change, so the browser's grid does not take part in it.
        // The record is committed and the server closed at the end of the block, before the
        // broadcast goes out.
        MITGLIED other;
        ASSERT_TRUE(other.GOTO(recno));
        // A nil result means the field was not written, so the test stops before committing.
        ASSERT_FALSE(other.FIELDPUT(rt::Value(rt::Symbol("NAME")), text("Neu")).isNil());
        ASSERT_TRUE(other.COMMIT());
    }
    m_shell->BROADCASTMESSAGE(nullptr, rt::Symbol("SAVEADRESSEN"));
    EXPECT_EQ(names(*b), QStringList{QStringLiteral("Neu")});
}

// A bag that would not open leaves the list unsorted: the information text says why the
// table is read-only instead of naming a sort order, also after a caption click.
TEST_F(MemberBrowserTest, ABagThatWillNotOpenIsNamedInsteadOfTheSortOrder)
{
    addMembers();
    {
        // Opened for reading and writing, the file keeps its length and only its first 16 bytes
        // are overwritten. The damage comes after the members are added and before the browser
        // opens the index.
        QFile f(dataPath(QStringLiteral("Mitglied.cdx")));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.write(QByteArray(16, '\xEE'));
    }
    DTAMITGLIEDBROWSER *b = openBrowser();
    ASSERT_NE(b, nullptr);
    const QString why = QStringLiteral("Der Index Mitglied.cdx der Tabelle Mitglied.dbf ist beschädigt. Bis er "
                                       "reindiziert ist, ist die Tabelle nur zum Lesen geöffnet.");
    auto *info = testsupport::findControl<FIXEDTEXT>(*b, "TXTINFO");
    EXPECT_EQ(info->CAPTION(), why);
    // Without an index the rows come as they were added, and the deleted member is still left out.
    EXPECT_EQ(names(*b), (QStringList{"Meier", "albers", "Meyer"})) << "record order";
    clickCaption(*b->grid(), QStringLiteral("Wohnort"));
    // The click cannot switch to the town order, so the reason must not be replaced by a sort
    // text.
    EXPECT_EQ(info->CAPTION(), why);
}

TEST_F(MemberBrowserTest, ADamagedMemberTableIsReportedAndOpensNoBrowser)
{
    {
        // The table loses its header here, unlike the index damage above, after which the rows
        // could still be read.
        QFile f(dataPath(QStringLiteral("Mitglied.dbf")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("kaputt");
    }
    testsupport::ScriptedReplies r;
    // The answer is queued before the menu choice that brings up the box. It asks only that the
    // message name the table file.
    r.boxContaining(QStringLiteral("Mitglied.dbf"), BOXREPLYOK);
    choose("PSHDTAMITGLIEDBROWSER");
    // Neither the shell's own list nor its MDI area may keep a trace of the window that failed to
    // open.
    EXPECT_TRUE(m_shell->GETCHILDWINDOWS().empty());
    EXPECT_TRUE(m_shell->mdiChildren().empty());
}

} // namespace

namespace {

// A member saved by the edit window of this workstation is shown as stored, also when it
// is the first of the list and the list never moves off it.
TEST_F(MemberBrowserTest, SavedEditIsShownAsStored)
{
    addMembers();
    DTAMITGLIEDBROWSER *b = openBrowser();
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(current(*b->grid(), "NAME"), QStringLiteral("albers"));
    // One pass runs on the whole list and one on a list narrowed by a search, since both have to
    // show the saved record.
    for (const bool narrowed : {false, true}) {
        SCOPED_TRACE(narrowed);
        if (narrowed)
            type(*b, QStringLiteral("alb"));
        // Each pass stores a different town, so the second cannot succeed on the value left by the
        // first: Hamburg becomes Hamburg-Altona, then Lübeck.
        const QString town = narrowed ? QStringLiteral("Lübeck") : QStringLiteral("Hamburg-Altona");
        testsupport::pressButton(*b, "PSHEDIT");
        auto *edit = lastChild<DTAMITGLIEDEDIT>();
        ASSERT_NE(edit, nullptr);
        apptest::setText(*edit, "MORT", town);
        testsupport::pressButton(*edit, "PSHSAVE");
        // Read before events are run, while the window is still there to be asked.
        ASSERT_TRUE(edit->isClosed());
        memberstest::processEvents();
        // Column 5 is the town and albers is the first row in both passes. An empty list would
        // give an empty text and fail the comparison instead of reading past the end.
        EXPECT_EQ(column(*b->grid(), 5).value(0), town);
    }
}

} // namespace
