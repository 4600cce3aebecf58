/*
 * Draws the papers that follow a direct-debit run. The cover slip takes its run data from the
 * hand-over variables alone; the collection list takes its title and originator from global
 * variables too, but walks BEITKASS for its rows. Both therefore need a finished run and its table
 * still filled. The list keeps its running sums in local variables and publishes them in STATWERT1
 * and STATWERT2 at each page end.
 */
#include "debits/dtausslip.h"

#include "core/globalstore.h"
#include "data/duestables.h"
#include "data/records.h"
#include "debits/dtaus.h"
#include "debits/dtausrun.h"
#include "platform/runtime/datefunctions.h"
#include "platform/runtime/strings.h"
#include "print/countedlist.h"
#include "print/labelsheet.h"
#include "print/letterhead.h"
#include "print/listframe.h"
#include "print/recordwalk.h"
#include "shell/startup.h"

namespace {

const QString kArial = QStringLiteral("Arial");

// Shared by two lists, so the caller has to set the variable right before printing.
QString listTitle()
{
    return GETGLOBAL(rt::Symbol("LISTENTITEL")).toString();
}

// Stands between the footer rule at 2450 and the page number at 2620, clear of the rows, whose
// limit is 2400.
void sumLines(STANDARDPAPIER &form, const rt::Decimal &pageSum, const rt::Decimal &total)
{
    form.WAEHLE_SCHRIFT(kArial, 40, 48, 0);
    form.TXT_ABSOLUT(800, 2500, QStringLiteral("Seitensumme "));
    form.TXT_GERICHTET(2500, 2, print::amountText(pageSum, 10) + QStringLiteral("  EUR "));
    form.TXT_ABSOLUT(800, 2550, QStringLiteral("Gesamtsumme "));
    form.TXT_GERICHTET(2550, 2, print::amountText(total, 10) + QStringLiteral("  EUR "));
}

void setSums(const rt::Decimal &pageSum, const rt::Decimal &total)
{
    SETGLOBAL(rt::Symbol("STATWERT1"), rt::Value(pageSum));
    SETGLOBAL(rt::Symbol("STATWERT2"), rt::Value(total));
}

} // namespace

namespace debits {

// Table fields come padded with blanks: "Meier   " and "Anna  " give "Meier, Anna". With an empty
// first name the comma stays.
QString collectionListName(const QString &name, const QString &firstName)
{
    return rt::RTRIM(name) + QStringLiteral(", ") + rt::RTRIM(firstName);
}

} // namespace debits

bool PRNBEIZETTEL::DEFINIEREKOPFZEILE()
{
    STANDARDPAPIER::DEFINIEREKOPFZEILE();
    WAEHLE_SCHRIFT(kArial, 80, 48, 1);
    TXT_GERICHTET(0, 1, QStringLiteral("DATENTRÄGERBEGLEITZETTEL"));
    WAEHLE_SCHRIFT(kArial, 60, 48, 0);
    TXT_ABSOLUT(0, 150, QStringLiteral("Belegloser Datenträgeraustausch"));
    return true;
}

bool PRNBEIZETTEL::DEFINIERESEITEN()
{
    STANDARDPAPIER::DEFINIERESEITEN();
    const debits::DtausParty party = debits::handOverParty();
    const debits::DtausTotals totals = debits::handOverTotals();
    // The start-up's label of the diskette unless a caller set another.
    const rt::Value label = GETGLOBAL(rt::Symbol("VOLUMENLABEL"));
    const QString volume = label.isString() ? label.toString() : shell::DISKGROESSE();
    // The total is kept in whole cents; 12345 becomes 123.45.
    const QString euro = print::trimmedAmount(rt::Decimal::fromMantissa(totals.cents, 2));
    // The order here is the order on paper. A further row moves the signature down by itself, as
    // its place is counted from the last row.
    const std::pair<const char *, QString> rows[] = {
        {"Sammeleinzugsauftrag an         : ", party.bankName},
        {"Volumenlabel der Diskette : ", volume},
        {"Erstellungsdatum : ", rt::DTOC(rt::TODAY())},
        {"Dateiname :  ", QString::fromLatin1(debits::kDtausFileName).toUpper()},
        {"Anzahl Datensätze C : ", QString::number(totals.count)},
        {"Summe EUR der Datensätze C   :  ", euro},
        {"Kontrollsumme Kontonummern  : ", QString::number(totals.accountSum)},
        {"Kontrollsumme Bankleitzahlen  : ", QString::number(totals.bankCodeSum)},
        {"Auftraggeber : ", party.name},
        {"Bankleitzahl Auftraggeber : ", party.bankCode},
        {"Verrechnungskontonummer      : ", party.account},
    };
    SEITE_NEUE_SEITE();
    WAEHLE_SCHRIFT(kArial, 40, 48, 0);
    // Eleven rows, 60 apart, run from 280 to 880 and leave y at 940. Adding 240 puts the signature
    // line at 1180, which is 300 below the last row, and its caption at 1240.
    int y = 280;
    for (const auto &[label, value] : rows) {
        // The labels are plain char literals with umlauts, hence the UTF-8 conversion.
        TXT_ABSOLUT(0, y, QString::fromUtf8(label));
        TXT_ABSOLUT(700, y, value);
        y += 60;
    }
    // 300 below the last row (the originator's account).
    y += 300 - 60;
    TXT_ABSOLUT(0, y, QStringLiteral("____________________________________"));
    y += 60;
    TXT_ABSOLUT(0, y, QStringLiteral("Ort, Datum, Unterschrift"));
    return true;
}

bool PRNBEILISTE::DEFINIEREKOPFZEILE()
{
    STANDARDPAPIER::DEFINIEREKOPFZEILE();
    const debits::DtausParty party = debits::handOverParty();
    WAEHLE_SCHRIFT(kArial, 50, 48, 1);
    TXT_GERICHTET(0, 1, listTitle());
    TXT_GERICHTET(0, 2, print::asOfText());
    WAEHLE_SCHRIFT(kArial, 45, 48, 0);
    TXT_ABSOLUT(0, 50, QStringLiteral("Konto: ") + party.account + QStringLiteral("  ") + party.bankName);
    GDI_LINE(0, 100, 1700, 100);
    WAEHLE_SCHRIFT(kArial, 40, 48, 0);
    // The positions 0, 800 and 1150 return where DEFINIERESEITEN draws the rows; headings and rows
    // have to move together.
    TXT_ABSOLUT(0, 110, QStringLiteral("Name, Vorname"));
    TXT_ABSOLUT(800, 110, QStringLiteral("Kontonummer"));
    TXT_ABSOLUT(1150, 110, QStringLiteral("Bankleitzahl"));
    TXT_ABSOLUT(1550, 110, QStringLiteral("Betrag"));
    GDI_LINE(0, 170, 1700, 170);
    return true;
}

bool PRNBEILISTE::DEFINIEREFUSSZEILE()
{
    STANDARDPAPIER::DEFINIEREFUSSZEILE();
    GDI_LINE(0, 2450, 1700, 2450);
    TXT_GERICHTET(2620, 2, PageText(QStringLiteral("Seite: %s von %g")));
    return true;
}

bool PRNBEILISTE::DEFINIERESEITEN()
{
    rt::Decimal pageSum;
    rt::Decimal total;
    // Clears the sums an earlier printing left in the variables.
    setSums(pageSum, total);
    STANDARDPAPIER::DEFINIERESEITEN();
    print::CountedListLayout layout;
    layout.firstRow = 180;
    layout.pageLimit = 2400;
    layout.closePage = [&](STANDARDPAPIER &form, int, bool) {
        // The page is added to the total before printing and cleared afterwards. Pages of 300 and
        // 120 show 300 and 300, then 120 and 420.
        total += pageSum;
        setSums(pageSum, total);
        sumLines(form, pageSum, total);
        pageSum = rt::Decimal(0);
    };
    print::CountedList list(*this, layout);
    BEITKASS work;
    const bool read = print::walkRecords(*this, work, QString(), [&](DBSERVER &row) {
        // Comes before any drawing because it may close the full page and start the next.
        const int y = list.beginRow(50);
        WAEHLE_SCHRIFT(kArial, 35, 48, 0);
        TXT_ABSOLUT(0, y, debits::collectionListName(data::text(row, "NAME"), data::text(row, "VORNAME")));
        TXT_ABSOLUT(800, y, data::text(row, "KONTONR"));
        TXT_ABSOLUT(1150, y, data::text(row, "BLZ"));
        const rt::Decimal open = data::number(row, "BEITOFFEN");
        TXT_GERICHTET(y, 2, print::amountText(open, 7) + QStringLiteral("  EUR "));
        // Added after beginRow, so a row that opens a new page counts towards that page and not
        // the one just closed.
        pageSum += open;
    });
    if (!read)
        return false;
    // Closes the last page, which would otherwise lack its sums. A failed read returns before
    // this.
    list.finish();
    return true;
}

bool PRNAUFSTLIST01::DEFINIEREKOPFZEILE()
{
    Letterhead letterhead;
    // Read before the base class is called, so a failure ends the header with nothing drawn.
    if (!print::readLetterhead(*this, letterhead))
        return false;
    const QString title = listTitle();
    STANDARDPAPIER::DEFINIEREKOPFZEILE();
    print::PageHeader header;
    header.withDate = false;
    header.columns = {{0, QStringLiteral("Name, Vorname")},
                      {450, QStringLiteral("Strasse")},
                      {900, QStringLiteral("Ort")},
                      {1450, QStringLiteral("Beitrag")}};
    header.rightColumn = QStringLiteral("Marken");
    print::drawPageHeader(*this, letterhead, title, header);
    return true;
}

bool PRNAUFSTLIST01::DEFINIEREFUSSZEILE()
{
    STANDARDPAPIER::DEFINIEREFUSSZEILE();
    print::drawPageFooter(*this, 2450, 1700, true);
    return true;
}

bool PRNAUFSTLIST01::DEFINIERESEITEN()
{
    STANDARDPAPIER::DEFINIERESEITEN();
    SEITE_NEUE_SEITE();
    return true;
}

// Row count and height come from the shared description of the 3490 sheet and follow any change
// there; the width of 700 is fixed here.
PRNAUFSTETIK3490::PRNAUFSTETIK3490()
    : m_across(print::kLabelColumns), m_rows(print::zweckform3490().defaultRows), m_width(700),
      m_height(print::zweckform3490().rowPitch)
{
}
