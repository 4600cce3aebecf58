/*
 * Shows the current row of a member table beside the entry fields of one payment, prefilled with
 * today's date and quarter. Typing in the search field seeks in the table; a change of the table
 * arrives in NOTIFY, which lets the form answer first and then has showMember rebuild the caption.
 * The table comes from the caller or is opened here: m_server points to it either way, while
 * m_ownServer owns only a table opened here.
 */
#include "dues/dtabeitzahl.h"

#include "core/gettoken.h"
#include "data/membertables.h"
#include "dues/quarterbooking.h"
#include "platform/gui/windowclasses.h"
#include "platform/runtime/strings.h"
#include "shell/childmenus.h"
#include "shell/resourceclasses.h"

namespace {

// Must contain no hyphen: showMember keeps the caption only up to the first "-" as the window's
// own part.
const QString kCaption = QStringLiteral("Einzelne Zahlung eingeben");

const bool kRegistered = gui::registerWindowClassOf<DTABEITZAHL>("DTABEITZAHL");

} // namespace

DTABEITZAHL::DTABEITZAHL(WINDOW *owner, int controlId, DBSERVER *server, const rt::Value &)
    : form::DTABEITZAHL(owner, controlId)
{
    m_PSHAMPEL->IMAGE(std::make_shared<REDICON>());
    CAPTION(kCaption);
    HYPERLABEL(std::make_shared<::HYPERLABEL>(rt::Symbol("_DTABEITZAHL"), kCaption));
    MENU(std::make_shared<MITGLIEDMENU>());
    // A member table that cannot be opened leaves server null, so the window comes up without data
    // and the methods that need a row test m_server.
    if (!server) {
        m_ownServer = std::make_unique<MITGLIED>();
        server = m_ownServer->USED() ? m_ownServer.get() : nullptr;
    }
    m_server = server;
    if (server)
        USE(server);
    m_MBEZDAT->TEXTVALUE(QString::fromStdString(rt::Date::today().toText()));
    m_MONAT->TEXTVALUE(dues::currentQuarterText(rt::Date::today()));
    if (server)
        showMember();
}

DTABEITZAHL::~DTABEITZAHL()
{
    // The base has to let go of the table first, because m_ownServer is destroyed before the base
    // class part of the window.
    USE(static_cast<::DBSERVER *>(nullptr));
    if (m_ownServer)
        static_cast<void>(m_ownServer->CLOSE()); // the window is gone: nobody is left to tell
}

const gui::HandlerTable &DTABEITZAHL::classHandlers()
{
    static const gui::HandlerTable table(&form::DTABEITZAHL::classHandlers(),
                                         {
                                             {"EDITCHANGE", gui::on(&DTABEITZAHL::EDITCHANGE)},
                                             {"PSHCANCEL", gui::on(&DTABEITZAHL::PSHCANCEL)},
                                         });
    return table;
}

void DTABEITZAHL::showMember()
{
    // Only the part before " - " is the window's own; the name part is replaced.
    const QString own = rt::ALLTRIM(GETTOKEN(CAPTION(), 1, QStringLiteral("-")));
    CAPTION(own + QStringLiteral(" - ") + rt::ALLTRIM(m_server->FIELDGET(rt::Value(rt::Symbol("VORNAME"))).toString()) +
            QLatin1Char(' ') + rt::ALLTRIM(m_server->FIELDGET(rt::Value(rt::Symbol("NAME"))).toString()));
    m_PSHBUCHEN->ENABLE();
    m_PSHAMPEL->IMAGE(std::make_shared<REDICON>());
}

rt::Value DTABEITZAHL::NOTIFY(int kind, const rt::Value &description)
{
    const rt::Value answer = form::DTABEITZAHL::NOTIFY(kind, description);
    // After a close there is no row left whose names showMember could read.
    if (kind >= dbf::notify::kFieldChange && kind != dbf::notify::kClose && m_server)
        showMember();
    return answer;
}

void DTABEITZAHL::EDITCHANGE(CONTROLEVENT &event)
{
    if (event.CONTROL() != m_SLESUCHE || !m_server)
        return;
    const long long before = m_server->RECNO();
    const QString key = rt::UPPER(m_SLESUCHE->TEXTVALUE());
    // A miss may leave the table on another row. If row 12 was current, GOTO(12) brings it back; a
    // pointer that did not move needs no GOTO.
    if (!m_server->SEEK(rt::Value(key)) || !m_server->FOUND()) {
        if (m_server->RECNO() != before)
            static_cast<void>(m_server->GOTO(before)); // best effort back; the form shows where it stands
    }
}

void DTABEITZAHL::PSHCANCEL()
{
    ENDWINDOW();
}

void DTABEITZAHL::destroyed()
{
    DTAWINDOW::destroyed();
    USE(static_cast<::DBSERVER *>(nullptr));
    if (m_ownServer)
        static_cast<void>(m_ownServer->CLOSE()); // the window is gone: nobody is left to tell
}
