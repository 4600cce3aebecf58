// A POSIX file descriptor with whole-buffer reads and writes that report a Status, and
// the fault seam the tests use to make writes fail after a number of bytes.
#pragma once

#include "platform/dbf/status.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace dbf {

class File
{
public:
    File() = default;
    ~File();
    File(const File &) = delete;
    File &operator=(const File &) = delete;
    File(File &&other) noexcept;
    File &operator=(File &&other) noexcept;

    // Opens an existing file; readWrite false opens it read-only.
    static Result<File> open(const std::string &path, bool readWrite);
    // Creates a new file (fails when it exists).
    static Result<File> createNew(const std::string &path);

    bool isOpen() const { return m_fd >= 0; }
    int fd() const { return m_fd; }
    const std::string &path() const { return m_path; }
    void setPath(std::string path) { m_path = std::move(path); }

    // Reads up to `length` bytes at `offset`; returns the number read (short at the end).
    Result<size_t> readAt(uint64_t offset, void *buffer, size_t length) const;
    // Reads exactly `length` bytes or fails (Corrupt when the file is shorter).
    Status readExact(uint64_t offset, void *buffer, size_t length) const;
    // Writes all bytes or fails; a failed write may have written a prefix.
    Status writeAt(uint64_t offset, std::string_view bytes);
    Result<uint64_t> size() const;
    Status truncate(uint64_t length);
    Status sync();
    // Device and inode: the identity that the in-process lock table keys on.
    Result<std::pair<uint64_t, uint64_t>> identity() const;
    // Does a mapping of this file show every write the moment it is made, by any process of
    // any workstation that can write it? So on a local disk file system, whose mappings are
    // its page cache; not on a network share, whose client may check the server only when
    // the file is read (a lock there makes the next read fetch, not the mapped pages).
    // False when unsure. The answer of mappingShowsWritesOn for the file's file system.
    bool mappingShowsWrites() const;
    void close();

private:
    int m_fd = -1;
    std::string m_path;
};

// The rule behind File::mappingShowsWrites, by the file system's magic number (statfs
// f_type): local disk file systems (ext2/3/4, XFS, Btrfs, F2FS) and tmpfs; never NFS, SMB,
// CIFS or any type not known here.
bool mappingShowsWritesOn(unsigned long fileSystemMagic);

// Reads up to `length` bytes of fd at `offset` (File::readAt for a descriptor another class
// owns); returns the number read (short at the end); path names the file in an error.
Result<size_t> readAtFd(int fd, const std::string &path, uint64_t offset, void *buffer, size_t length);

// Fault seam for tests: a disk with `bytes` more bytes of free space. Writes that extend a
// file beyond it fail with ENOSPC after a short write, as a full disk does; overwriting
// bytes inside a file needs no space. A negative budget (the default) switches it off.
// One write counter per file (device, inode) shared by everything of this process that
// has the file open: a writer bumps it, a reader that keeps what it read checks it.
std::shared_ptr<std::atomic<uint64_t>> processWriteCounter(std::pair<uint64_t, uint64_t> id);

namespace faults {
void setWriteBudget(int64_t bytes);
int64_t writeBudget();
// While on, every File::truncate fails (EIO), as on a failing disk.
void setTruncateFails(bool on);
// While not 0, every file is taken to lie on a file system of this magic number (an NFS or
// SMB share for the tests of the decisions File::mappingShowsWrites makes); 0 ends it.
void setFileSystemMagic(unsigned long magic);
} // namespace faults

} // namespace dbf
