/*
 * Lays out the one-page statistics sheets at fixed coordinates. Each sheet's DEFINIERESEITEN first
 * calls drawHead, which reads the letterhead, starts the page and draws the shared lines and
 * title, and then places its own rows from the figures given at construction. The title is not
 * among those: it comes from the global LISTENTITEL, which must be set before the layout runs. If
 * drawHead fails, the sheet returns false without drawing rows.
 */
#include "statistics/prnstatli.h"

#include "core/globalstore.h"
#include "platform/runtime/datefunctions.h"
#include "platform/runtime/numbers.h"
#include "print/letterhead.h"
#include "print/listframe.h"

namespace statistics {

// Unset and zero stay distinguishable: an unset figure gives ten blanks, a zero is printed as a
// number. With two decimals, 12 becomes "12,00" after five blanks.
QString sheetNumber(const std::optional<rt::Decimal> &value, int decimals)
{
    if (!value)
        return QString(10, QLatin1Char(' '));
    return rt::strDisplay(*value, 10, decimals);
}

} // namespace statistics

namespace {

const QString kArial = QStringLiteral("Arial");

} // namespace

bool StatisticsSheet::drawHead()
{
    const QString title = GETGLOBAL(rt::Symbol("LISTENTITEL")).toString();
    Letterhead letterhead;
    // The letterhead is read before the page is started, so a failure leaves no half-drawn head
    // behind.
    if (!print::readLetterhead(*this, letterhead))
        return false;
    // The qualified name calls the base version directly. An unqualified call would dispatch to
    // the derived sheet's override, which calls drawHead again and would recurse without end.
    STANDARDPAPIER::DEFINIERESEITEN();
    SEITE_NEUE_SEITE();
    WAEHLE_SCHRIFT(kArial, 50, 48, 1);
    TXT_GERICHTET(150, 1, QStringLiteral("Ausdruck aus der Mitgliederstatistik "));
    TXT_GERICHTET(150, 2, QStringLiteral("gedruckt am: ") + rt::DTOC(rt::TODAY()));
    GDI_LINE(0, 230, 1700, 230);
    TXT_GERICHTET(310, 1, letterhead.LIZ1);
    TXT_GERICHTET(310, 2, trimTrailingBlanks(letterhead.LIZ2));
    TXT_GERICHTET(390, 2,
                  trimTrailingBlanks(letterhead.LIZ3) + QStringLiteral(", ") + trimTrailingBlanks(letterhead.LIZ4));
    GDI_LINE(0, 470, 1700, 470);
    TXT_GERICHTET(630, 3, title);
    return true;
}

bool PRNSTATLI01::DEFINIERESEITEN()
{
    if (!drawHead())
        return false;
    // Figures are addressed by their STATWERT number, counted from 1, hence the subtraction: n(7,
    // 0) reads figures()[6].
    const auto n = [this](int i, int decimals) { return statistics::sheetNumber(figures()[i - 1], decimals); };
    WAEHLE_SCHRIFT(kArial, 50, 48, 0);
    TXT_ABSOLUT(800, 790, QStringLiteral(" Anzahl"));
    TXT_ABSOLUT(1100, 790, QStringLiteral(" Prozent"));
    const struct
    {
        int y;
        const char *label;
        int count;
        int percent;
    } rows[] = {{870, "Männer", 1, 2}, {950, "Frauen", 3, 4}, {1030, "Summe", 5, 6}};
    for (const auto &r : rows) {
        TXT_ABSOLUT(300, r.y, QString::fromUtf8(r.label));
        TXT_ABSOLUT(800, r.y, n(r.count, 0));
        TXT_ABSOLUT(1100, r.y, n(r.percent, 2));
    }
    TXT_ABSOLUT(300, 1190, QStringLiteral("Mitglieder insgesamt"));
    TXT_ABSOLUT(800, 1190, n(7, 0));
    TXT_ABSOLUT(1100, 1190, QStringLiteral("   100,00"));
    return true;
}

bool PRNSTATLI02::DEFINIERESEITEN()
{
    if (!drawHead())
        return false;
    const auto n = [this](int i) { return statistics::sheetNumber(figures()[i - 1], 0); };
    WAEHLE_SCHRIFT(kArial, 50, 48, 0);
    TXT_ABSOLUT(300, 790, QStringLiteral("Durchschnitt"));
    TXT_ABSOLUT(700, 790, highestHead());
    TXT_ABSOLUT(1000, 790, lowestHead());
    TXT_ABSOLUT(1400, 790, QStringLiteral("  Anzahl"));
    const struct
    {
        int y;
        const char *label;
        // The numbers do not run on row by row: the women's count is figure 11 and the overall
        // average figure 12. They must match the statwert numbers in StatisticsWindow::calculate,
        // or values land in the wrong cells.
        int average, highest, lowest, count;
    } rows[] = {{870, "Männer", 1, 2, 3, 4}, {950, "Frauen", 5, 6, 7, 11}, {1030, "Mitglieder", 12, 8, 9, 10}};
    for (const auto &r : rows) {
        TXT_ABSOLUT(0, r.y, QString::fromUtf8(r.label));
        TXT_ABSOLUT(300, r.y, n(r.average));
        TXT_ABSOLUT(700, r.y, n(r.highest));
        TXT_ABSOLUT(1000, r.y, n(r.lowest));
        TXT_ABSOLUT(1400, r.y, n(r.count));
    }
    return true;
}

bool PRNSTATLI04::DEFINIERESEITEN()
{
    if (!drawHead())
        return false;
    const struct
    {
        int y;
        const char *label;
    } rows[] = {{790, "Anfangsbestand:"}, {950, "Eingetreten:"}, {1110, "Gestorben:"}, {1190, "Verzogen:"},
                {1270, "Ausgetreten:"},   {1350, "Ausschluß:"},  {1510, "Endbestand:"}};
    // The row index is also the figure index, so the order of the rows carries meaning:
    // "Gestorben:" is row 2 and prints figures()[2], which is STATWERT3.
    for (size_t i = 0; i < std::size(rows); ++i) {
        TXT_ABSOLUT(0, rows[i].y, QString::fromUtf8(rows[i].label));
        TXT_ABSOLUT(700, rows[i].y, statistics::sheetNumber(figures()[i], 0));
    }
    return true;
}
