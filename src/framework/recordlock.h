// RecordLock: a record lock that a window (an edit dialog, a view) holds for as long as it
// shows the record. It gives the lock back when released or destroyed, however the window
// closes, so no window carries a flag and a release of its own.
// Invariant: while held() the server has the lock of recno(), taken through this guard.
#pragma once

#include "platform/dbf/status.h"

class DBSERVER;

namespace framework {

class RecordLock
{
public:
    RecordLock() = default;
    ~RecordLock() { release(); }
    RecordLock(const RecordLock &) = delete;
    RecordLock &operator=(const RecordLock &) = delete;

    // Locks the record `server` stands on, which is record `recno` (RLOCK). FALSE when
    // another holder has it; then only that record is unlocked again (the server may hold
    // locks of its owner) and nothing is held. A lock held before is released first.
    // REQUIRES: the server outlives the guard or release() comes first.
    [[nodiscard]] bool lock(DBSERVER &server, long long recno);
    // Gives the lock back (UNLOCK of that record, which writes the buffer); a second call
    // does nothing.
    void release();

    bool held() const { return m_server != nullptr; }
    // Why the last lock() was refused: the server's status then (Locked when another
    // holder has the record, ReadOnly for a table opened read-only ...); Ok otherwise.
    const dbf::Status &refusal() const { return m_refusal; }
    long long recno() const { return m_recno; }

private:
    DBSERVER *m_server = nullptr;
    long long m_recno = 0;
    dbf::Status m_refusal;
};

} // namespace framework
