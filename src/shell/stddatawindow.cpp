/*
 * Opens a dBASE file chosen by the user in a window whose form is built from the table's own
 * fields, and turns the choice in two radio-button dialogs into a file type number. A chosen name
 * goes from fileOpen through the check in doOpenFile to newDataWindow, which shows the window and
 * then reports it to the shell. The window signs off from the shell once, through leaveOwner,
 * whichever way it ends. The dialogs store their file type before they close, so it can be read
 * from them afterwards.
 */
#include "shell/stddatawindow.h"

#include "platform/gui/edits.h"
#include "platform/gui/filedialogs.h"
#include "platform/gui/textbox.h"
#include "shell/sparemenus.h"

#include <QFontMetrics>

namespace shell {

// right(4) gives the whole text when it is shorter, so "dbf" fails on its length, while ".dbf"
// alone has 4 characters and passes.
bool isDbfFileName(const QString &fileName)
{
    return fileName.size() > 3 && fileName.right(4).toUpper() == QLatin1String(".DBF");
}

QString notADbfFileText(const QString &fileName)
{
    return QStringLiteral("Kann ") + fileName + QStringLiteral(" nicht öffnen  - keine .dbf-Datei");
}

WINDOW *fileOpen(WINDOW *shell)
{
    OPENDIALOG dialog(shell);
    dialog.SETFILTER(QStringLiteral("*.dbf"), QStringLiteral("dBASE-Dateien"));
    dialog.SHOW();
    // An empty name is how a cancelled dialog shows here.
    if (dialog.FILENAME().isEmpty())
        return nullptr;
    // Qt's dialog has no read-only choice; tables open for writing.
    return doOpenFile(shell, dialog.FILENAME(), false);
}

// Only the name is checked. Whether the table could be opened is known only in the window's
// constructor, so a window comes back in that case too.
WINDOW *doOpenFile(WINDOW *shell, const QString &fileName, bool readOnly)
{
    if (!isDbfFileName(fileName)) {
        TEXTBOX(shell, kOpenFileErrorCaption, notADbfFileText(fileName), BOXOK).SHOW();
        return nullptr;
    }
    return newDataWindow(shell, fileName, readOnly);
}

WINDOW *newDataWindow(WINDOW *shell, const QString &fileName, bool readOnly)
{
    auto *window = gui::open<STDDATAWINDOW>(shell, fileName, readOnly);
    window->VIEWFORM();
    window->SHOW();
    // A null shell is allowed: the window then opens without standing in a child list. The
    // counterpart is REMOVECHILD in leaveOwner.
    if (shell)
        shell->sendIfAnswered(rt::Symbol("ADDCHILDWINDOW"), {rt::Value(window->ref())});
    return window;
}

} // namespace shell

// A server passed in stays the caller's: m_ownServer remains null, and destroyed() then closes
// nothing.
STDDATAWINDOW::STDDATAWINDOW(WINDOW *owner, const QString &fileName, bool readOnly, ::DBSERVER *server)
    : DATAWINDOW(owner), m_owner(owner), m_server(server)
{
    MENU(std::make_shared<STANDARDSHELLMENU>());
    if (!m_server) {
        m_ownServer = std::make_unique<::DBSERVER>(fileName, rt::Value(), rt::Value(readOnly));
        m_server = m_ownServer.get();
    }
    // Must come before USE, which binds the edits that exist by then. If the table is not in use,
    // both steps do nothing and the window has only its menu and caption.
    buildFieldForm();
    if (m_server->USED())
        USE(m_server);
    CAPTION(QStringLiteral("Datenbank-Auswahlfenster: ") + fileName);
}

STDDATAWINDOW::~STDDATAWINDOW()
{
    // Does nothing if destroyed() has already run; otherwise the owner still hears of the removal.
    leaveOwner();
    // m_ownServer is freed before the base class is destroyed, so the base must let go of the
    // server here. The cast gives the null the pointer type USE expects.
    USE(static_cast<::DBSERVER *>(nullptr));
}

const gui::HandlerTable &STDDATAWINDOW::classHandlers()
{
    static const gui::HandlerTable table(&DATAWINDOW::classHandlers(),
                                         {
                                             {"FILECLOSE", gui::on(&STDDATAWINDOW::FILECLOSE)},
                                             {"FILEOPEN", gui::on(&STDDATAWINDOW::FILEOPEN)},
                                         });
    return table;
}

// Passes the owner, not this window, so the new window becomes a sibling in the same shell.
void STDDATAWINDOW::FILEOPEN()
{
    shell::fileOpen(m_owner);
}

void STDDATAWINDOW::buildFieldForm()
{
    // One line per field: its name, then an edit named like it, which USE binds.
    if (!m_server->USED())
        return;
    const QFontMetrics fm(surface()->font());
    // With a font height of 16 a line takes 24 pixels: the labels stand at y 8, 32, 56 and the
    // edits 2 pixels higher.
    const int line = fm.height() + 8;
    const int labelWidth = fm.horizontalAdvance(QStringLiteral("MMMMMMMMMMM"));
    for (int i = 1; i <= m_server->FCOUNT(); ++i) {
        const QString name = m_server->FIELDNAME(i);
        // Labels get even ids and edits odd ones, so they never collide: field 1 has 1002 and
        // 1003, field 2 has 1004 and 1005.
        auto label = std::make_unique<FIXEDTEXT>(this, 1000 + 2 * i);
        label->CAPTION(name);
        label->widget()->setGeometry(8, 8 + (i - 1) * line, labelWidth, line - 6);
        auto edit = std::make_unique<SINGLELINEEDIT>(this, 1001 + 2 * i);
        edit->NAMESYM(m_server->FIELDSYM(i));
        // Keeps the edit's width within reason: a value of 1 becomes 4 and 254 becomes 60, which
        // at 7 pixels a character makes 432 pixels.
        const int chars = std::clamp(int(m_server->FIELDINFO(3, rt::Value(i)).toNumber().toLongLong()), 4, 60);
        edit->widget()->setGeometry(16 + labelWidth, 6 + (i - 1) * line, fm.averageCharWidth() * chars + 12, line - 4);
        addControl(std::move(label));
        addControl(std::move(edit));
    }
    surface()->setMinimumSize(surface()->childrenRect().size() + QSize(8, 8));
}

// The owner may have gone first and m_owner is not cleared then, hence the test for a live window
// before sending.
void STDDATAWINDOW::leaveOwner()
{
    if (m_left)
        return;
    // Set before the message, so a call that comes back while the owner handles REMOVECHILD ends
    // at once.
    m_left = true;
    if (m_owner && gui::isLiveWindow(m_owner))
        m_owner->sendIfAnswered(rt::Symbol("REMOVECHILD"), {rt::Value(ref())});
}

// The order matters: the owner is told while the window is still whole, and the server is closed
// only after the window has been detached from it.
void STDDATAWINDOW::destroyed()
{
    leaveOwner();
    DATAWINDOW::destroyed();
    USE(static_cast<::DBSERVER *>(nullptr));
    if (m_ownServer)
        static_cast<void>(m_ownServer->CLOSE()); // the window is gone: no one is left to tell
}

form::FILENEWDIALOG::FILENEWDIALOG(WINDOW *owner) : DIALOGWINDOW(owner, QStringLiteral("_FileNewDialog"), true)
{
    // The names must match the controls of the dialog resource; the derived class relies on these
    // pointers.
    m_MITGLIEDRADIOBUTTON = control<RADIOBUTTON>(QStringLiteral("MITGLIEDRADIOBUTTON"));
    m_MARKENRADIOBUTTON = control<RADIOBUTTON>(QStringLiteral("MARKENRADIOBUTTON"));
    for (CONTROL *c : CONTROLS())
        c->FONT(std::make_shared<::FONT>(QStringLiteral("MS Sans Serif"), 8, true));
    CAPTION(QStringLiteral("Datensatz hinzufügen"));
    // The leading :: is needed because the method HYPERLABEL hides the class of the same name
    // here.
    HYPERLABEL(std::make_shared<::HYPERLABEL>(rt::Symbol("_FILENEWDIALOG"), QStringLiteral("Datensatz hinzufügen"),
                                              QStringLiteral("Datensatz hinzufügen")));
}

form::FILEOPENDIALOG::FILEOPENDIALOG(WINDOW *owner) : DIALOGWINDOW(owner, QStringLiteral("_FileOpenDialog"), true)
{
    m_MITGLIEDRADIOBUTTON = control<RADIOBUTTON>(QStringLiteral("MITGLIEDRADIOBUTTON"));
    m_MARKENRADIOBUTTON = control<RADIOBUTTON>(QStringLiteral("MARKENRADIOBUTTON"));
    m_WIRRADIOBUTTON = control<RADIOBUTTON>(QStringLiteral("WIRRADIOBUTTON"));
    for (CONTROL *c : CONTROLS())
        c->FONT(std::make_shared<::FONT>(QStringLiteral("MS Sans Serif"), 8, true));
    CAPTION(QStringLiteral("Datei öffnen"));
    HYPERLABEL(std::make_shared<::HYPERLABEL>(rt::Symbol("_FILEOPENDIALOG"), QStringLiteral("Datei öffnen"),
                                              QStringLiteral("Datei öffnen")));
}

// A choice is set from the start, so OK without a click answers kFileMembers.
FILENEWDIALOG::FILENEWDIALOG(WINDOW *owner) : form::FILENEWDIALOG(owner)
{
    m_MITGLIEDRADIOBUTTON->PRESSED(true);
}

const gui::HandlerTable &FILENEWDIALOG::classHandlers()
{
    static const gui::HandlerTable table(&DIALOGWINDOW::classHandlers(),
                                         {
                                             {"OKBUTTON", gui::on(&FILENEWDIALOG::OKBUTTON)},
                                             {"CANCELBUTTON", gui::on(&FILENEWDIALOG::CANCELBUTTON)},
                                         });
    return table;
}

// With no button pressed the type keeps its earlier value, at first kFileNone. The dialog ends
// with 1 here and with 2 on cancel.
void FILENEWDIALOG::OKBUTTON()
{
    if (m_MITGLIEDRADIOBUTTON->PRESSED())
        m_FILETYPE = shell::kFileMembers;
    else if (m_MARKENRADIOBUTTON->PRESSED())
        m_FILETYPE = shell::kFileQuarter;
    ENDDIALOG(1);
}

// Resets the type, so a caller that looks only at FILETYPE sees 0. CANCELCOMMAND leads here as
// well.
void FILENEWDIALOG::CANCELBUTTON()
{
    m_FILETYPE = shell::kFileNone;
    ENDDIALOG(2);
}

FILEOPENDIALOG::FILEOPENDIALOG(WINDOW *owner) : form::FILEOPENDIALOG(owner)
{
    m_MITGLIEDRADIOBUTTON->PRESSED(true);
}

const gui::HandlerTable &FILEOPENDIALOG::classHandlers()
{
    static const gui::HandlerTable table(&DIALOGWINDOW::classHandlers(),
                                         {
                                             {"OKBUTTON", gui::on(&FILEOPENDIALOG::OKBUTTON)},
                                             {"CANCELBUTTON", gui::on(&FILEOPENDIALOG::CANCELBUTTON)},
                                         });
    return table;
}

// Only this dialog can answer kFileMaster; FILENEWDIALOG has no button for it.
void FILEOPENDIALOG::OKBUTTON()
{
    if (m_MARKENRADIOBUTTON->PRESSED())
        m_FILETYPE = shell::kFileQuarter;
    else if (m_MITGLIEDRADIOBUTTON->PRESSED())
        m_FILETYPE = shell::kFileMembers;
    else if (m_WIRRADIOBUTTON->PRESSED())
        m_FILETYPE = shell::kFileMaster;
    ENDDIALOG(1);
}

void FILEOPENDIALOG::CANCELBUTTON()
{
    m_FILETYPE = shell::kFileNone;
    ENDDIALOG(2);
}
