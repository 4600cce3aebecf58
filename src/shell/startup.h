// The program's start-up: the run-time settings, MITGLIED.INI in the current directory,
// the splash, the main window, the login and the event loop, in this order. The steps
// that touch the window system are hooks, so the order and the decisions can be tested
// without a real login or event loop.
// A start without MITGLIED.INI, or without the data directory in it, stops with a message
// before any table is opened: it never falls back to the root directory.
#pragma once

#include "platform/gui/app.h"
#include "platform/gui/graphics.h"
#include "platform/runtime/decimal.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class WINDOW;

namespace shell {

// The start-up keys of MITGLIED.INI.
struct StartupSettings
{
    bool iniFound = false;
    QString dataDirectory;      // [Path] DBF, with its closing "/"; empty when missing
    QString transferDirectory;  // [Uebergabe] Ueberga, likewise
    bool openingDialog = false; // [Runtime] OpeningDialog is "YES" in any letter case
    bool maximized = false;     // [Setup] Maximized is exactly 1
    bool loginRequired = true;  // [Runtime] Debug is 0 or missing
};

// Reads the keys of the settings file at `iniPath`; iniFound is FALSE when it does not exist.
StartupSettings readStartupSettings(const QString &iniPath);

// The messages of a start that cannot go on (no data are touched).
QString missingIniMessage(const QString &iniPath);
QString missingDataDirectoryMessage(const QString &iniPath);
QString dataDirectoryNotFoundMessage(const QString &directory);
inline const char *const kLoginFailed = "Login-Versuch fehlgeschlagen!";

enum class StartupResult { Finished, LoginFailed, NoIni, NoDataDirectory };

// The window-system steps of the start-up. Each hook is called once, in the order listed,
// when its step is reached.
struct StartupHooks
{
    std::function<void()> applyRuntimeDefaults;
    std::function<void()> showSplash; // modal; returns when closed
    std::function<WINDOW *()> createShell;
    std::function<void(WINDOW *shell, bool maximized)> showShell;
    std::function<void()> processPendingEvents;
    std::function<bool(WINDOW *shell)> login; // TRUE when logged in
    std::function<void(const QString &text)> errorBox;
    std::function<void()> registerPreview;
    std::function<void()> runEventLoop; // until the shell closes
    std::function<void()> unregisterPreview;
    std::function<void()> quit;
};

// The hooks of the program: the real dialogs, MITWINDOW, the print library and `app`'s loop.
StartupHooks programHooks(APP &app);

// The start-up sequence over MITGLIED.INI at `iniPath`. Stores #DBF and #UEBERGABE and
// points MITGLIEDINI and WININI at the files beside it.
StartupResult runStartup(const QString &iniPath, const StartupHooks &hooks);

// The process-wide choice lists of the forms.
const QStringList &ANREDEN();
const QStringList &DISKGROESSEN();
QString DISKGROESSE();
const std::vector<rt::Decimal> &BEITRAGSBETRAEGE();

} // namespace shell

class MYAPP : public APP
{
public:
    MYAPP();
    QString className() const override { return QStringLiteral("MYAPP"); }
    // The start-up over MITGLIED.INI in the current directory.
    void START() override;
    std::shared_ptr<BRUSH> BRUSHWINDOWSXP() const { return m_brushWindowsXp; }
    shell::StartupResult result() const { return m_result; }

private:
    std::shared_ptr<BRUSH> m_brushWindowsXp;
    shell::StartupResult m_result = shell::StartupResult::Finished;
};

// The application object (null before one exists).
APP *GETMYAPPOBJECT();
// Registers (unregisters) the print library's preview window class; TRUE when the library
// accepted it.
bool REGISTERSLPRINT();
bool UNREGISTERSLPRINT();

// Makes the application object and sends it START; the process ends when it returns.
// Answers the process's exit code (0 after a normal end).
int START();
