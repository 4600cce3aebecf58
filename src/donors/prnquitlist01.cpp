/*
 * Lays out the yearly receipt list by walking the receipt table once and printing a row for each
 * record that passes the year and club test. In DEFINIERESEITEN walkRecords delivers the records,
 * CountedList gives each row its height on the page, and PageSums gathers the amounts that
 * closePage prints. The choice and the title come from global values, which must be set before the
 * form runs.
 */
#include "donors/prnquitlist01.h"

#include "core/globalstore.h"
#include "data/donationtables.h"
#include "data/records.h"
#include "donors/pagesums.h"
#include "platform/runtime/strings.h"
#include "print/listframe.h"
#include "print/recordwalk.h"

namespace donors {

namespace {

QString rtrimmed(DBSERVER &s, const char *name)
{
    return rt::RTRIM(data::text(s, name));
}

// Rows are 50 apart, so a page takes the heights 200 to 2250, which makes (2250 - 200) / 50 + 1 =
// 42 rows. The total at 2400 has its place between the page sum and the footer at 2450.
constexpr int kFirstRow = 200;
constexpr int kPageLimit = 2300;
constexpr int kTotalRow = 2400;

} // namespace

bool ReceiptList::DEFINIEREKOPFZEILE()
{
    STANDARDPAPIER::DEFINIEREKOPFZEILE();
    Letterhead letterhead;
    if (!print::readLetterhead(*this, letterhead))
        return false;
    const print::PageHeader header{
        .withDate = false,
        .columns = {{0, QStringLiteral("Name, Vorname, Adresse")}, {1300, QStringLiteral("Spende Nr.")}},
        .rightColumn = QStringLiteral("Betrag")};
    print::drawPageHeader(*this, letterhead, GETGLOBAL(rt::Symbol("LISTENTITEL")).toString(), header);
    return true;
}

bool ReceiptList::DEFINIEREFUSSZEILE()
{
    STANDARDPAPIER::DEFINIEREFUSSZEILE();
    print::drawPageFooter(*this, 2450, 1700, true);
    return true;
}

bool ReceiptList::DEFINIERESEITEN()
{
    STANDARDPAPIER::DEFINIERESEITEN();
    const QString year = rt::ALLTRIM(GETGLOBAL(rt::Symbol("QUITLISTJAHR")).toString());
    const QString club = rt::ALLTRIM(GETGLOBAL(rt::Symbol("DRUCKAUSWAHL")).toString());
    // Declared before `list`, whose layout refers to it, so that it is destroyed later.
    PageSums sums;
    print::CountedListLayout layout = listLayout(kFirstRow, kPageLimit);
    layout.closePage = [&sums](STANDARDPAPIER &form, int y, bool) {
        const PageSums::Closed c = sums.close();
        y += 50;
        form.WAEHLE_SCHRIFT(QStringLiteral("Arial"), 35, 48, 0);
        form.TXT_ABSOLUT(0, y, QStringLiteral("Seitensumme:"));
        form.TXT_GERICHTET(y, 2, print::amountText(c.page, 8));
        if (c.withTotal) {
            form.TXT_ABSOLUT(0, kTotalRow, QStringLiteral("Gesamtsumme:"));
            form.TXT_GERICHTET(kTotalRow, 2, print::amountText(c.total, 8));
        }
    };
    print::CountedList list(*this, std::move(layout));
    SPENDENQUITTUNG receipts;
    // Without the tag (a bag not yet built) the list comes in record order.
    const bool read = print::walkRecords(*this, receipts, QStringLiteral("Quitjahr"), [&](DBSERVER &) {
        // Year and club are compared as trimmed texts; the club counts only when m_oneClub is set.
        const bool listed = rt::ALLTRIM(rtrimmed(receipts, "SPEJAHR")) == year &&
                            (!m_oneClub || rt::ALLTRIM(rtrimmed(receipts, "VEREIN")) == club);
        if (!listed)
            return;
        // beginRow comes first because it may close a full page. The font is chosen after it,
        // since closePage chooses its own, and the amount is added after it, or it would count in
        // the sum of the page before.
        const int y = list.beginRow(50);
        WAEHLE_SCHRIFT(QStringLiteral("Arial"), 35, 48, 0);
        const QString who = rtrimmed(receipts, "NAME") + QStringLiteral(", ") + rtrimmed(receipts, "VORNAME") +
                            QStringLiteral(" ") + rtrimmed(receipts, "STRASSE") + QStringLiteral(", ") +
                            rtrimmed(receipts, "PLZ") + QStringLiteral(" ") + rtrimmed(receipts, "ORT");
        TXT_ABSOLUT(0, y, rt::LEFT(who, 70));
        TXT_ABSOLUT(1300, y, rt::ALLTRIM(rtrimmed(receipts, "SPENUM")));
        const rt::Decimal amount = receipts.FIELDGET(rt::Value(rt::Symbol("SPEBETRAG"))).toNumber();
        TXT_GERICHTET(y, 2, print::amountText(amount, 7));
        sums.add(amount);
    });
    if (!read)
        return false;
    list.finish();
    return true;
}

} // namespace donors
