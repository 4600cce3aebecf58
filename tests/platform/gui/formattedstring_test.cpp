// Editing through the picture engine: typed key sequences against the resulting text and
// caret, paste and cut, and the right-aligned engine's deletions and empty texts.
#include "platform/gui/picture.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <random>

// Readable failures: texts print as text.
static void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// Exercises the picture engine without a window: a picture and a type letter give a template, keys
// or clipboard text go in, and the resulting text, caret and value are compared. Most tests run
// tables of cases, with a new engine for each case. FORMATTEDSTRING is used without an owner; the
// right-aligned engine reports text, caret and picture changes to a recording owner. In a picture
// the comma marks thousands and the point decimals, while the texts show them the German way
// round, so "9,999.99" shows 1234.5 as "1.234,50". A random run at the end checks what must hold
// after any edit.
constexpr char kBack = '\b';
constexpr char kDel = '\x7f';

// One row of the key table. Equal selStart and selEnd mean a bare caret. An overwrite of 0
// inserts, while 1 and 2 replace the character at the caret.
struct KeyCase
{
    const char *picture;
    const char *type;
    int overwrite;
    const char *text; // nullptr: the empty text of the picture
    int selStart, selEnd;
    const char *keys; // characters; \b Backspace, \x7f Delete
    const char *expected;
    int caret;
    // The verdict on the last key alone: after "2x" on "9.9999" it is false, because the x is
    // refused, although the 2 before it went in.
    bool lastAccepted = true;
};

// Plays one row: sets text and selection, sends the keys one by one and compares text, caret and
// the last verdict. The engine class is a template parameter, so a class with the same constructor
// and editing methods can run the same rows.
template <typename Engine> void runKeys(const KeyCase &c)
{
    Engine engine(nullptr, QString::fromUtf8(c.picture), QString::fromUtf8(c.type), c.overwrite);
    // A null text is not the same as an empty one: the engine gets a nil value and builds its own
    // blank text, in which the literals already stand, such as "  .  .    " for a date.
    if (c.text)
        engine.TEXT(QString::fromUtf8(c.text));
    else
        engine.setValue(rt::Value());
    // Set after the text, so that the keys start from the row's positions wherever filling the
    // text has left the caret.
    engine.setSelection(c.selStart, c.selEnd);
    bool accepted = true;
    for (QChar k : QString::fromUtf8(c.keys)) {
        if (k == QChar(kBack))
            accepted = engine.backspace();
        else if (k == QChar(kDel))
            accepted = engine.deleteForward();
        else
            accepted = engine.typeChar(k);
    }
    const std::string where = std::string(c.picture) + " '" + (c.text ? c.text : "") + "' keys '" + c.keys + "'";
    EXPECT_EQ(engine.TEXT(), QString::fromUtf8(c.expected)) << where;
    EXPECT_EQ(engine.caret(), c.caret) << where;
    EXPECT_EQ(accepted, c.lastAccepted) << where;
}

// Literals split a template into sections, and an edit moves characters within its own section.
// Inserting 1 at position 2 of "2.2016" turns 2016 into 1201: the last digit drops out, the point
// stays, and the caret goes to 3.
TEST(PictureEdit, KeySequences)
{
    // The integer part of a number makes room to the left instead of dropping a digit. In "
    // 912,50" an 8 at position 3 gives "9.812,50"; with "8.912,50" there is no room left, so a 7
    // is refused. Digits typed into a blank number start at the left, and the decimal key pushes
    // them up to the separator: "-5," on "999.99" becomes " -5,  " with the caret at 4, just
    // behind the comma.
    const KeyCase cases[] = {
        // Quarter and month texts: digits only, the point is skipped.
        {"9.9999", "C", 0, nullptr, 0, 0, "22016", "2.2016", 6},
        {"9.9999", "C", 0, nullptr, 0, 0, "2.2016", "2.2016", 6},
        {"9.9999", "C", 0, nullptr, 0, 0, "2x", "2.    ", 2, false},
        {"99.9999", "C", 2, "07.2025", 0, 0, "12", "12.2025", 3},
        {"9.9999", "C", 0, "2.2016", 6, 6, "1", "2.2016", 6, false},
        {"9.9999", "C", 0, "2.2016", 2, 2, "1", "2.1201", 3},
        // Dates in overwrite mode.
        {"99.99.9999", "D", 2, nullptr, 0, 0, "31122016", "31.12.2016", 10},
        {"99.99.9999", "D", 2, "31.12.2016", 3, 3, "0", "31.02.2016", 4},
        {"99.99.9999", "D", 2, "31.12.2016", 2, 2, "0", "31.02.2016", 4},
        {"99.99.9999", "D", 2, "31.12.2016", 0, 5, "0", "0 .  .2016", 1},
        {"", "D", 2, nullptr, 0, 0, "0103", "01.03.    ", 6},
        // Insert mode drops the section's last character, a number's integer part none.
        {"XXXX", "C", 0, "abcd", 0, 0, "x", "xabc", 1},
        {"99.99.9999", "D", 0, "31.12.2016", 0, 0, "0", "03.12.2016", 1},
        {"999.99", "N", 0, " 12,50", 1, 1, "9", "912,50", 1},
        {"9,999.99", "N", 0, "   12,50", 3, 3, "9", "  912,50", 3},
        {"9,999.99", "N", 0, "  912,50", 3, 3, "8", "9.812,50", 3},
        {"9,999.99", "N", 0, "8.912,50", 3, 3, "7", "8.912,50", 3, false},
        {"9,999.99", "N", 0, "   12,50", 6, 6, "7", "   12,75", 7},
        {"XXXX", "C", 0, "ab  ", 1, 1, "x", "axb ", 2},
        {"XXXX", "C", 1, "abcd", 1, 1, "xy", "axyd", 3},
        {"!XXX", "C", 0, nullptr, 0, 0, "ab", "Ab  ", 2},
        {"@! XXX", "C", 0, nullptr, 0, 0, "äb", "ÄB ", 2},
        {"@A XXX", "C", 0, nullptr, 0, 0, "a1", "a  ", 1, false},
        {"@R 99-99", "C", 0, nullptr, 0, 0, "1234", "12-34", 5},
        {"@!", "C", 0, nullptr, 0, 0, "abß", "ABß", 3},
        {"AN#9", "C", 1, nullptr, 0, 0, "1", "    ", 0, false},
        {"AN#9", "C", 1, nullptr, 0, 0, "a1-7", "a1-7", 4},
        {"YL", "L", 1, nullptr, 0, 0, "xt", "  ", 0, false},
        {"YL", "L", 1, nullptr, 0, 0, "yt", "JT", 2},
        {"YL", "L", 1, nullptr, 0, 0, "nj", "NT", 2},
        // Backspace and Delete close up the section only.
        {"99.9999", "C", 0, "12.2016", 3, 3, "\b", "1 .2016", 1},
        {"99.9999", "C", 0, "12.2016", 2, 2, "\x7f", "12.016 ", 3},
        {"99.9999", "C", 0, "12.2016", 0, 0, "\b", "12.2016", 0, false},
        {"99.9999", "C", 0, "12.2016", 7, 7, "\x7f", "12.2016", 7, false},
        {"99.99.9999", "D", 2, "31.12.2016", 10, 10, "\b\b\b\b\b", "31.1 .    ", 4},
        {"99.99.9999", "D", 2, "31.12.2016", 2, 7, "\b", "31.  .016 ", 2},
        // Numbers in the plain edit: digits from the left, the decimal key right-aligns.
        {"9,999.99", "N", 2, nullptr, 0, 0, "12,5", "   12,5 ", 7},
        {"9,999.99", "N", 2, nullptr, 0, 0, "1234,50", "1.234,50", 8},
        {"9,999.99", "N", 2, nullptr, 0, 0, "12.5", "   12,5 ", 7},
        {"999.99", "N", 2, "  0,00", 0, 6, "7", "7  ,  ", 1},
        {"999.99", "N", 2, nullptr, 0, 0, "-5,", " -5,  ", 4},
        {"9999", "N", 2, nullptr, 0, 0, "1,", "1   ", 1, false},
        {"999.99", "N", 2, nullptr, 0, 0, "5,-", "  5,  ", 4, false},
        {"@Z", "N", 0, nullptr, 0, 0, "12,5,", "12,5", 4, false},
        {"999.99", "N", 2, " 12,50", 3, 3, "\b", " 1 ,50", 2},
        {"9,999.99", "N", 2, "1.234,50", 0, 1, "\x7f", "2.34 ,50", 0},
    };
    for (const auto &c : cases)
        runKeys<FORMATTEDSTRING>(c);
}

TEST(PictureEdit, ValuesShownAndRead)
{
    // The picture has eight places, and the number is right-aligned in them: -12.5 becomes "
    // -12,50". Reading back must give the exact decimal. After a nil value the text counts as
    // blank, yet the number read from it is zero.
    FORMATTEDSTRING money(nullptr, QStringLiteral("9,999.99"), QStringLiteral("N"), 2);
    money.setValue(rt::Decimal::parse("1234.5").value());
    EXPECT_EQ(money.TEXT(), QStringLiteral("1.234,50"));
    EXPECT_EQ(money.value().toNumber(), rt::Decimal::parse("1234.5").value());
    money.setValue(rt::Decimal::parse("-12.5").value());
    EXPECT_EQ(money.TEXT(), QStringLiteral("  -12,50"));
    EXPECT_EQ(money.value().toNumber(), rt::Decimal::parse("-12.5").value());
    money.setValue(rt::Value());
    EXPECT_TRUE(money.isBlank());
    EXPECT_TRUE(money.value().toNumber().isZero());

    // A number field's default template serves a picture of functions alone.
    FORMATTEDSTRING field(nullptr, QStringLiteral("@X"), QStringLiteral("N"), 2, QStringLiteral("9999999.99"));
    EXPECT_EQ(field.TEMPLATE(), QStringLiteral("9999999.99"));
    field.setValue(rt::Decimal::parse("-12.29").value());
    EXPECT_EQ(field.TEXT(), QStringLiteral("    -12,29"));
    EXPECT_EQ(field.value().toNumber(), rt::Decimal::parse("-12.29").value());

    // For type D a blank picture falls back to the date template. With nothing but the two points
    // in the text, the value is an empty date, not an error.
    FORMATTEDSTRING date(nullptr, QStringLiteral(" "), QStringLiteral("D"), 2);
    EXPECT_EQ(date.TEMPLATE(), QStringLiteral("99.99.9999"));
    EXPECT_EQ(date.TEXT(), QStringLiteral("  .  .    "));
    EXPECT_TRUE(date.value().toDate().isEmpty());
    date.setValue(rt::Date::fromYmd(2016, 2, 29));
    EXPECT_EQ(date.TEXT(), QStringLiteral("29.02.2016"));
    EXPECT_EQ(date.value().toDate(), rt::Date::fromYmd(2016, 2, 29));

    // Both pictures have to accept the German j for yes and to read back each logical value they
    // were set to.
    for (const char *picture : {"L", "Y"}) {
        FORMATTEDSTRING yes(nullptr, QString::fromUtf8(picture), QStringLiteral("L"), 1);
        EXPECT_TRUE(yes.typeChar(u'j')) << picture;
        EXPECT_TRUE(yes.value().toLogic()) << picture;
        yes.setValue(false);
        EXPECT_FALSE(yes.value().toLogic()) << picture;
        yes.setValue(true);
        EXPECT_TRUE(yes.value().toLogic()) << picture;
    }

    // With @R the literals belong to the display alone: 1234 is shown as "12-34" and read back
    // without the hyphen.
    FORMATTEDSTRING code(nullptr, QStringLiteral("@R 99-99"), QStringLiteral("C"), 0);
    code.setValue(QStringLiteral("1234"));
    EXPECT_EQ(code.TEXT(), QStringLiteral("12-34"));
    EXPECT_EQ(code.value().toString(), QStringLiteral("1234"));

    // A new picture shows the same value through the new template.
    money.setValue(rt::Decimal(12));
    // The value is carried over, not the text: 12 moves from a template with two decimals to one
    // of seven places with one decimal and becomes "   12,0".
    money.PICTURE(QStringLiteral("99999.9"));
    EXPECT_EQ(money.TEXT(), QStringLiteral("   12,0"));
}

// With no template the length limit takes its place. Text that is too long is cut and still
// accepted, but a key typed into a full text is refused; no character drops off the end as it
// would under "XXXX".
TEST(PictureEdit, TextLimitWithoutTemplate)
{
    FORMATTEDSTRING name(nullptr, QStringLiteral("@!"), QStringLiteral("C"), 0);
    name.setMaxLength(4);
    EXPECT_TRUE(name.paste(QStringLiteral("müller")));
    EXPECT_EQ(name.TEXT(), QStringLiteral("MÜLL"));
    name.setCaret(1);
    EXPECT_FALSE(name.typeChar(u'x'));
    // Setting the text applies the limit but not the capitals of "@!", so it reads "abcd". Typing
    // x over the selected "bc" does apply them and gives "aXd".
    name.TEXT(QStringLiteral("abcdef"));
    EXPECT_EQ(name.TEXT(), QStringLiteral("abcd"));
    name.setSelection(1, 3);
    EXPECT_TRUE(name.typeChar(u'x'));
    EXPECT_EQ(name.TEXT(), QStringLiteral("aXd"));
    EXPECT_EQ(name.caret(), 2);
}

// In this template positions 2 and 5 hold the points. Stepping right from 1 gives 3 and stepping
// left from 3 gives 1, while 0 has no smaller position and stays. Position 10 lies behind the last
// character: the caret may stand there, but nothing can be edited.
TEST(PictureEdit, EditPositions)
{
    FORMATTEDSTRING e(nullptr, QStringLiteral("99.99.9999"), QStringLiteral("D"));
    struct Case
    {
        int position;
        bool edit;
        int next, prev;
    } const cases[] = {
        {0, true, 1, 0}, {1, true, 3, 0}, {2, false, 3, 1}, {5, false, 6, 4}, {9, true, 10, 8}, {10, false, 10, 9},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(e.ISEDITPOS(c.position), c.edit) << c.position;
        EXPECT_EQ(e.NEXTEDITPOS(c.position), c.next) << c.position;
        EXPECT_EQ(e.PREVEDITPOS(c.position), c.prev) << c.position;
    }
    EXPECT_EQ(e.FIRSTEDITPOS(), 0);
    EXPECT_EQ(e.LASTEDITPOS(), 9);
    EXPECT_EQ(e.caretRight(1), 3);
    EXPECT_EQ(e.caretLeft(3), 1);
    EXPECT_EQ(e.caretLeft(0), 0);
}

// A paste counts as accepted when part of it fits: "cdef" at position 2 of "ab  " fills the two
// free places and loses the rest. One in which nothing fits, such as "abc" over a selected date,
// must leave the text as it was, selection included.
TEST(PictureEdit, PasteAndCut)
{
    struct Case
    {
        const char *picture, *type;
        int overwrite;
        const char *text;
        int selStart, selEnd;
        const char *clip, *expected;
        bool accepted;
    } const cases[] = {
        {"99.99.9999", "D", 2, nullptr, 0, 0, "31.12.2016", "31.12.2016", true},
        {"99.99.9999", "D", 2, "01.01.2000", 0, 10, "31.12.2016", "31.12.2016", true},
        {"99.99.9999", "D", 2, "01.01.2000", 0, 10, "abc", "01.01.2000", false},
        {"9,999.99", "N", 2, nullptr, 0, 0, "1.234,50", "1.234,50", true},
        {"9.9999", "C", 0, nullptr, 0, 0, "3.2016", "3.2016", true},
        {"@R 99-99", "C", 0, nullptr, 0, 0, "12-34", "12-34", true},
        {"XXXX", "C", 0, "ab  ", 2, 2, "cdef", "abcd", true},
    };
    for (const auto &c : cases) {
        FORMATTEDSTRING e(nullptr, QString::fromUtf8(c.picture), QString::fromUtf8(c.type), c.overwrite);
        if (c.text)
            e.TEXT(QString::fromUtf8(c.text));
        e.setSelection(c.selStart, c.selEnd);
        EXPECT_EQ(e.paste(QString::fromUtf8(c.clip)), c.accepted) << c.clip;
        EXPECT_EQ(e.TEXT(), QString::fromUtf8(c.expected)) << c.clip;
    }

    FORMATTEDSTRING date(nullptr, QStringLiteral("99.99.9999"), QStringLiteral("D"), 2);
    date.TEXT(QStringLiteral("31.12.2016"));
    date.setSelection(6, 10);
    // Cutting blanks the year but leaves the points, and the caret goes to the start of the gap.
    // The second cut finds no selection and returns an empty text.
    EXPECT_EQ(date.CUT(), QStringLiteral("2016"));
    EXPECT_EQ(date.TEXT(), QStringLiteral("31.12.    "));
    EXPECT_EQ(date.caret(), 6);
    EXPECT_EQ(date.CUT(), QString());
}

// Takes the place of the control behind an engine. It keeps the latest text and caret it was told,
// collects every picture change, and answers the questions about currency from fields the test
// sets.
class RecordingOwner : public PictureOwner
{
public:
    void pictureTextChanged(const QString &text) override { shown = text; }
    void pictureCaretMoved(int position) override { caret = position; }
    QString CURRENCYSYMBOL() override { return symbol; }
    int CURRENCYPOSITION() const override { return position; }
    void picturePictureChanged(const QString &picture) override { pictures.push_back(picture); }

    QString symbol;
    int position = 0;
    QString shown;
    // No caret is negative, so -1 shows that the engine has not reported one.
    int caret = -1;
    // A list, not just the latest picture, so that a test can also count the reports.
    std::vector<QString> pictures;
};

// In "  123,50" deleting 3 to 4 takes out the 2, and the 1 moves right to give "   13,50". A range
// across the comma, 4 to 7, removes the 3 and the 5 but keeps the comma: "   12,0 ". Equal start
// and end delete the one character at that position, so "abcd" at 1 becomes "acd ".
TEST(PictureRightAligned, DeleteSelection)
{
    struct Case
    {
        const char *picture, *type, *text;
        int start, end;
        const char *expected;
        int caret;
    } const cases[] = {
        // The integer part closes up towards the decimal separator.
        {"9,999.99", "N", "  123,50", 3, 4, "   13,50", 4},
        {"9,999.99", "N", "  123,50", 2, 4, "    3,50", 4},
        {"9,999.99", "N", "1.234,50", 0, 3, "   34,50", 3},
        // A negative number loses its sign.
        {"9,999.99", "N", " -123,50", 2, 3, "   23,50", 3},
        // Across the separator both sides go, the separator stays.
        {"9,999.99", "N", "  123,50", 4, 7, "   12,0 ", 6},
        {"9,999.99", "N", "  123,50", 3, 7, "    1,0 ", 6},
        // Up to the separator: the integer part alone.
        {"9,999.99", "N", "  123,50", 3, 6, "    1,50", 5},
        // Decimals, dates and texts close up to the left.
        {"9,999.99", "N", "  123,50", 6, 7, "  123,0 ", 6},
        {"99.99.9999", "D", "31.12.2016", 0, 2, "  .12.2016", 0},
        {"99.99.9999", "D", "31.12.2016", 1, 4, "3 .2 .2016", 1},
        {"XXXX", "C", "abcd", 1, 1, "acd ", 1},
    };
    for (const auto &c : cases) {
        // Declared before the engine, which gets a pointer to it, so the owner is destroyed after
        // the engine.
        RecordingOwner owner;
        RIGHTSLEFORMATTEDSTRING e(&owner, QString::fromUtf8(c.picture), QString::fromUtf8(c.type), 2);
        e.TEXT(QString::fromUtf8(c.text));
        e.DELETESELECTION(c.start, c.end);
        const std::string where = std::string(c.text) + " " + std::to_string(c.start) + ".." + std::to_string(c.end);
        EXPECT_EQ(e.TEXT(), QString::fromUtf8(c.expected)) << where;
        // The owner must have been told the same text the engine holds, or a control would go on
        // showing the old one. The range being deleted has to be back at zero once the call is
        // over.
        EXPECT_EQ(owner.shown, e.TEXT()) << where;
        EXPECT_EQ(owner.caret, c.caret) << where;
        EXPECT_EQ(e.deletingStart(), 0);
        EXPECT_EQ(e.deletingEnd(), 0);
    }
}

// The empty value keeps every literal, the thousands point included: "9,999.99" gives blanks
// around a point at position 1 and a comma at 5. Under @R the hyphen stays too, although it is not
// part of the value.
TEST(PictureRightAligned, EmptyValue)
{
    RecordingOwner owner;
    const struct
    {
        const char *picture, *type, *expected;
    } cases[] = {
        {"9,999.99", "N", " .   ,  "},
        {"99.99.9999", "D", "  .  .    "},
        {"99:99", "C", "  :  "},
        {"@R 99-99", "C", "  -  "},
    };
    for (const auto &c : cases) {
        RIGHTSLEFORMATTEDSTRING e(&owner, QString::fromUtf8(c.picture), QString::fromUtf8(c.type));
        EXPECT_EQ(e.EMPTYVALUE(), QString::fromUtf8(c.expected)) << c.picture;
    }
}

// The owner's position puts the symbol before (0) or behind (1) the number, and 2 and 3 do the
// same with a blank between; an unknown position such as 7 is treated like 0. The finished picture
// has @R in place of @$.
TEST(PictureRightAligned, CurrencyPlacedOnce)
{
    const struct
    {
        int position;
        const char *picture;
    } cases[] = {
        {0, "@R €999.99"}, {1, "@R 999.99€"}, {2, "@R € 999.99"}, {3, "@R 999.99 €"}, {7, "@R €999.99"},
    };
    for (const auto &c : cases) {
        RecordingOwner owner;
        owner.symbol = QStringLiteral("€");
        owner.position = c.position;
        RIGHTSLEFORMATTEDSTRING e(&owner, QStringLiteral("@$ 999.99"), QStringLiteral("N"), 2);
        e.setValue(rt::Value());
        EXPECT_EQ(e.PICTURE(), QString::fromUtf8(c.picture));
        // Setting a value a second time must not insert the symbol again, so the owner has still
        // heard of one picture change.
        e.setValue(rt::Value());
        ASSERT_EQ(owner.pictures.size(), 1u) << c.position;
        EXPECT_EQ(owner.pictures.front(), QString::fromUtf8(c.picture));
        // The symbol is now a literal of the picture, and reading the value must skip it.
        e.setValue(rt::Decimal::parse("12.5").value());
        EXPECT_EQ(e.value().toNumber(), rt::Decimal::parse("12.5").value()) << e.TEXT().toStdString();
    }
    // Without a symbol the picture keeps its "$".
    RecordingOwner none;
    // The recording owner has no symbol unless one is set, so the picture stays as given and no
    // change is reported.
    RIGHTSLEFORMATTEDSTRING e(&none, QStringLiteral("@$ 999.99"), QStringLiteral("N"), 2);
    e.setValue(rt::Value());
    EXPECT_EQ(e.PICTURE(), QStringLiteral("@$ 999.99"));
    EXPECT_TRUE(none.pictures.empty());
}

} // namespace

namespace {

// Random key sequences on the pictures the windows use: the text keeps the template's
// length and literals whatever is typed, pasted or deleted.
TEST(PictureEdit, RandomKeysKeepTheTemplate)
{
    const struct
    {
        const char *picture, *type;
    } pictures[] = {
        {"9.9999", "C"},
        {"99.9999", "C"},
        {"99.99.9999", "D"},
        {"9,999.99", "N"},
        {"999999999999999999.999999", "N"},
        {"@R 99-99", "C"},
        {"XXXXXXXX", "C"},
        {"@! XX", "C"},
        {"9999", "N"},
        {"@$ 9,999.99", "N"},
    };
    const QString alphabet = QStringLiteral("0123456789,.-+ aZä/:$");
    // A fixed seed repeats the same edits on every run, so a failure can be reproduced. Ten
    // pictures, three modes and two engines with 300 steps each make 18,000 edits.
    std::mt19937 random(20161231);
    for (const auto &p : pictures) {
        for (int mode = 0; mode < 3; ++mode) {
            for (int right = 0; right < 2; ++right) {
                std::unique_ptr<FORMATTEDSTRING> e;
                if (right)
                    e = std::make_unique<RIGHTSLEFORMATTEDSTRING>(nullptr, QString::fromUtf8(p.picture),
                                                                  QString::fromUtf8(p.type), mode);
                else
                    e = std::make_unique<FORMATTEDSTRING>(nullptr, QString::fromUtf8(p.picture),
                                                          QString::fromUtf8(p.type), mode);
                e->setValue(rt::Value());
                // The blank text serves as the pattern for the literals in the checks below.
                const QString empty = e->TEXT();
                const int n = e->TEMPLATELENGTH();
                for (int step = 0; step < 300; ++step) {
                    const int len = int(e->TEXT().size());
                    // Both ends run from -1 to len, and max() turns -1 into 0. They are drawn
                    // independently, so the selection may be empty or run backwards, and the
                    // engine has to bear both.
                    const int a = int(random() % (len + 2)) - 1;
                    const int b = int(random() % (len + 2)) - 1;
                    e->setSelection(std::max(a, 0), std::max(b, 0));
                    switch (random() % 6) {
                    case 0:
                        e->backspace();
                        break;
                    case 1:
                        e->deleteForward();
                        break;
                    case 2:
                        e->CUT();
                        break;
                    case 3:
                        // mid() gives fewer than four characters near the end of the alphabet, so
                        // shorter pastes occur as well.
                        e->paste(alphabet.mid(int(random() % alphabet.size()), 4));
                        break;
                    // Takes 4 and 5, so about a third of the steps type a character.
                    default:
                        e->typeChar(alphabet[int(random() % alphabet.size())]);
                        break;
                    }
                    const QString text = e->TEXT();
                    ASSERT_EQ(text.size(), n) << p.picture << " step " << step;
                    for (int i = 0; i < n; ++i) {
                        if (e->ISEDITPOS(i))
                            continue;
                        // A thousands point is the one literal that may turn blank, because it is
                        // not shown where no digit stands before it, as in "   12,50". The other
                        // literals must match the blank text exactly.
                        const bool thousands = e->TYPE() == u'N' && e->TEMPLATE()[i] == u',';
                        if (thousands)
                            ASSERT_TRUE(text[i] == e->THOUSANDSEPARATOR() || text[i] == u' ') << text.toStdString();
                        else
                            ASSERT_EQ(text[i], empty[i]) << p.picture << " '" << text.toStdString() << "'";
                    }
                    ASSERT_GE(e->caret(), 0);
                    // The caret may equal n, which is the place behind the last character.
                    ASSERT_LE(e->caret(), n);
                    (void)e->value();
                }
            }
        }
    }
}

} // namespace

namespace {

// The pictures the windows set, typed as a user would, read back as the windows read them.
TEST(PictureEdit, WindowPicturesTypedAndRead)
{
    // The value column shows what a caller gets. Character fields keep their trailing blanks, so
    // "4711" under eight places reads "4711    ". A missing second decimal does no harm: " 12,5 "
    // reads 12.5. A date without its year, "31.02.    ", reads as an empty date.
    struct Case
    {
        const char *picture, *type;
        int overwrite;
        const char *typed, *text;
        rt::Value value;
    } const cases[] = {
        {"9.9999", "C", 0, "32016", "3.2016", "3.2016"},
        {"99.9999", "C", 0, "072025", "07.2025", "07.2025"},
        {"9999", "C", 0, "2016", "2016", "2016"},
        {"99999999", "C", 0, "4711", "4711    ", "4711    "},
        {"9999999999999", "C", 0, "12a3", "123          ", "123          "},
        {"999999999", "C", 0, "1234567890", "123456789", "123456789"},
        {"99", "C", 0, "7", "7 ", "7 "},
        {"@99.99", "C", 0, "3112", "31.12", "31.12"},
        {"999.99", "N", 2, "12,5", " 12,5 ", rt::Decimal::parse("12.5").value()},
        {"9,999.99", "N", 2, "1234,56", "1.234,56", rt::Decimal::parse("1234.56").value()},
        {"9999999.99", "N", 2, "12,29", "     12,29", rt::Decimal::parse("12.29").value()},
        {"99.99.9999", "D", 2, "01032016", "01.03.2016", rt::Date::fromYmd(2016, 3, 1)},
        {" ", "D", 0, "29022016", "29.02.2016", rt::Date::fromYmd(2016, 2, 29)},
        {"99.99.9999", "D", 2, "3102", "31.02.    ", rt::Date()},
    };
    for (const auto &c : cases) {
        FORMATTEDSTRING e(nullptr, QString::fromUtf8(c.picture), QString::fromUtf8(c.type), c.overwrite);
        e.setValue(rt::Value());
        // Typing starts at the left edge, wherever setting the value has left the caret. The
        // verdicts of typeChar are ignored, so refused keys just vanish: "12a3" leaves 123, and
        // the tenth digit of "1234567890" finds no place.
        e.setCaret(0);
        for (QChar k : QString::fromUtf8(c.typed))
            e.typeChar(k);
        EXPECT_EQ(e.TEXT(), QString::fromUtf8(c.text)) << c.picture << " typed " << c.typed;
        EXPECT_TRUE(e.value() == c.value)
            << c.picture << " typed " << c.typed << " read " << e.value().toString().toStdString();
    }
}

} // namespace
