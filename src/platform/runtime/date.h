// Dates as day numbers with an empty date, as the xBase run-time keeps them (plain C++; the
// text functions DTOC, CTOD, DTOS ... are in datefunctions.h).
#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

namespace rt {

// A calendar date stored as its Julian day number; 0 is the empty date.
class Date
{
public:
    constexpr Date() = default;
    // An impossible date (31.02., month 13) gives the empty date.
    static Date fromYmd(int year, int month, int day);
    static Date fromJulianDay(int32_t jdn);

    bool isEmpty() const { return m_jdn == 0; }
    int32_t julianDay() const { return m_jdn; }
    int year() const;  // 0 for the empty date
    int month() const; // 0 for the empty date
    int day() const;   // 0 for the empty date
    // 1 Sunday .. 7 Saturday (xBase DOW); 0 for the empty date.
    int dow() const;
    // Adding days to the empty date gives the empty date.
    Date addDays(int days) const;
    friend int operator-(const Date &a, const Date &b) { return a.m_jdn - b.m_jdn; }

    // "YYYYMMDD", or eight blanks for the empty date (DTOS, the DBF field form).
    std::string toDtos() const;
    // Reads "YYYYMMDD"; blanks or anything invalid give the empty date.
    static Date fromDtos(std::string_view text);
    // "dd.mm.yyyy" (German, with century), or "  .  .    " for the empty date.
    std::string toText() const;
    // Reads "d.m.yyyy", "dd.mm.yy" (two-digit years by the epoch), with '.', '/' or '-';
    // blanks are ignored; an empty, blank or invalid text gives the empty date.
    static Date fromText(std::string_view text);

    // Two-digit years: yy >= epoch % 100 lies in the epoch's century, else the next one.
    static void setEpoch(int year);
    static int epoch();
    static int expandYear(int twoDigitYear);

    // Today from the injectable clock: the system date unless a test pinned one.
    static Date today();
    // Pins "today" for tests; an empty date returns to the system clock.
    static void setToday(Date date);

    friend bool operator==(const Date &, const Date &) = default;
    friend std::strong_ordering operator<=>(const Date &, const Date &) = default;

private:
    explicit constexpr Date(int32_t jdn) : m_jdn(jdn) {}
    int32_t m_jdn = 0;
};

} // namespace rt
