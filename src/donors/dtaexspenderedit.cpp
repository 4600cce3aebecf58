/*
 * Shows one former donor's record on the donor form without offering to save it. SETUPEDIT does
 * the work in a fixed order: take the server, lock the record, set the caption, fill the controls,
 * then hide the save button. If either of the first two steps fails, no field is read. CLOSE lets
 * go of the server before the base class closes the window.
 */
#include "donors/dtaexspenderedit.h"

#include "data/records.h"
#include "framework/persondialog.h"
#include "framework/personrecords.h"
#include "platform/dbf/dbserver.h"
#include "platform/gui/windowclasses.h"
#include "platform/runtime/strings.h"

namespace donors {

QString formerDonorCaption(const QString &vorname, const QString &name, const QString &mitnummer)
{
    return framework::personCaption(vorname, name, QStringLiteral("ExSpendenummer"), mitnummer);
}

} // namespace donors

namespace {
const QString kCaption = QStringLiteral("Spenderdaten ansehen");
const bool kRegistered = gui::registerWindowClassOf<DTAEXSPENDEREDIT>("DTAEXSPENDEREDIT");
} // namespace

DTAEXSPENDEREDIT::DTAEXSPENDEREDIT(WINDOW *owner, int controlId, DBSERVER *server, const rt::Value &extra)
    : DonorForm(owner, controlId, server, extra)
{
    CAPTION(kCaption);
    HYPERLABEL(std::make_shared<::HYPERLABEL>(rt::Symbol("_DTASPENDERNEW"), kCaption,
                                              QStringLiteral("Daten eines Spenders ansehen")));
    SETMODAL(true);
}

const gui::HandlerTable &DTAEXSPENDEREDIT::handlers() const
{
    // The parent is the plain window's table, and the entries add only set-up and cancel; there is
    // no save handler among them.
    static const gui::HandlerTable table(&DTAWINDOW::classHandlers(),
                                         {
                                             {"SETUPEDIT", gui::on(&DTAEXSPENDEREDIT::SETUPEDIT)},
                                             {"PSHCANCEL", gui::on(&DTAEXSPENDEREDIT::PSHCANCEL)},
                                         });
    return table;
}

void DTAEXSPENDEREDIT::SETUPEDIT(const rt::Value &, const rt::Value &server)
{
    // On FALSE, takeShownServer() has already reported the problem and started closing, and
    // m_server must not be used.
    if (!takeShownServer(server, m_server, m_given))
        return;
    // The lock is taken before the first field is read, so that the view shows the record as it
    // stands under the lock. RECNO() is the record the browser left the server on, which is why
    // the handler's first argument can be ignored.
    if (!framework::lockShownRecord(*this, *m_server, m_server->RECNO(), m_lock, missingDonorText())) {
        ENDWINDOW();
        return;
    }
    DBSERVER &s = *m_server;
    const auto text = [&s](const char *name) { return data::text(s, name); };
    CAPTION(donors::formerDonorCaption(text("VORNAME"), text("NAME"), text("MITNUMMER")));
    readDonorFields(s, donors::formerDonorBinding());
    // The form's salutation list shows its first entry until a record says otherwise.
    if (rt::ALLTRIM(text("ANREDE")).isEmpty())
        m_MANREDE->TEXTVALUE(QString());
    m_MNAME->SETFOCUS();
    m_PSHSAVE->HIDE();
}

void DTAEXSPENDEREDIT::PSHCANCEL()
{
    ENDWINDOW();
}

void DTAEXSPENDEREDIT::CLOSE(EVENT &event)
{
    // m_server is a plain pointer to the object that m_given refers to, so it is cleared first and
    // never outlives the reference.
    m_server = nullptr;
    m_given.reset();
    DonorForm::CLOSE(event);
}
