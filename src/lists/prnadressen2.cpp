#include "lists/prnadressen2.h"

#include "core/globalstore.h"
#include "data/membertables.h"
#include "lists/adresslisten.h"

bool PRNADRESSEN2::DEFINIEREKOPFZEILE()
{
    const QString title = GETGLOBAL(rt::Symbol("LISTENTITEL")).toString();
    lists::PageHeader header;
    header.columns = lists::addressColumns();
    lists::drawPageHeader(*this, lists::letterheadFromWir(), title, header);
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
    if (!work.USED()) {
        DOC_FEHLER(0, work.ERRORMESSAGE());
        return false;
    }
    work.SETORDER(rt::Value(QStringLiteral("MitStrass")));
    work.GOTOP();
    lists::RowSequence rows(*this);
    while (!work.EOF_()) {
        lists::drawAddressRow(*this, rows.nextRow(), work);
        if (!work.SKIP(1) && !work.EOF_()) {
            const QString error = work.ERRORMESSAGE();
            work.CLOSE();
            DOC_FEHLER(0, error);
            return false;
        }
    }
    work.CLOSE();
    return true;
}
