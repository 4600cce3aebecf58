// The month calendar's cell arithmetic, layout and moves.
#include "controls/calendar/calendarmath.h"

#include <gtest/gtest.h>

using namespace controls;

namespace {

rt::Date ymd(int y, int m, int d)
{
    return rt::Date::fromYmd(y, m, d);
}

// Weekdays count from 1 for Sunday to 7 for Saturday. Columns and rows start at 1, and row 1 is
// the week that contains the first of the month.
struct CellCase
{
    rt::Date date;
    int firstDay;
    int column, row;
};

class CalendarCells : public ::testing::TestWithParam<CellCase>
{
};

TEST_P(CalendarCells, ColumnRowAndBack)
{
    const CellCase &c = GetParam();
    EXPECT_EQ(dateColumn(c.date, c.firstDay), c.column);
    EXPECT_EQ(dateRow(c.date, c.firstDay), c.row);
    // The way back must land on the same date, so the row and column functions and cellDate have
    // to agree on the same offset for the first weekday.
    EXPECT_EQ(cellDate(c.date, c.row, c.column, c.firstDay), c.date);
}

// The cell follows from the blank cells before the first. 1 March 2016 is a Tuesday, so with
// Monday first there is one; the 31st is then cell 32, which is row 5, column 4. 1 May 2016 is a
// Sunday with six cells before it, so the 31st is cell 37: row 6, column 2.
INSTANTIATE_TEST_SUITE_P(Examples, CalendarCells,
                         ::testing::Values(CellCase{ymd(2016, 3, 1), 2, 2, 1}, // a Tuesday, Monday first
                                           CellCase{ymd(2016, 3, 31), 2, 4, 5},
                                           CellCase{ymd(2016, 3, 1), 1, 3, 1}, // Sunday first
                                           CellCase{ymd(2016, 3, 31), 1, 5, 5},
                                           CellCase{ymd(2016, 5, 1), 2, 7, 1},    // starts in column 7 ...
                                           CellCase{ymd(2016, 5, 31), 2, 2, 6},   // ... and reaches row 6
                                           CellCase{ymd(2021, 2, 1), 2, 1, 1},    // 28 days from column 1 ...
                                           CellCase{ymd(2021, 2, 28), 2, 7, 4},   // ... fill rows 1 to 4
                                           CellCase{ymd(2016, 3, 5), 7, 1, 2},    // Saturday first
                                           CellCase{ymd(2016, 3, 1), 99, 2, 1})); // unknown: Monday

TEST(CalendarCells, CellsBeforeTheFirstBelongToThePreviousMonth)
{
    // Only the month of the given date matters, not its day. The first cell lies one day before 1
    // March, and 2016 is a leap year, hence 29 February. The last of the 42 cells would be 41
    // March, which is 10 April.
    EXPECT_EQ(cellDate(ymd(2016, 3, 15), 1, 1, 2), ymd(2016, 2, 29));
    EXPECT_EQ(cellDate(ymd(2016, 3, 15), 6, 7, 2), ymd(2016, 4, 10));
}

TEST(CalendarCells, WeekendColumnsFollowTheFirstWeekday)
{
    // Saturday and Sunday move with the start of the week: with Sunday first they sit at opposite
    // ends, in columns 7 and 1. An unknown start such as 99 behaves like Monday.
    struct
    {
        int firstDay;
        std::vector<int> red;
    } cases[] = {{2, {6, 7}}, {1, {1, 7}}, {7, {1, 2}}, {99, {6, 7}}};
    for (const auto &c : cases) {
        std::vector<int> red;
        for (int col = 1; col <= 7; ++col)
            if (isWeekendColumn(col, c.firstDay))
                red.push_back(col);
        EXPECT_EQ(red, c.red) << "first day " << c.firstDay;
    }
}

TEST(CalendarCells, FirstWeekdayFromQt)
{
    // Qt counts Monday as 1 and Sunday as 7, so the result is the Qt day modulo 7 plus 1: 6
    // becomes 7 and 7 becomes 1. The invalid day 0 would give Sunday by that rule, but has to give
    // Monday.
    EXPECT_EQ(firstDayFromQtDayOfWeek(Qt::Monday), 2);
    EXPECT_EQ(firstDayFromQtDayOfWeek(Qt::Sunday), 1);
    EXPECT_EQ(firstDayFromQtDayOfWeek(Qt::Saturday), 7);
    EXPECT_EQ(firstDayFromQtDayOfWeek(0), 2);
}

TEST(CalendarLayoutTest, GridIsAMultipleOfSevenAndSix)
{
    // The width 225 is cut to 7 * 32 = 224. Below the top edge at 25 there remain 116 pixels, cut
    // to 6 * 19 = 114, so the grid ends at 139. The height is then shared by seven rows of 16,
    // with 2 pixels left over.
    const CalendarLayout l = calendarLayout(225, 141);
    EXPECT_EQ(l.gridWidth, 224);
    EXPECT_EQ(l.colWidth(), 32);
    EXPECT_EQ(l.gridHeight, 114);
    EXPECT_EQ(l.rowHeight(), 16);
    EXPECT_EQ(l.days, (CalRect{0, 25, 224, 139}));
    // The seventh row ends at the grid's bottom and takes the remainder.
    EXPECT_EQ(l.days.bottom - l.cell(6, 1).top, 18);
    // Rows count from 0 and columns from 1 here: the top is 25 + 2 * 16 = 57 and the left edge 2 *
    // 32 = 64.
    EXPECT_EQ(l.cell(2, 3), (CalRect{64, 57, 96, 73}));
}

TEST(CalendarLayoutTest, MouseCells)
{
    const CalendarLayout l = calendarLayout(225, 141);
    // Row 0 lies above the first week and runs from y 25 to 40, so 41 is the first pixel of row 1.
    // Likewise x 31 is the last pixel of column 1. A point above the grid is reported by a
    // negative row, which callers must check before using the cell.
    EXPECT_EQ(cellAt(l, 0, 30).row, 0);
    EXPECT_EQ(cellAt(l, 0, 41).row, 1);
    EXPECT_EQ(cellAt(l, 31, 41).column, 1);
    EXPECT_EQ(cellAt(l, 32, 41).column, 2);
    EXPECT_LT(cellAt(l, 10, 10).row, 0);
}

TEST(CalendarLayoutTest, HeaderHits)
{
    const CalendarLayout l = calendarLayout(225, 141);
    // The two rectangles meet at x 120, so the year is probed at 121, where only one of them can
    // match. The month is probed at its left and bottom edges, which both still count as inside.
    const CalRect month{70, 5, 120, 23}, year{120, 5, 150, 23};
    EXPECT_EQ(headerHitAt(l, month, year, 19, 10), HeaderHit::PreviousMonth);
    EXPECT_EQ(headerHitAt(l, month, year, 205, 10), HeaderHit::NextMonth);
    EXPECT_EQ(headerHitAt(l, month, year, 204, 10), HeaderHit::None);
    EXPECT_EQ(headerHitAt(l, month, year, 70, 23), HeaderHit::MonthName);
    EXPECT_EQ(headerHitAt(l, month, year, 121, 5), HeaderHit::Year);
    EXPECT_EQ(leftArrow().x[0], 10);
    // The right arrow mirrors the left one: 224 - 10 = 214.
    EXPECT_EQ(rightArrow(l).x[0], 214);
}

// The text only labels a failure. The count is ignored for kinds f and l, which is why those rows
// pass 0.
struct MoveCase
{
    const char *what;
    rt::Date from;
    char kind; // d days, m months, y years, f first of month, l last of month
    int n;
    rt::Date to;
};

class CalendarMoves : public ::testing::TestWithParam<MoveCase>
{
};

// Maps the letter of a case to the function under test. Any letter other than the first four ends
// up as the move to the last of the month. A null range means no limits.
rt::Date applyMove(const MoveCase &c, const WMDATERANGE *range)
{
    switch (c.kind) {
    case 'd':
        return moveDays(c.from, c.n, range);
    case 'm':
        return moveMonths(c.from, c.n, range);
    case 'y':
        return moveYears(c.from, c.n, range);
    case 'f':
        return moveFirstOfMonth(c.from, range);
    default:
        return moveLastOfMonth(c.from, range);
    }
}

TEST_P(CalendarMoves, WithoutRange)
{
    EXPECT_EQ(applyMove(GetParam(), nullptr), GetParam().to) << GetParam().what;
}

// Month and year moves keep the day where they can and otherwise take the last day of the target
// month: 31 January plus one month is 29 February in 2016 and 28 February in 2015. Day moves
// simply cross month and year ends, so 28 December plus 7 is 4 January.
INSTANTIATE_TEST_SUITE_P(
    Examples, CalendarMoves,
    ::testing::Values(MoveCase{"page down from 31 Jan, leap year", ymd(2016, 1, 31), 'm', 1, ymd(2016, 2, 29)},
                      MoveCase{"page down from 31 Jan", ymd(2015, 1, 31), 'm', 1, ymd(2015, 2, 28)},
                      MoveCase{"page up from 31 Mar", ymd(2016, 3, 31), 'm', -1, ymd(2016, 2, 29)},
                      MoveCase{"page up in January", ymd(2016, 1, 15), 'm', -1, ymd(2015, 12, 15)},
                      MoveCase{"page down in December", ymd(2015, 12, 31), 'm', 1, ymd(2016, 1, 31)},
                      MoveCase{"month menu: December to March", ymd(2016, 12, 31), 'm', -9, ymd(2016, 3, 31)},
                      MoveCase{"right on the last day", ymd(2016, 4, 30), 'd', 1, ymd(2016, 5, 1)},
                      MoveCase{"left on the first day", ymd(2016, 5, 1), 'd', -1, ymd(2016, 4, 30)},
                      MoveCase{"down a week", ymd(2016, 12, 28), 'd', 7, ymd(2017, 1, 4)},
                      MoveCase{"29 Feb to a common year", ymd(2016, 2, 29), 'y', 1, ymd(2017, 2, 28)},
                      MoveCase{"29 Feb to a leap year", ymd(2016, 2, 29), 'y', 4, ymd(2020, 2, 29)},
                      MoveCase{"home", ymd(2016, 2, 17), 'f', 0, ymd(2016, 2, 1)},
                      MoveCase{"end", ymd(2016, 2, 17), 'l', 0, ymd(2016, 2, 29)}));

TEST(CalendarMovesRange, ARangeStopsMovesAndLimitsHomeAndEnd)
{
    // Both bounds belong to the range. Home and end stop at the nearer bound, but a day, month or
    // year move that would leave the range is dropped entirely: 10 March plus one month stays on
    // 10 March and does not slide to the 20th.
    const WMDATERANGE range(ymd(2016, 3, 5), ymd(2016, 3, 20));
    EXPECT_EQ(moveLastOfMonth(ymd(2016, 3, 10), &range), ymd(2016, 3, 20));
    EXPECT_EQ(moveFirstOfMonth(ymd(2016, 3, 10), &range), ymd(2016, 3, 5));
    EXPECT_EQ(moveDays(ymd(2016, 3, 20), 1, &range), ymd(2016, 3, 20));
    EXPECT_EQ(moveDays(ymd(2016, 3, 19), 1, &range), ymd(2016, 3, 20));
    EXPECT_EQ(moveMonths(ymd(2016, 3, 10), 1, &range), ymd(2016, 3, 10));
    EXPECT_EQ(moveYears(ymd(2016, 3, 10), -1, &range), ymd(2016, 3, 10));
    EXPECT_TRUE(outsideRange(&range, ymd(2016, 3, 21)));
    EXPECT_FALSE(outsideRange(&range, ymd(2016, 3, 20)));
    EXPECT_FALSE(outsideRange(nullptr, ymd(1900, 1, 1)));
}

TEST(CalendarMovesRange, AnEmptyBoundLimitsNothing)
{
    // A default-constructed date is empty and leaves that side open.
    const WMDATERANGE onlyMin(ymd(2016, 3, 5), rt::Date());
    EXPECT_FALSE(onlyMin.excludes(ymd(2030, 1, 1)));
    EXPECT_TRUE(onlyMin.excludes(ymd(2016, 3, 4)));
}

TEST(CalendarYear, TypedYearAndSpinnerLimits)
{
    // The typed year goes through the same day adjustment as a year move, and blanks around it are
    // accepted. Empty text, letters and the year 0 leave the date as it was.
    EXPECT_EQ(applyYearText(ymd(2016, 2, 29), "2017", nullptr), ymd(2017, 2, 28));
    EXPECT_EQ(applyYearText(ymd(2016, 2, 29), " 2020", nullptr), ymd(2020, 2, 29));
    EXPECT_EQ(applyYearText(ymd(2016, 2, 29), "", nullptr), ymd(2016, 2, 29));
    EXPECT_EQ(applyYearText(ymd(2016, 2, 29), "abc", nullptr), ymd(2016, 2, 29));
    EXPECT_EQ(applyYearText(ymd(2016, 2, 29), "0", nullptr), ymd(2016, 2, 29));
    EXPECT_EQ(yearLimits(nullptr).low, 1752);
    EXPECT_EQ(yearLimits(nullptr).high, 2999);
    const WMDATERANGE range(ymd(2010, 3, 5), ymd(2020, 3, 20));
    // With a range, the limits are the years of its two bounds.
    EXPECT_EQ(yearLimits(&range).low, 2010);
    EXPECT_EQ(yearLimits(&range).high, 2020);
}

TEST(DateRange, BuiltFromTextsDatesOrNothing)
{
    const WMDATERANGE fromText(rt::Value("01.01.2016"), rt::Value("31.12.2016"));
    const WMDATERANGE fromDates(ymd(2016, 1, 1), ymd(2016, 12, 31));
    EXPECT_EQ(fromText.MIN(), fromDates.MIN());
    EXPECT_EQ(fromText.MAX(), fromDates.MAX());
    const WMDATERANGE none;
    EXPECT_TRUE(none.MIN().isEmpty());
    EXPECT_TRUE(none.MAX().isEmpty());
    // A number is no date, and day 32 of month 13 does not exist. Both end as empty bounds, which
    // limit nothing, instead of an error.
    const WMDATERANGE bad(rt::Value(5), rt::Value("32.13.2016"));
    EXPECT_TRUE(bad.MIN().isEmpty());
    EXPECT_TRUE(bad.MAX().isEmpty());
    WMDATERANGE r;
    // Setting a bound returns it, so the call can be compared directly.
    EXPECT_EQ(r.MAX(ymd(2016, 1, 2)), ymd(2016, 1, 2));
}

} // namespace
