// One byte of a table file that this program locks for its own exclusions (the numbering
// lock, the work-table lock), at an offset no driver locks. Open-file-description locks
// (F_OFD_SETLK), so two holders in one process conflict too.
#pragma once

#include "platform/dbf/status.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace data {

class FileByteLock
{
public:
    FileByteLock() = default;
    // Opens the existing file `path` read-write for the lock on the byte at `offset`; the
    // byte is not locked yet. NotFound (saying `missingWhat`) when the file is missing, Io
    // (with `openWhat`) when it cannot be opened.
    static dbf::Result<FileByteLock> open(const std::string &path, int64_t offset, const char *missingWhat,
                                          const char *openWhat);

    FileByteLock(FileByteLock &&other) noexcept;
    FileByteLock &operator=(FileByteLock &&other) noexcept;
    FileByteLock(const FileByteLock &) = delete;
    FileByteLock &operator=(const FileByteLock &) = delete;
    ~FileByteLock();

    // Takes the byte without waiting; FALSE with errno set when it is refused.
    [[nodiscard]] bool tryLock();
    bool isOpen() const { return m_fd >= 0; }
    // The file's (device, inode); none when it cannot be read.
    std::optional<std::pair<uint64_t, uint64_t>> fileId() const;
    // Gives the byte back when taken and closes the file; a second call does nothing.
    void release();

private:
    FileByteLock(int fd, int64_t offset) : m_fd(fd), m_offset(offset) {}
    bool setLock(short type) const;

    int m_fd = -1;
    int64_t m_offset = 0;
    bool m_locked = false;
};

} // namespace data
