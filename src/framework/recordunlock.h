// A record lock taken by hand (RLOCK) given back on every way out of the scope that took
// it, so an early return or a failed write never leaves a record locked for the others.
#pragma once

#include "platform/dbf/dbserver.h"

namespace framework {

// Gives the server's record locks back when it ends.
class RecordUnlock
{
public:
    // REQUIRES: `server` outlives the guard.
    explicit RecordUnlock(DBSERVER &server) : m_server(server) {}
    // A lock that cannot be given back here goes with the table's close; nobody is left to tell.
    ~RecordUnlock() { static_cast<void>(m_server.UNLOCK()); }
    RecordUnlock(const RecordUnlock &) = delete;
    RecordUnlock &operator=(const RecordUnlock &) = delete;

private:
    DBSERVER &m_server;
};

} // namespace framework
