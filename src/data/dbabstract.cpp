#include "data/dbabstract.h"

#include "data/netretry.h"

#include <algorithm>

namespace {

// Only a lock held elsewhere is worth asking about; anything else would fail again.
bool blockedElsewhere(const dbf::Status &status)
{
    return status.code() == dbf::Code::Locked;
}

} // namespace

bool DBABSTRACT::NETRLOCK(const rt::Value &nRecord, const std::optional<QString> &cText)
{
    bool hopeless = false;
    const bool locked = data::retryWhileBlocked(
        [&] {
            const long long record = nRecord.isNil() ? RECNO() : nRecord.toNumber().toLongLong();
            const std::vector<long long> held = DBRLOCKLIST();
            if (RLOCK(nRecord)) {
                if (REFRESH())
                    return true;
                // Locked but not re-read: the buffer would show stale values as current.
                hopeless = true;
                const dbf::Status why = STATUS();
                if (std::find(held.begin(), held.end(), record) == held.end())
                    static_cast<void>(UNLOCK(rt::Value(record))); // only releases: nothing was changed
                setStatus(why);
                return true;
            }
            hopeless = !blockedElsewhere(STATUS());
            return hopeless;
        },
        cText.value_or(data::kNetRLockText));
    return locked && !hopeless;
}

bool DBABSTRACT::NETDELETE(bool lUnlock)
{
    if (!RLOCK())
        return false;
    const bool result = DELETE();
    if (lUnlock) {
        const dbf::Status why = STATUS(); // UNLOCK starts from a clear status
        static_cast<void>(UNLOCK());      // DELETE wrote what was pending: this only releases
        setStatus(why);
    }
    return result;
}

bool DBABSTRACT::NETAPPEND(bool lUnlock)
{
    bool hopeless = false;
    const bool appended = data::retryWhileBlocked(
        [&] {
            if (APPEND(false))
                return true;
            hopeless = !blockedElsewhere(STATUS());
            return hopeless;
        },
        data::kNetAppendText);
    if (!appended || hopeless)
        return false;
    if (lUnlock)
        static_cast<void>(UNLOCK()); // nothing pending on the blank record: this only releases
    return true;
}

bool DBABSTRACT::NETLOCKSELECTION()
{
    bool hopeless = false;
    const bool locked = data::retryWhileBlocked(
        [&] {
            if (LOCKSELECTION())
                return true;
            hopeless = !blockedElsewhere(STATUS());
            return hopeless;
        },
        data::kNetLockSelectionText);
    if (locked && !hopeless)
        return true;
    const dbf::Status why = STATUS();
    static_cast<void>(UNLOCK()); // only releases what was taken; the reason is kept
    setStatus(why);
    return false;
}

rt::ArrayRef DBABSTRACT::GETSTRUCT(const std::vector<rt::Value> &aFields) const
{
    auto rows = std::make_shared<rt::Array>();
    for (const rt::Value &field : aFields)
        rows->push_back(
            rt::Value::array({FIELDINFO(1, field), FIELDINFO(2, field), FIELDINFO(3, field), FIELDINFO(4, field)}));
    return rows;
}
