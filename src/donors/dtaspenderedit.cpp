/*
 * Edits the donor on which the browser's server stands, keeping that record locked while the
 * window is open. SETUPEDIT takes over the server, locks the record and fills the form, and the
 * other handlers do nothing unless that lock is held. Saving and the IBAN and BIC buttons go
 * through framework functions shared with other person dialogs, which get the record number and
 * the donor field binding.
 */
#include "donors/dtaspenderedit.h"

#include "data/records.h"
#include "framework/persondialog.h"
#include "framework/personrecords.h"
#include "platform/dbf/dbserver.h"
#include "platform/gui/windowclasses.h"
#include "platform/runtime/strings.h"

namespace {

const QString kCaption = QStringLiteral("Spender bearbeiten");

using data::text;

const bool kRegistered = gui::registerWindowClassOf<DTASPENDEREDIT>("DTASPENDEREDIT");

} // namespace

DTASPENDEREDIT::DTASPENDEREDIT(WINDOW *owner, int controlId, DBSERVER *server, const rt::Value &extra)
    : DonorForm(owner, controlId, server, extra)
{
    // Done in the constructor, so the lists are filled before SETUPEDIT puts the record's values
    // into the form.
    fillTableLists();
    CAPTION(kCaption);
    HYPERLABEL(std::make_shared<::HYPERLABEL>(rt::Symbol("_DTASPENDERNEW"), kCaption,
                                              QStringLiteral("Daten eines Spenders bearbeiten")));
    SETMODAL(true);
}

const gui::HandlerTable &DTASPENDEREDIT::handlers() const
{
    static const gui::HandlerTable table(&DTAWINDOW::classHandlers(),
                                         {
                                             {"SETUPEDIT", gui::on(&DTASPENDEREDIT::SETUPEDIT)},
                                             {"PSHSAVE", gui::on(&DTASPENDEREDIT::PSHSAVE)},
                                             {"PSHCANCEL", gui::on(&DTASPENDEREDIT::PSHCANCEL)},
                                             {"PSHUMSETZ", gui::on(&DTASPENDEREDIT::PSHUMSETZ)},
                                             {"PSHUMSETZ1", gui::on(&DTASPENDEREDIT::PSHUMSETZ1)},
                                         });
    return table;
}

void DTASPENDEREDIT::SETUPEDIT(const rt::Value &, const rt::Value &server)
{
    // Sets both m_server and m_given. If it fails, nothing is locked or suspended yet, so there is
    // nothing to undo.
    if (!takeShownServer(server, m_server, m_given))
        return;
    m_recno = m_server->RECNO();
    DBSERVER *given = m_server;
    // Holds back the windows attached to the server while the record is locked and read; both ways
    // out below lift this again.
    given->SUSPENDNOTIFICATION();
    if (!framework::lockShownRecord(*this, *given, m_recno, m_lock, missingDonorText())) {
        given->RESETNOTIFICATION();
        ENDWINDOW();
        return;
    }
    // Read under the lock and before the user can type, so PSHSAVE can pass on the surname as it
    // was next to the one now in the form.
    m_surnameRead = rt::ALLTRIM(text(*given, "NAME"));
    readDonorFields(*given, donors::donorBinding());
    m_MNAME->SETFOCUS();
    // Reached only with the record locked and the form filled; the failure branch returns earlier.
    m_PSHSAVE->SHOW();
    given->RESETNOTIFICATION();
}

void DTASPENDEREDIT::PSHSAVE()
{
    if (!m_server || !m_lock.held())
        return;
    // inputProblem() is only handed over here, not reported. On false the window stays open and
    // the typed values remain for another try.
    if (!framework::saveShownPerson(*this, *m_server, m_recno, m_surnameRead, m_MNAME->TEXTVALUE(),
                                    donors::donorBinding(), inputProblem()))
        return;
    ENDWINDOW();
}

void DTASPENDEREDIT::PSHCANCEL()
{
    ENDWINDOW();
}

void DTASPENDEREDIT::PSHUMSETZ()
{
    // m_recno goes along because the browser shares the server and may have moved it since the
    // record was locked.
    if (m_server && m_lock.held())
        framework::computeShownIban(*this, m_PSHCANCEL, *m_server, m_recno, donors::donorBinding(), m_MIBAN);
}

void DTASPENDEREDIT::PSHUMSETZ1()
{
    if (m_server && m_lock.held())
        framework::lookUpShownBic(*this, m_PSHCANCEL, *m_server, m_recno, donors::donorBinding(), m_MBIC);
}

void DTASPENDEREDIT::CLOSE(EVENT &event)
{
    // Pointer first, then the reference it relies on; a button pressed afterwards finds m_server
    // null and does nothing.
    m_server = nullptr;
    m_given.reset();
    DonorForm::CLOSE(event);
}
