// DTAEXSPENDEREDIT: the read-only view of one former donor on the donor form. The
// former-donors browser gives it its EXSPENDE server standing on the record; the view locks
// that record while it is open, fills the form once, hides "&Speichern" and never writes
// anything back. Former donors have no IBAN, BIC or mandate: those controls stay empty.
#pragma once

#include "donors/donorform.h"
#include "framework/heldresource.h"
#include "framework/recordlock.h"

namespace donors {
// "Daten von <Vorname> <Name> bearbeiten. ExSpendenummer: <Nummer>", each part trimmed.
QString formerDonorCaption(const QString &vorname, const QString &name, const QString &mitnummer);
} // namespace donors

class DTAEXSPENDEREDIT : public donors::DonorForm
{
public:
    // Builds the form, sets the caption "Spenderdaten ansehen" and makes the view modal.
    explicit DTAEXSPENDEREDIT(WINDOW *owner, int controlId = 0, DBSERVER *server = nullptr,
                              const rt::Value &extra = {});
    QString className() const override { return QStringLiteral("DTAEXSPENDEREDIT"); }
    const gui::HandlerTable &handlers() const override;

    // Keeps `server`, locks its current record and fills the form; reports a locked record
    // and closes instead. `recno` is accepted and not used.
    void SETUPEDIT(const rt::Value &recno, const rt::Value &server);
    // Releases the lock and closes; typed values are dropped.
    void PSHCANCEL();
    void CLOSE(EVENT &event) override;

private:
    rt::ObjectRef m_given;
    DBSERVER *m_server = nullptr;
    framework::HeldBy<framework::RecordLock> m_lock{*this};
};
