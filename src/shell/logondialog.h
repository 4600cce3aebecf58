// LOGONDIALOG: the modal login before the shell takes input. It checks login name and
// password against the staff table, allows three attempts and writes one task-log entry
// per successful login. The start-up reads LOGONOK afterwards.
#pragma once

#include "platform/gui/dialogwindow.h"
#include "platform/gui/edits.h"
#include "platform/gui/textcontrols.h"

class DBSERVER;

namespace shell {

struct LoginCheck
{
    bool found = false; // a staff record with exactly this login name exists
    bool ok = false;    // ... and the password is its password
    QString loginName;  // the record's login name without surrounding blanks
};

// Looks the typed name up in the staff table's order BEALOGNA: only the record whose login
// name equals the name without regard to case and trailing blanks counts, never one that
// merely begins with it. An empty name or an empty password never logs in. The password
// is checked by the staff table's rule (hash, or the clear value of an older table).
// The server's order and position change.
LoginCheck checkLogin(DBSERVER &staff, const QString &name, const QString &password);

// After a successful check (the server stands on the staff member found): a password still
// stored in clear, or hashed with weaker settings, is replaced by the hash of the entry,
// under the record's lock. FALSE when it could not be replaced (the login still counts;
// the next login tries again). The server's record buffer is written.
bool upgradeStoredPassword(DBSERVER &staff, const QString &password);

// Appends the task-log entry of a login: today, the time as hh:mm:ss and
// "<name> loggt ein!". FALSE when the entry could not be written.
bool logLogin(const QString &loginName);

inline constexpr int kLoginAttempts = 3;

} // namespace shell

class LOGONDIALOG : public DIALOGWINDOW
{
public:
    explicit LOGONDIALOG(WINDOW *owner, const rt::Value &extra = {});
    QString className() const override { return QStringLiteral("LOGONDIALOG"); }
    static const gui::HandlerTable &classHandlers();
    const gui::HandlerTable &handlers() const override { return classHandlers(); }

    void POSTINIT();
    // One login attempt (the "OK" button and Enter).
    void OKBUTTON();
    void CANCELBUTTON();
    // The close box and Esc end the dialog not logged in.
    void CANCELCOMMAND() override { CANCELBUTTON(); }

    bool LOGONOK() const { return m_LOGONOK; }
    QString LOGONID() const { return m_LOGONID; }
    int attempt() const { return m_attempt; }

private:
    bool m_LOGONOK = false;
    QString m_LOGONID;
    unsigned short m_attempt = 1;
    FIXEDTEXT *m_THEFIXEDTEXT1;
    SINGLELINEEDIT *m_NAME;
    FIXEDTEXT *m_THEFIXEDTEXT2;
    SINGLELINEEDIT *m_PASSWORD;
    PUSHBUTTON *m_OKBUTTON;
    PUSHBUTTON *m_CANCELBUTTON;
};
