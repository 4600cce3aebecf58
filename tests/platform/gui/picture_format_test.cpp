// Values through pictures and back: the pictures the windows use, the "@" functions, and
// UNFORMATSTRING for each type, with German and with point separators.
#include "platform/gui/picture.h"

#include <gtest/gtest.h>

#include <ostream>

// Readable failures: texts print as text.
static void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// Builds test values from text because some have 24 digits, more than a double could hold exactly.
rt::Decimal dec(const char *text)
{
    return rt::Decimal::parse(text).value();
}

const PictureSeparators kGerman{u',', u'.'};
// The swapped pair shows that separators come from the argument and not from the picture, which is
// written the same way for both.
const PictureSeparators kPoint{u'.', u','};

// Function letters run from the "@" to the first blank and come back in upper case, so "@r! XXX"
// gives "R!" and "XXX". In "@99.99" no function follows the "@", and everything after it is the
// template. A blank behind the template is dropped, but a picture of one blank stays a blank
// template.
TEST(PictureSplit, FunctionsAndTemplate)
{
    struct Case
    {
        const char *picture, *functions, *templ;
    } const cases[] = {
        {"@R 99.99", "R", "99.99"},    {"@r! XXX", "R!", "XXX"}, {"@!", "!", ""}, {"9.9999", "", "9.9999"},
        {"@X 999.99 ", "X", "999.99"}, {"@99.99", "", "99.99"},  {" ", "", " "},  {"@$ 999.99", "$", "999.99"},
    };
    for (const auto &c : cases) {
        const PictureParts parts = splitPicture(QString::fromUtf8(c.picture));
        EXPECT_EQ(parts.functions, QString::fromUtf8(c.functions)) << c.picture;
        EXPECT_EQ(parts.templ, QString::fromUtf8(c.templ)) << c.picture;
    }
}

// The template fixes the width, and the minus needs a free place in it: -12.5 fits "999.99" as
// "-12,50", while -999 gives stars. In "9.99" the zero before the comma gives way, so -0.5 becomes
// "-,50". Rounding comes before the test for zero: with "@Z", 0.004 turns blank but 0.005 shows "
// 0,01". The marks of "X", "C" and "(" may go beyond the template's width, as in " 12,50 DB".
TEST(PictureFormat, NumbersGerman)
{
    struct Case
    {
        const char *value, *picture, *expected;
    } const cases[] = {
        {"1234.5", "9,999.99", "1.234,50"},
        {"12.5", "9,999.99", "   12,50"},
        {"0", "999.99", "  0,00"},
        {"0.5", "999.99", "  0,50"},
        {"-12.5", "999.99", "-12,50"},
        {"-4", "9,999.99", "   -4,00"},
        {"-234", "9,999.99", " -234,00"},
        {"-0.5", "9.99", "-,50"},
        {"12345", "9,999.99", "*****,**"},
        {"12345", "99:99", "**:**"},
        {"-999", "999.99", "***,**"},
        {"1234.567", "9999.99", "1234,57"},
        {"-1234.565", "9999.99", "****,**"},
        {"12", "9999", "  12"},
        {"0", "9999", "   0"},
        {"0", "@Z 999.99", "      "},
        {"12.5", "@Z 999.99", " 12,50"},
        {"-12.5", "@X 999.99", " 12,50 DB"},
        {"12.5", "@X 999.99", " 12,50"},
        {"12.5", "@C 999.99", " 12,50 CR"},
        {"-12.5", "@C 999.99", "-12,50"},
        {"-12.5", "@( 999.99", "(12,50)"},
        {"-123.5", "@( 999.99", "(123,50)"},
        {"12.5", "@B 9999.99", "12,50  "},
        {"12.50", "", "12,50"},
        {"-3", "@!", "-3"},
        {"5", "$$$9", "$$$5"},
        {"5", "***9", "***5"},
        {"1234.5", "@E 9,999.99", "1.234,50"},
        {"0.004", "@Z 999.99", "      "},
        {"0.005", "@Z 999.99", "  0,01"},
        {"12.29", "9999999.99", "     12,29"},
        {"123456789012345678.123456", "999999999999999999.999999", "123456789012345678,123456"},
        {"1230", "99:99", "12:30"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(pictureFormatNumber(dec(c.value), QString::fromUtf8(c.picture), kGerman),
                  QString::fromUtf8(c.expected))
            << c.value << " through " << c.picture;
    }
    // "E" shows the German pair also where the settings say otherwise.
    EXPECT_EQ(pictureFormatNumber(dec("1234.5"), QStringLiteral("@E 9,999.99"), kPoint), QStringLiteral("1.234,50"));
    // The same template without "E" follows the separators passed in.
    EXPECT_EQ(pictureFormatNumber(dec("1234.5"), QStringLiteral("9,999.99"), kPoint), QStringLiteral("1,234.50"));
}

// The type of the value decides how the picture is read. With "R" the dash is inserted between the
// characters, so "1234" becomes "12-34", while "!" turns only its own position to upper case. The
// "ß" stays as it is, which keeps the text at its length. An empty date leaves the points standing
// between blanks, and NIL gives an empty text.
TEST(PictureFormat, TextsDatesLogics)
{
    struct Case
    {
        rt::Value value;
        const char *picture, *expected;
    } const cases[] = {
        {"2.2016", "9.9999", "2.2016"},
        {"12", "99.99", "12.  "},
        {"1234", "@R 99-99", "12-34"},
        {"abc", "@! XXXX", "ABC "},
        {"ab", "!X", "Ab"},
        {"Hallo Welt", "XXXXX", "Hallo"},
        {"äbß", "@!", "ÄBß"},
        {"Müller", "", "Müller"},
        {rt::Date::fromYmd(2016, 12, 31), "99.99.9999", "31.12.2016"},
        {rt::Date::fromYmd(2016, 12, 31), "", "31.12.2016"},
        {rt::Date::fromYmd(2016, 12, 31), " ", "31.12.2016"},
        {rt::Date::fromYmd(2016, 3, 1), "99.99.99", "01.03.16"},
        {rt::Date::fromYmd(2016, 12, 31), "@E", "31/12/2016"},
        {rt::Date(), "99.99.9999", "  .  .    "},
        {true, "L", "T"},
        {false, "L", "F"},
        {true, "Y", "J"},
        {false, "Y", "N"},
        {true, "", ".T."},
        {rt::Value(), "XXX", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TRANSFORM(c.value, QString::fromUtf8(c.picture)), QString::fromUtf8(c.expected)) << c.picture;
}

// The type "N0" differs from "N" only for a text without digits: "N0" gives NIL, "N" gives 0.
struct NumberCase
{
    const char *text, *picture, *type;
    const char *expected; // nullptr: NIL
};

// Shared by both number tests, which differ in their tables and separators. An ASSERT here leaves
// only this function, but the remaining rows of that table are then not checked.
void expectNumbers(const NumberCase *cases, size_t count, const PictureSeparators &seps)
{
    for (size_t i = 0; i < count; ++i) {
        const NumberCase &c = cases[i];
        const rt::Value v =
            UNFORMATSTRING(QString::fromUtf8(c.text), QString::fromUtf8(c.picture), QString::fromUtf8(c.type), seps);
        if (!c.expected) {
            EXPECT_TRUE(v.isNil()) << "'" << c.text << "' with " << c.picture;
            // A NIL row ends here, since it has no number to compare.
            continue;
        }
        // Has to stop before toNumber, which makes sense only for a number.
        ASSERT_TRUE(v.isNumber()) << "'" << c.text << "' with " << c.picture;
        EXPECT_EQ(v.toNumber(), dec(c.expected)) << "'" << c.text << "' with " << c.picture;
    }
}

// Reading is lenient: letters between digits are skipped, so "1a2" gives 12, and a doubled minus
// still counts once. Integer digits are matched from the decimal point leftwards, so "123.45" with
// "99.99" loses its leading 1 and gives 23.45. "DB" and, with "@(", brackets make the number
// negative; "CR" leaves it positive.
TEST(PictureUnformat, NumbersWithPointSeparator)
{
    const NumberCase cases[] = {
        {"12.50DB", "@X 999.99", "N", "-12.5"},
        {"12.50 DB", "@X 999.99", "N", "-12.5"},
        {"(12.50)", "@( 999.99", "N", "-12.5"},
        {"12.50", "@( 999.99", "N", "12.5"},
        {"12.50CR", "@C 999.99", "N", "12.5"},
        {"1,234.56", "999,999.99", "N", "1234.56"},
        {"-12.50", "999.99", "N", "-12.5"},
        {"--12", "9999", "N", "-12"},
        {"12.5", "", "N", "12.5"},
        {"-12.5", "", "N", "-12.5"},
        {"123.45", "99.99", "N", "23.45"},
        {"", "999.99", "N0", nullptr},
        {"   ", "999.99", "N0", nullptr},
        {"", "999.99", "N", "0"},
        {"1a2", "999", "N", "12"},
        {"31.12.2016", "@D", "N", "31122016"},
        {".5", "9.99", "N", "0.5"},
        {"7.", "9.99", "N", "7"},
        {"12", "999.99", "n", "12"},
    };
    expectNumbers(cases, std::size(cases), kPoint);
}

// The text " .   ,  " is what remains of an amount when its digits are blank. Separators alone
// count as empty, so it gives NIL or 0 depending on the type.
TEST(PictureUnformat, NumbersGerman)
{
    const NumberCase cases[] = {
        {"1.234,50", "9,999.99", "N", "1234.50"},
        {"12,50", "999.99", "N", "12.5"},
        {"   12,50", "9,999.99", "N", "12.5"},
        {"  -4,00", "9,999.99", "N", "-4"},
        {"12,29", "9999999.99", "N", "12.29"},
        {"123456789012345678,123456", "999999999999999999.999999", "N", "123456789012345678.123456"},
        {" .   ,  ", "9,999.99", "N0", nullptr},
        {" .   ,  ", "9,999.99", "N", "0"},
        {"12:30", "99:99", "N", "1230"},
    };
    expectNumbers(cases, std::size(cases), kGerman);
}

// With "@D" the digits are joined in the order of the date format, so 12/31/16 gives 123116 and
// 31.12.2016 gives 31122016.
TEST(PictureUnformat, DateAsNumberFollowsTheDateFormat)
{
    // These settings are global, so they are changed only for the one call below.
    rt::settings().century = false;
    rt::settings().dateFormat = "MM/DD/YY";
    const auto american = UNFORMATNUMBER(QStringLiteral("12/31/16"), QStringLiteral("@D"), false, kPoint);
    // Restored before the first check, because a failing ASSERT leaves the test at once and the
    // American format would then reach the tests that follow.
    rt::applyGermanDefaults();
    ASSERT_TRUE(american.has_value());
    EXPECT_EQ(*american, dec("123116"));
    EXPECT_EQ(UNFORMATNUMBER(QStringLiteral("31.12.2016"), QStringLiteral("@D"), false, kGerman), dec("31122016"));
}

// Sends values through a picture and back, which ties the marks written by the formatter, such as
// "DB" and brackets, to those the reader understands.
TEST(PictureUnformat, FormattedNumbersReadBack)
{
    const char *pictures[] = {"999.99", "9,999.99",  "9999999.99", "999999999999999999.999999",
                              "9999",   "@X 999.99", "@( 9,999.99"};
    const char *values[] = {"0", "12.5", "-12.5", "999.99", "0.01", "-0.01", "1234"};
    for (const char *picture : pictures) {
        for (const char *value : values) {
            const QString text = pictureFormatNumber(dec(value), QString::fromUtf8(picture), kGerman);
            // Stars carry no value to read back, as for 1234 through "999.99".
            if (text.contains(u'*'))
                continue;
            const auto back = UNFORMATNUMBER(text, QString::fromUtf8(picture), false, kGerman);
            ASSERT_TRUE(back.has_value()) << text.toStdString();
            // What comes back is the rounded value, so 12.5 through "9999" is compared with its
            // rounding to no decimals. Two places are enough even for the picture with six,
            // because no value in the list has more than two.
            EXPECT_EQ(*back, dec(value).rounded(QString::fromUtf8(picture).contains(u'.') ? 2 : 0))
                << value << " as '" << text.toStdString() << "' with " << picture;
        }
    }
}

// With "R" the dash belongs to the picture and is taken out, and surplus characters are kept, so
// "12-345" gives "12345"; without "R" the dash is part of the text. For logics the first character
// counts, which makes " yes" false. A date may have a blank in the day, but a missing year or a 31
// February gives the empty date. An unknown or empty type gives NIL.
TEST(PictureUnformat, TextsLogicsDates)
{
    struct Case
    {
        const char *text, *picture, *type;
        // Held as a general value so that texts, logics, dates and NIL fit in one table.
        rt::Value expected;
    } const cases[] = {
        {"12-34", "@R 99-99", "C", "1234"},
        {"12-345", "@R 99-99", "C", "12345"},
        {"12-34", "99-99", "C", "12-34"},
        {"2.2016", "9.9999", "C", "2.2016"},
        {"", "XXX", "C0", ""},
        {"yes", "@L Y", "L", true},
        {" yes", "@L Y", "L", false},
        {"j", "Y", "L", true},
        {"N", "Y", "L", false},
        {"true", "", "L", false},
        {"JA", "", "L", true},
        {"T", "L", "L", true},
        {"x-Y", "@R !-Y", "L", false},
        {"", "L", "L0", false},
        {"31/12/2016", "@E", "D", rt::Date::fromYmd(2016, 12, 31)},
        {"31.12.2016", "99.99.9999", "D", rt::Date::fromYmd(2016, 12, 31)},
        {"  .  .    ", "99.99.9999", "D", rt::Date()},
        {"1 .03.2016", "99.99.9999", "D", rt::Date::fromYmd(2016, 3, 1)},
        {"12.03.    ", "99.99.9999", "D", rt::Date()},
        {"31.02.2016", "99.99.9999", "D", rt::Date()},
        {"01.03.16", "99.99.99", "D", rt::Date::fromYmd(2016, 3, 1)},
        {"12", "99", "X", rt::Value()},
        {"12", "99", "", rt::Value()},
    };
    for (const auto &c : cases) {
        const rt::Value v =
            UNFORMATSTRING(QString::fromUtf8(c.text), QString::fromUtf8(c.picture), QString::fromUtf8(c.type), kGerman);
        // The message adds the value itself, because EXPECT_TRUE alone would report only that the
        // comparison was false.
        EXPECT_TRUE(v == c.expected) << "'" << c.text << "' with '" << c.picture << "' as " << c.type << " gave "
                                     << v.toString().toStdString();
    }
}

} // namespace
