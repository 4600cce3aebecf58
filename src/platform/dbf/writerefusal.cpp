// The refusal of writes while an index bag cannot be opened or kept right, and what the
// server tells its windows about it.
#include "platform/dbf/dbserver.h"
#include "platform/dbf/dbserver_orders.h"

#include <algorithm>
#include <filesystem>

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

QString DBSERVER::orderInfo(const QString &caption) const
{
    const QString why = readOnlyMessage();
    return why.isEmpty() ? caption : why;
}

// Two names of one file (the spelling given and the one found on disk may differ).
static bool sameFile(const std::string &a, const std::string &b)
{
    std::error_code ec;
    return a == b || std::filesystem::equivalent(a, b, ec);
}

bool DBSERVER::hasUnopenedBag() const
{
    return m_orders && !m_orders->unopened.empty();
}

bool DBSERVER::unopenedBag(const std::string &path) const
{
    if (!m_orders)
        return false;
    return std::any_of(m_orders->unopened.begin(), m_orders->unopened.end(),
                       [&](const std::string &u) { return sameFile(u, path); });
}

void DBSERVER::liftBagRefusal(const std::string &openedBag)
{
    auto &unopened = m_orders->unopened;
    const auto was = unopened.size();
    std::erase_if(unopened, [&](const std::string &u) { return sameFile(u, openedBag); });
    if (unopened.size() == was || !unopened.empty())
        return;
    for (const auto &b : m_orders->bags) {
        if (b.hook->damaged() || !b.bag->unkeyable().isOk())
            return;
    }
    m_table->acceptWrites(); // the bag that would not open is open now and kept again
}
