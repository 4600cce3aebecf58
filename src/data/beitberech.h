// The pro-rata dues rule BEITBERECH: how many months of dues fall due for one member in one
// billing quarter, and which months they are. The rule is a pure function of the billing
// year and quarter, the member's entry date and payments a year; the quarter bookings, the
// cashier lists and the debit runs all call this one implementation. BEITBERECH() without
// arguments is the same rule behind the process-wide hand-over variables.
#pragma once

#include "core/periodtext.h"
#include "platform/runtime/date.h"
#include "platform/runtime/decimal.h"

#include <QString>

#include <optional>
#include <string>
#include <string_view>

namespace data {

// Months due in the billing quarter (0 to 12) and their period text ("April-Juni",
// "Maerz", empty when nothing is due).
struct ProRata
{
    int months = 0;
    std::string period;

    friend bool operator==(const ProRata &, const ProRata &) = default;
};

// The rule. `quarter` 1-4, `paymentsPerYear` 1, 2 or 4 (a member's ZAHLWEISE); any other
// value of either gives 0 months. An empty `entry` counts as an entry before the billing
// year. In the entry year the months from the entry month to the end of its payment
// period fall due in the quarter of entry; a later quarter of the entry year gets the
// payment periods that begin in it (as in any later year); quarters before the entry
// quarter get nothing.
ProRata BEITBERECH(int year, int quarter, rt::Date entry, int paymentsPerYear);

// The numeric value of a ZAHLWEISE or BEITQUAR text as the run-time's VAL reads it (leading
// blanks skipped, then digits): "4" is 4, "" and "x" are 0.
int codeNumber(std::string_view text);

// The hand-over form: reads BERECHJAHR (number), BERECHQUARTAL (text, its numeric value)
// and AKTRECNO (a record of MITGLIED, read through a member view of its own), and writes
// BERECHMONATE and BERECHZEITRAUM. A record number that names no member gives 0 months
// and an empty text. Shows no message and changes no table.
void BEITBERECH();

// BEITJAHR of a booking: "Beitr. " + period text + " " + the two-digit year; an empty
// period text leaves two blanks ("Beitr.  16").
QString periodLabel(const std::string &period, int year);

// The amount a member owes for the quarter and the BEITJAHR text, from the member's
// BEITFRIS, BEITQUAR, BEITEURO, EINTR and ZAHLWEISE; nothing when the member is not due
// in this quarter at all (no mark either): BEITFRIS neither "M" nor "J", or a yearly rate
// outside its collection quarter.
struct MemberDue
{
    rt::Decimal amount;
    QString label;
};
std::optional<MemberDue> memberDue(const QString &beitfris, const QString &beitquar, const rt::Decimal &rate,
                                   rt::Date entry, const QString &zahlweise, const core::Period &quarter);

} // namespace data
