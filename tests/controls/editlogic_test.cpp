// The date keys' day step, pop-up placement, the embedded button's geometry, the number
// reading of SETFIELD and reading values back from picture-formatted text.
#include "controls/edits/editlogic.h"

#include "platform/gui/picture.h"
#include "platform/runtime/datefunctions.h"
#include "platform/runtime/settings.h"

#include <gtest/gtest.h>

using namespace controls;

namespace {

// The step works on text and gives back text, or no value if the text is not a date. Both February
// cases are here: back from 01.03. it lands on the 29th in 2016 and on the 28th in 2015.
TEST(DateKeys, KeypadPlusAndMinusAcrossMonthAndYearEnds)
{
    struct
    {
        const char *text;
        int days;
        const char *expected; // nullptr: no valid date, nothing happens
    } cases[] = {
        {"31.12.2015", 1, "01.01.2016"}, {"01.03.2016", -1, "29.02.2016"}, {"01.03.2015", -1, "28.02.2015"},
        {"31.01.2016", 1, "01.02.2016"}, {"01.01.2016", -1, "31.12.2015"}, {"28.02.2016", 1, "29.02.2016"},
        {"  .  .    ", 1, nullptr},      {"32.13.2016", -1, nullptr},
    };
    for (const auto &c : cases) {
        // The result is optional. Where a date is expected, value_or turns a missing one into a
        // question mark, so the case fails with a readable difference instead of reading an empty
        // optional.
        const auto r = stepDateText(QString::fromLatin1(c.text), c.days);
        if (!c.expected)
            EXPECT_FALSE(r.has_value()) << c.text;
        else
            EXPECT_EQ(r.value_or("?"), QString::fromLatin1(c.expected)) << c.text;
    }
    EXPECT_TRUE(isValidDateText("29.02.2016"));
    EXPECT_FALSE(isValidDateText("29.02.2015"));
}

// The pop-up is 230 wide and 180 high and keeps a gap of 2. Below the first edit it starts at 121
// + 2 = 123. Below the second it would end at 723 + 180 = 903, past 768, so it goes to 700 - 2 -
// 180 = 518.
TEST(PopupPlacement, BelowAboveOrPushedUp)
{
    // The right-aligned case also gives 768, but as 1000 - 2 - 230 and not from the desk's height.
    // In the last case, above would be 100 - 182 = -82 and below would end at 303 on a screen of
    // 250, so y becomes 47.
    const ScreenRect desk{0, 0, 1024, 768};
    // Room below: under the edit, left-aligned.
    EXPECT_EQ(popupPosition({100, 100, 200, 121}, desk, 230, 180, 21), (ScreenPoint{102, 123}));
    // Too low: above the edit.
    EXPECT_EQ(popupPosition({100, 700, 200, 721}, desk, 230, 180, 21), (ScreenPoint{102, 518}));
    // Too far right: right-aligned with the edit.
    EXPECT_EQ(popupPosition({900, 100, 1000, 121}, desk, 230, 180, 21).x, 768);
    // Neither above nor below: pushed up from the screen's bottom.
    EXPECT_EQ(popupPosition({100, 100, 200, 121}, {0, 0, 1024, 250}, 230, 180, 21).y, 250 - 2 - 21 - 180);
}

// The new button is its image's width plus 8: 26 gives 34, 30 gives 38 and 22 gives 30. It starts
// one pixel above the edit and is one taller, so both end at the same height.
TEST(EmbeddedButton, SitsInsideTheEditsRightEnd)
{
    const ButtonGeometry g = embeddedButton(10, 50, 100, 21, 26, false);
    EXPECT_EQ(g.width, 34);
    EXPECT_EQ(g.editWidth, 66);
    EXPECT_EQ(g.x, 10 + 66);
    EXPECT_EQ(g.y, 49);
    EXPECT_EQ(g.height, 22);
    EXPECT_EQ(embeddedButton(0, 0, 100, 21, 30, false).width, 38);
    EXPECT_EQ(embeddedButton(0, 0, 100, 21, 22, false).width, 30);
    // The old style takes a fixed 28, even with -1 for the image's width.
    const ButtonGeometry old = embeddedButton(10, 50, 100, 21, -1, true);
    EXPECT_EQ(old.width, 28);
    EXPECT_EQ(old.editWidth, 72);
}

// The second argument is the sign the number gets, so 1.234,50 with -1 reads as -1234.5. Brackets
// are just skipped and do not make a number negative.
TEST(FieldText, NumbersAndTimes)
{
    const QString ignore = ignoreCharsFor(u'.');
    // The thousands separator leads the list; the comma is absent because it has to survive as the
    // decimal sign.
    EXPECT_EQ(ignore, ".()$ ");
    FieldReading r = readFieldText("1.234,50", -1, ignore, u'.');
    EXPECT_FALSE(r.isTime);
    EXPECT_EQ(r.number, rt::Decimal::fromDouble(-1234.5));
    EXPECT_EQ(readFieldText("(1.234,50)", 1, ignore, u'.').number, rt::Decimal::fromDouble(1234.5));
    EXPECT_EQ(readFieldText("$ 1.234,50", 1, ignore, u'.').number, rt::Decimal::fromDouble(1234.5));
    // The colon makes it a time: the digits are joined to 1230, and the sign -1 is not applied.
    r = readFieldText("12:30", -1, ignore, u'.');
    EXPECT_TRUE(r.isTime);
    EXPECT_EQ(r.number, rt::Decimal(1230));
    // The currency symbol is added once only.
    const QString withEuro = ignoreCharsFor(u'.', QStringLiteral("€"));
    EXPECT_EQ(withEuro.count(QStringLiteral("€")), 1);
    EXPECT_EQ(readFieldText("12,00 €", 1, withEuro, u'.').number, rt::Decimal(12));
}

// UNFORMATSTRING comes from the picture engine; these are the cases the edits rely on.
struct UnformatCase
{
    const char *text;
    const char *picture;
    // The kind of value wanted. Lower case works as well, and an unknown letter such as Q gives an
    // empty value instead of an error.
    const char *type;
    rt::Value expected;
};

TEST(Unformat, EachType)
{
    const PictureSeparators point{u'.', u','};
    // DB and brackets make a number negative, CR does not, and two minus signs count as one. The
    // picture limits the places: 123.45 under 99.99 loses its first digit and reads 23.45. The
    // dash in @R AA-99 belongs to the picture, so AB-12 becomes AB12. For a logical the first
    // place decides, so a leading blank makes yes false.
    const UnformatCase cases[] = {
        {"12.50DB", "@X 999.99", "N", rt::Value(rt::Decimal::fromDouble(-12.5))},
        {"(12.50)", "@( 999.99", "N", rt::Value(rt::Decimal::fromDouble(-12.5))},
        {"12.50", "@( 999.99", "N", rt::Value(rt::Decimal::fromDouble(12.5))},
        {"12.50CR", "@C 999.99", "N", rt::Value(rt::Decimal::fromDouble(12.5))},
        {"1,234.56", "999,999.99", "N", rt::Value(rt::Decimal::fromDouble(1234.56))},
        {"-12.5", "999.99", "N", rt::Value(rt::Decimal::fromDouble(-12.5))},
        {"--12.5", "999.99", "N", rt::Value(rt::Decimal::fromDouble(-12.5))},
        {"-12.5", "", "N", rt::Value(rt::Decimal::fromDouble(-12.5))},
        {"123.45", "99.99", "N", rt::Value(rt::Decimal::fromDouble(23.45))},
        {"", "999.99", "N", rt::Value(rt::Decimal(0))},
        {"", "999.99", "N0", rt::Value()},
        {"12.5", "999999999999999999.999999", "n", rt::Value(rt::Decimal::fromDouble(12.5))},
        {"31/12/2016", "@E", "D", rt::Value(rt::Date::fromYmd(2016, 12, 31))},
        {"31.12.2016", "", "D", rt::Value(rt::Date::fromYmd(2016, 12, 31))},
        {"AB-12", "@R AA-99", "C", rt::Value("AB12")},
        {"yes", "@L Y", "L", rt::Value(true)},
        {" yes", "@L Y", "L", rt::Value(false)},
        {"x", "", "Q", rt::Value()},
    };
    for (const auto &c : cases) {
        const rt::Value v = UNFORMATSTRING(QString::fromUtf8(c.text), QString::fromLatin1(c.picture),
                                           QString::fromLatin1(c.type), point);
        // Numbers are compared as decimals after a check that the result is a number at all; the
        // other types are compared as whole values.
        if (c.expected.isNumber()) {
            ASSERT_TRUE(v.isNumber()) << c.text << " " << c.picture;
            EXPECT_EQ(v.toNumber(), c.expected.toNumber()) << c.text << " " << c.picture;
        } else {
            EXPECT_TRUE(v == c.expected) << c.text << " " << c.picture << " got " << v.toString().toStdString();
        }
    }
}

// With @D and the type N the date's digits are read as one number, day first: 31, 12 and 2016
// become 31122016.
TEST(Unformat, DateFunctionOfANumberAndTheFormatAfterE)
{
    const PictureSeparators comma;
    const rt::Value v = UNFORMATSTRING("31.12.2016", "@D 99.99.9999", "N", comma);
    EXPECT_EQ(v.toNumber(), rt::Decimal(31122016));
    // Kept as a copy, because a reference would follow the setting and the comparison could never
    // fail.
    const std::string before = rt::settings().dateFormat;
    // The result is not looked at. What counts is that reading with @E leaves the program-wide
    // date format as it was.
    UNFORMATSTRING("31/12/2016", "@E", "D");
    EXPECT_EQ(rt::settings().dateFormat, before);
}

} // namespace
