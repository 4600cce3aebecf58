// The bank days of the euro payment system and the earliest collection date a file made
// today may ask for: weekends, the fixed holidays and the two Easter days.
#include "debits/collectiondate.h"

#include <gtest/gtest.h>

namespace {

rt::Date ymd(int y, int m, int d)
{
    return rt::Date::fromYmd(y, m, d);
}

// The years take in both ends of the Gregorian range, 22 March (2285) and 25 April (2038), and
// 2000, a century year that is still a leap year.
TEST(CollectionDateTest, EasterSundays)
{
    const struct
    {
        int year;
        rt::Date easter;
    } cases[] = {
        {2016, ymd(2016, 3, 27)}, {2019, ymd(2019, 4, 21)}, {2024, ymd(2024, 3, 31)}, {2025, ymd(2025, 4, 20)},
        {2026, ymd(2026, 4, 5)},  {2038, ymd(2038, 4, 25)}, {2285, ymd(2285, 3, 22)}, {2000, ymd(2000, 4, 23)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(debits::easterSunday(c.year), c.easter) << c.year;
}

TEST(CollectionDateTest, TheEarliestCollectionIsTheNextBankDay)
{
    // Today itself never qualifies, even when it is a bank day: Wednesday 16 March 2016 gives the
    // 17th. The longest gap here starts on Thursday 24 March 2016: with Easter on the 27th, Good
    // Friday, the weekend and Easter Monday drop out, which leaves the 29th.
    const struct
    {
        rt::Date today;
        rt::Date earliest;
        const char *what;
    } cases[] = {
        {ymd(2016, 3, 16), ymd(2016, 3, 17), "Wednesday: Thursday"},
        {ymd(2016, 3, 18), ymd(2016, 3, 21), "Friday: Monday"},
        {ymd(2016, 3, 19), ymd(2016, 3, 21), "Saturday: Monday"},
        {ymd(2016, 3, 20), ymd(2016, 3, 21), "Sunday: Monday"},
        {ymd(2016, 3, 24), ymd(2016, 3, 29), "before Easter: past Good Friday and Easter Monday"},
        {ymd(2016, 3, 25), ymd(2016, 3, 29), "on Good Friday"},
        {ymd(2026, 4, 30), ymd(2026, 5, 4), "1 May on a Friday"},
        {ymd(2026, 12, 23), ymd(2026, 12, 24), "24 December is a bank day"},
        {ymd(2026, 12, 24), ymd(2026, 12, 28), "Christmas on Friday and Saturday"},
        {ymd(2025, 12, 24), ymd(2025, 12, 29), "Christmas on Thursday and Friday"},
        {ymd(2026, 12, 31), ymd(2027, 1, 4), "New Year on a Friday"},
        {ymd(2026, 5, 22), ymd(2026, 5, 25), "Whit Monday is a bank day"},
        {ymd(2026, 10, 2), ymd(2026, 10, 5), "3 October falls on Saturday; a national holiday counts not"},
        {ymd(2027, 10, 1), ymd(2027, 10, 4), "Friday before 3 October"},
        {ymd(2028, 10, 2), ymd(2028, 10, 3), "3 October on a Tuesday is a bank day"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(debits::earliestCollectionDate(c.today), c.earliest) << c.what;
        // Ties the two functions together: a day offered as the earliest must also pass isBankDay,
        // so their holiday rules cannot drift apart unnoticed.
        EXPECT_TRUE(debits::isBankDay(c.earliest)) << c.what;
    }
    // The empty date is no bank day, yet nextBankDay hands it back unchanged instead of moving on
    // to a day that is one.
    EXPECT_EQ(debits::nextBankDay(rt::Date()), rt::Date());
    EXPECT_FALSE(debits::isBankDay(rt::Date()));
}

TEST(CollectionDateTest, ADayBeforeTheEarliestIsRefusedNamingIt)
{
    // Today is passed in, so the expected texts do not depend on the clock. From this Saturday the
    // earliest day is Monday 21 March.
    const rt::Date saturday = ymd(2016, 3, 19);
    // Only the lower bound is tested: 20 March is refused, 21 March taken, and so is 1 January
    // 2020, although it is a holiday.
    const struct
    {
        rt::Date date;
        const char *problem; // empty: taken
    } cases[] = {
        {ymd(2016, 1, 1),
         "Am 01.01.2016 kann nicht mehr abgebucht werden: Die Bank bucht frühestens am 21.03.2016 ab, dem nächsten "
         "Bankarbeitstag. Bitte geben Sie dieses oder ein späteres Datum ein."},
        {ymd(2016, 3, 19),
         "Am 19.03.2016 kann nicht mehr abgebucht werden: Die Bank bucht frühestens am 21.03.2016 ab, dem nächsten "
         "Bankarbeitstag. Bitte geben Sie dieses oder ein späteres Datum ein."},
        {ymd(2016, 3, 20),
         "Am 20.03.2016 kann nicht mehr abgebucht werden: Die Bank bucht frühestens am 21.03.2016 ab, dem nächsten "
         "Bankarbeitstag. Bitte geben Sie dieses oder ein späteres Datum ein."},
        {ymd(2016, 3, 21), ""},
        {ymd(2016, 3, 26), ""}, // a later Saturday: the bank collects on its next bank day
        {ymd(2020, 1, 1), ""},
        {rt::Date(), ""}, // the caller's own "no date" message
    };
    // toStdString yields UTF-8, so the umlauts in the expected literals match only if this source
    // is compiled as UTF-8 too.
    for (const auto &c : cases)
        EXPECT_EQ(debits::collectionDateProblem(c.date, saturday).toStdString(), c.problem) << c.date.toText();
}

} // namespace
