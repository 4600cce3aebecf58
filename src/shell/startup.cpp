// The start-up sequence and the program's hooks for it.
#include "shell/startup.h"

#include "core/globalstore.h"
#include "core/inifile.h"
#include "core/settingsfiles.h"
#include "platform/gui/textbox.h"
#include "platform/gui/window.h"
#include "platform/printing/opl.h"
#include "platform/runtime/settings.h"
#include "shell/aboutboxes.h"
#include "shell/logondialog.h"
#include "shell/mitwindow.h"

#include <QDir>
#include <QFileInfo>

namespace shell {

// When the file is missing, the defaults of the struct come back: empty directories, login
// required. Callers must therefore look at iniFound before they use the other members.
StartupSettings readStartupSettings(const QString &iniPath)
{
    StartupSettings s;
    // isFile() is also false for a directory, so a folder of that name counts as a missing file.
    s.iniFound = QFileInfo(iniPath).isFile();
    if (!s.iniFound)
        return s;
    const INIFILE ini(iniPath);
    s.dataDirectory = ini.GETPATH(QStringLiteral("Path"), QStringLiteral("DBF"));
    s.transferDirectory = ini.GETPATH(QStringLiteral("Uebergabe"), QStringLiteral("Ueberga"));
    s.openingDialog =
        ini.GETSTRINGUPPER(QStringLiteral("Runtime"), QStringLiteral("OpeningDialog")) == QLatin1String("YES");
    // Other numbers, such as 2 or -1, open the window at its normal size.
    s.maximized = ini.GETINT(QStringLiteral("Setup"), QStringLiteral("Maximized")) == 1;
    s.loginRequired = ini.GETINT(QStringLiteral("Runtime"), QStringLiteral("Debug")) == 0;
    return s;
}

QString missingIniMessage(const QString &iniPath)
{
    return QStringLiteral("Die Einstellungsdatei %1 wurde nicht gefunden. Ohne sie ist das Datenverzeichnis "
                          "unbekannt; das Programm wird beendet.")
        .arg(QDir::toNativeSeparators(iniPath));
}

QString missingDataDirectoryMessage(const QString &iniPath)
{
    return QStringLiteral("In der Einstellungsdatei %1 fehlt im Abschnitt [Path] der Eintrag DBF mit dem "
                          "Datenverzeichnis; das Programm wird beendet.")
        .arg(QDir::toNativeSeparators(iniPath));
}

QString dataDirectoryNotFoundMessage(const QString &directory)
{
    return QStringLiteral("Das Datenverzeichnis %1 wurde nicht gefunden; das Programm wird beendet.")
        .arg(QDir::toNativeSeparators(directory));
}

// The returns before createShell leave no window behind and only show a message. From createShell
// on the shell exists, so a refused login also calls quit.
StartupResult runStartup(const QString &iniPath, const StartupHooks &hooks)
{
    // Comes first, so that reading the settings and each later step already run under these
    // defaults.
    hooks.applyRuntimeDefaults();
    // Made absolute once, so the settings objects do not depend on later changes of the current
    // directory and the messages show the full path.
    const QString absoluteIni = QFileInfo(iniPath).absoluteFilePath();
    MITGLIEDINI().INIT(absoluteIni);
    // WIN.INI is taken from the folder of the settings file: "D:/Verein/MITGLIED.INI" leads to
    // "D:/Verein/WIN.INI".
    WININI().INIT(QFileInfo(absoluteIni).absolutePath() + QStringLiteral("/WIN.INI"));

    const StartupSettings settings = readStartupSettings(absoluteIni);
    // Without the data directory every table would be looked for in the wrong place.
    if (!settings.iniFound) {
        hooks.errorBox(missingIniMessage(absoluteIni));
        return StartupResult::NoIni;
    }
    // Tested before isDir(), which is false for an empty path too; the user would then read that a
    // directory without a name was not found.
    if (settings.dataDirectory.isEmpty()) {
        hooks.errorBox(missingDataDirectoryMessage(absoluteIni));
        return StartupResult::NoDataDirectory;
    }
    if (!QFileInfo(settings.dataDirectory).isDir()) {
        hooks.errorBox(dataDirectoryNotFoundMessage(settings.dataDirectory));
        return StartupResult::NoDataDirectory;
    }
    // Set only after the checks, so a start that stops leaves both symbols alone, and before
    // createShell, so the shell's code can read them. The transfer directory is not checked and
    // may be empty.
    SETGLOBAL(rt::Symbol("DBF"), rt::Value(settings.dataDirectory));
    SETGLOBAL(rt::Symbol("UEBERGABE"), rt::Value(settings.transferDirectory));

    if (settings.openingDialog)
        hooks.showSplash();
    WINDOW *shellWindow = hooks.createShell();
    hooks.showShell(shellWindow, settings.maximized);
    // Gives the shell the chance to paint before the login dialog opens over it.
    hooks.processPendingEvents();

    // With loginRequired false the login hook is not called at all.
    if (settings.loginRequired && !hooks.login(shellWindow)) {
        hooks.errorBox(QString::fromUtf8(kLoginFailed));
        hooks.quit();
        return StartupResult::LoginFailed;
    }
    // The registration's result is not looked at: the program runs without a preview.
    hooks.registerPreview();
    // Blocks until the shell closes. The preview is registered just before and unregistered just
    // after, so it is there for the whole loop; a failed login returns earlier and has nothing to
    // undo.
    hooks.runEventLoop();
    hooks.unregisterPreview();
    return StartupResult::Finished;
}

// The event loop and quit hooks keep a reference to `app`, so it must outlive the returned object.
// MYAPP::START meets this by using the hooks only within its own call.
StartupHooks programHooks(APP &app)
{
    StartupHooks h;
    h.applyRuntimeDefaults = [] { rt::applyGermanDefaults(); };
    h.showSplash = [] {
        OPENINGDIALOG splash(nullptr);
        splash.SHOW();
    };
    h.createShell = [] { return gui::open<MITWINDOW>(nullptr); };
    h.showShell = [](WINDOW *shell, bool maximized) { shell->SHOW(maximized ? SHOWZOOMED : SHOWNORMAL); };
    h.processPendingEvents = [] { gui::processPendingEvents(); };
    // The answer is read after SHOW returns and while the dialog still exists; it is destroyed on
    // leaving the hook.
    h.login = [](WINDOW *shell) {
        LOGONDIALOG dialog(shell);
        dialog.SHOW();
        return dialog.LOGONOK();
    };
    // Has no owner because the same hook serves the messages that come before the shell exists.
    h.errorBox = [](const QString &text) { ERRORBOX(nullptr, text).SHOW(); };
    h.registerPreview = [] { REGISTERSLPRINT(); };
    h.runEventLoop = [&app] { app.EXEC(); };
    h.unregisterPreview = [] { UNREGISTERSLPRINT(); };
    h.quit = [&app] { app.QUIT(); };
    return h;
}

const QStringList &ANREDEN()
{
    static const QStringList list = {QStringLiteral("Herrn"), QStringLiteral("Frau"), QStringLiteral("Firma")};
    return list;
}

const QStringList &DISKGROESSEN()
{
    static const QStringList list = {QStringLiteral("360 kB"), QStringLiteral("720 kB"), QStringLiteral("1,2 MB"),
                                     QStringLiteral("1,44 MB"), QStringLiteral("2,88 MB")};
    return list;
}

// Spelled exactly like the fourth entry of DISKGROESSEN, so it can be found in that list; change
// both together.
QString DISKGROESSE()
{
    return QStringLiteral("1,44 MB");
}

const std::vector<rt::Decimal> &BEITRAGSBETRAEGE()
{
    static const std::vector<rt::Decimal> list = [] {
        std::vector<rt::Decimal> out;
        // Parsed from text to stay exact decimals. The result is dereferenced without a test, so
        // each entry must be a valid number with a point.
        for (const char *text :
             {"5.00", "6.00", "8.00", "10.00", "15.00", "20.00", "30.00", "60.00", "72.00", "96.00", "120.00"})
            out.push_back(*rt::Decimal::parse(text));
        return out;
    }();
    return list;
}

} // namespace shell

APP *GETMYAPPOBJECT()
{
    return APP::instance();
}

bool REGISTERSLPRINT()
{
    return opl::RegisterOPLPreview(0) == 0;
}

bool UNREGISTERSLPRINT()
{
    return opl::UnregisterOPLPreview(0) == 0;
}

MYAPP::MYAPP() = default;

// The brush is set before runStartup, so it is in place when the first window is made.
void MYAPP::START()
{
    m_brushWindowsXp = std::make_shared<BRUSH>(COLOR(192, 192, 192));
    gui::setWindowsXpBrush(m_brushWindowsXp);
    m_result = shell::runStartup(QDir::current().filePath(QStringLiteral("MITGLIED.INI")), shell::programHooks(*this));
}

// Each result other than Finished, a failed login included, gives exit code 1.
int START()
{
    MYAPP app;
    app.START();
    return app.result() == shell::StartupResult::Finished ? 0 : 1;
}
