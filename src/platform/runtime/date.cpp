// Julian day numbers (Fliegel & Van Flandern) for the proleptic Gregorian calendar;
// 0 stands for the empty date. Epoch and pinned "today" are process-wide settings.
#include "platform/runtime/date.h"

#include <atomic>
#include <chrono>
#include <ctime>

namespace rt {

namespace {

std::atomic<int> g_epoch{1950};
// 0 is the empty date's day number, so it doubles as "not pinned".
std::atomic<int32_t> g_today{0};

// Counts years from March, which puts the leap day at the end of the year. For 1 January 2000: a =
// 1, yy = 6799, mm = 10, and the sum is 2451545.
int32_t toJdn(int y, int m, int d)
{
    const int a = (14 - m) / 12;
    const int yy = y + 4800 - a;
    const int mm = m + 12 * a - 3;
    // (153 * mm + 2) / 5 is the number of days before month mm, counted from March: 0, 31, 61, 92
    // and so on.
    return d + (153 * mm + 2) / 5 + 365 * yy + yy / 4 - yy / 100 + yy / 400 - 32045;
}

// Inverse of toJdn: b counts centuries, dd the years within one, e the days since 1 March and mm
// the months since March. Callers must sort out the empty date first, as day number 0 would decode
// to a date in the year -4713.
void fromJdn(int32_t jdn, int &y, int &m, int &d)
{
    const int a = jdn + 32044;
    const int b = (4 * a + 3) / 146097;
    const int c = a - 146097 * b / 4;
    const int dd = (4 * c + 3) / 1461;
    const int e = c - 1461 * dd / 4;
    const int mm = (5 * e + 2) / 153;
    d = e - (153 * mm + 2) / 5 + 1;
    // mm 10 and 11 are January and February, which belong to the next calendar year; mm / 10 is 1
    // just for these two, so it takes off 12 months here and adds the year below.
    m = mm + 3 - 12 * (mm / 10);
    y = 100 * b + dd - 4800 + mm / 10;
}

bool isLeap(int y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// The month must be 1 to 12, since it indexes the table.
int daysInMonth(int y, int m)
{
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && isLeap(y) ? 29 : kDays[m - 1];
}

// Fills exactly width characters from the right, with leading zeros and no terminator; digits that
// don't fit are dropped.
void put(char *p, int value, int width)
{
    for (int i = width - 1; i >= 0; --i) {
        p[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
}

} // namespace

Date Date::fromYmd(int year, int month, int day)
{
    // The month is tested before daysInMonth is called, which keeps its table index in range.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month))
        return Date();
    return Date(toJdn(year, month, day));
}

Date Date::fromJulianDay(int32_t jdn)
{
    // Day numbers outside years 1..9999 cannot be written as dd.mm.yyyy.
    static const int32_t kMin = toJdn(1, 1, 1);
    // The limits are 1721426 and 5373484. Day number 0 lies below the lower one and so yields the
    // empty date as well.
    static const int32_t kMax = toJdn(9999, 12, 31);
    if (jdn < kMin || jdn > kMax)
        return Date();
    return Date(jdn);
}

int Date::year() const
{
    if (isEmpty())
        return 0;
    int y, m, d;
    fromJdn(m_jdn, y, m, d);
    return y;
}

int Date::month() const
{
    if (isEmpty())
        return 0;
    int y, m, d;
    fromJdn(m_jdn, y, m, d);
    return m;
}

int Date::day() const
{
    if (isEmpty())
        return 0;
    int y, m, d;
    fromJdn(m_jdn, y, m, d);
    return d;
}

// For 1 January 2000, day number 2451545, the remainder is 6 and the result 7, a Saturday.
int Date::dow() const
{
    if (isEmpty())
        return 0;
    // JDN 0 was a Monday, so (jdn + 1) % 7 is 0 on Sundays.
    return (m_jdn + 1) % 7 + 1;
}

Date Date::addDays(int days) const
{
    if (isEmpty())
        return Date();
    // Going through fromJulianDay applies the range check, so a step past 31.12.9999 or before
    // 01.01.0001 gives the empty date.
    return fromJulianDay(m_jdn + days);
}

std::string Date::toDtos() const
{
    if (isEmpty())
        return std::string(8, ' ');
    int y, m, d;
    fromJdn(m_jdn, y, m, d);
    std::string s(8, '0');
    put(s.data(), y, 4);
    put(s.data() + 4, m, 2);
    put(s.data() + 6, d, 2);
    return s;
}

Date Date::fromDtos(std::string_view text)
{
    // The widths below add up to 8, so this test keeps text[pos] within the text.
    if (text.size() != 8)
        return Date();
    int v[3] = {0, 0, 0};
    static constexpr int kWidth[3] = {4, 2, 2};
    size_t pos = 0;
    for (int part = 0; part < 3; ++part) {
        for (int i = 0; i < kWidth[part]; ++i, ++pos) {
            const char c = text[pos];
            if (c < '0' || c > '9')
                return Date();
            v[part] = v[part] * 10 + (c - '0');
        }
    }
    // Up to here just the digits are checked; fromYmd turns "20030231" into the empty date.
    return fromYmd(v[0], v[1], v[2]);
}

std::string Date::toText() const
{
    if (isEmpty())
        return "  .  .    ";
    int y, m, d;
    fromJdn(m_jdn, y, m, d);
    std::string s = "00.00.0000";
    put(s.data(), d, 2);
    put(s.data() + 3, m, 2);
    put(s.data() + 6, y, 4);
    return s;
}

Date Date::fromText(std::string_view text)
{
    size_t i = 0;
    int parts[3] = {0, 0, 0};
    int widths[3] = {0, 0, 0};
    int part = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    size_t end = text.size();
    while (end > i && text[end - 1] == ' ')
        --end;
    if (i == end)
        return Date();
    char separator = 0;
    for (; i < end; ++i) {
        const char c = text[i];
        if (c == ' ')
            continue; // " 1. 2.2003" as an edit pads it
        if (c >= '0' && c <= '9') {
            // At most four digits per part, which also keeps the sum from overflowing.
            if (widths[part] >= 4)
                return Date();
            parts[part] = parts[part] * 10 + (c - '0');
            ++widths[part];
        } else if (c == '.' || c == '/' || c == '-') {
            // One kind of separator per text; "1.2/2000" is not a date.
            if (separator != 0 && c != separator)
                return Date();
            separator = c;
            // Refuses an empty part ("1..2003") and a third separator; the latter also keeps part
            // a valid index.
            if (widths[part] == 0 || part == 2)
                return Date();
            ++part;
        } else {
            return Date();
        }
    }
    // The year may have one, two or four digits. The first two widths can't be 0 here, because the
    // separator test has refused that.
    if (part != 2 || widths[2] == 0 || widths[0] > 2 || widths[1] > 2 || widths[2] == 3)
        return Date();
    const int year = widths[2] <= 2 ? expandYear(parts[2]) : parts[2];
    return fromYmd(year, parts[1], parts[0]);
}

void Date::setEpoch(int year)
{
    g_epoch.store(year);
}

int Date::epoch()
{
    return g_epoch.load();
}

int Date::expandYear(int twoDigitYear)
{
    const int e = g_epoch.load();
    // With an epoch of 1930 the century is 1900: 30 gives 1930 and 29 gives 2029, so 0 to 99 map
    // to the hundred years that start at the epoch.
    const int century = e - e % 100;
    return twoDigitYear >= e % 100 ? century + twoDigitYear : century + 100 + twoDigitYear;
}

Date Date::today()
{
    // Read once, so the test and the returned date use the same value even if another thread calls
    // setToday.
    const int32_t pinned = g_today.load();
    if (pinned != 0)
        return Date(pinned);
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_year counts from 1900 and tm_mon from 0.
    return fromYmd(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

void Date::setToday(Date date)
{
    g_today.store(date.m_jdn);
}

} // namespace rt
