// The work-table lock: one byte of a work table's file (Mithilf.dbf, Beithilf.dbf ...) that
// the window filling the table holds until it closes. Another window or workstation that
// wants to fill or empty the same table finds it held and tells its user, so no job empties
// or mixes the rows of a job still running. Record locks, the file lock and the numbering
// lock sit at other offsets and are not touched: a file lock (FLOCK, DELETEALL, APPEND) of
// any server neither waits for this lock nor blocks it, so the holder's own servers empty
// and fill the table under it. REQUIRES: a holder keeps the table open shared while it holds the
// lock, so a pack cannot replace the file beneath it.
// Open-file-description locks (F_OFD_SETLK): two holders in one process conflict too. On a
// file system without them the holders of this program exclude each other in-process only,
// as the engine's own locks then do.
#pragma once

#include "data/filebytelock.h"
#include "platform/dbf/status.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace data {

// Invariant: the byte after the engine's open-mode byte (0x80000000), so above the numbering
// lock (0x7FFFFFFF) and every DBFCDX lock range; nothing else locks it. (A record lock of
// the drivers' scheme without an open CDX would reach it only in a table past 1 GiB.)
constexpr int64_t kWorkTableLockOffset = 0x80000001LL;

class WorkTableLock
{
public:
    WorkTableLock() = default;
    // Takes the lock on the existing file `path` at once, without waiting. Locked when
    // another holder has it, NotFound or Io when the file cannot be opened.
    static dbf::Result<WorkTableLock> acquire(const std::string &path);
    // TRUE when another holder has the lock on `path` at this moment (a free lock is taken
    // and given back at once). FALSE also when the file cannot be opened.
    static bool heldElsewhere(const std::string &path);

    WorkTableLock(WorkTableLock &&other) noexcept;
    WorkTableLock &operator=(WorkTableLock &&other) noexcept;
    WorkTableLock(const WorkTableLock &) = delete;
    WorkTableLock &operator=(const WorkTableLock &) = delete;
    ~WorkTableLock();

    bool held() const { return m_lock.isOpen(); }
    // Gives the lock back; a second call does nothing.
    void release();

private:
    explicit WorkTableLock(FileByteLock lock) : m_lock(std::move(lock)) {}
    FileByteLock m_lock;
    // Set when the file system has no OFD locks and the lock is this program's own entry
    // for the file (device, inode), as the engine then locks in-process only.
    std::optional<std::pair<uint64_t, uint64_t>> m_inProcessId;
};

// The message for a work table that another window or workstation is using; `fileName`
// is the table's file name (Mithilf.dbf).
QString workTableInUseText(const QString &fileName);

// The backup's mark: the byte after the run lock, which a backup holds beside the run lock
// of each table it copies, so a run refused meanwhile can tell its user why.
constexpr int64_t kBackupMarkOffset = kWorkTableLockOffset + 1;
// Takes the mark of the existing file `path` (not open when it cannot be taken: the mark
// only names the holder of the run lock, it guards nothing).
FileByteLock takeBackupMark(const std::string &path);
// TRUE when a backup holds the mark of `path` now.
bool backupRunning(const std::string &path);
// What a run that a backup keeps waiting tells its user.
QString backupRunningText();

} // namespace data
