/*
 * Turns typed period texts into checked Period values, and these into stored text, month ranges
 * and calendar days. parsePeriod trims the text, splits it at the point and accepts only digit
 * runs of the right length and range; when it gives nothing, periodInputProblem supplies the
 * message for the same kind. The month and day methods calculate from number and year without
 * checking them, so a Period filled by hand must already be in range.
 */
#include "core/periodtext.h"

#include <cctype>

namespace core {

namespace {

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// Digits only, 1..maxDigits of them; nothing else.
std::optional<int> digits(std::string_view text, size_t minDigits, size_t maxDigits)
{
    // The length limit also keeps the sum below within int: the callers here allow at most four
    // digits, so 9999 is the largest value.
    if (text.size() < minDigits || text.size() > maxDigits)
        return std::nullopt;
    int value = 0;
    for (char c : text) {
        // The cast is needed because isdigit is undefined for negative char values, which bytes
        // such as umlauts can have.
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

int maxNumber(PeriodKind kind)
{
    switch (kind) {
    case PeriodKind::Month:
        return 12;
    case PeriodKind::Quarter:
        return 4;
    case PeriodKind::HalfYear:
        return 2;
    case PeriodKind::Year:
        return 0;
    }
    return 0;
}

int monthsPerPeriod(PeriodKind kind)
{
    switch (kind) {
    case PeriodKind::Month:
        return 1;
    case PeriodKind::Quarter:
        return 3;
    case PeriodKind::HalfYear:
        return 6;
    case PeriodKind::Year:
        return 12;
    }
    return 12;
}

} // namespace

std::string Period::text() const
{
    const std::string yearText = std::to_string(year);
    switch (kind) {
    case PeriodKind::Month:
        // The leading zero makes the stored text uniform: "3.2026" and "03.2026" are both stored
        // as "03.2026".
        return (number < 10 ? "0" : "") + std::to_string(number) + "." + yearText;
    case PeriodKind::Quarter:
    case PeriodKind::HalfYear:
        return std::to_string(number) + "." + yearText;
    case PeriodKind::Year:
        return yearText;
    }
    return yearText;
}

int Period::firstMonth() const
{
    // Quarter 3 starts in (3 - 1) * 3 + 1 = 7 and, by lastMonth, ends in 9. A year carries number
    // 0, for which the formula would give -11, hence its own case.
    return kind == PeriodKind::Year ? 1 : (number - 1) * monthsPerPeriod(kind) + 1;
}

int Period::lastMonth() const
{
    return firstMonth() + monthsPerPeriod(kind) - 1;
}

rt::Date Period::firstDay() const
{
    return rt::Date::fromYmd(year, firstMonth(), 1);
}

rt::Date Period::lastDay() const
{
    const int month = lastMonth();
    // Going back one day from the first of the next month avoids a table of month lengths and
    // covers leap years: 02.2024 ends on 29 February. December has to step into January of the
    // next year.
    const rt::Date firstOfNext =
        month == 12 ? rt::Date::fromYmd(year + 1, 1, 1) : rt::Date::fromYmd(year, month + 1, 1);
    return firstOfNext.addDays(-1);
}

std::optional<Period> parsePeriod(PeriodKind kind, std::string_view text)
{
    text = trimmed(text);
    Period period;
    period.kind = kind;
    std::string_view yearText = text;
    if (kind != PeriodKind::Year) {
        // Only the first point splits. In "1.2.2026" the year text becomes "2.2026", which the
        // four-digit check refuses.
        const size_t dot = text.find('.');
        if (dot == std::string_view::npos)
            return std::nullopt;
        const auto number = digits(text.substr(0, dot), 1, kind == PeriodKind::Month ? 2 : 1);
        if (!number || *number < 1 || *number > maxNumber(kind))
            return std::nullopt;
        period.number = *number;
        yearText = text.substr(dot + 1);
    }
    // Four digits from 1000 on: "0225" would be stored and shown back as "225".
    const auto year = digits(yearText, 4, 4);
    if (!year || *year < 1000)
        return std::nullopt;
    period.year = *year;
    return period;
}

std::string periodInputProblem(PeriodKind kind)
{
    switch (kind) {
    case PeriodKind::Month:
        return "Bitte geben Sie den Monat in der Form mm.jjjj ein (mm von 01 bis 12).";
    case PeriodKind::Quarter:
        return "Bitte geben Sie das Quartal in der Form q.jjjj ein (q von 1 bis 4).";
    case PeriodKind::HalfYear:
        return "Bitte geben Sie das Halbjahr in der Form h.jjjj ein (h ist 1 oder 2).";
    case PeriodKind::Year:
        return "Bitte geben Sie das Jahr vierstellig ein (jjjj).";
    }
    return {};
}

Period periodContaining(PeriodKind kind, rt::Date day)
{
    // For a day in August this gives month 8, quarter 3 or half-year 2. A year keeps number 0, as
    // in parsePeriod, so both results compare equal.
    Period period;
    period.kind = kind;
    period.year = day.year();
    switch (kind) {
    case PeriodKind::Month:
        period.number = day.month();
        break;
    case PeriodKind::Quarter:
        period.number = quarterOfMonth(day.month());
        break;
    case PeriodKind::HalfYear:
        period.number = halfYearOfMonth(day.month());
        break;
    case PeriodKind::Year:
        break;
    }
    return period;
}

std::string monthName(int month)
{
    static const char *const names[12] = {"Januar", "Februar", "Maerz",     "April",   "Mai",      "Juni",
                                          "Juli",   "August",  "September", "Oktober", "November", "Dezember"};
    return month >= 1 && month <= 12 ? names[month - 1] : std::string();
}

} // namespace core
