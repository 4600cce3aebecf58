// Pictures: the templates the forms and lists use, with the decimal comma of the settings.
#include "platform/runtime/transform.h"

#include "platform/runtime/settings.h"
#include "platform/runtime/value.h"

#include "qstring_print.h"

#include <gtest/gtest.h>

using namespace rt;

namespace {

// Formats numbers, texts, dates, logic values and dynamic values with pictures and compares the
// exact output, blanks included. dec parses numbers from text, so 12.555 reaches the rounding as
// an exact decimal and not as a nearby double. The separators come from the shared settings; the
// test that changes them puts the German ones back, because the other tests count on them.
Decimal dec(const char *text)
{
    return Decimal::parse(text).value();
}

TEST(TransformTest, Numbers)
{
    // The picture fixes the width, and a minus sign needs a digit place: -12.5 fits 999.99, but
    // -112.5 would need a fourth place and gives stars. Rounding comes before the fit, so 99.995
    // becomes 100,00 and overflows 99.99, while -0.001 becomes zero and loses its sign. A grouping
    // point with no digit before it turns into the fill character: 12.5 with 9,999.99 starts with
    // three blanks. Without a picture, ten places stand before the comma.
    const struct
    {
        const char *value;
        const char *picture;
        const char *out;
    } cases[] = {
        {"12.5", "999.99", " 12,50"},
        {"12.555", "999.99", " 12,56"},
        {"-12.5", "999.99", "-12,50"},
        {"-112.5", "999.99", "***,**"},
        {"1000", "999.99", "***,**"},
        {"0.5", "999.99", "  0,50"},
        {"0.5", ".99", ",50"},
        {"0", "999", "  0"},
        {"1234.5", "9,999.99", "1.234,50"},
        {"12.5", "9,999.99", "   12,50"},
        {"-123", "9,999", " -123"},
        {"12345", "9,999.99", "*****,**"},
        {"1234567", "9,999,999", "1.234.567"},
        {"12.2025", "99.9999", "12,2025"},
        {"1.2025", "9.9999", "1,2025"},
        {"12345678", "99999999", "12345678"},
        {"4711", "9999999999", "      4711"},
        {"1230", "99:99", "12:30"},
        {"30", "99:99", "  :30"},
        {"0", "@Z 999.99", "      "},
        {"12.5", "@B 999.99", "12,50 "},
        {"12.5", "@E 999.99", " 12,50"},
        {"12.5", "", "        12,50"},
        {"7", "", "         7"},
        {"99.995", "99.99", "**,**"},
        {"-0.001", "9.99", "0,00"},
        {"12.5", "***.99", "*12,50"},
        {"12.5", "$$,$$$.99", "$$$$12,50"},
        {"-5", "***", "*-5"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TRANSFORM(dec(c.value), QString::fromLatin1(c.picture)), QString::fromLatin1(c.out))
            << c.value << " with " << c.picture;
    EXPECT_EQ(TRANSFORM(5, QStringLiteral("999")), QStringLiteral("  5"));
    EXPECT_EQ(TRANSFORM(2.5, QStringLiteral("99.99")), QStringLiteral(" 2,50"));
}

TEST(TransformTest, FollowsTheSeparatorSettings)
{
    settings().decimalSeparator = '.';
    settings().thousandsSeparator = ',';
    EXPECT_EQ(TRANSFORM(dec("1234.5"), QStringLiteral("9,999.99")), QStringLiteral("1,234.50"));
    // @E gives the German separators even while the settings ask for the others.
    EXPECT_EQ(TRANSFORM(dec("1234.5"), QStringLiteral("@E 9,999.99")), QStringLiteral("1.234,50"));
    // The settings outlive this test, so the defaults have to come back before it ends.
    applyGermanDefaults();
    EXPECT_EQ(TRANSFORM(dec("1234.5"), QStringLiteral("9,999.99")), QStringLiteral("1.234,50"));
}

TEST(TransformTest, Texts)
{
    // With R the template's own characters are inserted: 0512 gives 05.12. Without R they
    // overwrite, so the point replaces the 1, the 2 follows, and a blank fills the fifth place.
    // The template also sets the length: short texts are padded and long ones cut. With R, a
    // character of the template still appears after the text has run out, as in "12-  ".
    const struct
    {
        const char *value;
        const char *picture;
        const char *out;
    } cases[] = {
        {"Müller", "XXXXXXXX", "Müller  "},
        {"Müllerhausen", "XXXX", "Müll"},
        {"straße", "@!", "STRAßE"},
        {"müller", "!XXXXX", "Müller"},
        {"0512", "@R 99.99", "05.12"},
        {"0512", "99.99", "05.2 "}, // without R the point takes the place of a character
        {"05.12", "99.99", "05.12"},
        {"01.2025", "99.9999", "01.2025"},
        {"4711", "9999999999999", "4711         "},
        {"abc", "", "abc"},
        {"abc", "@R", "abc"},
        {"", "XX", "  "},
        {"12", "@R 99-99", "12-  "},
        {"ab", "@R! XX", "AB"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TRANSFORM(QString::fromUtf8(c.value), QString::fromLatin1(c.picture)), QString::fromUtf8(c.out))
            << c.value << " with " << c.picture;
}

TEST(TransformTest, DatesLogicAndValues)
{
    const Date d = Date::fromYmd(2026, 2, 1);
    EXPECT_EQ(TRANSFORM(d, QStringLiteral("99.99.9999")), QStringLiteral("01.02.2026"));
    // An empty date keeps the points of the template and leaves its digits blank.
    EXPECT_EQ(TRANSFORM(Date(), QStringLiteral("99.99.9999")), QStringLiteral("  .  .    "));
    // @E still puts the day before the month, now with slashes: this is the first of February.
    EXPECT_EQ(TRANSFORM(d, QStringLiteral("@E")), QStringLiteral("01/02/2026"));
    EXPECT_EQ(transformLogic(true, QString()), QStringLiteral("T"));
    EXPECT_EQ(transformLogic(false, QStringLiteral("Y")), QStringLiteral("N"));
    EXPECT_EQ(TRANSFORM(Value(dec("12.5")), QStringLiteral("999.99")), QStringLiteral(" 12,50"));
    EXPECT_EQ(TRANSFORM(Value("ab"), QStringLiteral("XXX")), QStringLiteral("ab "));
    EXPECT_EQ(TRANSFORM(Value(d), QString()), QStringLiteral("01.02.2026"));
    EXPECT_EQ(TRANSFORM(Value(true), QString()), QStringLiteral("T"));
    // Nil gives an empty text, not three blanks as the width of the picture might suggest.
    EXPECT_EQ(TRANSFORM(Value(), QStringLiteral("999")), QString());
}

TEST(TransformTest, SplitsPictures)
{
    // The functions run from @ to the first blank, and the rest is the template. "@99.99" has no
    // blank, so all of it after the @ counts as functions. Both parts come back in upper case, and
    // blanks around the template are dropped.
    const struct
    {
        const char *picture;
        const char *functions;
        const char *tmpl;
    } cases[] = {
        {"@R 99.99", "R", "99.99"}, {"@r! xx", "R!", "XX"},   {"999.99", "", "999.99"},
        {"@99.99", "99.99", ""},    {"@Z  999 ", "Z", "999"}, {"", "", ""},
    };
    for (const auto &c : cases) {
        const Picture p = splitPicture(QString::fromLatin1(c.picture));
        EXPECT_EQ(p.functions, QString::fromLatin1(c.functions)) << c.picture;
        EXPECT_EQ(p.tmpl, QString::fromLatin1(c.tmpl)) << c.picture;
    }
}

} // namespace
