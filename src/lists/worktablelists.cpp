#include "lists/worktablelists.h"

#include "data/duestables.h"
#include "data/geblist.h"
#include "framework/listdialog.h"
#include "lists/adresslisten.h"
#include "lists/listchoice.h"
#include "platform/runtime/decimal.h"
#include "platform/runtime/numbers.h"
#include "print/countedlist.h"
#include "print/recordwalk.h"

namespace lists {

namespace {

QString listTitle()
{
    return framework::handedOver("LISTENTITEL").toString();
}

void drawHeader(STANDARDPAPIER &form, std::vector<ColumnHead> columns)
{
    PageHeader header;
    header.columns = std::move(columns);
    drawPageHeader(form, letterheadFromWir(), listTitle(), header);
}

} // namespace

bool YearsList::DEFINIEREKOPFZEILE()
{
    std::vector<ColumnHead> columns = addressColumns();
    columns.push_back({1600, QStringLiteral("Jahre")});
    drawHeader(*this, columns);
    return true;
}

bool YearsList::DEFINIEREFUSSZEILE()
{
    drawPageFooter(*this);
    return true;
}

bool YearsList::DEFINIERESEITEN()
{
    GEBLIST work;
    print::CountedList rows(*this, addressListLayout());
    return print::walkRecords(*this, work, QStringLiteral("GebList2"), [&](DBSERVER &record) {
        const int y = rows.beginRow(kAddressRowPitch);
        drawAddressRow(*this, y, record);
        TXT_ABSOLUT(1600, y, rt::STR(record.FIELDGET(rt::Value(rt::Symbol("ALTER1"))).toNumber(), 3, 0));
    });
}

bool ArrearsList::DEFINIEREKOPFZEILE()
{
    drawHeader(*this, {{0, QStringLiteral("Name")},
                       {600, QStringLiteral("Vorname")},
                       {1100, QStringLiteral("Beitrag")},
                       {1400, QStringLiteral("Offen")}});
    return true;
}

bool ArrearsList::DEFINIEREFUSSZEILE()
{
    drawPageFooter(*this);
    return true;
}

bool ArrearsList::DEFINIERESEITEN()
{
    BEITHILF work;
    rt::Decimal open;
    print::CountedList rows(*this, addressListLayout());
    const bool ok = print::walkRecords(*this, work, QStringLiteral("Beithilf"), [&](DBSERVER &record) {
        const int y = rows.beginRow(kAddressRowPitch);
        WAEHLE_SCHRIFT(QStringLiteral("Arial"), 35, 48, 0);
        TXT_ABSOLUT(0, y, fieldRTrimmed(record, "NAME"));
        TXT_ABSOLUT(600, y, fieldRTrimmed(record, "VORNAME"));
        TXT_ABSOLUT(1100, y, amountText(record, "BEITEURO", 10));
        TXT_ABSOLUT(1400, y, amountText(record, "BEITOFFEN", 10));
        open = open + record.FIELDGET(rt::Value(rt::Symbol("BEITOFFEN"))).toNumber();
    });
    if (!ok)
        return false;
    const int y = rows.beginRow(kAddressRowPitch) + 20;
    WAEHLE_SCHRIFT(QStringLiteral("Arial"), 35, 48, 1);
    TXT_ABSOLUT(1100, y, QStringLiteral("Summe:"));
    TXT_ABSOLUT(1400, y, rt::STR(open, 10, 2).replace(QLatin1Char('.'), QLatin1Char(',')));
    return true;
}

} // namespace lists
