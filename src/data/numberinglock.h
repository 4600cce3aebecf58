// The numbering lock: one byte of a table file, above every offset the DBFCDX drivers lock,
// held while a new person number is chosen and its record appended, or while a counter
// table gets its single record. Workstations running this program exclude each other
// through it; record and header locks of other programs are not touched.
// Open-file-description locks (F_OFD_SETLK), so two holders in one process conflict too.
#pragma once

#include "data/filebytelock.h"
#include "platform/dbf/status.h"

#include <chrono>
#include <cstdint>
#include <string>

namespace data {

// Invariant: 0x7FFFFFFE is the DBFCDX header lock, record n locks 0x7FFFFFFE - n and
// FLOCK spans 0x77FFFFFF..0x7FFFFFFD, so this byte is used by nobody else.
constexpr int64_t kNumberingLockOffset = 0x7FFFFFFF;
constexpr std::chrono::milliseconds kNumberingLockPatience{5000};

class NumberingLock
{
public:
    // Takes the lock on the existing file `path`, trying again every few milliseconds for up
    // to `patience` (another holder keeps it only while it appends one record). Locked when
    // it stays held, NotFound or Io when the file cannot be opened.
    static dbf::Result<NumberingLock> acquire(const std::string &path,
                                              std::chrono::milliseconds patience = kNumberingLockPatience);

    // Releases early; the destructor then does nothing.
    void release() { m_lock.release(); }

private:
    explicit NumberingLock(FileByteLock lock) : m_lock(std::move(lock)) {}
    FileByteLock m_lock;
};

} // namespace data
