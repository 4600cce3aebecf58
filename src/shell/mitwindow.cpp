// The main window: child registry, broadcast, task commands, reindex, closing.
#include "shell/mitwindow.h"

#include "core/globalstore.h"
#include "core/settingsfiles.h"
#include "data/indexlist.h"
#include "data/records.h"
#include "data/tablecatalogue.h"
#include "framework/bagrebuild.h"
#include "framework/progressdialog.h"
#include "platform/grid/bbrowser.h"
#include "platform/gui/app.h"
#include "platform/gui/datawindow.h"
#include "platform/gui/statusbar.h"
#include "platform/gui/textbox.h"
#include "shell/fullwinsize.h"
#include "shell/mitshellmenu.h"
#include "shell/printerdialogs.h"
#include "shell/resourceclasses.h"
#include "shell/stddatawindow.h"

#include <QDir>
#include <QFileInfo>
#include <QMainWindow>

#include <algorithm>
#include <memory>

namespace shell {

// displayNames are joined into a single line, so one box covers all the locked tables.
QString reindexLockedMessage(const QStringList &displayNames)
{
    return QStringLiteral("Die Indexdateien folgender Datenbanken wurden nicht neu aufgebaut, weil sie an "
                          "einem anderen Arbeitsplatz geöffnet sind:\n%1")
        .arg(displayNames.join(QStringLiteral(", ")));
}

// Each entry is a finished line made by reindexHeldHereEntry and gets a line of its own, because
// an entry may already contain commas between window captions.
QString reindexHeldHereMessage(const QStringList &entries)
{
    return QStringLiteral("Die Indexdateien folgender Datenbanken wurden nicht neu aufgebaut, weil sie an "
                          "diesem Arbeitsplatz in einem Fenster geöffnet sind. Schließen Sie das Fenster und "
                          "reindizieren Sie erneut:\n%1")
        .arg(entries.join(QLatin1Char('\n')));
}

QString reindexHeldHereEntry(const QString &displayName, const QStringList &windowCaptions)
{
    QStringList quoted;
    for (const QString &caption : windowCaptions)
        quoted << QStringLiteral("„%1“").arg(caption);
    // Both values go in through one arg call, so a "%2" inside a table name stays text instead of
    // being replaced by the window list. Two windows A and B give: name (Fenster „A“, „B“).
    return QStringLiteral("%1 (Fenster %2)").arg(displayName, quoted.join(QStringLiteral(", ")));
}

QString reindexFailedMessage(const QString &displayName, const QString &reason)
{
    const QString text = QStringLiteral("Die Indexdatei der Datenbank %1 konnte nicht neu aufgebaut werden; die "
                                        "bisherige bleibt erhalten.")
                             .arg(displayName);
    // The reason is appended after the formatting, so percent signs in it are left alone. Without
    // a reason the message ends after the first sentence, with no empty line below it.
    return reason.isEmpty() ? text : text + QLatin1Char('\n') + reason;
}

} // namespace shell

form::MITWINDOW::MITWINDOW(WINDOW *owner) : WINSHELLSERVER(owner)
{
    CAPTION(QString::fromUtf8(shell::kShellTitle));
    // The leading :: picks the global class; inside this class the bare name means the member
    // function that is being called.
    HYPERLABEL(std::make_shared<::HYPERLABEL>(rt::Symbol("_MITWINDOW"), QString::fromUtf8(shell::kShellTitle),
                                              QString(), QStringLiteral("Contents")));
    MENU(std::make_shared<MITSHELLMENU>());
    HELPDISPLAY(std::make_shared<::HELPDISPLAY>(QStringLiteral(" ")));
    ICON(std::make_shared<ERSTESSYMBOL>());
}

MITWINDOW::MITWINDOW(WINDOW *owner) : form::MITWINDOW(owner)
{
    // The file name is joined to the global DBF without a separator, so that value has to end with
    // one.
    m_bitmapFile = GETGLOBAL(rt::Symbol("DBF")).toString() + QStringLiteral("VARN901.bmp");
    ENABLESTATUSBAR(true);
    if (::STATUSBAR *bar = STATUSBAR()) {
        bar->DISPLAYKEYBOARD();
        bar->DISPLAYTIME();
    }
    const DIMENSION screen = FULLWINSIZE();
    // A screen size that is zero or negative in either direction leaves the window's own geometry
    // untouched.
    if (screen.WIDTH() > 0 && screen.HEIGHT() > 0)
        mainWindow()->setGeometry(0, 0, screen.WIDTH(), screen.HEIGHT());
    // The catalogue has to be set before OPENSERVER, which works through it. Closing straight
    // afterwards keeps the shell itself from holding the tables while its task windows work.
    SERVER(data::shellCatalogue());
    OPENSERVER();
    CLOSEALLSERVER();
}

MITWINDOW::~MITWINDOW()
{
    // The list also keeps the connections of windows that are long gone; disconnecting one of
    // those does nothing.
    for (const QMetaObject::Connection &watch : m_childWatches)
        QObject::disconnect(watch);
}

namespace {
using Args = std::vector<rt::Value>;

WINDOW *windowArg(const Args &args, size_t i)
{
    // A missing argument or an object that is not a window gives null. ADDCHILDWINDOW ignores
    // null, DELETECHILDWINDOW finds no entry for it, and BROADCASTMESSAGE then leaves nobody out
    // as sender.
    return i < args.size() ? dynamic_cast<WINDOW *>(args[i].toObject().get()) : nullptr;
}

// A late-bound operation that answers the shell itself.
gui::HandlerTable::Fn selfResult(std::function<void(MITWINDOW &, const Args &)> body)
{
    // The body is moved into the returned function, which outlives this call. The handler answers
    // the shell's own reference, so a late-bound call can be chained like the C++ methods that
    // return *this. An object that is not a MITWINDOW makes the reference cast throw
    // std::bad_cast.
    return [body = std::move(body)](rt::Object &self, const Args &args) {
        auto &shell = dynamic_cast<MITWINDOW &>(self);
        body(shell, args);
        return rt::Value(shell.ref());
    };
}
} // namespace

// The chain is built once, at the first call, and then shared by all MITWINDOW objects. Each table
// names the one before it as its parent, so the last table stands for the whole chain.
const gui::HandlerTable &MITWINDOW::handlers() const
{
    // The shell's own methods, then one table per task command on top: the handler
    // names come from the command table rather than being written out twice.
    static const std::vector<std::unique_ptr<gui::HandlerTable>> chain = [] {
        // The tables are held by pointer because each one stores its parent's address; the vector
        // may move its elements as it grows, but the tables stay where they are.
        std::vector<std::unique_ptr<gui::HandlerTable>> tables;
        tables.push_back(std::make_unique<gui::HandlerTable>(
            &WINSHELLABSTRACT::classHandlers(),
            std::initializer_list<std::pair<rt::Symbol, gui::HandlerTable::Fn>>{
                {"ADDCHILDWINDOW", selfResult([](MITWINDOW &s, const Args &a) { s.ADDCHILDWINDOW(windowArg(a, 0)); })},
                {"BROADCASTMESSAGE", selfResult([](MITWINDOW &s, const Args &a) {
                     s.BROADCASTMESSAGE(windowArg(a, 0), a.size() > 1 ? a[1].toSymbol() : rt::Symbol());
                 })},
                {"CLOSEALLCHILDREN", gui::on(&MITWINDOW::CLOSEALLCHILDREN)},
                {"DELETECHILDWINDOW",
                 selfResult([](MITWINDOW &s, const Args &a) { s.DELETECHILDWINDOW(windowArg(a, 0)); })},
                {"REMOVECHILD", selfResult([](MITWINDOW &s, const Args &a) { s.REMOVECHILD(windowArg(a, 0)); })},
                {"FILEEXIT", gui::on(&MITWINDOW::FILEEXIT)},
                {"FILEPRINTERSETUP", gui::on(&MITWINDOW::FILEPRINTERSETUP)},
                {"HELPCONTENTS", gui::on(&MITWINDOW::HELPCONTENTS)},
                {"HELPINDEX", gui::on(&MITWINDOW::HELPINDEX)},
                {"HELPUSINGHELP", gui::on(&MITWINDOW::HELPUSINGHELP)},
                {"REPORTNOTIFICATION", gui::on(&MITWINDOW::REPORTNOTIFICATION)},
                {"WINDOWARRANGEICONS", gui::on(&MITWINDOW::WINDOWARRANGEICONS)},
                {"WINDOWCASCADE", gui::on(&MITWINDOW::WINDOWCASCADE)},
                {"WINDOWTILE", gui::on(&MITWINDOW::WINDOWTILE)},
                {"VERIFYDELETE", selfResult([](MITWINDOW &s, const Args &) { s.VERIFYDELETE(); })},
                {"FILEOPEN", gui::on(&MITWINDOW::FILEOPEN)},
                {"DOOPENFILE", selfResult([](MITWINDOW &s, const Args &a) {
                     // Missing arguments become an empty file name and "not read-only".
                     s.DOOPENFILE(a.empty() ? QString() : a[0].toString(), a.size() > 1 && a[1].toLogic());
                 })},
                {"NEWDATAWINDOW", selfResult([](MITWINDOW &s, const Args &a) {
                     s.NEWDATAWINDOW(a.empty() ? QString() : a[0].toString(), a.size() > 1 && a[1].toLogic());
                 })},
                {"PSHREINDEX", selfResult([](MITWINDOW &s, const Args &) { s.PSHREINDEX(); })},
            }));
        for (const shell::TaskCommand &command : shell::taskCommands()) {
            // The handler keeps a pointer to the command, not a copy, so the command table must
            // stay in place for as long as the program runs.
            const shell::TaskCommand *c = &command;
            // The opened window is not handed back: a late-bound caller gets an empty value, while
            // a C++ caller of runTaskCommand gets the window.
            gui::HandlerTable::Fn fn = [c](rt::Object &self, const std::vector<rt::Value> &) {
                dynamic_cast<MITWINDOW &>(self).runTaskCommand(*c);
                return rt::Value();
            };
            tables.push_back(std::make_unique<gui::HandlerTable>(
                tables.back().get(),
                std::initializer_list<std::pair<rt::Symbol, gui::HandlerTable::Fn>>{{rt::Symbol(c->event), fn}}));
        }
        return tables;
    }();
    // With no task commands this is the table of the shell's own methods.
    return *chain.back();
}

// Const, so that GETCHILDWINDOWS can call it; the registry is mutable for that reason.
// isLiveWindow has to be asked before isClosed, because the pointer may belong to a window that is
// already deleted and must not be followed.
void MITWINDOW::prune() const
{
    // A closed window is dropped before anything reads the registry, so a broadcast never
    // reaches it; a deleted one is dropped by its widget's end already.
    m_children.erase(std::remove_if(m_children.begin(), m_children.end(),
                                    [](WINDOW *w) { return !gui::isLiveWindow(w) || w->isClosed(); }),
                     m_children.end());
}

MITWINDOW &MITWINDOW::ADDCHILDWINDOW(WINDOW *window)
{
    prune();
    // Null, deleted and already closed windows are never registered, so the loops over the
    // registry need no null test. Registering a window twice gives it two entries.
    if (!window || !gui::isLiveWindow(window) || window->isClosed())
        return *this;
    m_children.push_back(window);
    // The watch drops a window that is deleted without anyone calling DELETECHILDWINDOW. Its
    // lambda only compares the pointer and never follows it, since the window is being destroyed
    // at that moment. With mainWindow() as context, the connection also ends when that widget
    // goes.
    if (QWidget *widget = window->widget())
        m_childWatches.push_back(QObject::connect(widget, &QObject::destroyed, mainWindow(), [this, window] {
            auto &list = m_children;
            // Unlike DELETECHILDWINDOW, this removes every entry of the window, as none of them
            // may outlive it.
            list.erase(std::remove(list.begin(), list.end(), window), list.end());
        }));
    return *this;
}

MITWINDOW &MITWINDOW::DELETECHILDWINDOW(WINDOW *window)
{
    // Only addresses are compared, so this also works for a window that is closed or already
    // deleted.
    auto it = std::find(m_children.begin(), m_children.end(), window);
    if (it != m_children.end())
        m_children.erase(it);
    return *this;
}

// The reference is to the live registry, which changes as windows open and close. A caller that
// closes windows while looping needs its own copy, as in CLOSEALLCHILDREN.
const std::vector<WINDOW *> &MITWINDOW::GETCHILDWINDOWS() const
{
    prune();
    return m_children;
}

MITWINDOW &MITWINDOW::BROADCASTMESSAGE(WINDOW *sender, rt::Symbol message)
{
    prune();
    // A receiver may open or close windows: the length is read anew at every step.
    for (size_t i = 0; i < m_children.size(); ++i) {
        WINDOW *w = m_children[i];
        // Checked again for each entry although prune has just run, because a receiver earlier in
        // the loop may have closed or deleted this window.
        if (w == sender || !gui::isLiveWindow(w) || w->isClosed())
            continue;
        w->sendIfAnswered(rt::Symbol("RECEIVEBROADCASTMESSAGE"), {rt::Value(message)});
    }
    prune();
    return *this;
}

bool MITWINDOW::CLOSEALLCHILDREN()
{
    prune();
    // Works on a copy, because ending a window can take it out of m_children in the middle of the
    // loop. The test before ENDWINDOW covers windows that went away together with an earlier one.
    const std::vector<WINDOW *> copy = m_children;
    for (WINDOW *w : copy)
        if (gui::isLiveWindow(w) && !w->isClosed())
            w->ENDWINDOW();
    prune();
    // A window that did not close stays registered and makes the answer false.
    return m_children.empty();
}

void MITWINDOW::FILEPRINTERSETUP()
{
    // The printing device's own set-up first (skipped without a valid printer), then the
    // choice of the default printer.
    shell::printerSetup(this);
    PRINTERDIALOG dialog(this);
    dialog.SHOW();
}

void MITWINDOW::HELPCONTENTS()
{
    // Without a help display the command does nothing; the same holds for the two help commands
    // below.
    if (auto help = HELPDISPLAY())
        help->SHOW(QStringLiteral("HelpIndex"));
}
void MITWINDOW::HELPINDEX()
{
    if (auto help = HELPDISPLAY())
        help->SHOW(QStringLiteral("Index"));
}
void MITWINDOW::HELPUSINGHELP()
{
    if (auto help = HELPDISPLAY())
        help->SHOW(QStringLiteral("HelpOnHelp"));
}

void MITWINDOW::showNotImplemented(rt::Symbol event)
{
    INFOBOX(this, QString::fromUtf8(shell::kBoxCaption), shell::notImplementedText(event)).SHOW();
}

// Returns null when no window could be opened, after the user has been told so.
WINDOW *MITWINDOW::runTaskCommand(const shell::TaskCommand &command)
{
    WINDOW *window = shell::openTaskWindow(command, this);
    if (!window) {
        showNotImplemented(rt::Symbol(command.event));
        return nullptr;
    }
    // ADDCHILDWINDOW passes over a window that was already closed again while it was being opened.
    ADDCHILDWINDOW(window);
    return window;
}

namespace {

// The table's file as it is on disk (found without case), resolved to its canonical path.
QString tableFile(const QString &path)
{
    const QFileInfo given(path);
    // The canonical path resolves links and ".." parts, so two spellings of one file compare
    // equal.
    if (given.exists())
        return given.canonicalFilePath();
    // Where file names are case-sensitive, a table given as KUNDEN.DBF is still found as
    // kunden.dbf. The result is empty when neither way finds a file.
    const auto onDisk = data::findFileNoCase(given.path().toStdString(), given.fileName().toStdString());
    return onDisk ? QFileInfo(given.dir().filePath(QString::fromStdString(*onDisk))).canonicalFilePath() : QString();
}

// tablePath must already come from tableFile and must not be empty: a server whose file is missing
// resolves to an empty path too, and two empty paths would count as the same table.
bool showsTable(const DBSERVER *s, const QString &tablePath)
{
    if (!s)
        return false;
    const std::string path = data::pathOf(*s);
    return !path.empty() && tableFile(QString::fromStdString(path)) == tablePath;
}

// The window's own server, its grids' servers and those of its sub-forms.
bool usesTable(const DATAWINDOW &window, const QString &tablePath)
{
    if (showsTable(window.dbServer(), tablePath))
        return true;
    // Of the controls only grids are asked, as a grid can show a table other than the window's
    // own.
    for (CONTROL *c : window.CONTROLS())
        if (auto *grid = dynamic_cast<BBROWSER *>(c); grid && showsTable(grid->SERVER(), tablePath))
            return true;
    // Sub-forms are searched the same way, down to any depth; the first hit ends the search.
    for (const DATAWINDOW *sub : window.SUBFORMS())
        if (sub && usesTable(*sub, tablePath))
            return true;
    return false;
}

} // namespace

// Goes through the MDI children rather than the registry, so a window that was never registered is
// found too. Windows that are not data windows are passed over.
QStringList MITWINDOW::windowsUsing(const QString &tablePath) const
{
    // Resolved once for all windows. If the file is not found, the empty path matches no window
    // and the list stays empty.
    const QString wanted = tableFile(tablePath);
    QStringList captions;
    for (WINDOW *w : mdiChildren())
        if (auto *data = dynamic_cast<DATAWINDOW *>(w); data && !wanted.isEmpty() && usesTable(*data, wanted))
            captions << w->CAPTION();
    return captions;
}

MITWINDOW &MITWINDOW::PSHREINDEX()
{
    // The shell's own servers must let go of the tables first, or the rebuild would find them in
    // use by the shell itself.
    CLOSEALLSERVER();
    QStringList locked;
    QStringList heldHere;
    std::vector<std::pair<QString, QString>> failed;
    {
        const Registry &registry = SERVER();
        const auto &catalogue = this->catalogue();
        // Registry and catalogue are read side by side: entry i of one belongs to entry i of the
        // other. The smaller size keeps the index inside both.
        const size_t n = std::min(registry.size(), catalogue.size());
        std::unique_ptr<DLGPROGRESS> progress = makeProgressDialog();
        progress->CAPTION(QStringLiteral("Reindiziere Datenbanken..."));
        progress->CANCEL(false);
        progress->COUNT((long long)n);
        progress->SHOW();
        for (size_t i = 0; i < n; ++i) {
            const QString name = QString::fromStdString(catalogue[i].displayName);
            progress->UPDATETEXT(QStringLiteral("Datenbank ") + name);
            const DBSHELLSERVER *server = registry[i].second.get();
            // An entry without a server or without a path is not rebuilt, but it still moves the
            // progress bar on.
            const QString tablePath = server ? QString::fromStdString(data::pathOf(*server)) : QString();
            if (!tablePath.isEmpty()) {
                // Every bag from the table class's own list, whatever the old bag held;
                // a table another workstation has open keeps its bag untouched.
                const framework::RebuildOutcome outcome = framework::rebuildBags(
                    tablePath, QString::fromStdString(server->indexDirectory()), server->INDEXARRAY());
                // A window of this workstation that shows the table is named as the holder.
                const QStringList holders =
                    outcome.result == framework::RebuildResult::Locked ? windowsUsing(tablePath) : QStringList();
                // Each table ends up in at most one list. Locked with a window found here goes to
                // heldHere, locked without one to locked, any other failure to failed with its
                // detail; a successful rebuild is not reported.
                if (!holders.isEmpty())
                    heldHere << shell::reindexHeldHereEntry(name, holders);
                else if (outcome.result == framework::RebuildResult::Locked)
                    locked << name;
                else if (outcome.result == framework::RebuildResult::Failed)
                    failed.emplace_back(name, outcome.detail);
            }
            // Counted from one: with four tables the bar stands at 1 after the first and at 4
            // after the last.
            progress->UPDATEBAR((long long)i + 1);
        }
        // The progress dialog is ended, and destroyed with this block, before the tables are
        // opened again and the notices appear.
        progress->ENDDIALOG();
    }
    // Opening builds what is still missing (a table created only now) with all its tags.
    OPENSERVER();
    CLOSEALLSERVER();
    // The notices wait until the tables are closed again, so no table stays open while a box waits
    // for the user. Held and locked tables share one box per kind; each failed table gets its own
    // because its reason differs.
    if (!heldHere.isEmpty())
        TEXTBOX(this, QStringLiteral("Hinweis"), shell::reindexHeldHereMessage(heldHere), BOXOK | BOXICONEXCLAMATION)
            .SHOW();
    if (!locked.isEmpty())
        TEXTBOX(this, QStringLiteral("Hinweis"), shell::reindexLockedMessage(locked), BOXOK | BOXICONEXCLAMATION)
            .SHOW();
    for (const auto &[name, detail] : failed)
        TEXTBOX(this, QStringLiteral("Hinweis"), shell::reindexFailedMessage(name, detail), BOXOK | BOXICONEXCLAMATION)
            .SHOW();
    return *this;
}

bool MITWINDOW::QUERYCLOSE(EVENT &event)
{
    // The base refuses while one of the shell's table jobs runs; then there is nothing to ask.
    if (!form::MITWINDOW::QUERYCLOSE(event))
        return false;
    // The second button, No, is the default, so pressing Enter by reflex does not end the program.
    const int reply = TEXTBOX(this, QString::fromUtf8(shell::kBoxCaption),
                              QStringLiteral("Möchten Sie das Programm  wirklich beenden?"),
                              BOXYESNO | BOXICONQUESTIONMARK | BUTTONDEFAULT2)
                          .SHOW();
    // Any reply other than Yes keeps the program open.
    return reply == BOXREPLYYES;
}

void MITWINDOW::RESIZE(EVENT &event)
{
    // The base class deals with the new size first; the repaint is requested afterwards so that it
    // uses the new layout.
    form::MITWINDOW::RESIZE(event);
    if (!m_bitmapFile.isEmpty())
        REPAINT();
}

void MITWINDOW::MENUCOMMAND(MENUCOMMANDEVENT &event)
{
    const rt::Symbol name = event.EVENTNAME();
    // A menu item without an event name is ignored without a message.
    if (name.isEmpty())
        return;
    // The event goes to the application object, without arguments, and not directly to this
    // window. It is asked first whether it answers, so that an event nobody handles ends in the
    // notice box instead of being lost.
    if (APP *app = APP::instance(); app && app->respondsTo(name)) {
        app->send(name, {});
        return;
    }
    showNotImplemented(name);
}

MITWINDOW &MITWINDOW::VERIFYDELETE()
{
    [[maybe_unused]] const bool keepSurplus =
        MITGLIEDINI().GETSTRINGUPPER(QStringLiteral("Runtime"), QStringLiteral("DeleteSurplus")) == QLatin1String("NO");
    return *this;
}

void MITWINDOW::FILEOPEN()
{
    shell::fileOpen(this);
}

void MITWINDOW::DOOPENFILE(const QString &fileName, bool readOnly)
{
    shell::doOpenFile(this, fileName, readOnly);
}

void MITWINDOW::NEWDATAWINDOW(const QString &fileName, bool readOnly)
{
    shell::newDataWindow(this, fileName, readOnly);
}
