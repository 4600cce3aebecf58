// The tab control, list view and tree view of the framework, and the shell's background
// painting rules.
#include "frameworktest.h"

#include "framework/dtawindow.h"
#include "framework/livstandard.h"
#include "framework/shellbackground.h"
#include "framework/tabstandard.h"
#include "framework/trvstandard.h"
#include "platform/gui/textbox.h"
#include "support/scriptedreplies.h"

#include <QKeyEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>

namespace {

// Exercises the view controls without a form template: the fixture owns a bare window, tests add
// the control they need to it, and the derived fixtures fill a list or a tree before their tests
// run. Results are read partly through the control's own methods and partly through the Qt widget
// beneath, which shows that the two agree. The comparison, tab search and painting functions are
// tested directly, without a window. The background painter keeps its mode in state shared by the
// process, so the test that sets it also puts it back.
class ViewsTest : public fwtest::FrameworkTest
{
protected:
    // The window takes over the control, so the returned pointer is valid only as long as the
    // window keeps it. T needs a constructor that takes an owner and an id.
    template <class T> T *add(int id) { return static_cast<T *>(window.addControl(std::make_unique<T>(&window, id))); }
    DTAWINDOW window{nullptr};
};

// ---- tabs

class PageB : public DTAABSTRACT
{
public:
    PageB(WINDOW *owner, int) : DTAABSTRACT(owner) {}
    // The name tells a real page from the placeholder, which answers WINDOW.
    QString className() const override { return QStringLiteral("B"); }
};

TEST(TabSearch, NavigationSkipsDisabledTabsWithoutWrapping)
{
    // Tabs count from 1. Direction 1 is Home, 2 Right, 3 Left and 4 End. From tab 1 going right, a
    // disabled tab 2 is passed over and 3 is the result; where no enabled tab is found, the
    // current number comes back unchanged.
    const struct
    {
        std::vector<bool> enabled;
        int current;
        int direction;
        int expected;
    } cases[] = {
        {{true, false, true}, 1, 2, 3},                                    // Right from A over disabled B
        {{true, false, true}, 3, 3, 1},                                    // Left from C
        {{true, false, true}, 1, 4, 3},                                    // End
        {{true, false, true}, 3, 1, 1},                                    // Home
        {{false, true, true}, 3, 1, 2},                                    // Home with A disabled
        {{false, false, true}, 3, 1, 3}, {{false, false, false}, 2, 1, 2}, // all disabled: the current one
        {{true, true, true}, 3, 2, 3},                                     // Right on the last: no wrap
        {{true, true, true}, 1, 3, 1},                                     // Left on the first
    };
    for (const auto &c : cases) {
        // Turns the tab number, which starts at 1, into the index of the vector, which starts at
        // 0.
        auto enabled = [&](int n) { return bool(c.enabled[size_t(n - 1)]); };
        EXPECT_EQ(framework::searchTab(c.direction, 3, c.current, enabled), c.expected)
            << "from " << c.current << " direction " << c.direction;
    }
}

TEST_F(ViewsTest, TabPagesAreMadeOnFirstSelectionAndDisabledTabsAreSkipped)
{
    // The page class is registered under the same symbol as the tab, which is how the tab control
    // finds the factory when B is first selected.
    framework::registerTabPageClass(rt::Symbol("B"), [](WINDOW *o, int id) { return std::make_unique<PageB>(o, id); });
    auto *tabs = add<TABSTANDARD>(300);
    tabs->APPENDTAB(rt::Symbol("A"), QStringLiteral("Adresse"));
    tabs->APPENDTAB(rt::Symbol("B"), QStringLiteral("Bank"));
    tabs->APPENDTAB(rt::Symbol("C"), QStringLiteral("Konto"));
    EXPECT_EQ(tabs->GETPAGESYM(rt::Symbol("B"))->className(), QStringLiteral("WINDOW")) << "a placeholder";
    tabs->SELECTTAB(rt::Symbol("B"));
    EXPECT_EQ(tabs->GETPAGESYM(rt::Symbol("B"))->className(), QStringLiteral("B"));
    EXPECT_EQ(tabs->CURRENTPAGE(), tabs->GETPAGESYM(rt::Symbol("B")));

    // Disabling the selected tab moves to the first enabled one; twice leaves one entry.
    tabs->DISABLE(rt::Symbol("B"));
    tabs->DISABLE(rt::Symbol("B"));
    EXPECT_EQ(tabs->disabledTabs().size(), 1u);
    EXPECT_EQ(tabs->SELECTEDTAB(), rt::Symbol("A"));
    // Qt counts tabs from 0, so index 1 is B.
    EXPECT_FALSE(tabs->tabWidget()->isTabEnabled(1)) << "grey and not clickable";
    // 0x27 is the virtual key code of the Right arrow; from A it passes the disabled B and lands
    // on C.
    EXPECT_TRUE(tabs->handleNavigationKey(0x27));
    EXPECT_EQ(tabs->SELECTEDTAB(), rt::Symbol("C"));
    QKeyEvent home(QEvent::KeyPress, Qt::Key_Home, Qt::NoModifier);
    // The same navigation has to work for a key event that arrives at Qt's own tab bar.
    QApplication::sendEvent(tabs->tabWidget()->tabBar(), &home);
    EXPECT_EQ(tabs->SELECTEDTAB(), rt::Symbol("A"));

    EXPECT_EQ(tabs->GETTABTEXT(rt::Symbol("C")), QStringLiteral("Konto"));
    EXPECT_TRUE(tabs->CHANGETABTEXT(rt::Symbol("C"), QString(200, QLatin1Char('x'))));
    // The call succeeds although the text of 200 characters is cut to 127.
    EXPECT_EQ(tabs->GETTABTEXT(rt::Symbol("C")).size(), 127);
    // An unknown tab is no error: changing its text answers false and reading it gives an empty
    // text.
    EXPECT_FALSE(tabs->CHANGETABTEXT(rt::Symbol("X"), QStringLiteral("y")));
    EXPECT_EQ(tabs->GETTABTEXT(rt::Symbol("X")), QString());

    EXPECT_TRUE(tabs->DELETEALLTABS());
    // Deleting the tabs also clears the list of disabled ones, so a later tab named B would not
    // start out disabled.
    EXPECT_TRUE(tabs->ISENABLED(rt::Symbol("B")));
    EXPECT_EQ(tabs->TABCOUNT(), 0);
}

TEST_F(ViewsTest, AddTabPagesSelectsTheGivenPageOnShow)
{
    auto *tabs = add<TABSTANDARD>(301);
    // The last argument is the page to select and counts from 1, so 2 means BANK. The choice is
    // handed over before the window is shown and checked after it.
    window.ADDTABPAGES(tabs,
                       {{rt::Symbol("ADRESSE"), QStringLiteral("Adresse"), 1, QStringLiteral("Anschrift")},
                        {rt::Symbol("BANK"), QStringLiteral("Bankverbindung"), 3, QString()}},
                       2);
    EXPECT_EQ(tabs->tabImage(rt::Symbol("ADRESSE")), 1);
    EXPECT_EQ(tabs->tabWidget()->tabToolTip(0), QStringLiteral("Anschrift"));
    window.SHOW();
    EXPECT_EQ(tabs->SELECTEDTAB(), rt::Symbol("BANK"));
    window.ADDTABPAGES(tabs, {});
    EXPECT_EQ(tabs->TABCOUNT(), 2) << "an empty list appends nothing";
}

// ---- list view

class ListViewTest : public ViewsTest
{
protected:
    void SetUp() override
    {
        ViewsTest::SetUp();
        list = add<LIVSTANDARD>(400);
        list->ADDCOLUMN(rt::Symbol("NAME"), 10, QStringLiteral("Name"));
        list->ADDCOLUMN(rt::Symbol("BETRAG"), 10, QStringLiteral("Betrag"));
        // The amounts are in German notation, and their order as text differs from their order as
        // numbers, which the sorting test relies on.
        list->ADDITEM({QStringLiteral("Meier"), QStringLiteral("1.000,50")});
        list->ADDITEM({QStringLiteral("Albers"), QStringLiteral("999,99")});
        list->ADDITEM({QStringLiteral("Zander"), QStringLiteral("20,00")});
    }
    // Reads the texts in the order the list now shows; rows and columns both count from 1.
    QStringList column(int c) const
    {
        QStringList out;
        for (int i = 1; i <= list->ITEMCOUNT(); ++i)
            out << list->GETITEMTEXT(i, c);
        return out;
    }
    LIVSTANDARD *list = nullptr;
};

TEST_F(ListViewTest, SortingFlipsTheDirectionAndMarksTheCaption)
{
    list->SETSORTCOLUMN(rt::Symbol("NAME"));
    EXPECT_EQ(list->columnCaption(rt::Symbol("NAME")), QStringLiteral(" / Name"));
    EXPECT_EQ(column(1), (QStringList{"Albers", "Meier", "Zander"}));
    // Calling this again for the same column reverses the order and turns the marker from a slash
    // into a backslash.
    list->SETSORTCOLUMN(rt::Symbol("NAME"));
    EXPECT_EQ(list->columnCaption(rt::Symbol("NAME")), QStringLiteral(" \\ Name"));
    EXPECT_EQ(column(1), (QStringList{"Zander", "Meier", "Albers"}));
    // Another column: the first loses its marker and the flip runs on.
    list->SORTINGUPMETHOD(rt::Symbol("SORTINGUPVAL"));
    list->SORTINGDOWNMETHOD(rt::Symbol("SORTINGDOWNVAL"));
    // The two calls before went up and then down, so this third one goes up, although the column
    // is new. As numbers the order is 20,00, 999,99, 1.000,50; as texts 1.000,50 would come first.
    list->SETSORTCOLUMN(rt::Symbol("BETRAG"));
    EXPECT_EQ(list->columnCaption(rt::Symbol("NAME")), QStringLiteral("Name"));
    EXPECT_EQ(list->columnCaption(rt::Symbol("BETRAG")), QStringLiteral(" / Betrag"));
    EXPECT_EQ(column(2), (QStringList{"20,00", "999,99", "1.000,50"})) << "numbers, not texts";
}

TEST(ListViewCompare, TheComparisonFamily)
{
    // The DOWN methods reverse the sign. The VAL methods read German numbers, so 999,99 is below
    // 1.000,50. The TEXT method puts b before B, and TEXTUPPER treats them as equal. With the SUM
    // methods the flag for the last row gives 0, so a total is not moved by the comparison.
    const struct
    {
        const char *method;
        rt::Value a;
        rt::Value b;
        bool last;
        int expected;
    } cases[] = {
        {"SORTINGUP", rt::Value(1), rt::Value(2), false, -1},
        {"SORTINGDOWN", rt::Value(1), rt::Value(2), false, 1},
        {"SORTINGUPVAL", rt::Value("999,99"), rt::Value("1.000,50"), false, -1},
        {"SORTINGUPTEXT", rt::Value("b"), rt::Value("B"), false, -1},
        {"SORTINGUPTEXTUPPER", rt::Value("b"), rt::Value("B"), false, 0},
        {"SORTINGUPSUM", rt::Value("a"), rt::Value("Summe"), true, 0},
        {"SORTINGUPSUM", rt::Value("a"), rt::Value("b"), false, -1},
        {"SORTINGDOWNVALSUM", rt::Value(5), rt::Value(5), false, 0},
        {"SORTINGUPIMAGE", rt::Value(3), rt::Value(2), false, 1},
    };
    for (const auto &c : cases) {
        const auto m = framework::sortMethod(rt::Symbol(c.method));
        // The method is dereferenced below, so an unknown name must stop the test here.
        ASSERT_TRUE(m) << c.method;
        EXPECT_EQ(framework::compareSortKeys(*m, c.a, c.b, c.last), c.expected) << c.method;
    }
    EXPECT_FALSE(framework::sortMethod(rt::Symbol("SORTIERE")));
}

TEST_F(ListViewTest, NoSortColumnKeepsTheOrderAndStylesAndChecks)
{
    const LIVITEM a = list->GETITEMATTRIBUTES(1);
    const LIVITEM b = list->GETITEMATTRIBUTES(2);
    // No sort column has been chosen, so the two items compare as equal although their names
    // differ.
    EXPECT_EQ(list->compareItems(rt::Symbol("SORTINGUP"), a, b), 0);
    list->ADDEXSTYLE(LIVSTANDARD::kExCheckBoxes | LIVSTANDARD::kExGridLines);
    list->REMOVEEXSTYLE(LIVSTANDARD::kExGridLines);
    EXPECT_EQ(list->extendedStyle(), LIVSTANDARD::kExCheckBoxes);
    LIVITEM item = list->GETITEMATTRIBUTES(2);
    EXPECT_FALSE(list->ISCHECKED(1));
    // State image 2 stands for a checked item and 1 for an unchecked one.
    item.STATEIMAGEINDEX = 2;
    list->UPDATESTATEIMAGE(item);
    EXPECT_TRUE(list->ISCHECKED(1));
    item.STATEIMAGEINDEX = 1;
    list->UPDATESTATEIMAGE(item);
    EXPECT_FALSE(list->ISCHECKED(1));
    // Removing every bit, including those that were not set, must end at 0.
    list->REMOVEEXSTYLE(0xFFFFFFFF);
    EXPECT_EQ(list->extendedStyle(), 0u);
}

class ReturnOwner : public DTAWINDOW
{
public:
    ReturnOwner() : DTAWINDOW(nullptr) {}
    const gui::HandlerTable &handlers() const override
    {
        // The table is built once and shared by all instances, so the handler reaches its window
        // through the self argument. Passing the DTAWINDOW table as parent keeps the handlers of
        // that class available.
        static const gui::HandlerTable t(&DTAWINDOW::classHandlers(),
                                         {
                                             {"ONRETURNKEY",
                                              [](rt::Object &self, const std::vector<rt::Value> &) -> rt::Value {
                                                  ++dynamic_cast<ReturnOwner &>(self).returns;
                                                  return rt::Value();
                                              }},
                                         });
        return t;
    }
    int returns = 0;
};

TEST_F(ViewsTest, ReturnGoesToTheOwnersOnReturnKey)
{
    ReturnOwner owner;
    auto *tree = static_cast<TRVSTANDARD *>(owner.addControl(std::make_unique<TRVSTANDARD>(&owner, 500)));
    // 0x0D is the virtual key code of Return. The event is handed directly to KEYUP, so neither
    // focus nor a visible window is needed.
    KEYEVENT enter(rt::Symbol("KEYUP"), 0x0D, false, false, false, {});
    tree->KEYUP(enter);
    EXPECT_EQ(owner.returns, 1);
    auto *list = add<LIVSTANDARD>(501);
    list->KEYUP(enter); // an owner without ONRETURNKEY: the list view's own handling
    EXPECT_EQ(owner.returns, 1);
}

// ---- tree view

class TreeViewTest : public ViewsTest
{
protected:
    // An empty parent symbol makes a top-level item. A has three levels and B two, so the tests
    // can tell a single level from a whole subtree, and one top-level item from the other.
    void SetUp() override
    {
        ViewsTest::SetUp();
        tree = add<TRVSTANDARD>(600);
        tree->ADDITEM({}, rt::Symbol("A"), QStringLiteral("A"));
        tree->ADDITEM(rt::Symbol("A"), rt::Symbol("A1"), QStringLiteral("A1"));
        tree->ADDITEM(rt::Symbol("A1"), rt::Symbol("A11"), QStringLiteral("A11"), rt::Value("wert"));
        tree->ADDITEM({}, rt::Symbol("B"), QStringLiteral("B"));
        tree->ADDITEM(rt::Symbol("B"), rt::Symbol("B1"), QStringLiteral("B1"));
    }
    TRVSTANDARD *tree = nullptr;
};

TEST_F(TreeViewTest, ExpandAndCollapseWholeSubtrees)
{
    tree->EXPANDALL();
    for (const char *n : {"A", "A1", "B"})
        EXPECT_TRUE(tree->ISEXPANDED(rt::Symbol(n))) << n;
    tree->COLLAPSEALL();
    for (const char *n : {"A", "A1", "B"})
        EXPECT_FALSE(tree->ISEXPANDED(rt::Symbol(n))) << n << ", also below a collapsed parent";
    // A selected leaf with a value: its parent's subtree.
    tree->SELECTITEM(rt::Symbol("A11"));
    // A11 has nothing to expand itself, so the call works on A1 and leaves the other branch B
    // collapsed.
    tree->EXPANDCOLLAPSEALL(true);
    EXPECT_TRUE(tree->ISEXPANDED(rt::Symbol("A1")));
    EXPECT_FALSE(tree->ISEXPANDED(rt::Symbol("B")));
    // Nothing selected: the first top-level item only.
    tree->EXPANDALL();
    // Clears Qt's current item so that the tree has no selection to start from. Everything is
    // expanded before this, so B staying open shows that only A was collapsed.
    tree->treeWidget()->setCurrentItem(nullptr);
    tree->EXPANDCOLLAPSEALL(false);
    EXPECT_FALSE(tree->ISEXPANDED(rt::Symbol("A")));
    EXPECT_TRUE(tree->ISEXPANDED(rt::Symbol("B")));
}

TEST_F(ViewsTest, DiagnosticWalksPauseAfterEveryTwentyOneItems)
{
    auto *tree = add<TRVSTANDARD>(601);
    // Exactly 21 items is the limit case: both walks must finish without a message box, as no
    // reply has been prepared yet.
    for (int i = 1; i <= 21; ++i)
        tree->ADDITEM({}, rt::Symbol(("N" + std::to_string(i)).c_str()), QString::number(i));
    EXPECT_EQ(tree->OUTPUTTREEVIEWITEMS(), 21);
    EXPECT_EQ(tree->OUTPUTTREEVIEWVISIBLE(), 21);
    tree->ADDITEM({}, rt::Symbol("N22"), QStringLiteral("22"));
    testsupport::ScriptedReplies replies;
    // With 22 items each walk pauses once, so the two walks below need two replies.
    replies.box(QString(), BOXREPLYOK).box(QString(), BOXREPLYOK);
    EXPECT_EQ(tree->OUTPUTTREEVIEWITEMS(), 22);
    EXPECT_EQ(tree->OUTPUTTREEVIEWVISIBLE(), 22);
    auto *empty = add<TRVSTANDARD>(602);
    EXPECT_EQ(empty->OUTPUTTREEVIEWVISIBLE(), 0);
    // An empty tree has no first item, and expanding it must simply return.
    empty->EXPANDALL();
}

// ---- shell background

TEST(ShellBackground, GradientBands)
{
    // Band numbers start at 1, so the first band is already darker than 255 and the last is 0.
    // With ten bands, band 3 is 255 times 7/10, which is 178.5 and rounds up to 179.
    const int ten[] = {230, 204, 179, 153, 128, 102, 77, 51, 26, 0};
    for (int i = 1; i <= 10; ++i)
        EXPECT_EQ(framework::gradientGrey(i, 10), ten[i - 1]) << i;
    EXPECT_EQ(framework::gradientGrey(1, 600), 254);
    // The middle band is 128 whether there are 10 or 600 bands.
    EXPECT_EQ(framework::gradientGrey(300, 600), 128);
    EXPECT_EQ(framework::gradientGrey(600, 600), 0);
    QImage img(4, 10, QImage::Format_RGB32);
    QPainter p(&img);
    framework::GRADIENTFILL(p, img.rect());
    p.end();
    // The image is ten rows high, so each row is one band: row 0 shows band 1 with 230 and row 9
    // shows band 10 with 0.
    EXPECT_EQ(qRed(img.pixel(2, 0)), 230);
    EXPECT_EQ(qRed(img.pixel(2, 9)), 0);
}

TEST(ShellBackground, TilesAndCentredBitmaps)
{
    const auto tiles = framework::tilePositions(QRect(0, 0, 500, 300), QSize(64, 64));
    // A width of 500 needs 8 columns of 64 and a height of 300 needs 5 rows, which makes 40 tiles.
    // The last one starts at 7 times 64 and 4 times 64.
    EXPECT_EQ(tiles.size(), 40u);
    EXPECT_EQ(tiles.back(), QPoint(448, 256)) << "the last column shows 52 pixels, the last row 44";
    // A tile without width could never fill a row, so the answer is no positions at all.
    EXPECT_TRUE(framework::tilePositions(QRect(0, 0, 500, 300), QSize(0, 64)).empty());
    // The free space is halved on each side: 600 less 200 leaves 200 left and right, 400 less 100
    // leaves 150 above and below.
    EXPECT_EQ(framework::centredPlacement(QRect(0, 0, 600, 400), QSize(200, 100)), QRect(200, 150, 200, 100));
    // A bitmap wider than the client takes the whole client area, height included. One of exactly
    // the same width, as in the next check, still counts as fitting and is centred.
    EXPECT_EQ(framework::centredPlacement(QRect(0, 0, 600, 400), QSize(800, 100)), QRect(0, 0, 600, 400));
    EXPECT_EQ(framework::centredPlacement(QRect(0, 0, 600, 400), QSize(600, 100)), QRect(0, 150, 600, 100));
}

TEST(ShellBackground, MessagesSetTheMode)
{
    // The messages only store the mode and what goes with it in the shared painter state; painting
    // reads it later.
    framework::sendClientMessage(framework::kMsgTiledBitmap, {}, QPixmap(8, 8));
    EXPECT_EQ(framework::shellPainterState().mode, 2);
    framework::sendClientMessage(framework::kMsgGradientText, QStringLiteral("Gradient Fill"));
    EXPECT_EQ(framework::shellPainterState().mode, 1);
    EXPECT_EQ(framework::shellPainterState().caption, QStringLiteral("Gradient Fill"));
    QImage img(300, 100, QImage::Format_RGB32);
    // Red is a colour the gradient does not contain, so a pixel that was not painted would stand
    // out.
    img.fill(Qt::red);
    QPainter p(&img);
    framework::paintClient(p, img.rect(), QBrush(Qt::gray));
    p.end();
    EXPECT_NE(img.pixelColor(1, 1), QColor(Qt::red)) << "the gradient covers the whole client";
    // The state outlives this test, so it is set back to its defaults for those that follow.
    framework::shellPainterState() = {};
}

} // namespace
