// POSIX side of the bag file.
#include "platform/dbf/cdx/pagefile.h"

#include "platform/dbf/cdx/format.h"
#include "platform/dbf/engine/file.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace dbf::cdx {

PageFile::~PageFile()
{
    close();
}

Status PageFile::open(const std::string &path, bool readOnly, bool create)
{
    // Reopening starts from a released state: the old descriptor and its lock go first, so if the
    // open below fails the object is simply closed, with m_fd at -1.
    close();
    int flags = readOnly ? O_RDONLY : O_RDWR;
    if (create)
        flags |= O_CREAT | O_EXCL;
    // The lock belongs to the open file description, so a descriptor inherited across exec could
    // keep it held after this process closes its own; O_CLOEXEC prevents that.
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (errno == ENOENT)
            return Status(Code::NotFound, path, "index bag does not exist");
        return ioError(path, create ? "create" : "open", errno);
    }
    m_fd = fd;
    m_path = path;
    m_readOnly = readOnly;
    return {};
}

void PageFile::close()
{
    if (m_fd >= 0) {
        // Must run while m_fd is still valid; it also resets m_lock, so a later open does not
        // start out claiming a lock.
        unlock();
        ::close(m_fd);
        m_fd = -1;
    }
}

Status PageFile::read(uint64_t offset, void *buffer, size_t length) const
{
    auto got = readUpTo(offset, buffer, length);
    if (!got)
        return got.status();
    // For example, 512 bytes asked at offset 1024 of a 1200-byte file yield 176, which is reported
    // as corruption.
    if (*got < length)
        return corruption(m_path, static_cast<int64_t>(offset), "page beyond the end of the file");
    return {};
}

Result<size_t> PageFile::readUpTo(uint64_t offset, void *buffer, size_t length) const
{
    return readAtFd(m_fd, m_path, offset, buffer, length);
}

Status PageFile::write(uint64_t offset, const void *buffer, size_t length)
{
    const auto *p = static_cast<const uint8_t *>(buffer);
    size_t done = 0;
    // pwrite may take only part of the range: if 200 of 512 bytes go out, the next call writes 312
    // at offset + 200. An error midway leaves the earlier bytes written.
    while (done < length) {
        const ssize_t n = ::pwrite(m_fd, p + done, length - done, static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return ioError(m_path, "write", errno);
        }
        done += static_cast<size_t>(n);
    }
    return {};
}

Result<uint64_t> PageFile::size() const
{
    struct stat st
    {
    };
    if (::fstat(m_fd, &st) != 0)
        return ioError(m_path, "stat", errno);
    return static_cast<uint64_t>(st.st_size);
}

Status PageFile::sync()
{
    if (::fdatasync(m_fd) != 0)
        return ioError(m_path, "sync", errno);
    return {};
}

Status PageFile::lock(LockMode mode, int timeoutMs)
{
    if (mode == LockMode::None) {
        unlock();
        return {};
    }
    // Zeroed because the F_OFD_ commands require l_pid to be 0.
    struct flock fl
    {
    };
    fl.l_type = mode == LockMode::Exclusive ? F_WRLCK : F_RDLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = kLockOffset;
    fl.l_len = 1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    int pause = 50; // microseconds, doubling up to 5 ms
    for (;;) {
        // Asking again on the same descriptor converts the held lock. If that fails, the old lock
        // stays and m_lock still describes it.
        if (::fcntl(m_fd, F_OFD_SETLK, &fl) == 0) {
            m_lock = mode;
            return {};
        }
        if (errno != EAGAIN && errno != EACCES && errno != EINTR)
            return ioError(m_path, "lock", errno);
        // Tested after an attempt, so a timeout of 0 still tries once.
        if (std::chrono::steady_clock::now() >= deadline)
            return Status(Code::Locked, m_path, "index bag is locked by another user");
        std::this_thread::sleep_for(std::chrono::microseconds(pause));
        // Pauses run 50, 100, 200 and so on to 3200, then stay at 5000.
        pause = std::min(pause * 2, 5000);
    }
}

void PageFile::unlock()
{
    if (m_lock == LockMode::None || m_fd < 0)
        return;
    struct flock fl
    {
    };
    fl.l_type = F_UNLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = kLockOffset;
    fl.l_len = 1;
    ::fcntl(m_fd, F_OFD_SETLK, &fl);
    m_lock = LockMode::None;
}

Result<std::pair<uint64_t, uint64_t>> PageFile::identity() const
{
    struct stat st
    {
    };
    if (::fstat(m_fd, &st) != 0)
        return ioError(m_path, "stat", errno);
    // A rename over the path leaves this descriptor on the old inode, so the pair can differ from
    // what the path now names.
    return std::pair<uint64_t, uint64_t>(static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino));
}

} // namespace dbf::cdx
