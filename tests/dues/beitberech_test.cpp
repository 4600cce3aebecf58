// The pro-rata rule: the entry-year table, the later-year table, the quarters of the entry
// year after the entry quarter, and the hand-over form over a real member table.
#include "dues/beitberech.h"

#include "support/apptest.h"

#include <gtest/gtest.h>

namespace {

rt::Date day(int y, int m, int d)
{
    return rt::Date::fromYmd(y, m, d);
}

TEST(BeitberechTest, MonthsAndPeriodTexts)
{
    const struct
    {
        int year;
        int quarter;
        rt::Date entry;
        int payments;
        int months;
        const char *period;
    } cases[] = {
        // Entry in the billing quarter: from the entry month to the end of its period.
        {2016, 2, day(2016, 5, 15), 1, 8, "Mai-Dezember"},
        {2016, 1, day(2016, 2, 1), 4, 2, "Februar-Maerz"},
        {2016, 1, day(2016, 2, 1), 2, 5, "Februar-Juni"},
        {2016, 1, day(2016, 3, 9), 4, 1, "Maerz"},
        {2016, 2, day(2016, 6, 1), 2, 1, "Juni"},
        {2016, 3, day(2016, 7, 1), 2, 6, "Juli-Dezember"},
        {2016, 3, day(2016, 8, 2), 4, 2, "August-September"},
        {2016, 4, day(2016, 12, 1), 1, 1, "Dezember"},
        {2016, 4, day(2016, 12, 1), 2, 1, "Dezember"},
        {2016, 4, day(2016, 12, 1), 4, 1, "Dezember"},
        {2016, 1, day(2016, 1, 1), 1, 12, "Januar-Dezember"},
        // Entry after the billing quarter or year: nothing yet.
        {2016, 2, day(2016, 8, 15), 1, 0, ""},
        {2016, 2, day(2016, 8, 15), 4, 0, ""},
        {2016, 1, day(2016, 4, 1), 4, 0, ""},
        {2016, 4, day(2017, 1, 1), 4, 0, ""},
        // Entered in an earlier year, or no entry date: the whole period of the quarter.
        {2017, 1, day(2016, 2, 1), 4, 3, "Januar-Maerz"},
        {2017, 2, day(2016, 2, 1), 4, 3, "April-Juni"},
        {2017, 3, day(2016, 2, 1), 4, 3, "Juli-September"},
        {2017, 4, day(2016, 2, 1), 4, 3, "Oktober-Dezember"},
        {2017, 3, day(2016, 2, 1), 2, 6, "Juli-Dezember"},
        {2017, 1, day(2016, 2, 1), 2, 6, "Januar-Juni"},
        {2017, 2, day(2016, 2, 1), 2, 0, ""},
        {2017, 4, day(2016, 2, 1), 2, 0, ""},
        {2017, 1, day(2010, 7, 1), 1, 12, "Januar-Dezember"},
        {2017, 2, day(2010, 7, 1), 1, 0, ""},
        {2016, 3, rt::Date(), 2, 6, "Juli-Dezember"},
        {2016, 1, rt::Date(), 1, 12, "Januar-Dezember"},
        // A later quarter of the entry year: the periods that begin in it fall due.
        {2016, 3, day(2016, 2, 1), 2, 6, "Juli-Dezember"},
        {2016, 2, day(2016, 2, 1), 2, 0, ""},
        {2016, 4, day(2016, 2, 1), 2, 0, ""},
        {2016, 2, day(2016, 2, 1), 4, 3, "April-Juni"},
        {2016, 4, day(2016, 5, 1), 4, 3, "Oktober-Dezember"},
        {2016, 2, day(2016, 1, 1), 1, 0, ""},
        {2016, 4, day(2016, 7, 1), 2, 0, ""},
        {2016, 4, day(2016, 8, 1), 1, 0, ""},
        // Payments a year or a quarter outside the codes: nothing.
        {2016, 1, day(2010, 1, 1), 0, 0, ""},
        {2016, 1, day(2010, 1, 1), 3, 0, ""},
        {2016, 1, day(2016, 1, 1), 3, 0, ""},
        {2016, 0, day(2010, 1, 1), 4, 0, ""},
        {2016, 5, day(2010, 1, 1), 4, 0, ""},
    };
    for (const auto &c : cases) {
        const dues::ProRata r = dues::BEITBERECH(c.year, c.quarter, c.entry, c.payments);
        EXPECT_EQ(r.months, c.months) << c.year << " q" << c.quarter << " " << c.entry.toText() << " z" << c.payments;
        EXPECT_EQ(r.period, c.period) << c.year << " q" << c.quarter << " " << c.entry.toText() << " z" << c.payments;
    }
}

// Over a whole entry year a member pays each month exactly once, whatever the rhythm.
TEST(BeitberechTest, EntryYearChargesEveryMonthFromEntryOnce)
{
    for (int payments : {1, 2, 4}) {
        for (int month = 1; month <= 12; ++month) {
            int total = 0;
            for (int q = 1; q <= 4; ++q)
                total += dues::BEITBERECH(2016, q, day(2016, month, 10), payments).months;
            EXPECT_EQ(total, 13 - month) << "z" << payments << " entry month " << month;
            int later = 0;
            for (int q = 1; q <= 4; ++q)
                later += dues::BEITBERECH(2017, q, day(2016, month, 10), payments).months;
            EXPECT_EQ(later, 12) << "z" << payments << " entry month " << month;
        }
    }
}

TEST(BeitberechTest, CodeNumberReadsLikeVal)
{
    const struct
    {
        const char *text;
        int value;
    } cases[] = {{"4", 4}, {"1", 1}, {"", 0}, {" ", 0}, {"x", 0}, {" 2", 2}, {"3a", 3}};
    for (const auto &c : cases)
        EXPECT_EQ(dues::codeNumber(c.text), c.value) << c.text;
}

using apptest::AppTest;
using apptest::text;

// The hand-over form reads the member by record number and overwrites both results.
TEST_F(AppTest, BeitberechThroughHandOverVariables)
{
    const int quarterly =
        addMember({{"NAME", text("Meier")}, {"EINTR", rt::Value(day(2016, 2, 3))}, {"ZAHLWEISE", text("4")}});
    const int unknownRhythm = addMember({{"NAME", text("Kurz")}, {"ZAHLWEISE", text("3")}});
    SETGLOBAL(rt::Symbol("BERECHJAHR"), rt::Value(2016));
    SETGLOBAL(rt::Symbol("BERECHQUARTAL"), text("1"));

    SETGLOBAL(rt::Symbol("AKTRECNO"), rt::Value(quarterly));
    dues::BEITBERECH();
    EXPECT_EQ(GETGLOBAL(rt::Symbol("BERECHMONATE")).toNumber(), rt::Decimal(2));
    EXPECT_EQ(GETGLOBAL(rt::Symbol("BERECHZEITRAUM")).toString(), QStringLiteral("Februar-Maerz"));

    for (int recno : {unknownRhythm, 999}) {
        SETGLOBAL(rt::Symbol("AKTRECNO"), rt::Value(recno));
        dues::BEITBERECH();
        EXPECT_EQ(GETGLOBAL(rt::Symbol("BERECHMONATE")).toNumber(), rt::Decimal(0)) << recno;
        EXPECT_EQ(GETGLOBAL(rt::Symbol("BERECHZEITRAUM")).toString(), QString()) << recno;
    }
}

} // namespace
