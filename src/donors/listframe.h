// The frame of the donation lists (payment lists, receipt lists, donors without payment):
// letterhead, title and column captions between rules at the top of every page, the
// footer "Seite: %s von %g" and "Stand: " with today's date, and the page sums with the
// running total from the second page on. Coordinates are tenths of a millimetre on A4
// portrait with the margins 200, 100, 200, 100.
#pragma once

#include "platform/runtime/decimal.h"

#include <QString>

#include <vector>

class STANDARDPAPIER;

namespace donors {

struct Caption
{
    int x;
    QString text;
};

// The letterhead line of the organisation record: LIZ2, LIZ3 and LIZ4 trimmed and joined
// by ", ", preceded by LIZ1 and two blanks when `withName` is set.
QString listLetterhead(bool withName);

// The page header: letterhead at (0, 0) in Arial 45, rules at 60, 130 and 190, the title
// on line 60 in Arial 50 bold, the captions at y 140 in Arial 35 and `rightCaption` ending
// at the right margin.
void drawListHeader(STANDARDPAPIER &form, const QString &letterhead, const QString &title,
                    const std::vector<Caption> &captions, const QString &rightCaption);
// The page footer in Arial 50 style 8: the rule at 2450, "Seite: %s von %g" at the right
// and "Stand: " with today's date at the left margin on line 2480.
void drawListFooter(STANDARDPAPIER &form);
// Starts the first page: A4 portrait, margins 200, 100, 200, 100.
void startListPage(STANDARDPAPIER &form);

// An amount ten characters wide with two decimals and the decimal comma.
QString listAmount(const rt::Decimal &amount, int width = 10);

// The lines of a list from y 210 in steps of 50, a page sum and the running total. After a
// line, a page at or past 2350 with more records to come gets its sum block and the next
// page begins at 210; the last page gets its sum block from finish().
class SummedLines
{
public:
    explicit SummedLines(STANDARDPAPIER &form);
    int y() const { return m_y; }
    // Adds a line's amount and moves to the next line.
    void add(const rt::Decimal &amount);
    // The page break, when the page is full and `more` records follow.
    void breakIfFull(bool more);
    void finish();

private:
    // "Seitensumme" with the page sum at y; the total so far; "Gesamtsumme" 50 lower when
    // earlier pages added to it.
    void sumBlock();

    STANDARDPAPIER &m_form;
    int m_y = 210;
    rt::Decimal m_pageSum;
    rt::Decimal m_total;
};

} // namespace donors
