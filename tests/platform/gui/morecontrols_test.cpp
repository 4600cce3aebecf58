// The remaining controls and objects: list box, tabs, list and tree views, spinner,
// pop-up and context menus, Enter and Esc on a form, browse view, graphics objects, APP.
#include "guitestwindows.h"

#include "platform/gui/app.h"
#include "platform/gui/dialogwindow.h"
#include "platform/gui/formbuilder.h"
#include "platform/gui/menu.h"
#include "support/guifind.h"

#include <QAction>
#include <QMenu>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

using guitest::LoggingWindow;
using testsupport::findControl;

namespace {

// Drives the remaining controls and window services through their public calls, then checks what
// they report back, what the owner's log received or what the Qt widget underneath shows. Most
// tests build their controls in code on a local window and need no template. Where a result
// depends on layout, focus or timers, the window is shown and Qt's events are processed first. Two
// conventions run through the checks: rows, columns and list positions mostly count from 1, and
// canvas coordinates have y pointing up from the bottom edge.
TEST(ListBox, SelectionReportsAndValues)
{
    LoggingWindow w;
    // Declared after its owner, so it is destroyed before the window it belongs to.
    LISTBOX list(&w, 300);
    list.NAMESYM(rt::Symbol("LSTKASSIERER"));
    list.FILLUSING({{"Huber", rt::Value(1)}, {"Abel", rt::Value(2)}});
    EXPECT_EQ(list.ITEMCOUNT(), 2);
    // Positions count from 1 and 0 means no selection: filling the list neither selects an entry
    // nor sends an event.
    EXPECT_EQ(list.CURRENTITEMNO(), 0);
    EXPECT_TRUE(w.log.empty());
    // Selecting from code is reported to the owner just as a user's choice would be. Position 2 is
    // "Abel", so the entries keep the order in which they were filled and are not sorted.
    list.CURRENTITEMNO(2);
    EXPECT_EQ(list.VALUE().toNumber(), rt::Decimal(2));
    EXPECT_EQ(list.TEXTVALUE(), QStringLiteral("Abel"));
    EXPECT_EQ(w.log, std::vector<std::string>{"LISTBOXSELECT(LSTKASSIERER)"});
    list.DELETEALL();
    EXPECT_EQ(list.ITEMCOUNT(), 0);
}

TEST(TabControl, TabsByNameWithPagesAndDisabledTabs)
{
    DATAWINDOW w(nullptr);
    TABCONTROL tabs(&w, 1);
    tabs.APPENDTAB(rt::Symbol("ADRESSE"), QStringLiteral("Adresse"));
    tabs.APPENDTAB(rt::Symbol("KONTO"), QStringLiteral("Konto"));
    tabs.APPENDTAB(rt::Symbol("NOTIZ"), QStringLiteral("Notiz"));
    EXPECT_EQ(tabs.TABCOUNT(), 3);
    // The first tab appended is selected without a call to SELECTTAB.
    EXPECT_EQ(tabs.SELECTEDTAB(), rt::Symbol("ADRESSE"));
    tabs.SELECTTAB(rt::Symbol("konto"));
    EXPECT_EQ(tabs.SELECTEDTAB(), rt::Symbol("KONTO"));
    tabs.ENABLETAB(rt::Symbol("NOTIZ"), false);
    tabs.SELECTTAB(rt::Symbol("NOTIZ"));
    EXPECT_EQ(tabs.SELECTEDTAB(), rt::Symbol("KONTO")) << "a disabled tab cannot be selected";
    auto *page = new QWidget;
    tabs.setPage(rt::Symbol("KONTO"), page);
    EXPECT_EQ(tabs.page(rt::Symbol("KONTO")), page);
    EXPECT_EQ(tabs.SELECTEDTAB(), rt::Symbol("KONTO")) << "replacing the page keeps the selection";
    tabs.TABCAPTION(rt::Symbol("KONTO"), QStringLiteral("Bank"));
    EXPECT_EQ(tabs.TABCAPTION(rt::Symbol("KONTO")), QStringLiteral("Bank"));
}

TEST(ListAndTreeView, RowsColumnsAndItemsByName)
{
    DATAWINDOW w(nullptr);
    LISTVIEW list(&w, 1);
    list.ADDCOLUMN(rt::Symbol("NAME"), 20, QStringLiteral("Name"));
    list.ADDCOLUMN(rt::Symbol("ORT"), 10, QStringLiteral("Ort"));
    EXPECT_EQ(list.COLUMNCOUNT(), 2);
    // The width is given in characters. Working out the pixels from the widget's own font keeps
    // the check independent of the fonts installed.
    EXPECT_EQ(list.treeWidget()->columnWidth(0), 20 * QFontMetrics(list.treeWidget()->font()).averageCharWidth());
    list.ADDITEM({QStringLiteral("Meier"), QStringLiteral("Ulm")}, rt::Value(17));
    list.ADDITEM({QStringLiteral("Abel"), QStringLiteral("Bonn")});
    EXPECT_EQ(list.ITEMCOUNT(), 2);
    // Row and column both count from 1, so (1, 2) is the second column of the first item.
    EXPECT_EQ(list.GETITEMTEXT(1, 2), QStringLiteral("Ulm"));
    list.SELECTITEM(1);
    EXPECT_EQ(list.SELECTEDITEMNO(), 1);
    EXPECT_EQ(list.GETITEMVALUE(1).toNumber(), rt::Decimal(17));

    TREEVIEW tree(&w, 2);
    // An empty symbol as the parent puts the item at the top level.
    EXPECT_TRUE(tree.ADDITEM(rt::Symbol(), rt::Symbol("MITGLIEDER"), QStringLiteral("Mitglieder")));
    EXPECT_TRUE(tree.ADDITEM(rt::Symbol("MITGLIEDER"), rt::Symbol("AKTIVE"), QStringLiteral("Aktive")));
    // An unknown parent is refused with false and adds nothing, so the count below stays at 2.
    EXPECT_FALSE(tree.ADDITEM(rt::Symbol("GIBTESNICHT"), rt::Symbol("X"), QStringLiteral("X")));
    EXPECT_EQ(tree.ITEMCOUNT(), 2);
    tree.SELECTITEM(rt::Symbol("aktive"));
    EXPECT_EQ(tree.SELECTEDITEM(), rt::Symbol("AKTIVE"));
    EXPECT_EQ(tree.ITEMTEXT(rt::Symbol("MITGLIEDER")), QStringLiteral("Mitglieder"));
    // Gives AKTIVE a child, so that expanding from MITGLIEDER has a second level to open.
    EXPECT_TRUE(tree.ADDITEM(rt::Symbol("AKTIVE"), rt::Symbol("NORD"), QStringLiteral("Nord")));
    tree.EXPANDALL(rt::Symbol("MITGLIEDER"));
    EXPECT_TRUE(tree.ISEXPANDED(rt::Symbol("MITGLIEDER")));
    EXPECT_TRUE(tree.ISEXPANDED(rt::Symbol("AKTIVE")));
    // The visible-item checks further down rely on this: with MITGLIEDER closed, the next visible
    // item is its sibling SPENDER, and once it is open it is the child AKTIVE.
    tree.COLLAPSEALL();
    EXPECT_FALSE(tree.ISEXPANDED(rt::Symbol("AKTIVE")));

    // Items as objects: walk, neighbours, attributes written back.
    EXPECT_TRUE(tree.ADDITEM(rt::Symbol(), rt::Symbol("SPENDER"), QStringLiteral("Spender"), rt::Value(42)));
    const TreeViewItemRef root = tree.GETROOTITEM();
    ASSERT_TRUE(root);
    EXPECT_EQ(root->NAMESYM(), rt::Symbol("MITGLIEDER"));
    EXPECT_EQ(root->FIRSTCHILD()->NAMESYM(), rt::Symbol("AKTIVE"));
    EXPECT_EQ(root->NEXTSIBLING()->NAMESYM(), rt::Symbol("SPENDER"));
    EXPECT_EQ(root->NEXTSIBLING()->VALUE().toNumber(), rt::Decimal(42)) << "values keep their type";
    // After the last sibling the reference is empty, which is how a walk over the items ends.
    EXPECT_FALSE(root->NEXTSIBLING()->NEXTSIBLING());
    EXPECT_EQ(tree.GETPARENTITEM(rt::Symbol("NORD"))->NAMESYM(), rt::Symbol("AKTIVE"));
    EXPECT_EQ(tree.GETNEXTVISIBLEITEM(rt::Symbol("MITGLIEDER"))->NAMESYM(), rt::Symbol("SPENDER")) << "collapsed";
    // Expanding through the item object acts on the tree at once, with no SETITEMATTRIBUTES call
    // in between.
    root->EXPAND();
    EXPECT_EQ(tree.GETNEXTVISIBLEITEM(rt::Symbol("MITGLIEDER"))->NAMESYM(), rt::Symbol("AKTIVE"));
    root->TEXTVALUE(QStringLiteral("Alle Mitglieder"));
    tree.SETITEMATTRIBUTES(root);
    EXPECT_EQ(tree.ITEMTEXT(rt::Symbol("MITGLIEDER")), QStringLiteral("Alle Mitglieder"));
}

TEST(VerticalSpinner, RangeAndPosition)
{
    DATAWINDOW w(nullptr);
    VERTICALSPINNER spin(&w, 1);
    spin.RANGE(1, 24);
    // The range must be set before this, as it is what turns 30 into 24.
    spin.POSITION(30);
    EXPECT_EQ(spin.POSITION(), 24) << "kept within the range";
    spin.VALUE(rt::Value(3));
    EXPECT_EQ(spin.VALUE().toNumber(), rt::Decimal(3));
}

// Replaces virtual methods of the window and adds no table entries. LoggingWindow's table still
// applies, so a button's PSHSAVE goes into the same log as the menu commands and the cancel.
class PopupWindow : public LoggingWindow
{
public:
    explicit PopupWindow(const QString &templ = guitest::testDialog("_testMitglied.json"))
        : LoggingWindow(nullptr, templ)
    {
    }
    void MENUCOMMAND(MENUCOMMANDEVENT &e) override { log.push_back("MENUCOMMAND(" + e.EVENTNAME().name() + ")"); }
    void CANCELCOMMAND() override { log.push_back("CANCEL"); }
};

TEST(PopupMenu, ItemsReachTheOwnersMenuCommand)
{
    PopupWindow w;
    auto menu = std::make_shared<MENU>(guitest::testMenu("testshellmenu.json"));
    // The call returns while the menu is still open, which lets the test trigger the action
    // itself.
    QMenu *popup = menu->SHOWASPOPUP(&w, QPoint(10, 10), 1);
    ASSERT_NE(popup, nullptr);
    ASSERT_FALSE(popup->actions().isEmpty());
    EXPECT_EQ(popup->actions().first()->text(), QStringLiteral("&Gitter"));
    popup->actions().first()->trigger();
    // Closed before the context menu opens, because the search below accepts any visible menu and
    // could otherwise find this one.
    popup->close();
    // A control's context menu goes the same way.
    auto *name = findControl<SINGLELINEEDIT>(w, "NAME");
    name->CONTEXTMENU(menu);
    // Emitting Qt's signal by hand stands for the right click, so no mouse event is needed.
    emit name->widget()->customContextMenuRequested(QPoint(1, 1));
    // The context menu is not returned to the caller, so it has to be found among the visible
    // top-level widgets.
    QMenu *shown = nullptr;
    for (QWidget *tl : QApplication::topLevelWidgets())
        if (auto *m = qobject_cast<QMenu *>(tl); m && m->isVisible())
            shown = m;
    ASSERT_NE(shown, nullptr);
    QAction *exit = nullptr;
    // "&Beenden" sits in a submenu, so the search goes one level down and passes over entries
    // without a menu of their own.
    for (QAction *a : shown->actions())
        if (a->menu())
            for (QAction *b : a->menu()->actions())
                if (b->text() == QStringLiteral("&Beenden"))
                    exit = b;
    ASSERT_NE(exit, nullptr);
    exit->trigger();
    shown->close();
    // The log holds both routes in the order they were triggered: first the pop-up's item, then
    // the one from the context menu.
    const std::vector<std::string> expected = {"MENUCOMMAND(NICHTDA)", "MENUCOMMAND(FILEEXIT)"};
    EXPECT_EQ(w.log, expected);
}

TEST(FormKeys, EnterPressesTheDefaultButtonAndEscCancels)
{
    // The focus stays in the edit for both keys, so BS_DEFPUSHBUTTON on PSHSAVE is what gives
    // Enter a button to press.
    const auto r = gui::parseTemplate(R"({"name":"K","size":[100,40],"controls":[
        {"id":1,"name":"SLEWERT","class":"SINGLELINEEDIT","rect":[0,0,40,10],"styles":["WS_TABSTOP"]},
        {"id":2,"name":"PSHSAVE","class":"PUSHBUTTON","text":"OK","rect":[0,20,40,12],"styles":["WS_TABSTOP","BS_DEFPUSHBUTTON"]}]})",
                                      QStringLiteral("k.json"));
    ASSERT_TRUE(r);
    // The braces matter: with round brackets this line would declare a function. The empty
    // template name leaves the controls to buildForm.
    PopupWindow form{QString()};
    gui::buildForm(form, *r.value);
    form.SHOW();
    auto *edit = findControl<SINGLELINEEDIT>(form, "SLEWERT");
    guitest::pressKey(edit->widget(), Qt::Key_Return);
    guitest::pressKey(edit->widget(), Qt::Key_Escape);
    // Searched for anywhere in the log, because focus changes and other events may add entries
    // around it. The cancel, coming from the last key, must stand at the end.
    EXPECT_NE(std::find(form.log.begin(), form.log.end(), "PSHSAVE"), form.log.end());
    EXPECT_EQ(form.log.back(), "CANCEL");
}

TEST(BrowseView, ColumnsInCharactersOverTheServersRows)
{
    // A data server in memory with two rows and the single field NAME. The position runs from 0 to
    // 2, where 2 is the end of the data and no longer a row, so a field may be read or written
    // only while eof() is false.
    class Rows : public gui::DataServer
    {
    public:
        std::optional<gui::FieldInfo> fieldInfo(rt::Symbol f) const override
        {
            if (f == rt::Symbol("NAME"))
                return gui::FieldInfo{u'C', 20, 0, {}};
            return std::nullopt;
        }
        // The trailing blanks imitate a fixed-width field. The cell text is expected to be plain
        // "Huber", so this also tests that the browser trims them.
        rt::Value fieldGet(rt::Symbol) override { return rt::Value(m_names[m_pos] + QStringLiteral("   ")); }
        bool fieldPut(rt::Symbol, const rt::Value &v) override
        {
            m_names[m_pos] = v.toString();
            return true;
        }
        bool goTop() override
        {
            m_pos = 0;
            return true;
        }
        // Moves without limiting the position and reports success even past the last row. A caller
        // learns of the end from eof(): two steps down from row 0 give 2, which is the number of
        // names.
        bool skip(int n) override
        {
            m_pos += n;
            return true;
        }
        bool eof() const override { return m_pos >= int(m_names.size()); }

    private:
        QStringList m_names{QStringLiteral("Abel"), QStringLiteral("Huber")};
        int m_pos = 0;
    } rows;
    LoggingWindow w;
    // The server is declared before the window and so outlives it, which matters because the
    // window is given only its address.
    w.USE(&rows);
    auto browser = std::make_unique<DATABROWSER>(&w);
    browser->ADDCOLUMN(DATACOLUMN(rt::Symbol("NAME"), 25, QStringLiteral("Nachname")));
    // The column's own 25 characters set the width, not the 20 that the server reports for the
    // field.
    EXPECT_EQ(browser->columnPixelWidth(0), 25 * QFontMetrics(browser->widget()->font()).averageCharWidth());
    // The window takes ownership here and the local pointer is empty afterwards, hence the access
    // through w.BROWSER() from now on.
    w.BROWSER(std::move(browser));
    EXPECT_EQ(w.CURRENTVIEW(), rt::Symbol("FORMVIEW"));
    w.VIEWTABLE();
    EXPECT_EQ(w.CURRENTVIEW(), rt::Symbol("BROWSEVIEW"));
    // Stops the test if the rows are missing, since the next line reads the second one. cellText
    // counts from 0, so (1, 0) is "Huber".
    ASSERT_EQ(w.BROWSER()->rowCount(), 2);
    EXPECT_EQ(w.BROWSER()->cellText(1, 0), QStringLiteral("Huber"));
    w.VIEWFORM();
    EXPECT_EQ(w.CURRENTVIEW(), rt::Symbol("FORMVIEW"));
}

TEST(Graphics, ColoursBrushesFontsPointers)
{
    EXPECT_EQ(COLOR(COLORBLACK).COLORREF(), 0u);
    // Red is in the lowest byte: 255 gives FF, 165 gives A5 in the middle and 0 gives 00 at the
    // top, so the value is 0x00A5FF and not the usual RGB order.
    EXPECT_EQ(COLOR(255, 165, 0).COLORREF(), 0x00A5FFu);
    EXPECT_NE(COLOR(6).toQColor(), COLOR(7).toQColor()) << "highlight and plain columns differ";
    EXPECT_EQ(BRUSH(COLOR(192, 192, 192)).color(), QColor(192, 192, 192));
    const FONT edit(QStringLiteral("Courier New"), 9);
    EXPECT_EQ(edit.toQFont().family(), QStringLiteral("Liberation Mono"));
    // Sizes are given in points and turned into pixels at 96 dpi: 9 * 96 / 72 = 12.
    EXPECT_EQ(edit.toQFont().pixelSize(), 12);
    EXPECT_EQ(POINTER(PointerKind::Hourglass).toQCursor().shape(), Qt::WaitCursor);
    // A name that cannot be found falls back to the arrow, and an unknown icon is empty, so a
    // missing resource is no error.
    EXPECT_EQ(POINTER(QStringLiteral("GIBTESNICHT"), QPoint(15, 15)).kind(), PointerKind::Arrow);
    EXPECT_TRUE(ICON(QStringLiteral("GIBTESNICHT")).isEmpty());
    const BOUNDINGBOX box(POINT(10, 20), DIMENSION(100, 50));
    // With y pointing up, the top is the origin plus the height: 20 + 50 = 70.
    EXPECT_EQ(box.TOP(), 70);
    EXPECT_TRUE(box.PointInside(POINT(10, 20)));
    // The origin belongs to the box but the far edge does not: 10 + 100 = 110 is the first x
    // outside.
    EXPECT_FALSE(box.PointInside(POINT(110, 20)));
}

TEST(App, ExecWhileEventProcessesWhatIsWaiting)
{
    APP app;
    EXPECT_EQ(APP::instance(), &app);
    bool ran = false;
    QTimer::singleShot(0, [&ran] { ran = true; });
    // This mode returns once the waiting events are handled. The plain EXEC() below blocks, so its
    // QUIT has to be queued before the call.
    app.EXEC(EXECWHILEEVENT);
    EXPECT_TRUE(ran);
    QTimer::singleShot(0, [&app] { app.QUIT(); });
    EXPECT_EQ(app.EXEC(), 0);
}

TEST(Timer, RegisteredTimerSendsTimer)
{
    struct Ticking : DATAWINDOW
    {
        Ticking() : DATAWINDOW(nullptr) {}
        void TIMER() override
        {
            ++ticks;
            // Leaves the event loop on the first tick, which is why the count is exactly 1.
            QCoreApplication::quit();
        }
        int ticks = 0;
    } w;
    w.REGISTERTIMER(1);
    // A way out after three seconds: if the timer never fires, the test fails with 0 ticks instead
    // of hanging.
    QTimer::singleShot(3000, [] { QCoreApplication::quit(); });
    QCoreApplication::exec();
    EXPECT_EQ(w.ticks, 1);
    w.REGISTERTIMER(0);
}

} // namespace

namespace {

TEST(Drawing, ObjectsStandInYUpCanvasCoordinates)
{
    DATAWINDOW w(nullptr);
    w.widget()->resize(340, 100);
    w.SHOW();
    QApplication::processEvents();
    // The pixel rows checked below are worked out from a height of 100, so any other size would
    // make them meaningless.
    ASSERT_EQ(w.surface()->size(), QSize(340, 100));
    // The progress bar's layout: 300 x 20 at (20, 40), done part 150 wide.
    auto outline = std::make_shared<PEN>(COLOR(COLORBLUE));
    auto remaining = std::make_shared<RECTANGLEOBJECT>(POINT(20, 40), DIMENSION(300, 20), outline,
                                                       std::make_shared<BRUSH>(COLOR(COLORWHITE)));
    auto done = std::make_shared<RECTANGLEOBJECT>(POINT(20, 40), DIMENSION(0, 20), outline,
                                                  std::make_shared<BRUSH>(COLOR(COLORBLUE)));
    w.DRAW(remaining);
    w.DRAW(done);
    // The window and the test share the object, so the new width is set on the one already drawn,
    // and DRAW then shows it.
    done->SIZE(DIMENSION(150, 20));
    w.DRAW(done); // drawn again: no second copy
    EXPECT_EQ(w.drawnObjects().size(), 2u);
    const QImage img = w.surface()->grab().toImage();
    // y-up 40..59 is Qt rows 100-60 .. 100-41 = 40 .. 59.
    EXPECT_EQ(img.pixelColor(100, 50), QColor(0, 0, 255)) << "inside the done part";
    // The done part covers x from 20 to 170 and the whole bar 20 to 320, so 250 lies only in the
    // remaining part. At x = 100 both overlap, and the one drawn later is on top.
    EXPECT_EQ(img.pixelColor(250, 50), QColor(255, 255, 255)) << "inside the remaining part";
    EXPECT_NE(img.pixelColor(250, 30), QColor(255, 255, 255)) << "above the bar";
    EXPECT_EQ(img.pixelColor(20, 59), QColor(0, 0, 255)) << "the outline's bottom-left corner";
    w.CLEARDRAWING();
    EXPECT_TRUE(w.drawnObjects().empty());
}

TEST(HelpRequest, F1AsksForTheFocusedControlsHelpContext)
{
    struct HelpWindow : DATAWINDOW
    {
        HelpWindow() : DATAWINDOW(nullptr, guitest::testDialog("_testMitglied.json")) {}
        void HELPREQUEST(HELPREQUESTEVENT &e) override { contexts.push_back(e.HELPCONTEXT()); }
        QStringList contexts;
    } w;
    w.SHOW();
    // Keyboard focus goes to the active window, and F1 is answered for the control that has the
    // focus.
    w.widget()->activateWindow();
    QApplication::processEvents();
    auto *name = findControl<SINGLELINEEDIT>(w, "NAME");
    // The last argument is the help context, the text that the F1 request must carry.
    name->HYPERLABEL(std::make_shared<HYPERLABEL>(rt::Symbol("NAME"), QString(), QString(), QStringLiteral("Name")));
    name->SETFOCUS();
    QApplication::processEvents();
    guitest::pressKey(name->widget(), Qt::Key_F1);
    EXPECT_EQ(w.contexts, QStringList({QStringLiteral("Name")}));
}

TEST(TabControl, ImagesAndCurrentPage)
{
    DATAWINDOW w(nullptr);
    TABCONTROL tabs(&w, 1);
    auto *page = new QWidget;
    tabs.APPENDTAB(rt::Symbol("KONTO"), QStringLiteral("Konto"), page, 0);
    tabs.SETTABIMAGE(rt::Symbol("KONTO"), 2);
    EXPECT_EQ(tabs.TABIMAGE(rt::Symbol("KONTO")), 2);
    // The only tab is also the selected one, so the page passed to APPENDTAB comes back without a
    // SELECTTAB.
    EXPECT_EQ(tabs.CURRENTPAGE(), page);
}

TEST(DataWindow, NonResizableFrameHasNoMaximiseBox)
{
    DATAWINDOW w(nullptr, guitest::testDialog("_testMitglied.json"));
    w.SHOW();
    // Taken after SHOW, when the size is settled, because the fixed frame must freeze exactly this
    // size as both minimum and maximum.
    const QSize before = w.widget()->size();
    w.setResizable(false);
    EXPECT_FALSE(w.widget()->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(w.widget()->minimumSize(), before);
    EXPECT_EQ(w.widget()->maximumSize(), before);
    // Qt hides a window when its flags are changed, so setResizable has to show it again.
    EXPECT_TRUE(w.widget()->isVisible());
    w.setResizable(true);
    EXPECT_TRUE(w.widget()->windowFlags() & Qt::WindowMaximizeButtonHint);
}

TEST(FieldSpec, EveryControlTakesOneAndEditsFormatByIt)
{
    DATAWINDOW w(nullptr);
    CHECKBOX box(&w, 1);
    auto logic = std::make_shared<FIELDSPEC>(rt::ObjectRef(), rt::Symbol("AKTIV"), QStringLiteral("L"), 1, 0);
    // Set through the base class and read back through the check box itself: both must refer to
    // the same object.
    static_cast<CONTROL &>(box).FIELDSPEC(logic);
    EXPECT_EQ(box.FIELDSPEC(), logic);
    SINGLELINEEDIT edit(&w, 2);
    auto amount = std::make_shared<FIELDSPEC>(rt::ObjectRef(), rt::Symbol("BEITRAG"), QStringLiteral("N"), 9, 2);
    static_cast<CONTROL &>(edit).FIELDSPEC(amount);
    edit.VALUE(rt::Value(*rt::Decimal::parse("5")));
    // The field is 9 wide with 2 decimals: "5,00" takes 4 characters, so 5 blanks come before it.
    EXPECT_EQ(edit.TEXTVALUE(), QStringLiteral("     5,00"));
    auto date = std::make_shared<FIELDSPEC>(rt::ObjectRef(), rt::Symbol("GEBDAT"), QStringLiteral("D"), 8, 0);
    // A new field spec replaces the earlier one, and the next value is formatted as a date.
    edit.FIELDSPEC(date);
    edit.VALUE(rt::Value(rt::Date::fromYmd(1950, 12, 24)));
    EXPECT_EQ(edit.TEXTVALUE(), QStringLiteral("24.12.1950"));
}

} // namespace

namespace {

TEST(Geometry, WindowOriginsAreYUpInTheOwnersCanvas)
{
    DATAWINDOW owner(nullptr);
    owner.widget()->setGeometry(100, 50, 1024, 768);
    owner.SHOW();
    DIALOGWINDOW dlg(&owner, QString(), false);
    dlg.widget()->resize(300, 200);
    dlg.SHOW();
    QApplication::processEvents();
    // Centred in the owner as the dialog base does it.
    dlg.ORIGIN(POINT((1024 - 300) / 2, (768 - 200) / 2));
    EXPECT_EQ(dlg.ORIGIN(), POINT(362, 284));
    QApplication::processEvents();
    // Read a second time after the events have run, since a window system may move the window late
    // and the origin must not drift.
    EXPECT_EQ(dlg.ORIGIN(), POINT(362, 284));
    const QRect f = dlg.widget()->frameGeometry();
    EXPECT_EQ(f.left() - owner.widget()->mapToGlobal(QPoint(0, 0)).x(), 362);
    // From the owner's bottom edge up to the bottom of the dialog's outer frame. Without a frame,
    // a 200 high dialog would have its top at 768 - 284 - 200 = 284.
    EXPECT_EQ(owner.widget()->mapToGlobal(QPoint(0, 768)).y() - (f.top() + f.height()), 284)
        << "measured from the bottom";
}

} // namespace

namespace {

// A list view sorted through a comparison method of its own class, as the framework's
// list view sorts by a column.
class SortingList : public LISTVIEW
{
public:
    using LISTVIEW::LISTVIEW;
    // Sorting gets its method as a symbol, so BYORT has to be in the table to be found.
    const gui::HandlerTable &handlers() const override
    {
        static const gui::HandlerTable t(&CONTROL::classHandlers(), {{"BYORT", gui::on(&SortingList::BYORT)}});
        return t;
    }
    // Returns a negative number, zero or a positive number, as a sort expects: "Bonn" against
    // "Ulm" gives -1. Both items must be non-null.
    int BYORT(LISTVIEWITEM *a, LISTVIEWITEM *b)
    {
        const QString x = a->GETTEXT(rt::Symbol("ORT")), y = b->GETTEXT(rt::Symbol("ORT"));
        return x < y ? -1 : (x == y ? 0 : 1);
    }
};

TEST(ListView, ItemsColumnsSortAndCheckBoxes)
{
    DATAWINDOW w(nullptr);
    SortingList list(&w, 1);
    list.ADDCOLUMN(rt::Symbol("NAME"), 20, QStringLiteral("Name"));
    list.ADDCOLUMN(rt::Symbol("ORT"), 10, QStringLiteral("Ort"));
    EXPECT_EQ(list.COLUMNPOSITION(rt::Symbol("ort")), 2);
    EXPECT_EQ(list.GETCOLUMN(rt::Symbol("GIBTESNICHT")), nullptr);
    for (auto [name, ort] : {std::pair{"Meier", "Ulm"}, {"Abel", "Bonn"}, {"Zahn", "Aachen"}}) {
        auto item = std::make_shared<LISTVIEWITEM>();
        item->SETTEXT(QString::fromUtf8(name), rt::Symbol("NAME"));
        item->SETTEXT(QString::fromUtf8(ort), rt::Symbol("ORT"));
        // State image 1 is an empty check box and 2 a ticked one, as the ISCHECKED results below
        // show.
        item->STATEIMAGEINDEX(1);
        list.ADDITEM(item);
    }
    EXPECT_EQ(list.ITEMCOUNT(), 3);
    // Positions count from 1 here, so this is Abel, the same row that ISCHECKED calls 1.
    auto second = list.GETITEMATTRIBUTES(2);
    second->STATEIMAGEINDEX(2);
    list.SETITEMATTRIBUTES(second);
    EXPECT_TRUE(list.ISCHECKED(1)) << "counted from 0";
    EXPECT_FALSE(list.ISCHECKED(0));
    // Sorting by place gives Aachen, Bonn, Ulm, and so Zahn, Abel, Meier. Abel is second before
    // and after, and its tick stays with it.
    list.ENABLESORT(rt::Symbol("BYORT"));
    list.SORTITEMS();
    EXPECT_EQ(list.GETITEMTEXT(1, 1), QStringLiteral("Zahn"));
    EXPECT_EQ(list.GETITEMTEXT(3, 2), QStringLiteral("Ulm"));
    EXPECT_EQ(list.GETITEMATTRIBUTES(2)->GETTEXT(rt::Symbol("NAME")), QStringLiteral("Abel"));
    EXPECT_EQ(list.GETITEMATTRIBUTES(2)->ITEMINDEX(), 2);
    EXPECT_TRUE(list.ISCHECKED(1)) << "the check box moved with its item";
    list.ADDEXSTYLE(0x4 | 0x20);
    EXPECT_EQ(list.EXSTYLE(), 0x24u);
    list.REMOVEEXSTYLE(0x4);
    EXPECT_EQ(list.EXSTYLE(), 0x4u) << "only the bits also in the argument stay";
    list.AUTOSIZE();
    list.SETCOLUMNCAPTION(rt::Symbol("ORT"), QStringLiteral(" / Ort"));
    EXPECT_EQ(list.GETCOLUMN(rt::Symbol("ORT"))->CAPTION(), QStringLiteral(" / Ort"));
}

} // namespace
