// More of the window bases: read-only switching, changed controls, the pop-up menu and
// its dispatch, the multi-line edit, and the shell's registries and background.
#include "frameworktest.h"

#include "framework/dtawindow.h"
#include "framework/shellbackground.h"
#include "framework/standardcontrols.h"
#include "framework/winshellabstract.h"
#include "support/guifind.h"

#include <QMdiArea>
#include <QPlainTextEdit>

using testsupport::findControl;

namespace {

// The path climbs one level out of the test data directory, so the real menu description is loaded
// and not a test copy. QUENDEL_TEST_DATA_DIR has to be defined by the build as a string literal.
QString menuPath()
{
    return QDir(QStringLiteral(QUENDEL_TEST_DATA_DIR)).filePath(QStringLiteral("../framework/menus/_fwPopup.json"));
}

// Stands in as the owner window in the pop-up test. Beyond the base handlers it answers
// OWNERCOMMAND alone, so an entry in its log proves that a command went on from the owned window.
class Host : public DTAWINDOW
{
public:
    Host() : DTAWINDOW(nullptr) {}
    const gui::HandlerTable &handlers() const override
    {
        // Being static, the table is built on the first call and shared by all instances. That is
        // why a handler captures nothing and gets its window through self.
        static const gui::HandlerTable t(&DTAWINDOW::classHandlers(),
                                         {
                                             {"OWNERCOMMAND",
                                              [](rt::Object &self, const std::vector<rt::Value> &) -> rt::Value {
                                                  // The cast to a reference throws std::bad_cast if
                                                  // the table is ever used with an object that is not
                                                  // a Host.
                                                  dynamic_cast<Host &>(self).log.push_back("owner");
                                                  return rt::Value();
                                              }},
                                         });
        return t;
    }
    std::vector<std::string> log;
};

// A window built from the member template, which supplies the controls the tests look up by name.
// It may have no owner; the owner matters only where commands or help requests travel upwards.
class Task : public DTAWINDOW
{
public:
    explicit Task(WINDOW *owner) : DTAWINDOW(owner, fwtest::templatePath("_fwMitglied.json")) {}
    const gui::HandlerTable &handlers() const override
    {
        static const gui::HandlerTable t(&DTAWINDOW::classHandlers(),
                                         {
                                             {"PSHSAVE",
                                              [](rt::Object &self, const std::vector<rt::Value> &) -> rt::Value {
                                                  dynamic_cast<Task &>(self).log.push_back("save");
                                                  return rt::Value();
                                              }},
                                             {"PING",
                                              [](rt::Object &self, const std::vector<rt::Value> &) -> rt::Value {
                                                  dynamic_cast<Task &>(self).log.push_back("ping");
                                                  return rt::Value();
                                              }},
                                         });
        return t;
    }
    // Handlers append in call order, so comparing the whole vector catches a missing call as well
    // as a repeated one.
    std::vector<std::string> log;
};

class BehaviourTest : public fwtest::FrameworkTest
{
};

TEST_F(BehaviourTest, ReadOnlySwitchesEveryControlAndKeepsTheFocus)
{
    Task w(nullptr);
    w.SHOW();
    // Qt gives the keyboard focus only to a widget in the active window, so activation comes
    // before SETFOCUS and the events are processed before the switch to read-only.
    w.widget()->activateWindow();
    auto *vorname = findControl<SLESTANDARD>(w, "VORNAME");
    vorname->SETFOCUS();
    fwtest::processEvents();
    w.SETREADONLY();
    fwtest::processEvents();
    EXPECT_TRUE(w.READONLY());
    EXPECT_FALSE(w.EDIT());
    EXPECT_TRUE(vorname->READONLY());
    EXPECT_TRUE(vorname->HASFOCUS()) << "the focus comes back to the current control";
    EXPECT_EQ(vorname->BACKGROUND(), framework::brushNotFocus());
    EXPECT_FALSE(findControl<PUSHBUTTON>(w, "PSHSAVE")->ISENABLED()) << "no read-only state: disabled";
    EXPECT_FALSE(findControl<CHKSTANDARD>(w, "AKTIV")->ISENABLED());
    w.SETREADWRITE();
    EXPECT_FALSE(vorname->READONLY());
    EXPECT_TRUE(findControl<PUSHBUTTON>(w, "PSHSAVE")->ISENABLED());
    EXPECT_TRUE(findControl<CHKSTANDARD>(w, "AKTIV")->ISENABLED());
}

TEST_F(BehaviourTest, ChangedControlIsTheFirstChangedPosition)
{
    Task w(nullptr);
    EXPECT_EQ(w.CHANGEDCONTROL(), 0);
    // The later position is marked first, so an answer based on the order of marking would give 4.
    // CONTROLS() counts from 0 and CHANGEDCONTROL from 1: index 1 gives 2, which leaves 0 free to
    // mean that nothing has changed.
    w.CONTROLS()[3]->VALUECHANGED(true);
    w.CONTROLS()[1]->VALUECHANGED(true);
    EXPECT_EQ(w.CHANGEDCONTROL(), 2);
    // Both calls use key 1, yet two entries remain: a repeated key adds an entry and does not
    // overwrite the old one.
    w.SETKEY(rt::Value(1), rt::Value("a")).SETKEY(rt::Value(1), rt::Value("b"));
    EXPECT_EQ(w.SETKEY().size(), 2u) << "entries are never removed";
}

TEST_F(BehaviourTest, PopupItemsGoToTheWindowElseToTheOwner)
{
    Host host;
    Task w(&host);
    auto menu = std::make_shared<MENU>(menuPath());
    ASSERT_TRUE(menu->loadError().isEmpty()) << menu->loadError().toStdString();
    // The event gets a plain pointer to the menu, so the shared pointer above has to outlive the
    // events made from it.
    MENUCOMMANDEVENT save(11, rt::Symbol("PSHSAVE"), menu.get());
    w.MENUCOMMAND(save);
    EXPECT_TRUE(w.log.empty()) << "no pop-up menu set: nothing happens";
    w.POPUPMENU(menu);
    w.MENUCOMMAND(save);
    MENUCOMMANDEVENT owner(12, rt::Symbol("OWNERCOMMAND"), menu.get());
    w.MENUCOMMAND(owner);
    // NOBODY has a handler in neither window. The two log comparisons after it therefore also show
    // that an unknown command is dropped without a trace.
    MENUCOMMANDEVENT nobody(13, rt::Symbol("NOBODY"), menu.get());
    w.MENUCOMMAND(nobody);
    EXPECT_EQ(w.log, (std::vector<std::string>{"save"}));
    EXPECT_EQ(host.log, (std::vector<std::string>{"owner"}));
    // Positions the menu does not have show nothing.
    w.POPUPMENUNO(-1);
    w.SHOWPOPUP();
    w.POPUPMENUNO(5);
    w.SHOWPOPUP();
}

TEST_F(BehaviourTest, AStockPhraseFromTheContextMenuGoesIntoTheEdit)
{
    Task w(nullptr);
    auto menu = std::make_shared<MENU>(menuPath());
    auto *name = findControl<SLESTANDARD>(w, "NAME");
    name->CONTEXTMENU(menu);
    name->TEXTVALUE(QStringLiteral("Hallo"));
    // "Hallo" has five characters, so 5 to 5 is an empty selection behind the last one. The phrase
    // is inserted there, with a blank put between it and the existing text.
    name->SELECTION(gui::Selection{5, 5});
    MENUCOMMANDEVENT phrase(20, rt::Symbol("PHRASE"), menu.get());
    w.MENUCOMMAND(phrase);
    EXPECT_EQ(name->TEXTVALUE().trimmed(), QStringLiteral("Hallo Mit freundlichen Grüßen"));
}

TEST_F(BehaviourTest, MultiLineEditColoursAndPastesPhrasesAsLines)
{
    DTAWINDOW w(nullptr);
    // The window takes ownership through the unique_ptr and hands back a plain pointer, valid as
    // long as the window lives. The cast relies on the returned control being the one just passed
    // in.
    auto *mle = static_cast<MLESTANDARD *>(w.addControl(std::make_unique<MLESTANDARD>(&w, 300)));
    EXPECT_EQ(mle->FONT(), framework::editFont());
    FOCUSCHANGEEVENT got(true);
    mle->FOCUSCHANGE(got);
    EXPECT_EQ(mle->BACKGROUND(), framework::brushFocus());
    mle->READONLY(true);
    EXPECT_EQ(mle->BACKGROUND(), framework::brushNotFocus());
    mle->FOCUSCHANGE(got);
    EXPECT_EQ(mle->BACKGROUND(), framework::brushNotFocus()) << "read-only stays grey";
    mle->READONLY(false);
    mle->TEXTVALUE(QStringLiteral("Gruß"));
    mle->SELECTION(gui::Selection{4, 4});
    // The semicolon separates lines. With the caret behind the four characters of "Gruß", the
    // first part joins after a blank and the second follows after a carriage return and line feed.
    mle->PASTEPHRASE(QStringLiteral("Zeile 1;Zeile 2"));
    EXPECT_EQ(mle->TEXTVALUE(), QStringLiteral("Gruß Zeile 1\r\nZeile 2"));
}

TEST_F(BehaviourTest, ShellSendsToChildrenAndKeepsControlRegistries)
{
    WINSHELLABSTRACT shell;
    shell.SHOW();
    Task *a = gui::open<Task>(&shell);
    DTAWINDOW *b = gui::open<DTAWINDOW>(&shell);
    shell.SENDTOCHILDREN(rt::Symbol("PING"));
    EXPECT_EQ(a->log, (std::vector<std::string>{"ping"})) << "children without the method are passed over";
    (void)b;

    DTAWINDOW holder(nullptr, fwtest::templatePath("_fwMitglied.json"));
    CONTROL *save = holder.control(QStringLiteral("PSHSAVE"));
    CONTROL *name = holder.control(QStringLiteral("NAME"));
    // The name edit goes into both registries and the save button into the tool bar's only, so the
    // steps below can tell the two lists apart.
    shell.REGISTERTOOLBARCONTROL(save).REGISTERTOOLBARCONTROL(name).REGISTERSTATUSBARCONTROL(name);
    shell.DISABLETOOLBARCONTROLS();
    EXPECT_FALSE(save->ISENABLED());
    EXPECT_FALSE(name->ISENABLED());
    // Unregistering does not touch the control's state: the button was disabled while registered
    // and stays so, because the enabling that follows no longer reaches it.
    shell.UNREGISTERTOOLBARCONTROL(save).ENABLETOOLBARCONTROLS();
    EXPECT_FALSE(save->ISENABLED()) << "no longer registered";
    EXPECT_TRUE(name->ISENABLED());
    // A second removal of the same control is harmless and leaves the name edit as the one entry.
    shell.UNREGISTERTOOLBARCONTROL(save);
    EXPECT_EQ(shell.toolBarControls().size(), 1u);
    shell.DISABLESTATUSBARCONTROLS();
    EXPECT_FALSE(name->ISENABLED());
    shell.CLOSECHILDREN();
}

TEST_F(BehaviourTest, GradientBackgroundPaintsTheMdiClient)
{
    WINSHELLABSTRACT shell;
    shell.mainWindow()->resize(400, 300);
    shell.SHOW();
    shell.SHELLWITHGRADIENT();
    fwtest::processEvents();
    QWidget *client = shell.mdiArea()->viewport();
    const QImage img = client->grab().toImage();
    ASSERT_GT(img.height(), 10);
    // The samples lie one row inside the top and bottom edges. The red channel is enough to tell
    // near white from black.
    EXPECT_GT(qRed(img.pixel(2, 1)), 200) << "almost white at the top";
    EXPECT_LT(qRed(img.pixel(2, img.height() - 2)), 20) << "black at the bottom";
    shell.SHELLWITHCENTREDBITMAP();
    EXPECT_TRUE(shell.backgroundBitmap()->isEmpty()) << "the program carries no bmpBackground";
    // The painter state is reached through a function and not through the shell, so it is reset
    // here to keep this background out of later tests.
    framework::shellPainterState() = {};
}

} // namespace

namespace {

TEST_F(BehaviourTest, HelpForTheWindowGoesToTheShellsHelpDisplay)
{
    WINSHELLABSTRACT shell;
    auto help = std::make_shared<HELPDISPLAY>();
    shell.HELPDISPLAY(help);
    Task *w = gui::open<Task>(&shell);
    w->HYPERLABEL(
        std::make_shared<::HYPERLABEL>(rt::Symbol("TASK"), QString(), QString(), QStringLiteral("Mitglieder")));
    w->HELPREQUEST(QStringLiteral("Eigene"));
    EXPECT_EQ(help->lastTopic(), QString()) << "the request names its own context";
    // An empty context makes the window fall back on its hyper label, whose last argument,
    // "Mitglieder", becomes the topic.
    HELPREQUESTEVENT f1(nullptr, QString());
    w->HELPREQUEST(f1);
    EXPECT_EQ(help->lastTopic(), QStringLiteral("Mitglieder"));
    Task orphan(nullptr);
    orphan.HYPERLABEL(w->HYPERLABEL());
    orphan.HELPREQUEST(QString()); // no shell above: nothing
    shell.CLOSECHILDREN();
}

} // namespace
