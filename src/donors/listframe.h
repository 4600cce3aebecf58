// The frame of the donation lists (payment lists, receipt lists, donors without payment):
// letterhead, title and column captions between rules at the top of every page, the
// footer "Seite: %s von %g" and "Stand: " with today's date, and the page sums with the
// running total from the second page on. The rows page through print::CountedList.
// Coordinates are tenths of a millimetre on A4 portrait with the margins 200, 100, 200, 100.
#pragma once

#include "platform/runtime/decimal.h"
#include "print/countedlist.h"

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
// An amount `width` characters wide with two decimals and the decimal comma; one that
// does not fit is given whole (wider), never as stars.
QString listAmount(const rt::Decimal &amount, int width = 10);
// The running number of a list line: three digits with leading zeros (001), more digits
// from the thousandth line on.
QString listLineNumber(long long number);

// The pages of a donation list: A4 portrait with the margins 200, 100, 200, 100 on each,
// rows from `firstRow`; a row that would begin at or below `pageLimit` begins a new page.
print::CountedListLayout listLayout(int firstRow = 210, int pageLimit = 2350);

// The amounts of a list's pages.
class PageSums
{
public:
    void add(const rt::Decimal &amount) { m_page += amount; }
    // The sums of a page when it closes.
    struct Closed
    {
        rt::Decimal page;
        rt::Decimal total; // the list's so far, this page included
        bool withTotal;    // earlier pages added to the total
    };
    // Closes the page: its sum joins the total and the next page's sum starts at zero.
    Closed close();

private:
    rt::Decimal m_page;
    rt::Decimal m_total;
};

// listLayout() with a sum block under each page's rows in Arial 35: "Seitensumme" and the
// page's sum on the line below the last row, "Gesamtsumme" and the total so far 50 lower
// when earlier pages added to it.
print::CountedListLayout summedListLayout(PageSums &sums);

} // namespace donors
