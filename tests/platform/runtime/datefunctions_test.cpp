// Date functions by the settings' format, the 1950 epoch and the pinned clock.
#include "platform/runtime/datefunctions.h"

#include "platform/runtime/settings.h"

#include "qstring_print.h"

#include <gtest/gtest.h>

using namespace rt;

namespace {

// The date functions depend on global settings and on a clock that can be pinned, so the fixture
// puts both back after each test, also after one that failed. That lets a test change the format
// or the time freely. The tests go from formatting and reading over the date parts and QDate to
// the clock.
class DatesTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        applyGermanDefaults();
        // A negative time ends the pinning, and TIME() reads the real clock again.
        setTimeOfDay(-1);
        Date::setToday(Date());
    }
};

TEST_F(DatesTest, DtocAndCtodInTheGermanFormat)
{
    EXPECT_EQ(DTOC(Date::fromYmd(1995, 1, 31)), QStringLiteral("31.01.1995"));
    EXPECT_EQ(DTOC(Date()), QStringLiteral("  .  .    "));
    // Blanks may pad a part, as in " 1. 2.2003", but they do not separate parts, so "1 2 2003" is
    // empty. A slash is accepted although the German format writes points. A part with too many
    // digits, such as 011, makes the whole date empty.
    const struct
    {
        const char *text;
        int y, m, d; // 0, 0, 0: the empty date
    } cases[] = {
        {"01.02.49", 2049, 2, 1},    {"01.02.50", 1950, 2, 1}, {"31.12.1999", 1999, 12, 31}, {"1.2.2003", 2003, 2, 1},
        {"29.02.2024", 2024, 2, 29}, {"29.02.2025", 0, 0, 0},  {"  .  .    ", 0, 0, 0},      {"", 0, 0, 0},
        {"31.13.2000", 0, 0, 0},     {"12.2000", 0, 0, 0},     {"1/2/03", 2003, 2, 1},       {"01.02.203", 0, 0, 0},
        {"01.02.20000", 0, 0, 0},    {"011.02.2000", 0, 0, 0}, {"00.01.2000", 0, 0, 0},      {" 1. 2.2003", 2003, 2, 1},
        {"1 2 2003", 0, 0, 0},       {"  .  .  ", 0, 0, 0},
    };
    for (const auto &c : cases) {
        const Date d = CTOD(QString::fromLatin1(c.text));
        if (c.y == 0) {
            EXPECT_TRUE(d.isEmpty()) << c.text;
        } else {
            EXPECT_EQ(d, Date::fromYmd(c.y, c.m, c.d)) << c.text;
        }
    }
    EXPECT_EQ(DTOC(CTOD(QStringLiteral("01.02.49"))), QStringLiteral("01.02.2049"));
}

TEST_F(DatesTest, OtherFormatsAndCentury)
{
    // Without the century the year shrinks to two digits, and so does the blank form of the empty
    // date.
    settings().century = false;
    EXPECT_EQ(DTOC(Date::fromYmd(2049, 2, 1)), QStringLiteral("01.02.49"));
    EXPECT_EQ(DTOC(Date()), QStringLiteral("  .  .  "));
    settings().century = true;
    // With the century on, YY in the settings' format still prints four digits, while reading
    // accepts a two-digit year as well.
    settings().dateFormat = "MM/DD/YY";
    EXPECT_EQ(DTOC(Date::fromYmd(2026, 12, 18)), QStringLiteral("12/18/2026"));
    EXPECT_EQ(CTOD(QStringLiteral("12/18/26")), Date::fromYmd(2026, 12, 18));
    settings().dateFormat = "YYYY-MM-DD";
    EXPECT_EQ(DTOC(Date::fromYmd(2026, 1, 5)), QStringLiteral("2026-01-05"));
    EXPECT_EQ(CTOD(QStringLiteral("2026-01-05")), Date::fromYmd(2026, 1, 5));
    // A format passed directly is taken literally: YY gives two digits here although the century
    // setting is still on.
    EXPECT_EQ(formatDate(Date::fromYmd(2026, 1, 5), "DD/MM/YY"), QStringLiteral("05/01/26"));
}

TEST_F(DatesTest, DtosStodAndParts)
{
    const Date d = Date::fromYmd(2026, 8, 5);
    EXPECT_EQ(DTOS(d), QStringLiteral("20260805"));
    EXPECT_EQ(DTOS(Date()), QStringLiteral("        "));
    EXPECT_EQ(STOD(QStringLiteral("20260805")), d);
    // Eight characters are not enough; one that is no digit makes the date empty.
    EXPECT_TRUE(STOD(QStringLiteral("2026080x")).isEmpty());
    EXPECT_TRUE(STOD(QStringLiteral("")).isEmpty());
    EXPECT_EQ(YEAR(d), 2026);
    EXPECT_EQ(MONTH(d), 8);
    EXPECT_EQ(DAY(d), 5);
    EXPECT_EQ(DOW(d), 4); // a Wednesday
    EXPECT_EQ(YEAR(Date()), 0);
    EXPECT_EQ(MONTH(Date()), 0);
    EXPECT_EQ(DAY(Date()), 0);
    EXPECT_EQ(DOW(Date()), 0);
}

TEST_F(DatesTest, QDateConversions)
{
    EXPECT_EQ(toQDate(Date::fromYmd(2024, 2, 29)), QDate(2024, 2, 29));
    // The two empty values correspond: an empty Date becomes a null QDate, and a null QDate
    // becomes an empty Date below.
    EXPECT_TRUE(toQDate(Date()).isNull());
    EXPECT_EQ(fromQDate(QDate(1995, 1, 31)).julianDay(), 2449749);
    EXPECT_TRUE(fromQDate(QDate()).isEmpty());
    EXPECT_TRUE(fromQDate(QDate(-5, 1, 1)).isEmpty()); // before year 1: no dd.mm.yyyy form
}

TEST_F(DatesTest, TodayAndTimeFromTheClock)
{
    Date::setToday(Date::fromYmd(2026, 12, 18));
    EXPECT_EQ(TODAY(), Date::fromYmd(2026, 12, 18));
    // The time is given in seconds since midnight: 32400 + 300 + 7 = 32707 is 09:05:07. The next
    // case, 86399, is the last second of the day.
    setTimeOfDay(9 * 3600 + 5 * 60 + 7);
    EXPECT_EQ(TIME(), QStringLiteral("09:05:07"));
    setTimeOfDay(23 * 3600 + 59 * 60 + 59);
    EXPECT_EQ(TIME(), QStringLiteral("23:59:59"));
    setTimeOfDay(-1);
    // The real time cannot be predicted, so only its shape is checked, on one reading kept for all
    // three checks.
    const QString now = TIME();
    EXPECT_EQ(now.size(), 8);
    EXPECT_EQ(now[2], QLatin1Char(':'));
    EXPECT_EQ(now[5], QLatin1Char(':'));
}

} // namespace
