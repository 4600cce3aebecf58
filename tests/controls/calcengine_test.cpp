// The calculators' engine: key sequences through the inline and the pop-up rules.
#include "controls/calculator/calcengine.h"

#include "platform/runtime/settings.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace controls;

namespace {

// Types a sequence: digits and points are typed into the text, everything else is an
// operation. Tokens are separated by blanks.
QString typeInline(CalcEngine &e, const QString &keys)
{
    // A number is appended as one token, so "200" is a single step, and only the first character
    // decides between number and operation. AUTOCLEAR runs before either kind, which lets the
    // engine drop a finished result or an error before the new input takes effect.
    for (const QString &k : keys.split(u' ', Qt::SkipEmptyParts)) {
        if (k[0].isDigit() || k[0] == u'.') {
            e.AUTOCLEAR();
            e.setText(e.text() + k);
        } else {
            e.AUTOCLEAR();
            e.DOOPERATION(k[0]);
        }
    }
    return e.text();
}

// A row of input and expected display, used both for key sequences and for the raw texts of the
// tidying test.
struct Sequence
{
    const char *keys;
    const char *shown;
};

TEST(InlineCalculator, RepeatedEqualsUsesTheShownResult)
{
    // Operations run strictly from left to right: 2 + 3 * 4 is 5 * 4 = 20. The first extra "="
    // combines the result with the first operand, and the next one combines the shown result with
    // itself: 3 * 2 gives 6, then 6 * 3 = 18, then 18 * 18 = 324. Whole results keep a trailing
    // point.
    const Sequence cases[] = {
        {"2 + 3 =", "5."}, {"2 + 3 = =", "7."}, {"2 + 3 = = =", "14."}, {"3 * 2 = = =", "324."}, {"2 + 3 * 4 =", "20."},
        {"2 + 3 *", "5."}, {"5 =", "5."},       {"2.5 * 2 =", "5."},    {"1 / 4 =", "0.25"},
    };
    for (const auto &c : cases) {
        // A new engine for each case, because pending operations and flags would carry over.
        CalcEngine e(CalcEngine::Kind::Inline);
        EXPECT_EQ(typeInline(e, c.keys), QString::fromLatin1(c.shown)) << c.keys;
    }
}

TEST(InlineCalculator, EqualsStoresTheValue)
{
    CalcEngine e(CalcEngine::Kind::Inline);
    typeInline(e, "2 + 3 =");
    EXPECT_TRUE(e.equalsDone);
    EXPECT_EQ(e.equalsValue, 5);
    EXPECT_TRUE(e.LKEEPTEXT);
}

TEST(InlineCalculator, PercentAddsItsShare)
{
    CalcEngine e(CalcEngine::Kind::Inline);
    typeInline(e, "200 + 10");
    // The share is taken from the pending operand: 10 % of 200 is 20, and 200 + 20 gives 220.
    e.DOOPERATION(u'%');
    EXPECT_EQ(e.text(), "220.");
    EXPECT_EQ(e.NENTRYSTATE, 1);
}

TEST(InlineCalculator, DivisionByZeroShowsErrorUntilTheNextCharacter)
{
    CalcEngine e(CalcEngine::Kind::Inline);
    EXPECT_EQ(typeInline(e, "5 / 0 +"), "Error");
    EXPECT_TRUE(e.LCALCERROR);
    // The next character clears text and error; "+" stays pending on the operand 0.
    EXPECT_EQ(typeInline(e, "7"), "7");
    EXPECT_FALSE(e.LCALCERROR);
    EXPECT_EQ(typeInline(e, "="), "7.");
    // After "=" the next character clears the error too.
    CalcEngine f(CalcEngine::Kind::Inline);
    EXPECT_EQ(typeInline(f, "5 / 0 ="), "Error");
    EXPECT_EQ(typeInline(f, "7"), "7");
    EXPECT_FALSE(f.LCALCERROR);
}

TEST(PopupCalculator, RepeatedEqualsKeepsTheFirstOperand)
{
    const Sequence cases[] = {
        {"2 + 3 =", "5."},      {"2 + 3 = =", "7."},   {"2 + 3 = = =", "9."}, {"3 * 2 = = =", "54."},
        {"2 + 3 * 4 =", "20."}, {"200 % 10 =", "20."}, {"9 + 16 S", "4."},    {"9 + 16 S =", "13."},
        {"5 + =", "10."},       {"5 + +", "10."},      {"5 / 0 =", "Error"},  {"2 ^ 10 =", "1024."},
        {"4 I", "0.25"},        {"2 + 3 C", "0.0"},
    };
    for (const auto &c : cases) {
        PopupCalcModel m;
        m.open({});
        m.clear(); // digits start a new number instead of adding to "0.0"
        // Empty parts are kept by this split, so the keys must be separated by exactly one blank;
        // an empty token would have no first character to read. Digits are entered one at a time,
        // and a decimal point would be taken for an operation.
        for (const QString &k : QString::fromLatin1(c.keys).split(u' ')) {
            if (k[0].isDigit())
                for (QChar d : k)
                    m.digit(d.digitValue());
            else
                m.op(k[0]);
        }
        EXPECT_EQ(m.display(), QString::fromLatin1(c.shown)) << c.keys;
    }
}

TEST(PopupCalculator, PercentAfterAPendingPlus)
{
    PopupCalcModel m;
    m.open({});
    m.clear();
    m.digit(2), m.digit(0), m.digit(0);
    m.op(u'+');
    m.digit(1), m.digit(0);
    m.op(u'%');
    EXPECT_EQ(m.display(), "220.");
    EXPECT_EQ(m.engine().NENTRYSTATE, 1);
}

TEST(PopupCalculator, ErrorIgnoresOperationsUntilADigit)
{
    PopupCalcModel m;
    m.open({});
    m.clear();
    m.digit(5), m.op(u'/'), m.digit(0), m.op(u'=');
    // Neither an operation nor the "c" key leaves the error state; only the digit below does.
    m.op(u'+');
    m.op(u'c');
    EXPECT_EQ(m.display(), "Error");
    m.digit(7);
    EXPECT_EQ(m.display(), "7");
    EXPECT_FALSE(m.engine().LCALCERROR);
}

TEST(PopupCalculator, StartValueAndFirstDigits)
{
    PopupCalcModel m;
    m.open("12.50");
    EXPECT_EQ(m.display(), "12.5");
    // Digits continue the start value instead of replacing it, which is why the other tests clear
    // the display first.
    m.digit(3);
    EXPECT_EQ(m.display(), "12.53");
    PopupCalcModel empty;
    empty.open({});
    EXPECT_EQ(empty.display(), "0.0");
    PopupCalcModel bad;
    bad.openWithInvalidStart();
    EXPECT_EQ(bad.display(), "Error");
}

TEST(PopupCalculator, SaveExitCompletesThePendingOperation)
{
    PopupCalcModel m;
    m.open({});
    m.clear();
    m.digit(4), m.op(u'*'), m.digit(5);
    // No "=" was pressed: leaving with the value finishes 4 * 5 by itself.
    EXPECT_EQ(m.saveExit(), "20.");
}

TEST(PopupCalculator, MemoryKeys)
{
    PopupCalcModel m;
    m.open({});
    m.clear();
    m.digit(5);
    m.memPlus();
    // The number is right-aligned to twelve characters: ten blanks and the two of "5.".
    EXPECT_EQ(m.memoryLine(), QStringLiteral("M=") + QString(10, u' ') + "5.");
    m.memMinus();
    // Subtracting the shown 5 brings the memory to 0, which counts as empty and blanks the line.
    EXPECT_EQ(m.memoryLine(), "");
    EXPECT_EQ(m.memory(), 0);
    m.memRecall(); // nothing in memory: the display stays
    EXPECT_EQ(m.display(), "5");
    m.memPlus();
    m.clear();
    m.memRecall();
    // Recall puts the padded text on the display, blanks included.
    EXPECT_EQ(m.display(), QString(10, u' ') + "5.");
}

TEST(PopupCalculator, SignAndDisplayTidying)
{
    PopupCalcModel m;
    m.open({});
    m.setDisplay("12");
    m.plusMinus();
    EXPECT_EQ(m.display(), "-12");
    m.plusMinus();
    EXPECT_EQ(m.display(), "12");
    m.setDisplay("");
    m.plusMinus();
    EXPECT_EQ(m.display(), "");

    // Only the last point survives, so "12.5." becomes "125.". A leading point gets a zero, and
    // one leading zero is removed per call: "007" becomes "07".
    const Sequence tidy[] = {{"12.5.", "125."}, {".5.", "5."}, {".5", "0.5"}, {"007", "07"}};
    for (const auto &c : tidy) {
        m.setDisplay(QString::fromLatin1(c.keys));
        m.tidyDisplay();
        EXPECT_EQ(m.display(), QString::fromLatin1(c.shown)) << c.keys;
    }
}

TEST(CalcNumberText, FloatToStringAndBack)
{
    // Fifteen whole digits are the most that fit; 1e15 needs sixteen and turns into the error
    // text.
    struct
    {
        double x;
        const char *text;
    } cases[] = {{5, "5."},          {0, "0."},      {2.5, "2.5"},
                 {-12.25, "-12.25"}, {-0.5, "-0.5"}, {999999999999999.0, "999999999999999."},
                 {1e15, "Error"}};
    for (const auto &c : cases) {
        CalcEngine e(CalcEngine::Kind::Popup);
        EXPECT_EQ(e.FLOATTOSTRING(c.x), QString::fromLatin1(c.text)) << c.x;
    }
    CalcEngine e(CalcEngine::Kind::Popup);
    EXPECT_EQ(e.STRINGTOFLOAT("12.125"), 12.125);
    // Converting a text also records how many decimals it had, three for "12.125".
    EXPECT_EQ(e.decimals, 3);
}

TEST(CalcNumberText, TheProcessSettingsStayUntouched)
{
    // The inputs have five and seven decimals, so a conversion that adjusted the process-wide
    // setting instead of its own count could show up as a difference here.
    const int before = rt::settings().decimals;
    CalcEngine e(CalcEngine::Kind::Popup);
    e.FLOATTOSTRING(1.23456);
    e.STRINGTOFLOAT("1.1234567");
    EXPECT_EQ(rt::settings().decimals, before);
}

} // namespace
