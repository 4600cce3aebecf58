// Number entry from the right: key sequences on a two-decimal amount with the German
// separators, the whole-text replacement, the pending minus, and SETFIELD's readings.
#include "platform/gui/picture_entry.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <random>

// Drives a RightNumberEntry with key events and compares the text, caret and flags it hands back.
// The tests hold text and selection outside the entry: they pass both into PROCESSNUM or RSLEPASTE
// and store what the Result returns, which EntryHarness does for the key tables. The pending
// minus, the whole-text flag and the overwrite mode stay in the entry between events, so a key
// sequence has to run on one object. The random test at the end repeats the same loop by hand and
// checks rules instead of fixed results.
static void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

using Event = RightNumberEntry::Event;
// Decimal separator first, then the thousands separator. Pictures are still written with a point
// for the decimals and a comma for the thousands, so "9,999.99" shows 1234.5 as "1.234,50".
const PictureSeparators kGerman{u',', u'.'};

// The edit around the entry: text and caret, and what the last event did.
struct EntryHarness
{
    RightNumberEntry entry;
    QString text;
    int selStart = 0, selEnd = 0;
    bool beeped = false;

    EntryHarness(const char *picture, const char *initial, int caret)
        : entry(QString::fromUtf8(picture), kGerman), text(QString::fromUtf8(initial)), selStart(caret), selEnd(caret)
    {
    }
    void select(int start, int end)
    {
        selStart = start;
        selEnd = end;
    }
    // Applies a Result the way an edit control would: the text is taken only when written is set,
    // the caret when either flag is set. A key that sets neither leaves text and selection as they
    // were.
    void send(const Event &event)
    {
        // The selection goes in as it stands after the previous event, so a sequence of keys
        // builds on its own results.
        const RightNumberEntry::Result r = entry.PROCESSNUM(event, text, selStart, selEnd);
        beeped = r.beep;
        if (r.written)
            text = r.text;
        if (r.written || r.selectionSet)
            select(r.selStart, r.selEnd);
    }
    // Since send overwrites beeped, only the answer to the last character can be read after this
    // call.
    void type(const char *chars)
    {
        for (QChar c : QString::fromUtf8(chars))
            send(Event::character(c));
    }
};

struct EntryCase
{
    const char *name;
    const char *text;
    int selStart, selEnd;
    // Copied into LALLSELECTED, which is separate from the selection range. The table has 0 to 8
    // both with and without the flag, and a digit replaces the whole text in both.
    bool allSelected;
    int overwrite;
    const char *typed; // characters; \b Backspace key, \x7f Delete key
    const char *expected;
    int caret;
    bool beep = false;
};

// Integer digits grow to the left while the caret stays at the comma: in "   12,50" the comma is
// at 5, typing 3 there gives "  123,50" and the caret is still 5. Decimals keep their two places
// instead, so Backspace at 8 in "   12,75" leaves a zero, "   12,70", and Delete at 6 pulls the 5
// forward, "   12,50". With overwrite 2 at position 1 of "1.234,00" a 9 skips the point, replaces
// the 2 and leaves the caret at 3.
TEST(PictureEntry, KeySequencesOnAnAmount)
{
    const EntryCase cases[] = {
        {"digit before the comma", "   12,50", 5, 5, false, 0, "3", "  123,50", 5},
        {"double-click then digit", "   12,50", 0, 8, true, 0, "7", "    7,00", 5},
        {"double-click then comma", "   12,50", 0, 8, true, 0, ",", "    0,00", 6},
        {"double-click then minus and digit", "   12,50", 0, 8, true, 0, "-5", "   -5,00", 5},
        {"whole text selected by the selection", "   12,50", 0, 8, false, 0, "9", "    9,00", 5},
        {"digit after the comma", "   12,50", 6, 6, false, 0, "7", "   12,75", 7},
        {"backspace before the comma", "  123,50", 5, 5, false, 0, "\b", "   12,50", 5},
        {"backspace after the thousands point", "1.234,00", 2, 2, false, 0, "\b", "  234,00", 2},
        {"delete in front of the first digit", "  123,50", 2, 2, false, 0, "\x7f", "   23,50", 3},
        {"backspace in the decimals", "   12,75", 8, 8, false, 0, "\b", "   12,70", 7},
        {"delete in the decimals", "   12,75", 6, 6, false, 0, "\x7f", "   12,50", 6},
        {"backspace to zero", "    5,00", 5, 5, false, 0, "\b", "    0,00", 5},
        {"no room for a digit", "1.234,56", 1, 1, false, 0, "9", "1.234,56", 1, true},
        {"digits into the blank area", "    4,00", 1, 1, false, 0, "7", "   74,00", 4},
        {"minus on zero, then digit", "    0,00", 5, 5, false, 0, "-4", "   -4,00", 5},
        {"plus makes positive", "   -4,00", 5, 5, false, 0, "+", "    4,00", 5},
        {"second minus does nothing", "   -4,00", 5, 5, false, 0, "-", "   -4,00", 5},
        {"minus on a number", "   12,50", 5, 5, false, 0, "-", "  -12,50", 5},
        {"comma moves to the decimals", "   12,50", 3, 3, false, 0, ",", "   12,50", 6},
        {"deleting a selection in the integer part", "  123,50", 3, 4, false, 0, "\x7f", "   13,50", 4},
        {"typing over a selection across the comma", "  123,50", 4, 7, false, 0, "9", "  129,00", 5},
        {"overwrite replaces the next digit", "  123,50", 3, 3, false, 2, "7", "  173,50", 4},
        {"overwrite over a thousands point", "1.234,00", 1, 1, false, 2, "9", "1.934,00", 3},
        {"letters do nothing", "   12,50", 5, 5, false, 0, "x", "   12,50", 5},
    };
    for (const auto &c : cases) {
        // A new entry for each row keeps a pending minus or a set flag from reaching the next one.
        // The caret 0 is a placeholder that select replaces at once.
        EntryHarness h("9,999.99", c.text, 0);
        h.select(c.selStart, c.selEnd);
        h.entry.LALLSELECTED = c.allSelected;
        h.entry.overwrite = c.overwrite;
        // Collects the beep over the whole sequence, because the harness remembers only the last
        // event.
        bool beeped = false;
        for (QChar k : QString::fromUtf8(c.typed)) {
            if (k == u'\b')
                h.send(Event::key(RightNumberEntry::kBackspace));
            else if (k == u'\x7f')
                h.send(Event::key(RightNumberEntry::kDelete));
            else
                h.send(Event::character(k));
            beeped = beeped || h.beeped;
        }
        EXPECT_EQ(h.text, QString::fromUtf8(c.expected)) << c.name;
        EXPECT_EQ(h.selStart, c.caret) << c.name;
        // Both ends must equal the caret, so no selection may remain after the last key.
        EXPECT_EQ(h.selEnd, c.caret) << c.name;
        EXPECT_EQ(beeped, c.beep) << c.name;
    }
}

// A minus on zero cannot show in the text, so it waits in LMINUSPENDING until a digit arrives. The
// 4 uses it up and gives "   -4,00"; the 2 then finds the sign in the text itself and gives "
// -42,00" with the flag already cleared.
TEST(PictureEntry, PendingMinusIsUsedOnce)
{
    EntryHarness h("9,999.99", "    0,00", 5);
    h.type("-");
    EXPECT_TRUE(h.entry.LMINUSPENDING);
    EXPECT_EQ(h.text, QStringLiteral("    0,00"));
    h.type("4");
    EXPECT_FALSE(h.entry.LMINUSPENDING);
    h.type("2");
    EXPECT_EQ(h.text, QStringLiteral("  -42,00"));
}

// Left and Right drop a selection and land one place inside it: Left at start + 1, Right at end -
// 1. For 2 to 5 that is 3 and 4, for the whole text 0 to 8 it is 1 and 7.
TEST(PictureEntry, NavigationOverASelection)
{
    struct Case
    {
        int key;
        bool allSelected;
        int start, end, caret;
    } const cases[] = {
        {RightNumberEntry::kLeft, false, 2, 5, 3},
        {RightNumberEntry::kRight, false, 2, 5, 4},
        {RightNumberEntry::kLeft, true, 0, 8, 1},
        {RightNumberEntry::kRight, true, 0, 8, 7},
    };
    for (const auto &c : cases) {
        EntryHarness h("9,999.99", "  123,50", 0);
        h.select(c.start, c.end);
        h.entry.LALLSELECTED = c.allSelected;
        // Called directly because send merges written and selectionSet, and here the two must
        // differ: the caret moves without the text being written.
        const auto r = h.entry.PROCESSNUM(Event::key(c.key), h.text, c.start, c.end);
        EXPECT_FALSE(r.written);
        EXPECT_TRUE(r.selectionSet);
        EXPECT_EQ(r.selStart, c.caret) << c.key << " " << c.start;
        // Moving the caret has to end the whole-text state as well, or the next digit would still
        // replace the entire number.
        EXPECT_FALSE(h.entry.LALLSELECTED);
    }
    // Home and End without a selection only write the text back.
    EntryHarness h("9,999.99", "  123,50", 7);
    const auto r = h.entry.PROCESSNUM(Event::key(RightNumberEntry::kHome), h.text, 7, 7);
    EXPECT_TRUE(r.written);
    // The written flag alone does not mean that the content differs; textChanged tells the two
    // apart.
    EXPECT_FALSE(r.textChanged);
    EXPECT_EQ(r.text, QStringLiteral("  123,50"));
}

// Without decimals the caret stays behind the last digit, and new digits push the others to the
// left: "  12" becomes " 123", then "1234". The fifth digit has no place, so it beeps and the text
// stays.
TEST(PictureEntry, NumbersWithoutDecimalsAndTimes)
{
    EntryHarness count("9999", "  12", 4);
    count.type("3");
    EXPECT_EQ(count.text, QStringLiteral(" 123"));
    EXPECT_EQ(count.selStart, 4);
    count.type("4");
    EXPECT_EQ(count.text, QStringLiteral("1234"));
    count.type("5");
    EXPECT_TRUE(count.beeped);
    EXPECT_EQ(count.text, QStringLiteral("1234"));

    // A lone zero counts as no number yet: the 5 takes its place instead of standing behind it as
    // "05".
    EntryHarness zero("9999", "   0", 4);
    zero.type("5");
    EXPECT_EQ(zero.text, QStringLiteral("   5"));
    EXPECT_EQ(zero.selStart, 4);

    EntryHarness time("99:99", "  :30", 5);
    time.entry.timeEdit = true;
    EXPECT_EQ(time.entry.SETFIELD(QStringLiteral("12:30"), 1), QStringLiteral("12:30"));
    // A negative sign argument leaves a time unchanged, with no minus put in front.
    EXPECT_EQ(time.entry.SETFIELD(QStringLiteral("12:30"), -1), QStringLiteral("12:30"));
}

// The sign of the result comes from the second argument, not from the text: "(1.234,50)" with 1
// stays positive, although brackets often mark a negative amount. A value too large for the
// picture turns into stars with the comma kept, and an empty text reads as zero.
TEST(PictureEntry, SetFieldReadings)
{
    struct Case
    {
        const char *picture, *text;
        int sign;
        const char *expected;
    } const cases[] = {
        {"99,999.99", "1.234,50", -1, "-1.234,50"},
        {"99,999.99", "(1.234,50)", 1, " 1.234,50"},
        {"99,999.99", "$ 1.234,50", 1, " 1.234,50"},
        {"99:99", "12:30", 1, "12:30"},
        {"99:99", "12:30", -1, "12:30"},
        {"999.99", "12345", 1, "***,**"},
        {"9,999.99", "", 1, "    0,00"},
    };
    for (const auto &c : cases) {
        RightNumberEntry entry(QString::fromUtf8(c.picture), kGerman);
        EXPECT_EQ(entry.SETFIELD(QString::fromUtf8(c.text), c.sign), QString::fromUtf8(c.expected)) << c.text;
    }

    // A field specification's transform wins over the picture.
    RightNumberEntry field(QStringLiteral("999.99"), kGerman);
    // The lambda prints with a point, so "12.50" can only come from it; the picture with German
    // separators would give " 12,50".
    field.fieldTransform = [](const rt::Decimal &n) { return QString::fromStdString(n.toString(2)); };
    EXPECT_EQ(field.SETFIELD(QStringLiteral("12,5"), 1), QStringLiteral("12.50"));

    RightNumberEntry money(QStringLiteral("9,999.99"), kGerman);
    money.setCurrency(QStringLiteral("€"));
    // Setting the currency adds its sign to the characters that reading skips. The point is among
    // them because it only groups thousands here, so pasteChars turns "1.234,50 €" into "1234,50".
    EXPECT_EQ(money.CIGNORECHARS, QStringLiteral(".()$ €"));
    EXPECT_EQ(money.pasteChars(QStringLiteral("1.234,50 €")), QStringLiteral("1234,50"));
    EXPECT_EQ(money.valueOf(QStringLiteral("€ 1.234,50")), rt::Decimal::parse("1234.5").value());
}

// Pasted text acts like typed keys, so the rules for comma, pending minus and selection apply. For
// "1.234,50 €" the digits 1234 fill the integer part, the comma moves to 6 and 50 ends at 8.
// Pasting 3 over the selected "12" of "  123,50" leaves "   33,50" with the caret behind the new
// 3.
TEST(PictureEntry, PasteTypesTheDigits)
{
    struct Case
    {
        const char *clipboard, *text;
        int start, end;
        bool allSelected;
        const char *expected;
        int caret;
    } const cases[] = {
        {"1.234,50 €", "    0,00", 5, 5, false, "1.234,50", 8},
        {"(12,5)", "    0,00", 0, 8, true, "   12,50", 7},
        {"-7", "    0,00", 5, 5, false, "   -7,00", 5},
        {"3", "  123,50", 2, 4, false, "   33,50", 4},
    };
    for (const auto &c : cases) {
        RightNumberEntry entry(QStringLiteral("9,999.99"), kGerman);
        entry.setCurrency(QStringLiteral("€"));
        entry.LALLSELECTED = c.allSelected;
        const auto r = entry.RSLEPASTE(QString::fromUtf8(c.clipboard), QString::fromUtf8(c.text), c.start, c.end);
        EXPECT_TRUE(r.written) << c.clipboard;
        EXPECT_EQ(r.text, QString::fromUtf8(c.expected)) << c.clipboard;
        EXPECT_EQ(r.selStart, c.caret) << c.clipboard;
    }
}

} // namespace

namespace {

// Random keys on amounts and counts: the text never changes its width, and a refused key
// leaves the text as it was.
TEST(PictureEntry, RandomKeysKeepTheWidth)
{
    const char *pictures[] = {"9,999.99", "999.99", "9999", "99,999,999.999"};
    const int keys[] = {RightNumberEntry::kBackspace, RightNumberEntry::kDelete, RightNumberEntry::kEnd,
                        RightNumberEntry::kHome,      RightNumberEntry::kLeft,   RightNumberEntry::kRight};
    // Includes characters that are no part of a number, so that refused input is mixed in with
    // accepted keys.
    const QString chars = QStringLiteral("0123456789,.-+ x#$%'");
    // The fixed seed gives the same key sequence on every run, so a failure can be repeated.
    std::mt19937 random(4102);
    for (const char *picture : pictures) {
        for (int overwrite = 0; overwrite < 3; ++overwrite) {
            // One entry lives through all 400 steps, so flags left by one key meet whatever key
            // comes next.
            RightNumberEntry entry(QString::fromUtf8(picture), kGerman);
            entry.overwrite = overwrite;
            // SETFIELD supplies a start text of the picture's full width, and w is then the width
            // that must hold.
            QString text = entry.SETFIELD(QStringLiteral("0"), 1);
            const int w = int(text.size());
            int a = 0, b = 0;
            for (int step = 0; step < 400; ++step) {
                const bool isChar = random() % 3 != 0;
                const Event event = isChar ? Event::character(chars[int(random() % chars.size())])
                                           : Event::key(keys[random() % std::size(keys)]);
                if (random() % 4 == 0) {
                    // The range is w + 1 because the caret may also stand behind the last
                    // character.
                    a = int(random() % (w + 1));
                    b = int(random() % (w + 1));
                    if (a > b)
                        std::swap(a, b);
                    // The flag may be set only when the range covers the whole text, and then only
                    // about half the time, so both readings of a full selection occur. A new range
                    // that is smaller clears it.
                    entry.LALLSELECTED = a == 0 && b == w && random() % 2;
                }
                const auto r = entry.PROCESSNUM(event, text, a, b);
                if (r.written) {
                    ASSERT_EQ(r.text.size(), w) << picture << " '" << r.text.toStdString() << "'";
                    // Stars would mean that a key made the number too large for the picture; such
                    // a key has to be refused before it is written.
                    ASSERT_FALSE(r.text.contains(u'*'));
                    text = r.text;
                    a = b = r.selStart;
                } else if (r.selectionSet) {
                    a = b = r.selStart;
                }
                // The caret goes back into the next PROCESSNUM call, so it has to stay between 0
                // and w after each step.
                ASSERT_GE(a, 0);
                ASSERT_LE(a, w);
            }
        }
    }
}

} // namespace
