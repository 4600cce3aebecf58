/*
 * Draws two printed lists from the work tables: years from GEBLIST and arrears from BEITHILF. Both
 * split the work into header, footer and rows. The header takes its title from LISTENTITEL, so the
 * caller has to hand that over before printing. The rows come from print::walkRecords in a named
 * order, and CountedList gives the height of each. Heads and row texts are tied only by equal x
 * positions, so a column has to be moved in both places.
 */
#include "lists/worktablelists.h"

#include "data/duestables.h"
#include "data/geblist.h"
#include "framework/listdialog.h"
#include "lists/listchoice.h"
#include "platform/runtime/decimal.h"
#include "platform/runtime/numbers.h"
#include "print/countedlist.h"
#include "print/listframe.h"
#include "print/recordwalk.h"

namespace lists {

namespace {

QString listTitle()
{
    return framework::handedOver("LISTENTITEL").toString();
}

bool drawHeader(STANDARDPAPIER &form, std::vector<print::ColumnHead> columns)
{
    Letterhead letterhead;
    // Without a letterhead no header is drawn, and the false goes out through DEFINIEREKOPFZEILE.
    if (!print::readLetterhead(form, letterhead))
        return false;
    print::PageHeader header;
    header.columns = std::move(columns);
    print::drawPageHeader(form, letterhead, listTitle(), header);
    return true;
}

} // namespace

bool YearsList::DEFINIEREKOPFZEILE()
{
    std::vector<print::ColumnHead> columns = print::addressColumns();
    // Same x as the ALTER1 text in DEFINIERESEITEN.
    columns.push_back({1600, QStringLiteral("Jahre")});
    return drawHeader(*this, columns);
}

bool YearsList::DEFINIEREFUSSZEILE()
{
    print::drawPageFooter(*this);
    return true;
}

bool YearsList::DEFINIERESEITEN()
{
    // A server of the list's own, not the one the report window's sub form shows.
    GEBLIST work;
    print::CountedList rows(*this, print::addressListLayout());
    return print::walkRecords(*this, work, QStringLiteral("GebList2"), [&](DBSERVER &record) {
        const int y = rows.beginRow(print::kAddressRowPitch);
        print::drawAddressRow(*this, y, record);
        // Three characters without decimals, padded on the left: 45 prints as " 45", which keeps
        // the units below each other.
        TXT_ABSOLUT(1600, y, rt::STR(record.FIELDGET(rt::Value(rt::Symbol("ALTER1"))).toNumber(), 3, 0));
    });
}

bool ArrearsList::DEFINIEREKOPFZEILE()
{
    return drawHeader(*this, {{0, QStringLiteral("Name")},
                              {600, QStringLiteral("Vorname")},
                              {1100, QStringLiteral("Beitrag")},
                              {1400, QStringLiteral("Offen")}});
}

bool ArrearsList::DEFINIEREFUSSZEILE()
{
    print::drawPageFooter(*this);
    return true;
}

bool ArrearsList::DEFINIERESEITEN()
{
    BEITHILF work;
    rt::Decimal open;
    print::CountedList rows(*this, print::addressListLayout());
    // The result is kept rather than returned at once, because the total still has to follow the
    // last row.
    const bool ok = print::walkRecords(*this, work, QStringLiteral("Beithilf"), [&](DBSERVER &record) {
        const int y = rows.beginRow(print::kAddressRowPitch);
        WAEHLE_SCHRIFT(QStringLiteral("Arial"), 35, 48, 0);
        TXT_ABSOLUT(0, y, fieldRTrimmed(record, "NAME"));
        TXT_ABSOLUT(600, y, fieldRTrimmed(record, "VORNAME"));
        TXT_ABSOLUT(1100, y, print::amountText(record, "BEITEURO", 10));
        TXT_ABSOLUT(1400, y, print::amountText(record, "BEITOFFEN", 10));
        // Adds the field's number, not the printed text, so the total does not depend on how
        // amountText formats it.
        open = open + record.FIELDGET(rt::Value(rt::Symbol("BEITOFFEN"))).toNumber();
    });
    // After a failed walk the sum may cover only some of the rows, so no total is printed.
    if (!ok)
        return false;
    // The total takes its row from the same CountedList as the records and sits 20 units lower to
    // stand apart from them.
    const int y = rows.beginRow(print::kAddressRowPitch) + 20;
    WAEHLE_SCHRIFT(QStringLiteral("Arial"), 35, 48, 1);
    TXT_ABSOLUT(1100, y, QStringLiteral("Summe:"));
    // STR writes a decimal point, which is swapped for the comma: 1234.5 becomes "1234.50" and
    // then "1234,50", padded on the left to ten characters.
    TXT_ABSOLUT(1400, y, rt::STR(open, 10, 2).replace(QLatin1Char('.'), QLatin1Char(',')));
    return true;
}

} // namespace lists
