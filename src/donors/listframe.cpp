/*
 * Draws what the donation lists have in common and keeps their page sums. The drawing functions
 * work on the current page of the form they are given, choosing a font before the text that uses
 * it. listLayout and summedListLayout only return callbacks, which run later while the list is
 * paged.
 */
#include "donors/listframe.h"

#include "data/wir.h"
#include "platform/runtime/datefunctions.h"
#include "platform/runtime/numbers.h"
#include "platform/runtime/strings.h"
#include "print/standardpapier.h"

namespace donors {

namespace {
const QString kArial = QStringLiteral("Arial");
}

// An organisation table that cannot be opened or has no record gives an empty line. The separators
// are fixed, so a blank LIZ3 still leaves its two commas.
QString listLetterhead(bool withName)
{
    WIR wir;
    QString line;
    if (wir.USED() && !wir.EOF_()) {
        const auto lz = [&wir](const char *name) {
            return rt::RTRIM(wir.FIELDGET(rt::Value(rt::Symbol(name))).toString());
        };
        line = lz("LIZ2") + QStringLiteral(", ") + lz("LIZ3") + QStringLiteral(", ") + lz("LIZ4");
        if (withName)
            line = lz("LIZ1") + QStringLiteral("  ") + line;
    }
    static_cast<void>(wir.CLOSE()); // only read
    return line;
}

void drawListHeader(STANDARDPAPIER &form, const QString &letterhead, const QString &title,
                    const std::vector<Caption> &captions, const QString &rightCaption)
{
    form.WAEHLE_SCHRIFT(kArial, 45, 48, 0);
    form.TXT_ABSOLUT(0, 0, letterhead);
    form.GDI_LINE(0, 60, 1700, 60);
    form.WAEHLE_SCHRIFT(kArial, 50, 48, 1);
    form.TXT_GERICHTET(60, 1, title);
    form.GDI_LINE(0, 130, 1700, 130);
    form.WAEHLE_SCHRIFT(kArial, 35, 48, 0);
    for (const Caption &c : captions)
        form.TXT_ABSOLUT(c.x, 140, c.text);
    if (!rightCaption.isEmpty())
        form.TXT_GERICHTET(140, 2, rightCaption);
    form.GDI_LINE(0, 190, 1700, 190);
}

void drawListFooter(STANDARDPAPIER &form)
{
    form.WAEHLE_SCHRIFT(kArial, 50, 48, 8);
    form.GDI_LINE(0, 2450, 1700, 2450);
    form.TXT_GERICHTET(2480, 2, PageText(QStringLiteral("Seite: %s von %g")));
    form.TXT_GERICHTET(2480, 1, QStringLiteral("Stand: ") + rt::DTOC(rt::Date::today()));
}

// With width 10, 1234567.89 just fits, while 12345678.90 needs 11 characters, comes back as stars
// and is formatted again without a width.
QString listAmount(const rt::Decimal &amount, int width)
{
    const QString fitted = rt::strDisplay(amount, width, 2);
    // A sum that outgrows its column is printed whole: stars would hide it.
    return fitted.contains(QLatin1Char('*')) ? rt::ntrimDisplay(amount, 2) : fitted;
}

// 7 gives 007 and 999 stays 999; 1000 no longer fits three digits and is written plainly.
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

// The page is added before the comparison, so withTotal means that earlier pages sum to more than
// zero. Pages of 50 and 30 give total 50 without, then total 80 with the total line.
PageSums::Closed PageSums::close()
{
    m_total += m_page;
    Closed closed{m_page, m_total, m_total > m_page};
    m_page = rt::Decimal();
    return closed;
}

print::CountedListLayout summedListLayout(PageSums &sums)
{
    print::CountedListLayout layout = listLayout();
    // Holds `sums` by reference, so the caller's PageSums must outlive the layout. Each call
    // closes a page and resets its sum, so it may run only once per page, after the page's rows
    // were added.
    layout.closePage = [&sums](STANDARDPAPIER &form, int y, bool) {
        const PageSums::Closed c = sums.close();
        form.WAEHLE_SCHRIFT(kArial, 35, 48, 0);
        form.TXT_ABSOLUT(0, y, QStringLiteral("Seitensumme"));
        form.TXT_GERICHTET(y, 2, listAmount(c.page));
        if (c.withTotal) {
            form.TXT_ABSOLUT(0, y + 50, QStringLiteral("Gesamtsumme"));
            form.TXT_GERICHTET(y + 50, 2, listAmount(c.total));
        }
    };
    return layout;
}

} // namespace donors
