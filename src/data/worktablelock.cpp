#include "data/worktablelock.h"

#include "data/numberinglock.h"
#include "platform/dbf/engine/format.h"

#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace data {

namespace {

namespace fmt = dbf::format;
// The byte lies beyond every lock range of both driver schemes and the other own bytes.
static_assert(uint64_t(kWorkTableLockOffset) >= fmt::kFoxFileLockStart + fmt::kFoxFileLockLength);
static_assert(uint64_t(kWorkTableLockOffset) > fmt::kFoxHeaderLock);
static_assert(uint64_t(kWorkTableLockOffset) >= fmt::kClipperFileLockStart + fmt::kClipperFileLockLength);
static_assert(uint64_t(kWorkTableLockOffset) > fmt::kOpenModeLock);
static_assert(kWorkTableLockOffset != kNumberingLockOffset);

bool setLock(int fd, short type)
{
    struct flock fl = {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = static_cast<off_t>(kWorkTableLockOffset);
    fl.l_len = 1;
    fl.l_pid = 0; // required for OFD locks
    return fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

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
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        if (err == ENOENT)
            return dbf::Status(dbf::Code::NotFound, path, "work table missing for its lock");
        return dbf::ioError(path, "open for the work-table lock", err);
    }
    if (setLock(fd, F_WRLCK))
        return WorkTableLock(fd);
    const int err = errno;
    if (ofdUnsupported(err)) {
        struct stat st = {};
        if (::fstat(fd, &st) == 0) {
            const std::pair<uint64_t, uint64_t> id{uint64_t(st.st_dev), uint64_t(st.st_ino)};
            std::lock_guard guard(g_heldMutex);
            if (g_heldInProcess.insert(id).second) {
                WorkTableLock lock(fd);
                lock.m_inProcessId = id;
                return lock;
            }
            ::close(fd);
            return dbf::Status(dbf::Code::Locked, path, "work table in use by another window");
        }
    }
    ::close(fd);
    if (err == EAGAIN || err == EACCES)
        return dbf::Status(dbf::Code::Locked, path, "work table in use by another window or workstation");
    return dbf::ioError(path, "work-table lock", err);
}

bool WorkTableLock::heldElsewhere(const std::string &path)
{
    auto lock = acquire(path);
    return !lock && lock.status().code() == dbf::Code::Locked;
}

WorkTableLock::WorkTableLock(WorkTableLock &&other) noexcept : m_fd(other.m_fd), m_inProcessId(other.m_inProcessId)
{
    other.m_fd = -1;
    other.m_inProcessId.reset();
}

WorkTableLock &WorkTableLock::operator=(WorkTableLock &&other) noexcept
{
    if (this != &other) {
        release();
        m_fd = other.m_fd;
        m_inProcessId = other.m_inProcessId;
        other.m_fd = -1;
        other.m_inProcessId.reset();
    }
    return *this;
}

WorkTableLock::~WorkTableLock()
{
    release();
}

void WorkTableLock::release()
{
    if (m_fd < 0)
        return;
    if (m_inProcessId) {
        std::lock_guard guard(g_heldMutex);
        g_heldInProcess.erase(*m_inProcessId);
        m_inProcessId.reset();
    } else {
        setLock(m_fd, F_UNLCK);
    }
    ::close(m_fd);
    m_fd = -1;
}

QString workTableInUseText(const QString &fileName)
{
    return QStringLiteral("Die Arbeitstabelle %1 wird gerade in einem anderen Fenster oder an einem anderen "
                          "Arbeitsplatz benutzt.\nBitte versuchen Sie es später noch einmal.")
        .arg(fileName);
}

} // namespace data
