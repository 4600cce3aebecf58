/*
 * Places dates in a month grid and finds them again, moves a date by days, months or years, and
 * maps pixels to cells and header areas. The functions keep no state: current date, first weekday,
 * range and layout come in as arguments. Grid placement rests on the column of the month's first
 * day, from which dateRow and cellDate count. An unusable target leaves a move's date as it was.
 */
#include "controls/calendar/calendarmath.h"

#include <QLocale>

namespace controls {

int normalizedFirstDay(int firstDay)
{
    return firstDay >= 1 && firstDay <= 7 ? firstDay : 2;
}

int firstDayFromQtDayOfWeek(int qtDayOfWeek)
{
    if (qtDayOfWeek < 1 || qtDayOfWeek > 7)
        return 2;
    return qtDayOfWeek % 7 + 1;
}

int firstDayOfLocale()
{
    return firstDayFromQtDayOfWeek(int(QLocale().firstDayOfWeek()));
}

QString monthName(int month)
{
    static const char *const names[] = {"Januar", "Februar", "M\u00e4rz", "April",   "Mai",      "Juni",
                                        "Juli",   "August",  "September", "Oktober", "November", "Dezember"};
    return month >= 1 && month <= 12 ? QString::fromUtf8(names[month - 1]) : QString();
}

QString weekdayName(int weekday)
{
    static const char *const names[] = {"Sonntag",    "Montag",  "Dienstag", "Mittwoch",
                                        "Donnerstag", "Freitag", "Samstag"};
    return weekday >= 1 && weekday <= 7 ? QString::fromLatin1(names[weekday - 1]) : QString();
}

int dateColumn(rt::Date d, int firstDay)
{
    // With Monday first (2), Monday's dow 2 gives 1 and Sunday's 1 gives 0, which wraps to 7. The
    // lowest value is 1 - 6 = -5, so adding 7 once is enough.
    int c = d.dow() - (normalizedFirstDay(firstDay) - 1);
    if (c < 1)
        c += 7;
    return c;
}

rt::Date firstOfMonth(rt::Date d)
{
    return d.isEmpty() ? d : rt::Date::fromYmd(d.year(), d.month(), 1);
}

rt::Date lastOfMonth(rt::Date d)
{
    if (d.isEmpty())
        return d;
    const int y = d.month() == 12 ? d.year() + 1 : d.year();
    const int m = d.month() == 12 ? 1 : d.month() + 1;
    return rt::Date::fromYmd(y, m, 1).addDays(-1);
}

bool sameMonth(rt::Date a, rt::Date b)
{
    return a.year() == b.year() && a.month() == b.month();
}

int dateRow(rt::Date d, int firstDay)
{
    const int f = dateColumn(firstOfMonth(d), firstDay);
    // In a month starting in column 7, day 1 gives (1 + 7 - 2) / 7 + 1 = 1, day 2 opens row 2 and
    // day 31 reaches row 6.
    return (d.day() + f - 2) / 7 + 1;
}

rt::Date cellDate(rt::Date current, int row, int column, int firstDay)
{
    const rt::Date first = firstOfMonth(current);
    const int f = dateColumn(first, firstDay);
    // If the first falls in column 3, row 1 column 1 is two days earlier, in the previous month.
    return first.addDays(7 * (row - 1) + (column - f));
}

int columnWeekday(int column, int firstDay)
{
    return (normalizedFirstDay(firstDay) - 1 + column - 1) % 7 + 1;
}

bool isWeekendColumn(int column, int firstDay)
{
    const int wd = columnWeekday(column, firstDay);
    return wd == 1 || wd == 7;
}

CalRect CalendarLayout::cell(int row, int column) const
{
    CalRect r;
    r.left = days.left + (column - 1) * colWidth();
    r.top = days.top + row * rowHeight();
    r.right = r.left + colWidth();
    r.bottom = r.top + rowHeight();
    return r;
}

CalendarLayout calendarLayout(int width, int height)
{
    CalendarLayout l;
    l.width = width;
    l.height = height;
    l.days = {0, kCalendarHeaderHeight, width, height};
    // Pixels that do not fill a whole column are dropped: width 150 gives 21 * 7 = 147, and
    // days.right is pulled in to match.
    l.gridWidth = (l.days.width() / 7) * 7;
    l.days.right = l.days.left + l.gridWidth;
    l.gridHeight = (l.days.height() / 6) * 6;
    l.days.bottom = l.days.top + l.gridHeight;
    return l;
}

bool isLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

namespace {

// Relies on fromYmd returning an empty date for a day the month lacks; 31 January plus one month
// thus ends on 28 or 29 February.
rt::Date dayInMonth(int year, int month, int day)
{
    rt::Date d = rt::Date::fromYmd(year, month, day);
    if (d.isEmpty()) {
        // 31 April and the like: the month's last day.
        d = lastOfMonth(rt::Date::fromYmd(year, month, 1));
    }
    return d;
}

rt::Date within(rt::Date current, rt::Date target, const WMDATERANGE *range)
{
    if (target.isEmpty() || outsideRange(range, target))
        return current;
    return target;
}

} // namespace

rt::Date moveDays(rt::Date current, int n, const WMDATERANGE *range)
{
    return within(current, current.addDays(n), range);
}

rt::Date moveMonths(rt::Date current, int n, const WMDATERANGE *range)
{
    const int m = current.month() + n;
    const int y = current.year();
    const int dd = current.day();
    rt::Date d;
    // Beyond one year either way the month count carries into the year.
    if (m <= 0) {
        // m = 0 is December of the year before (back 1, month 12); m = -12 gives back 2 and month
        // 12 again.
        const int back = (-m) / 12 + 1;
        d = dayInMonth(y - back, m + 12 * back, dd);
    } else if (m > 12) {
        // Subtracting 1 first keeps m = 24 as December of the next year: 23 / 12 = 1, month 12.
        const int ahead = (m - 1) / 12;
        d = dayInMonth(y + ahead, m - 12 * ahead, dd);
    } else {
        d = dayInMonth(y, m, dd);
    }
    return within(current, d, range);
}

rt::Date moveYears(rt::Date current, int n, const WMDATERANGE *range)
{
    const int y = current.year() + n;
    int day = current.day();
    // Without this, 29 February would give an empty date in a common year and within would refuse
    // the move.
    if (!isLeapYear(y) && current.month() == 2 && day == 29)
        day = 28;
    return within(current, rt::Date::fromYmd(y, current.month(), day), range);
}

rt::Date moveFirstOfMonth(rt::Date current, const WMDATERANGE *range)
{
    rt::Date d = firstOfMonth(current);
    // An out-of-range target is replaced by the range's minimum here, not refused; if there is
    // none, the date stays. The dereference needs outsideRange to be false for a null range.
    if (outsideRange(range, d))
        d = range->MIN();
    return d.isEmpty() ? current : d;
}

rt::Date moveLastOfMonth(rt::Date current, const WMDATERANGE *range)
{
    rt::Date d = lastOfMonth(current);
    if (outsideRange(range, d))
        d = range->MAX();
    return d.isEmpty() ? current : d;
}

rt::Date applyYearText(rt::Date current, const QString &text, const WMDATERANGE *range)
{
    bool ok = false;
    const int year = text.trimmed().toInt(&ok);
    if (!ok || year < 1 || year > 9999)
        return current;
    // Going through moveYears applies its leap day and range rules to typed years: from 2026,
    // "2024" is n = -2.
    return moveYears(current, year - current.year(), range);
}

YearLimits yearLimits(const WMDATERANGE *range)
{
    YearLimits l;
    if (range) {
        if (!range->MIN().isEmpty())
            l.low = range->MIN().year();
        if (!range->MAX().isEmpty())
            l.high = range->MAX().year();
    }
    return l;
}

CellHit cellAt(const CalendarLayout &l, int x, int y)
{
    const int rh = l.rowHeight();
    const int cw = l.colWidth();
    // A control too small for the grid would divide by zero below; the default hit has row 0,
    // which holds no day.
    if (rh <= 0 || cw <= 0)
        return {};
    const int dy = y - kCalendarHeaderHeight;
    // Integer division truncates towards zero; points above the grid are no row.
    return {dy < 0 ? -1 : dy / rh, x / cw + 1};
}

HeaderHit headerHitAt(const CalendarLayout &l, const CalRect &monthName, const CalRect &year, int x, int y)
{
    // The arrow strips are tested first and by x alone, so they win over text reaching into them.
    // The right one counts from days.right, as rightArrow does.
    if (x < 20)
        return HeaderHit::PreviousMonth;
    if (x > l.days.right - 20)
        return HeaderHit::NextMonth;
    if (monthName.containsInclusive(x, y))
        return HeaderHit::MonthName;
    if (year.containsInclusive(x, y))
        return HeaderHit::Year;
    return HeaderHit::None;
}

Triangle leftArrow()
{
    return {{10, 14, 14}, {13, 9, 17}};
}

Triangle rightArrow(const CalendarLayout &l)
{
    const int r = l.days.right;
    return {{r - 10, r - 14, r - 14}, {13, 9, 17}};
}

} // namespace controls
