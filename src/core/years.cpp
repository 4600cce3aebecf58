/*
 * Counts completed years from the calendar fields of two dates.
 */
#include "core/years.h"

namespace core {

int wholeYears(rt::Date from, rt::Date at)
{
    int years = at.year() - from.year();
    // The anniversary is still to come in that year: 10 May 2000 to 9 May 2020 gives 19.
    if (at.month() < from.month() || (at.month() == from.month() && at.day() < from.day()))
        --years;
    return years;
}

} // namespace core
