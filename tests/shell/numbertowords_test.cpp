/*
 * Checks the German number words, first against a table of figures and their upper-case spelling,
 * then through direct calls for lower case, fixed length and the helpers that handle one group of
 * digits. The expected texts keep ß in upper-case words too.
 */
#include "shell/numbertowords.h"

#include <gtest/gtest.h>

namespace {

struct WordsCase
{
    long long number;
    const char *words;
};

// Zero has no word. UND joins a remainder below one hundred, so 1001 ends in UNDEINS, while 1100
// ends in EINHUNDERT without it. EINS loses its S before TAUSEND, as in 101000.
const WordsCase kCases[] = {
    {0, ""},
    {1, "EINS"},
    {5, "FÜNF"},
    {16, "SECHZEHN"},
    {17, "SIEBZEHN"},
    {21, "EINUNDZWANZIG"},
    {30, "DREIßIG"},
    {60, "SECHZIG"},
    {66, "SECHSUNDSECHZIG"},
    {100, "EINHUNDERT"},
    {101, "EINHUNDERTUNDEINS"},
    {121, "EINHUNDERTUNDEINUNDZWANZIG"},
    {1000, "EINTAUSEND"},
    {1001, "EINTAUSENDUNDEINS"},
    {1100, "EINTAUSENDEINHUNDERT"},
    {1234, "EINTAUSENDZWEIHUNDERTUNDVIERUNDDREIßIG"},
    {2001, "ZWEITAUSENDUNDEINS"},
    {12345, "ZWÖLFTAUSENDDREIHUNDERTUNDFÜNFUNDVIERZIG"},
    {21000, "EINUNDZWANZIGTAUSEND"},
    {101000, "EINHUNDERTUNDEINTAUSEND"},
    {1000000, "EINEMILLION"},
    {2500000, "ZWEIMILLIONENFÜNFHUNDERTTAUSEND"},
    {1000000001, "EINEMILLIARDEUNDEINS"},
    {2147483647, "ZWEIMILLIARDENEINHUNDERTUNDSIEBENUNDVIERZIGMILLIONENVIERHUNDERTUNDDREIUNDACHTZIGTAUSEND"
                 "SECHSHUNDERTUNDSIEBENUNDVIERZIG"},
};

TEST(NumberToWords, UpperCaseWordsFollowGermanGrammar)
{
    for (const WordsCase &c : kCases)
        EXPECT_EQ(CWHOLE(c.number), QString::fromUtf8(c.words)) << c.number;
}

TEST(NumberToWords, LowerCaseKeepsSharpS)
{
    EXPECT_EQ(CGANZE(5), QStringLiteral("fünf"));
    EXPECT_EQ(CGANZE(30), QStringLiteral("dreißig"));
    EXPECT_EQ(CGANZE(1001), QStringLiteral("eintausendundeins"));
}

TEST(NumberToWords, LengthPadsOrCuts)
{
    // The length counts characters: zero becomes four blanks, and 1234 is cut in mid-word after
    // eight.
    EXPECT_EQ(CWHOLE(0, 4), QStringLiteral("    "));
    EXPECT_EQ(CWHOLE(1, 6), QStringLiteral("EINS  "));
    EXPECT_EQ(CWHOLE(1234, 8), QStringLiteral("EINTAUSE"));
}

TEST(NumberToWords, Helpers)
{
    EXPECT_EQ(CONESORTEENS(QStringLiteral("07")), QStringLiteral("Sieben"));
    EXPECT_EQ(CONESORTEENS(QStringLiteral("0")), QString());
    EXPECT_EQ(CTENS(QStringLiteral("0")), QString());
    EXPECT_EQ(CTENS(QStringLiteral("9")), QStringLiteral("neunzig"));
    // The flag puts a lower-case "und" before the upper-case word, but a group of zeros stays
    // empty even with it.
    EXPECT_EQ(CTHREEDIGIT(QStringLiteral("5"), true), QStringLiteral("undFÜNF"));
    EXPECT_EQ(CTHREEDIGIT(QStringLiteral("000"), true), QString());
}

} // namespace
