// The month calendar's arithmetic, free of widgets: grid measures, the cell of a date and
// the date of a cell, the moves by day, month and year inside an optional date range,
// and the hit areas of the header. Weekdays are numbered 1 Sunday .. 7 Saturday.
#pragma once

#include "controls/edits/wmdaterange.h"
#include "platform/runtime/date.h"

#include <QString>

namespace controls {

struct CalRect
{
    int left = 0, top = 0, right = 0, bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    // All four edges inclusive, as the header hit test counts them.
    bool containsInclusive(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
    friend bool operator==(const CalRect &, const CalRect &) = default;
};

constexpr int kCalendarHeaderHeight = 25;

// A first weekday outside 1..7 (unknown locale) counts as Monday.
int normalizedFirstDay(int firstDay);
// The xBase weekday (1 Sunday .. 7 Saturday) of Qt's day of week (1 Monday .. 7 Sunday).
int firstDayFromQtDayOfWeek(int qtDayOfWeek);
// The first weekday of the user's locale (QLocale's default).
int firstDayOfLocale();
// German month and weekday names (1 January .. 12; 1 Sunday .. 7).
QString monthName(int month);
QString weekdayName(int weekday);

// Column 1..7 of a date (CASTDATE2COLUMN).
int dateColumn(rt::Date d, int firstDay);
// Week row 1..6 of a date within its month (CURRENTROWNUMBER).
int dateRow(rt::Date d, int firstDay);
// The date of a grid cell of the month of `current`; may lie outside that month.
rt::Date cellDate(rt::Date current, int row, int column, int firstDay);
// The weekday shown in a column.
int columnWeekday(int column, int firstDay);
// Saturday and Sunday columns get the red weekday names.
bool isWeekendColumn(int column, int firstDay);

rt::Date firstOfMonth(rt::Date d);
rt::Date lastOfMonth(rt::Date d);
bool sameMonth(rt::Date a, rt::Date b);

// Grid measures of a control of width x height.
// Invariant: gridWidth is a multiple of 7, gridHeight of 6; the seventh row takes the rest.
struct CalendarLayout
{
    int width = 0, height = 0;
    CalRect days; // the grid, weekday row included
    int gridWidth = 0, gridHeight = 0;
    int colWidth() const { return gridWidth / 7; }
    int rowHeight() const { return gridHeight / 7; }
    CalRect cell(int row, int column) const;
    // The header rectangle (0, 0, width, 23) that the month text is drawn into.
    CalRect header() const { return {0, 0, width, kCalendarHeaderHeight - 2}; }
};
CalendarLayout calendarLayout(int width, int height);

// Moves (MOVEDAYS, MOVEMONTHS, MOVEYEARS, MOVEFIRSTOFMONTH, MOVELASTOFMONTH): the date
// the move reaches, or `current` unchanged when the target lies outside the range.
rt::Date moveDays(rt::Date current, int n, const WMDATERANGE *range);
rt::Date moveMonths(rt::Date current, int n, const WMDATERANGE *range);
rt::Date moveYears(rt::Date current, int n, const WMDATERANGE *range);
rt::Date moveFirstOfMonth(rt::Date current, const WMDATERANGE *range);
rt::Date moveLastOfMonth(rt::Date current, const WMDATERANGE *range);
bool isLeapYear(int year);

// The year typed into the year edit; an unusable text keeps the date.
rt::Date applyYearText(rt::Date current, const QString &text, const WMDATERANGE *range);
// Limits of the year spinner: the range's years, else 1752 .. 2999.
struct YearLimits
{
    int low = 1752, high = 2999;
};
YearLimits yearLimits(const WMDATERANGE *range);

// Mouse: the grid cell under a point (row 0 is the weekday row).
struct CellHit
{
    int row = 0, column = 0;
};
CellHit cellAt(const CalendarLayout &l, int x, int y);

enum class HeaderHit { None, PreviousMonth, NextMonth, MonthName, Year };
// Only for points with y <= header height.
HeaderHit headerHitAt(const CalendarLayout &l, const CalRect &monthName, const CalRect &year, int x, int y);

// The arrows of the header as triangle corners.
struct Triangle
{
    int x[3], y[3];
};
Triangle leftArrow();
Triangle rightArrow(const CalendarLayout &l);

} // namespace controls
