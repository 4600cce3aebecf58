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
    // Without the tag (a bag not yet built) the list comes in record order; a failure
    // with a reason ends it.
    const bool sorted = work.SETORDER(rt::Value(QStringLiteral("MitStrass")));
    if ((!sorted && !work.STATUS().isOk()) || !work.GOTOP()) {
        const QString error = work.ERRORMESSAGE();
        static_cast<void>(work.CLOSE()); // only read: nothing to write
        DOC_FEHLER(0, error);
        return false;
    }
    lists::RowSequence rows(*this);
    while (!work.EOF_()) {
        lists::drawAddressRow(*this, rows.nextRow(), work);
        if (!work.SKIP(1) && !work.EOF_()) {
            const QString error = work.ERRORMESSAGE();
            static_cast<void>(work.CLOSE()); // only read: nothing to write
            DOC_FEHLER(0, error);
            return false;
        }
    }
    static_cast<void>(work.CLOSE()); // only read: nothing to write
    return true;
}
