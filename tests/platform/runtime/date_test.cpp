// Dates as day numbers: empty date, text forms, epoch for two-digit years, today's clock.
#include "platform/runtime/date.h"

#include <gtest/gtest.h>

using rt::Date;

namespace {

// A Date wraps a day number, and these tests convert it from and to calendar parts and text, with
// the empty date as the common result for input that names no day. The epoch and the pinned today
// are static state shared by the whole program, so the tests that change them set them back at the
// end.
TEST(DateTest, JulianDayNumbers)
{
    EXPECT_EQ(Date::fromYmd(1995, 1, 31).julianDay(), 2449749);
    EXPECT_EQ(Date::fromYmd(2000, 1, 1).julianDay(), 2451545);
    const Date d = Date::fromJulianDay(2449749);
    EXPECT_EQ(d.year(), 1995);
    EXPECT_EQ(d.month(), 1);
    EXPECT_EQ(d.day(), 31);
    EXPECT_EQ(Date::fromYmd(2024, 2, 29).addDays(1), Date::fromYmd(2024, 3, 1));
    EXPECT_EQ(Date::fromYmd(2025, 3, 1) - Date::fromYmd(2025, 2, 1), 28);
    // Weekdays count from 1 for Sunday to 7 for Saturday, which leaves 0 free for the empty date.
    EXPECT_EQ(Date::fromYmd(2024, 6, 2).dow(), 1); // a Sunday
    EXPECT_EQ(Date::fromYmd(2024, 6, 8).dow(), 7); // a Saturday
}

TEST(DateTest, EmptyDateStaysEmpty)
{
    const Date empty;
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_EQ(empty.year(), 0);
    EXPECT_EQ(empty.month(), 0);
    EXPECT_EQ(empty.day(), 0);
    EXPECT_EQ(empty.dow(), 0);
    EXPECT_TRUE(empty.addDays(5).isEmpty());
    EXPECT_EQ(empty.toDtos(), "        ");
    EXPECT_EQ(empty.toText(), "  .  .    ");
    // The empty date sorts before the first possible date, 1 January of year 1.
    EXPECT_LT(empty, Date::fromYmd(1, 1, 1));
}

TEST(DateTest, ImpossibleDatesAreEmpty)
{
    // Days past the end of the month are not carried into the next one, and year 0 does not exist.
    const int cases[][3] = {{2025, 2, 29}, {2025, 2, 31}, {2025, 13, 1}, {2025, 0, 1}, {2025, 4, 31}, {0, 1, 1}};
    for (const auto &c : cases)
        EXPECT_TRUE(Date::fromYmd(c[0], c[1], c[2]).isEmpty()) << c[0] << "-" << c[1] << "-" << c[2];
    EXPECT_FALSE(Date::fromYmd(2000, 2, 29).isEmpty());
    // 1900 is divisible by 100 but not by 400, so unlike 2000 it has no 29 February.
    EXPECT_TRUE(Date::fromYmd(1900, 2, 29).isEmpty());
}

TEST(DateTest, TextForms)
{
    // Point, slash and hyphen all separate, but one text must not mix them, so 1.2/2003 is empty.
    // The year needs two or four digits, and outer blanks are ignored. The two-digit rows rely on
    // the epoch being 1950.
    const struct
    {
        const char *text;
        const char *dtos; // "        " for the empty date
    } cases[] = {
        {"31.01.1995", "19950131"}, {"1.2.2003", "20030201"},  {"01.01.49", "20490101"},     {"01.01.50", "19500101"},
        {"31/12/99", "19991231"},   {"5-6-07", "20070605"},    {"  .  .    ", "        "},   {"", "        "},
        {"31.02.2025", "        "}, {"1.2", "        "},       {"1.2.3.4", "        "},      {"ab.cd.efgh", "        "},
        {"1.2/2003", "        "},   {"01.01.200", "        "}, {" 15.08.2026 ", "20260815"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Date::fromText(c.text).toDtos(), c.dtos) << c.text;
    EXPECT_EQ(Date::fromYmd(2026, 8, 5).toText(), "05.08.2026");
    EXPECT_EQ(Date::fromDtos("20260805"), Date::fromYmd(2026, 8, 5));
    EXPECT_TRUE(Date::fromDtos("        ").isEmpty());
    EXPECT_TRUE(Date::fromDtos("2026080").isEmpty());
    EXPECT_TRUE(Date::fromDtos("20261301").isEmpty());
}

TEST(DateTest, EpochDecidesTheCentury)
{
    EXPECT_EQ(Date::epoch(), 1950);
    EXPECT_EQ(Date::expandYear(49), 2049);
    EXPECT_EQ(Date::expandYear(50), 1950);
    EXPECT_EQ(Date::expandYear(0), 2000);
    EXPECT_EQ(Date::expandYear(99), 1999);
    Date::setEpoch(1980);
    // The epoch is the first year of a span of a hundred: with 1980 it runs to 2079, so 79 gives
    // 2079 and 80 gives 1980.
    EXPECT_EQ(Date::expandYear(79), 2079);
    EXPECT_EQ(Date::expandYear(80), 1980);
    // Without this reset later tests in the same run would place two-digit years in the wrong
    // century.
    Date::setEpoch(1950);
}

TEST(DateTest, TodayCanBePinned)
{
    Date::setToday(Date::fromYmd(2026, 12, 18));
    EXPECT_EQ(Date::today(), Date::fromYmd(2026, 12, 18));
    // Setting the empty date removes the pin, and today() follows the real clock again.
    Date::setToday(Date());
    EXPECT_FALSE(Date::today().isEmpty());
    EXPECT_GT(Date::today().year(), 2020);
}

} // namespace
