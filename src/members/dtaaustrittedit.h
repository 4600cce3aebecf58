// DTAAUSTRITTEDIT: the read-only view of one former member on the member form. The
// former-members browser gives it its AUST server standing on the record; the view locks
// that record while it is open (so nobody deletes the former member or opens the view on
// him meanwhile), fills the form once and never writes anything back.
#pragma once

#include "framework/heldresource.h"
#include "framework/recordlock.h"
#include "members/newmitgliedwindow.h"

class DBSERVER;

class DTAAUSTRITTEDIT : public members::MemberForm
{
public:
    // Builds the form and makes the view modal among the shell's child windows.
    explicit DTAAUSTRITTEDIT(WINDOW *owner, int controlId = 0, DBSERVER *server = nullptr, const rt::Value &extra = {});
    QString className() const override { return QStringLiteral("DTAAUSTRITTEDIT"); }
    const gui::HandlerTable &handlers() const override;

    // Keeps `server` (the browser's AUST server, an object value), locks its current record
    // and fills the form; reports a locked record and closes instead. `recno` is the
    // browser's row, which is the server's current record.
    void SETUPEDIT(const rt::Value &recno, const rt::Value &server);
    void BUTTONCLICK(CONTROLEVENT &event);
    // Releases the lock and closes; the typed values are dropped.
    void PSHCANCEL();
    // The lock goes with the window, however it closes.
    void CLOSE(EVENT &event) override;

private:
    // The browser's server: held, never closed by the view.
    rt::ObjectRef m_serverRef;
    DBSERVER *m_server = nullptr;
    // After the server, so the lock goes first.
    framework::HeldBy<framework::RecordLock> m_lock{*this};
};
