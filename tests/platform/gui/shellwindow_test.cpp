// The MDI shell: menus from a menu resource and their dispatch, window list, tool bar,
// status bar, MDI children with activation, sibling disabling and the Close item.
#include "guitestwindows.h"

#include "platform/gui/menu.h"
#include "platform/gui/shellwindow.h"
#include "platform/gui/windowclasses.h"
#include "support/guifind.h"

#include <QAction>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QStatusBar>
#include <QToolBar>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using guitest::LoggingWindow;

namespace {

// A shell that keeps a trace of what a menu item set off: its own handlers and the MENUCOMMAND
// fallback append to log, so a test can compare the order of calls and also see that a call did
// not happen.
class TestShell : public SHELLWINDOW
{
public:
    TestShell()
    {
        // The leading :: is needed because inside the class plain MENU finds the inherited member
        // function, not the type.
        MENU(std::make_shared<::MENU>(guitest::testMenu("testshellmenu.json")));
        ENABLESTATUSBAR();
        ENABLETOOLBAR();
    }
    QString className() const override { return QStringLiteral("TESTSHELL"); }
    const gui::HandlerTable &handlers() const override
    {
        // Built once, on the first call, and shared by every TestShell. The base class table goes
        // in first, so the events SHELLWINDOW handles itself stay reachable beside the two added
        // here.
        static const gui::HandlerTable t(&SHELLWINDOW::classHandlers(),
                                         {
                                             {"PSHTESTMITGLIED", gui::on(&TestShell::PSHTESTMITGLIED)},
                                             {"FILEEXIT", gui::on(&TestShell::FILEEXIT)},
                                         });
        return t;
    }
    // Opens a real child besides logging, so a test that dispatches this event must count one more
    // entry in mdiChildren().
    void PSHTESTMITGLIED()
    {
        log.push_back("PSHTESTMITGLIED");
        opened = gui::open<LoggingWindow>(this);
        opened->SHOW();
    }
    // Only logs and leaves the shell open; the dispatch test needs the shell alive afterwards to
    // see that this line was not written.
    void FILEEXIT() { log.push_back("FILEEXIT(shell)"); }
    // Reached when neither a handler nor a window class takes the item. The entry holds event name
    // and id, for example "MENUCOMMAND(NICHTDA,15176)".
    void MENUCOMMAND(MENUCOMMANDEVENT &e) override
    {
        log.push_back("MENUCOMMAND(" + e.EVENTNAME().name() + "," + std::to_string(e.ITEMID()) + ")");
    }
    std::vector<std::string> log;
    // The child opened last by PSHTESTMITGLIED. It is not reset when that child closes, so it may
    // be used only while the window lives.
    LoggingWindow *opened = nullptr;
};

// A child that answers FILEEXIT itself, as a form with its own menu does.
class ExitingChild : public DATAWINDOW
{
public:
    explicit ExitingChild(WINDOW *owner) : DATAWINDOW(owner) { CAPTION(QStringLiteral("Kind")); }
    QString className() const override { return QStringLiteral("EXITINGCHILD"); }
    const gui::HandlerTable &handlers() const override
    {
        static const gui::HandlerTable t(&DATAWINDOW::classHandlers(),
                                         {{"FILEEXIT", gui::on(&ExitingChild::FILEEXIT)}});
        return t;
    }
    // Counts and does not close, so the child is still there for the CLOSEALL that follows in the
    // dispatch test.
    void FILEEXIT() { ++exits; }
    int exits = 0;
};

// A child whose consent to closing is switched by allow, refusing at first. Since closes counts
// the CLOSE calls, a test can tell a refused attempt (still 0) from one that went through (1).
class RefusingChild : public DATAWINDOW
{
public:
    explicit RefusingChild(WINDOW *owner) : DATAWINDOW(owner) {}
    bool QUERYCLOSE(EVENT &) override { return allow; }
    void CLOSE(EVENT &) override { ++closes; }
    bool allow = false;
    int closes = 0;
};

// Texts in bar order with their & marks, so expected lists must spell the mnemonics too.
QStringList titles(const QMenuBar *bar)
{
    QStringList out;
    for (QAction *a : bar->actions())
        out << a->text();
    return out;
}

// Searches depth-first and compares the whole text, including & and any tab with accelerator text.
// A popup's own action is tested before its contents, so "&Mitglieder" yields the popup entry
// itself. Gives nullptr when nothing matches.
QAction *findAction(QMenu *menu, const QString &text)
{
    for (QAction *a : menu->actions()) {
        if (a->text() == text)
            return a;
        if (a->menu())
            if (QAction *found = findAction(a->menu(), text))
                return found;
    }
    return nullptr;
}

TEST(Menu, ReadsTheMenuResource)
{
    MENU menu(guitest::testMenu("testshellmenu.json"));
    // Stops here on a resource that did not load; the lines below dereference labels that would
    // then be absent.
    ASSERT_TRUE(menu.loadError().isEmpty()) << menu.loadError().toStdString();
    ASSERT_EQ(menu.ITEMS().size(), 3u);
    EXPECT_EQ(menu.NAMESYM(15168), rt::Symbol("PSHTESTMITGLIED"));
    EXPECT_EQ(menu.HYPERLABEL(15168)->CAPTION(), QStringLiteral("&Aktive"))
        << "the label's caption has no accelerator text";
    EXPECT_EQ(menu.HYPERLABEL(15167)->DESCRIPTION(), QStringLiteral("Daten der Mitglieder bearbeiten"));
    EXPECT_EQ(menu.HYPERLABEL(15176)->HELPCONTEXT(), QStringLiteral("Gitter"));
    EXPECT_TRUE(menu.ISCHECKED(15176));
    EXPECT_FALSE(menu.ISENABLED(15177));
    EXPECT_EQ(menu.item(15173), nullptr) << "separators are never registered";
    // A position counted from 0: 2 is "&Fenster", after "&Datei" and "&Optionen". It is the popup
    // that receives the window list.
    EXPECT_EQ(menu.AUTOUPDATE(), 2);
    // Asked in lower case although the handler tables spell it FILEEXIT: symbols have to match
    // regardless of case.
    EXPECT_EQ(menu.itemIdOf(rt::Symbol("fileexit")), 15174);
    // Registering an id that is already taken replaces its label, so the same item now sends QUIT.
    menu.REGISTERITEM(15174, std::make_shared<HYPERLABEL>(rt::Symbol("QUIT"), QStringLiteral("&Beenden")));
    EXPECT_EQ(menu.NAMESYM(15174), rt::Symbol("QUIT"));
    // An unknown resource name does not throw; the constructor leaves the reason in loadError().
    EXPECT_FALSE(MENU(QStringLiteral("GIBTESNICHT")).loadError().isEmpty());
}

// The product's main menu resource: every entry numbered depth-first, popups before
// their contents, separators numbered but not registered.
TEST(Menu, MainMenuResourceHasItsTree)
{
    MENU menu(QStringLiteral("MITSHELLMENU"));
    ASSERT_TRUE(menu.loadError().isEmpty()) << menu.loadError().toStdString();
    int popups = 0, commands = 0, separators = 0, expectedId = 15166;
    // A std::function, because the lambda calls itself for nested popups and could not name itself
    // if declared with auto.
    std::function<void(const std::vector<gui::MenuItem> &)> walk = [&](const std::vector<gui::MenuItem> &items) {
        for (const auto &i : items) {
            // The number is taken before the children are walked, which is what makes the order
            // depth-first with popups ahead of their contents. Separators use one up as well: 43 +
            // 93 + 9 = 145 entries run from 15166 to 15310. After a gap the counter is not
            // realigned, so the first failure reported is the one to look at.
            EXPECT_EQ(i.id, expectedId++) << i.caption.toStdString();
            // Tested first, so that a separator is not counted as a command and asked for a label.
            if (i.separator) {
                ++separators;
            } else if (i.isPopup()) {
                ++popups;
                walk(i.children);
            } else {
                ++commands;
                // A command without an event name would have nothing to dispatch.
                EXPECT_TRUE(i.label && !i.label->NAMESYM().isEmpty()) << i.id;
            }
        }
    };
    walk(menu.ITEMS());
    EXPECT_EQ(popups, 43);
    EXPECT_EQ(commands, 93);
    EXPECT_EQ(separators, 9);
    EXPECT_EQ(menu.AUTOUPDATE(), 6);
    // Index 6 is the same position that AUTOUPDATE() gave just above.
    EXPECT_EQ(menu.ITEMS()[6].caption, QStringLiteral("&Fenster"));
    EXPECT_EQ(menu.ITEMS()[5].children[14].caption, QStringLiteral("Umstellung auf das SEPA-Verfahren"));
    EXPECT_EQ(menu.NAMESYM(15252), rt::Symbol("PSHDTAETIKETSPENDERBROWSER"));
    EXPECT_EQ(menu.item(15197)->caption, QStringLiteral("Mitglieder &ohne Banklast ")) << "trailing blank kept";
    EXPECT_EQ(menu.HYPERLABEL(15182)->DESCRIPTION(), QStringLiteral("alle Mitglieder ohne "));
    // The leading blank has to survive loading, just as trailing ones do.
    EXPECT_EQ(menu.HYPERLABEL(15261)->DESCRIPTION().left(2), QStringLiteral(" M"));
    EXPECT_EQ(menu.HYPERLABEL(15293)->HELPCONTEXT(), QStringLiteral("Reindizieren"));
    EXPECT_EQ(menu.itemIdOf(rt::Symbol("PSHDTAKUNDLIST")), 15226) << "the first of two items with that event";
    EXPECT_FALSE(menu.ITEMS()[7].isPopup()) << "\"In&fo\" is a command on the bar itself";
}

TEST(Menu, ChildMenuResources)
{
    struct Case
    {
        const char *name;
        // Compared with the number of entries on the bar, so a plain command there would count
        // too.
        size_t popups;
        int accelerators;
        int toolButtons;
        // Position of the window list popup, from 0. In MITGLIEDMENU 3 is "&Fenster", the fourth
        // title; -1 points at no popup.
        int autoUpdate;
        int item;
        const char *event;
    };
    const Case cases[] = {{"MITCHILDMENU", 6, 8, 0, -1, 1114, "UNDO"},
                          {"MITGLIEDMENU", 5, 6, 6, 3, 18159, "DTAMITGLIED"}};
    for (const Case &c : cases) {
        MENU menu{QString::fromLatin1(c.name)};
        // Being an ASSERT inside the loop, this ends the whole test, so a first resource that
        // fails to load keeps the second from being tried.
        ASSERT_TRUE(menu.loadError().isEmpty()) << menu.loadError().toStdString();
        EXPECT_EQ(menu.ITEMS().size(), c.popups) << c.name;
        EXPECT_EQ(int(menu.accelerators().size()), c.accelerators) << c.name;
        int buttons = 0;
        // Tool bar entries include the gaps between buttons, which must not be counted as buttons.
        for (const auto &e : menu.toolBarEntries())
            buttons += e.separator ? 0 : 1;
        EXPECT_EQ(buttons, c.toolButtons) << c.name;
        EXPECT_EQ(menu.AUTOUPDATE(), c.autoUpdate) << c.name;
        EXPECT_EQ(menu.NAMESYM(c.item), rt::Symbol(c.event)) << c.name;
    }
    MENU child(QStringLiteral("MITCHILDMENU"));
    EXPECT_EQ(child.item(1112)->caption, QStringLiteral("&Beenden\tCtrl+F4"));
    EXPECT_EQ(child.NAMESYM(1113), rt::Symbol("EDIT")) << "pop-ups carry a label too";
    EXPECT_EQ(child.HYPERLABEL(1113)->HELPCONTEXT(), QStringLiteral("Edit"));
}

TEST(ShellWindow, MenuBarShowsTheResourceWithAcceleratorsAndChecks)
{
    TestShell shell;
    shell.SHOW();
    QMenuBar *bar = shell.mainWindow()->menuBar();
    EXPECT_EQ(titles(bar), QStringList({"&Datei", "&Optionen", "&Fenster"}));
    QMenu *file = bar->actions()[0]->menu();
    QAction *active = findAction(file, QStringLiteral("&Aktive\tStrg+M"));
    ASSERT_NE(active, nullptr) << "tab and accelerator text kept";
    // The caption keeps the German "Strg", but the shortcut must be the key sequence Qt knows as
    // Ctrl+M, otherwise the key would do nothing.
    EXPECT_EQ(active->shortcut(), QKeySequence(QStringLiteral("Ctrl+M")));
    QAction *grid = findAction(bar->actions()[1]->menu(), QStringLiteral("&Gitter"));
    ASSERT_NE(grid, nullptr);
    EXPECT_TRUE(grid->isChecked());
    // The QAction was fetched before this call, so the change has to reach the bar already built
    // and not just the menu's own data.
    shell.MENU()->CHECKITEM(15176, false);
    EXPECT_FALSE(grid->isChecked());
    EXPECT_FALSE(findAction(bar->actions()[1]->menu(), QStringLiteral("&Gesperrt"))->isEnabled());
    int separators = 0;
    // Looks at the top level of the popup alone; separators inside nested popups are not counted.
    for (QAction *a : file->actions())
        separators += a->isSeparator() ? 1 : 0;
    EXPECT_EQ(separators, 1);
}

TEST(ShellWindow, DispatchGoesToMethodThenClassThenMenuCommand)
{
    TestShell shell;
    shell.SHOW();
    int made = 0;
    // The factory makes a window known by its class name alone. Its return type is spelled out
    // because open() gives a DATAWINDOW pointer while the registry expects WINDOW.
    gui::registerWindowClass(rt::Symbol("TESTKLASSE"), [&made](WINDOW *owner) -> WINDOW * {
        ++made;
        return gui::open<DATAWINDOW>(owner);
    });
    shell.dispatchMenuItem(shell.MENU(), 15168); // method of the shell
    shell.dispatchMenuItem(shell.MENU(), 15169); // a window class
    shell.dispatchMenuItem(shell.MENU(), 15176); // neither: MENUCOMMAND
    shell.dispatchMenuItem(shell.MENU(), 15177); // disabled: nothing
    // The first entry comes from 15168 and the second from 15176. 15169 shows up in made instead,
    // and 15177 must leave no trace, not even through the MENUCOMMAND fallback.
    const std::vector<std::string> expected = {"PSHTESTMITGLIED", "MENUCOMMAND(NICHTDA,15176)"};
    EXPECT_EQ(shell.log, expected);
    EXPECT_EQ(made, 1);
    // One child from PSHTESTMITGLIED, one from the factory.
    EXPECT_EQ(shell.mdiChildren().size(), 2u);
    // The active child answers before the shell.
    auto *child = gui::open<ExitingChild>(&shell);
    child->SHOW();
    EXPECT_EQ(shell.activeChild(), child);
    // Triggers the action on the bar and does not call dispatchMenuItem, so the connection from
    // the bar to the dispatch is covered as well.
    findAction(shell.mainWindow()->menuBar()->actions()[0]->menu(), QStringLiteral("&Beenden"))->trigger();
    EXPECT_EQ(child->exits, 1);
    EXPECT_EQ(shell.log.size(), 2u) << "the shell's FILEEXIT was not called";
    shell.CLOSEALL();
    // Lets the event loop finish the cleanup of the closed children before they are counted.
    QApplication::processEvents();
    EXPECT_TRUE(shell.mdiChildren().empty());
}

TEST(ShellWindow, StatusBarShowsDescriptionsOfMenuItemsAndFocusedControls)
{
    TestShell shell;
    shell.SHOW();
    // Qt gives a widget the keyboard focus only in an active window, and the message for the
    // focused control below depends on that focus.
    shell.mainWindow()->activateWindow();
    QApplication::processEvents();
    QMenu *file = shell.mainWindow()->menuBar()->actions()[0]->menu();
    // hover() emits the signal that the mouse would cause, without the popup being open.
    findAction(file, QStringLiteral("&Beenden"))->hover();
    EXPECT_EQ(shell.STATUSBAR()->MESSAGE(), QStringLiteral("Arbeit mit dem Programm beenden"));
    findAction(file, QStringLiteral("&Mitglieder"))->hover();
    EXPECT_EQ(shell.STATUSBAR()->MESSAGE(), QStringLiteral("Daten der Mitglieder bearbeiten")) << "popups too";
    auto *w = gui::open<LoggingWindow>(&shell);
    w->SHOW();
    QApplication::processEvents();
    w->control(QStringLiteral("NAME"))->SETFOCUS();
    QApplication::processEvents();
    EXPECT_EQ(shell.STATUSBAR()->MESSAGE(), QStringLiteral("Nachname des Mitglieds"));
    // The clock stays off until DISPLAYTIME asks for it.
    EXPECT_FALSE(shell.STATUSBAR()->showsTime());
    shell.STATUSBAR()->DISPLAYKEYBOARD();
    shell.STATUSBAR()->DISPLAYTIME();
    EXPECT_TRUE(shell.STATUSBAR()->showsKeyboard());
    EXPECT_TRUE(shell.STATUSBAR()->showsTime());
    // A fixed clock makes the text independent of the time of day; 9:05 also shows that the hour
    // is padded to "09".
    shell.STATUSBAR()->setClockSource([] { return QTime(9, 5); });
    EXPECT_EQ(shell.STATUSBAR()->clockText(), QStringLiteral("09:05"));
    EXPECT_EQ(shell.STATUSBAR()->keyboardText(), QStringLiteral("EINFG"));
    w->ENDWINDOW();
}

// The description of the item under the mouse goes when the menu closes; a text the chosen
// item wrote meanwhile stays.
TEST(ShellWindow, TheMenusDescriptionGoesWhenTheMenuCloses)
{
    TestShell shell;
    shell.SHOW();
    shell.mainWindow()->activateWindow();
    QApplication::processEvents();
    // Stands on the bar before the menu opens. Once the menu closes the message is expected to be
    // empty, so this text must not come back.
    shell.STATUSBAR()->CONTROLTEXT(QStringLiteral("Mitarbeiter nicht gefunden!"));
    QMenu *file = shell.mainWindow()->menuBar()->actions()[0]->menu();
    for (bool itemWrites : {false, true}) {
        SCOPED_TRACE(itemWrites ? "the item writes" : "nothing chosen");
        // popup() returns at once, unlike exec(), so the test can go on while the menu is open.
        file->popup(QPoint(10, 10));
        QApplication::processEvents();
        findAction(file, QStringLiteral("&Beenden"))->hover();
        EXPECT_EQ(shell.STATUSBAR()->MESSAGE(), QStringLiteral("Arbeit mit dem Programm beenden"));
        // The text is written after the menu hides but before events run, since a QMenu hides
        // before it triggers the chosen action. The clearing must therefore notice that the
        // message is no longer the description; clearing regardless would wipe "Treffer".
        file->hide();
        if (itemWrites)
            shell.STATUSBAR()->SETMESSAGE(QStringLiteral("Treffer"));
        QApplication::processEvents();
        EXPECT_EQ(shell.STATUSBAR()->MESSAGE(), itemWrites ? QStringLiteral("Treffer") : QString());
    }
}

TEST(ShellWindow, WindowListToolBarAndArrangement)
{
    TestShell shell;
    shell.SHOW();
    auto *a = gui::open<DATAWINDOW>(&shell);
    a->CAPTION(QStringLiteral("Erstes"));
    a->SHOW();
    auto *b = gui::open<DATAWINDOW>(&shell);
    b->CAPTION(QStringLiteral("Zweites"));
    b->SHOW();
    QMenu *windows = shell.mainWindow()->menuBar()->actions()[2]->menu();
    // The window list is filled when the popup is about to show. The signal is sent by hand, as
    // the popup is not opened here.
    emit windows->aboutToShow();
    QStringList listed;
    // Window entries are the checkable ones in this popup. The star marks the checked one, here
    // the child shown last.
    for (QAction *act : windows->actions())
        if (act->isCheckable())
            listed << act->text() + (act->isChecked() ? "*" : "");
    EXPECT_EQ(listed, QStringList({"&1 Erstes", "&2 Zweites*"}));
    findAction(windows, QStringLiteral("&1 Erstes"))->trigger();
    EXPECT_EQ(shell.activeChild(), a);
    emit windows->aboutToShow(); // the list is rebuilt, not doubled
    int entries = 0;
    for (QAction *act : windows->actions())
        entries += act->isCheckable() ? 1 : 0;
    EXPECT_EQ(entries, 2);

    ASSERT_NE(shell.TOOLBAR(), nullptr);
    EXPECT_EQ(shell.TOOLBAR()->buttonCount(), 2);
    // Buttons are addressed by menu item id and take the same route as the menu. This opens a
    // third child, which the count at the end includes.
    EXPECT_TRUE(shell.TOOLBAR()->click(15168));
    EXPECT_EQ(shell.log.front(), "PSHTESTMITGLIED");
    // These two calls have no check of their own; they only have to run with two open, unminimised
    // data windows among the children.
    shell.ARRANGE(1);
    shell.ARRANGE(2);
    // ARRANGE(0) lines up minimised children, so one has to exist first.
    b->SHOW(SHOWMINIMIZED);
    shell.ARRANGE(0);
    // QRect::bottom() is top + height - 1, so a child flush with the edge of a viewport 400 high
    // has bottom 399.
    EXPECT_EQ(b->subWindow()->geometry().bottom(), shell.mdiArea()->viewport()->height() - 1)
        << "minimised children line up at the bottom";
    EXPECT_EQ(shell.mdiChildren().size(), 3u);
}

TEST(ShellWindow, ActivationReachesTheChildren)
{
    struct Child : DATAWINDOW
    {
        using DATAWINDOW::DATAWINDOW;
        // Each call appends one letter, so the order can be read from the string.
        void ACTIVATE(EVENT &) override { log += "A"; }
        void DEACTIVATE(EVENT &) override { log += "D"; }
        std::string log;
    };
    TestShell shell;
    shell.SHOW();
    auto *a = gui::open<Child>(&shell);
    a->SHOW();
    auto *b = gui::open<Child>(&shell);
    b->SHOW();
    shell.activate(a);
    // a is shown (A), loses to b (D) and is activated again (A); b gets A when shown and D when a
    // returns. No events are processed in between, so the calls must arrive directly.
    EXPECT_EQ(a->log, "ADA");
    EXPECT_EQ(b->log, "AD");
}

// A modal child closes: the window that was active before it comes back, whatever the
// order the windows were made in, also when it was the first or the last one made.
TEST(ShellWindow, ClosingAModalChildActivatesTheWindowBeforeIt)
{
    TestShell shell;
    shell.SHOW();
    shell.mainWindow()->activateWindow();
    QApplication::processEvents();
    std::vector<DATAWINDOW *> windows;
    // Three windows, so that the loop below takes the first, a middle and the last one made as
    // opener. With "Mitglieder" as opener, simply going back to the newest window would wrongly
    // give "Spender".
    for (const char *caption : {"Mitglieder", "Zahlungen", "Spender"}) {
        auto *w = gui::open<DATAWINDOW>(&shell);
        w->CAPTION(QString::fromLatin1(caption));
        w->SHOW();
        windows.push_back(w);
    }
    QApplication::processEvents();
    for (DATAWINDOW *opener : windows) {
        SCOPED_TRACE(opener->CAPTION().toStdString());
        shell.activate(opener);
        QApplication::processEvents();
        auto *dialog = gui::open<DATAWINDOW>(&shell);
        dialog->CAPTION(QStringLiteral("Dialog"));
        dialog->SHOW();
        dialog->setSiblingsEnabled(false);
        QApplication::processEvents();
        EXPECT_EQ(shell.activeChild(), dialog);
        // The siblings are released before the dialog ends, so the opener is enabled again when it
        // has to become active.
        dialog->setSiblingsEnabled(true);
        dialog->ENDWINDOW();
        QApplication::processEvents();
        EXPECT_EQ(shell.activeChild(), opener);
        // The shell's own record and Qt's must agree, otherwise the frame drawn as active would
        // belong to another window.
        EXPECT_EQ(shell.mdiArea()->activeSubWindow(), opener->subWindow());
        // StackingOrder lists from the bottom to the top, so the last entry is the front one.
        const auto stacked = shell.mdiArea()->subWindowList(QMdiArea::StackingOrder);
        ASSERT_FALSE(stacked.isEmpty());
        EXPECT_EQ(stacked.last(), opener->subWindow()) << "the opener is in front";
    }
}

TEST(DataWindow, SiblingsDisabledWhileModalAndCloseItemGreyed)
{
    TestShell shell;
    shell.SHOW();
    auto *a = gui::open<DATAWINDOW>(&shell);
    a->SHOW();
    auto *modal = gui::open<DATAWINDOW>(&shell);
    modal->SHOW();
    modal->setSiblingsEnabled(false);
    EXPECT_FALSE(a->subWindow()->isEnabled());
    EXPECT_TRUE(modal->subWindow()->isEnabled());
    modal->setSiblingsEnabled(true);
    EXPECT_TRUE(a->subWindow()->isEnabled());

    modal->setCloseEnabled(false);
    // The list holds pointers to the live actions, so the copy also shows the later change. Close
    // is the last entry of a QMdiSubWindow's system menu.
    const auto actions = modal->subWindow()->systemMenu()->actions();
    EXPECT_FALSE(actions.last()->isEnabled()) << "Close of the system menu is greyed";
    modal->subWindow()->close();
    EXPECT_FALSE(modal->isClosed()) << "the close box is refused while greyed";
    modal->setCloseEnabled(true);
    EXPECT_TRUE(actions.last()->isEnabled());
    modal->subWindow()->close();
    EXPECT_TRUE(modal->isClosed());
}

TEST(DataWindow, CloseSequenceAndLifetime)
{
    TestShell shell;
    shell.SHOW();
    // Lets closures still pending finish first, so that they cannot lower the count after it is
    // taken.
    QApplication::processEvents();
    const int before = gui::keptWindowCount();
    auto *w = gui::open<RefusingChild>(&shell);
    w->SHOW();
    EXPECT_FALSE(w->ENDWINDOW()) << "QUERYCLOSE refused";
    EXPECT_EQ(w->closes, 0);
    w->allow = true;
    EXPECT_TRUE(w->ENDWINDOW());
    EXPECT_EQ(w->closes, 1);
    // The window is hidden at once but deleted only while events are processed, so w can still be
    // read here and must not be touched after the next line.
    EXPECT_FALSE(w->subWindow()->isVisible());
    QApplication::processEvents();
    EXPECT_EQ(gui::keptWindowCount(), before) << "a closed window is deleted";
    EXPECT_TRUE(shell.mdiChildren().empty());
}

TEST(DataWindow, SubFormTakesTheSlotOfItsOwner)
{
    LoggingWindow owner;
    // Read before the sub form exists, because creating it hides the control whose place it takes.
    const QRect slot = owner.controlById(110)->widget()->geometry();
    DATAWINDOW sub(&owner, QString(), 110);
    EXPECT_TRUE(sub.isSubForm());
    // The sub form's frame takes the slot; its form and browse views share it.
    EXPECT_EQ(sub.widget()->geometry(), slot);
    EXPECT_EQ(sub.widget()->parentWidget(), owner.surface());
    EXPECT_FALSE(owner.controlById(110)->ISVISIBLE());
    ASSERT_EQ(owner.SUBFORMS().size(), 1u);
    EXPECT_EQ(owner.SUBFORMS()[0], &sub);
    EXPECT_EQ(sub.CURRENTVIEW(), rt::Symbol("FORMVIEW"));
    sub.VIEWTABLE();
    EXPECT_EQ(sub.CURRENTVIEW(), rt::Symbol("BROWSEVIEW"));
    sub.VIEWFORM();
    EXPECT_EQ(sub.CURRENTVIEW(), rt::Symbol("FORMVIEW"));
}

TEST(GetShell, WalksTheOwnerChainWithoutTheWindowItself)
{
    TestShell shell;
    DATAWINDOW child(&shell);
    // Two steps below the shell, so one look at the direct owner would not be enough.
    DATAWINDOW grandChild(&child);
    DATADIALOG dialog(&shell, guitest::testDialog("_testFrage.json"));
    EXPECT_EQ(gui::getShell(&grandChild), &shell);
    EXPECT_EQ(gui::getShell(&child), &shell);
    EXPECT_EQ(gui::getShell(&dialog), &shell);
    EXPECT_EQ(dialog.subWindow(), nullptr) << "a data dialog is no MDI child";
    EXPECT_TRUE(dialog.widget()->isWindow());
    // The search starts at the owner, and the shell has none; it must not find itself.
    EXPECT_EQ(gui::getShell(&shell), nullptr);
}

TEST(ShellWindow, ClientAreaPaintsThroughThePainter)
{
    TestShell shell;
    shell.SHOW();
    shell.setClientPainter([](QPainter &p, const QRect &r) { p.fillRect(r, QColor(0, 128, 0)); });
    // grab() renders the viewport straight into a pixmap, so the result does not depend on the
    // window being exposed on a screen.
    const QImage img = shell.mdiArea()->viewport()->grab().toImage();
    EXPECT_EQ(img.pixelColor(img.width() / 2, img.height() / 2), QColor(0, 128, 0));
    shell.setClientPainter(nullptr);
    const QImage plain = shell.mdiArea()->viewport()->grab().toImage();
    // Asks only for a different colour, as the normal background depends on the palette.
    EXPECT_NE(plain.pixelColor(plain.width() / 2, plain.height() / 2), QColor(0, 128, 0));
}

// A data window with the member-style child menu: its menu bar and tool bar show while
// it is active, and their record moves reach the data window's own operations.
TEST(ShellWindow, ChildMenuAndToolBarFollowTheActiveChild)
{
    // Three rows of one field in memory, with pos as the record pointer. names must not be empty,
    // since skip() clamps to 0..size-1. Declared ahead of the shell, so it outlives the windows
    // that use it.
    class Rows : public gui::DataServer
    {
    public:
        std::optional<gui::FieldInfo> fieldInfo(rt::Symbol f) const override
        {
            return f == rt::Symbol("NAME") ? std::optional<gui::FieldInfo>(gui::FieldInfo{u'C', 20, 0, {}})
                                           : std::nullopt;
        }
        // Ignores the symbol, since fieldInfo() admits no field but NAME.
        rt::Value fieldGet(rt::Symbol) override { return rt::Value(names[pos]); }
        bool fieldPut(rt::Symbol, const rt::Value &v) override
        {
            names[pos] = v.toString();
            return true;
        }
        bool goTop() override
        {
            pos = 0;
            return true;
        }
        bool goBottom() override
        {
            pos = int(names.size()) - 1;
            return true;
        }
        // Stops at the ends and still reports success: from row 2 skip(1) stays on 2, from row 0
        // skip(-1) stays on 0.
        bool skip(int n) override
        {
            pos = std::clamp(pos + n, 0, int(names.size()) - 1);
            return true;
        }
        bool eof() const override { return false; }
        QStringList names{QStringLiteral("Abel"), QStringLiteral("Huber"), QStringLiteral("Zander")};
        int pos = 0;
    } rows;
    TestShell shell;
    shell.SHOW();
    auto *plain = gui::open<DATAWINDOW>(&shell);
    plain->SHOW();
    auto *member = gui::open<LoggingWindow>(&shell);
    member->MENU(std::make_shared<MENU>(QStringLiteral("MITGLIEDMENU")));
    member->USE(&rows);
    member->SHOW();
    EXPECT_EQ(titles(shell.mainWindow()->menuBar()),
              QStringList({"&Datei", "&Bearbeiten", "&Ansicht", "&Fenster", "&Hilfe"}));
    ASSERT_NE(shell.TOOLBAR(), nullptr);
    EXPECT_EQ(shell.TOOLBAR()->buttonCount(), 6);
    auto *name = testsupport::findControl<SINGLELINEEDIT>(*member, "NAME");
    EXPECT_EQ(name->TEXTVALUE(), QStringLiteral("Abel"));
    shell.TOOLBAR()->click(18164); // next record
    EXPECT_EQ(name->TEXTVALUE(), QStringLiteral("Huber"));
    shell.TOOLBAR()->click(18166); // last record
    EXPECT_EQ(name->TEXTVALUE(), QStringLiteral("Zander"));
    // With the old text selected, typing replaces "Zander" and is not added to it.
    name->SELECTALL();
    guitest::typeText(name->widget(), QStringLiteral("Zahn"));
    // shownMenu() is the menu of the active child; the shell's own MENU() belongs to a different
    // resource.
    shell.dispatchMenuItem(shell.shownMenu(), 18165); // first record, through the menu
    // Row 2 was current while typing. Written after the move, "Zahn" would have landed in row 0
    // and replaced "Abel".
    EXPECT_EQ(rows.names[2], QStringLiteral("Zahn")) << "the change was written before the move";
    EXPECT_EQ(name->TEXTVALUE(), QStringLiteral("Abel"));
    // This child has no menu of its own, so the shell's menu comes back.
    shell.activate(plain);
    EXPECT_EQ(titles(shell.mainWindow()->menuBar()), QStringList({"&Datei", "&Optionen", "&Fenster"}));
    EXPECT_EQ(shell.TOOLBAR()->buttonCount(), 2) << "the shell's own tool bar again";
    // Detaches the window from rows before either goes out of scope. The cast gives the null
    // pointer the type of a data server.
    member->USE(static_cast<gui::DataServer *>(nullptr));
}

TEST(ShellWindow, GreyedCloseKeepsTheShellOpen)
{
    TestShell shell;
    shell.SHOW();
    shell.setCloseEnabled(false);
    // Goes through the frame's close(), the way the close box does, and not through a method of
    // the shell.
    shell.mainWindow()->close();
    EXPECT_FALSE(shell.isClosed());
    shell.setCloseEnabled(true);
    shell.mainWindow()->close();
    EXPECT_TRUE(shell.isClosed());
}

} // namespace
