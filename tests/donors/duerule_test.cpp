// The donor due rule over the payment codes, the quarters and the entry date.
#include "donors/duerule.h"

#include "donorstest.h"

#include <gtest/gtest.h>

namespace {

// The day defaults to the middle of the month, so a case names just the year and month it is
// about.
rt::Date ymd(int y, int m, int d = 15)
{
    return rt::Date::fromYmd(y, m, d);
}

} // namespace

TEST(DueRuleTest, EveryCodeQuarterAndEntry)
{
    // Each row is run for the year 2026, so entries of 2020 or 2025 fall before it, those of 2026
    // in it and those of 2027 after it.
    const struct
    {
        const char *code;
        // A default-constructed date stands for a donor with no entry date, who is treated like
        // one from an earlier year.
        rt::Date entry;
        const char *quarter;
        // The flag and the period are set apart from each other. Code S entered in May 2026 gives
        // "Mai-Dezember" for quarter 2 but flag 0, because S is due in quarter 1 alone; entered in
        // March it gives "Maerz-Dezember" with flag 1.
        int flag;
        const char *period;
    } cases[] = {
        // Entered in an earlier year (or never): the regular rule.
        {"S", ymd(2020, 5), "1", 1, "Januar-Dezember"},
        {"S", ymd(2020, 5), "2", 0, ""},
        {"S", ymd(2020, 5), "4", 0, ""},
        {"R", ymd(2020, 5), "1", 1, "Januar-Juni"},
        {"R", ymd(2020, 5), "2", 0, ""},
        {"R", ymd(2020, 5), "3", 1, "Juli-Dezember"},
        {"R", ymd(2020, 5), "4", 0, ""},
        {"Q", ymd(2020, 5), "1", 1, "Januar-Maerz"},
        {"Q", ymd(2020, 5), "2", 1, "April-Juni"},
        {"Q", ymd(2020, 5), "3", 1, "Juli-September"},
        {"Q", ymd(2020, 5), "4", 1, "Oktober-Dezember"},
        {"Q", rt::Date(), "3", 1, "Juli-September"},
        {"s", rt::Date(), "1", 1, "Januar-Dezember"},
        {"r", ymd(2025, 12), "3", 1, "Juli-Dezember"},
        // The entry year: only the quarter of the entry month has a row.
        {"Q", ymd(2026, 2), "1", 1, "Februar-Maerz"},
        {"Q", ymd(2026, 2), "2", 0, ""},
        {"Q", ymd(2026, 3), "1", 1, "Maerz"},
        {"Q", ymd(2026, 12), "4", 1, "Dezember"},
        {"S", ymd(2026, 1), "1", 1, "Januar-Dezember"},
        {"S", ymd(2026, 3), "1", 1, "Maerz-Dezember"},
        {"S", ymd(2026, 5), "2", 0, "Mai-Dezember"},
        {"S", ymd(2026, 5), "1", 0, ""},
        {"S", ymd(2026, 11), "4", 0, "November-Dezember"},
        {"R", ymd(2026, 8), "3", 1, "August-Dezember"},
        {"R", ymd(2026, 8), "4", 0, ""},
        {"R", ymd(2026, 6), "2", 0, "Juni"},
        {"R", ymd(2026, 2), "1", 1, "Februar-Juni"},
        {"q", ymd(2026, 7), "3", 1, "Juli-September"},
        // Entered after the year: never due.
        {"Q", ymd(2027, 1), "1", 0, ""},
        {"S", ymd(2027, 1), "1", 0, ""},
        // No rule for monthly or unknown codes, none for a quarter outside 1 to 4.
        {"P", ymd(2020, 1), "1", 0, ""},
        {"P", ymd(2026, 1), "1", 0, ""},
        {"", ymd(2020, 1), "1", 0, ""},
        {"X", ymd(2020, 1), "1", 0, ""},
        {"Q", ymd(2020, 1), "0", 0, ""},
        {"Q", ymd(2020, 1), "5", 0, ""},
        {"Q", ymd(2020, 1), "", 0, ""},
        {"Q", ymd(2020, 1), "x", 0, ""},
    };
    for (const auto &c : cases) {
        // The quarter goes in as text, so the rows can also hold an empty string and "x", which
        // must come back with flag 0 and no period.
        const donors::Due d =
            donors::BEITBERECH(2026, QString::fromLatin1(c.quarter), c.entry, QString::fromLatin1(c.code));
        // EXPECT lets the loop go on after a failed row, and the message names code, entry and
        // quarter to find it by.
        EXPECT_EQ(d.flag, c.flag) << c.code << " " << c.entry.toText() << " q" << c.quarter;
        EXPECT_EQ(d.period, QString::fromLatin1(c.period)) << c.code << " " << c.entry.toText() << " q" << c.quarter;
    }
}

TEST(DueRuleTest, AQuarterlyDonorIsDueEveryQuarterFromTheNextYearOn)
{
    // With an entry in February 2026 the expected result for 2026 is true for quarter 1 and false
    // for 2 to 4; for 2027 it is true for all four.
    const rt::Date entry = ymd(2026, 2);
    for (int q = 1; q <= 4; ++q) {
        EXPECT_EQ(donors::dueInQuarter(2026, q, entry, QStringLiteral("Q")).due(), q == 1) << q;
        EXPECT_TRUE(donors::dueInQuarter(2027, q, entry, QStringLiteral("Q")).due()) << q;
    }
}
