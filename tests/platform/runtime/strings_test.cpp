// Text functions: ANSI case folding, trimming and the 1-based slicing of the run-time.
#include "platform/runtime/strings.h"

#include "qstring_print.h"

#include <gtest/gtest.h>

using namespace rt;

namespace {

// Runs the text functions over UTF-8 literals, which q turns into QString so that an umlaut counts
// as one character in lengths and positions. Tables pair an input with its expected results, and
// the values streamed after a check name the row that failed. Counts and positions outside the
// text are expected to give shortened or empty text, not an error.
QString q(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

TEST(StringsTest, CaseFollowsTheAnsiCodePage)
{
    // ß and µ have no capital in the code page and stay as they are, so folding keeps the length
    // of the text. ÿ does have one there and becomes Ÿ.
    const struct
    {
        const char *in;
        const char *upper;
        const char *lower;
    } cases[] = {
        {"müller", "MÜLLER", "müller"},
        {"Straße", "STRAßE", "straße"},
        {"äöü", "ÄÖÜ", "äöü"},
        {"ÄÖÜ", "ÄÖÜ", "äöü"},
        {"éèçñ", "ÉÈÇÑ", "éèçñ"},
        {"ÿ œ š ž", "Ÿ Œ Š Ž", "ÿ œ š ž"},
        {"µ", "µ", "µ"},
        {"÷ ×", "÷ ×", "÷ ×"},
        {"abc123-_", "ABC123-_", "abc123-_"},
        {"", "", ""},
        {"łódź", "łÓDź", "łódź"}, // ł and ź are not in the code page
    };
    for (const auto &c : cases) {
        EXPECT_EQ(UPPER(q(c.in)), q(c.upper)) << c.in;
        EXPECT_EQ(LOWER(q(c.in)), q(c.lower)) << c.in;
    }
}

TEST(StringsTest, TrimOnlyBlanks)
{
    // Only the blank is trimmed: tabs stay, and so do blanks between letters. A text of nothing
    // but blanks becomes empty from either side.
    const struct
    {
        const char *in;
        const char *rtrim;
        const char *ltrim;
        const char *alltrim;
    } cases[] = {
        {"  ab  ", "  ab", "ab  ", "ab"},
        {"ab", "ab", "ab", "ab"},
        {"    ", "", "", ""},
        {"", "", "", ""},
        {"\tab\t", "\tab\t", "\tab\t", "\tab\t"},
        {" a b ", " a b", "a b ", "a b"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(RTRIM(q(c.in)), q(c.rtrim)) << c.in;
        // TRIM is held to the same column as RTRIM, so it cuts the right end only.
        EXPECT_EQ(TRIM(q(c.in)), q(c.rtrim)) << c.in;
        EXPECT_EQ(LTRIM(q(c.in)), q(c.ltrim)) << c.in;
        EXPECT_EQ(ALLTRIM(q(c.in)), q(c.alltrim)) << c.in;
    }
}

TEST(StringsTest, SlicingWithOutOfRangeCounts)
{
    const QString s = q("Müller");
    EXPECT_EQ(LEFT(s, 3), q("Mül"));
    // QString equality treats a null and an empty string as equal, so these checks accept either.
    EXPECT_EQ(LEFT(s, 0), QString());
    EXPECT_EQ(LEFT(s, -2), QString());
    EXPECT_EQ(LEFT(s, 99), s);
    EXPECT_EQ(RIGHT(s, 3), q("ler"));
    EXPECT_EQ(RIGHT(s, 99), s);
    EXPECT_EQ(RIGHT(s, -1), QString());

    // A positive start counts from 1, and 0 acts like 1. A negative start counts from the end: -2
    // on the six letters of Müller begins at the e and gives "er", while -99 is held to the first
    // letter. A count of -1 takes the rest, and one past the end is cut, so 6, 5 gives "r".
    const struct
    {
        int start;
        int count;
        const char *out;
    } sub[] = {
        {1, 3, "Mül"}, {2, -1, "üller"}, {0, 2, "Mü"}, {6, 5, "r"},    {7, 1, ""},
        {99, 1, ""},   {-2, -1, "er"},   {-1, 1, "r"}, {-99, 2, "Mü"}, {3, 0, ""},
    };
    for (const auto &c : sub)
        EXPECT_EQ(SUBSTR(s, c.start, c.count), q(c.out)) << c.start << "," << c.count;
}

TEST(StringsTest, AtFindsOneBasedPositions)
{
    EXPECT_EQ(AT(q("ll"), q("Müller")), 3);
    EXPECT_EQ(AT(q("M"), q("Müller")), 1);
    EXPECT_EQ(AT(q("x"), q("Müller")), 0);
    // An empty search text counts as not found, unlike QString::indexOf, which would report a
    // match at the start.
    EXPECT_EQ(AT(QString(), q("Müller")), 0);
    EXPECT_EQ(AT(q("Müllers"), q("Müller")), 0);
    EXPECT_EQ(AT(q("m"), q("Müller")), 0); // case counts
}

TEST(StringsTest, PaddingAndRepetition)
{
    // Both functions also cut, and both keep the left end: abcdef in width 3 gives abc from PADL
    // too. Widths count characters, so the two UTF-8 bytes of ä fill one place.
    const struct
    {
        const char *in;
        int len;
        const char *padr;
        const char *padl;
    } cases[] = {
        {"ab", 4, "ab  ", "  ab"}, {"abcdef", 3, "abc", "abc"}, {"ab", 2, "ab", "ab"},  {"", 2, "  ", "  "},
        {"ab", 0, "", ""},         {"ab", -1, "", ""},          {"ä", 3, "ä  ", "  ä"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(PADR(q(c.in), c.len), q(c.padr)) << c.in << " " << c.len;
        EXPECT_EQ(PADL(q(c.in), c.len), q(c.padl)) << c.in << " " << c.len;
    }
    EXPECT_EQ(PADL(q("7"), 3, QLatin1Char('0')), q("007"));
    EXPECT_EQ(REPLICATE(q("ab"), 3), q("ababab"));
    EXPECT_EQ(REPLICATE(q("ab"), 0), QString());
    EXPECT_EQ(REPLICATE(q("ab"), -3), QString());
    EXPECT_EQ(SPACE(3), q("   "));
    EXPECT_EQ(SPACE(-1), QString());
}

TEST(StringsTest, GermanCollation)
{
    // Each text sorts strictly before the next one.
    const char *ordered[] = {
        "",        " ",      "!",      "0",       "9", "A", "Ab", "a", "Ä", "ä", "äb", "B",
        "Mueller", "Muller", "Müller", "Mülller", "S", "s", "ß",  "T", "Z", "z", "Ž",  "Łódź",
    };
    // "Ab" before "a" means that case decides before length, and "Muller" before "Müller" that ü
    // is not read as ue.
    const size_t n = sizeof ordered / sizeof ordered[0];
    // Comparing neighbours is enough as long as the order is transitive; asking both ways round
    // catches a comparison that gives the same sign twice.
    for (size_t i = 0; i + 1 < n; ++i) {
        const QString a = q(ordered[i]), b = q(ordered[i + 1]);
        EXPECT_LT(compareCollated(a, b), 0) << ordered[i] << " < " << ordered[i + 1];
        EXPECT_GT(compareCollated(b, a), 0) << ordered[i + 1] << " > " << ordered[i];
    }
    EXPECT_EQ(compareCollated(q("Müller"), q("Müller")), 0);
}

} // namespace
