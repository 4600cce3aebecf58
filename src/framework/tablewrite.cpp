/*
 * Turns the answers of a table server's write and move calls into WriteResult values. Each helper
 * makes one call and, when it is refused, has failedOn read the message and status from the server
 * right after it.
 */
#include "framework/tablewrite.h"

#include "platform/dbf/dbfilespec.h"
#include "platform/dbf/dbserver.h"

#include <utility>

namespace framework {

WriteResult WriteResult::failedOn(const DBSERVER &server)
{
    QString reason = server.ERRORMESSAGE();
    // A server that refuses without a status still must not read as a success.
    if (reason.isEmpty())
        reason = QStringLiteral("Der Datensatz konnte nicht gespeichert werden.");
    return failed(std::move(reason), server.STATUS());
}

WriteResult WriteResult::failed(QString reason, dbf::Status status)
{
    WriteResult r;
    // The flag is set whatever the status holds, so a caller's own reason with a default status
    // still reads as a failure.
    r.m_failed = true;
    r.m_reason = std::move(reason);
    r.m_status = std::move(status);
    return r;
}

WriteResult putField(DBSERVER &server, const char *field, const rt::Value &value)
{
    // FIELDPUT answers NIL for whatever it did not store.
    if (server.FIELDPUT(data::field(field), value).isNil())
        return WriteResult::failedOn(server);
    return WriteResult::ok();
}

WriteResult commitRecord(DBSERVER &server)
{
    return server.COMMIT() ? WriteResult::ok() : WriteResult::failedOn(server);
}

WriteResult moveToRecord(DBSERVER &server, long long recno)
{
    return server.GOTO(recno) ? WriteResult::ok() : WriteResult::failedOn(server);
}

WriteResult skipRecords(DBSERVER &server, long long n)
{
    return server.SKIP(n) ? WriteResult::ok() : WriteResult::failedOn(server);
}

} // namespace framework
