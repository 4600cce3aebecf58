// The payment dialog of one booking on the form "_StornoBuchWindow": OFFENBEITBUCHWINDOW
// books a payment against an open booking, STORNOBUCHWINDOW changes or reverses a booked
// one; they differ only in their heading. The booking is the one handed over in AKTPERNUM
// and AKTKLIENT2 (AKTRECNO names its work row); "Rechnen" shows the new amounts, "Buchen"
// books them through dues::bookPayment and broadcasts #BEITHILF.
#pragma once

#include "dues/duespayment.h"
#include "forms/stornobuchwindow.h"

namespace dues {

class PaymentDialog : public form::STORNOBUCHWINDOW
{
public:
    PaymentDialog(WINDOW *owner, int controlId, DBSERVER *server, QString headingPrefix);
    static const gui::HandlerTable &classHandlers();
    const gui::HandlerTable &handlers() const override { return classHandlers(); }

    // Loads the handed-over booking from the ledger and fills the dialog; a booking that is
    // no longer there is reported and the dialog closes.
    void SETUP();
    // The new amounts from the payment and the booking as it is now; enables "Buchen".
    void PSHRECHNEN();
    // Books the payment of the last "Rechnen" and closes; a record held elsewhere is
    // reported and the dialog stays open, nothing written.
    void PSHOK();
    // Closes; nothing is written.
    void PSHCANCEL();

    const BookingKey &bookingKey() const { return m_key; }

private:
    void showAmounts(const NewAmounts &amounts);

    QString m_headingPrefix;
    BookingKey m_key;
    long long m_workRecno = 0;
    std::optional<rt::Decimal> m_payment; // of the last "Rechnen"
};

} // namespace dues

class OFFENBEITBUCHWINDOW : public dues::PaymentDialog
{
public:
    explicit OFFENBEITBUCHWINDOW(WINDOW *owner, int controlId = 0, DBSERVER *server = nullptr, const rt::Value & = {});
    QString className() const override { return QStringLiteral("OFFENBEITBUCHWINDOW"); }
};

class STORNOBUCHWINDOW : public dues::PaymentDialog
{
public:
    explicit STORNOBUCHWINDOW(WINDOW *owner, int controlId = 0, DBSERVER *server = nullptr, const rt::Value & = {});
    QString className() const override { return QStringLiteral("STORNOBUCHWINDOW"); }
};
