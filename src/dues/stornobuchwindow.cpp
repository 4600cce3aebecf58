/*
 * Walks one booking from the handed-over globals to a booked payment. SETUP takes the key from
 * them and fills the form, PSHRECHNEN turns the typed text into m_payment, and PSHOK hands that
 * stored payment to bookPayment, not the text in the field. Each step opens BEITRAG anew and
 * closes it again before any message box, so the amounts come from the ledger as it is then and
 * the wait for the user holds no ledger open. m_payment links the steps: while it is empty, PSHOK
 * does nothing.
 */
#include "dues/stornobuchwindow.h"

#include "core/globalstore.h"
#include "data/duestables.h"
#include "data/membertables.h"
#include "data/records.h"
#include "platform/gui/picture.h"
#include "platform/gui/textbox.h"
#include "platform/gui/windowclasses.h"
#include "platform/runtime/numbers.h"
#include "platform/runtime/strings.h"
#include "print/listframe.h"
#include "shell/resourceclasses.h"

namespace dues {

namespace {

const QString kCaption = QStringLiteral("Zahlungsänderung buchen");

// The registration is a side effect of initialising this constant, so nothing has to call it. The
// && makes the second class depend on the first: it is registered only when the first call
// returned true.
const bool kRegistered = gui::registerWindowClassOf<OFFENBEITBUCHWINDOW>("OFFENBEITBUCHWINDOW") &&
                         gui::registerWindowClassOf<STORNOBUCHWINDOW>("STORNOBUCHWINDOW");

// The payment shown as the form's picture shows an amount; room for "-1.234,56".
const QString kPaymentPicture = QStringLiteral("9,999.99");
// "-1.234,56" has nine characters, so ten leave one to spare.
constexpr int kPaymentLimit = 10;

const QString kGone = QStringLiteral("Die Buchung ist im Beitragsbuch nicht mehr vorhanden.");

} // namespace

// The prefix is only kept here; SETUP puts it before the member's name once the booking has been
// read.
PaymentDialog::PaymentDialog(WINDOW *owner, int controlId, DBSERVER *server, QString headingPrefix)
    : form::STORNOBUCHWINDOW(owner, controlId), m_headingPrefix(std::move(headingPrefix))
{
    CAPTION(kCaption);
    HYPERLABEL(std::make_shared<::HYPERLABEL>(rt::Symbol("_STORNOBUCHWINDOW"), kCaption));
    // The payment is typed as free German text and read whole (parsePayment): key by key
    // a picture cannot tell the point of "1.234,5" from the one of "7.5".
    m_MBEZAHLT->PICTURE(QString());
    m_MBEZAHLT->setFieldType(u'C');
    m_MBEZAHLT->TEXTLIMIT(kPaymentLimit);
    if (server)
        USE(server);
    SETMODAL(true);
    CENTER();
}

const gui::HandlerTable &PaymentDialog::classHandlers()
{
    // Built once, on the first call, and chained to the form's own table. Both window classes at
    // the end of the file use it, as neither overrides handlers().
    static const gui::HandlerTable table(&form::STORNOBUCHWINDOW::classHandlers(),
                                         {
                                             {"SETUP", gui::on(&PaymentDialog::SETUP)},
                                             {"PSHRECHNEN", gui::on(&PaymentDialog::PSHRECHNEN)},
                                             {"PSHOK", gui::on(&PaymentDialog::PSHOK)},
                                             {"PSHCANCEL", gui::on(&PaymentDialog::PSHCANCEL)},
                                         });
    return table;
}

void PaymentDialog::SETUP()
{
    m_workRecno = GETGLOBAL(rt::Symbol("AKTRECNO")).toNumber().toLongLong();
    m_key.personNumber = GETGLOBAL(rt::Symbol("AKTPERNUM")).toNumber().toLongLong();
    // Without its trailing blanks a blank-filled value becomes empty, which the test for a
    // handed-over booking below relies on.
    m_key.klient2 = rt::RTRIM(GETGLOBAL(rt::Symbol("AKTKLIENT2")).toString());
    m_PSHOK->DISABLE();
    m_PSHAMPEL->IMAGE(std::make_shared<REDICON>());
    CENTER();

    // Starting as NotFound sends a missing handover down the same path as a vanished booking.
    // Either half of the key is enough to try the ledger: person 0 with a filled klient2 is looked
    // up, person 0 with an empty one is not.
    dbf::Result<BookingRow> row = dbf::Status(dbf::Code::NotFound, "", "no booking handed over");
    if (m_key.personNumber != 0 || !m_key.klient2.isEmpty()) {
        BEITRAG ledger;
        // A ledger that cannot be opened puts its own status into the result, so one check below
        // covers both the failed open and the failed read.
        row = ledger.USED() ? readBooking(ledger, m_key) : dbf::Result<BookingRow>(ledger.STATUS());
        data::closeRead(ledger);
    }
    if (!row) {
        if (row.status().code() == dbf::Code::NotFound)
            WARNINGBOX(this, QStringLiteral("Achtung"), kGone).SHOW();
        else
            ERRORBOX(this, dbf::germanMessage(row.status())).SHOW();
        // The result holds no row here, so the method has to leave before the lines below read
        // from it.
        ENDWINDOW();
        return;
    }
    m_NAMETEXT->CAPTION(m_headingPrefix + row->firstName + QLatin1Char(' ') + row->surname);
    // The whole open amount is proposed as the payment. It still has to go through PSHRECHNEN
    // before it can be booked.
    m_MBEZAHLT->TEXTVALUE(pictureFormatNumber(row->amounts.open, kPaymentPicture));
    m_BEITRAGTEXT->CAPTION(print::trimmedAmount(row->amounts.rate));
    m_BEITOFFENTEXT->CAPTION(print::trimmedAmount(row->amounts.open));
    m_BEITBEZTEXT->CAPTION(print::trimmedAmount(row->amounts.paid));
    m_KASSIERERTEXT->CAPTION(row->cashier);
    m_BEZDATTEXT->CAPTION(QString::fromStdString(row->date.toText()));
    m_MZAHLWEISE->VALUE(rt::Value(row->zahlweise));
    m_MBEITJAHR->TEXTVALUE(row->beitjahr);
    // Today is only the preset for the new payment; the date already in the booking is shown in
    // m_BEZDATTEXT.
    m_MBEZDAT->VALUE(rt::Value(rt::Date::today()));
    m_MBEZAHLT->SETFOCUS();
}

// Used for the preview and for the booked result. The rate is left alone, as a payment changes
// only what is open and what is paid.
void PaymentDialog::showAmounts(const NewAmounts &amounts)
{
    m_BEITOFFENTEXT->CAPTION(print::trimmedAmount(amounts.open));
    m_BEITBEZTEXT->CAPTION(print::trimmedAmount(amounts.paid));
}

void PaymentDialog::PSHRECHNEN()
{
    const std::optional<rt::Decimal> payment = parsePayment(m_MBEZAHLT->TEXTVALUE());
    if (!payment) {
        // An earlier payment is dropped too: after 50,00 was calculated, an unreadable entry
        // leaves nothing to book.
        m_payment.reset();
        m_PSHOK->DISABLE(); // "Buchen" books only an amount "Rechnen" has read
        WARNINGBOX(this, QStringLiteral("Achtung"), dues::kPaymentAmountMessage).SHOW();
        m_MBEZAHLT->SETFOCUS();
        return;
    }
    // Read again rather than taken from SETUP, because another workstation may have changed the
    // booking while the dialog was open.
    BEITRAG ledger;
    dbf::Result<BookingRow> row = ledger.USED() ? readBooking(ledger, m_key) : dbf::Result<BookingRow>(ledger.STATUS());
    data::closeRead(ledger);
    if (!row) {
        if (row.status().code() == dbf::Code::NotFound)
            WARNINGBOX(this, QStringLiteral("Achtung"), kGone).SHOW();
        else
            ERRORBOX(this, dbf::germanMessage(row.status())).SHOW();
        return;
    }
    // Reached only when the text was readable and the booking was found. The new amounts are for
    // display; bookPayment later gets the payment, not these figures.
    m_payment = *payment;
    showAmounts(applyPayment(row->amounts, *payment));
    m_PSHOK->ENABLE();
}

void PaymentDialog::PSHOK()
{
    if (!m_payment)
        return; // "Buchen" is enabled by "Rechnen" only
    // The date, zahlweise and year come from the controls now, so changes made to them after
    // "Rechnen" count. The amount is the one "Rechnen" stored.
    PaymentEntry entry;
    entry.payment = *m_payment;
    entry.date = m_MBEZDAT->VALUE().toDate();
    entry.zahlweise = rt::ALLTRIM(m_MZAHLWEISE->VALUE().toString());
    entry.beitjahr = m_MBEITJAHR->TEXTVALUE();
    // Checked before any table is opened, so a missing date costs nothing and the user can go on
    // in the same dialog.
    if (entry.date.isEmpty()) {
        WARNINGBOX(this, QStringLiteral("Achtung"), QStringLiteral("Bitte geben Sie das Datum der Zahlung ein."))
            .SHOW();
        m_MBEZDAT->SETFOCUS();
        return;
    }
    PaymentResult result;
    {
        BEITRAG ledger;
        BEITHILF work;
        MITGLIED members;
        if (!ledger.USED() || !work.USED() || !members.USED()) {
            // The first table that failed, in the order ledger, work, members, supplies the
            // status; bookPayment runs only with all three open.
            result.status = !ledger.USED() ? ledger.STATUS() : !work.USED() ? work.STATUS() : members.STATUS();
        } else {
            result = bookPayment(ledger, work, members, m_key, m_workRecno, entry);
        }
        // Every write was committed under its lock; closing only gives the files back.
        data::closeRead(members);
        data::closeRead(work);
        data::closeRead(ledger);
    }
    if (!result.status.isOk()) {
        // m_payment and the enabled button stay as they are, so "Buchen" can simply be pressed
        // again.
        if (result.status.code() == dbf::Code::Locked) {
            TEXTBOX(this, QStringLiteral("Achtung"), QStringLiteral("Datensatz wird gerade bearbeitet")).SHOW();
            return;
        }
        // The dialog closes only when the result counts no ledger row. NotFound with a row counted
        // falls through to the error box below and leaves the dialog open.
        if (result.status.code() == dbf::Code::NotFound && result.ledgerRows == 0) {
            WARNINGBOX(this, QStringLiteral("Achtung"), kGone).SHOW();
            ENDWINDOW();
            return;
        }
        ERRORBOX(this, dbf::germanMessage(result.status)).SHOW();
        return;
    }
    // These are the amounts bookPayment returned, which may differ from the preview if the booking
    // changed in between.
    showAmounts(result.amounts);
    m_PSHAMPEL->IMAGE(std::make_shared<GREENICON>());
    m_PSHOK->DISABLE();
    // The message carries a reference to this window, so it goes out before ENDWINDOW.
    if (WINDOW *owner = OWNER())
        owner->sendIfAnswered(rt::Symbol("BROADCASTMESSAGE"), {rt::Value(ref()), rt::Value(rt::Symbol("BEITHILF"))});
    ENDWINDOW();
}

void PaymentDialog::PSHCANCEL()
{
    ENDWINDOW();
}

} // namespace dues

// The last argument is ignored in both classes; which booking is meant comes from the globals
// SETUP reads.
OFFENBEITBUCHWINDOW::OFFENBEITBUCHWINDOW(WINDOW *owner, int controlId, DBSERVER *server, const rt::Value &)
    : PaymentDialog(owner, controlId, server, QStringLiteral("Zahlung buchen für Mitglied "))
{
}

STORNOBUCHWINDOW::STORNOBUCHWINDOW(WINDOW *owner, int controlId, DBSERVER *server, const rt::Value &)
    : PaymentDialog(owner, controlId, server, QStringLiteral("Zahlung bearbeiten für Mitglied "))
{
}
