// The counted-list paginator on a recorded document: rows a page, the page and running
// counts at their heights, and no page without a row.
#include "print/countedlist.h"

#include "platform/printing/recorder.h"
#include "support/printtesting.h"
#include "testforms.h"

#include <gtest/gtest.h>

namespace {

// The member-list frame: rows from 230, 50 apart, limit 2360, counts at 1560.
print::CountedListLayout memberList()
{
    // With rows of 50 this frame takes 43 a page: row 43 stands at 230 + 42 * 50 = 2330, and
    // another would begin at 2380, past the limit of 2360.
    print::CountedListLayout layout;
    layout.firstRow = 230;
    layout.pageLimit = 2360;
    layout.counts = print::RowCounts{QStringLiteral("Auf dieser Seite:"), QStringLiteral("Zuletzt auf dieser Seite:"),
                                     QStringLiteral("In dieser Liste:")};
    return layout;
}

// Prints equal rows on a fresh form and gives back the recorded pages. The work is done in the
// pages hook, which INIT runs; the document is therefore complete when it is recorded, and the
// hook can capture the arguments by reference. beginRow returns the height for the next row and
// starts a new page when the row no longer fits, and finish closes the last page.
std::vector<opl::RecordedPage> layout(int rows, int height, print::CountedListLayout frame)
{
    auto form = std::make_shared<HookForm>();
    form->pages = [&](HookForm &f) {
        print::CountedList list(f, frame);
        for (int i = 1; i <= rows; ++i)
            f.TXT_ABSOLUT(100, list.beginRow(height), QStringLiteral("Zeile %1").arg(i));
        list.finish();
        list.finish(); // a second end adds nothing
    };
    form->INIT(QStringLiteral("Liste"), nullptr);
    return opl::recordDocument(form->DOCUMENT_HANDLE());
}

// y of a text inside the margins, -1 when the page lacks it.
int yOf(const opl::RecordedPage &page, const QString &text)
{
    // Recorded positions include the margins and the layout's heights do not, so the top margin is
    // taken off.
    const auto *item = page.findText(text);
    return item ? item->y1 - page.setup.top : -1;
}

// True when the page has the text at (x, y) inside the margins.
bool hasTextAt(const opl::RecordedPage &page, const QString &text, int x, int y)
{
    // All items are searched because the same number can stand on a page twice: with 43 rows the
    // page count and the running count have the same text at different heights.
    for (const auto &item : page.items)
        if (item.kind == opl::RecordedItem::Text && item.text == text && item.x1 - page.setup.left == x &&
            item.y1 - page.setup.top == y)
            return true;
    return false;
}

QString count(long long n)
{
    // The texts are compared exactly, so the width of 12 has to agree with the one the printed
    // counts have.
    return print::CountedList::countText(n, 12);
}

TEST(CountedList, CountsStandUnderTheRowsAndAtTheEnd)
{
    struct Page
    {
        int firstRow, lastRow; // 0, 0: no row
        int pageCountY, pageCount;
        int listCountY; // -1: no running count
        long long listCount;
    };
    // The page count stands 50 below the end of the rows: 18 rows of 120 end at 230 + 2160 = 2390,
    // which gives 2440. The running count stands at 2480 and moves down to 2490 when the page
    // count reaches 2440. The first page of a longer list has no running count. An empty list
    // still gets a page, with both counts at 0.
    const struct
    {
        int rows;
        int height;
        std::vector<Page> pages;
    } cases[] = {
        {0, 50, {{0, 0, 280, 0, 2480, 0}}},
        {43, 50, {{1, 43, 2430, 43, 2480, 43}}},
        {44, 50, {{1, 43, 2430, 43, -1, 0}, {44, 44, 330, 1, 2480, 44}}},
        {87, 50, {{1, 43, 2430, 43, -1, 0}, {44, 86, 2430, 43, 2480, 86}, {87, 87, 330, 1, 2480, 87}}},
        {100, 50, {{1, 43, 2430, 43, -1, 0}, {44, 86, 2430, 43, 2480, 86}, {87, 100, 980, 14, 2480, 100}}},
        // Entries of two lines (telephone list): 18 a page, the counts at 2440 and 2490.
        {19, 120, {{1, 18, 2440, 18, -1, 0}, {19, 19, 400, 1, 2480, 19}}},
        {37, 120, {{1, 18, 2440, 18, -1, 0}, {19, 36, 2440, 18, 2490, 36}, {37, 37, 400, 1, 2480, 37}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.rows << " rows of " << c.height);
        const auto pages = layout(c.rows, c.height, memberList());
        ASSERT_EQ(pages.size(), c.pages.size());
        for (size_t p = 0; p < pages.size(); ++p) {
            SCOPED_TRACE(testing::Message() << "page " << p + 1);
            const Page &want = c.pages[p];
            const bool last = p + 1 == pages.size();
            if (want.firstRow > 0) {
                EXPECT_EQ(yOf(pages[p], QStringLiteral("Zeile %1").arg(want.firstRow)), 230);
                EXPECT_EQ(yOf(pages[p], QStringLiteral("Zeile %1").arg(want.lastRow)),
                          230 + (want.lastRow - want.firstRow) * c.height);
                // The next row must not be on this page, which also shows on the last page that no
                // row was added.
                EXPECT_EQ(yOf(pages[p], QStringLiteral("Zeile %1").arg(want.lastRow + 1)), -1);
            }
            // The last page words its count differently; under the wrong caption yOf would give
            // -1.
            const QString pageCaption =
                last ? QStringLiteral("Zuletzt auf dieser Seite:") : QStringLiteral("Auf dieser Seite:");
            EXPECT_EQ(yOf(pages[p], pageCaption), want.pageCountY);
            EXPECT_TRUE(hasTextAt(pages[p], count(want.pageCount), 1560, want.pageCountY));
            // yOf gives -1 for a missing text, so a wanted height of -1 checks here that the
            // running count is absent.
            EXPECT_EQ(yOf(pages[p], QStringLiteral("In dieser Liste:")), want.listCountY);
            if (want.listCountY >= 0) {
                EXPECT_TRUE(hasTextAt(pages[p], count(want.listCount), 1560, want.listCountY));
            }
        }
    }
}

TEST(CountedList, WithoutCountsARowPastTheLimitBeginsTheNextPage)
{
    print::CountedListLayout frame; // 210 to 2400: 44 rows a page
    int setUps = 0;
    std::vector<std::pair<int, bool>> closed;
    // Runs for each page, the first included. The changed margins make its effect visible on the
    // recorded pages.
    frame.setUpPage = [&](STANDARDPAPIER &f) {
        ++setUps;
        f.SEITE_SETZE_RAENDER(100, 100, 100, 100);
    };
    frame.closePage = [&](STANDARDPAPIER &, int y, bool last) { closed.emplace_back(y, last); };
    // 89 rows are two full pages of 44 and one row more. Row 44 stands at 210 + 43 * 50 = 2360,
    // and the next would begin at 2410, past 2400.
    const auto pages = layout(89, 50, frame);
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(setUps, 3);
    for (const auto &page : pages)
        EXPECT_EQ(page.setup.left, 100);
    EXPECT_EQ(yOf(pages[0], QStringLiteral("Zeile 44")), 2360);
    EXPECT_EQ(yOf(pages[1], QStringLiteral("Zeile 45")), 210);
    EXPECT_EQ(yOf(pages[2], QStringLiteral("Zeile 89")), 210);
    // closePage receives the height just below the last row: 2410 after a full page, 210 + 50 =
    // 260 after the single row. The last page is reported once, although finish is called twice.
    EXPECT_EQ(closed, (std::vector<std::pair<int, bool>>{{2410, false}, {2410, false}, {260, true}}));
}

TEST(CountedList, OnePerPageGivesEveryRowItsPage)
{
    for (const int rows : {0, 1, 3}) {
        const auto pages = layout(rows, 1, print::onePerPage());
        // An empty list still produces one page, hence the lower bound of 1.
        EXPECT_EQ(pages.size(), static_cast<size_t>(std::max(rows, 1))) << rows;
        for (int i = 1; i <= rows; ++i)
            EXPECT_EQ(yOf(pages[i - 1], QStringLiteral("Zeile %1").arg(i)), 0);
    }
}

} // namespace
