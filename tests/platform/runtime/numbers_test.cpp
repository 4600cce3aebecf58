// STR, STRZERO, NTRIM and VAL with xBase layout: right-aligned, rounding half away from
// zero, asterisks on overflow; the display forms with the decimal comma.
#include "platform/runtime/numbers.h"

#include "platform/runtime/numtext.h"
#include "platform/runtime/settings.h"

#include "qstring_print.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace rt;

namespace {

// The tests compare the complete text, blanks included, because the functions promise a fixed
// width. STR, STRZERO and NTRIM write a decimal point and VAL reads one; strDisplay, ntrimDisplay
// and valDisplay do the same with a comma. Most tables go through Decimal by way of dec, with some
// calls on int and double to cover those overloads.
Decimal dec(const char *text)
{
    return Decimal::parse(text).value();
}

TEST(NumbersTest, StrLayout)
{
    // A width or decimals of -1 means not given. The value is rounded before it is measured
    // against the width, and the sign takes a place: -123 fits into four, -1234 does not. On
    // overflow the whole width is filled with asterisks instead of cutting digits.
    const struct
    {
        const char *value;
        int width;
        int decimals;
        const char *out;
    } cases[] = {
        {"12", -1, -1, "        12"},
        {"12.5", -1, -1, "        12.50"}, // no width: ten integer places plus the decimals
        {"12.5", 6, 2, " 12.50"},
        {"12.5", 10, -1, "        13"}, // width without decimals: none
        {"2.345", 10, 2, "      2.35"},
        {"-2.345", 10, 2, "     -2.35"},
        {"-0.004", 6, 2, "  0.00"}, // no negative zero
        {"10010", 10, 0, "     10010"},
        {"123456", 5, 0, "*****"},
        {"-1234", 4, 0, "****"},
        {"-123", 4, 0, "-123"},
        {"99.995", 5, 2, "*****"}, // rounds up to 100.00, which needs six
        {"99.995", 6, 2, "100.00"},
        {"12345678901", -1, -1, "**********"},
        {"0.5", 1, 0, "1"},
        {"0", 3, 1, "0.0"},
        {"1234567890123", 13, 0, "1234567890123"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(STR(dec(c.value), c.width, c.decimals), QString::fromLatin1(c.out))
            << c.value << " " << c.width << " " << c.decimals;
    EXPECT_EQ(STR(10000 + 7), QStringLiteral("     10007"));
    EXPECT_EQ(STR(0.125, 6, 2), QStringLiteral("  0.13"));
    EXPECT_EQ(STR(2.675, 5, 2), QStringLiteral(" 2.68"));
    EXPECT_EQ(STR(100.0 / 3.0, 10, 2), QStringLiteral("     33.33"));
    // Decimal::fromDouble turns such a value into zero, so STR must catch it on the double itself;
    // otherwise an impossible number would print as 0.
    EXPECT_EQ(STR(1e300, 6, 0), QStringLiteral("******"));
    EXPECT_EQ(STR(std::nan(""), 4, 1), QStringLiteral("****"));
    EXPECT_EQ(strDisplay(-1e40, 5, 0), QStringLiteral("*****"));
}

TEST(NumbersTest, StrZeroAndNtrim)
{
    EXPECT_EQ(STRZERO(7, 3), QStringLiteral("007"));
    // The sign comes first and counts towards the width, which leaves three places for 005.
    EXPECT_EQ(STRZERO(-5, 4), QStringLiteral("-005"));
    EXPECT_EQ(STRZERO(1234, 3), QStringLiteral("***"));
    EXPECT_EQ(STRZERO(dec("2.5"), 6, 2), QStringLiteral("002.50"));
    EXPECT_EQ(STRZERO(0, 2), QStringLiteral("00"));
    EXPECT_EQ(NTRIM(12), QStringLiteral("12"));
    // Whole numbers are written without decimals, all others here with two, so 2.5 gains a zero
    // and 2.555 is rounded to 2.56.
    EXPECT_EQ(NTRIM(dec("2.5")), QStringLiteral("2.50"));
    EXPECT_EQ(NTRIM(dec("2.555")), QStringLiteral("2.56"));
    EXPECT_EQ(NTRIM(dec("-3")), QStringLiteral("-3"));
    EXPECT_EQ(NTRIM(dec("123456789012345")), QStringLiteral("123456789012345")); // never cut
}

TEST(NumbersTest, ValReadsTheLeadingNumber)
{
    // Reading skips leading blanks, takes a sign and digits with at most one point, and stops at
    // the first character that does not fit: 1.2.3 gives 1.2. A blank after the sign or a text
    // before the number gives 0.
    const struct
    {
        const char *text;
        const char *value;
    } cases[] = {
        {"12", "12"},     {"  12.5 kg", "12.5"}, {"-3.25", "-3.25"},
        {"+4", "4"},      {"1,5", "1"},          {"abc", "0"},
        {"", "0"},        {"   ", "0"},          {"12a3", "12"},
        {"1.2.3", "1.2"}, {".5", "0.5"},         {"5.", "5"},
        {"-", "0"},       {"- 5", "0"},          {"0012", "12"},
        {"12 34", "12"},  {"Hauptstr. 5", "0"},  {"5a Hauptstraße", "5"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(VAL(QString::fromUtf8(c.text)), dec(c.value)) << c.text;
    // The scale follows the text as typed: 12.50 equals 12.5 in value but keeps its two decimals.
    EXPECT_EQ(VAL(QStringLiteral("12.50")).scale(), 2);
    EXPECT_EQ(valText("  7 Zwerge"), Decimal(7));
}

TEST(NumbersTest, DisplayFormsUseTheDecimalComma)
{
    EXPECT_EQ(strDisplay(Decimal(120), 10, 2), QStringLiteral("    120,00"));
    EXPECT_EQ(strDisplay(dec("-0.5"), 7, 2), QStringLiteral("  -0,50"));
    // 12345678,00 needs eleven places, so the display form fills its seven with asterisks just as
    // STR does.
    EXPECT_EQ(strDisplay(dec("12345678"), 7, 2), QStringLiteral("*******"));
    EXPECT_EQ(strDisplay(50.0 / 3.0, 10, 2), QStringLiteral("     16,67"));
    EXPECT_EQ(ntrimDisplay(dec("120.5")), QStringLiteral("120,50"));
    EXPECT_EQ(valDisplay(QStringLiteral("150,00")), dec("150.00"));
    EXPECT_EQ(valDisplay(QStringLiteral(" 1,5")), dec("1.5"));
    // In the display form a point ends the number, so only the 1 is read.
    EXPECT_EQ(valDisplay(QStringLiteral("1.234,50")), Decimal(1)); // thousands points are the caller's
    EXPECT_EQ(STR(dec("1.5"), 5, 1), QStringLiteral("  1.5"));     // STR keeps the point
}

} // namespace
