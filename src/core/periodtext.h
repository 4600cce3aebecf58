// Booking periods as the office types them: a month "mm.yyyy", a quarter "q.yyyy", a
// half-year "h.yyyy" and a year "yyyy". Every run checks its period text here before it
// reads or writes anything, so a typing slip never books a quarter 0 or a month 13.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/runtime/date.h"

namespace core {

enum class PeriodKind { Month, Quarter, HalfYear, Year };

struct Period
{
    PeriodKind kind = PeriodKind::Year;
    int number = 0; // month 1-12, quarter 1-4, half-year 1-2; 0 for a year
    int year = 0;   // four digits, as typed

    // The text as it is stored: "03.2026", "2.2026", "1.2026", "2026".
    std::string text() const;
    // First and last month the period covers (1-12).
    int firstMonth() const;
    int lastMonth() const;
    // First and last day of the period.
    rt::Date firstDay() const;
    rt::Date lastDay() const;

    friend bool operator==(const Period &, const Period &) = default;
};

// Reads a period of the given kind. Blanks around the text are ignored; the year has four
// digits and is 1000 or later, a month one or two digits, a quarter or half-year one.
// Anything else (a month "00" or "13", a quarter "5", a two-digit year or "0225",
// trailing text) gives nothing.
std::optional<Period> parsePeriod(PeriodKind kind, std::string_view text);

// The German message for a text that parsePeriod refused, naming the expected form, e.g.
// "Bitte geben Sie das Quartal in der Form q.jjjj ein (q von 1 bis 4)."
std::string periodInputProblem(PeriodKind kind);

// The period of the given kind that contains `day` (the default a run proposes from today).
Period periodContaining(PeriodKind kind, rt::Date day);

// The month's German name as bank texts spell it, without umlaut ("Maerz"); empty for a
// number outside 1 to 12.
std::string monthName(int month);

// The quarter (1-4) and half-year (1-2) of a month (1-12).
inline int quarterOfMonth(int month)
{
    return (month - 1) / 3 + 1;
}
inline int halfYearOfMonth(int month)
{
    return month <= 6 ? 1 : 2;
}

} // namespace core
