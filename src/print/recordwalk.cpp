/*
 * Walks a table server's records for a print form, with failRead as the shared exit when opening,
 * ordering or moving fails.
 */
#include "print/recordwalk.h"

#include "data/records.h"
#include "platform/dbf/dbserver.h"
#include "print/standardpapier.h"

namespace print {

bool failRead(STANDARDPAPIER &form, DBSERVER &server)
{
    // Fetched before closeRead, so the reported text does not depend on what closing does to the
    // server's message.
    const QString error = server.ERRORMESSAGE();
    data::closeRead(server);
    form.DOC_FEHLER(0, error);
    return false;
}

bool walkRecords(STANDARDPAPIER &form, DBSERVER &server, const QString &order,
                 const std::function<void(DBSERVER &)> &visit)
{
    if (!server.USED())
        return failRead(form, server);
    if (!order.isEmpty()) {
        // A missing tag leaves the order as it is; a failure with a reason ends the list.
        const bool sorted = server.SETORDER(rt::Value(order));
        if (!sorted && !server.STATUS().isOk())
            return failRead(form, server);
    }
    server.WHOLEPASS(true);
    if (!server.GOTOP())
        return failRead(form, server);
    while (!server.EOF_()) {
        visit(server);
        // A false SKIP at the end of the table is the normal finish; short of the end it is a
        // failure.
        if (!server.SKIP(1) && !server.EOF_())
            return failRead(form, server);
    }
    data::closeRead(server);
    return true;
}

} // namespace print
