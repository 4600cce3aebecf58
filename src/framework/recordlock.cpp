#include "framework/recordlock.h"

#include "platform/dbf/dbserver.h"

namespace framework {

bool RecordLock::lock(DBSERVER &server, long long recno)
{
    release();
    m_refusal = {};
    if (!server.RLOCK()) {
        m_refusal = server.STATUS();
        // Refused: the lock was not taken, so there is nothing of ours to keep; the unlock
        // only clears what a refused attempt may leave of that record.
        static_cast<void>(server.UNLOCK(rt::Value(recno)));
        return false;
    }
    m_server = &server;
    m_recno = recno;
    return true;
}

void RecordLock::release()
{
    DBSERVER *server = m_server;
    m_server = nullptr;
    // A failed unlock leaves nothing the window could do; the table reports a lost write
    // at the write itself, which came before.
    if (server)
        static_cast<void>(server->UNLOCK(rt::Value(m_recno)));
}

} // namespace framework
