// The main window: the tables it opens, its child registry, the broadcast, closing and
// the "not implemented" answer of its menu.
#include "shelltest.h"

#include "data/tablecatalogue.h"
#include "platform/gui/app.h"
#include "platform/gui/edits.h"
#include "platform/gui/shellwindow.h"
#include "platform/gui/statusbar.h"
#include "platform/gui/textbox.h"
#include "shell/childmenus.h"
#include "shell/mitshellmenu.h"
#include "shell/mitwindow.h"
#include "shell/printerdialogs.h"
#include "support/scriptedreplies.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPrinterInfo>

namespace {

// A task window that notes the broadcasts it receives; `closeOnMessage` closes another
// window from inside the broadcast, as a receiver may.
class NoteWindow : public CHILDAPPWINDOW
{
public:
    explicit NoteWindow(WINDOW *owner) : CHILDAPPWINDOW(owner) {}
    QString className() const override { return QStringLiteral("NOTEWINDOW"); }
    // Handlers are found by name. The table is built once and linked to that of CHILDAPPWINDOW, so
    // the base class's entries stay reachable and only the broadcast receiver is added.
    const gui::HandlerTable &handlers() const override
    {
        static const gui::HandlerTable table(
            &CHILDAPPWINDOW::classHandlers(),
            {{"RECEIVEBROADCASTMESSAGE", gui::on(&NoteWindow::RECEIVEBROADCASTMESSAGE)}});
        return table;
    }
    void RECEIVEBROADCASTMESSAGE(rt::Symbol message)
    {
        // Noted before the other window is closed, so the message counts even when closing
        // disturbs the broadcast.
        received.push_back(message);
        if (closeOnMessage)
            closeOnMessage->ENDWINDOW();
    }
    std::vector<rt::Symbol> received;
    // Not owned, and not cleared after use: the window must still be alive at each broadcast this
    // one receives.
    WINDOW *closeOnMessage = nullptr;
};

// A window without a broadcast receiver.
class DeafWindow : public CHILDAPPWINDOW
{
public:
    using CHILDAPPWINDOW::CHILDAPPWINDOW;
};

class MitWindowTest : public shelltest::DataDirTest
{
protected:
    void SetUp() override
    {
        // The data directory has to exist before the shell opens, because the shell puts its
        // tables there.
        shelltest::DataDirTest::SetUp();
        m_shell = gui::open<MITWINDOW>(nullptr);
    }
    void TearDown() override
    {
        // A test may have closed the shell itself. Whether the window still exists is asked first,
        // because isClosed() must not be called on a deleted one.
        if (gui::isLiveWindow(m_shell) && !m_shell->isClosed()) {
            testsupport::ScriptedReplies r;
            // Ending the shell asks the user, so the Yes has to be scripted before ENDWINDOW.
            r.box(QStringLiteral("Möchten Sie das Programm  wirklich beenden?"), BOXREPLYYES);
            m_shell->ENDWINDOW();
        }
        // Lets pending deletions of windows run while the data directory still exists.
        shelltest::processEvents();
        shelltest::DataDirTest::TearDown();
    }
    // Opening a window with the shell as owner does not enter it in the registry; ADDCHILDWINDOW
    // does that.
    NoteWindow *note()
    {
        auto *w = gui::open<NoteWindow>(m_shell);
        m_shell->ADDCHILDWINDOW(w);
        return w;
    }
    MITWINDOW *m_shell = nullptr;
};

TEST_F(MitWindowTest, OpensEveryCataloguedTableButTheSepaCounter)
{
    const QStringList files = QDir(m_dir.path()).entryList(QDir::Files);
    for (const data::CatalogueEntry &entry : data::shellCatalogue()) {
        // Compared without regard to case, as the catalogue and the directory may spell a file
        // name differently.
        const QString file = QString::fromStdString(data::tableInfo(entry.className).fileName);
        EXPECT_TRUE(files.contains(file, Qt::CaseInsensitive)) << file.toStdString();
    }
    EXPECT_FALSE(files.contains(QString::fromStdString(data::tableInfo("SEPANUM").fileName), Qt::CaseInsensitive));
    // The shell creates the tables but must not keep them open. A slot may also hold no server at
    // all, hence the test for null.
    for (const auto &entry : m_shell->SERVER())
        EXPECT_FALSE(entry.second && entry.second->USED()) << entry.first.name();
    EXPECT_EQ(m_shell->CBITMAPFILE(), m_dir.path() + QStringLiteral("/VARN901.bmp"));
}

TEST_F(MitWindowTest, RegistryKeepsRegistrationOrderAndRemovesOneEntryAtATime)
{
    NoteWindow *a = note();
    NoteWindow *b = note();
    // A second registration of the same window is kept as a second entry, giving a, b, a.
    m_shell->ADDCHILDWINDOW(a);
    EXPECT_EQ(m_shell->GETCHILDWINDOWS(), (std::vector<WINDOW *>{a, b, a}));
    // Takes out only the first entry for the window: a, b, a becomes b, a.
    m_shell->DELETECHILDWINDOW(a);
    EXPECT_EQ(m_shell->GETCHILDWINDOWS(), (std::vector<WINDOW *>{b, a}));
    m_shell->REMOVECHILD(b);
    EXPECT_EQ(m_shell->GETCHILDWINDOWS(), (std::vector<WINDOW *>{a}));
    auto *stranger = gui::open<DeafWindow>(m_shell);
    // This window was opened but never registered, so removing it must leave the list as it is.
    m_shell->DELETECHILDWINDOW(stranger);
    EXPECT_EQ(m_shell->GETCHILDWINDOWS(), (std::vector<WINDOW *>{a}));
}

TEST_F(MitWindowTest, ClosedWindowLeavesTheRegistryAtOnceAndAfterItsDeletion)
{
    NoteWindow *a = note();
    NoteWindow *b = note();
    ASSERT_TRUE(a->ENDWINDOW());
    EXPECT_EQ(m_shell->GETCHILDWINDOWS(), (std::vector<WINDOW *>{b}));
    // ENDWINDOW only closes the window; its object goes away when the events are processed. That
    // later step must not remove another entry.
    shelltest::processEvents();
    EXPECT_EQ(m_shell->GETCHILDWINDOWS(), (std::vector<WINDOW *>{b}));
    // With no sender every registered receiver gets the message. The closed window must not be
    // touched any more.
    m_shell->BROADCASTMESSAGE(nullptr, rt::Symbol("SAVEADRESSEN"));
    EXPECT_EQ(b->received.size(), 1u);
}

TEST_F(MitWindowTest, BroadcastSkipsTheSenderAndWindowsWithoutReceiver)
{
    NoteWindow *sender = note();
    auto *deaf = gui::open<DeafWindow>(m_shell);
    // Registered between the sender and the receivers, so the broadcast has to pass over it and go
    // on to the windows behind it.
    m_shell->ADDCHILDWINDOW(deaf);
    NoteWindow *first = note();
    NoteWindow *second = note();
    m_shell->BROADCASTMESSAGE(sender, rt::Symbol("SAVEADRESSEN"));
    EXPECT_TRUE(sender->received.empty());
    EXPECT_EQ(first->received, std::vector<rt::Symbol>{rt::Symbol("SAVEADRESSEN")});
    EXPECT_EQ(second->received, std::vector<rt::Symbol>{rt::Symbol("SAVEADRESSEN")});
}

TEST_F(MitWindowTest, BroadcastFromTheOnlyWindowReachesNobody)
{
    NoteWindow *only = note();
    m_shell->BROADCASTMESSAGE(only, rt::Symbol("SPENDQUIT"));
    EXPECT_TRUE(only->received.empty());
}

TEST_F(MitWindowTest, ReceiverClosingALaterWindowDuringTheBroadcast)
{
    NoteWindow *first = note();
    NoteWindow *second = note();
    NoteWindow *third = note();
    // The first receiver closes the second while the shell is still going through its list. The
    // list shrinks from three entries to two, and the third window must still get the message
    // exactly once.
    first->closeOnMessage = second;
    m_shell->BROADCASTMESSAGE(nullptr, rt::Symbol("EDITSPENDEN"));
    EXPECT_EQ(first->received.size(), 1u);
    EXPECT_EQ(third->received.size(), 1u);
    EXPECT_EQ(m_shell->GETCHILDWINDOWS(), (std::vector<WINDOW *>{first, third}));
}

TEST_F(MitWindowTest, BroadcastThroughALateBoundSend)
{
    NoteWindow *sender = note();
    NoteWindow *other = note();
    ASSERT_TRUE(m_shell->respondsTo(rt::Symbol("BROADCASTMESSAGE")));
    // The sender travels as a reference inside a Value. The shell has to recover the same window
    // from it, or the sender would receive its own message.
    m_shell->send(rt::Symbol("BROADCASTMESSAGE"), {rt::Value(sender->ref()), rt::Value(rt::Symbol("EDITBANKEN"))});
    EXPECT_TRUE(sender->received.empty());
    EXPECT_EQ(other->received, std::vector<rt::Symbol>{rt::Symbol("EDITBANKEN")});
}

TEST_F(MitWindowTest, CloseAllChildrenEmptiesTheRegistry)
{
    note();
    note();
    // Both children close without a question, so no reply is scripted.
    EXPECT_TRUE(m_shell->CLOSEALLCHILDREN());
    EXPECT_TRUE(m_shell->GETCHILDWINDOWS().empty());
}

TEST_F(MitWindowTest, QuittingAsksAndNoKeepsEverythingOpen)
{
    NoteWindow *child = note();
    {
        testsupport::ScriptedReplies r;
        r.box(QStringLiteral("Möchten Sie das Programm  wirklich beenden?"), BOXREPLYNO);
        // The answer No makes ENDWINDOW return false and leaves the shell and its children as they
        // were.
        EXPECT_FALSE(m_shell->ENDWINDOW());
        ASSERT_EQ(r.boxesShown().size(), 1u);
        EXPECT_EQ(r.boxesShown()[0].caption, QStringLiteral("Verazaradororuzireda"));
        // BUTTONDEFAULT2 puts the default on the second button, which is No in a Yes/No box, so a
        // hasty Enter does not quit.
        EXPECT_EQ(r.boxesShown()[0].style, unsigned(BOXYESNO | BOXICONQUESTIONMARK | BUTTONDEFAULT2));
    }
    EXPECT_FALSE(m_shell->isClosed());
    EXPECT_EQ(m_shell->GETCHILDWINDOWS(), (std::vector<WINDOW *>{child}));
    testsupport::ScriptedReplies r;
    r.box(QStringLiteral("Möchten Sie das Programm  wirklich beenden?"), BOXREPLYYES);
    // The menu item leads to the same question as ENDWINDOW, this time answered with Yes.
    m_shell->dispatchMenuItem(m_shell->MENU(), m_shell->MENU()->itemIdOf(rt::Symbol("FILEEXIT")));
    EXPECT_TRUE(m_shell->isClosed());
}

TEST_F(MitWindowTest, MenuItemThatNothingAnswersSaysSo)
{
    testsupport::ScriptedReplies r;
    // The message names the event of the menu item, so a missing option can be told from the box
    // alone.
    r.box(QStringLiteral("Option PSHDTAETIKETSPENDERBROWSER noch nicht implementiert."), BOXREPLYOK);
    ::MENU *menu = m_shell->MENU();
    m_shell->dispatchMenuItem(menu, menu->itemIdOf(rt::Symbol("PSHDTAETIKETSPENDERBROWSER")));
    ASSERT_EQ(r.boxesShown().size(), 1u);
    EXPECT_EQ(r.boxesShown()[0].caption, QStringLiteral("Verazaradororuzireda"));
}

// An application object with a method of its own, which the shell's MENUCOMMAND tries
// before it says that the option is missing.
class CountingApp : public APP
{
public:
    // Claims a single method, so every other event still takes its usual way through the shell.
    bool respondsTo(rt::Symbol method) const override { return method == rt::Symbol("PSHDTAETIKETSPENDERBROWSER"); }
    rt::Value send(rt::Symbol method, const std::vector<rt::Value> &) override
    {
        // Counts only the claimed method; a call with another name returns an empty value and
        // leaves the counter alone.
        if (respondsTo(method))
            ++calls;
        return {};
    }
    int calls = 0;
};

TEST_F(MitWindowTest, MenuCommandTriesTheApplicationObjectFirst)
{
    // The object is never handed to the shell: constructing it is enough for the shell to find it.
    // It is destroyed at the end of the test, before TearDown closes the shell.
    CountingApp app;
    ::MENU *menu = m_shell->MENU();
    m_shell->dispatchMenuItem(menu, menu->itemIdOf(rt::Symbol("PSHDTAETIKETSPENDERBROWSER")));
    EXPECT_EQ(app.calls, 1);
}

TEST_F(MitWindowTest, WindowCommandsReachTheShell)
{
    // Only asks whether the shell knows these commands, without running them.
    for (const char *event : {"WINDOWCASCADE", "WINDOWTILE", "WINDOWARRANGEICONS", "HELPINDEX"})
        EXPECT_TRUE(m_shell->respondsTo(rt::Symbol(event))) << event;
    m_shell->HELPUSINGHELP();
    EXPECT_EQ(m_shell->HELPDISPLAY()->lastTopic(), QStringLiteral("HelpOnHelp"));
}

TEST_F(MitWindowTest, PrinterSetupEndsInThePrinterChoiceOwnedByTheShell)
{
    // With a printer the device's own set-up dialog comes first and waits for a user.
    if (!QPrinterInfo::availablePrinters().isEmpty())
        GTEST_SKIP() << "a printer is installed";
    testsupport::ScriptedReplies r;
    WINDOW *owner = nullptr;
    // The owner is copied while the dialog is still open, and cancelling then ends it so that the
    // command below can return.
    r.dialog(QStringLiteral("PRINTERDIALOG"), [&](DIALOGWINDOW &d) {
        owner = d.OWNER();
        static_cast<PRINTERDIALOG &>(d).CANCELBUTTON();
    });
    EXPECT_TRUE(m_shell->respondsTo(rt::Symbol("FILEPRINTERSETUP")));
    m_shell->send(rt::Symbol("FILEPRINTERSETUP"), {});
    EXPECT_EQ(owner, m_shell);
}

// A key as Qt delivers it: to the focus widget, else to the window.
void sendKey(MITWINDOW *shell, int key)
{
    for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        // Looked up again for each event, since handling the press may move the focus before the
        // release is sent.
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : shell->mainWindow();
        QKeyEvent e(type, key, Qt::NoModifier);
        QApplication::sendEvent(target, &e);
    }
    shelltest::processEvents();
}

TEST_F(MitWindowTest, StatusBarShowsTheKeyboardStateAndTheRunningClock)
{
    ::STATUSBAR *bar = m_shell->STATUSBAR();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->showsKeyboard());
    EXPECT_TRUE(bar->showsTime());
    m_shell->SHOW();
    shelltest::processEvents();
    // The texts below expect EINFG, which is shown while this toggle is off. A toggle left on by
    // another test would change them all.
    ASSERT_FALSE(gui::insertToggle());

    // Each press of a lock key flips its own word: Caps Lock adds GROSS, Num Lock adds NUM, and
    // the second Caps Lock takes GROSS away but leaves NUM.
    sendKey(m_shell, Qt::Key_CapsLock);
    EXPECT_EQ(bar->keyboardText(), QStringLiteral("GROSS EINFG"));
    sendKey(m_shell, Qt::Key_NumLock);
    EXPECT_EQ(bar->keyboardText(), QStringLiteral("GROSS NUM EINFG"));
    sendKey(m_shell, Qt::Key_CapsLock);
    EXPECT_EQ(bar->keyboardText(), QStringLiteral("NUM EINFG"));
    // The Insert toggle that the edits switch shows at the next key.
    gui::setInsertToggle(true);
    sendKey(m_shell, Qt::Key_A);
    EXPECT_EQ(bar->keyboardText(), QStringLiteral("NUM ÜB"));
    // Also puts the toggle back for later tests, since it belongs to no window.
    gui::setInsertToggle(false);
    sendKey(m_shell, Qt::Key_A);
    EXPECT_EQ(bar->keyboardText(), QStringLiteral("NUM EINFG"));

    // The clock runs on its own.
    QTime now(9, 5);
    // The function holds a reference to the local variable, so changing `now` changes the time the
    // bar reads. It must be replaced before the test ends.
    bar->setClockSource([&now] { return now; });
    EXPECT_EQ(bar->clockText(), QStringLiteral("09:05"));
    now = QTime(9, 6);
    QElapsedTimer waited;
    waited.start();
    // Nothing tells the bar of the new time; only its own update can show it. The loop ends as
    // soon as the text changes and gives up after five seconds.
    while (bar->clockText() != QStringLiteral("09:06") && waited.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(bar->clockText(), QStringLiteral("09:06"));
    // Takes away the function that refers to `now`, because the bar lives on until TearDown.
    bar->setClockSource([] { return QTime::currentTime(); });
}

TEST_F(MitWindowTest, WindowMenuListsTheOpenChildren)
{
    m_shell->SHOW();
    NoteWindow *child = note();
    child->CAPTION(QStringLiteral("Mitglieder"));
    child->SHOW();
    QMenuBar *bar = m_shell->mainWindow()->menuBar();
    // Guards the access to index 6 below, which needs at least seven entries.
    ASSERT_GT(bar->actions().size(), 6);
    QAction *windowPopup = bar->actions().at(6);
    ASSERT_EQ(windowPopup->text(), QStringLiteral("&Fenster"));
    QMenu *list = windowPopup->menu();
    ASSERT_NE(list, nullptr);
    // Sent by hand because the list is brought up to date when the popup is about to open; this
    // way no menu has to appear on the screen.
    emit list->aboutToShow();
    QStringList texts;
    for (QAction *a : list->actions())
        texts << a->text();
    // The entry is the child's caption behind a running number, and the ampersand makes the digit
    // its access key.
    EXPECT_TRUE(texts.contains(QStringLiteral("&1 Mitglieder"))) << texts.join(QLatin1Char('|')).toStdString();
}

// A child window with a menu of its own: its events reach the child first, then the shell,
// then a class of that name, else the shell's "not implemented" box.
TEST_F(MitWindowTest, ChildMenuEventsReachTheShell)
{
    m_shell->SHOW();
    auto *child = gui::open<DeafWindow>(m_shell);
    child->MENU(std::make_shared<MITGLIEDMENU>());
    child->SHOW();
    // The shell shows the menu of the active child, so without this step shownMenu() need not be
    // the child's menu.
    m_shell->activate(child);
    ::MENU *menu = m_shell->shownMenu();
    ASSERT_EQ(menu, child->MENU());
    // The child has no handler of its own for this event, so it is the shell's help display that
    // changes.
    m_shell->dispatchMenuItem(menu, menu->itemIdOf(rt::Symbol("HELPINDEX")));
    EXPECT_EQ(m_shell->HELPDISPLAY()->lastTopic(), QStringLiteral("Index"));
    {
        testsupport::ScriptedReplies r;
        r.box(QStringLiteral("Option NEWMITGLIEDWINDOW noch nicht implementiert."), BOXREPLYOK);
        m_shell->dispatchMenuItem(menu, menu->itemIdOf(rt::Symbol("NEWMITGLIEDWINDOW")));
    }
    testsupport::ScriptedReplies r;
    r.box(QStringLiteral("Möchten Sie das Programm  wirklich beenden?"), BOXREPLYNO);
    // Quitting from the child's menu asks the same question as from the shell's own; the No keeps
    // the shell open for TearDown.
    m_shell->dispatchMenuItem(menu, menu->itemIdOf(rt::Symbol("FILEEXIT")));
    EXPECT_FALSE(m_shell->isClosed());
}

// The menus over their resources.
struct MenuCase
{
    const char *name;
    // A function and not a finished menu, so that each menu is created only when its case is
    // reached.
    std::function<std::shared_ptr<MENU>()> make;
    int autoUpdate;
    QString autoUpdateCaption;
};

TEST(ShellMenus, WindowListAndChecksAsTheMenusDefine)
{
    const std::vector<MenuCase> cases = {
        {"MITSHELLMENU", [] { return std::make_shared<MITSHELLMENU>(); }, 6, QStringLiteral("&Fenster")},
        {"MITGLIEDMENU", [] { return std::make_shared<MITGLIEDMENU>(); }, 3, QStringLiteral("&Fenster")},
    };
    for (const MenuCase &c : cases) {
        auto menu = c.make();
        ASSERT_TRUE(menu->loadError().isEmpty()) << c.name;
        // A position among the top-level entries counted from zero: 6 in the shell menu is the
        // seventh entry, the same "&Fenster" that the menu bar test opens.
        EXPECT_EQ(menu->AUTOUPDATE(), c.autoUpdate) << c.name;
        // Stops the test before the next line would read past the end of the list.
        ASSERT_GT(int(menu->ITEMS().size()), c.autoUpdate) << c.name;
        EXPECT_EQ(menu->ITEMS()[size_t(c.autoUpdate)].caption, c.autoUpdateCaption) << c.name;
    }
    MITCHILDMENU child;
    EXPECT_TRUE(child.ISCHECKED(MITCHILDMENU::kFormViewItem));
    EXPECT_EQ(child.itemIdOf(rt::Symbol("ABOUTDIALOG")), 1141);
}

TEST(ShellMenus, MainMenuCountsItsCommands)
{
    MITSHELLMENU menu;
    int commands = 0;
    // A std::function because the lambda calls itself, which it can do only through a named
    // variable captured by reference.
    std::function<void(const std::vector<gui::MenuItem> &)> walk = [&](const std::vector<gui::MenuItem> &items) {
        for (const gui::MenuItem &item : items) {
            // A popup is not counted itself, only the commands below it at any depth; separators
            // are left out.
            if (item.isPopup())
                walk(item.children);
            else if (!item.separator)
                ++commands;
        }
    };
    walk(menu.ITEMS());
    EXPECT_EQ(commands, 93);
}

} // namespace

namespace {

// The shell's file operations: a name that is no table gets the error box, a table opens
// in a standard data window that enters the registry.
TEST_F(MitWindowTest, DoOpenFileChecksTheNameAndOpensTablesInTheRegistry)
{
    {
        testsupport::ScriptedReplies r;
        // The name is refused for its ending: notiz.txt is never created here, yet the box speaks
        // of the file type.
        r.box(QStringLiteral("Kann notiz.txt nicht öffnen  - keine .dbf-Datei"), BOXREPLYOK);
        m_shell->DOOPENFILE(QStringLiteral("notiz.txt"), false);
    }
    // Only the difference is checked, so the test does not depend on what is registered at the
    // start.
    const size_t before = m_shell->GETCHILDWINDOWS().size();
    m_shell->DOOPENFILE(dataPath(QStringLiteral("Orte.dbf")), true);
    ASSERT_EQ(m_shell->GETCHILDWINDOWS().size(), before + 1);
    // New windows go to the end of the registry, so the last entry is the one just opened.
    EXPECT_EQ(m_shell->GETCHILDWINDOWS().back()->className(), QStringLiteral("STDDATAWINDOW"));
    m_shell->VERIFYDELETE(); // reads its setting and changes nothing
    EXPECT_EQ(m_shell->GETCHILDWINDOWS().size(), before + 1);
}

} // namespace
