// The counted-list paginator: rows down the pages of a print form from a fixed first row to
// a page limit, with optional counts under the rows (the page's count at every break, the
// running count from the second page on, the list's count at a fixed height at the end).
// A page is begun only for a row that is printed, so a list never ends with a page
// without a row (an empty list has its one page). Positions are tenths of a millimetre.
#pragma once

#include <QString>

#include <functional>
#include <optional>

class STANDARDPAPIER;

namespace print {

// The count lines of a counted list.
//   at a break:  y + pitch: pageCaption and the page's count; y + 2 pitch: from the second
//                page on, listCaption and the count of the list so far;
//   at the end:  y + pitch: lastPageCaption and the page's count; at listY: listCaption and
//                the list's count, wherever the last row ended.
// Counts are whole numbers right-aligned in `width` characters. No font is selected: the
// lines print in the font the rows selected last.
struct RowCounts
{
    QString pageCaption;
    QString lastPageCaption;
    QString listCaption;
    int captionX = 100;
    int countX = 1560;
    int width = 12;
    int pitch = 50;
    int listY = 2480;
};

struct CountedListLayout
{
    int firstRow = 210;   // y of the first row on every page
    int pageLimit = 2400; // a row that would begin at or below this goes onto a new page
    std::optional<RowCounts> counts;
    // Runs after every page begun, the first included (paper format, margins).
    std::function<void(STANDARDPAPIER &)> setUpPage;
    // Runs when a page is closed: at a break, after the count lines, and at the end, after
    // them too; gets the y below the last row and whether it is the list's end. For forms
    // that print sums of their own.
    std::function<void(STANDARDPAPIER &, int y, bool last)> closePage;
};

// One row on every page: each row after the first begins a page (data sheets).
CountedListLayout onePerPage();

class CountedList
{
public:
    // Begins the first page.
    CountedList(STANDARDPAPIER &form, CountedListLayout layout);
    CountedList(const CountedList &) = delete;
    CountedList &operator=(const CountedList &) = delete;

    // Places a row of `height`: when y has reached the page limit the page is closed (its
    // counts) and a new one begun first. Answers the row's y and counts the row.
    int beginRow(int height);
    // Ends the list: the last page's counts (once; later calls do nothing).
    void finish();

    int y() const { return m_y; }
    int pages() const { return m_pages; }
    int pageRows() const { return m_pageRows; }
    // Rows on the finished pages and on the current one.
    long long listRows() const { return m_finishedRows + m_pageRows; }

    // Right-aligned count text as the count lines print it.
    static QString countText(long long count, int width);

private:
    void beginPage();
    void closePage(bool last);

    STANDARDPAPIER &m_form;
    CountedListLayout m_layout;
    int m_y;
    int m_pages = 0;
    int m_pageRows = 0;
    long long m_finishedRows = 0;
    bool m_finished = false;
};

} // namespace print
