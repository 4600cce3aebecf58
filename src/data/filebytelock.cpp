/*
 * Locks a single byte of an existing file through a descriptor of its own. open returns an
 * unlocked object, tryLock takes the lock, and release, also run by the destructor, drops it and
 * closes the descriptor. A moved-from object holds -1 and owns nothing.
 */
#include "data/filebytelock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace data {

dbf::Result<FileByteLock> FileByteLock::open(const std::string &path, int64_t offset, const char *missingWhat,
                                             const char *openWhat)
{
    // A write lock needs a descriptor open for writing; without O_CREAT a missing file stays
    // missing and gives NotFound.
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        if (err == ENOENT)
            return dbf::Status(dbf::Code::NotFound, path, missingWhat);
        return dbf::ioError(path, openWhat, err);
    }
    return FileByteLock(fd, offset);
}

FileByteLock::FileByteLock(FileByteLock &&other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_offset(other.m_offset), m_locked(std::exchange(other.m_locked, false))
{
}

FileByteLock &FileByteLock::operator=(FileByteLock &&other) noexcept
{
    if (this != &other) {
        // Gives up the descriptor held so far, which would otherwise leak.
        release();
        m_fd = std::exchange(other.m_fd, -1);
        m_offset = other.m_offset;
        m_locked = std::exchange(other.m_locked, false);
    }
    return *this;
}

FileByteLock::~FileByteLock()
{
    release();
}

bool FileByteLock::setLock(short type) const
{
    struct flock fl = {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = static_cast<off_t>(m_offset);
    fl.l_len = 1;
    fl.l_pid = 0; // required for OFD locks
    // Returns at once instead of waiting. The lock belongs to this open file description, so two
    // opens within one process also exclude each other.
    return fcntl(m_fd, F_OFD_SETLK, &fl) == 0;
}

bool FileByteLock::tryLock()
{
    m_locked = setLock(F_WRLCK);
    return m_locked;
}

std::optional<std::pair<uint64_t, uint64_t>> FileByteLock::fileId() const
{
    struct stat st = {};
    if (m_fd < 0 || ::fstat(m_fd, &st) != 0)
        return std::nullopt;
    // Device and inode together identify the file, whatever path led to it.
    return std::pair<uint64_t, uint64_t>{uint64_t(st.st_dev), uint64_t(st.st_ino)};
}

void FileByteLock::release()
{
    if (m_fd < 0)
        return;
    if (m_locked)
        setLock(F_UNLCK);
    ::close(m_fd);
    m_fd = -1;
    m_locked = false;
}

} // namespace data
