// The refusal of writes while an index bag cannot be opened or kept right, and what the
// server tells its windows about it.
#include "platform/dbf/dbserver.h"
#include "platform/dbf/dbserver_orders.h"

namespace dbf {

Status bagRefusal(const Table &table, const std::string &bagPath, const Status &cause)
{
    // The cause goes into the detail; the message is chosen by its first words.
    const char *kind = "index bag unreadable";
    switch (cause.code()) {
    case Code::Corrupt:
        kind = "index bag damaged";
        break;
    case Code::Locked:
        kind = "index bag locked";
        break;
    case Code::InvalidArgument:
    case Code::Unsupported:
        kind = "index bag key expression";
        break;
    default:
        break;
    }
    return Status(Code::ReadOnly, table.path(), std::string(kind) + ": " + cause.toString())
        .withSubject(orders::fileNameOf(bagPath));
}

} // namespace dbf

QString DBSERVER::readOnlyMessage() const
{
    return m_table ? dbf::germanMessage(m_table->writeRefusal()) : QString();
}
