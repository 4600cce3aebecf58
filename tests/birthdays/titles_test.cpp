// The list titles of the birthday windows, the years they offer and the jubilee input.
#include "birthdays/birthdaywindows.h"
#include "birthdays/dtajubilar.h"

#include <gtest/gtest.h>

using birthdays::donorListTitle;
using birthdays::memberListTitle;

TEST(BirthdayTitlesTest, TitlesNameMonthsYearAndClub)
{
    // An empty optional stands for no club. The second value carries blanks on both sides on
    // purpose: the expected titles end in a single " Nord", so the name is trimmed before it is
    // joined.
    const std::optional<QString> none;
    const std::optional<QString> nord = QStringLiteral(" Nord ");
    // Each title is computed while the table is built, so the loop below only compares. With the
    // flag set, only the first month counts: 3 and 4 give "März". Without it, a first month
    // greater than the last crosses the year end, so 11 to 2 in "2026" puts 2026 after November
    // and 2027 after Februar. A month of 0 yields the bare heading without a year, though a club
    // is still appended.
    const struct
    {
        QString title, expected;
    } cases[] = {
        {memberListTitle(true, 3, 4, "2016", none), "Monatsgeburtstagsliste Mitglieder für März 2016"},
        {memberListTitle(true, 5, 6, "2015", nord), "Monatsgeburtstagsliste Mitglieder für Mai 2015 Nord"},
        {memberListTitle(false, 1, 3, "2010", none), "Geburtstagsliste für die Monate Januar bis März 2010"},
        {memberListTitle(false, 11, 2, "2026", nord),
         "Geburtstagsliste für die Monate November 2026 bis Februar 2027 Nord"},
        {memberListTitle(false, 12, 1, "2026", none), "Geburtstagsliste für die Monate Dezember 2026 bis Januar 2027"},
        {memberListTitle(false, 2, 2, "2026", none), "Geburtstagsliste für die Monate Februar bis Februar 2026"},
        {memberListTitle(true, 0, 1, "2026", none), "Monatsgeburtstagsliste"},
        {memberListTitle(false, 3, 0, "2026", nord), "Monatsgeburtstagsliste Nord"},
        {donorListTitle(2, "2016", none), "Monatsgeburtstagsliste für Spender Februar 2016"},
        {donorListTitle(3, "2016", none), "Monatsgeburtstagsliste Spender für März 2016"},
        {donorListTitle(12, "2015", nord), "Monatsgeburtstagsliste Spender für Dezember 2015 Nord"},
        {donorListTitle(0, "2015", none), "Monatsgeburtstagsliste"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.title, c.expected);
}

TEST(BirthdayTitlesTest, YearsRunTenBeforeToTenAfterTheCurrentOne)
{
    const QStringList years = birthdays::offeredYears(2026);
    // Ten years before, the current one and ten after make 21. The assertion stops the test here,
    // because indexing a shorter list below would be invalid.
    ASSERT_EQ(years.size(), 21);
    EXPECT_EQ(years.front(), QStringLiteral("2016"));
    EXPECT_EQ(years[10], QStringLiteral("2026"));
    EXPECT_EQ(years.back(), QStringLiteral("2036"));
}

TEST(BirthdayTitlesTest, JubileeInputNeedsAFourDigitYear)
{
    const struct
    {
        const char *year, *jubilee;
        int y, n; // 0, -1: refused
    } cases[] = {
        {"2016", "25", 2016, 25}, {" 2016 ", "", 2016, 0}, {"2016", "100", 2016, 100}, {"", "25", 0, -1},
        {"16", "25", 0, -1},      {"0000", "25", 0, -1},   {"2016", "2a", 0, -1},
    };
    for (const auto &c : cases) {
        const birthdays::JubileeInput in =
            birthdays::checkJubileeInput(QString::fromLatin1(c.year), QString::fromLatin1(c.jubilee));
        // An empty jubilee is valid input and yields 0, so a refused case needs the negative
        // marker. Refused input must also come with a message.
        if (c.n < 0) {
            EXPECT_FALSE(in.search) << c.year << "/" << c.jubilee;
            EXPECT_FALSE(in.message.isEmpty());
        } else {
            // This must be an assertion, since the next two lines dereference the result.
            ASSERT_TRUE(in.search) << c.year << "/" << c.jubilee;
            EXPECT_EQ(in.search->year, c.y);
            EXPECT_EQ(in.search->jubilee, c.n);
        }
    }
}
