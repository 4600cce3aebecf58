// In-place cell edits: only editable columns open, the edit starts with the trimmed text,
// closing writes the field through the server (or not, on Escape), a move of the server
// writes the open edit first, and the date edit's sequence EDIT, EDITCONTROL:VALUE,
// EDITCLOSE puts a date into the cell.
#include "support/gridtesthelpers.h"

#include "platform/grid/gridview.h"
#include "platform/gui/edits.h"

#include <QKeyEvent>

namespace {

using namespace gridtest;

// Three-record table and a grid over it. Columns start out read-only, so each test makes editable
// just the one it needs.
class CellEditTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Grid rows count from 0 and columns from 1: row 1, column 2 is the ORT of record 2. SEIT
        // is blank in records 2 and 3.
        path = makeTable(dir.path(), "Orte.dbf", {{"PLZ", 'C', 6, 0}, {"ORT", 'C', 30, 0}, {"SEIT", 'D', 8, 0}},
                         {{std::string("53111"), std::string("Bonn"), rt::Date::fromYmd(2001, 2, 3)},
                          {std::string("50667"), std::string("Koeln"), rt::Date()},
                          {std::string("45127"), std::string("Essen"), rt::Date()}});
        server = std::make_shared<DBSERVER>(QString::fromStdString(path));
        ASSERT_TRUE(server->USED());
        ASSERT_TRUE(grid().USE(server, {}, {"PLZ", "ORT", "SEIT"}));
        // Tests that open an edit without clicking a row first rely on this and work on record 1,
        // Bonn.
        EXPECT_TRUE(server->GOTOP());
    }
    BBROWSER &grid() { return *window.browser; }
    // Reads the server's current record, so a test must be positioned on the right one before it
    // asks. Trimming removes the padding of the fixed-width field.
    QString field(const char *name) { return server->FIELDGET(rt::Value(name)).toString().trimmed(); }

    QTemporaryDir dir;
    std::string path;
    std::shared_ptr<DBSERVER> server;
    GridWindow window;
};

TEST_F(CellEditTest, ReadOnlyColumnsDoNotOpen)
{
    EXPECT_FALSE(grid().EDIT());
    EXPECT_EQ(grid().EDITCONTROL(), nullptr);
    EXPECT_FALSE(grid().EDITCLOSE());
    // The key goes straight to the view, to show that the keyboard path refuses a read-only column
    // just as EDIT does.
    QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
    QApplication::sendEvent(grid().view(), &f2);
    EXPECT_EQ(grid().EDITCONTROL(), nullptr);
}

TEST_F(CellEditTest, EditOpensOnTheCurrentCellAndWritesOnClose)
{
    grid().GETCOLUMN("ORT")->EDITABLE(true);
    grid().clickRow(1, 1); // current column PLZ is read-only: the edit takes ORT
    ASSERT_TRUE(grid().EDIT());
    CONTROL *edit = grid().EDITCONTROL();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(BBROWSER::gridOf(edit), &grid());
    EXPECT_EQ(BBROWSER::gridOf(&grid()), nullptr) << "the grid is no cell edit";
    EXPECT_EQ(edit->TEXTVALUE().trimmed(), QStringLiteral("Koeln"));
    EXPECT_EQ(edit->NAMESYM(), rt::Symbol("ORT"));
    ASSERT_NE(edit->HYPERLABEL(), nullptr);
    // Opening the edit has also moved the current column from PLZ to ORT.
    EXPECT_EQ(grid().CURRENTCOLUMN(), grid().GETCOLUMN("ORT"));
    EXPECT_TRUE(grid().EDIT()) << "an open edit stays open";
    EXPECT_EQ(grid().EDITCONTROL(), edit);

    // This changes the control's text; the field is written by EDITCLOSE.
    edit->TEXTVALUE(QStringLiteral("Köln"));
    EXPECT_TRUE(grid().EDITCLOSE());
    EXPECT_EQ(grid().EDITCONTROL(), nullptr);
    EXPECT_EQ(field("ORT"), QStringLiteral("Köln"));
    EXPECT_EQ(grid().cellText(1, 2).trimmed(), QStringLiteral("Köln"));
    // Committed before a second server opens the same file, so that the check below reads the
    // stored record and not the first server's own state.
    ASSERT_TRUE(server->COMMIT());
    DBSERVER other(QString::fromStdString(path));
    EXPECT_TRUE(other.GOTO(2));
    EXPECT_EQ(other.FIELDGET(rt::Value("ORT")).toString().trimmed(), QStringLiteral("Köln"));
}

TEST_F(CellEditTest, EscapeClosesWithoutWriting)
{
    grid().GETCOLUMN("ORT")->EDITABLE(true);
    ASSERT_TRUE(grid().EDIT());
    grid().EDITCONTROL()->TEXTVALUE(QStringLiteral("Bad Godesberg"));
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // The key goes to the edit's widget, where the focus would be. The grid forgets the control at
    // once, although the object itself lives until the event loop runs.
    QApplication::sendEvent(grid().EDITCONTROL()->widget(), &esc);
    EXPECT_EQ(grid().EDITCONTROL(), nullptr);
    EXPECT_EQ(field("ORT"), QStringLiteral("Bonn"));
    processEvents(); // the closed edit goes away from the event loop
}

TEST_F(CellEditTest, AMoveOfTheServerWritesTheOpenEditFirst)
{
    grid().GETCOLUMN("ORT")->EDITABLE(true);
    ASSERT_TRUE(grid().EDIT());
    grid().EDITCONTROL()->TEXTVALUE(QStringLiteral("Beuel"));
    // The text must reach record 1 before the pointer moves to record 2; written afterwards, it
    // would overwrite Koeln.
    EXPECT_TRUE(server->SKIP(1));
    EXPECT_EQ(grid().EDITCONTROL(), nullptr);
    // Back to record 1, since the field helper reads wherever the server stands.
    EXPECT_TRUE(server->GOTOP());
    EXPECT_EQ(field("ORT"), QStringLiteral("Beuel"));
}

// The date edit's sequence for a chosen date when its owner is a grid.
TEST_F(CellEditTest, DateEditSequencePutsTheDateIntoTheCell)
{
    BDATACOLUMN *since = grid().GETCOLUMN("SEIT");
    since->EDITABLE(true);
    int made = 0;
    // The factory supplies the control in place of the grid's default one. It captures the local
    // counter by reference, so it must not be called once this test has returned.
    since->setEditorFactory([&](BBROWSER &g, QRect) -> std::unique_ptr<CONTROL> {
        ++made;
        auto e = std::make_unique<SINGLELINEEDIT>(g.OWNER(), -1);
        // Matches the SEIT field, type D and width 8, so the control can take and return a date
        // value.
        e->setFieldType(u'D', 8);
        return e;
    });
    // Record 3 has no date yet, so the value found later can only come from this edit.
    grid().clickRow(2, 3);
    ASSERT_TRUE(grid().EDIT());
    EXPECT_EQ(made, 1);
    // The date is set as a typed value, not as text; the cell then shows it as day, month and
    // year.
    grid().EDITCONTROL()->VALUE(rt::Value(rt::Date::fromYmd(2024, 5, 17)));
    EXPECT_TRUE(grid().EDITCLOSE());
    EXPECT_EQ(server->FIELDGET(rt::Value("SEIT")).toDate(), rt::Date::fromYmd(2024, 5, 17));
    EXPECT_EQ(grid().cellText(2, 3), QStringLiteral("17.05.2024"));
}

TEST_F(CellEditTest, NoEditOnThePhantomRecord)
{
    // With the column editable, a refusal below is due to the record and not to the column.
    grid().GETCOLUMN("ORT")->EDITABLE(true);
    EXPECT_TRUE(server->GOBOTTOM());
    // One step past the last record puts the server at end of file, where there is no stored
    // record to write to.
    EXPECT_TRUE(server->SKIP(1));
    processEvents();
    EXPECT_FALSE(grid().EDIT());
}

} // namespace
