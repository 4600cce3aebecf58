// The former-member view.
#include "members/dtaaustrittedit.h"

#include "data/records.h"
#include "members/dtamitgliededit.h"
#include "platform/dbf/dbserver.h"
#include "platform/gui/windowclasses.h"

DTAAUSTRITTEDIT::DTAAUSTRITTEDIT(WINDOW *owner, int controlId, DBSERVER *server, const rt::Value &extra)
    : MemberForm(owner, controlId, server, extra)
{
    SETMODAL(true);
}

const gui::HandlerTable &DTAAUSTRITTEDIT::handlers() const
{
    static const gui::HandlerTable table(&MemberForm::handlers(),
                                         {
                                             {"SETUPEDIT", gui::on(&DTAAUSTRITTEDIT::SETUPEDIT)},
                                             {"BUTTONCLICK", gui::on(&DTAAUSTRITTEDIT::BUTTONCLICK)},
                                             {"PSHCANCEL", gui::on(&DTAAUSTRITTEDIT::PSHCANCEL)},
                                         });
    return table;
}

// The row number is left unnamed and unused: the record shown is the one the server stands on, so
// the caller must not move it beforehand.
void DTAAUSTRITTEDIT::SETUPEDIT(const rt::Value &, const rt::Value &server)
{
    if (!takeShownServer(server, m_server, m_serverRef))
        return;
    // The lock comes before any field is read, so the form is filled from a record already held.
    // If it is refused, the window ends with nothing filled in.
    if (!lockShownRecord(*m_server, m_server->RECNO(), m_lock)) {
        ENDWINDOW();
        return;
    }
    DBSERVER &s = *m_server;
    // Holds the server by reference, so it is good only within this call.
    const auto text = [&s](const char *name) { return data::text(s, name); };
    CAPTION(members::memberCaption(text("VORNAME"), text("NAME"), QStringLiteral("Austnummer"), text("MITNUMMER")));
    readMemberFields(s);
    // The salutation list comes with its first entry showing; a former member has no
    // spouse, so nothing may pretend there is one.
    if (s.FIELDPOS(rt::Value(rt::Symbol("ANREDGAT"))) == 0)
        m_MANREDGAT->CURRENTITEMNO(0);
    // Passes the stored codes, so the payment groups start out as the record has them.
    showPaymentKind(text("BEITFRIS"), text("ZAHLWEISE"), text("BEITQUAR"));
    m_MNAME->SETFOCUS();
    // With the save button hidden, the form offers no way to store what is typed into it.
    m_PSHSAVE->HIDE();
}

// Clicks still switch the payment groups, but that changes only the form, not the record.
void DTAAUSTRITTEDIT::BUTTONCLICK(CONTROLEVENT &event)
{
    switchPaymentGroups(event);
}

void DTAAUSTRITTEDIT::PSHCANCEL()
{
    ENDWINDOW();
}

void DTAAUSTRITTEDIT::CLOSE(EVENT &event)
{
    // Done here rather than in PSHCANCEL, so that closing the window another way lets go of the
    // browser's server too.
    releaseShownMember(m_server, m_serverRef);
    MemberForm::CLOSE(event);
}

namespace {
// DTAAUSTRITTBROWSER::PSHEDIT opens the view by this name, so the two strings must stay the same.
const bool kRegistered = gui::registerWindowClassOf<DTAAUSTRITTEDIT>("DTAAUSTRITTEDIT");
} // namespace
