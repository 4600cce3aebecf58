/*
 * Prints the debit work table as a list with money totals. The header method fetches the creditor
 * account and draws the column heads, the footer method adds rule and page number, and
 * DEFINIERESEITEN walks the rows. Page sum and grand total are local to that walk and shared by
 * two callbacks: the row callback adds to the page sum, and the page-closing callback moves it
 * into the total and prints both. The title is read from a global value, so it has to be set
 * before printing starts.
 */
#include "debits/prnsepa01liste.h"

#include "core/globalstore.h"
#include "data/duestables.h"
#include "data/records.h"
#include "data/wir.h"
#include "platform/runtime/datefunctions.h"
#include "platform/runtime/strings.h"
#include "print/countedlist.h"
#include "print/listframe.h"
#include "print/recordwalk.h"

namespace {

using data::text;

// The 45th line starts at 180 + 44 * 50 = 2380, the last start within the limit of 2400. It ends
// at 2430, just above the footer rule at 2450 and the sums at 2500; changed values must keep clear
// of both.
constexpr int kFirstLine = 180;
constexpr int kLinePitch = 50;
constexpr int kPageLimit = 2400;

QString euroText(const rt::Decimal &amount, int width)
{
    return print::amountText(amount, width) + QStringLiteral("  € ");
}

void drawSums(STANDARDPAPIER &form, const rt::Decimal &page, const rt::Decimal &total)
{
    form.WAEHLE_SCHRIFT(QStringLiteral("Arial"), 40, 48, 0);
    form.TXT_ABSOLUT(800, 2500, QStringLiteral("Seitensumme "));
    form.TXT_GERICHTET(2500, 2, euroText(page, 10));
    form.TXT_ABSOLUT(800, 2550, QStringLiteral("Gesamtsumme "));
    form.TXT_GERICHTET(2550, 2, euroText(total, 10));
}

} // namespace

bool PRNSEPA01LISTE::DEFINIEREKOPFZEILE()
{
    STANDARDPAPIER::DEFINIEREKOPFZEILE();
    QString iban;
    QString bic;
    {
        // The block limits the table's life to the reading, so it is closed before anything is
        // drawn. An empty table is no error: IBAN and BIC then stay blank in the account line.
        WIR wir;
        if (!wir.USED())
            return print::failRead(*this, wir);
        if (!wir.EOF_()) {
            iban = text(wir, "IBAN");
            bic = text(wir, "BIC");
        }
        data::closeRead(wir);
    }
    WAEHLE_SCHRIFT(QStringLiteral("Arial"), 50, 48, 1);
    TXT_GERICHTET(0, 1, GETGLOBAL(rt::Symbol("LISTENTITEL")).toString());
    TXT_GERICHTET(0, 2, print::asOfText());
    WAEHLE_SCHRIFT(QStringLiteral("Arial"), 45, 48, 0);
    TXT_ABSOLUT(0, 50, QStringLiteral("Konto: ") + iban + QStringLiteral("  ") + bic);
    GDI_LINE(0, 100, 1700, 100);
    WAEHLE_SCHRIFT(QStringLiteral("Arial"), 40, 48, 0);
    TXT_ABSOLUT(0, 110, QStringLiteral("Name, Vorname"));
    TXT_ABSOLUT(700, 110, QStringLiteral("MandatsID"));
    TXT_ABSOLUT(950, 110, QStringLiteral("Mandat ab"));
    TXT_ABSOLUT(1200, 110, QStringLiteral("Status"));
    TXT_ABSOLUT(1550, 110, QStringLiteral("Betrag"));
    GDI_LINE(0, 170, 1700, 170);
    return true;
}

bool PRNSEPA01LISTE::DEFINIEREFUSSZEILE()
{
    STANDARDPAPIER::DEFINIEREFUSSZEILE();
    GDI_LINE(0, 2450, 1700, 2450);
    TXT_GERICHTET(2620, 2, PageText(QStringLiteral("Seite: %s von %g")));
    return true;
}

bool PRNSEPA01LISTE::DEFINIERESEITEN()
{
    STANDARDPAPIER::DEFINIERESEITEN();
    rt::Decimal pageSum;
    rt::Decimal total;
    // Both globals start at zero, so values of an earlier list do not linger until the first page
    // closes.
    SETGLOBAL(rt::Symbol("STATWERT1"), rt::Value(pageSum));
    SETGLOBAL(rt::Symbol("STATWERT2"), rt::Value(total));
    print::CountedListLayout layout;
    layout.firstRow = kFirstLine;
    layout.pageLimit = kPageLimit;
    layout.closePage = [&](STANDARDPAPIER &form, int, bool) {
        // The order matters: the total takes in the page before it is drawn, and the page sum is
        // cleared only afterwards. Pages of 100 and 50 print 100 / 100, then 50 / 150.
        total += pageSum;
        SETGLOBAL(rt::Symbol("STATWERT1"), rt::Value(pageSum));
        SETGLOBAL(rt::Symbol("STATWERT2"), rt::Value(total));
        drawSums(form, pageSum, total);
        pageSum = rt::Decimal();
    };
    print::CountedList lines(*this, layout);
    BEITKASS work;
    const bool read = print::walkRecords(*this, work, QString(), [&](DBSERVER &row) {
        const int y = lines.beginRow(kLinePitch);
        // Chosen anew for each row, after beginRow: closing a page draws the sums in a larger
        // font.
        WAEHLE_SCHRIFT(QStringLiteral("Arial"), 35, 48, 0);
        TXT_ABSOLUT(0, y, print::CountedList::countText(lines.listRows(), 3));
        TXT_ABSOLUT(100, y, rt::RTRIM(text(row, "NAME")) + QStringLiteral(", ") + rt::RTRIM(text(row, "VORNAME")));
        TXT_ABSOLUT(700, y, text(row, "MANDATSID"));
        TXT_ABSOLUT(950, y, rt::DTOC(data::date(row, "MANDATAB")));
        TXT_ABSOLUT(1200, y, rt::ALLTRIM(text(row, "MANFRIST")));
        const rt::Decimal amount = data::number(row, "BEITOFFEN");
        TXT_GERICHTET(y, 2, euroText(amount, 7));
        // Added after beginRow, so that an amount whose row opens a new page counts there and not
        // in the sum of the page just closed.
        pageSum += amount;
    });
    // Leaves before finish(), so a failed read does not complete the list.
    if (!read)
        return false;
    lines.finish();
    return true;
}

namespace debits {

bool printSepaPreList(WINDOW *owner)
{
    const QString title = QStringLiteral("Einziehungsliste");
    // Set before printForm, because the page header reads it while the form is being built.
    SETGLOBAL(rt::Symbol("LISTENTITEL"), rt::Value(title));
    return printForm<PRNSEPA01LISTE>(title, owner);
}

} // namespace debits
