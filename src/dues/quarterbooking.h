// The quarter bookings: each selected member's dues for one quarter become one row of the
// ledger BEITRAG, and the member is marked BEZAHLT "CASH". One run books the members of a
// club and a cashier (bank-debit members as collected, the others as open), the other the
// new members ("SOLL") among them (always as paid). Plain services over open servers; the
// booking windows read their three inputs and call these.
//
// A member whose mark changes is locked first: the row is appended whole, then the mark
// written, so no member is marked without its row; a member another holder has locked is
// left out whole and named. A member already marked is not written, so it is not locked.
// Rows go out in batches of a few hundred members (one engine append each), and the marks
// of a batch are written after its rows are on disk, so a run cut off between the two
// leaves members with a row and without their mark: a run with `onlyMissing` finds them by
// their row of the quarter and writes only the mark.
#pragma once

#include "core/periodtext.h"
#include "data/beitberech.h"
#include "platform/dbf/status.h"
#include "platform/runtime/date.h"
#include "platform/runtime/decimal.h"

#include <QString>
#include <QStringList>

#include <QSet>
#include <functional>
#include <optional>

class BEITRAG;
class MITGLIED;

namespace dues {

class LedgerRows;

// The quarter text as typed ("2.2016"); nothing for anything but one digit 1-4, a point
// and four digits (blanks around it ignored).
std::optional<core::Period> parseQuarter(const QString &text);
// "Bitte geben Sie das Quartal in der Form q.jjjj ein (q von 1 bis 4)."
QString quarterInputProblem();
// The quarter text of today's quarter ("3.2016" in August 2016).
QString currentQuarterText(rt::Date today);

// KLIENT2 of a booking: "Beitrag " + quarter text.
QString periodKey(const core::Period &quarter);
// BEITJAHR of a booking and a member's due for a quarter, shared with the debit runs.
using data::MemberDue;
using data::memberDue;
using data::periodLabel;

// The rows of the ledger that a rerun would repeat: trimmed KLIENT2 equal to the period
// key, trimmed VEREIN equal to the trimmed club, trimmed KASSIERER equal to the trimmed
// cashier code (case counts). Reads every row; the position is lost.
dbf::Result<int> countBookedRows(BEITRAG &ledger, const core::Period &quarter, const QString &club,
                                 const QString &cashier);

// Who a booked row belongs to: the person number, or the name for a member without one.
QString personKey(long long personNumber, const QString &surname, const QString &firstName);

// The persons the ledger holds a row of for the quarter (trimmed KLIENT2 equal to the period
// key), whichever booking wrote it. Reads every row; the position is lost.
dbf::Result<QSet<QString>> bookedPersons(BEITRAG &ledger, const core::Period &quarter);

enum class BookingKind {
    Quarter,   // the members of one club and cashier; "BLA" booked as collected
    NewMembers // the "SOLL" members of one club and cashier; booked as paid, no club
};

struct BookingRequest
{
    BookingKind kind = BookingKind::Quarter;
    core::Period quarter;
    QString club;
    QString cashier;
    rt::Date today;
    // Members the ledger holds a row of for the quarter get no second row, only their mark
    // where it is still missing (a run cut off between the two).
    bool onlyMissing = false;
    // Called when a batch's rows are on disk and their marks not yet written: the point at
    // which the tests cut a run off.
    std::function<void()> rowsWritten;
};

struct BookingResult
{
    int rows = 0;          // ledger rows appended
    int marked = 0;        // members set to BEZAHLT "CASH"
    QStringList lockedOut; // "Name, Vorname" of members another holder had locked
    rt::Decimal total;     // sum of the booked amounts
    dbf::Status status;    // the failure that stopped the run (Ok when none)
    int clubMembers = 0;   // members of the club
    int owing = 0;         // of them selected and owing an amount above 0
    int alreadyBooked = 0; // of those, left without a row: the quarter holds one of theirs
};

// The run. Goes through `members` in order "Miname" (its order and position change);
// `advance` is called for every member of the club with the progress text. Stops at the
// first failed write with the status; rows and marks written before stay (each member
// complete: a row is on disk before its member's mark).
BookingResult bookQuarter(MITGLIED &members, LedgerRows &ledger, const BookingRequest &request,
                          const std::function<void(const QString &text)> &advance = {});

// The selected members (club, cashier, "SOLL") of a new-member run the ledger already holds
// a row of for the quarter: more than 0 means a run for the quarter was begun. The
// positions of both servers are lost.
dbf::Result<int> countBookedNewMembers(MITGLIED &members, BEITRAG &ledger, const BookingRequest &request);

// What the window tells after a run that ran through: the rows it wrote, or why none.
QString bookingReport(const BookingRequest &request, const BookingResult &result);

// "Beitrag berechnen für Mitglied " + trimmed surname + ", " + trimmed first name.
QString bookingProgressText(const QString &surname, const QString &firstName);

} // namespace dues
