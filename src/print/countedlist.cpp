/*
 * Hands out y positions for rows, breaking pages as they fill and printing the counts. Callers ask
 * beginRow for each y, draw there themselves, and end with finish, without which the last page is
 * never closed. A break runs closePage, then beginPage, around the shared y and row counters.
 */
#include "print/countedlist.h"

#include "print/standardpapier.h"

namespace print {

// The first row starts at 0, under the limit of 1; once its height of 1 or more is added, y has
// reached the limit and the next row breaks.
CountedListLayout onePerPage()
{
    CountedListLayout layout;
    layout.firstRow = 0;
    layout.pageLimit = 1;
    return layout;
}

CountedList::CountedList(STANDARDPAPIER &form, CountedListLayout layout)
    : m_form(form), m_layout(std::move(layout)), m_y(m_layout.firstRow)
{
    beginPage();
}

QString CountedList::countText(long long count, int width)
{
    return QString::number(count).rightJustified(width, QLatin1Char(' '));
}

void CountedList::beginPage()
{
    m_form.SEITE_NEUE_SEITE();
    ++m_pages;
    if (m_layout.setUpPage)
        m_layout.setUpPage(m_form);
    m_y = m_layout.firstRow;
    m_pageRows = 0;
}

void CountedList::closePage(bool last)
{
    if (m_layout.counts) {
        const RowCounts &c = *m_layout.counts;
        m_y += c.pitch;
        m_form.TXT_ABSOLUT(c.captionX, m_y, last ? c.lastPageCaption : c.pageCaption);
        m_form.TXT_ABSOLUT(c.countX, m_y, countText(m_pageRows, c.width));
        const long long list = m_finishedRows + m_pageRows;
        if (last) {
            m_form.TXT_ABSOLUT(c.captionX, c.listY, c.listCaption);
            m_form.TXT_ABSOLUT(c.countX, c.listY, countText(list, c.width));
        } else {
            m_y += c.pitch;
            if (list > m_pageRows) {
                m_form.TXT_ABSOLUT(c.captionX, m_y, c.listCaption);
                m_form.TXT_ABSOLUT(c.countX, m_y, countText(list, c.width));
            }
        }
    }
    if (m_layout.closePage)
        m_layout.closePage(m_form, m_y, last);
}

int CountedList::beginRow(int height)
{
    // Only a row that is printed breaks the page: records passed over after a full page
    // add no page.
    if (m_y >= m_layout.pageLimit && m_pageRows > 0) {
        closePage(false);
        // closePage adds m_finishedRows and m_pageRows itself, so the page's rows are carried over
        // only after it, and before beginPage zeroes them.
        m_finishedRows += m_pageRows;
        beginPage();
    }
    const int y = m_y;
    m_y += height;
    ++m_pageRows;
    return y;
}

void CountedList::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    closePage(true);
}

} // namespace print
