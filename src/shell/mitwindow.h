// MITWINDOW: the main window. On creation it opens every catalogued table once (creating
// missing tables and bags) and closes them again. It keeps the registry of the task
// windows its commands opened, passes change messages between them, opens a task window
// per menu command by class name, rebuilds the index bags on request, and asks before the
// program ends.
// Invariant: the registry holds only open windows; a window leaves it when it closes.
#pragma once

#include "framework/winshellserver.h"
#include "shell/dispatch.h"

#include <QMetaObject>

#include <vector>

namespace shell {
// The caption of the shell's question and information boxes.
inline constexpr const char *kBoxCaption = "Verazaradororuzireda";
// The fixed title of the main window.
inline constexpr const char *kShellTitle = "Quendel-Plus";
// The notice after a reindex for the tables another workstation holds open.
QString reindexLockedMessage(const QStringList &displayNames);
// The notice for the tables a window of this workstation holds open, one entry a line.
QString reindexHeldHereMessage(const QStringList &entries);
// One entry of that notice: the table and the captions of the windows that hold it.
QString reindexHeldHereEntry(const QString &displayName, const QStringList &windowCaptions);
// The notice for a table whose bags could not be rebuilt, with the engine's reason.
QString reindexFailedMessage(const QString &displayName, const QString &reason);
} // namespace shell

namespace form {
class MITWINDOW : public WINSHELLSERVER
{
public:
    explicit MITWINDOW(WINDOW *owner);
};
} // namespace form

class MITWINDOW : public form::MITWINDOW
{
public:
    explicit MITWINDOW(WINDOW *owner = nullptr);
    ~MITWINDOW() override;
    QString className() const override { return QStringLiteral("MITWINDOW"); }
    const gui::HandlerTable &handlers() const override;

    MITWINDOW &ADDCHILDWINDOW(WINDOW *window);
    // Calls RECEIVEBROADCASTMESSAGE(message) of every other registered window that has it.
    MITWINDOW &BROADCASTMESSAGE(WINDOW *sender, rt::Symbol message);
    // Ends every registered window; TRUE when none is left registered.
    bool CLOSEALLCHILDREN();
    // Removes the first entry that is this window; nothing when it is not registered.
    MITWINDOW &DELETECHILDWINDOW(WINDOW *window);
    MITWINDOW &REMOVECHILD(WINDOW *window) { return DELETECHILDWINDOW(window); }
    // The open registered windows in the order of registration.
    const std::vector<WINDOW *> &GETCHILDWINDOWS() const;
    QString CBITMAPFILE() const { return m_bitmapFile; }

    void FILEEXIT() { ENDWINDOW(); }
    void FILEPRINTERSETUP();
    void HELPCONTENTS();
    void HELPINDEX();
    void HELPUSINGHELP();
    bool REPORTNOTIFICATION() { return true; }
    void WINDOWARRANGEICONS() { ARRANGE(0); }
    void WINDOWCASCADE() { ARRANGE(1); }
    void WINDOWTILE() { ARRANGE(2); }

    // The shell's file operations, which no command of the main menu reaches.
    // VERIFYDELETE reads the setting DeleteSurplus; the answer changes nothing.
    MITWINDOW &VERIFYDELETE();
    void FILEOPEN();
    void DOOPENFILE(const QString &fileName, bool readOnly);
    void NEWDATAWINDOW(const QString &fileName, bool readOnly);

    // A task command: its window opened, set up, shown and registered; the "not
    // implemented" box when no subsystem registered its class.
    WINDOW *runTaskCommand(const shell::TaskCommand &command);
    // Rebuilds the index bags of every catalogued table that this workstation can have to
    // itself from its table class's index list (every tag, the current key expressions);
    // one notice names the tables a window of this workstation holds open (with the window),
    // another the tables another workstation holds open; those keep their bags.
    MITWINDOW &PSHREINDEX();
    // The captions of the shell's child windows that show the table at that path.
    QStringList windowsUsing(const QString &tablePath) const;

    bool QUERYCLOSE(EVENT &event) override;
    void RESIZE(EVENT &event) override;
    void MENUCOMMAND(MENUCOMMANDEVENT &event) override;

private:
    void prune() const;
    void showNotImplemented(rt::Symbol event);

    mutable std::vector<WINDOW *> m_children;
    // Watches on the children's widgets; cut when the main window goes, before the base
    // classes delete the children and the watches would reach a registry already gone.
    std::vector<QMetaObject::Connection> m_childWatches;
    QString m_bitmapFile;
};
