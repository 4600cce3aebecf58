// Typed amounts: comma and point, thousands points, two decimals, the field's places.
#include "platform/runtime/amount.h"

#include <gtest/gtest.h>

namespace {

// parseAmount turns typed text into an optional Decimal, and the tests feed it tables of inputs
// that are either read to an exact value or refused. Its second argument is the number of places
// the field has before the decimal sign.
TEST(Amount, ReadsCommaAndPointAndRefusesTheRest)
{
    // Without a comma, a single point is the decimal point: 12.50 is read, but 1.234 would have
    // three decimals and is refused. Two points, as in 1.234.567, group thousands. Empty text
    // counts as zero and is not refused.
    const struct
    {
        const char *typed;
        const char *amount; // null: refused
    } cases[] = {
        {"12,50", "12.50"},
        {"12.50", "12.50"},
        {" 5.00 ", "5"},
        {"1.234,50", "1234.50"},
        {"", "0"},
        {"7", "7"},
        {"12,", "12"},
        {"9999999,99", "9999999.99"},
        {"abc", nullptr},
        {"-5", nullptr},
        {"12,505", nullptr},
        {"10000000", nullptr},
        {"1,2,3", nullptr},
        {"12 50", nullptr},
        // Thousands points only between groups of three digits.
        {"1.234.567,89", "1234567.89"},
        {"1.234.567", "1234567"},
        {"12.345,", "12345"},
        {"12.34,5", nullptr},
        {"1.2345", nullptr},
        {"1.23,45", nullptr},
        {".123,45", nullptr},
        {"1234.567,00", nullptr},
        {"1.234", nullptr},
        {"1.234.56", nullptr},
        {"0.500,00", nullptr},
        {"1.234,5.0", nullptr},
    };
    for (const auto &c : cases) {
        // With seven places 9999999,99 just fits, while 10000000 needs eight and is refused.
        const std::optional<rt::Decimal> got = rt::parseAmount(QString::fromUtf8(c.typed), 7);
        if (!c.amount) {
            EXPECT_FALSE(got) << c.typed;
            continue;
        }
        ASSERT_TRUE(got) << c.typed;
        EXPECT_EQ(*got, *rt::Decimal::parse(c.amount)) << c.typed;
    }
}

TEST(Amount, PlacesBeforeThePointFollowTheField)
{
    // The limit applies to the digits before the decimal sign without the grouping points, so
    // 1.000,00 needs four places and fails with three.
    const struct
    {
        const char *typed;
        int digits;
        bool fits;
    } cases[] = {
        {"999,99", 3, true}, {"1.000,00", 3, false}, {"0999,99", 3, true}, // leading zeros take no place
        {"0,5", 1, true},    {"10", 1, false},       {"12345678", 8, true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(rt::parseAmount(QString::fromLatin1(c.typed), c.digits).has_value(), c.fits)
            << c.typed << " " << c.digits;
    // Digits of another script are no digits.
    EXPECT_FALSE(rt::parseAmount(QStringLiteral("12") + QChar(0x0663), 7));
}

} // namespace
