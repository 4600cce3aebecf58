// The pro-rata dues rule BEITBERECH: how many months of dues fall due for one member in one
// billing quarter, and which months they are. The rule is a pure function of the billing
// year and quarter, the member's entry date and payments a year; the quarter bookings, the
// cashier lists and the debit runs all call this one implementation. BEITBERECH() without
// arguments is the same rule behind the process-wide hand-over variables.
#pragma once

#include "platform/runtime/date.h"

#include <string>
#include <string_view>

namespace dues {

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

// The German month name as the period texts spell it (March is "Maerz"); month 1-12.
std::string monthName(int month);

// The hand-over form: reads BERECHJAHR (number), BERECHQUARTAL (text, its numeric value)
// and AKTRECNO (a record of MITGLIED, read through a member view of its own), and writes
// BERECHMONATE and BERECHZEITRAUM. A record number that names no member gives 0 months
// and an empty text. Shows no message and changes no table.
void BEITBERECH();

} // namespace dues
