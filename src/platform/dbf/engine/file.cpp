// POSIX file access of the engine.
#include "platform/dbf/engine/file.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace dbf {

namespace {
// These switches hold for the whole process and are read by file operations on any thread, hence
// atomics. At -1 writeAt skips the budget work, including its fstat.
std::atomic<int64_t> g_writeBudget{-1};
std::atomic<bool> g_truncateFails{false};
std::atomic<unsigned long> g_fileSystemMagic{0};
} // namespace

void faults::setWriteBudget(int64_t bytes)
{
    g_writeBudget = bytes;
}
int64_t faults::writeBudget()
{
    return g_writeBudget;
}
void faults::setTruncateFails(bool on)
{
    g_truncateFails = on;
}
void faults::setFileSystemMagic(unsigned long magic)
{
    g_fileSystemMagic = magic;
}

File::~File()
{
    close();
}

// The source gives up its descriptor; otherwise its destructor would close the one this object now
// uses.
File::File(File &&other) noexcept : m_fd(other.m_fd), m_path(std::move(other.m_path))
{
    other.m_fd = -1;
}

// Closes the descriptor held so far, which would leak otherwise. The self check comes first
// because that close would hit the very descriptor to be kept.
File &File::operator=(File &&other) noexcept
{
    if (this != &other) {
        close();
        m_fd = other.m_fd;
        m_path = std::move(other.m_path);
        other.m_fd = -1;
    }
    return *this;
}

Result<File> File::open(const std::string &path, bool readWrite)
{
    const int fd = ::open(path.c_str(), (readWrite ? O_RDWR : O_RDONLY) | O_CLOEXEC);
    if (fd < 0) {
        // Saved at once, since later library calls may change errno.
        const int err = errno;
        if (err == ENOENT)
            return Status(Code::NotFound, path, "file does not exist");
        return ioError(path, "open", err);
    }
    File f;
    f.m_fd = fd;
    f.m_path = path;
    return f;
}

Result<File> File::createNew(const std::string &path)
{
    // O_EXCL makes the check and the creation one step, so two processes cannot both create the
    // file. The mode 0664 is still cut down by the umask.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0664);
    if (fd < 0)
        return ioError(path, "create", errno);
    File f;
    f.m_fd = fd;
    f.m_path = path;
    return f;
}

// pread leaves the descriptor's own position alone, so reads at different offsets do not disturb
// each other. A short read is continued: of 100 bytes asked, 60 arrive, and the next round asks
// for 40 at offset + 60.
Result<size_t> readAtFd(int fd, const std::string &path, uint64_t offset, void *buffer, size_t length)
{
    size_t done = 0;
    auto *out = static_cast<char *>(buffer);
    while (done < length) {
        const ssize_t n = ::pread(fd, out + done, length - done, static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return ioError(path, "read", errno);
        }
        // Zero means the end of the file, which is not an error here; readExact turns the short
        // count into one.
        if (n == 0)
            break;
        done += static_cast<size_t>(n);
    }
    return done;
}

Result<size_t> File::readAt(uint64_t offset, void *buffer, size_t length) const
{
    return readAtFd(m_fd, m_path, offset, buffer, length);
}

Status File::readExact(uint64_t offset, void *buffer, size_t length) const
{
    auto got = readAt(offset, buffer, length);
    if (!got)
        return got.status();
    if (*got != length)
        return corruption(m_path, static_cast<int64_t>(offset), "file ends inside a structure");
    return {};
}

// Loops until all bytes are out, as pwrite may take fewer than offered. The budget is read anew
// each round because other threads spend it too.
Status File::writeAt(uint64_t offset, std::string_view bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        size_t chunk = bytes.size() - done;
        int64_t budget = g_writeBudget.load();
        int64_t free = 0; // bytes below the end of the file need no new space
        if (budget >= 0) {
            struct stat st
            {
            };
            // With a file of 100 bytes, a budget of 5 and 30 bytes for offset 90, 10 bytes are
            // free and the chunk shrinks to 15. The next round finds budget and free both 0 and
            // fails with ENOSPC. If fstat fails, all bytes count as new space.
            if (::fstat(m_fd, &st) == 0 && static_cast<int64_t>(offset + done) < st.st_size)
                free = st.st_size - static_cast<int64_t>(offset + done);
            if (budget == 0 && free == 0)
                return ioError(m_path, "write", ENOSPC);
            if (static_cast<int64_t>(chunk) > budget + free)
                chunk = static_cast<size_t>(budget + free);
        }
        const ssize_t n = ::pwrite(m_fd, bytes.data() + done, chunk, static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return ioError(m_path, "write", errno);
        }
        // Only bytes past the old end are charged: 15 written with 10 free cost 5.
        if (budget >= 0 && n > free) {
            // Writers on several threads (a build's spills) use the room up, never past it:
            // below zero the seam would be off.
            const int64_t used = n - free;
            int64_t left = g_writeBudget.load();
            // A failed exchange reloads `left`, so the subtraction is tried again on the current
            // value. The loop also ends when another thread has switched the budget off, leaving
            // the negative value in place.
            while (left >= 0 && !g_writeBudget.compare_exchange_weak(left, std::max<int64_t>(left - used, 0))) {
            }
        }
        done += static_cast<size_t>(n);
    }
    return {};
}

Result<uint64_t> File::size() const
{
    struct stat st
    {
    };
    if (::fstat(m_fd, &st) != 0)
        return ioError(m_path, "stat", errno);
    return static_cast<uint64_t>(st.st_size);
}

Status File::truncate(uint64_t length)
{
    if (g_truncateFails.load())
        return ioError(m_path, "truncate", EIO);
    if (::ftruncate(m_fd, static_cast<off_t>(length)) != 0)
        return ioError(m_path, "truncate", errno);
    return {};
}

Status File::sync()
{
    // fdatasync flushes the data and what is needed to read it back, such as a new length, but may
    // leave out timestamps.
    if (::fdatasync(m_fd) != 0)
        return ioError(m_path, "sync", errno);
    return {};
}

Result<std::pair<uint64_t, uint64_t>> File::identity() const
{
    struct stat st
    {
    };
    // Taken from the open descriptor, not the path, so it still fits after a rename, and two hard
    // links to one file give the same pair.
    if (::fstat(m_fd, &st) != 0)
        return ioError(m_path, "stat", errno);
    return std::make_pair(static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino));
}

bool File::mappingShowsWrites() const
{
    struct statfs fs
    {
    };
    if (m_fd < 0 || ::fstatfs(m_fd, &fs) != 0)
        return false;
    // A magic number set for tests replaces the real one, but only after fstatfs has succeeded on
    // an open file.
    const unsigned long pretended = g_fileSystemMagic;
    return mappingShowsWritesOn(pretended != 0 ? pretended : static_cast<unsigned long>(fs.f_type));
}

bool mappingShowsWritesOn(unsigned long fileSystemMagic)
{
    // Local disk file systems (ext2/3/4, XFS, Btrfs, F2FS) and tmpfs.
    switch (fileSystemMagic) {
    case 0xEF53ul:
    case 0x58465342ul:
    case 0x9123683Eul:
    case 0xF2F52010ul:
    case 0x01021994ul:
        return true;
    default:
        return false;
    }
}

void File::close()
{
    // The reset to -1 makes a second close() do nothing, as when the destructor follows an
    // explicit call.
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

// The map holds weak pointers, so a counter lives only as long as some caller keeps it. When the
// last one lets go, the next call starts a new counter at 1; values from before must not be
// compared with it.
std::shared_ptr<std::atomic<uint64_t>> processWriteCounter(std::pair<uint64_t, uint64_t> id)
{
    static std::mutex mutex;
    static std::map<std::pair<uint64_t, uint64_t>, std::weak_ptr<std::atomic<uint64_t>>> counters;
    std::lock_guard guard(mutex);
    // Creates an empty slot for a new file; lock() fails on it just as on an expired one, so both
    // cases get a counter below. The mutex keeps two threads from creating one each.
    auto &slot = counters[id];
    if (auto existing = slot.lock())
        return existing;
    auto created = std::make_shared<std::atomic<uint64_t>>(1);
    slot = created;
    return created;
}

} // namespace dbf
