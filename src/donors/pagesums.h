// The pages of the donation lists (payment lists, receipt lists, donors without payment)
// on the list frame of src/print: running line numbers, the page layout, and the page sums
// with the running total from the second page on. The rows page through print::CountedList.
// Coordinates are tenths of a millimetre on A4 portrait with the margins 200, 100, 200, 100.
#pragma once

#include "platform/runtime/decimal.h"
#include "print/countedlist.h"

#include <QString>

namespace donors {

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
