// The date edit on a real window: its button, Space and F4, the keypad day step, the
// context menu, the calendar pop-up and the hand-back of the chosen date.
#include "controls/calendar/dlgpecalendar.h"
#include "controls/edits/datesle.h"
#include "controls/edits/slebutton.h"
#include "platform/gui/dialogwindow.h"
#include "platform/runtime/datefunctions.h"
#include "support/scriptedreplies.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <gtest/gtest.h>

namespace {

// Sends the press and then the release with sendEvent, so the edit has handled both when the
// helper returns and the caller can check the result at once. The key code alone is not enough for
// a character key: Qt's line edit inserts the event's text, so callers pass both.
void key(QWidget *w, int k, Qt::KeyboardModifiers m = Qt::NoModifier, const QString &text = {})
{
    QKeyEvent press(QEvent::KeyPress, k, m, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, k, m, text);
    QApplication::sendEvent(w, &release);
}

// Aims at the middle of the widget, so the press and the release both land inside it, as a button
// needs for a click. The release carries NoButton as its button state because the left button is
// no longer held by then.
void click(QWidget *w)
{
    const QPointF p(w->width() / 2.0, w->height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, p, w->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, p, w->mapToGlobal(p), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

rt::Date ymd(int y, int m, int d)
{
    return rt::Date::fromYmd(y, m, d);
}

// The host owns both edits through addControl; edit and next only point into it. Today is pinned
// to 15.03.2016, and every test that puts in today relies on that date.
class DateEditTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The pinned date is global to the program, which is why TearDown takes it back again.
        rt::Date::setToday(ymd(2016, 3, 15));
        host = std::make_unique<DIALOGWINDOW>(nullptr, QString(), false);
        host->surface()->resize(400, 200);
        edit = static_cast<DATESLE *>(host->addControl(std::make_unique<DATESLE>(host.get(), 101)));
        edit->NAMESYM(rt::Symbol("MGEBDAT"));
        // This is the whole field. The calendar button takes 34 of the 100 pixels, so the line
        // edit itself ends up 66 wide.
        edit->widget()->setGeometry(10, 10, 100, 21);
        next = static_cast<SINGLELINEEDIT *>(host->addControl(std::make_unique<SINGLELINEEDIT>(host.get(), 102)));
        next->widget()->setGeometry(10, 50, 100, 21);
        // The window has to be shown: in Qt a child of a hidden parent reports itself as not
        // visible and cannot receive the focus.
        host->SHOW();
    }
    void TearDown() override { rt::Date::setToday({}); }
    QLineEdit *w() const { return edit->lineEdit(); }

    std::unique_ptr<DIALOGWINDOW> host;
    DATESLE *edit = nullptr;
    SINGLELINEEDIT *next = nullptr;
};

// The button is cut out of the edit's own width: 100 - 34 = 66 stay for the text, and the button
// starts at 10 + 66 = 76. It is one pixel taller than the edit.
TEST_F(DateEditTest, TheCalendarButtonSitsInsideTheRightEnd)
{
    ASSERT_NE(edit->PB(), nullptr);
    EXPECT_EQ(w()->width(), 66);
    const QRect b = edit->PB()->widget()->geometry();
    EXPECT_EQ(b.width(), 34);
    EXPECT_EQ(b.x(), 76);
    EXPECT_EQ(b.height(), 22);
    // fullRect counts the edit and its button together, so it gives back the rectangle that was
    // set and not the narrowed line edit.
    EXPECT_EQ(edit->fullRect(), QRect(10, 10, 100, 21));
    // Moving the edit moves the button by the same offset.
    edit->widget()->move(20, 10);
    EXPECT_EQ(edit->PB()->widget()->x(), 86);
    // A plain move must not cut the button's width off a second time, which would leave 66 - 34 =
    // 32.
    EXPECT_EQ(w()->width(), 66);
}

// The button has no state of its own to look after: it follows the edit when that becomes
// read-only, disabled or hidden, and comes back with it.
TEST_F(DateEditTest, ReadOnlyAndDisabledEditsDisableTheButton)
{
    edit->READONLY(true);
    EXPECT_FALSE(edit->PB()->ISENABLED());
    edit->READONLY(false);
    EXPECT_TRUE(edit->PB()->ISENABLED());
    edit->DISABLE();
    EXPECT_FALSE(edit->PB()->ISENABLED());
    // DISABLE also switches the edit to read-only, and ENABLE undoes both.
    EXPECT_TRUE(edit->READONLY());
    edit->ENABLE();
    EXPECT_TRUE(edit->PB()->ISENABLED());
    EXPECT_FALSE(edit->READONLY());
    edit->HIDE();
    EXPECT_FALSE(edit->PB()->widget()->isVisible());
    edit->SHOW();
    EXPECT_TRUE(edit->PB()->widget()->isVisible());
}

TEST_F(DateEditTest, StartsEmptyAndSpacePutsInToday)
{
    EXPECT_TRUE(edit->VALUE().toDate().isEmpty());
    // An empty date keeps its two separators, with blanks where the digits go, so the text is ten
    // characters long even without a date.
    EXPECT_EQ(edit->TEXTVALUE(), "  .  .    ");
    key(w(), Qt::Key_Space, Qt::NoModifier, " ");
    EXPECT_EQ(edit->VALUE().toDate(), ymd(2016, 3, 15));
    EXPECT_EQ(edit->TEXTVALUE(), "15.03.2016");
    EXPECT_TRUE(edit->VALUECHANGED());
    // Space replaces a date that is already there; it does not act on empty edits alone.
    edit->VALUE(rt::Value(ymd(2001, 1, 1)));
    key(w(), Qt::Key_Space, Qt::NoModifier, " ");
    EXPECT_EQ(edit->VALUE().toDate(), ymd(2016, 3, 15));
}

TEST_F(DateEditTest, KeypadPlusAndMinusStepOverMonthAndYearEnds)
{
    // 2016 is a leap year and 2015 is not: one day before 01.03.2016 is 29.02.2016, while one day
    // after 28.02.2015 is already 01.03.2015.
    const struct
    {
        rt::Date from;
        int key;
        const char *text;
    } cases[] = {{ymd(2015, 12, 31), Qt::Key_Plus, "01.01.2016"},
                 {ymd(2016, 3, 1), Qt::Key_Minus, "29.02.2016"},
                 {ymd(2016, 1, 1), Qt::Key_Minus, "31.12.2015"},
                 {ymd(2015, 2, 28), Qt::Key_Plus, "01.03.2015"}};
    for (const auto &c : cases) {
        edit->VALUE(rt::Value(c.from));
        // The keypad modifier is what makes this a day step. The same character from the main keys
        // is treated as typed text, as the next test shows.
        key(w(), c.key, Qt::KeypadModifier, c.key == Qt::Key_Plus ? "+" : "-");
        EXPECT_EQ(edit->TEXTVALUE(), QString::fromLatin1(c.text));
    }
}

TEST_F(DateEditTest, PlusOnAnInvalidTextBeepsAndChangesNothing)
{
    key(w(), Qt::Key_Plus, Qt::KeypadModifier, "+");
    EXPECT_EQ(edit->TEXTVALUE(), "  .  .    ");
    EXPECT_EQ(edit->beepCount(), 0); // the keypad key does nothing on an invalid date
    // Without the keypad modifier the plus is an ordinary character that the date picture refuses,
    // hence the beep.
    key(w(), Qt::Key_Plus, Qt::NoModifier, "+");
    EXPECT_EQ(edit->beepCount(), 1);
    EXPECT_EQ(edit->TEXTVALUE(), "  .  .    ");
    edit->VALUE(rt::Value(ymd(2016, 3, 1)));
    key(w(), Qt::Key_Minus, Qt::NoModifier, "-");
    // The count runs on from the plus above, so 1 means that the minus on a valid date added no
    // beep.
    EXPECT_EQ(edit->beepCount(), 1);
    EXPECT_EQ(edit->TEXTVALUE(), "01.03.2016"); // never inserted
}

// Typed digits that make no date read as the empty date; the edit tells them from an edit
// left empty, so a save does not store the empty date over the one the field held.
TEST_F(DateEditTest, DigitsThatMakeNoDateAreToldFromAnEmptyEdit)
{
    // 31021960 fills every place but names 31 February, and 2412 stops after the day and month.
    // Both are invalid, while 24122026 is a real date.
    const struct
    {
        const char *typed;
        bool invalid;
    } cases[] = {{"31021960", true}, {"2412", true}, {"24122026", false}, {"", false}};
    for (const auto &c : cases) {
        // Puts the blank picture back, so digits left over from the case before cannot complete or
        // spoil the next one.
        edit->VALUE(rt::Value(rt::Date()));
        w()->setFocus();
        // The digits are typed from the first place on, so the caret has to stand before the day.
        w()->home(false);
        // Qt numbers its digit keys in sequence, so Key_0 plus the digit's value gives the
        // matching key.
        for (const char *p = c.typed; *p; ++p)
            key(w(), Qt::Key_0 + (*p - '0'), Qt::NoModifier, QString(QLatin1Char(*p)));
        EXPECT_EQ(edit->holdsInvalidDate(), c.invalid) << c.typed << " -> " << edit->TEXTVALUE().toStdString();
    }
}

// The calendar starts on 29.02.2016, Right goes one day on to 01.03.2016 and Enter hands that date
// back to the edit.
TEST_F(DateEditTest, F4OpensTheCalendarOnTheEditsDateAndTakesTheChoice)
{
    edit->VALUE(rt::Value(ymd(2016, 2, 29)));
    testsupport::ScriptedReplies replies;
    // The reply must be in place before the key is sent, because the dialog runs and closes inside
    // that call.
    replies.dialog("DLGPECALENDAR", [](DIALOGWINDOW &d) {
        auto &cal = *static_cast<DLGPECALENDAR &>(d).calendar();
        EXPECT_EQ(cal.CURRENTDATE(), ymd(2016, 2, 29));
        EXPECT_EQ(cal.FIRSTDAYOFWEEK(), 2); // German locale: Monday first
        EXPECT_EQ(d.CAPTION(), "Calendar");
        cal.KEYPRESS(39); // Right
        cal.KEYPRESS(13); // Enter
    });
    key(w(), Qt::Key_F4);
    // Proves that the dialog really opened. Otherwise the checks inside the reply would be skipped
    // without a word.
    EXPECT_EQ(replies.remaining(), 0);
    EXPECT_EQ(edit->VALUE().toDate(), ymd(2016, 3, 1));
    EXPECT_TRUE(edit->VALUECHANGED());
}

// The calendar needs some day to start on and takes today, but that day is only a proposal: after
// Escape it must not reach the edit or mark it as changed.
TEST_F(DateEditTest, CancellingAnEmptyEditsCalendarLeavesItEmpty)
{
    testsupport::ScriptedReplies replies;
    replies.dialog("DLGPECALENDAR", [](DIALOGWINDOW &d) {
        auto &cal = *static_cast<DLGPECALENDAR &>(d).calendar();
        EXPECT_EQ(cal.CURRENTDATE(), ymd(2016, 3, 15)); // opens on today
        cal.KEYPRESS(27);                               // Escape
    });
    key(w(), Qt::Key_F4);
    EXPECT_TRUE(edit->VALUE().toDate().isEmpty());
    EXPECT_FALSE(edit->VALUECHANGED());
}

// The click does not open the calendar itself. It sets LSENDFROMBUTTON and posts a double-click to
// the edit; handling that message opens the dialog and clears the flag. Enter without a move then
// takes today, since the edit was empty.
TEST_F(DateEditTest, TheButtonPostsTheDoubleClickThatOpensTheCalendar)
{
    testsupport::ScriptedReplies replies;
    bool fromButton = false;
    replies.dialog("DLGPECALENDAR", [&](DIALOGWINDOW &d) {
        fromButton = true;
        static_cast<DLGPECALENDAR &>(d).calendar()->KEYPRESS(13);
    });
    click(edit->PB()->widget());
    EXPECT_TRUE(edit->LSENDFROMBUTTON); // set until the posted double-click arrives
    // Posted events wait in the queue until it is worked off, so the dialog cannot have appeared
    // before this call.
    QApplication::processEvents();
    EXPECT_TRUE(fromButton);
    EXPECT_FALSE(edit->LSENDFROMBUTTON);
    EXPECT_EQ(edit->VALUE().toDate(), ymd(2016, 3, 15));
}

TEST_F(DateEditTest, CtrlEnterAndTheContextMenu)
{
    testsupport::ScriptedReplies replies;
    replies.dialog("DLGPECALENDAR", [](DIALOGWINDOW &d) { static_cast<DLGPECALENDAR &>(d).calendar()->KEYPRESS(27); });
    key(w(), Qt::Key_Return, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(replies.remaining(), 0);

    // The menu's commands are sent straight to the edit, without a menu being opened.
    EXPECT_TRUE(edit->COMMAND(FILE_TODAY));
    EXPECT_EQ(edit->VALUE().toDate(), ymd(2016, 3, 15));
    // The first reply was used up by Ctrl+Enter, so the second calendar needs one of its own.
    replies.dialog("DLGPECALENDAR", [](DIALOGWINDOW &d) { static_cast<DLGPECALENDAR &>(d).calendar()->KEYPRESS(27); });
    edit->DOUBLEASTODAY(true);
    EXPECT_TRUE(edit->COMMAND(FILE_CALENDAR)); // the menu opens the calendar even so
    // The command gets past the setting without leaving it switched off for the next double-click.
    EXPECT_TRUE(edit->DOUBLEASTODAY());
    const MenuRef menu = edit->CONTEXTMENU();
    ASSERT_TRUE(menu);
    // Asserted and not just expected, because the lines below index into this one item's children.
    ASSERT_EQ(menu->ITEMS().size(), 1u);
    EXPECT_EQ(menu->ITEMS()[0].children[0].caption, "&Today");
    EXPECT_EQ(menu->ITEMS()[0].children[1].caption, "&Calendar...");
}

TEST_F(DateEditTest, DoubleAsTodayPutsInTodayOnADoubleClickIntoTheEdit)
{
    edit->DOUBLEASTODAY(true);
    EXPECT_TRUE(edit->DOUBLECLICK()); // no dialog: the strict guard would fail the test
    EXPECT_EQ(edit->TEXTVALUE(), "15.03.2016");
}

// Enter goes on to the next edit by default. NDIRECTION 0 keeps the focus where it is, and so does
// PROCESSENTERKEY(false), even with NDIRECTION back at 1.
TEST_F(DateEditTest, EnterMovesTheFocusByDirection)
{
    edit->SETFOCUS();
    QApplication::processEvents();
    key(w(), Qt::Key_Return);
    EXPECT_TRUE(next->lineEdit()->hasFocus());
    edit->SETFOCUS();
    edit->NDIRECTION = 0;
    key(w(), Qt::Key_Return);
    EXPECT_TRUE(w()->hasFocus());
    edit->PROCESSENTERKEY(false);
    edit->NDIRECTION = 1;
    key(w(), Qt::Key_Return);
    EXPECT_TRUE(w()->hasFocus());
}

// No reply is scripted here, so F4 must not bring up the calendar at all.
TEST_F(DateEditTest, ReadOnlyIgnoresSpaceAndF4)
{
    edit->READONLY(true);
    key(w(), Qt::Key_Space, Qt::NoModifier, " ");
    key(w(), Qt::Key_F4);
    EXPECT_TRUE(edit->VALUE().toDate().isEmpty());
}

// Three outcomes on gaining the focus: caret at the start, everything selected, or the caret back
// where it stood when the focus left.
TEST_F(DateEditTest, FocusGainPlacesTheCaretOrSelectsAll)
{
    edit->VALUE(rt::Value(ymd(2016, 3, 1)));
    next->SETFOCUS();
    QApplication::processEvents();
    // Moves the caret away from the start while the other edit has the focus, so the 0 checked
    // below can only come from the focus change.
    w()->setCursorPosition(5);
    edit->SETFOCUS();
    QApplication::processEvents();
    EXPECT_EQ(w()->cursorPosition(), 0); // focus selection 2
    edit->FOCUSSELECT(0);
    // The focus has to leave first: Qt sends no focus-in event to a widget that already has it.
    next->SETFOCUS();
    edit->SETFOCUS();
    QApplication::processEvents();
    EXPECT_EQ(w()->selectedText(), "01.03.2016");
    EXPECT_TRUE(edit->LALLSELECTED());
    edit->FOCUSSELECT(2);
    edit->LREMEMBERPOSITION = true;
    w()->setCursorPosition(4);
    next->SETFOCUS();
    QApplication::processEvents();
    // The caret is noted when the focus leaves. On return the remembered 4 wins over the start
    // position that focus selection 2 would give.
    EXPECT_EQ(edit->NLASTCARET(), 4);
    edit->SETFOCUS();
    QApplication::processEvents();
    EXPECT_EQ(w()->cursorPosition(), 4);
}

} // namespace

namespace {

// The older button is 28 pixels wide, which leaves 100 - 28 = 72 for the edit. LOLDBUTTON is set
// before the image is assigned, and PB then holds the older class.
TEST(OlderEditButton, TogglesAndDropsItsBitmaps)
{
    DIALOGWINDOW host(nullptr, QString(), false);
    RIGHTSLE edit(&host, 1);
    edit.LOLDBUTTON = true;
    edit.widget()->setGeometry(0, 0, 100, 21);
    edit.ASSIGNIMAGE("rsle_CALUP");
    auto *old = dynamic_cast<SLEBUTTONOLD *>(edit.PB());
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(old->widget()->width(), 28);
    EXPECT_EQ(edit.widget()->width(), 72);
    EXPECT_FALSE(old->HBITMAPUP.isNull());
    EXPECT_FALSE(old->HBITMAPDOWN.isNull());
    old->LTWOSTATE = true;
    // SETSTATE(true) followed by SETSTATE(false) makes one click. With LTWOSTATE the button stays
    // down after it until the next full click.
    old->SETSTATE(true);
    old->SETSTATE(false);
    EXPECT_TRUE(old->LDOWN); // the first click latches
    old->SETSTATE(true);
    old->SETSTATE(false);
    EXPECT_FALSE(old->LDOWN); // the second releases
    // DESTROY lets go of the pictures but not of the object, so its members can still be read.
    old->DESTROY();
    EXPECT_TRUE(old->HBITMAPUP.isNull());
    EXPECT_TRUE(old->HBITMAPDOWN.isNull());
}

// A bitmap that is found takes the place of the caption, which becomes empty. A name that yields
// no bitmap must leave the text alone, or the button would show nothing.
TEST(EditButton, AnEmptyBitmapNameChangesNothing)
{
    DIALOGWINDOW host(nullptr, QString(), false);
    WMNEWBITMAPBUTTON b(&host, 1, QStringLiteral("Text"));
    EXPECT_TRUE(b.ASSIGNBITMAP(QString()).isNull());
    EXPECT_EQ(b.CAPTION(), "Text");
    b.USERESOURCE(true);
    EXPECT_FALSE(b.ASSIGNBITMAP(QStringLiteral("RSLE_CALCUP")).isNull());
    EXPECT_EQ(b.IMAGESIZE(), QSize(30, 20));
    EXPECT_EQ(b.CAPTION(), "");
    EXPECT_TRUE(b.ASSIGNICON(QStringLiteral("ICO_NONE")).isNull());
}

TEST(EditFirstWeekday, AnUnknownWeekdayIsTakenFromTheLocaleWhenTheCalendarOpens)
{
    rt::Date::setToday(rt::Date::fromYmd(2016, 3, 15));
    DIALOGWINDOW host(nullptr, QString(), false);
    RIGHTSLE edit(&host, 1);
    edit.setFieldType(u'D', 10);
    // 99 marks the weekday as not yet known. It stays until SHOWCALENDAR looks it up, so setting
    // the field type alone does not settle it.
    EXPECT_EQ(edit.FIRSTDAYOFTHEWEEK, 99);
    testsupport::ScriptedReplies replies;
    replies.dialog("DLGPECALENDAR", [](DIALOGWINDOW &d) { static_cast<DLGPECALENDAR &>(d).calendar()->KEYPRESS(27); });
    edit.SHOWCALENDAR();
    EXPECT_EQ(edit.FIRSTDAYOFTHEWEEK, 2); // the German locale starts on Monday
    // There is no fixture to do this here. The checks above are all EXPECT, which do not end the
    // test, so a failed one still gets to the reset.
    rt::Date::setToday({});
}

} // namespace
