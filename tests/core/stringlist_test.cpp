// TOKEN, STRING2ARRAY, ARRAY2STRING and CHANGETOKEN on the delimited texts they serve.
#include "core/stringlist.h"

#include <gtest/gtest.h>

namespace {

// Runs tables of short delimited texts through the four list functions and compares each result
// with the expected text. TOKEN hands a piece back with its blanks, while STRING2ARRAY trims the
// pieces. CHANGETOKEN shows both halves at once: its results are trimmed like a split and rejoined
// like ARRAY2STRING, with the delimiter and one blank.
struct TokenCase
{
    const char *text;
    // Counted from 1. A number beyond the last token gives an empty text, so the result alone does
    // not tell a missing token from an empty one.
    int n;
    char delimiter;
    const char *expected;
};

// clang-format off
const TokenCase kTokenCases[] = {
    {"a,,b", 1, ',', "a"},
    {"a,,b", 2, ',', ""},
    {"a,,b", 3, ',', "b"},
    {"a,,b", 4, ',', ""},
    {"abc", 1, ',', "abc"},
    {"abc", 2, ',', ""},
    {"a, b", 2, ',', " b"},  // blanks are kept
    {",a,", 1, ',', ""},     // delimiters at the ends make empty tokens
    {",a,", 2, ',', "a"},
    {",a,", 3, ',', ""},
    {",a,", 4, ',', ""},
    {"", 1, ',', ""},
    {"", 2, ',', ""},
    {"x;y", 2, ';', "y"},
    {"x,y", 0, ',', "x"},    // n below 1 is the first token
    {"x,y", -3, ',', "x"},
    {"Herr,Name,5,Tip", 3, ',', "5"},
};
// clang-format on

TEST(TokenTest, TableOfCases)
{
    for (const TokenCase &c : kTokenCases) {
        EXPECT_EQ(TOKEN(QString::fromUtf8(c.text), c.n, QLatin1Char(c.delimiter)), QString::fromUtf8(c.expected))
            << "text \"" << c.text << "\" n " << c.n;
    }
}

TEST(TokenTest, DefaultDelimiterIsComma)
{
    EXPECT_EQ(TOKEN("HP LaserJet,winspool,LPT1:", 3), "LPT1:");
    // With the default comma, "a;b" is one single token, so there is no second one.
    EXPECT_EQ(TOKEN("a;b", 2), "");
}

struct SplitCase
{
    const char *text;
    QStringList expected;
};

TEST(String2ArrayTest, TrimsEveryTokenAndKeepsEmptyOnes)
{
    const SplitCase cases[] = {
        {"a, b ,c", {"a", "b", "c"}}, {"a,,b", {"a", "", "b"}}, {"", {""}}, {" , ", {"", ""}}, {"one", {"one"}},
        {"\tx\t,y", {"\tx\t", "y"}}, // only blanks are trimmed
        {",98", {"", "98"}},
    };
    for (const SplitCase &c : cases)
        EXPECT_EQ(STRING2ARRAY(QString::fromUtf8(c.text)), c.expected) << c.text;
    // The blanks around the delimiter go with the trimming, whichever delimiter is passed.
    EXPECT_EQ(STRING2ARRAY("a - b", QLatin1Char('-')), QStringList({"a", "b"}));
}

TEST(Array2StringTest, JoinsWithDelimiterAndOneBlank)
{
    EXPECT_EQ(ARRAY2STRING({"a", "b", "c"}, QLatin1Char(',')), "a, b, c");
    EXPECT_EQ(ARRAY2STRING({"a"}, QLatin1Char(',')), "a");
    // An empty first item still gets its delimiter, so splitting ", 98" gives the same two items
    // back.
    EXPECT_EQ(ARRAY2STRING({"", "98"}, QLatin1Char(',')), ", 98");
    EXPECT_EQ(ARRAY2STRING({}, QLatin1Char(',')), "");
    EXPECT_EQ(ARRAY2STRING({"x", "y"}, QLatin1Char(';')), "x; y");
}

struct ChangeCase
{
    const char *text;
    int position;
    const char *token;
    const char *expected;
};

TEST(ChangeTokenTest, ReplacesOrAppendsAndNormalises)
{
    // Traced for the text "" at position 3: the split gives one empty token, 3 lies beyond that
    // count, so "98" becomes the second token and the join gives ", 98".
    const ChangeCase cases[] = {
        {"a,b", 5, "c", "a, b, c"}, // beyond the count: appended, no gaps
        {"", 3, "98", ", 98"},      // an empty entry has one empty token
        {"Name ,Titel,  120 ,links", 3, "78", "Name, Titel, 78, links"},
        {"a,b,c", 1, "x", "x, b, c"},
        {"a,b,c", 3, "x", "a, b, x"},
        {"a,b,c", 4, "x", "a, b, c, x"},
        {"a ,  b", 0, "x", "a, b"}, // no position 0: nothing replaced
    };
    for (const ChangeCase &c : cases) {
        EXPECT_EQ(CHANGETOKEN(QString::fromUtf8(c.text), c.position, QString::fromUtf8(c.token)),
                  QString::fromUtf8(c.expected))
            << c.text << " @" << c.position;
    }
    // The delimiter passed in serves both the split and the join.
    EXPECT_EQ(CHANGETOKEN("a;b", 2, "z", QLatin1Char(';')), "a; z");
}

} // namespace
