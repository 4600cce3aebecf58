// GETTOKEN: runs of non-delimiters, as captions and printer entries are cut.
#include "core/gettoken.h"

#include <gtest/gtest.h>

namespace {

struct Case
{
    const char *text;
    int n;
    const char *delimiters;
    const char *expected;
};

const Case kCases[] = {
    {"HP LaserJet 4,HPPCL5MS,LPT1:", 1, ",", "HP LaserJet 4"},
    {"HP LaserJet 4,HPPCL5MS,LPT1:", 3, ",", "LPT1:"},
    {"HP LaserJet 4,HPPCL5MS,LPT1:", 4, ",", ""},
    {",a,,b,", 1, ",", "a"},
    {",a,,b,", 2, ",", "b"}, // runs of delimiters make no empty token
    {",a,,b,", 3, ",", ""},
    {"", 1, ",", ""},
    {"", 5, ",", ""},
    {"abc", 0, ",", "abc"},
    {"abc,def", -1, ",", "abc"},
    {"Name - Ort", 1, "-", "Name "},
    {"Name - Ort", 2, "-", " Ort"}, // blanks belong to the token
    {"a b;c", 2, " ;", "b"},        // every character of the set delimits
    {"a b;c", 3, " ;", "c"},
    {"abc", 1, "", "abc"}, // no delimiters: one token
    {"abc", 2, "", ""},
    {"aXbxc", 2, "x", "c"}, // characters compare exactly
    {",,,", 1, ",", ""},
};

TEST(GetTokenTest, TableOfCases)
{
    for (const Case &c : kCases) {
        EXPECT_EQ(GETTOKEN(QString::fromUtf8(c.text), c.n, QString::fromUtf8(c.delimiters)),
                  QString::fromUtf8(c.expected))
            << "\"" << c.text << "\" n " << c.n << " delimiters \"" << c.delimiters << "\"";
    }
}

TEST(GetTokenTest, CaptionRuleReplacesTheNamePart)
{
    // The caption rule of the browsers: token 1 at "-", trimmed, then the new name.
    QString caption = "Zahlung buchen für";
    for (const char *name : {"Anna Meier", "Bernd Schulz"})
        caption = GETTOKEN(caption, 1, "-").trimmed() + " - " + QString::fromUtf8(name);
    EXPECT_EQ(caption, QString::fromUtf8("Zahlung buchen für - Bernd Schulz"));
}

} // namespace
