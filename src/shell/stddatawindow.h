// The generic way to open any dBASE table in a plain data window: the open dialog's name is
// checked (isDbfFileName), STDDATAWINDOW shows the table with one labelled edit per field
// and the standard menu. FILENEWDIALOG and FILEOPENDIALOG name the kind of file wanted.
#pragma once

#include "platform/dbf/dbserver.h"
#include "platform/gui/datawindow.h"
#include "platform/gui/dialogwindow.h"
#include "platform/gui/textcontrols.h"

#include <memory>

namespace shell {
// TRUE when the name is longer than 3 characters and ends in ".dbf" in any letter case.
bool isDbfFileName(const QString &fileName);
// The message for a name that is no table.
QString notADbfFileText(const QString &fileName);
inline const QString kOpenFileErrorCaption = QStringLiteral("Fehler beim Öffnen der Datei");

// The shell's file-open path: asks for a ".dbf" file (an open dialog owned by the shell)
// and opens it; a cancelled dialog does nothing. Answers the opened window or null.
WINDOW *fileOpen(WINDOW *shell);
// Opens the file in a standard data window, or shows the error box for a name that is no
// table. Answers the window or null.
WINDOW *doOpenFile(WINDOW *shell, const QString &fileName, bool readOnly);
// Shows the table in a new standard data window in form view and enters it in the
// shell's child list. Answers the window.
WINDOW *newDataWindow(WINDOW *shell, const QString &fileName, bool readOnly);
} // namespace shell

// The shell's standard data window. While it lives it stands in the owner's child list;
// it leaves it (the owner's REMOVECHILD) when it goes away.
class STDDATAWINDOW : public DATAWINDOW
{
public:
    // Without a server the window opens its own on the file (shared, read-only as asked).
    STDDATAWINDOW(WINDOW *owner, const QString &fileName, bool readOnly, ::DBSERVER *server = nullptr);
    ~STDDATAWINDOW() override;
    QString className() const override { return QStringLiteral("STDDATAWINDOW"); }
    static const gui::HandlerTable &classHandlers();
    const gui::HandlerTable &handlers() const override { return classHandlers(); }

    void FILECLOSE() { ENDWINDOW(); }
    // The file-open path again, for the window's own "Ö&ffnen..." item.
    void FILEOPEN();
    ::DBSERVER *server() const { return m_server; }

protected:
    void destroyed() override;

private:
    void buildFieldForm();
    void leaveOwner();

    WINDOW *m_owner;
    std::unique_ptr<::DBSERVER> m_ownServer;
    ::DBSERVER *m_server;
    bool m_left = false;
};

namespace form {
class FILENEWDIALOG : public DIALOGWINDOW
{
public:
    explicit FILENEWDIALOG(WINDOW *owner);

protected:
    RADIOBUTTON *m_MITGLIEDRADIOBUTTON;
    RADIOBUTTON *m_MARKENRADIOBUTTON;
};

class FILEOPENDIALOG : public DIALOGWINDOW
{
public:
    explicit FILEOPENDIALOG(WINDOW *owner);

protected:
    RADIOBUTTON *m_MITGLIEDRADIOBUTTON;
    RADIOBUTTON *m_MARKENRADIOBUTTON;
    RADIOBUTTON *m_WIRRADIOBUTTON;
};
} // namespace form

namespace shell {
// The file types the two dialogs answer.
inline constexpr int kFileNone = 0;
inline constexpr int kFileQuarter = 1;
inline constexpr int kFileMembers = 3;
inline constexpr int kFileMaster = 6;
} // namespace shell

class FILENEWDIALOG : public form::FILENEWDIALOG
{
public:
    explicit FILENEWDIALOG(WINDOW *owner);
    QString className() const override { return QStringLiteral("FILENEWDIALOG"); }
    static const gui::HandlerTable &classHandlers();
    const gui::HandlerTable &handlers() const override { return classHandlers(); }
    void OKBUTTON();
    void CANCELBUTTON();
    void CANCELCOMMAND() override { CANCELBUTTON(); }
    int FILETYPE() const { return m_FILETYPE; }

private:
    int m_FILETYPE = shell::kFileNone;
};

class FILEOPENDIALOG : public form::FILEOPENDIALOG
{
public:
    explicit FILEOPENDIALOG(WINDOW *owner);
    QString className() const override { return QStringLiteral("FILEOPENDIALOG"); }
    static const gui::HandlerTable &classHandlers();
    const gui::HandlerTable &handlers() const override { return classHandlers(); }
    void OKBUTTON();
    void CANCELBUTTON();
    void CANCELCOMMAND() override { CANCELBUTTON(); }
    int FILETYPE() const { return m_FILETYPE; }

private:
    int m_FILETYPE = shell::kFileNone;
};
