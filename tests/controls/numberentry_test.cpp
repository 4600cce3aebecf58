// Number entry from the right: the key rules on a two-decimal number with the point as
// thousands and the comma as decimal separator, key sequences through a picture, the
// pending minus, SETFIELD's readings, paste as typing, and random keys.
#include "controls/edits/numberentry.h"

#include "controls/edits/editlogic.h"
#include "platform/gui/picture.h"

#include <gtest/gtest.h>

#include <random>

using namespace controls;

namespace {

// The two decimals have to agree with the picture in the transform. The picture is written with
// comma and point the other way round from the output: 1234.5 comes out as "  1.234,50", ten
// characters wide, which is why the texts in the tests using this entry are ten wide too.
NumberEntry entry()
{
    NumberEntry e;
    e.decimals = 2;
    e.transform = [](const rt::Decimal &d) { return pictureFormatNumber(d, QStringLiteral("999,999.99")); };
    return e;
}

// Without selEnd the selection is empty and sits at the caret. The allSelected flag is not derived
// from the range; a test that wants it sets it itself.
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
        // The caret moves only when the key wrote a text. A key that writes nothing leaves the
        // selection as it was for the next character.
        if (s.written)
            s.selStart = s.selEnd = s.caret;
    }
}

TEST(NumberEntry, DigitsGoInFrontOfTheSeparatorOrIntoTheDecimals)
{
    const NumberEntry e = entry();
    // The comma is at index 7, so the 3 is appended to the integer part. The number grows to the
    // left, and the caret therefore stays at 7.
    NumberEntryState s = state("     12,50", 7); // caret before the comma
    typeChars(e, s, "3");
    EXPECT_EQ(s.text, "    123,50");
    EXPECT_EQ(s.caret, 7);
    // The 7 is inserted in front of the 5, and the last decimal drops out: 12,50 becomes 12,75. In
    // the decimals the caret does move on, from 8 to 9.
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
        // The comma and the minus each clear the number to zero first. The comma then puts the
        // caret behind the separator, at 8, while the minus leaves it at 7 and is not visible
        // until the 5 arrives.
        int caret;
    } cases[] = {{"7", "      7,00", 7}, {",", "      0,00", 8}, {"-", "      0,00", 7}, {"-5", "     -5,00", 7}};
    for (const auto &c : cases) {
        NumberEntryState s = state("     12,50", 0, 10);
        // The flag is set once, before the first key. In the "-5" case the minus uses it up,
        // otherwise the 5 would again replace everything and lose the sign.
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
    // Keys such as Backspace go in as a key code with the last argument false; with true the same
    // number would be taken as a character.
    e.key(s, 8, false);
    EXPECT_EQ(s.text, "     12,50");
    // The point is at index 3 and is only formatting, so Backspace passes over it and removes the
    // 1 in front of it.
    s = state("  1.234,00", 4); // right after the thousands point
    e.key(s, 8, false);
    EXPECT_EQ(s.text, "    234,00");
    // Deleting the 1 makes the number shorter on the left, so the 2 lands at index 5 and the caret
    // has to go from 4 to 5 to stay in front of it.
    s = state("    123,50", 4); // in front of the 1
    e.key(s, 46, false);
    EXPECT_EQ(s.text, "     23,50");
    EXPECT_EQ(s.caret, 5);      // still in front of the 2
    // Backspace removes the 7, the 5 moves up into its place and a zero fills the end: 12,75
    // becomes 12,50.
    s = state("     12,75", 9); // between the decimals
    e.key(s, 8, false);
    EXPECT_EQ(s.text, "     12,50");
}

TEST(NumberEntry, SignsAndAFullField)
{
    const NumberEntry e = entry();
    // Zero is shown without a sign, so the minus is remembered in minusPending and applied by the
    // next digit.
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
    // All six integer places are taken. The digit is refused with a beep and the text stays; the
    // minus is refused as well, and beeps keeps adding up, hence 2 at the end.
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
    // The mirror case: the caret goes to 5, one before the right end, so the move to the right
    // that follows ends on 6.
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
    // Removing "12" leaves 3,50, and the 9 then goes in where the selection was, in front of the
    // 3.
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
    // Here the separator is present but has no digits around it. The 2 still goes to the integer
    // side although the caret is at 0, and the caret ends at 7, directly before the comma.
    NumberEntryState blank = state("       ,  ", 0);
    typeChars(e, blank, "2");
    EXPECT_EQ(blank.text, "      2,00");
    EXPECT_EQ(blank.caret, 7);
}

TEST(NumberEntry, WithoutDecimalsAndTimes)
{
    // The entry keeps its default for decimals, and the text has no separator at all. The zero is
    // not kept as a leading digit: 4 gives "    4", then 2 gives "   42".
    NumberEntry e;
    e.transform = [](const rt::Decimal &d) { return pictureFormatNumber(d, QStringLiteral("99999")); };
    NumberEntryState s = state("    0", 5);
    typeChars(e, s, "42");
    EXPECT_EQ(s.text, "   42");
    NumberEntry t;
    t.timeEdit = true;
    // The time reaches the transform as a plain number and loses its leading zeros, so it is
    // filled up to four digits before the colon goes in: 123 becomes "0123".
    t.transform = [](const rt::Decimal &d) {
        return pictureFormatText(QString::number(d.toDouble()).rightJustified(4, u'0'), QStringLiteral("@R 99:99"));
    };
    NumberEntryState time = state("12:30", 5);
    t.key(time, 8, false);
    EXPECT_TRUE(time.written);
}

// The key codes of the entry (WM_KEYDOWN).
constexpr int kBackspace = 8, kEnd = 35, kHome = 36, kLeft = 37, kRight = 39, kDelete = 46;

// An entry for a number picture, as the right-aligned edit sets it up.
NumberEntry entryFor(const QString &picture)
{
    NumberEntry e;
    // The last point in the picture separates the decimals: in "9,999.99" it is at index 5 of 8
    // characters, giving 8 - 5 - 1 = 2. A picture without a point, such as "9999" or "99:99",
    // gives -1 here and so no decimals.
    const int dot = int(picture.lastIndexOf(u'.'));
    e.decimals = dot < 0 ? 0 : int(picture.size()) - dot - 1;
    e.ignoreChars = ignoreCharsFor(u'.');
    // The picture is captured by value because the entry, and the transform in it, outlive this
    // call.
    e.transform = [picture](const rt::Decimal &d) { return pictureFormatNumber(d, picture); };
    return e;
}

// The edit around the entry: text and caret follow each write or selection change.
struct Typist
{
    NumberEntry entry;
    NumberEntryState st;
    bool beeped = false;

    // The initial text is taken as it stands and does not pass through the transform, so it must
    // already have the picture's width and alignment.
    Typist(const char *picture, const char *initial, int caret) : entry(entryFor(QString::fromUtf8(picture)))
    {
        st.text = QString::fromUtf8(initial);
        select(caret, caret);
    }
    // Leaves allSelected alone, so a test can combine a full range with either value of the flag.
    void select(int start, int end)
    {
        st.selStart = start;
        st.selEnd = end;
    }
    void send(int k, bool isChar)
    {
        // The state's counter adds up over all keys; comparing it with the value before tells
        // whether this key was refused.
        const int before = st.beeps;
        entry.key(st, k, isChar);
        beeped = st.beeps > before;
        // Navigation over a selection writes no text but still sets a caret, so both flags have to
        // be looked at.
        if (st.written || st.selectionSet)
            select(st.caret, st.caret);
    }
    void type(const QString &chars)
    {
        for (QChar c : chars)
            send(c.unicode(), true);
    }
    // Paste as the right-aligned edit does it: a selection goes with a Delete key, then
    // every character of the clipboard outside the ignored ones is typed.
    void paste(const QString &clipboard)
    {
        // Sent only with a selection: without one, Delete would remove the digit behind the caret,
        // and the paste would lose part of the number.
        if (st.selStart != st.selEnd)
            send(kDelete, false);
        for (QChar c : clipboard)
            if (!entry.ignoreChars.contains(c))
                send(c.unicode(), true);
    }
};

TEST(NumberEntry, KeySequencesOnAnAmount)
{
    const struct
    {
        const char *name;
        const char *text;
        int selStart, selEnd;
        // Separate from the range: one row selects 0 to 8 with the flag off and still expects the
        // whole number to be replaced.
        bool allSelected;
        // In this mode a digit replaces the next one instead of pushing in. From "1.234,00" with
        // the caret at 1, the 9 steps over the point and replaces the 2, giving "1.934,00" with
        // the caret behind the 9.
        bool overwrite;
        const char *typed; // characters; \b Backspace key, \x7f Delete key
        const char *expected;
        int caret;
        bool beep = false;
    } cases[] = {
        {"digit before the comma", "   12,50", 5, 5, false, false, "3", "  123,50", 5},
        {"double-click then digit", "   12,50", 0, 8, true, false, "7", "    7,00", 5},
        {"double-click then comma", "   12,50", 0, 8, true, false, ",", "    0,00", 6},
        {"double-click then minus and digit", "   12,50", 0, 8, true, false, "-5", "   -5,00", 5},
        {"whole text selected by the selection", "   12,50", 0, 8, false, false, "9", "    9,00", 5},
        {"digit after the comma", "   12,50", 6, 6, false, false, "7", "   12,75", 7},
        {"backspace before the comma", "  123,50", 5, 5, false, false, "\b", "   12,50", 5},
        {"backspace after the thousands point", "1.234,00", 2, 2, false, false, "\b", "  234,00", 2},
        {"delete in front of the first digit", "  123,50", 2, 2, false, false, "\x7f", "   23,50", 3},
        {"backspace in the decimals", "   12,75", 8, 8, false, false, "\b", "   12,70", 7},
        {"delete in the decimals", "   12,75", 6, 6, false, false, "\x7f", "   12,50", 6},
        {"backspace to zero", "    5,00", 5, 5, false, false, "\b", "    0,00", 5},
        {"no room for a digit", "1.234,56", 1, 1, false, false, "9", "1.234,56", 1, true},
        {"digits into the blank area", "    4,00", 1, 1, false, false, "7", "   74,00", 4},
        {"minus on zero, then digit", "    0,00", 5, 5, false, false, "-4", "   -4,00", 5},
        {"plus makes positive", "   -4,00", 5, 5, false, false, "+", "    4,00", 5},
        {"second minus does nothing", "   -4,00", 5, 5, false, false, "-", "   -4,00", 5},
        {"minus on a number", "   12,50", 5, 5, false, false, "-", "  -12,50", 5},
        {"comma moves to the decimals", "   12,50", 3, 3, false, false, ",", "   12,50", 6},
        {"deleting a selection in the integer part", "  123,50", 3, 4, false, false, "\x7f", "   13,50", 4},
        {"typing over a selection across the comma", "  123,50", 4, 7, false, false, "9", "  129,00", 5},
        {"overwrite replaces the next digit", "  123,50", 3, 3, false, true, "7", "  173,50", 4},
        {"overwrite over a thousands point", "1.234,00", 1, 1, false, true, "9", "1.934,00", 3},
        {"letters do nothing", "   12,50", 5, 5, false, false, "x", "   12,50", 5},
    };
    // Positions count in the eight characters of "9,999.99", with the comma at 5. A selection
    // across it takes digits from both sides: in "  123,50", 4 to 7 covers "3,5", the 9 joins the
    // remaining 12 and the decimals are reset, giving "  129,00".
    for (const auto &c : cases) {
        Typist t("9,999.99", c.text, 0);
        t.select(c.selStart, c.selEnd);
        t.st.allSelected = c.allSelected;
        t.entry.overwrite = c.overwrite;
        bool beeped = false;
        for (QChar k : QString::fromUtf8(c.typed)) {
            if (k == u'\b')
                t.send(kBackspace, false);
            else if (k == u'\x7f')
                t.send(kDelete, false);
            else
                t.send(k.unicode(), true);
            // Typist's flag covers just the last key, so it is collected over the whole sequence.
            beeped = beeped || t.beeped;
        }
        EXPECT_EQ(t.st.text, QString::fromUtf8(c.expected)) << c.name;
        EXPECT_EQ(t.st.selStart, c.caret) << c.name;
        EXPECT_EQ(t.st.selEnd, c.caret) << c.name;
        EXPECT_EQ(beeped, c.beep) << c.name;
    }
}

TEST(NumberEntry, PendingMinusIsUsedOnce)
{
    Typist t("9,999.99", "    0,00", 5);
    t.type("-");
    EXPECT_TRUE(t.st.minusPending);
    EXPECT_EQ(t.st.text, QStringLiteral("    0,00"));
    t.type("4");
    // The 4 has used up the minus and made the number negative. The 2 is then simply appended to
    // -4, giving -42, without a second change of sign.
    EXPECT_FALSE(t.st.minusPending);
    t.type("2");
    EXPECT_EQ(t.st.text, QStringLiteral("  -42,00"));
}

TEST(NumberEntry, NavigationOverASelection)
{
    const struct
    {
        int key;
        bool allSelected;
        int start, end, caret;
    } cases[] = {
        {kLeft, false, 2, 5, 3},
        {kRight, false, 2, 5, 4},
        {kLeft, true, 0, 8, 1},
        {kRight, true, 0, 8, 7},
    };
    for (const auto &c : cases) {
        Typist t("9,999.99", "  123,50", 0);
        t.select(c.start, c.end);
        t.st.allSelected = c.allSelected;
        // Calls the entry directly instead of send(), so no selection change is applied and the
        // caret can be checked as the entry returned it: start + 1 for Left, end - 1 for Right.
        t.entry.key(t.st, c.key, false);
        EXPECT_FALSE(t.st.written) << c.key << " " << c.start;
        EXPECT_TRUE(t.st.selectionSet) << c.key << " " << c.start;
        EXPECT_EQ(t.st.caret, c.caret) << c.key << " " << c.start;
        EXPECT_FALSE(t.st.allSelected);
    }
    // Home and End without a selection only write the same text back.
    for (int key : {kHome, kEnd}) {
        Typist t("9,999.99", "  123,50", 7);
        t.entry.key(t.st, key, false);
        EXPECT_TRUE(t.st.written) << key;
        EXPECT_EQ(t.st.text, QStringLiteral("  123,50")) << key;
    }
}

TEST(NumberEntry, NumbersWithoutDecimalsAndTimes)
{
    Typist count("9999", "  12", 4);
    count.type("3");
    EXPECT_EQ(count.st.text, QStringLiteral(" 123"));
    EXPECT_EQ(count.st.selStart, 4);
    count.type("4");
    EXPECT_EQ(count.st.text, QStringLiteral("1234"));
    // Four places are full with 1234, so the fifth digit is refused with a beep and the text keeps
    // its value.
    count.type("5");
    EXPECT_TRUE(count.beeped);
    EXPECT_EQ(count.st.text, QStringLiteral("1234"));

    Typist zero("9999", "   0", 4);
    zero.type("5");
    EXPECT_EQ(zero.st.text, QStringLiteral("   5"));
    EXPECT_EQ(zero.st.selStart, 4);

    NumberEntry time = entryFor(QStringLiteral("99:99"));
    time.timeEdit = true;
    NumberEntryState st;
    EXPECT_EQ(time.setField(st, QStringLiteral("12:30"), 1), QStringLiteral("12:30"));
    // A time has no sign: the -1 changes nothing, unlike for the amounts in the next test.
    EXPECT_EQ(time.setField(st, QStringLiteral("12:30"), -1), QStringLiteral("12:30"));
}

TEST(NumberEntry, SetFieldReadings)
{
    const struct
    {
        const char *picture, *text;
        // The sign comes from this argument and not from the text: parentheses are skipped like
        // the dollar sign and the blank, so "(1.234,50)" with 1 stays positive. A number too large
        // for its picture, 12345 in "999.99", fills the places with asterisks, and an empty text
        // reads as zero.
        int sign;
        const char *expected;
    } cases[] = {
        {"99,999.99", "1.234,50", -1, "-1.234,50"},
        {"99,999.99", "(1.234,50)", 1, " 1.234,50"},
        {"99,999.99", "$ 1.234,50", 1, " 1.234,50"},
        {"99:99", "12:30", 1, "12:30"},
        {"99:99", "12:30", -1, "12:30"},
        {"999.99", "12345", 1, "***,**"},
        {"9,999.99", "", 1, "    0,00"},
    };
    for (const auto &c : cases) {
        NumberEntry e = entryFor(QString::fromUtf8(c.picture));
        // A fresh state for each row keeps a pending minus or a caret from one reading out of the
        // next.
        NumberEntryState st;
        EXPECT_EQ(e.setField(st, QString::fromUtf8(c.text), c.sign), QString::fromUtf8(c.expected)) << c.text;
    }

    // The transform decides the text (the edit passes the field's transform when it has one).
    NumberEntry field = entryFor(QStringLiteral("999.99"));
    // This transform writes a decimal point. The result "12.50" shows that setField reads "12,5"
    // with the comma but returns the transform's text without formatting it again.
    field.transform = [](const rt::Decimal &n) { return QString::fromStdString(n.toString(2)); };
    NumberEntryState st;
    EXPECT_EQ(field.setField(st, QStringLiteral("12,5"), 1), QStringLiteral("12.50"));

    // The currency symbol joins the ignored characters once; the value reads without it.
    const QString ignored = ignoreCharsFor(u'.', QStringLiteral("€"));
    EXPECT_EQ(ignored, QStringLiteral(".()$ €"));
    EXPECT_EQ(readFieldText(QStringLiteral("€ 1.234,50"), 1, ignored, u'.').number,
              rt::Decimal::parse("1234.5").value());
}

TEST(NumberEntry, PasteTypesTheDigits)
{
    const struct
    {
        const char *clipboard, *text;
        int start, end;
        bool allSelected;
        const char *expected;
        int caret;
    } cases[] = {
        {"1.234,50 €", "    0,00", 5, 5, false, "1.234,50", 8},
        {"(12,5)", "    0,00", 0, 8, true, "   12,50", 7},
        {"-7", "    0,00", 5, 5, false, "   -7,00", 5},
        {"3", "  123,50", 2, 4, false, "   33,50", 4},
    };
    for (const auto &c : cases) {
        Typist t("9,999.99", c.text, 0);
        t.entry.currency = QStringLiteral("€");
        // entryFor knows no currency, so the ignored characters are made again with it. From
        // "1.234,50 €" the point, the blank and the symbol then drop out, and 1234,50 is typed.
        t.entry.ignoreChars = ignoreCharsFor(u'.', t.entry.currency);
        t.select(c.start, c.end);
        t.st.allSelected = c.allSelected;
        // In the last row Delete first takes the selected "12" away, leaving 3,50, and the pasted
        // 3 goes in front of it: "   33,50". In the "-7" row the minus waits on the zero for the
        // 7, just as when typed.
        t.paste(QString::fromUtf8(c.clipboard));
        EXPECT_TRUE(t.st.written) << c.clipboard;
        EXPECT_EQ(t.st.text, QString::fromUtf8(c.expected)) << c.clipboard;
        EXPECT_EQ(t.st.selStart, c.caret) << c.clipboard;
    }
}

// Random keys on amounts and counts: the text never changes its width, and a refused key
// leaves the text as it was.
TEST(NumberEntry, RandomKeysKeepTheWidth)
{
    const char *pictures[] = {"9,999.99", "999.99", "9999", "99,999,999.999"};
    const int keys[] = {kBackspace, kDelete, kEnd, kHome, kLeft, kRight};
    const QString chars = QStringLiteral("0123456789,.-+ x#$%'");
    // The seed is fixed, and mt19937 yields the same numbers everywhere for it, so a failing
    // sequence can be repeated. Adding or removing a random() call below changes the keys that
    // follow.
    std::mt19937 random(4102);
    for (const char *picture : pictures) {
        for (bool overwrite : {false, true}) {
            NumberEntry entry = entryFor(QString::fromUtf8(picture));
            entry.overwrite = overwrite;
            NumberEntryState st;
            // Starting from setField gives a text of the picture's full width, eight characters
            // for "9,999.99", which is the width that all later writes are held to.
            st.text = entry.setField(st, QStringLiteral("0"), 1);
            const int w = int(st.text.size());
            for (int step = 0; step < 400; ++step) {
                const bool isChar = random() % 3 != 0;
                const int k = isChar ? chars[int(random() % chars.size())].unicode() : keys[random() % std::size(keys)];
                if (random() % 4 == 0) {
                    // Modulo w + 1, because the position behind the last character is a valid
                    // caret too. The swap afterwards keeps start at or before end.
                    int a = int(random() % (w + 1));
                    int b = int(random() % (w + 1));
                    if (a > b)
                        std::swap(a, b);
                    st.selStart = a;
                    st.selEnd = b;
                    // The flag is only allowed with the full range, and then set about half the
                    // time, so full selections are tried both with and without it.
                    st.allSelected = a == 0 && b == w && random() % 2;
                }
                const QString before = st.text;
                entry.key(st, k, isChar);
                if (st.written) {
                    ASSERT_EQ(st.text.size(), w) << picture << " '" << st.text.toStdString() << "'";
                    // setField shows a number that does not fit as asterisks; a key must be
                    // refused before that happens.
                    ASSERT_FALSE(st.text.contains(u'*'));
                } else {
                    ASSERT_EQ(st.text, before) << picture;
                }
                // The caret follows as it does in Typist::send, so the next key starts from a
                // position the entry itself has chosen.
                if (st.written || st.selectionSet)
                    st.selStart = st.selEnd = st.caret;
                // Assertions end the test at the first bad position, as the keys after it would
                // start from a broken state.
                ASSERT_GE(st.selStart, 0);
                ASSERT_LE(st.selEnd, w);
            }
        }
    }
}

} // namespace
