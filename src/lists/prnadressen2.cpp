#include "lists/prnadressen2.h"

#include "core/globalstore.h"
#include "data/membertables.h"
#include "lists/adresslisten.h"
#include "print/recordwalk.h"

bool PRNADRESSEN2::DEFINIEREKOPFZEILE()
{
    const QString title = GETGLOBAL(rt::Symbol("LISTENTITEL")).toString();
    lists::PageHeader header;
    header.columns = lists::addressColumns();
    Letterhead letterhead;
    if (!lists::readLetterhead(*this, letterhead))
        return false;
    lists::drawPageHeader(*this, letterhead, title, header);
    return true;
}

bool PRNADRESSEN2::DEFINIEREFUSSZEILE()
{
    lists::drawPageFooter(*this);
    return true;
}

bool PRNADRESSEN2::DEFINIERESEITEN()
{
    MITHILF work;
    print::CountedList rows(*this, lists::addressListLayout());
    // Without the tag (a bag not yet built) the list comes in record order.
    return print::walkRecords(*this, work, QStringLiteral("MitStrass"), [&](DBSERVER &record) {
        lists::drawAddressRow(*this, rows.beginRow(lists::kAddressRowPitch), record);
    });
}
