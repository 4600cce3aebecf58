// The donor due rule: whether a donor's fixed donation is due in one quarter of one year,
// and which months the due donation covers. The quarter runs of the donation booking and
// the donor debit runs apply it to every quarterly, half-yearly and yearly donor before
// they book. Plain function over the two donor fields it reads; no table, no message.
#pragma once

#include "platform/runtime/date.h"

#include <QString>

namespace data::donor {

struct Due
{
    // BERECHMONATE: 1 when the donation is due in the quarter, else 0.
    int flag = 0;
    // BERECHZEITRAUM: the months the donation covers ("Januar-Maerz", "Dezember"); empty
    // when no rule applies. A row that is not due may still name its months.
    QString period;

    bool due() const { return flag == 1; }
};

// The rule for a donor who entered on `entry` (empty: an earlier year) with payment code
// `code` ("S" yearly, "R" half-yearly, "Q" quarterly, in any case; anything else is never
// due), for `quarter` (its numeric value 1 to 4; any other text matches no quarter) of
// `year`. In the entry year the quarter of entry has its own row (from the entry month);
// the quarters after it are due as in any later year, those before it are not. Month
// names are written without umlaut ("Maerz").
Due BEITBERECH(int year, const QString &quarter, const rt::Date &entry, const QString &code);

// The same with the quarter as a number.
Due dueInQuarter(int year, int quarter, const rt::Date &entry, const QString &code);

// The hand-over form: reads BERECHJAHR (number), BERECHQUARTAL (text) and AKTRECNO (a
// record of SPENDER, read through a donor view of its own), and writes BERECHMONATE and
// BERECHZEITRAUM. A record number that names no donor gives 0 and an empty text. Shows no
// message and changes no table.
void BEITBERECH();

} // namespace data::donor
