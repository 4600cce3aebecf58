// The grid over real tables on the offscreen platform: binding and columns, the control
// registry, lazy reading that leaves the server where it stood, following the server's
// record pointer both ways, refresh after another server's appends and deletes, single
// selection and letting go of the server.
#include "support/gridtesthelpers.h"

#include "platform/grid/gridview.h"
#include "platform/gui/controlregistry.h"
#include "platform/gui/formbuilder.h"
#include "platform/runtime/settings.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

namespace {

using namespace gridtest;

// Drives a grid in a test window over small tables written for each test, and compares the rows
// shown, the current row and the server's record number after each action. GridTest::open pairs
// this field list with the rows of people(), whose values must keep the same order; record n is
// named Name plus 1000+n, so a row can be told by its number. Moves go both ways: the grid's input
// moves the server, and the server's moves reach the grid, in part through queued re-reads that
// processEvents lets run. Grid rows count from 0, columns and records from 1.
std::vector<dbf::TableField> personFields()
{
    return {{"Name", 'C', 20, 0},
            {"Vorname", 'C', 20, 0},
            {"LFD_NR_PER", 'N', 10, 0},
            {"BEITRAG", 'N', 8, 2},
            {"GEBDAT", 'D', 8, 0}};
}

// Row i derives its values from i, so a test can work out what a cell must show. For i = 3 the
// amount has mantissa 1253 with two decimals, 12.53, and the date is 4 January 1960. The remainder
// by 28 keeps the day between 1 and 28 for any number of rows.
std::vector<Row> people(int n)
{
    std::vector<Row> rows;
    for (int i = 1; i <= n; ++i)
        rows.push_back({std::string("Name") + std::to_string(1000 + i), std::string("Vorname"), rt::Decimal(i),
                        rt::Decimal::fromMantissa(1250 + i, 2), rt::Date::fromYmd(1960, 1, 1 + i % 28)});
    return rows;
}

class GridTest : public ::testing::Test
{
protected:
    void SetUp() override { window = std::make_unique<GridWindow>(); }
    // Writes Person.dbf anew and keeps its path, which tests use to open a second server on the
    // same file. The check is nonfatal because the function returns a value, so a failed open
    // still hands back a server.
    std::shared_ptr<DBSERVER> open(int rows)
    {
        path = makeTable(dir.path(), "Person.dbf", personFields(), people(rows));
        auto s = std::make_shared<DBSERVER>(QString::fromStdString(path));
        EXPECT_TRUE(s->USED());
        return s;
    }
    BBROWSER &grid() { return *window->browser; }
    // The record numbers on display, top to bottom.
    std::vector<long long> shown()
    {
        std::vector<long long> r;
        for (int i = 0; i < grid().visibleRowCount(); ++i)
            r.push_back(grid().rowRecno(i));
        return r;
    }
    // Counts from 0 on the visible page, and is -1 when the grid shows no rows.
    int currentRow() { return grid().rows().currentRow(); }

    // Members are destroyed in reverse order: the window, and with it the grid's hold on the
    // server, goes before the directory that contains the table.
    QTemporaryDir dir;
    std::string path;
    std::unique_ptr<GridWindow> window;
};

TEST_F(GridTest, UseMakesOneOpenColumnPerFieldNamedAfterIt)
{
    auto s = open(3);
    // Field names are matched without regard to case: "vorname" finds VORNAME.
    ASSERT_TRUE(grid().USE(s, {}, {"NAME", "vorname", "LFD_NR_PER"}));
    EXPECT_EQ(grid().SERVER(), s.get());
    EXPECT_TRUE(grid().ISACTIVE());
    ASSERT_EQ(grid().COLUMNCOUNT(), 3);
    ASSERT_EQ(grid().COLUMNLIST().size(), 3u);
    // Named as the table spells the field (the engine stores names in capitals).
    EXPECT_EQ(grid().GETOPENCOLUMN(1)->NAME().toStdString(), "NAME");
    EXPECT_EQ(grid().GETOPENCOLUMN(2)->NAME().toStdString(), "VORNAME");
    EXPECT_EQ(grid().GETCOLUMN("name"), grid().GETOPENCOLUMN(1));
    EXPECT_EQ(grid().GETCOLUMN(rt::Symbol("VORNAME")), grid().GETOPENCOLUMN(2));
    // An unknown name and a number outside 1 to COLUMNCOUNT give a null pointer, so callers can
    // probe for a column.
    EXPECT_EQ(grid().GETCOLUMN("Mitnummer"), nullptr);
    EXPECT_EQ(grid().GETOPENCOLUMN(0), nullptr);
    EXPECT_EQ(grid().GETOPENCOLUMN(4), nullptr);
    for (BDATACOLUMN *c : grid().COLUMNLIST())
        EXPECT_FALSE(c->EDITABLE()) << "columns are read-only unless a window opens one";

    BDATACOLUMN *name = grid().GETCOLUMN("Name");
    // The caption is separate from the name: the column is still found as NAME while its header
    // reads Nachname.
    name->CAPTION(QStringLiteral("Nachname"));
    name->WIDTH(100);
    EXPECT_EQ(name->CAPTION(), QStringLiteral("Nachname"));
    EXPECT_EQ(grid().view()->header()->sectionSize(0), 100);
    // The width is shared in both directions: WIDTH(100) set the header section above, and a
    // change of the section must come back through WIDTH(). Section 0 of the header is column 1 of
    // the grid.
    grid().view()->header()->resizeSection(0, 77); // the user drags the caption's edge
    EXPECT_EQ(name->WIDTH(), 77);
    EXPECT_EQ(grid().view()->captionModel()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(),
              QStringLiteral("Nachname"));

    // The caption background (sort marks) reaches the header.
    name->CAPTIONVIEW(std::make_shared<BVIEWSTYLE>(nullptr, std::make_shared<BRUSH>(COLOR(COLORYELLOW))));
    const QVariant bg = grid().view()->captionModel()->headerData(0, Qt::Horizontal, Qt::BackgroundRole);
    EXPECT_EQ(bg.value<QBrush>().color(), COLOR(COLORYELLOW).toQColor());
}

// A browser of the framework's kind: it learns of the user's column resizes and moves,
// and works out column places from pixel widths and display positions.
class LayoutBrowser : public BBROWSER
{
public:
    using BBROWSER::BBROWSER;
    // The two hooks note the field name of the column in each event, so a test can check both
    // which column was touched and how often the hook ran.
    void COLUMNRESIZE(grid::ColumnEvent &e) override { resized.push_back(e.COLUMN()->NAME()); }
    void COLUMNMOVED(grid::ColumnEvent &e) override { moved.push_back(e.COLUMN()->NAME()); }
    // Adds up the pixel widths of the columns displayed left of place n. With widths 80, 120 and
    // 60, place 1 starts at 0 and place 3 at 80 + 120 = 200. GETOPENCOLUMN goes by display place,
    // so the sum follows a moved column.
    int xPos(int n) const
    {
        int x = 0;
        for (int i = 1; i < n; ++i)
            x += GETOPENCOLUMN(i)->PXLWIDTH();
        return x;
    }
    std::vector<QString> resized, moved;
};

TEST_F(GridTest, ColumnsTheUserResizesAndMoves)
{
    auto s = open(3);
    // The window takes ownership, so b is a borrowed pointer that is valid while the window lives.
    auto *b = dynamic_cast<LayoutBrowser *>(window->addControl(std::make_unique<LayoutBrowser>(window.get(), 200)));
    b->widget()->resize(400, 200);
    ASSERT_TRUE(b->USE(s, {}, {"NAME", "VORNAME", "LFD_NR_PER"}));
    const int widths[] = {80, 120, 60};
    for (int i = 1; i <= 3; ++i)
        b->GETCOLUMN(i)->WIDTH(widths[i - 1]);
    EXPECT_EQ(b->xPos(1), 0);
    EXPECT_EQ(b->xPos(3), 200);
    EXPECT_TRUE(b->resized.empty()) << "a program's WIDTH is no user resize";

    QHeaderView *h = b->view()->header();
    // Section 1 is the second column, VORNAME. One resize must give exactly one event, and the
    // width of 100 enters the positions checked below.
    h->resizeSection(1, 100);
    EXPECT_EQ(b->resized, std::vector<QString>{"VORNAME"});
    h->moveSection(0, 2); // the user drags NAME to the end
    EXPECT_EQ(b->moved, std::vector<QString>{"NAME"});
    EXPECT_EQ(b->GETCOLUMN(1)->NAME(), QStringLiteral("NAME")) << "numbers stay as made";
    // A column has two numberings: GETCOLUMN(n) keeps the number it was made with, while
    // GETOPENCOLUMN(n) and VISUALPOS follow the display. After the move the display order is
    // VORNAME, LFD_NR_PER, NAME.
    EXPECT_EQ(b->GETCOLUMN(1)->VISUALPOS(), 3);
    EXPECT_EQ(b->GETOPENCOLUMN(1)->NAME(), QStringLiteral("VORNAME"));
    EXPECT_EQ(b->GETOPENCOLUMN(3)->NAME(), QStringLiteral("NAME"));
    // 100 pixels of VORNAME and 60 of LFD_NR_PER lie before NAME, which gives 160. Pixel 5 falls
    // into VORNAME, whose column number is still 2.
    EXPECT_EQ(b->view()->columnX(1), 160) << "NAME now starts after VORNAME and LFD_NR_PER";
    EXPECT_EQ(b->view()->columnAt(5), 2);
    EXPECT_EQ(b->cellText(0, 1).trimmed(), QStringLiteral("Name1001")) << "texts by column number";
}

TEST_F(GridTest, UseRefusesUnknownFieldsAndClosedServers)
{
    auto s = open(2);
    // One unknown field refuses the whole call: the grid is not bound with the fields that do
    // exist, and SERVER stays null. None of these refusals may keep the grid from accepting the
    // valid USE at the end.
    EXPECT_FALSE(grid().USE(s, {}, {"NAME", "NOFIELD"}));
    EXPECT_EQ(grid().SERVER(), nullptr);
    EXPECT_FALSE(grid().USE(nullptr));
    auto closed = std::make_shared<DBSERVER>(QString::fromStdString(path));
    EXPECT_TRUE(closed->CLOSE());
    EXPECT_FALSE(grid().USE(closed));
    // No field list: every field.
    ASSERT_TRUE(grid().USE(s));
    EXPECT_EQ(grid().COLUMNCOUNT(), s->FCOUNT());
}

TEST_F(GridTest, LateBoundSendsReachTheGrid)
{
    auto s = open(2);
    const rt::Value fields = rt::Value::array({rt::Value(rt::Symbol("NAME")), rt::Value(rt::Symbol("GEBDAT"))});
    // The arguments travel as run-time values: the server as an object reference, the left-out
    // second argument as nil and the field list as an array of symbols. The grid must turn them
    // into the same call that the typed USE takes.
    EXPECT_TRUE(grid().send(rt::Symbol("USE"), {rt::Value(rt::ObjectRef(s)), {}, fields}).toLogic());
    EXPECT_EQ(grid().send(rt::Symbol("COLUMNCOUNT"), {}).toNumber().toLongLong(), 2);
    const rt::Value col = grid().send(rt::Symbol("GETCOLUMN"), {rt::Value("GebDat")});
    ASSERT_TRUE(col.isObject());
    EXPECT_EQ(col.toObject()->className(), QStringLiteral("BDATACOLUMN"));
    EXPECT_TRUE(grid().send(rt::Symbol("GETCOLUMN"), {rt::Value("Ort")}).isNil());
    // Compares the object itself, not its contents: the late-bound answer has to be the very
    // server that was passed in.
    EXPECT_EQ(grid().send(rt::Symbol("SERVER"), {}).toObject().get(), s.get());
    EXPECT_TRUE(grid().send(rt::Symbol("ISACTIVE"), {}).toLogic());
}

TEST(GridRegistry, TemplateSlotNamedBbrowserMakesTheGrid)
{
    // Registration has to come before the form is built, since buildForm needs a factory for the
    // template's class name. The lookup below uses small letters and the template capitals, so
    // both spellings must lead to the grid.
    grid::registerGridControls();
    ASSERT_NE(gui::controlFactory(QStringLiteral("bbrowser")), nullptr);
    const auto r = gui::parseTemplate(R"({"name":"T","size":[300,200],"controls":[
        {"id":102,"name":"MITGLIEDBBROWSER","class":"BBROWSER","base":"CUSTOMCONTROL","rect":[8,26,200,150],
         "styles":["WS_BORDER","WS_TABSTOP"],"settings":{"ENABLECAPTIONCLICK":true}}]})",
                                      QStringLiteral("t.json"));
    ASSERT_TRUE(r) << r.error.toStdString();
    DATAWINDOW w(nullptr);
    const gui::BuildResult b = gui::buildForm(w, *r.value);
    EXPECT_TRUE(b.ok()) << b.problems.join(u'\n').toStdString();
    auto *g = w.control<BBROWSER>(QStringLiteral("MITGLIEDBBROWSER"));
    ASSERT_NE(g, nullptr);
    // The template's settings block reached the control; the other tests turn this switch on by
    // calling ENABLECAPTIONCLICK.
    EXPECT_TRUE(g->captionClickEnabled());
    EXPECT_FALSE(g->ISACTIVE()) << "no server yet";
    EXPECT_EQ(g->visibleRowCount(), 0);
}

TEST_F(GridTest, ShowsTextsAsTheFieldTypesRead)
{
    auto s = open(3);
    ASSERT_TRUE(grid().USE(s, {}, {"NAME", "LFD_NR_PER", "BEITRAG", "GEBDAT"}));
    ASSERT_EQ(grid().visibleRowCount(), 3);
    EXPECT_EQ(grid().cellText(0, 1).trimmed(), QStringLiteral("Name1001"));
    // Numbers are right-aligned to the width of the field: LFD_NR_PER is 10 wide, so 2 follows
    // nine blanks. BEITRAG is 8 wide, so the third record's 12,53 follows three.
    EXPECT_EQ(grid().cellText(1, 2), QStringLiteral("         2"));
    EXPECT_EQ(grid().cellText(2, 3), QStringLiteral("   12,53"));
    EXPECT_EQ(grid().cellText(0, 4), QStringLiteral("02.01.1960"));
    EXPECT_EQ(grid().cellText(5, 1), QString()) << "no such row";

    // Logic fields as T/F, memo fields by their first line.
    const std::string other =
        makeTable(dir.path(), "Notiz.dbf", {{"AKTIV", 'L', 1, 0}, {"TEXT", 'M', 10, 0}}, {{true}, {false}});
    auto n = std::make_shared<DBSERVER>(QString::fromStdString(other));
    EXPECT_TRUE(n->GOTOP());
    // The memo is written to the first record and holds two lines, so the cell check below shows
    // that the text is cut at the line break.
    ASSERT_TRUE(n->FIELDPUT(rt::Value("TEXT"), rt::Value("erste Zeile\r\nzweite Zeile")).isString());
    ASSERT_TRUE(n->COMMIT());
    // USE on a grid that is already bound replaces the server and the columns: column 1 is now
    // AKTIV, not NAME.
    ASSERT_TRUE(grid().USE(n));
    EXPECT_EQ(grid().cellText(0, 1), QStringLiteral("T"));
    EXPECT_EQ(grid().cellText(1, 1), QStringLiteral("F"));
    EXPECT_EQ(grid().cellText(0, 2), QStringLiteral("erste Zeile"));
}

// Reading rows skips through the server quietly and puts it back exactly, BOF and EOF too.
TEST_F(GridTest, ReadingLeavesTheServerWhereItStood)
{
    auto s = open(40);
    CountingClient other;
    s->REGISTERCLIENT(&other);
    ASSERT_TRUE(grid().USE(s, {}, {"NAME"}));

    // Each case puts the server into one state; the loop below then compares record number, BOF
    // and EOF before and after the grid has read its rows.
    struct Case
    {
        const char *what;
        std::function<void()> move;
    };
    const Case cases[] = {
        {"middle", [&] { EXPECT_TRUE(s->GOTO(17)); }},
        {"first", [&] { EXPECT_TRUE(s->GOTOP()); }},
        {"BOF after a step before the first",
         [&] {
             // A step back from the first record is what sets BOF. The record number alone could
             // not tell this state from the plain first record, so the flags are compared as well.
             EXPECT_TRUE(s->GOTOP());
             EXPECT_TRUE(s->SKIP(-1));
         }},
        {"last", [&] { EXPECT_TRUE(s->GOBOTTOM()); }},
        {"EOF",
         [&] {
             EXPECT_TRUE(s->GOBOTTOM());
             EXPECT_TRUE(s->SKIP(1));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.move();
        const long long recno = s->RECNO();
        const bool bof = s->BOF(), eof = s->EOF_();
        // Reset after the move, because the test's own move is announced to the clients too; what
        // is counted from here on comes from REFRESH.
        other.count = 0;
        grid().REFRESH();
        EXPECT_GT(grid().visibleRowCount(), 0);
        EXPECT_EQ(s->RECNO(), recno);
        EXPECT_EQ(s->BOF(), bof);
        EXPECT_EQ(s->EOF_(), eof);
        EXPECT_EQ(other.count, 0) << "the grid's own reading is not announced";
    }
    // The server holds a plain pointer to the client, and other is destroyed before s, so it has
    // to be taken off the list first.
    s->UNREGISTERCLIENT(&other);
}

TEST_F(GridTest, ReadsOnlyTheRowsThatFit)
{
    auto s = open(500);
    ASSERT_TRUE(grid().USE(s, {}, {"NAME"}));
    // The bounds make sure the test means something: with fewer than 30 rows on a page, a table of
    // 500 records cannot have been read whole into the rows.
    const int fit = grid().capacity();
    ASSERT_GT(fit, 3);
    ASSERT_LT(fit, 30);
    EXPECT_EQ(grid().visibleRowCount(), fit);
    EXPECT_EQ(grid().rows().capacity(), fit);
    // A taller grid reads more rows on its next repaint.
    grid().widget()->resize(400, 400);
    grid().REDRAW();
    EXPECT_GT(grid().visibleRowCount(), fit);
}

TEST_F(GridTest, FollowsTheServersMoves)
{
    auto s = open(100);
    ASSERT_TRUE(grid().USE(s, {}, {"NAME"}));
    const int fit = grid().capacity();
    EXPECT_TRUE(s->GOTOP());
    EXPECT_EQ(shown().front(), 1);
    EXPECT_EQ(currentRow(), 0);

    EXPECT_TRUE(s->SKIP(3)); // within the page: the current row moves, the rows stay
    processEvents();
    EXPECT_EQ(shown().front(), 1);
    EXPECT_EQ(currentRow(), 3);
    EXPECT_EQ(grid().CURRENTRECNO(), 4);

    // The current row was 3 before the jump, so record 60 lands on row 3 and the page starts at
    // record 57.
    EXPECT_TRUE(s->GOTO(60)); // a jump: the record keeps the current row's place on screen
    processEvents();
    EXPECT_EQ(currentRow(), 3);
    EXPECT_EQ(grid().rowRecno(3), 60);

    EXPECT_TRUE(s->GOBOTTOM()); // the last record on the last row, the page full
    processEvents();
    EXPECT_EQ(grid().visibleRowCount(), fit);
    EXPECT_EQ(currentRow(), fit - 1);
    EXPECT_EQ(shown().back(), 100);

    EXPECT_TRUE(s->GOTOP());
    processEvents();
    EXPECT_EQ(currentRow(), 0);
    EXPECT_EQ(grid().scrollFraction(), 0.0);
}

// A window whose unsaved input cannot be stored refuses every move.
class MoveRefuser final : public dbf::Client
{
public:
    // Answering false to an announced move refuses it. The empty value for the other kinds is no
    // objection, so the rest of the server's work goes on.
    rt::Value NOTIFY(int kind, const rt::Value &) override
    {
        return kind == dbf::notify::kIntentToMove ? rt::Value(false) : rt::Value();
    }
};

TEST_F(GridTest, ARefusedMoveKeepsTheRowsAndReportsNoRowSelect)
{
    auto s = open(100);
    ASSERT_TRUE(grid().USE(s, {}, {"NAME"}));
    EXPECT_TRUE(s->GOTO(3));
    processEvents();
    // Taken before the refuser is registered, since it would also refuse the GOTO that brings the
    // server to record 3.
    const std::vector<long long> before = shown();
    const int row = currentRow();
    MoveRefuser refuser;
    ASSERT_TRUE(s->REGISTERCLIENT(&refuser));
    // Each of these ways leads off record 3: row 5 holds another record, and the steps and jumps
    // have room to go. An unchanged record number therefore shows a refusal and not a move that
    // had nowhere to go.
    const std::vector<std::pair<const char *, std::function<void()>>> moves = {
        {"click", [&] { grid().clickRow(5); }}, {"down", [&] { grid().moveBy(1); }},
        {"up", [&] { grid().moveBy(-2); }},     {"top", [&] { grid().goTop(); }},
        {"bottom", [&] { grid().goBottom(); }},
    };
    for (const auto &[name, move] : moves) {
        move();
        processEvents();
        EXPECT_EQ(s->RECNO(), 3) << name;
        EXPECT_EQ(currentRow(), row) << name;
        EXPECT_EQ(shown(), before) << name;
        EXPECT_EQ(window->rowSelects, 0) << name;
    }
    // The refuser lives on the stack and is destroyed before the server, so it must be
    // unregistered by then.
    EXPECT_TRUE(s->UNREGISTERCLIENT(&refuser));
}

TEST_F(GridTest, UserMovesMoveTheServerAndReportRowSelect)
{
    auto s = open(100);
    ASSERT_TRUE(grid().USE(s, {}, {"NAME"}));
    EXPECT_TRUE(s->GOTOP());
    const int fit = grid().capacity();

    // Row 2 counts from 0 and the page starts at record 1, so the click goes to record 3.
    grid().clickRow(2);
    EXPECT_EQ(s->RECNO(), 3);
    EXPECT_EQ(currentRow(), 2);
    EXPECT_EQ(window->rowSelects, 1);

    // A real mouse press on the fourth row.
    QWidget *vp = grid().view()->viewport();
    // Three full rows down and two pixels on is just inside the fourth row. The event goes to the
    // viewport, where the view receives its mouse input.
    const QPoint at(10, grid().rowHeight() * 3 + 2);
    QMouseEvent press(QEvent::MouseButtonPress, at, vp->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(vp, &press);
    EXPECT_EQ(s->RECNO(), 4);
    EXPECT_EQ(window->rowSelects, 2);

    auto key = [&](int k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QKeyEvent e(QEvent::KeyPress, k, m);
        QApplication::sendEvent(grid().view(), &e);
    };
    struct Step
    {
        int key;
        Qt::KeyboardModifiers mods;
        long long recno;
        int row;
    };
    // The steps build on one another, so their order matters. A page is fit - 1 records, which
    // keeps one row of overlap: from record 4 the server goes to 4 + (fit - 1), and the current
    // row stays 3.
    const Step steps[] = {
        {Qt::Key_Down, Qt::NoModifier, 5, 4},
        {Qt::Key_Up, Qt::NoModifier, 4, 3},
        {Qt::Key_PageDown, Qt::NoModifier, 4 + (fit - 1), 3},
        {Qt::Key_End, Qt::ControlModifier, 100, fit - 1},
        {Qt::Key_Down, Qt::NoModifier, 100, fit - 1}, // at the end: stays on the last record
        {Qt::Key_Home, Qt::ControlModifier, 1, 0},
        {Qt::Key_Up, Qt::NoModifier, 1, 0},
    };
    for (const Step &st : steps) {
        SCOPED_TRACE(st.key);
        key(st.key, st.mods);
        EXPECT_EQ(s->RECNO(), st.recno);
        EXPECT_EQ(currentRow(), st.row);
        EXPECT_FALSE(s->EOF_());
    }

    // Scrolling down past the page moves the rows, the server stays on the current row.
    for (int i = 0; i < fit + 2; ++i)
        key(Qt::Key_Down);
    // From record 1, fit + 2 steps lead to record fit + 3. The current row stops at the bottom,
    // fit - 1, so the top row shows (fit + 3) - (fit - 1) = 4.
    EXPECT_EQ(s->RECNO(), fit + 3);
    EXPECT_EQ(currentRow(), fit - 1);
    EXPECT_EQ(shown().front(), 4);
}

// Wheel and scroll-bar input scroll the rows and keep the current row's place on screen.
TEST_F(GridTest, WheelAndScrollBarMoveTheServer)
{
    auto s = open(200);
    ASSERT_TRUE(grid().USE(s, {}, {"NAME"}));
    EXPECT_TRUE(s->GOTOP());
    grid().clickRow(2);
    const int fit = grid().capacity();
    QScrollBar *bar = grid().view()->verticalScrollBar();
    auto wheel = [&](int notches) {
        QWidget *vp = grid().view()->viewport();
        // Qt gives 120 units for one notch, positive when the wheel turns up. One notch is three
        // records here: from 3 down to 6 and back to 3.
        QWheelEvent e(QPointF(5, 5), vp->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(vp, &e);
    };
    struct Step
    {
        const char *what;
        std::function<void()> act;
        long long recno;
    };
    // Each step starts where the one before ended, from record 3 on. The scroll bar is worked
    // through its slider actions, as a click on its arrows or its trough does, and a page is again
    // fit - 1 records.
    const Step steps[] = {
        {"wheel down", [&] { wheel(-1); }, 6},
        {"wheel up", [&] { wheel(1); }, 3},
        {"arrow down", [&] { bar->triggerAction(QAbstractSlider::SliderSingleStepAdd); }, 4},
        {"page down", [&] { bar->triggerAction(QAbstractSlider::SliderPageStepAdd); }, 4 + fit - 1},
        {"page up", [&] { bar->triggerAction(QAbstractSlider::SliderPageStepSub); }, 4},
        {"to the end", [&] { bar->triggerAction(QAbstractSlider::SliderToMaximum); }, 200},
        {"to the start", [&] { bar->triggerAction(QAbstractSlider::SliderToMinimum); }, 1},
    };
    for (const Step &st : steps) {
        SCOPED_TRACE(st.what);
        st.act();
        EXPECT_EQ(s->RECNO(), st.recno);
        // The server and the display must agree: the current row holds the record the server
        // stands on.
        EXPECT_EQ(grid().rowRecno(grid().rows().currentRow()), st.recno);
    }
    EXPECT_EQ(bar->value(), 0);
    grid().goBottom();
    EXPECT_EQ(bar->value(), bar->maximum());
}

TEST_F(GridTest, LeftAndRightWalkTheColumnsAndScrollThemIntoView)
{
    auto s = open(5);
    ASSERT_TRUE(grid().USE(s, {}, {"NAME", "VORNAME", "LFD_NR_PER", "BEITRAG", "GEBDAT"}));
    for (BDATACOLUMN *c : grid().COLUMNLIST())
        c->WIDTH(150);
    // Shown before the scroll bar is read, so that the layout is done and the bar has its range.
    window->SHOW();
    QScrollBar *bar = grid().view()->horizontalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << "750 pixels of columns in a 400-pixel grid";
    // Four steps lead from the first of five columns to the last. The way back takes six, two more
    // than needed, to show that the walk stops at the first column.
    for (int i = 0; i < 4; ++i) {
        QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
        QApplication::sendEvent(grid().view(), &right);
    }
    EXPECT_EQ(grid().CURRENTCOLUMN(), grid().GETCOLUMN("GEBDAT"));
    EXPECT_GT(bar->value(), 0);
    for (int i = 0; i < 6; ++i) {
        QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
        QApplication::sendEvent(grid().view(), &left);
    }
    EXPECT_EQ(grid().CURRENTCOLUMN(), grid().GETCOLUMN("NAME"));
    EXPECT_EQ(bar->value(), 0);
}

TEST_F(GridTest, DeleteAllEmptiesTheGrid)
{
    auto s = open(8);
    ASSERT_TRUE(grid().USE(s, {}, {"NAME"}));
    ASSERT_EQ(grid().visibleRowCount(), 8);
    ASSERT_TRUE(s->DELETEALL());
    // Lets a queued re-read run before the rows are counted. The deleted records are still in the
    // file but are hidden from the grid.
    processEvents();
    EXPECT_EQ(grid().visibleRowCount(), 0);
}

TEST_F(GridTest, ScrollBarIsProportional)
{
    auto s = open(1000);
    ASSERT_TRUE(grid().USE(s, {}, {"NAME"}));
    EXPECT_TRUE(s->GOTOP());
    grid().REFRESH();
    grid().scrollToFraction(0.5);
    // Half of 1000 records is about record 500; the tolerance leaves room for rounding between
    // fraction and record. The two ends are compared exactly, because a thumb at the end must mean
    // the last record.
    EXPECT_NEAR(double(s->RECNO()), 500.0, 2.0);
    EXPECT_NEAR(grid().scrollFraction(), 0.5, 0.01);
    grid().scrollToFraction(1.0);
    EXPECT_EQ(s->RECNO(), 1000);
    EXPECT_EQ(grid().scrollFraction(), 1.0);
    grid().scrollToFraction(0.0);
    EXPECT_EQ(s->RECNO(), 1);
}

TEST_F(GridTest, RefreshShowsAnotherServersAppendsAndDeletes)
{
    auto s = open(5);
    ASSERT_TRUE(grid().USE(s, {}, {"NAME"}));
    EXPECT_TRUE(s->GOTOP());
    EXPECT_EQ(shown(), (std::vector<long long>{1, 2, 3, 4, 5}));

    DBSERVER other(QString::fromStdString(path)); // another workstation
    ASSERT_TRUE(other.APPEND());
    EXPECT_FALSE(other.FIELDPUT(rt::Value("NAME"), rt::Value("Neu")).isNil());
    ASSERT_TRUE(other.COMMIT());
    ASSERT_TRUE(other.GOTO(2));
    // The record is locked before it is deleted, as the table is shared with s.
    ASSERT_TRUE(other.RLOCK());
    ASSERT_TRUE(other.DELETE());
    EXPECT_TRUE(other.UNLOCK());

    grid().REFRESH();
    // Record 2 is gone and the appended record 6 has moved up into the fifth row, which is why its
    // name is looked for in row 4.
    EXPECT_EQ(shown(), (std::vector<long long>{1, 3, 4, 5, 6}));
    EXPECT_EQ(grid().cellText(4, 1).trimmed(), QStringLiteral("Neu"));
    EXPECT_EQ(s->RECNO(), 1);
}

// Deleted records are the server's business: hidden or shown as the run-time setting says.
TEST_F(GridTest, DeletedRecordsFollowTheSetting)
{
    auto s = open(4);
    ASSERT_TRUE(grid().USE(s, {}, {"NAME"}));
    EXPECT_TRUE(s->GOTO(3));
    ASSERT_TRUE(s->RLOCK() && s->DELETE());
    EXPECT_TRUE(s->UNLOCK());
    // The setting belongs to the whole process, so it is put back at the end. The checks in the
    // loop are nonfatal, which makes sure that line is reached even when one fails.
    const bool saved = rt::settings().deletedHidden;
    for (bool hidden : {true, false}) {
        SCOPED_TRACE(hidden);
        rt::settings().deletedHidden = hidden;
        // The server still stands on the deleted record 3; going to the top gives both rounds the
        // same valid starting point.
        EXPECT_TRUE(s->GOTOP());
        grid().REFRESH();
        EXPECT_EQ(shown(), hidden ? (std::vector<long long>{1, 2, 4}) : (std::vector<long long>{1, 2, 3, 4}));
    }
    rt::settings().deletedHidden = saved;
}

TEST_F(GridTest, OwnDeleteAndStepBackFollow)
{
    auto s = open(5);
    ASSERT_TRUE(grid().USE(s, {}, {"NAME"}));
    EXPECT_TRUE(s->GOTO(3));
    grid().REFRESH();
    ASSERT_TRUE(s->RLOCK());
    ASSERT_TRUE(s->DELETE());
    EXPECT_TRUE(s->UNLOCK());
    // The step back leaves the deleted record for record 2. The re-read must drop row 3 and also
    // find the current row anew among those that remain.
    EXPECT_TRUE(s->SKIP(-1));
    processEvents();
    EXPECT_EQ(shown(), (std::vector<long long>{1, 2, 4, 5}));
    EXPECT_EQ(grid().rowRecno(currentRow()), 2);

    // Deleting every row leaves an empty grid on the phantom record.
    for (long long r : {1, 2, 4, 5}) {
        EXPECT_TRUE(s->GOTO(r));
        EXPECT_TRUE(s->RLOCK());
        EXPECT_TRUE(s->DELETE());
        EXPECT_TRUE(s->UNLOCK());
    }
    // With all records deleted and hidden there is nothing to stand on, so the server ends at EOF.
    // The two grid moves below must leave it there.
    EXPECT_TRUE(s->GOTOP());
    processEvents();
    EXPECT_EQ(grid().visibleRowCount(), 0);
    EXPECT_EQ(currentRow(), -1);
    grid().moveBy(1);
    grid().clickRow(0);
    EXPECT_TRUE(s->EOF_()) << "no phantom move on an empty grid";
}

// A dialog's FIELDPUT on the grid's server shows in the row at once; the grid's own
// re-reads then leave the server alone, so the change is not written behind the dialog.
TEST_F(GridTest, PendingFieldChangesAreShownAndNotWrittenByTheGrid)
{
    auto s = open(30);
    ASSERT_TRUE(grid().USE(s, {}, {"NAME"}));
    EXPECT_TRUE(s->GOTO(2));
    processEvents();
    // The record is locked for the change and stays locked until after COMMIT, so the pending text
    // is held over all the grid's repaints.
    ASSERT_TRUE(s->RLOCK());
    ASSERT_FALSE(s->FIELDPUT(rt::Value("NAME"), rt::Value("Geändert")).isNil());
    // Read without processEvents before it: the new text has to be in the row as soon as FIELDPUT
    // returns.
    EXPECT_EQ(grid().cellText(grid().rows().currentRow(), 1).trimmed(), QStringLiteral("Geändert"));

    grid().widget()->resize(400, 320); // more rows fit: a re-read would move the server
    grid().REDRAW();
    processEvents();
    // grab() forces a full paint, so reading done while painting is covered too.
    grid().widget()->grab();
    DBSERVER other(QString::fromStdString(path));
    EXPECT_TRUE(other.GOTO(2));
    EXPECT_EQ(other.FIELDGET(rt::Value("NAME")).toString().trimmed(), QStringLiteral("Name1002"))
        << "nothing written yet";
    EXPECT_EQ(s->RECNO(), 2);

    ASSERT_TRUE(s->COMMIT());
    EXPECT_TRUE(s->UNLOCK());
    grid().REFRESH(); // an explicit refresh reads the rows that now fit
    EXPECT_GT(grid().visibleRowCount(), 10);
    // Going to the record again makes the second server read it afresh, now with the committed
    // text.
    EXPECT_TRUE(other.GOTO(2));
    EXPECT_EQ(other.FIELDGET(rt::Value("NAME")).toString().trimmed(), QStringLiteral("Geändert"));
}

TEST_F(GridTest, SingleSelectionHoldsAtMostTheCurrentRow)
{
    auto s = open(20);
    ASSERT_TRUE(grid().USE(s, {}, {"NAME"}));
    grid().SELECTIONSET(rt::Symbol("SINGLE"), 0, 1, {});
    EXPECT_TRUE(s->GOTOP());
    // The second click on row 2 checks that clicking a selected row keeps it selected and does not
    // switch it off. Each click replaces the earlier selection, so the size stays 1.
    for (int row : {0, 4, 2, 2}) {
        grid().clickRow(row);
        const auto sel = grid().SELECTEDRECNOS();
        ASSERT_EQ(sel.size(), 1u);
        EXPECT_EQ(sel.front(), s->RECNO());
    }
    grid().SELECTIONSET(rt::Symbol("NONE"));
    EXPECT_TRUE(grid().SELECTEDRECNOS().empty());
}

TEST_F(GridTest, CaptionClickReachesTheWindowOnlyWhenEnabled)
{
    auto s = open(3);
    ASSERT_TRUE(grid().USE(s, {}, {"NAME", "VORNAME"}));
    grid().GETCOLUMN("VORNAME")->CAPTION(QStringLiteral("Vorname"));
    grid().clickCaption(2);
    EXPECT_TRUE(window->captions.empty());
    grid().ENABLECAPTIONCLICK(true);
    grid().clickCaption(2);
    grid().clickCaption(9); // no such column
    // Emits the header's own signal, the way a real click arrives. Section 0 is the NAME column,
    // which was given no caption here, so its name is reported instead.
    grid().view()->header()->sectionClicked(0);
    EXPECT_EQ(window->captions, (std::vector<QString>{QStringLiteral("Vorname"), QStringLiteral("NAME")}));
}

TEST_F(GridTest, LettingGoClosesTheServerItWasTheLastClientOf)
{
    auto s = open(3);
    ASSERT_TRUE(grid().USE(s, {}, {"NAME"}));
    window.reset();
    // The test still holds the server object, so it is the loss of its last client that closed it,
    // not its destruction.
    EXPECT_FALSE(s->USED());

    auto shared = std::make_shared<DBSERVER>(QString::fromStdString(path));
    // A second registered client is the only difference from the first half, and it is enough to
    // keep the server open.
    CountingClient stays;
    shared->REGISTERCLIENT(&stays);
    {
        GridWindow w;
        ASSERT_TRUE(w.browser->USE(shared, {}, {"NAME"}));
    }
    EXPECT_TRUE(shared->USED()) << "another client still uses it";
    shared->UNREGISTERCLIENT(&stays);
}

// A window that closes with a re-read pending and a cell edit open leaves nothing behind
// that fires later.
TEST_F(GridTest, ClosingWithWorkPendingIsSafe)
{
    auto s = open(10);
    ASSERT_TRUE(grid().USE(s, {}, {"NAME"}));
    grid().GETCOLUMN("NAME")->EDITABLE(true);
    ASSERT_TRUE(grid().EDIT());
    grid().EDITCLOSE(false); // a retired edit waits for the event loop
    ASSERT_TRUE(grid().EDIT());
    EXPECT_TRUE(s->SKIP(1)); // closes the edit and queues a re-read
    CountingClient keep;     // keeps the server open after the grid lets go
    s->REGISTERCLIENT(&keep);
    // The window goes while a retired edit and a re-read are still queued. Running the event loop
    // afterwards would deliver them to a destroyed grid if they had not been cancelled with it.
    window.reset();
    processEvents();
    EXPECT_TRUE(s->USED());
    EXPECT_TRUE(s->SKIP(1));
    s->UNREGISTERCLIENT(&keep);
}

TEST_F(GridTest, ServerClosedUnderTheGrid)
{
    auto s = open(3);
    ASSERT_TRUE(grid().USE(s, {}, {"NAME"}));
    EXPECT_EQ(grid().visibleRowCount(), 3);
    EXPECT_TRUE(s->CLOSE());
    processEvents();
    EXPECT_FALSE(grid().ISACTIVE());
    EXPECT_EQ(grid().visibleRowCount(), 0);
    EXPECT_EQ(grid().CURRENTRECNO(), 0);
    // Moving and refreshing a grid whose server has closed must simply do nothing; the test passes
    // when both calls return.
    grid().moveBy(1);
    grid().REFRESH();
}

TEST_F(GridTest, PaintsOffscreen)
{
    auto s = open(30);
    ASSERT_TRUE(grid().USE(s, {}, {"NAME", "BEITRAG"}));
    grid().CURRENTMODE(BCURRENTMODE_ROW);
    grid().GRID(std::make_shared<BGRID>(BGRID_BOTH));
    grid().GETCOLUMN("NAME")->DATAVIEW(
        std::make_shared<BVIEWSTYLE>(nullptr, std::make_shared<BRUSH>(COLOR(COLORYELLOW))));
    window->SHOW();
    const QImage img = grid().widget()->grab().toImage();
    ASSERT_FALSE(img.isNull());
    // Some cell of the first column (below the header) carries the yellow background.
    const int y = grid().view()->viewport()->geometry().top() + grid().rowHeight() * 2 + 2;
    EXPECT_EQ(img.pixelColor(grid().view()->viewport()->geometry().left() + 2, y), COLOR(COLORYELLOW).toQColor());

    // A caption background shows in the header.
    grid().GETCOLUMN("NAME")->CAPTIONVIEW(
        std::make_shared<BVIEWSTYLE>(nullptr, std::make_shared<BRUSH>(COLOR(COLORRED))));
    // The header is grabbed by itself, so the coordinates are its own: three pixels from the left
    // edge and at half height lies inside the NAME caption.
    const QImage header = grid().view()->header()->grab().toImage();
    EXPECT_EQ(header.pixelColor(3, header.height() / 2), COLOR(COLORRED).toQColor());
}

} // namespace
