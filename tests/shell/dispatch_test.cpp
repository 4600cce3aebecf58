// Menu commands of the main window: the command table against the main menu, a command
// whose class a subsystem registered, one whose class nobody registered, an event that
// names a class, and the rebuilding of the index bags.
#include "shelltest.h"

#include "data/tablecatalogue.h"
#include "data/tables.h"
#include "platform/dbf/cdx/bag.h"
#include "platform/gui/shellwindow.h"
#include "platform/gui/textbox.h"
#include "platform/gui/windowclasses.h"
#include "shell/dispatch.h"
#include "shell/mitshellmenu.h"
#include "shell/mitwindow.h"
#include "support/scriptedreplies.h"

#include <QDir>
#include <QFileInfo>

#include <set>

namespace {

// A task window that notes what it was sent and whether it was visible then.
class TaskWindow : public CHILDAPPWINDOW
{
public:
    explicit TaskWindow(WINDOW *owner) : CHILDAPPWINDOW(owner) {}
    QString className() const override { return QStringLiteral("TASKWINDOW"); }
    // The table is static, so it is built once, on the first call, and shared by all windows of
    // the class. Its first argument is the base class's table, which links the two entries here to
    // the handlers of CHILDAPPWINDOW.
    const gui::HandlerTable &handlers() const override
    {
        static const gui::HandlerTable table(
            &CHILDAPPWINDOW::classHandlers(),
            {{"SETUP", gui::on(&TaskWindow::SETUP)}, {"SETUPEDIT", gui::on(&TaskWindow::SETUPEDIT)}});
        return table;
    }
    void SETUP() { note(QStringLiteral("SETUP")); }
    void SETUPEDIT() { note(QStringLiteral("SETUPEDIT")); }
    void note(const QString &message)
    {
        messages << message;
        // Overwritten with every message, so it describes the moment of the last one.
        shownAtSetup = ISVISIBLE();
    }
    QStringList messages;
    // Also false when no message came at all, so it means something only together with a filled
    // message list.
    bool shownAtSetup = false;
};

// A window that cannot set itself up and closes from inside SETUP.
class FailingWindow : public TaskWindow
{
public:
    using TaskWindow::TaskWindow;
    const gui::HandlerTable &handlers() const override
    {
        // The qualified call bypasses virtual dispatch. A plain handlers() would come back to this
        // method while its static table is still being initialised.
        static const gui::HandlerTable table(&TaskWindow::handlers(), {{"SETUP", gui::on(&FailingWindow::SETUP)}});
        return table;
    }
    // Ends the window without calling note(), so the message list stays empty.
    void SETUP() { ENDWINDOW(); }
};

// Puts the same TaskWindow factory under whatever name is passed, so a command can find its class
// without the real subsystem. The window's className() remains "TASKWINDOW" regardless of that
// name.
void registerTaskClass(const char *name)
{
    gui::registerWindowClass(rt::Symbol(name), [](WINDOW *owner) { return gui::open<TaskWindow>(owner); });
}

// The command events of the main menu.
std::set<std::string> menuEvents()
{
    MITSHELLMENU menu;
    std::set<std::string> out;
    // A std::function captured by reference lets the lambda call itself for nested popups; a
    // lambda held in an auto variable could not name itself in its own body.
    std::function<void(const std::vector<gui::MenuItem> &)> walk = [&](const std::vector<gui::MenuItem> &items) {
        // A popup contributes only its children, not its own name, and an item without a label is
        // passed over. The set merges an event that appears in several places.
        for (const gui::MenuItem &item : items)
            if (item.isPopup())
                walk(item.children);
            else if (item.label)
                out.insert(item.label->NAMESYM().name());
    };
    walk(menu.ITEMS());
    return out;
}

TEST(TaskCommands, TableAgreesWithTheMainMenu)
{
    const auto &commands = shell::taskCommands();
    // A fixed count, so adding or removing a command needs a change here as well.
    EXPECT_EQ(commands.size(), 88u);
    std::set<std::string> events;
    // insert() reports false in second for a value already present, so this fails when two
    // commands share an event.
    for (const shell::TaskCommand &c : commands)
        EXPECT_TRUE(events.insert(c.event).second) << c.event;
    // Commands of the table that no item of the main menu triggers.
    const std::set<std::string> unreached = {"PSHQUARTKASS",     "PSHQUARTNEU",      "PSHQUARTETIKET",
                                             "PSHALLEMITWINDOW", "PSHOPTIONSVEREIN", "PSHQUARTSPENDKASSWINDOW",
                                             "PSHMONATSPENDKASS"};
    const std::set<std::string> inMenu = menuEvents();
    // Holds in both directions: a command missing from the menu must be in the list above, and one
    // in the list must be missing from the menu. Giving PSHQUARTKASS a menu item would compare
    // false with true and fail until it is taken off the list. The loop runs over the table, so
    // menu events without a table entry are not looked at.
    for (const shell::TaskCommand &c : commands)
        EXPECT_EQ(inMenu.count(c.event) == 0, unreached.count(c.event) == 1) << c.event;
}

TEST(TaskCommands, MessagesAndDepartingClassNames)
{
    struct Case
    {
        const char *event;
        const char *windowClass;
        shell::SetupMessage message;
    };
    // Mostly the exceptions: commands sent something other than SETUP, and two whose class is not
    // the event name without "PSH", such as PSHMITNUMLIST with DTAMITNUMLIST. The first row is an
    // ordinary command for comparison.
    const Case cases[] = {
        {"PSHDTAMITGLIEDBROWSER", "DTAMITGLIEDBROWSER", shell::SetupMessage::Setup},
        {"PSHDTABANKENBROWSER", "DTABANKENBROWSER", shell::SetupMessage::SetupEdit},
        {"PSHDTAWIR", "DTAWIR", shell::SetupMessage::SetupEdit},
        {"PSHDTAKASSIERERBROWSER", "DTAKASSIERERBROWSER", shell::SetupMessage::SetupEdit},
        {"PSHDTAIBANUMSETZ", "DTAIBANUMSETZ", shell::SetupMessage::None},
        {"PSHDTASPENDIBANUMSETZ", "DTASPENDIBANUMSETZ", shell::SetupMessage::None},
        {"PSHDTASEPAMANDAT", "DTASEPAMANDAT", shell::SetupMessage::None},
        {"PSHDTASPENDMANDAT", "DTASPENDMANDAT", shell::SetupMessage::None},
        {"PSHMITNUMLIST", "DTAMITNUMLIST", shell::SetupMessage::Setup},
        {"PSHDTAMITARBEITERBROWSER", "SUCHENWINDOWMITARBEITER", shell::SetupMessage::Setup},
    };
    for (const Case &c : cases) {
        const shell::TaskCommand *command = shell::findTaskCommand(rt::Symbol(c.event));
        // ASSERT and not EXPECT, because the pointer is dereferenced next.
        ASSERT_NE(command, nullptr) << c.event;
        EXPECT_STREQ(command->windowClass, c.windowClass);
        EXPECT_EQ(command->message, c.message) << c.event;
    }
    int others = 0;
    for (const shell::TaskCommand &c : shell::taskCommands())
        others += c.message != shell::SetupMessage::Setup;
    // The cases above hold three SetupEdit and four None rows, 3 + 4 = 7, so this total shows that
    // no further command departs from Setup.
    EXPECT_EQ(others, 7);
    // An event that is not in the table yields null, not a default entry.
    EXPECT_EQ(shell::findTaskCommand(rt::Symbol("PSHDTAETIKETSPENDERBROWSER")), nullptr);
}

// Opens the real main window over the base fixture's data directory, with task windows that merely
// record what they are sent. Tests reach a command through choose(), which goes by the menu's item
// id, or call PSHREINDEX() on the window directly.
class DispatchTest : public shelltest::DataDirTest
{
protected:
    void SetUp() override
    {
        shelltest::DataDirTest::SetUp();
        // Registered as their subsystems would; the places browser stays unregistered.
        for (const char *name : {"DTAMITGLIEDBROWSER", "DTABANKENBROWSER", "DTASEPAMANDAT", "EDITMINUMMERWINDOW"})
            registerTaskClass(name);
        // This one class gets the window that closes inside SETUP, for the test of a failed setup.
        gui::registerWindowClass(rt::Symbol("DTAJAHRLIST"),
                                 [](WINDOW *owner) { return gui::open<FailingWindow>(owner); });
        m_shell = gui::open<MITWINDOW>(nullptr);
        m_shell->SHOW();
    }
    void TearDown() override
    {
        // A test may have closed the main window and let it be deleted, so the pointer is checked
        // for life before anything is called on it. The second condition avoids ending a window
        // twice.
        if (gui::isLiveWindow(m_shell) && !m_shell->isClosed()) {
            testsupport::ScriptedReplies r;
            // Closing asks for confirmation, so the answer has to be scripted before ENDWINDOW().
            // The text has two blanks before "wirklich".
            r.box(QStringLiteral("Möchten Sie das Programm  wirklich beenden?"), BOXREPLYYES);
            m_shell->ENDWINDOW();
        }
        // Lets whatever the closed window left pending run while the base fixture is still set up.
        shelltest::processEvents();
        shelltest::DataDirTest::TearDown();
    }
    void choose(const char *event)
    {
        ::MENU *menu = m_shell->MENU();
        const int id = menu->itemIdOf(rt::Symbol(event));
        // Zero means the menu has no item for the event. ASSERT returns from this helper only, so
        // the calling test goes on and has to check the outcome itself.
        ASSERT_NE(id, 0) << event;
        m_shell->dispatchMenuItem(menu, id);
    }
    // Relies on the list keeping the order of opening, with the newest window at the back. The
    // result is null for an empty list and also when the last window is not a TaskWindow.
    TaskWindow *lastTask() const
    {
        const auto &children = m_shell->GETCHILDWINDOWS();
        return children.empty() ? nullptr : dynamic_cast<TaskWindow *>(children.back());
    }
    MITWINDOW *m_shell = nullptr;
};

TEST_F(DispatchTest, EachChoiceOpensSetsUpShowsAndRegistersAWindow)
{
    choose("PSHDTAMITGLIEDBROWSER");
    // Choosing the same command again must open a second window, not bring the first one forward.
    choose("PSHDTAMITGLIEDBROWSER");
    const auto &children = m_shell->GETCHILDWINDOWS();
    ASSERT_EQ(children.size(), 2u);
    EXPECT_NE(children[0], children[1]);
    for (WINDOW *w : children) {
        auto *task = dynamic_cast<TaskWindow *>(w);
        ASSERT_NE(task, nullptr);
        EXPECT_EQ(task->messages, QStringList{QStringLiteral("SETUP")});
        // The window must still have been hidden when SETUP arrived; the next check shows that it
        // became visible afterwards.
        EXPECT_FALSE(task->shownAtSetup);
        EXPECT_TRUE(task->ISVISIBLE());
        EXPECT_EQ(task->OWNER(), m_shell);
    }
}

TEST_F(DispatchTest, SetupMessageFollowsTheCommand)
{
    struct Case
    {
        const char *event;
        QStringList messages;
    };
    // One command for each message kind other than plain SETUP. The empty list stands for a
    // command that sends nothing, whose window must be shown all the same.
    const Case cases[] = {
        {"PSHDTABANKENBROWSER", {QStringLiteral("SETUPEDIT")}},
        {"PSHDTASEPAMANDAT", {}},
    };
    for (const Case &c : cases) {
        choose(c.event);
        // The windows of earlier cases stay open, so the newest one is the one to look at.
        TaskWindow *task = lastTask();
        ASSERT_NE(task, nullptr) << c.event;
        EXPECT_EQ(task->messages, c.messages) << c.event;
        EXPECT_TRUE(task->ISVISIBLE()) << c.event;
    }
}

TEST_F(DispatchTest, CommandOfAnUnregisteredClassSaysSoAndOpensNothing)
{
    testsupport::ScriptedReplies r;
    // The box names the event, not the class. The test depends on SetUp leaving DTAORTEBROWSER
    // unregistered.
    r.box(QStringLiteral("Option PSHDTAORTEBROWSER noch nicht implementiert."), BOXREPLYOK);
    choose("PSHDTAORTEBROWSER");
    EXPECT_TRUE(m_shell->GETCHILDWINDOWS().empty());
    EXPECT_TRUE(m_shell->mdiChildren().empty());
}

TEST_F(DispatchTest, WindowThatClosesDuringItsSetupIsNeitherShownNorRegistered)
{
    // DTAJAHRLIST is registered with FailingWindow, which ends itself as soon as SETUP reaches it.
    choose("PSHDTAJAHRLIST");
    shelltest::processEvents();
    EXPECT_TRUE(m_shell->GETCHILDWINDOWS().empty());
    EXPECT_TRUE(m_shell->mdiChildren().empty());
}

TEST_F(DispatchTest, EventNamingAClassOpensItUnregistered)
{
    // Here the event is itself a class name and not a PSH command. The window becomes an MDI
    // child, but it gets no setup message and is not entered among the child windows.
    choose("EDITMINUMMERWINDOW");
    EXPECT_TRUE(m_shell->GETCHILDWINDOWS().empty());
    ASSERT_EQ(m_shell->mdiChildren().size(), 1u);
    auto *task = dynamic_cast<TaskWindow *>(m_shell->mdiChildren().front());
    ASSERT_NE(task, nullptr);
    EXPECT_TRUE(task->messages.isEmpty());
}

TEST_F(DispatchTest, ClosedTaskWindowLeavesTheRegistry)
{
    choose("PSHDTAMITGLIEDBROWSER");
    choose("PSHDTABANKENBROWSER");
    ASSERT_EQ(m_shell->GETCHILDWINDOWS().size(), 2u);
    // The bank browser was opened last. The pointer is not used again after the events have run,
    // since the closed window may be gone by then.
    TaskWindow *bank = lastTask();
    ASSERT_TRUE(bank->ENDWINDOW());
    shelltest::processEvents();
    ASSERT_EQ(m_shell->GETCHILDWINDOWS().size(), 1u);
    // The two windows differ in their message: the bank browser got SETUPEDIT, so a lone SETUP
    // proves that the member browser is the one left.
    EXPECT_EQ(dynamic_cast<TaskWindow *>(m_shell->GETCHILDWINDOWS()[0])->messages, QStringList{"SETUP"});
}

QString bagPath(const QString &directory, const char *className)
{
    const data::TableInfo &info = data::tableInfo(className);
    // The first index entry gives the bag's name, so all indexes of a table are taken to share one
    // bag. Without indexes front() would be undefined behaviour, so the table's own file name is
    // used.
    const std::string bag = info.indexes.empty() ? info.fileName : info.indexes.front().bag;
    return directory + QLatin1Char('/') + QFileInfo(QString::fromStdString(bag)).completeBaseName() +
           QStringLiteral(".cdx");
}

TEST_F(DispatchTest, ReindexRebuildsEveryBagAndLeavesTheTablesClosed)
{
    const QString missing = bagPath(m_dir.path(), "MITGLIED");
    // The bag has to exist beforehand; otherwise finding it after the reindex would not show that
    // it was rebuilt.
    ASSERT_TRUE(QFileInfo::exists(missing));
    ASSERT_TRUE(QFile::remove(missing));
    choose("PSHREINDEX");
    for (const data::CatalogueEntry &entry : data::shellCatalogue()) {
        // A table without indexes has no bag to rebuild.
        if (data::tableInfo(entry.className).indexes.empty())
            continue;
        EXPECT_TRUE(QFileInfo::exists(bagPath(m_dir.path(), entry.className.c_str()))) << entry.className;
    }
    // An entry may hold no server or a closed one; only a server still in use fails.
    for (const auto &entry : m_shell->SERVER())
        EXPECT_FALSE(entry.second && entry.second->USED()) << entry.first.name();
    auto members = data::createTableServer("MITGLIED");
    ASSERT_TRUE(members && members->USED());
    // The rebuilt bag must also be accepted when the table is opened, not merely exist as a file.
    EXPECT_TRUE(members->INDEXOPENED());
    // The counterpart to the loop above: the reindex must not create a bag for SEPANUM.
    EXPECT_FALSE(QFileInfo::exists(bagPath(m_dir.path(), "SEPANUM")));
}

// A record written while the bag was not maintained is missing from it until the reindex;
// till then the bag is stale and set aside, so no order of it is offered.
TEST_F(DispatchTest, ReindexTakesInRecordsTheBagMissed)
{
    const rt::Value name(rt::Symbol("NAME"));
    {
        auto members = data::createTableServer("MITGLIED");
        ASSERT_TRUE(members && members->USED());
        // Detaches the bag first, so the record appended next gets no key in it.
        ASSERT_TRUE(members->CLEARINDEX());
        ASSERT_TRUE(members->APPEND());
        EXPECT_FALSE(members->FIELDPUT(name, rt::Value(QStringLiteral("Zander"))).isNil());
        ASSERT_TRUE(members->COMMIT());
        EXPECT_TRUE(members->CLOSE());
    }
    // Opens the table anew on each call, so it sees the state on disk before and after the
    // reindex. If the order cannot be set, && stops there and the answer is false without a seek.
    // The table is closed before returning, because an open one would block the reindex.
    auto seekZander = [] {
        auto members = data::createTableServer("MITGLIED");
        const bool found = members->SETORDER(rt::Value(QStringLiteral("Miname"))) &&
                           members->SEEK(rt::Value(QStringLiteral("ZANDER")));
        EXPECT_TRUE(members->CLOSE());
        return found;
    };
    // Confirms the starting point; if the record were found already, the second seek would prove
    // nothing.
    ASSERT_FALSE(seekZander());
    m_shell->PSHREINDEX();
    EXPECT_TRUE(seekZander());
}

using TagList = std::vector<std::pair<std::string, std::string>>;

// {name, key expression} of every tag the bag file holds, in order.
TagList tagsIn(const QString &path)
{
    dbf::cdx::Bag::Options options;
    // The helper only inspects the bag, so it opens it without write access.
    options.readOnly = true;
    auto bag = dbf::cdx::Bag::open(path.toStdString(), options);
    // A bag that cannot be opened is reported here, and the function still returns an empty list,
    // which the callers' comparisons then see. The second isOk() keeps value() from being used on
    // a failed result.
    EXPECT_TRUE(bag.isOk()) << path.toStdString();
    TagList out;
    if (bag.isOk())
        for (size_t i = 0; i < bag.value()->tagCount(); ++i)
            out.emplace_back(bag.value()->tag(i).name, bag.value()->tag(i).keyExpr);
    return out;
}

// The same as the table class lists it.
TagList listedTags(const char *className)
{
    TagList out;
    for (const data::IndexInfo &e : data::tableInfo(className).indexes)
        out.emplace_back(QString::fromStdString(e.tag).toUpper().toStdString(), e.keyText);
    return out;
}

// The reindex builds from the table classes' lists, not from what a bag happens to hold.
TEST_F(DispatchTest, ReindexRepairsABagThatLacksATagAndOneWithAnOutdatedKey)
{
    const QString memberBag = bagPath(m_dir.path(), "MITGLIED");
    const QString donorBag = bagPath(m_dir.path(), "SPENDER");
    {
        auto members = data::createTableServer("MITGLIED");
        ASSERT_TRUE(members && members->USED());
        // A bag with the member table's first tag only.
        ASSERT_TRUE(
            members->CREATEINDEX(memberBag, QStringLiteral("Miname"), QStringLiteral("Upper(Name)+Upper(Vorname)")));
        EXPECT_TRUE(members->CLOSE());
        auto donors = data::createTableServer("SPENDER");
        ASSERT_TRUE(donors && donors->USED());
        ASSERT_TRUE(donors->APPEND());
        // Last and first name differ, so a seek for "ZANDER" can succeed only under a key that
        // starts with the last name.
        EXPECT_FALSE(donors->FIELDPUT(rt::Value(rt::Symbol("NAME")), rt::Value(QStringLiteral("Zander"))).isNil());
        EXPECT_FALSE(donors->FIELDPUT(rt::Value(rt::Symbol("VORNAME")), rt::Value(QStringLiteral("Anna"))).isNil());
        ASSERT_TRUE(donors->COMMIT());
        // An outdated key: the name tag keyed by the first name alone.
        ASSERT_TRUE(donors->CREATEORDER(QStringLiteral("Spname"), QString(), QStringLiteral("Upper(Vorname)")));
        EXPECT_TRUE(donors->CLOSE());
    }
    ASSERT_EQ(tagsIn(memberBag).size(), 1u);
    // Creating the order again replaced the tag and did not add one: the count is right and only
    // the content differs. Comparing the number of tags alone would miss this damage.
    ASSERT_EQ(tagsIn(donorBag).size(), listedTags("SPENDER").size());
    ASSERT_NE(tagsIn(donorBag), listedTags("SPENDER"));

    m_shell->PSHREINDEX();

    // Compares names, key expressions and their order, so a leftover or misplaced tag fails too.
    EXPECT_EQ(tagsIn(memberBag), listedTags("MITGLIED"));
    EXPECT_EQ(tagsIn(donorBag), listedTags("SPENDER"));
    auto donors = data::createTableServer("SPENDER");
    ASSERT_TRUE(donors && donors->USED() && donors->INDEXOPENED());
    ASSERT_TRUE(donors->SETORDER(rt::Value(QStringLiteral("Spname"))));
    // Goes beyond the tag list: the donor written before the reindex must be found through the
    // rebuilt order.
    EXPECT_TRUE(donors->SEEK(rt::Value(QStringLiteral("ZANDER")))) << "keyed by the name again";
    EXPECT_TRUE(donors->CLOSE());
}

// A damaged bag makes its table refuse writes; the menu's reindex rebuilds it, and the
// table takes writes (and keys them) again.
TEST_F(DispatchTest, ReindexRepairsADamagedBagAndLiftsTheRefusal)
{
    const rt::Value name(rt::Symbol("NAME"));
    {
        // The block closes the file before the table is opened below.
        QFile bag(bagPath(m_dir.path(), "MITGLIED"));
        ASSERT_TRUE(bag.open(QIODevice::ReadWrite));
        // Writing starts at the beginning, and ReadWrite does not truncate, so only the first 16
        // bytes are spoilt and the rest of the bag stays as it was.
        bag.write(QByteArray(16, '\xEE'));
    }
    {
        auto members = data::createTableServer("MITGLIED");
        ASSERT_TRUE(members && members->USED());
        // Opening still succeeds with a damaged bag; the table is merely read-only, and APPEND()
        // fails with the message that explains it.
        EXPECT_TRUE(members->READONLY());
        EXPECT_FALSE(members->APPEND());
        EXPECT_EQ(members->ERRORMESSAGE(), members->readOnlyMessage());
        // Closed before the reindex, which names tables that are held open instead of rebuilding
        // them.
        EXPECT_TRUE(members->CLOSE());
    }
    m_shell->PSHREINDEX();
    auto members = data::createTableServer("MITGLIED");
    ASSERT_TRUE(members && members->USED());
    EXPECT_FALSE(members->READONLY()) << members->readOnlyMessage().toStdString();
    ASSERT_TRUE(members->APPEND()) << members->STATUS().toString();
    EXPECT_FALSE(members->FIELDPUT(name, rt::Value(QStringLiteral("Zander"))).isNil());
    // This record is written after the reindex, so finding it below shows that the new bag is kept
    // up to date and not just readable.
    ASSERT_TRUE(members->COMMIT());
    EXPECT_TRUE(members->SETORDER(rt::Value(QStringLiteral("Miname"))));
    EXPECT_TRUE(members->SEEK(rt::Value(QStringLiteral("ZANDER"))));
    EXPECT_TRUE(members->CLOSE());
}

TEST_F(DispatchTest, ReindexNamesTheTablesAnotherWorkstationHolds)
{
    // Two servers kept open in the test play the part of the other workstation.
    auto members = data::createTableServer("MITGLIED");
    auto donors = data::createTableServer("SPENDER");
    ASSERT_TRUE(members && members->USED() && donors && donors->USED());
    testsupport::ScriptedReplies r;
    // Both tables are named in one box, members before donors, so a single scripted reply is
    // enough.
    r.box(shell::reindexLockedMessage({QStringLiteral("Mitglied"), QStringLiteral("Spender")}), BOXREPLYOK);
    m_shell->PSHREINDEX();
    // The held tables keep a working bag.
    EXPECT_TRUE(members->INDEXOPENED());
    EXPECT_TRUE(members->CLOSE());
    EXPECT_TRUE(donors->CLOSE());
}

} // namespace
