/*
 * Guards a work table, and marks a running backup, by locking single bytes of the table's file
 * without waiting. acquire() tries the byte lock and, where the file system lacks such locks,
 * falls back to a process-wide set of file ids under a mutex; release() undoes whichever was
 * taken. The backup mark has no such fallback, so there backupRunning() answers false.
 */
#include "data/worktablelock.h"

#include "data/numberinglock.h"
#include "platform/dbf/engine/format.h"

#include <cerrno>
#include <mutex>
#include <set>

namespace data {

namespace {

namespace fmt = dbf::format;
// The byte lies beyond every lock range of both driver schemes and the other own bytes.
static_assert(uint64_t(kWorkTableLockOffset) >= fmt::kFoxFileLockStart + fmt::kFoxFileLockLength);
static_assert(uint64_t(kWorkTableLockOffset) > fmt::kFoxHeaderLock);
static_assert(uint64_t(kWorkTableLockOffset) >= fmt::kClipperFileLockStart + fmt::kClipperFileLockLength);
static_assert(uint64_t(kWorkTableLockOffset) > fmt::kOpenModeLock);
static_assert(kWorkTableLockOffset != kNumberingLockOffset);

// Tells a file system without these locks from a byte that another holder has, which gives EAGAIN
// or EACCES.
bool ofdUnsupported(int err)
{
    return err == EINVAL || err == ENOSYS || err == ENOTSUP || err == EOPNOTSUPP;
}

// Where the file system has no OFD locks (as the engine, which then locks in-process only):
// the files whose lock a holder of this program has.
std::mutex g_heldMutex;
std::set<std::pair<uint64_t, uint64_t>> g_heldInProcess;

} // namespace

dbf::Result<WorkTableLock> WorkTableLock::acquire(const std::string &path)
{
    auto file = FileByteLock::open(path, kWorkTableLockOffset, "work table missing for its lock",
                                   "open for the work-table lock");
    if (!file)
        return file.status();
    if (file->tryLock())
        return WorkTableLock(std::move(*file));
    // Read at once, as later calls may overwrite errno.
    const int err = errno;
    if (ofdUnsupported(err)) {
        // Without a file id the code falls through, and an EINVAL, for example, comes back as an
        // I/O error.
        if (const auto id = file->fileId()) {
            std::lock_guard guard(g_heldMutex);
            if (!g_heldInProcess.insert(*id).second)
                return dbf::Status(dbf::Code::Locked, path, "work table in use by another window");
            // The file stays open although none of its bytes is locked, because held() and
            // release() go by the open file.
            WorkTableLock lock(std::move(*file));
            lock.m_inProcessId = id;
            return lock;
        }
    }
    if (err == EAGAIN || err == EACCES)
        return dbf::Status(dbf::Code::Locked, path, "work table in use by another window or workstation");
    return dbf::ioError(path, "work-table lock", err);
}

// A free table is really locked for a moment, so a rival acquire() in that moment gets Locked.
bool WorkTableLock::heldElsewhere(const std::string &path)
{
    auto lock = acquire(path);
    return !lock && lock.status().code() == dbf::Code::Locked;
}

WorkTableLock::WorkTableLock(WorkTableLock &&other) noexcept
    : m_lock(std::move(other.m_lock)), m_inProcessId(std::exchange(other.m_inProcessId, std::nullopt))
{
}

WorkTableLock &WorkTableLock::operator=(WorkTableLock &&other) noexcept
{
    if (this != &other) {
        // The lock this object already has must go back first, or its in-process entry would stay
        // in the set and block the file.
        release();
        m_lock = std::move(other.m_lock);
        // Moving an optional leaves the source set, so it is cleared here; otherwise both objects
        // would erase the entry.
        m_inProcessId = std::exchange(other.m_inProcessId, std::nullopt);
    }
    return *this;
}

WorkTableLock::~WorkTableLock()
{
    release();
}

void WorkTableLock::release()
{
    if (!m_lock.isOpen())
        return;
    if (m_inProcessId) {
        std::lock_guard guard(g_heldMutex);
        g_heldInProcess.erase(*m_inProcessId);
        m_inProcessId.reset();
    }
    m_lock.release();
}

QString workTableInUseText(const QString &fileName)
{
    return QStringLiteral("Die Arbeitstabelle %1 wird gerade in einem anderen Fenster oder an einem anderen "
                          "Arbeitsplatz benutzt.\nBitte versuchen Sie es später noch einmal.")
        .arg(fileName);
}

FileByteLock takeBackupMark(const std::string &path)
{
    auto file =
        FileByteLock::open(path, kBackupMarkOffset, "table missing for the backup mark", "open for the backup mark");
    // Failing to open and failing to lock look the same to the caller: a mark that is not open.
    if (!file || !file->tryLock())
        return FileByteLock();
    return std::move(*file);
}

bool backupRunning(const std::string &path)
{
    auto file =
        FileByteLock::open(path, kBackupMarkOffset, "table missing for the backup mark", "open for the backup mark");
    if (!file || file->tryLock())
        return false;
    const int err = errno;
    // Only a conflict with another holder counts as a running backup; other lock errors answer
    // false.
    return err == EAGAIN || err == EACCES;
}

QString backupRunningText()
{
    return QStringLiteral("Gerade läuft eine Datensicherung. Bitte versuchen Sie es nach ihrem Ende noch einmal.");
}

} // namespace data
