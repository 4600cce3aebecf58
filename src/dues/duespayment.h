// Settling booked dues: the search that copies the bookings of a quarter and cashier (open
// ones, or all of them, of one club or of every club) into the work table BEITHILF, and
// the payment booking of one booking. Plain services; the open-dues and payment-change
// windows and their payment dialog call them.
//
// A booking is the ledger rows with one LFD_NR_PER and one trimmed KLIENT2. A payment is
// booked to those rows under their locks, computed from the rows as they are read at that
// moment, never from a work-table row number another window may have reused: a work row
// is updated only when it holds that booking. Every record written (ledger rows, work
// rows, member rows) is locked first; when any lock is refused nothing is written.
#pragma once

#include "core/periodtext.h"
#include "platform/dbf/status.h"
#include "platform/runtime/date.h"
#include "platform/runtime/decimal.h"

#include <QString>

#include <functional>
#include <optional>

class BEITHILF;
class DBSERVER;
class BEITRAG;
class MITGLIED;

namespace dues {

// Which bookings a search takes. Club and cashier are compared exactly after trimming
// (the cashier code without regard to letter case); the period key exactly.
struct DuesSearch
{
    core::Period quarter;
    QString cashier;
    std::optional<QString> club; // none: every club
    bool openOnly = false;       // only rows with more than 0.10 open
};

// The amount still open above which a booking counts as open.
inline const rt::Decimal kOpenThreshold = rt::Decimal::fromMantissa(10, 2);

// TRUE when the ledger row the server stands on belongs to the search.
bool matchesSearch(DBSERVER &ledger, const DuesSearch &search);

struct DuesSearchResult
{
    int found = 0;
    dbf::Status status;
};

// Reads the ledger from its first to its last record (record order) and appends a work
// row for every matching row: the copied fields and SATZNUM, the number of the ledger row
// in the scan. `advance` gets the progress text of every row. Commits the work table; on
// a failed write the run stops, and the rows appended so far stay for the caller.
DuesSearchResult collectDues(BEITRAG &ledger, BEITHILF &work, const DuesSearch &search,
                             const std::function<void(const QString &text)> &advance = {});

// "Mitglied " + first name + " " + surname (each without trailing blanks) + " wird überprüft".
QString searchProgressText(const QString &firstName, const QString &surname);

// One booking: its person number and period key.
struct BookingKey
{
    long long personNumber = 0;
    QString klient2; // compared without trailing blanks
};

// The amounts of a booking as its first ledger row holds them now.
struct BookingAmounts
{
    rt::Decimal rate;
    rt::Decimal open;
    rt::Decimal paid;
};
// The booking's first ledger row as it is now, for the payment dialog.
struct BookingRow
{
    BookingAmounts amounts;
    QString surname;
    QString firstName;
    QString cashier;
    rt::Date date;
    QString zahlweise;
    QString beitjahr;
};
// NotFound when the ledger holds no row of the booking.
dbf::Result<BookingRow> readBooking(BEITRAG &ledger, const BookingKey &key);

// New open = open − payment, new paid = paid + payment, two decimals.
struct NewAmounts
{
    rt::Decimal open;
    rt::Decimal paid;
};
NewAmounts applyPayment(const BookingAmounts &now, const rt::Decimal &payment);

// The payment as typed: decimal comma or point, thousands points (rt::parseAmount), a
// leading minus for a reversal or plus, at most four places before the point (the edit's
// picture: 9.999,99); nothing for anything else.
std::optional<rt::Decimal> parsePayment(const QString &text);
// The message for a payment parsePayment refuses: it names the limit.
inline const QString kPaymentAmountMessage =
    QStringLiteral("Bitte geben Sie die Zahlung als Betrag bis höchstens 9.999,99 mit höchstens zwei "
                   "Nachkommastellen ein.");

struct PaymentEntry
{
    rt::Decimal payment;
    rt::Date date;
    QString zahlweise; // "1", "2", "4"; empty: every ZAHLWEISE stays as it is
    QString beitjahr;  // the period text ("Für")
};

struct PaymentResult
{
    NewAmounts amounts;   // as written
    int ledgerRows = 0;   // ledger rows of the booking written
    bool workRow = false; // work rows of the booking were updated
    int memberRows = 0;   // member rows given the ZAHLWEISE
    dbf::Status status;   // Locked when a record was held elsewhere; NotFound without rows
};

// Books `entry` to the booking: locks its ledger rows, its work rows (`workRecno` only when
// it still holds this booking, and every other work row of the booking), and the members
// with its person number; then re-reads the first ledger row, computes the new
// amounts and writes BEITOFFEN, BEITBEZ, BEZDAT, ZAHLWEISE and BEITJAHR into every ledger
// row and work row, and ZAHLWEISE into the members. Nothing is written when a lock is
// refused or the booking is gone.
PaymentResult bookPayment(BEITRAG &ledger, BEITHILF &work, MITGLIED &members, const BookingKey &key,
                          long long workRecno, const PaymentEntry &entry);

} // namespace dues
