// DTASPENDEREDIT: the dialog in which the office changes one donor. The donor browser gives
// it its own SPENDER server standing on the donor; the dialog holds the donor's record lock
// from set-up until it closes, writes the form back into that record on "&Speichern" (the
// grid of the browser, a client of the same server, shows the change) and carries the IBAN
// computation and the BIC look-up on the form's two hidden buttons.
#pragma once

#include "donors/donorform.h"
#include "framework/heldresource.h"
#include "framework/recordlock.h"

class DTASPENDEREDIT : public donors::DonorForm
{
public:
    // Builds the form, fills the six table lists, sets the caption "Spender bearbeiten" and
    // makes the dialog modal among the shell's child windows.
    explicit DTASPENDEREDIT(WINDOW *owner, int controlId = 0, DBSERVER *server = nullptr, const rt::Value &extra = {});
    QString className() const override { return QStringLiteral("DTASPENDEREDIT"); }
    const gui::HandlerTable &handlers() const override;

    // Keeps `server` (the browser's SPENDER server, an object value), locks its current
    // record and fills the form; reports a locked or missing record and closes instead.
    // `recno` is accepted and not used.
    void SETUPEDIT(const rt::Value &recno, const rt::Value &server);
    // Checks the input, asks before a changed surname is stored ("Nein" keeps the stored
    // one), writes the 21 fields into the record, commits, releases the lock and closes.
    // Bad input or a refused write leaves the record as stored and the dialog open.
    void PSHSAVE();
    // Releases the lock and closes; nothing is written.
    void PSHCANCEL();
    // IBAN from the stored bank code and account of a bank-debit donor, written at once.
    void PSHUMSETZ();
    // BIC from the bank table by the stored bank code of a bank-debit donor, written at once.
    void PSHUMSETZ1();

    // The lock goes with the window, however it closes.
    void CLOSE(EVENT &event) override;

    DBSERVER *donorServer() const { return m_server; }

private:
    rt::ObjectRef m_given;
    DBSERVER *m_server = nullptr;
    long long m_recno = 0;
    QString m_surnameRead;
    // After the server, so the lock goes first.
    framework::HeldBy<framework::RecordLock> m_lock{*this};
};
