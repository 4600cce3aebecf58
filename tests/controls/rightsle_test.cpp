// The right-aligned edit on a real widget: number entry and paste through the keys,
// SETFIELD, the derived texts, the currency symbol, Up/Down and the read-only edit.
#include "controls/edits/rightsle.h"

#include "platform/gui/dialogwindow.h"
#include "platform/gui/picture.h"
#include "platform/runtime/datefunctions.h"
#include "platform/runtime/settings.h"
#include "support/bystander.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

// Delivers a key press straight to the widget. sendEvent ignores the keyboard focus and returns
// only once the event is handled, so a test can check the outcome on its next line. No key release
// follows.
void press(QWidget *w, int key, Qt::KeyboardModifiers m = Qt::NoModifier, const QString &text = {})
{
    QKeyEvent e(QEvent::KeyPress, key, m, text);
    QApplication::sendEvent(w, &e);
}

// Each character becomes its own press with key code 0, so the edit can only learn it from the
// event's text: "-5" arrives as a minus and then a 5.
void type(QWidget *w, const QString &text)
{
    for (QChar c : text)
        press(w, 0, Qt::NoModifier, QString(c));
}

class RightSleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The host has to exist before make(), which passes it to each edit as owner and numbers
        // the edits by its control count.
        host = std::make_unique<DIALOGWINDOW>(nullptr, QString(), false);
        host->surface()->resize(300, 200);
        edit = make();
        // Gives a field of ten characters with two decimals, matching the ten places of the
        // picture. This is why the expected texts below are padded to ten characters, such as "
        // 12,50".
        edit->setFieldType(u'N', 10, 2);
        edit->PICTURE("999,999.99");
        other = make();
        host->SHOW();
    }
    RIGHTSLE *make()
    {
        // The host takes ownership and the cast relies on addControl handing back the control it
        // was given. In a host without other controls the ids are 100 and 101, since the count is
        // read before the edit is added.
        auto *e = static_cast<RIGHTSLE *>(
            host->addControl(std::make_unique<RIGHTSLE>(host.get(), 100 + int(host->CONTROLS().size()))));
        // Here the new edit is already counted, so the first sits at y 40 and the second at y 70
        // and they do not overlap.
        e->widget()->setGeometry(10, 10 + 30 * int(host->CONTROLS().size()), 120, 21);
        return e;
    }
    QLineEdit *w() const { return edit->lineEdit(); }
    // Owns both edits; the raw pointers below are valid only as long as this host lives.
    std::unique_ptr<DIALOGWINDOW> host;
    RIGHTSLE *edit = nullptr;
    RIGHTSLE *other = nullptr;
};

TEST_F(RightSleTest, TypedDigitsComeFromTheRight)
{
    edit->VALUE(rt::Value(rt::Decimal::fromDouble(12.5)));
    ASSERT_EQ(edit->TEXTVALUE(), "     12,50");
    // Position 7 is just before the comma of "     12,50". A digit typed there pushes the whole
    // part to the left, giving 123,50, while the cursor stays at 7; Backspace takes the 3 out
    // again and 12 moves back right.
    w()->setCursorPosition(7);
    type(w(), "3");
    EXPECT_EQ(edit->TEXTVALUE(), "    123,50");
    EXPECT_EQ(w()->cursorPosition(), 7);
    EXPECT_TRUE(edit->MODIFIED());
    press(w(), Qt::Key_Backspace);
    EXPECT_EQ(edit->TEXTVALUE(), "     12,50");
    EXPECT_EQ(edit->VALUE().toNumber().toDouble(), 12.5);
}

TEST_F(RightSleTest, ADoubleClickSelectsAllAndTheNextKeyReplaces)
{
    edit->VALUE(rt::Value(rt::Decimal::fromDouble(12.5)));
    EXPECT_TRUE(edit->DOUBLECLICK());
    EXPECT_TRUE(edit->LALLSELECTED());
    // The minus replaces the selected 12,50 and the 5 joins it. Once the digit is in, the sign
    // belongs to the text and must no longer be marked as pending.
    type(w(), "-5");
    EXPECT_EQ(edit->TEXTVALUE(), "     -5,00");
    EXPECT_FALSE(edit->LMINUSPENDING());
}

TEST_F(RightSleTest, PasteTypesOnlyTheDigitsSignAndComma)
{
    // The brackets and the point are dropped and do not make the amount negative. 1234 fills the
    // whole part, the comma leads to the decimals and the 5 takes the first of them, so 1.234,50
    // results.
    QGuiApplication::clipboard()->setText(QStringLiteral("(1.234,5)"));
    edit->VALUE(rt::Value(rt::Decimal(0)));
    w()->setCursorPosition(7);
    edit->SETFOCUS();
    press(w(), Qt::Key_V, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(edit->TEXTVALUE(), "  1.234,50");
    // With nothing on the clipboard there is nothing to type, which RSLEPASTE reports as false.
    QGuiApplication::clipboard()->clear();
    EXPECT_FALSE(edit->RSLEPASTE());
}

TEST_F(RightSleTest, SetFieldReadsNumbersAndTimes)
{
    // The second argument carries the sign: -1 makes the unsigned text negative. In the next two
    // calls it is 1, so the brackets and the "$" vanish and the amount stays positive.
    EXPECT_EQ(edit->SETFIELD("1.234,50", -1), " -1.234,50");
    EXPECT_EQ(edit->SETFIELD("(1.234,50)", 1), "  1.234,50");
    EXPECT_EQ(edit->SETFIELD("$ 1.234,50", 1), "  1.234,50");
    EXPECT_TRUE(edit->SETFIELD("9.999.999", 1).contains(u'*')); // too wide for the picture
    other->PICTURE("99:99");
    EXPECT_EQ(other->SETFIELD("12:30", 1), "12:30");
    EXPECT_EQ(other->SETFIELD("12:30", -1), "12:30"); // no sign on a time
}

TEST_F(RightSleTest, DerivedTexts)
{
    edit->VALUE(rt::Value(rt::Decimal::fromDouble(12.5)));
    // Both texts use the decimal point of the picture, not the comma on display. ZEROPAD fills up
    // to the ten places: five zeros in front of the five characters of 12.50.
    EXPECT_EQ(edit->TRIMVALUE(), "12.50");
    EXPECT_EQ(edit->ZEROPAD(), "0000012.50");
    // This edit was given no numeric field type, so its text is only stripped of the blanks at
    // both ends.
    other->TEXTVALUE("  Meier ");
    EXPECT_EQ(other->TRIMVALUE(), "Meier");
    other->TEXTVALUE("");
    EXPECT_EQ(other->TRIMVALUE(), "");
}

TEST_F(RightSleTest, TheCurrencySymbolIsIgnoredOnceAndPlacedInThePicture)
{
    // The German locale: "€" after the amount with a blank.
    rt::applyGermanDefaults();
    EXPECT_EQ(edit->CURRENCYSYMBOL(), "€");
    // A second call on purpose: the count below shows that repeated calls do not add the symbol to
    // the ignored characters again.
    edit->CURRENCYSYMBOL();
    EXPECT_EQ(edit->CIGNORECHARS().count(QStringLiteral("€")), 1);
    EXPECT_EQ(edit->CURRENCYPOSITION(), 3);
    RIGHTSLEFORMATTEDSTRING engine(edit, QStringLiteral("$999.99"), QStringLiteral("N"));
    // Building the empty text rewrites the picture: the "$" and one 9 go, and a blank and the
    // symbol are appended. The second call must leave the result alone, not take another 9 or add
    // another symbol.
    engine.EMPTYVALUE();
    EXPECT_EQ(engine.PICTURE(), QString::fromUtf8("@R 99.99 €"));
    engine.EMPTYVALUE();
    EXPECT_EQ(engine.PICTURE(), QString::fromUtf8("@R 99.99 €"));
}

TEST_F(RightSleTest, UpAndDownMoveTheFocusWhenAsked)
{
    // Qt reports hasFocus only for a widget in the active window, so the focus checks below depend
    // on this.
    host->widget()->activateWindow();
    edit->SETFOCUS();
    QApplication::processEvents();
    // Down leaves the focus where it is until PROCESSARROWKEYS(true) turns the movement on.
    press(w(), Qt::Key_Down);
    EXPECT_TRUE(w()->hasFocus());
    edit->PROCESSARROWKEYS(true);
    press(w(), Qt::Key_Down);
    EXPECT_TRUE(other->lineEdit()->hasFocus());
    // The return value tells whether the key was used: 38 moves the focus back to the first edit
    // and gives 1, while 13 gives 0.
    EXPECT_EQ(other->PROCESSARROW(38), 1);
    EXPECT_TRUE(w()->hasFocus());
    EXPECT_EQ(edit->PROCESSARROW(13), 0);
}

TEST_F(RightSleTest, AReadOnlyEditLeavesKeysToTheBaseEdit)
{
    edit->VALUE(rt::Value(rt::Decimal::fromDouble(12.5)));
    edit->READONLY(true);
    w()->setCursorPosition(7);
    // The same key at the same place turns 12,50 into 123,50 in an editable field; here the text
    // must not change.
    type(w(), "3");
    EXPECT_EQ(edit->TEXTVALUE(), "     12,50");
}

TEST_F(RightSleTest, AFocusGainOnAnEmptyValuePlacesNothing)
{
    edit->VALUE(rt::Value(rt::Decimal(0)));
    edit->FOCUSSELECT(0);
    // Moves the focus away first, so that the later SETFOCUS is a real gain of focus.
    other->SETFOCUS();
    QApplication::processEvents();
    w()->setCursorPosition(5);
    edit->SETFOCUS();
    QApplication::processEvents();
    EXPECT_TRUE(edit->LALLSELECTED()); // set, though nothing is selected
    // Fails only when the whole text is selected and the cursor is at 0 as well; either one alone
    // passes.
    EXPECT_FALSE(w()->selectedText() == edit->TEXTVALUE() && w()->cursorPosition() == 0);
}

} // namespace

namespace {

class AligningOwner : public DIALOGWINDOW
{
public:
    AligningOwner() : DIALOGWINDOW(nullptr, QString(), false) {}
    QString className() const override { return QStringLiteral("ALIGNINGOWNER"); }
    bool respondsTo(rt::Symbol m) const override
    {
        // Adds one message to those the base window answers. An owner's answer here decides
        // whether an edit can join its alignment.
        return m == rt::Symbol("__ADDALIGN") || DIALOGWINDOW::respondsTo(m);
    }
    rt::Value send(rt::Symbol m, const std::vector<rt::Value> &args) override
    {
        if (m == rt::Symbol("__ADDALIGN")) {
            // Records the second argument, the alignment; at() throws if the message comes with
            // fewer than two.
            aligned.push_back(args.at(1).toNumber().toDouble());
            return {};
        }
        return DIALOGWINDOW::send(m, args);
    }
    std::vector<double> aligned;
};

TEST(RightSleAlignment, EditAndButtonJoinTheOwnersAlignment)
{
    AligningOwner owner;
    // Declared after the owner, so it is destroyed before the window it points to.
    RIGHTSLE edit(&owner, 1);
    edit.widget()->setGeometry(0, 0, 100, 21);
    edit.OWNERALIGNMENT(3);
    EXPECT_EQ(edit.NOWNERALIGNMENT(), 3);
    edit.ASSIGNIMAGE("rsle_CALUP"); // the new button joins as well
    // Three messages in all after both calls, so a join too many fails the test just as a missing
    // one does.
    EXPECT_EQ(owner.aligned, (std::vector<double>{3, 3, 3}));
    DIALOGWINDOW plain(nullptr, QString(), false);
    RIGHTSLE lone(&plain, 2);
    // A plain window does not take part in the alignment, so the requested 3 is not kept.
    lone.OWNERALIGNMENT(3);
    EXPECT_EQ(lone.NOWNERALIGNMENT(), 0);
}

} // namespace

namespace {

TEST(RightSleEngine, ACurrencyPictureShowsTheSymbolAndCutsCloseUpTowardsTheSeparator)
{
    // Must come before the "$" picture is used, because the engine takes symbol and position from
    // these settings.
    rt::applyGermanDefaults();
    DIALOGWINDOW host(nullptr, QString(), false);
    RIGHTSLE money(&host, 1);
    money.setFieldType(u'N', 10, 2);
    money.PICTURE("$999.99");
    money.VALUE(rt::Value());
    EXPECT_TRUE(money.TEXTVALUE().endsWith(QString::fromUtf8(" €"))) << money.TEXTVALUE().toStdString();
    EXPECT_TRUE(dynamic_cast<RIGHTSLEFORMATTEDSTRING *>(money.formattedString()) != nullptr);

    RIGHTSLE number(&host, 2);
    number.setFieldType(u'N', 10, 2);
    number.PICTURE("999,999.99");
    number.VALUE(rt::Value(rt::Decimal::fromDouble(123.5)));
    ASSERT_EQ(number.TEXTVALUE(), "    123,50");
    // Positions 5 to 8 hold "23,5". The cut removes the digits 2, 3 and 5 but not the comma: the 1
    // moves up to it from the left and the last 0 from the right, which leaves the value 1.
    number.lineEdit()->setSelection(5, 4); // "23,5" across the separator
    QKeyEvent cut(QEvent::KeyPress, Qt::Key_X, Qt::ControlModifier);
    QApplication::sendEvent(number.lineEdit(), &cut);
    EXPECT_EQ(number.VALUE().toNumber().toDouble(), 1.0);
    EXPECT_TRUE(number.TEXTVALUE().contains(u',')); // the separator stays
}

} // namespace

namespace {

// Symbol and position come from the locale settings, read when the engine first builds
// the empty text of a "$" picture; no symbol keeps the "$".
TEST(RightSleCurrency, SymbolAndPositionFollowTheLocaleSettings)
{
    // Positions 0 and 1 put the symbol directly before or after the amount, 2 and 3 do so with a
    // blank between. An unknown position such as 7 gives the same picture as 0.
    const struct
    {
        const char *symbol;
        int position;
        const char *picture;
    } cases[] = {
        {"CHF", 0, "@R CHF99.99"},  {"CHF", 1, "@R 99.99CHF"}, {"CHF", 2, "@R CHF 99.99"},
        {"CHF", 3, "@R 99.99 CHF"}, {"CHF", 7, "@R CHF99.99"}, {"", 3, "$999.99"},
    };
    DIALOGWINDOW host(nullptr, QString(), false);
    for (const auto &c : cases) {
        rt::settings().currencySymbol = c.symbol;
        rt::settings().currencyPosition = c.position;
        // A new edit and engine for each case, made after the settings are changed, so no
        // rewritten picture or ignored character carries over from the case before.
        RIGHTSLE edit(&host, 1);
        RIGHTSLEFORMATTEDSTRING engine(&edit, QStringLiteral("$999.99"), QStringLiteral("N"));
        engine.EMPTYVALUE();
        EXPECT_EQ(engine.PICTURE(), QString::fromLatin1(c.picture)) << c.symbol << " " << c.position;
        // The setting comes back as it is, even the 7 that the picture treats like 0.
        EXPECT_EQ(edit.CURRENCYPOSITION(), c.position) << c.symbol;
        EXPECT_EQ(edit.CIGNORECHARS().contains(QStringLiteral("CHF")), c.symbol[0] != 0) << c.symbol;
    }
    // The settings are global and outlive this test, so the values of the last case must not
    // remain for later ones.
    rt::applyGermanDefaults();
    EXPECT_EQ(QString::fromStdString(rt::settings().currencySymbol), QStringLiteral("€"));
    EXPECT_EQ(rt::settings().currencyPosition, 3);
}

// The edit's end detaches its own event filter only: another object among the edit
// widget's children keeps its state.
TEST(RightSleLifetime, EndingTheEditLeavesOtherChildrenOfItsWidgetAlone)
{
    DIALOGWINDOW host(nullptr, QString(), false);
    auto edit = std::make_unique<RIGHTSLE>(&host, 1);
    // Lives outside the edit so that it can still be read after the reset, and starts at 0 so that
    // a marker never written shows up.
    quintptr seen = 0;
    new testsupport::Bystander(edit->lineEdit(), &seen);
    edit.reset();
    EXPECT_EQ(seen, testsupport::Bystander::kMarker);
}

} // namespace
