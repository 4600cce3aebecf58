/*
 * Checks how typed period texts such as "03.2026" become a kind, a number and a year, and how
 * these turn back into text and calendar days. A table drives parsePeriod through valid and
 * refused input, and each accepted period is written with text() and parsed again. The other tests
 * take periods from parsePeriod or periodContaining and compare their first and last months and
 * days.
 */
#include "core/periodtext.h"

#include <gtest/gtest.h>

namespace {

using core::PeriodKind;

struct ParseCase
{
    PeriodKind kind;
    const char *text;
    bool valid;
    // A year has no part before the point, so its number is 0. In refused rows number and year are
    // not compared.
    int number;
    int year;
};

TEST(PeriodText, ReadsOnlyWhatTheOfficeMayType)
{
    const ParseCase cases[] = {
        {PeriodKind::Month, "03.2026", true, 3, 2026},
        {PeriodKind::Month, "3.2026", true, 3, 2026},
        {PeriodKind::Month, " 12.2026 ", true, 12, 2026},
        {PeriodKind::Month, "00.2026", false, 0, 0},
        {PeriodKind::Month, "13.2026", false, 0, 0},
        {PeriodKind::Month, "003.2026", false, 0, 0},
        {PeriodKind::Quarter, "1.2026", true, 1, 2026},
        {PeriodKind::Quarter, "4.1999", true, 4, 1999},
        {PeriodKind::Quarter, "0.2026", false, 0, 0},
        {PeriodKind::Quarter, "5.2026", false, 0, 0},
        {PeriodKind::Quarter, "1.26", false, 0, 0},
        {PeriodKind::Quarter, "1.2026x", false, 0, 0},
        {PeriodKind::Quarter, "", false, 0, 0},
        {PeriodKind::Quarter, "1 .2026", false, 0, 0},
        {PeriodKind::HalfYear, "2.2026", true, 2, 2026},
        {PeriodKind::HalfYear, "3.2026", false, 0, 0},
        {PeriodKind::Year, "2026", true, 0, 2026},
        {PeriodKind::Year, "26", false, 0, 0},
        {PeriodKind::Year, "0000", false, 0, 0},
        {PeriodKind::Year, "2026.1", false, 0, 0},
        // A year below 1000 would be stored and shown back in three digits ("07.225").
        {PeriodKind::Month, "07.0225", false, 0, 0},
        {PeriodKind::Quarter, "1.0999", false, 0, 0},
        {PeriodKind::HalfYear, "2.0001", false, 0, 0},
        {PeriodKind::Year, "0999", false, 0, 0},
        {PeriodKind::Month, "01.1000", true, 1, 1000},
        {PeriodKind::Year, "1000", true, 0, 1000},
        {PeriodKind::Year, "9999", true, 0, 9999},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const auto period = core::parsePeriod(c.kind, c.text);
        // A wrong verdict ends the test at once, and the trace above names the text that caused
        // it.
        ASSERT_EQ(period.has_value(), c.valid);
        if (period) {
            EXPECT_EQ(period->number, c.number);
            EXPECT_EQ(period->year, c.year);
            // What is stored reads back as the same period.
            EXPECT_EQ(core::parsePeriod(c.kind, period->text()), period);
        }
    }
}

TEST(PeriodText, WritesAndCoversItsMonths)
{
    // The single-digit month is accepted but written with two digits. February 2024 ends on the
    // 29th because the day comes from the calendar of that year.
    const auto month = *core::parsePeriod(PeriodKind::Month, "2.2024");
    EXPECT_EQ(month.text(), "02.2024");
    EXPECT_EQ(month.lastDay(), rt::Date::fromYmd(2024, 2, 29));

    const auto quarter = *core::parsePeriod(PeriodKind::Quarter, "4.2026");
    EXPECT_EQ(quarter.text(), "4.2026");
    // Quarter 4 begins after three quarters of three months: 3 × 3 + 1 = 10.
    EXPECT_EQ(quarter.firstMonth(), 10);
    EXPECT_EQ(quarter.lastDay(), rt::Date::fromYmd(2026, 12, 31));

    const auto half = *core::parsePeriod(PeriodKind::HalfYear, "2.2026");
    EXPECT_EQ(half.firstDay(), rt::Date::fromYmd(2026, 7, 1));
    EXPECT_EQ(core::parsePeriod(PeriodKind::Year, "2026")->lastMonth(), 12);
}

TEST(PeriodText, DefaultFromADayIsNeverPeriodZero)
{
    // January is where a plain division fails: 1 / 3 and 1 / 6 are both 0 in whole numbers. The
    // last days of December and September check the upper ends, where the number must not run on
    // to the next period.
    const rt::Date newYear = rt::Date::fromYmd(2027, 1, 1);
    EXPECT_EQ(core::periodContaining(PeriodKind::Month, newYear).text(), "01.2027");
    EXPECT_EQ(core::periodContaining(PeriodKind::Quarter, newYear).text(), "1.2027");
    EXPECT_EQ(core::periodContaining(PeriodKind::HalfYear, rt::Date::fromYmd(2026, 12, 31)).text(), "2.2026");
    EXPECT_EQ(core::periodContaining(PeriodKind::Quarter, rt::Date::fromYmd(2026, 9, 30)).text(), "3.2026");
}

} // namespace
