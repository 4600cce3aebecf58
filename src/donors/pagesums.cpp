/*
 * Builds the page layouts of the donation lists and the figures under their pages.
 * summedListLayout takes the plain layout from listLayout and adds a closePage callback, which
 * draws the figures PageSums::close returns; the caller adds the amounts to the same PageSums
 * while the rows are printed.
 */
#include "donors/pagesums.h"

#include "platform/runtime/numbers.h"
#include "print/listframe.h"
#include "print/standardpapier.h"

namespace donors {

namespace {
const QString kArial = QStringLiteral("Arial");
}

QString listLineNumber(long long number)
{
    return number < 1000 ? rt::STRZERO(number, 3) : QString::number(number);
}

print::CountedListLayout listLayout(int firstRow, int pageLimit)
{
    print::CountedListLayout layout;
    layout.firstRow = firstRow;
    layout.pageLimit = pageLimit;
    layout.setUpPage = [](STANDARDPAPIER &form) {
        form.SEITE_WAEHLE_PAPIERFORMAT(9, 1);
        form.SEITE_SETZE_RAENDER(200, 100, 200, 100);
    };
    return layout;
}

PageSums::Closed PageSums::close()
{
    m_total += m_page;
    // Pages of 100 and 50 close as {100, 100, false} and {50, 150, true}; on the first page the
    // total equals the page's sum and is not printed.
    Closed closed{m_page, m_total, m_total > m_page};
    m_page = rt::Decimal();
    return closed;
}

print::CountedListLayout summedListLayout(PageSums &sums)
{
    print::CountedListLayout layout = listLayout();
    // The callback keeps a reference, so `sums` must outlive the layout.
    layout.closePage = [&sums](STANDARDPAPIER &form, int y, bool) {
        const PageSums::Closed c = sums.close();
        form.WAEHLE_SCHRIFT(kArial, 35, 48, 0);
        form.TXT_ABSOLUT(0, y, QStringLiteral("Seitensumme"));
        form.TXT_GERICHTET(y, 2, print::amountText(c.page, 10));
        if (c.withTotal) {
            form.TXT_ABSOLUT(0, y + 50, QStringLiteral("Gesamtsumme"));
            form.TXT_GERICHTET(y + 50, 2, print::amountText(c.total, 10));
        }
    };
    return layout;
}

} // namespace donors
