// Number entry from the right: the key rules on a two-decimal number with the point as
// thousands and the comma as decimal separator.
#include "controls/edits/numberentry.h"

#include "platform/gui/picture.h"

#include <gtest/gtest.h>

using namespace controls;

namespace {

NumberEntry entry()
{
    NumberEntry e;
    e.decimals = 2;
    e.transform = [](const rt::Decimal &d) { return pictureFormatNumber(d, QStringLiteral("999,999.99")); };
    return e;
}

NumberEntryState state(const QString &text, int caret, int selEnd = -1)
{
    NumberEntryState s;
    s.text = text;
    s.selStart = caret;
    s.selEnd = selEnd < 0 ? caret : selEnd;
    return s;
}

// Types characters one by one, the caret following each write.
void typeChars(const NumberEntry &e, NumberEntryState &s, const QString &chars)
{
    for (QChar c : chars) {
        e.key(s, c.unicode(), true);
        if (s.written)
            s.selStart = s.selEnd = s.caret;
    }
}

TEST(NumberEntry, DigitsGoInFrontOfTheSeparatorOrIntoTheDecimals)
{
    const NumberEntry e = entry();
    NumberEntryState s = state("     12,50", 7); // caret before the comma
    typeChars(e, s, "3");
    EXPECT_EQ(s.text, "    123,50");
    EXPECT_EQ(s.caret, 7);
    s = state("     12,50", 8); // right after the comma
    typeChars(e, s, "7");
    EXPECT_EQ(s.text, "     12,75");
    EXPECT_EQ(s.caret, 9);
    s = state("     12,50", 2); // in the blanks: in front of the first digit
    typeChars(e, s, "9");
    EXPECT_EQ(s.text, "    912,50");
}

TEST(NumberEntry, AWholeSelectionIsReplaced)
{
    const NumberEntry e = entry();
    const struct
    {
        const char *keys;
        const char *text;
        int caret;
    } cases[] = {{"7", "      7,00", 7}, {",", "      0,00", 8}, {"-", "      0,00", 7}, {"-5", "     -5,00", 7}};
    for (const auto &c : cases) {
        NumberEntryState s = state("     12,50", 0, 10);
        s.allSelected = true;
        typeChars(e, s, QString::fromLatin1(c.keys));
        EXPECT_EQ(s.text, QString::fromLatin1(c.text)) << c.keys;
        EXPECT_EQ(s.caret, c.caret) << c.keys;
    }
}

TEST(NumberEntry, BackspaceAndDelete)
{
    const NumberEntry e = entry();
    NumberEntryState s = state("    123,50", 7);
    e.key(s, 8, false);
    EXPECT_EQ(s.text, "     12,50");
    s = state("  1.234,00", 4); // right after the thousands point
    e.key(s, 8, false);
    EXPECT_EQ(s.text, "    234,00");
    s = state("    123,50", 4); // in front of the 1
    e.key(s, 46, false);
    EXPECT_EQ(s.text, "     23,50");
    EXPECT_EQ(s.caret, 5);      // still in front of the 2
    s = state("     12,75", 9); // between the decimals
    e.key(s, 8, false);
    EXPECT_EQ(s.text, "     12,50");
}

TEST(NumberEntry, SignsAndAFullField)
{
    const NumberEntry e = entry();
    NumberEntryState s = state("      0,00", 7);
    typeChars(e, s, "-");
    EXPECT_EQ(s.text, "      0,00");
    EXPECT_TRUE(s.minusPending);
    typeChars(e, s, "4");
    EXPECT_EQ(s.text, "     -4,00");
    EXPECT_FALSE(s.minusPending);
    typeChars(e, s, "-"); // a second minus does nothing
    EXPECT_EQ(s.text, "     -4,00");
    typeChars(e, s, "+");
    EXPECT_EQ(s.text, "      4,00");
    NumberEntryState full = state("999.999,99", 7);
    typeChars(e, full, "1");
    EXPECT_EQ(full.beeps, 1);
    EXPECT_EQ(full.text, "999.999,99");
    typeChars(e, full, "-"); // no room for the sign
    EXPECT_EQ(full.beeps, 2);
}

TEST(NumberEntry, NavigationCollapsesASelection)
{
    const NumberEntry e = entry();
    NumberEntryState s = state("    123,50", 4, 6);
    e.key(s, 37, false);
    EXPECT_FALSE(s.written);
    EXPECT_EQ(s.caret, 5); // the base edit's move then lands on the left end
    s = state("    123,50", 4, 6);
    e.key(s, 39, false);
    EXPECT_EQ(s.caret, 5);
    s = state("    123,50", 0, 10);
    s.allSelected = true;
    e.key(s, 36, false);
    EXPECT_FALSE(s.allSelected);
}

TEST(NumberEntry, ASelectionIsRemovedBeforeTheDigit)
{
    const NumberEntry e = entry();
    NumberEntryState s = state("    123,50", 4, 6); // "12" selected
    typeChars(e, s, "9");
    EXPECT_EQ(s.text, "     93,50");
}

TEST(NumberEntry, ATextWithoutSeparatorIsEnteredFromTheIntegerSide)
{
    const NumberEntry e = entry();
    NumberEntryState s = state("          ", 0);
    typeChars(e, s, "3");
    EXPECT_EQ(s.text, "      3,00");
    NumberEntryState blank = state("       ,  ", 0);
    typeChars(e, blank, "2");
    EXPECT_EQ(blank.text, "      2,00");
    EXPECT_EQ(blank.caret, 7);
}

TEST(NumberEntry, WithoutDecimalsAndTimes)
{
    NumberEntry e;
    e.transform = [](const rt::Decimal &d) { return pictureFormatNumber(d, QStringLiteral("99999")); };
    NumberEntryState s = state("    0", 5);
    typeChars(e, s, "42");
    EXPECT_EQ(s.text, "   42");
    NumberEntry t;
    t.timeEdit = true;
    t.transform = [](const rt::Decimal &d) {
        return pictureFormatText(QString::number(d.toDouble()).rightJustified(4, u'0'), QStringLiteral("@R 99:99"));
    };
    NumberEntryState time = state("12:30", 5);
    t.key(time, 8, false);
    EXPECT_TRUE(time.written);
}

} // namespace
