// The month calendar and its pop-up on real widgets: highlight moves and repaints, the
// date range, header clicks, the year edit, Enter, Escape and double-click.
#include "controls/calendar/dlgpecalendar.h"
#include "controls/edits/datesle.h"
#include "platform/runtime/datefunctions.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

rt::Date ymd(int y, int m, int d)
{
    return rt::Date::fromYmd(y, m, d);
}

class CalendarTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Today has to be fixed before the dialog is built, because the calendar takes its
        // starting date from it.
        rt::Date::setToday(ymd(2016, 3, 15));
        dlg = std::make_unique<DLGPECALENDAR>(nullptr, nullptr);
        cal = dlg->calendar();
        cal->widget()->resize(225, 141);
        // With 2, Monday is the first column. The cell numbers in these tests depend on it: 1
        // March 2016, a Tuesday, is in row 1, column 2.
        cal->FIRSTDAYOFTHEWEEK(2);
        paint(); // the hit rectangles of the header are made by drawing
    }
    // The fixed date is shared beyond the fixture and would otherwise carry over into later tests.
    void TearDown() override { rt::Date::setToday({}); }
    // Draws into an image, so the window need not be shown. A test calls it again when it needs
    // the header's rectangles for the current month.
    QImage paint()
    {
        QImage img(cal->widget()->size(), QImage::Format_RGB32);
        QPainter p(&img);
        cal->paint(p);
        return img;
    }
    std::unique_ptr<DLGPECALENDAR> dlg;
    // Belongs to dlg and is valid only as long as the dialog is.
    PECALENDAR *cal = nullptr;
};

TEST_F(CalendarTest, StartsOnTodayAndMovesOnlyTheHighlightWithinTheMonth)
{
    EXPECT_EQ(cal->CURRENTDATE(), ymd(2016, 3, 15));
    EXPECT_EQ(cal->headerText(), QString::fromUtf8("März 2016"));
    // SetUp has already painted, so the full repaints are compared with this count and not with
    // zero.
    const int full = cal->fullRepaints();
    cal->CURRENTDATE(ymd(2016, 3, 20));
    EXPECT_EQ(cal->fullRepaints(), full);
    // Just the old cell, the 15th, and the new one, the 20th. A change of month redraws everything
    // instead.
    EXPECT_EQ(cal->cellRepaints(), 2);
    cal->CURRENTDATE(ymd(2016, 4, 2));
    EXPECT_EQ(cal->fullRepaints(), full + 1);
    EXPECT_EQ(cal->CURRENTROWNUMBER(), 1);
    EXPECT_EQ(cal->CURRENTCOLUMNNUMBER(), 6);
}

TEST_F(CalendarTest, KeysMoveTheDate)
{
    cal->CURRENTDATE(ymd(2016, 1, 31));
    const struct
    {
        int vk;
        rt::Date to;
    } steps[] = {{34, ymd(2016, 2, 29)}, {39, ymd(2016, 3, 1)}, {37, ymd(2016, 2, 29)}, {38, ymd(2016, 2, 22)},
                 {40, ymd(2016, 2, 29)}, {36, ymd(2016, 2, 1)}, {35, ymd(2016, 2, 29)}, {33, ymd(2016, 1, 29)}};
    // Each step starts from the date the one before it reached. Page Down from 31 January is cut
    // to 29 February, and the final Page Up keeps the 29 instead of going back to the 31st.
    for (const auto &s : steps) {
        cal->KEYPRESS(s.vk);
        EXPECT_EQ(cal->CURRENTDATE(), s.to) << s.vk;
    }
}

TEST_F(CalendarTest, ARangeStopsTheMovesAndGreysTheDaysOutside)
{
    cal->CURRENTDATE(ymd(2016, 3, 10));
    cal->DATERANGE(std::make_shared<WMDATERANGE>(ymd(2016, 3, 1), ymd(2016, 3, 20)));
    // End would go to 31 March, but the range closes on the 20th.
    cal->KEYPRESS(35);
    EXPECT_EQ(cal->CURRENTDATE(), ymd(2016, 3, 20));
    cal->KEYPRESS(39);
    EXPECT_EQ(cal->CURRENTDATE(), ymd(2016, 3, 20));
    // A click on the 25th does nothing.
    const controls::CalRect c =
        cal->layout().cell(controls::dateRow(ymd(2016, 3, 25), 2), controls::dateColumn(ymd(2016, 3, 25), 2));
    cal->MOUSEUP(c.left + 5, c.top + 5);
    EXPECT_EQ(cal->CURRENTDATE(), ymd(2016, 3, 20));
    // A range that excludes the date makes its last date current, also from before it.
    cal->DATERANGE(std::make_shared<WMDATERANGE>(ymd(2016, 5, 1), ymd(2016, 5, 31)));
    EXPECT_EQ(cal->CURRENTDATE(), ymd(2016, 5, 31));
}

TEST_F(CalendarTest, ClicksOnTheGridAndTheHeader)
{
    const controls::CalRect c = cal->layout().cell(2, 3); // Wednesday of the second week: 9 March
    cal->MOUSEUP(c.left + 5, c.top + 5);
    EXPECT_EQ(cal->CURRENTDATE(), ymd(2016, 3, 9));
    // With Monday first, this cell would be 29 February, which the March page leaves blank.
    cal->MOUSEUP(cal->layout().cell(1, 1).left + 3, cal->layout().cell(1, 1).top + 3); // empty cell before the 1st
    EXPECT_EQ(cal->CURRENTDATE(), ymd(2016, 3, 9));
    // The left end of the header goes back a month and the right end forward, both keeping the
    // 9th.
    cal->MOUSEUP(5, 10);
    EXPECT_EQ(cal->CURRENTDATE(), ymd(2016, 2, 9));
    cal->MOUSEUP(cal->layout().days.right - 5, 10);
    EXPECT_EQ(cal->CURRENTDATE(), ymd(2016, 3, 9));
    EXPECT_TRUE(cal->COMMAND(3012));
    EXPECT_EQ(cal->CURRENTDATE(), ymd(2016, 12, 9));
}

TEST_F(CalendarTest, TheYearEditTakesATypedYear)
{
    cal->CURRENTDATE(ymd(2016, 2, 29));
    // The year's rectangle comes from drawing, and the month has changed since SetUp painted, so
    // it has to be drawn again before it is read.
    paint();
    const controls::CalRect y = cal->RYEAR();
    cal->MOUSEUP(y.left + 2, y.top + 2);
    ASSERT_NE(cal->OYEARSLE(), nullptr);
    EXPECT_EQ(cal->OYEARSLE()->TEXTVALUE(), "2016");
    // These are the limits without a date range; the next test narrows them with one.
    EXPECT_EQ(cal->yearSpinLimits().low, 1752);
    EXPECT_EQ(cal->yearSpinLimits().high, 2999);
    cal->OYEARSLE()->TEXTVALUE("2017");
    EXPECT_TRUE(cal->OYEARSLE()->PROCESSENTER());
    cal->HANDLEYEARSLE(); // the calendar's focus message
    EXPECT_EQ(cal->OYEARSLE(), nullptr);
    // 2017 is not a leap year, so 29 February is cut to the 28th.
    EXPECT_EQ(cal->CURRENTDATE(), ymd(2017, 2, 28));
    cal->HANDLEYEARSLE(); // closed: nothing more happens
    EXPECT_EQ(cal->CURRENTDATE(), ymd(2017, 2, 28));
    QApplication::processEvents();
}

TEST_F(CalendarTest, TheSpinnerStepsWithinTheRangesYears)
{
    cal->DATERANGE(std::make_shared<WMDATERANGE>(ymd(2015, 1, 1), ymd(2017, 12, 31)));
    paint();
    cal->EDITYEAR();
    ASSERT_NE(cal->OYEARSLE(), nullptr);
    // Three steps from 2016 would reach 2019, but the range ends in 2017 and the edit stops there.
    // The calendar's date follows only when HANDLEYEARSLE takes the year over.
    cal->stepYear(1);
    cal->stepYear(1);
    cal->stepYear(1);
    EXPECT_EQ(cal->OYEARSLE()->TEXTVALUE(), "2017");
    cal->HANDLEYEARSLE();
    EXPECT_EQ(cal->CURRENTDATE(), ymd(2017, 3, 15));
    QApplication::processEvents();
}

TEST_F(CalendarTest, EnterAndDoubleClickChooseEscapeDoesNot)
{
    cal->KEYPRESS(39);
    cal->KEYPRESS(13);
    EXPECT_EQ(dlg->DSELECTED, ymd(2016, 3, 16));
    auto other = std::make_unique<DLGPECALENDAR>(nullptr, nullptr);
    other->calendar()->KEYPRESS(27);
    EXPECT_TRUE(other->DSELECTED.isEmpty());
    auto third = std::make_unique<DLGPECALENDAR>(nullptr, nullptr);
    PECALENDAR *c3 = third->calendar();
    // A new dialog has neither the size nor the weekday set in SetUp, and the cell position below
    // depends on both.
    c3->widget()->resize(225, 141);
    c3->FIRSTDAYOFTHEWEEK(2);
    const controls::CalRect c = c3->layout().cell(4, 2); // 22 March
    c3->MOUSEDOUBLECLICK(c.left + 4, c.top + 4);
    EXPECT_EQ(third->DSELECTED, ymd(2016, 3, 22));
    c3->MOUSEDOUBLECLICK(4, 30); // the weekday row does nothing
}

TEST_F(CalendarTest, ThePopupStartsOnTheEditsDateWithItsWeekdayAndRange)
{
    DIALOGWINDOW host(nullptr, QString(), false);
    auto *edit = static_cast<DATESLE *>(host.addControl(std::make_unique<DATESLE>(&host, 101)));
    edit->VALUE(rt::Value(ymd(2016, 6, 10)));
    edit->FIRSTDAYOFTHEWEEK = 1;
    edit->DATERANGE(std::make_shared<WMDATERANGE>(ymd(2016, 1, 1), ymd(2016, 5, 31)));
    DLGPECALENDAR popup(&host, edit);
    EXPECT_EQ(popup.calendar()->FIRSTDAYOFWEEK(), 1);
    // 10 June lies outside the range, so the popup starts on the range's last day instead of the
    // edit's date.
    EXPECT_EQ(popup.calendar()->CURRENTDATE(), ymd(2016, 5, 31));
    edit->LALIGNCALENDARLEFT = false;
    DLGPECALENDAR right(&host, edit);
    // Aligned to the right, the popup's origin is the edit's right edge, its left position plus
    // its width.
    EXPECT_EQ(right.initialOrigin().X(), edit->ORIGIN().X() + edit->SIZE().WIDTH());
}

} // namespace

namespace {

TEST(CalendarPlacement, ThePopupOpensBelowTheEditOnTheScreen)
{
    DIALOGWINDOW host(nullptr, QString(), false);
    host.surface()->resize(300, 200);
    auto *edit = static_cast<DATESLE *>(host.addControl(std::make_unique<DATESLE>(&host, 101)));
    edit->widget()->setGeometry(10, 10, 100, 21);
    // The host is shown first, since the expected position is calculated from the edit's place on
    // the screen.
    host.SHOW();
    DLGPECALENDAR popup(&host, edit);
    edit->SETORIGIN(popup);
    const QPoint editTop = edit->lineEdit()->mapToGlobal(QPoint(0, 0));
    // Two pixels to the right of the line edit's left side and two below its bottom edge.
    EXPECT_EQ(popup.widget()->pos(), QPoint(editTop.x() + 2, editTop.y() + 2 + edit->lineEdit()->height()));
}

} // namespace
