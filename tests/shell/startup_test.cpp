// The start-up: the keys of MITGLIED.INI, the order of the steps, the stops without a data
// directory, the login decision and its failure, and the program's own hooks up to the
// event loop.
#include "shelltest.h"

#include "core/settingsfiles.h"
#include "platform/gui/textbox.h"
#include "shell/logondialog.h"
#include "shell/mitwindow.h"
#include "shell/startup.h"
#include "support/scriptedreplies.h"

#include <QDir>
#include <QFile>

namespace {

// Runs the start-up against a settings file and a data directory of its own. Most tests pass in
// hooks that only note their names in m_steps, so the order of the steps can be compared as one
// list without opening a window.
class StartupTest : public shelltest::ShellTest
{
protected:
    void SetUp() override
    {
        shelltest::ShellTest::SetUp();
        ASSERT_TRUE(m_dir.isValid());
        // The start-up refuses a data directory that does not exist, so it is made here. m_data
        // ends in a slash, the form in which the settings hand it back.
        QDir(m_dir.path()).mkdir(QStringLiteral("daten"));
        m_data = m_dir.path() + QStringLiteral("/daten/");
    }
    // A run leaves its directories in the globals and its path in the settings object. Both are
    // program-wide and would carry over into the next test, pointing at a deleted directory.
    void TearDown() override
    {
        SETGLOBAL(rt::Symbol("DBF"), rt::Value(QString()));
        SETGLOBAL(rt::Symbol("UEBERGABE"), rt::Value(QString()));
        MITGLIEDINI().INIT(QString());
        WININI().INIT(QString());
    }
    QString ini() const { return m_dir.path() + QStringLiteral("/MITGLIED.INI"); }
    // Truncates, so a loop can write one case over the last. Characters outside Latin-1 would be
    // lost, also in a path put into the text.
    void writeIni(const QString &text)
    {
        QFile f(ini());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toLatin1());
    }
    // DBF is written with its closing slash and Ueberga without one, so the reader has to add the
    // second. The text in `more` is appended after arg() has run, so a percent sign in it stays as
    // it is.
    void writeIniWithData(const QString &more)
    {
        writeIni(QStringLiteral("[Path]\nDBF=%1\n[Uebergabe]\nUeberga=%2\n").arg(m_data, m_dir.path()) + more);
    }
    // Hooks that note each step; `loginOk` is the login's answer.
    shell::StartupHooks recordingHooks(bool loginOk = true)
    {
        shell::StartupHooks h;
        // Captures the fixture's pointer and is copied into each hook, so the hooks must not
        // outlive the test.
        auto note = [this](const QString &s) { m_steps << s; };
        h.applyRuntimeDefaults = [note] { note(QStringLiteral("defaults")); };
        h.showSplash = [note] { note(QStringLiteral("splash")); };
        // Returns no window; the hooks for showing and login get that null pointer and ignore it.
        h.createShell = [note] {
            note(QStringLiteral("shell"));
            return nullptr;
        };
        h.showShell = [note](WINDOW *, bool maximized) {
            note(maximized ? QStringLiteral("show maximised") : QStringLiteral("show normal"));
        };
        h.processPendingEvents = [note] { note(QStringLiteral("events")); };
        h.login = [note, loginOk](WINDOW *) {
            note(QStringLiteral("login"));
            return loginOk;
        };
        h.errorBox = [note](const QString &text) { note(QStringLiteral("error: ") + text); };
        h.registerPreview = [note] { note(QStringLiteral("register preview")); };
        h.runEventLoop = [note] { note(QStringLiteral("loop")); };
        h.unregisterPreview = [note] { note(QStringLiteral("unregister preview")); };
        h.quit = [note] { note(QStringLiteral("quit")); };
        return h;
    }
    QTemporaryDir m_dir;
    QString m_data;
    QStringList m_steps;
};

TEST_F(StartupTest, KeysOfTheSettingsFile)
{
    struct Case
    {
        const char *text;
        bool splash;
        bool maximized;
        bool login;
    };
    // OpeningDialog takes only "yes", in either case, so "Ja" counts as no. Maximized takes only
    // 1, whereas a Debug value of 1 or 7 switches the login off. Without any of these keys there
    // is no splash, a normal window and a login.
    const Case cases[] = {
        {"", false, false, true},
        {"[Runtime]\nOpeningDialog=yes\n", true, false, true},
        {"[Runtime]\nOpeningDialog=YES\n", true, false, true},
        {"[Runtime]\nOpeningDialog=Ja\n", false, false, true},
        {"[Setup]\nMaximized=1\n", false, true, true},
        {"[Setup]\nMaximized=2\n", false, false, true},
        {"[Runtime]\nDebug=0\n", false, false, true},
        {"[Runtime]\nDebug=1\n", false, false, false},
        {"[Runtime]\nDebug=7\n", false, false, false},
    };
    for (const Case &c : cases) {
        writeIniWithData(QString::fromLatin1(c.text));
        const shell::StartupSettings s = shell::readStartupSettings(ini());
        EXPECT_TRUE(s.iniFound) << c.text;
        EXPECT_EQ(s.dataDirectory, m_data) << c.text;
        EXPECT_EQ(s.transferDirectory, m_dir.path() + QLatin1Char('/')) << c.text;
        EXPECT_EQ(s.openingDialog, c.splash) << c.text;
        EXPECT_EQ(s.maximized, c.maximized) << c.text;
        EXPECT_EQ(s.loginRequired, c.login) << c.text;
    }
}

// The window is shown and its pending events are handled before the login is asked for. The
// preview class is registered only after a successful login and is released once the loop has
// returned.
TEST_F(StartupTest, StepsInOrderWithLogin)
{
    writeIniWithData(QStringLiteral("[Runtime]\nOpeningDialog=YES\n[Setup]\nMaximized=1\n"));
    EXPECT_EQ(shell::runStartup(ini(), recordingHooks()), shell::StartupResult::Finished);
    EXPECT_EQ(m_steps, (QStringList{"defaults", "splash", "shell", "show maximised", "events", "login",
                                    "register preview", "loop", "unregister preview"}));
    EXPECT_EQ(GETGLOBAL(rt::Symbol("DBF")).toString(), m_data);
    EXPECT_EQ(GETGLOBAL(rt::Symbol("UEBERGABE")).toString(), m_dir.path() + QLatin1Char('/'));
    // The fixture does not open MITGLIEDINI() itself, so this value shows that the run did so with
    // the path it was given.
    EXPECT_EQ(MITGLIEDINI().GETINT(QStringLiteral("Setup"), QStringLiteral("Maximized")), 1);
}

// The login hook would answer false, so a result of Finished is possible only if it was not asked.
TEST_F(StartupTest, DebugSkipsTheLogin)
{
    writeIniWithData(QStringLiteral("[Runtime]\nDebug=1\n"));
    EXPECT_EQ(shell::runStartup(ini(), recordingHooks(false)), shell::StartupResult::Finished);
    EXPECT_EQ(m_steps, (QStringList{"defaults", "shell", "show normal", "events", "register preview", "loop",
                                    "unregister preview"}));
}

// The failure comes before the preview class is registered, so there is nothing to unregister: the
// message is followed directly by quit.
TEST_F(StartupTest, FailedLoginEndsWithoutEventLoop)
{
    writeIniWithData(QString());
    EXPECT_EQ(shell::runStartup(ini(), recordingHooks(false)), shell::StartupResult::LoginFailed);
    EXPECT_EQ(m_steps, (QStringList{"defaults", "shell", "show normal", "events", "login",
                                    "error: Login-Versuch fehlgeschlagen!", "quit"}));
}

TEST_F(StartupTest, NoDataDirectoryStopsBeforeAnyTable)
{
    struct Case
    {
        // Null and empty differ here: the loop tests isNull(), and an empty text would still
        // create a file.
        QString text; // null: no settings file at all
        shell::StartupResult result;
        QString message;
    };
    const QString nowhere = m_dir.path() + QStringLiteral("/fehlt/");
    // The rows go from no file, through a missing key and an empty key, to a directory that does
    // not exist. Each has its own message except the middle two, which share one.
    const Case cases[] = {
        {QString(), shell::StartupResult::NoIni, shell::missingIniMessage(ini())},
        {QStringLiteral("[Uebergabe]\nUeberga=/tmp\n"), shell::StartupResult::NoDataDirectory,
         shell::missingDataDirectoryMessage(ini())},
        {QStringLiteral("[Path]\nDBF=\n"), shell::StartupResult::NoDataDirectory,
         shell::missingDataDirectoryMessage(ini())},
        {QStringLiteral("[Path]\nDBF=%1\n").arg(nowhere), shell::StartupResult::NoDataDirectory,
         shell::dataDirectoryNotFoundMessage(nowhere)},
    };
    for (const Case &c : cases) {
        // The file, the steps and the global are cleared for every row; otherwise the file or the
        // notes of one row would count for the next. In these stops only the defaults run before
        // the message, and quit is not called.
        QFile::remove(ini());
        if (!c.text.isNull())
            writeIni(c.text);
        m_steps.clear();
        SETGLOBAL(rt::Symbol("DBF"), rt::Value(QString()));
        EXPECT_EQ(shell::runStartup(ini(), recordingHooks()), c.result) << c.text.toStdString();
        EXPECT_EQ(m_steps, (QStringList{"defaults", QStringLiteral("error: ") + c.message})) << c.text.toStdString();
        EXPECT_TRUE(GETGLOBAL(rt::Symbol("DBF")).toString().isEmpty());
    }
}

TEST_F(StartupTest, ChoiceLists)
{
    EXPECT_EQ(shell::ANREDEN(), (QStringList{"Herrn", "Frau", "Firma"}));
    EXPECT_EQ(shell::DISKGROESSEN().size(), 5);
    EXPECT_EQ(shell::DISKGROESSE(), QStringLiteral("1,44 MB"));
    // An ASSERT, because back() on an empty list in the next line would be undefined.
    ASSERT_EQ(shell::BEITRAGSBETRAEGE().size(), 11u);
    EXPECT_EQ(shell::BEITRAGSBETRAEGE().back(), *rt::Decimal::parse("120.00"));
}

TEST_F(StartupTest, PreviewClassRegistersAndUnregisters)
{
    EXPECT_TRUE(REGISTERSLPRINT());
    EXPECT_TRUE(UNREGISTERSLPRINT());
}

// The program's own hooks with a real shell and login dialog; only the loop is replaced.
TEST_F(StartupTest, ProgramHooksCancelledLoginEndsTheProgram)
{
    // Debug is not set, so the login dialog really opens and is cancelled by the reply below.
    writeIniWithData(QString());
    MYAPP app;
    shell::StartupHooks hooks = shell::programHooks(app);
    bool looped = false;
    // The real loop would wait for the user, so a flag takes its place and shows whether it was
    // reached.
    hooks.runEventLoop = [&looped] { looped = true; };
    WINDOW *created = nullptr;
    // The program's hook is copied before it is replaced; a lambda that called hooks.createShell
    // would call itself without end. The wrapper keeps the window pointer, which runStartup does
    // not return.
    const auto makeShell = hooks.createShell;
    hooks.createShell = [&] { return created = makeShell(); };
    testsupport::ScriptedReplies r;
    r.dialog(QStringLiteral("LOGONDIALOG"), [](DIALOGWINDOW &d) {
         static_cast<LOGONDIALOG &>(d).CANCELBUTTON();
     }).box(QStringLiteral("Login-Versuch fehlgeschlagen!"), BOXREPLYOK);
    EXPECT_EQ(shell::runStartup(ini(), hooks), shell::StartupResult::LoginFailed);
    EXPECT_FALSE(looped);
    auto *shellWindow = dynamic_cast<MITWINDOW *>(created);
    ASSERT_NE(shellWindow, nullptr);
    // The member table is there even though the login failed: it is created in the data directory
    // before the run ends.
    EXPECT_TRUE(QFileInfo::exists(m_data + QStringLiteral("Mitglied.dbf")));
    // The shell is still open after the failed login. Closing it asks this question, so the answer
    // must be queued before ENDWINDOW.
    r.box(QStringLiteral("Möchten Sie das Programm  wirklich beenden?"), BOXREPLYYES);
    shellWindow->ENDWINDOW();
    // Handles events left over from the close while app still exists.
    shelltest::processEvents();
}

TEST_F(StartupTest, ProgramHooksWithoutLoginRunTheLoop)
{
    writeIniWithData(QStringLiteral("[Runtime]\nDebug=1\nOpeningDialog=Yes\n[Setup]\nMaximized=1\n"));
    testsupport::ScriptedReplies splash;
    splash.dialog(QStringLiteral("OPENINGDIALOG"), [](DIALOGWINDOW &d) { d.ENDDIALOG(1); });
    MYAPP app;
    shell::StartupHooks hooks = shell::programHooks(app);
    WINDOW *created = nullptr;
    const auto makeShell = hooks.createShell;
    hooks.createShell = [&] { return created = makeShell(); };
    // The window's state is taken inside the loop hook, the point at which a user would first work
    // with it, and checked after the run.
    bool visibleInLoop = false;
    bool maximizedInLoop = false;
    hooks.runEventLoop = [&] {
        visibleInLoop = created && created->ISVISIBLE();
        auto *shellWindow = dynamic_cast<MITWINDOW *>(created);
        maximizedInLoop = shellWindow && shellWindow->mainWindow()->isMaximized();
    };
    EXPECT_EQ(shell::runStartup(ini(), hooks), shell::StartupResult::Finished);
    splash.verify();
    EXPECT_TRUE(visibleInLoop);
    EXPECT_TRUE(maximizedInLoop);
    testsupport::ScriptedReplies r;
    r.box(QStringLiteral("Möchten Sie das Programm  wirklich beenden?"), BOXREPLYYES);
    created->ENDWINDOW();
    shelltest::processEvents();
}

} // namespace
