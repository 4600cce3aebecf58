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
    r.m_failed = true;
    r.m_reason = std::move(reason);
    r.m_status = std::move(status);
    return r;
}

dbf::Status failureOf(const DBSERVER &server, std::string_view what, dbf::Code code)
{
    if (!server.STATUS().isOk())
        return server.STATUS();
    const std::shared_ptr<DBFILESPEC> spec = server.FILESPEC();
    return dbf::Status(code, spec ? spec->FULLPATH().toStdString() : std::string(), std::string(what));
}

WriteResult putField(DBSERVER &server, const char *field, const rt::Value &value)
{
    // FIELDPUT answers NIL for whatever it did not store.
    if (server.FIELDPUT(rt::Value(rt::Symbol(field)), value).isNil())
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
