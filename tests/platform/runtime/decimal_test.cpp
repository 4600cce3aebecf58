// Exact decimals: parsing, text, arithmetic and rounding half away from zero.
#include "platform/runtime/decimal.h"

#include <gtest/gtest.h>

#include <cmath>

using rt::Decimal;

namespace {

// The tests write their operands as text and parse them with dec, so no binary fraction gets into
// an exact check. dec throws when its text does not parse, which suits constants but not the
// parsing test, which calls Decimal::parse itself. Results are mostly compared as text, which also
// checks the printed form; comparing two Decimal values ignores differences in scale.
Decimal dec(const char *text)
{
    return Decimal::parse(text).value();
}

struct ParseCase
{
    const char *text;
    char point;
    const char *expected; // nullptr: must not parse
};

TEST(DecimalTest, ParsesAndPrints)
{
    // Only the given decimal sign is accepted: "12,29" parses with a comma, while "12,5" with a
    // point does not. Outer blanks are skipped, inner ones are refused. The last text has 39
    // digits and is too long. Printing drops trailing zeros, so 12.50 comes back as 12.5.
    const ParseCase cases[] = {
        {"12", '.', "12"},        {"-12.5", '.', "-12.5"},
        {" 12.50 ", '.', "12.5"}, {"+3", '.', "3"},
        {"12,29", ',', "12.29"},  {".5", '.', "0.5"},
        {"-0.05", '.', "-0.05"},  {"0", '.', "0"},
        {"", '.', nullptr},       {"   ", '.', nullptr},
        {"12a", '.', nullptr},    {"1.2.3", '.', nullptr},
        {"12,5", '.', nullptr},   {"-", '.', nullptr},
        {"1 2", '.', nullptr},    {"123456789012345678901234567890123456789", '.', nullptr},
    };
    for (const auto &c : cases) {
        const auto d = Decimal::parse(c.text, c.point);
        if (!c.expected) {
            EXPECT_FALSE(d.has_value()) << c.text;
            continue;
        }
        ASSERT_TRUE(d.has_value()) << c.text;
        EXPECT_EQ(d->toString(), c.expected) << c.text;
    }
}

TEST(DecimalTest, ToStringWithFixedDecimalsRoundsHalfAwayFromZero)
{
    // The carry can lengthen the number: 99.995 becomes 100.00. A result that rounds to zero loses
    // its sign, so -0.04 with one decimal prints 0.0, while -0.5 without decimals goes away from
    // zero to -1.
    const struct
    {
        const char *in;
        int decimals;
        const char *out;
    } cases[] = {
        {"12.5", 2, "12.50"}, {"2.345", 2, "2.35"}, {"-2.345", 2, "-2.35"},  {"2.344", 2, "2.34"},
        {"0.5", 0, "1"},      {"-0.5", 0, "-1"},    {"0.004", 2, "0.00"},    {"12", 0, "12"},
        {"0.05", 1, "0.1"},   {"-0.04", 1, "0.0"},  {"99.995", 2, "100.00"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(dec(c.in).toString(c.decimals), c.out) << c.in << " " << c.decimals;
}

TEST(DecimalTest, ArithmeticIsExact)
{
    EXPECT_EQ((dec("0.1") + dec("0.2")).toString(), "0.3");
    EXPECT_EQ(dec("0.1") + dec("0.2"), dec("0.3"));
    EXPECT_EQ((dec("12.29") * Decimal(3)).toString(), "36.87");
    EXPECT_EQ((dec("10") - dec("0.01")).toString(), "9.99");
    EXPECT_EQ((dec("1.5") * dec("-1.5")).toString(), "-2.25");
    EXPECT_EQ(-dec("4.2"), dec("-4.2"));
    // A default Decimal is zero. A thousand additions would let the small error of a binary 12.29
    // pile up; here the sum is exactly 12290.
    Decimal sum;
    for (int i = 0; i < 1000; ++i)
        sum += dec("12.29");
    EXPECT_EQ(sum.toString(2), "12290.00");
}

TEST(DecimalTest, DivisionKeepsTenDecimalsAndTreatsZeroAsZero)
{
    EXPECT_EQ((Decimal(1) / Decimal(3)).toString(), "0.3333333333");
    // The tenth decimal is rounded, not cut: the 6 at the end becomes 7, and the negative quotient
    // mirrors it.
    EXPECT_EQ((Decimal(2) / Decimal(3)).toString(), "0.6666666667");
    EXPECT_EQ((Decimal(-2) / Decimal(3)).toString(), "-0.6666666667");
    EXPECT_EQ((dec("100") / dec("12")).rounded(2).toString(), "8.33");
    EXPECT_EQ((dec("7.5") / dec("2.5")).toString(), "3");
    // Dividing by zero gives zero instead of an error, so callers get no signal that the divisor
    // was zero.
    EXPECT_EQ((Decimal(5) / Decimal(0)), Decimal(0));
    // Ten decimals are the minimum. An operand with a finer scale, 12 here, raises the scale of
    // the quotient.
    EXPECT_EQ((Decimal::fromMantissa(1, 12) / Decimal(2)).scale(), 12);
}

TEST(DecimalTest, RoundingAndTruncation)
{
    // Negative places round to the left of the point: -2 means hundreds, so 1234.5 gives 1200 and
    // the half in 1250 goes up to 1300.
    EXPECT_EQ(dec("1234.5").rounded(-2), Decimal(1200));
    EXPECT_EQ(dec("1250").rounded(-2), Decimal(1300));
    EXPECT_EQ(dec("-1250").rounded(-2), Decimal(-1300));
    EXPECT_EQ(dec("2.999").truncated(2), dec("2.99"));
    // Truncation goes towards zero for negative values too, so -2.999 becomes -2 and not -3.
    EXPECT_EQ(dec("-2.999").truncated(0), Decimal(-2));
    EXPECT_EQ(dec("-7.9").toLongLong(), -7);
    EXPECT_DOUBLE_EQ(dec("12.25").toDouble(), 12.25);
}

TEST(DecimalTest, ComparesAcrossScales)
{
    EXPECT_EQ(dec("12.50"), dec("12.5"));
    EXPECT_LT(dec("12.49"), dec("12.5"));
    EXPECT_GT(dec("-1"), dec("-1.01"));
    EXPECT_EQ(Decimal::fromDouble(0.1, 2), dec("0.10"));
    // The double nearest to 2.675 lies slightly below it, so rounding the binary value would give
    // 2.67.
    EXPECT_EQ(Decimal::fromDouble(2.675, 2).toString(), "2.68"); // text of 2.675 rounds like the user reads it
    EXPECT_EQ(dec("-0").sign(), 0);
}

TEST(DecimalTest, LongQuotientsDoNotOverflow)
{
    // Two ten-decimal quotients multiplied give twenty decimals: the finest are dropped.
    const Decimal third = Decimal(1) / Decimal(3);
    // The product is 0.11111111108888888889, and rounding it to ten decimals gives ten ones.
    EXPECT_EQ((third * third).rounded(10).toString(), "0.1111111111");
    // This value has 27 digits, so its exact square would need 53. The 33 digits before the point
    // must survive while the fine decimals give way.
    const Decimal big = Decimal::parse("12345678901234567.1234567891").value();
    EXPECT_EQ((big * big).rounded(0).toString(), "152415787532388348574912508489560");
    // Adding a fine scale to a value near the digit limit keeps the value.
    const Decimal huge = Decimal::parse("123456789012345678901234567890").value();
    // The sum would need 30 digits before the point and 18 after it, so the tiny addend is lost
    // rather than the large value spoiled.
    EXPECT_EQ((huge + Decimal::fromMantissa(5, 18)).toString(), "123456789012345678901234567890");
    EXPECT_GT(huge, Decimal::fromMantissa(1, 18));
    // Doubles that cannot be represented become zero, so a caller who must tell them from a real
    // zero has to check before converting.
    EXPECT_TRUE(Decimal::fromDouble(1e300).isZero());
    EXPECT_TRUE(Decimal::fromDouble(std::nan("")).isZero());
}

TEST(DecimalTest, AgreesWithAnIndependentDecimalLibrary)
{
    // Expected values computed with Python's decimal module (ROUND_HALF_UP, which rounds
    // half away from zero), division to max(scales, 10) decimals.
    const struct
    {
        const char *a;
        char op;
        const char *b;
        const char *result;
    } cases[] = {
        {"8091.11", '+', "-607344514", "-607336422.89"},
        {"-85.92", '+', "-59623.45", "-59709.37"},
        {"-5132.62", '+', "80004206501", "80004201368.38"},
        {"-90504607.84", '-', "539.37", "-90505147.21"},
        {"99148538.44", '-', "-2.2247967774", "99148540.6647967774"},
        {"7646230.12", '/', "-7341374031", "-0.0010415258"},
        {"-16545.6954", '*', "81611178.31", "-1350313697552.346774"},
        {"-60.01", '*', "-3449330911", "206994347969.11"},
        {"-1826.6905", '-', "448955862", "-448957688.6905"},
        {"-0.0000021396", '*', "-86977.45", "0.18609695202"},
        {"-4519863542.27", '*', "-874377.59", "3952067391218905.7293"},
        {"-8665768410.38", '/', "-36586041.0239", "236.8599653819"},
    };
    for (const auto &c : cases) {
        const Decimal a = dec(c.a), b = dec(c.b);
        Decimal r;
        switch (c.op) {
        case '+':
            r = a + b;
            break;
        case '-':
            r = a - b;
            break;
        case '*':
            r = a * b;
            break;
        default:
            r = a / b;
            break;
        }
        EXPECT_EQ(r.toString(), c.result) << c.a << " " << c.op << " " << c.b;
    }
}

} // namespace
