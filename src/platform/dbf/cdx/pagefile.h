// The bag file on disk: positional reads and writes and the CDX byte-range lock
// (open-file-description locks, so two bags of one process conflict like two workstations).
#pragma once

#include "platform/dbf/status.h"

#include <cstdint>
#include <string>

namespace dbf::cdx {

enum class LockMode { None, Shared, Exclusive };

class PageFile
{
public:
    PageFile() = default;
    PageFile(const PageFile &) = delete;
    PageFile &operator=(const PageFile &) = delete;
    ~PageFile();

    // Opens an existing file; create makes a new one and fails when it exists.
    Status open(const std::string &path, bool readOnly, bool create);
    void close();
    const std::string &path() const { return m_path; }
    bool readOnly() const { return m_readOnly; }

    // Whole reads; a short read is Corrupt (the file ends inside the range).
    Status read(uint64_t offset, void *buffer, size_t length) const;
    // What the file holds of the range: up to length bytes, fewer where the file ends first.
    Result<size_t> readUpTo(uint64_t offset, void *buffer, size_t length) const;
    Status write(uint64_t offset, const void *buffer, size_t length);
    Result<uint64_t> size() const;
    Status sync();
    // Device and inode of the open file.
    Result<std::pair<uint64_t, uint64_t>> identity() const;

    // Takes the CDX lock, retrying for up to timeoutMs; Locked when another holder keeps it.
    Status lock(LockMode mode, int timeoutMs);
    void unlock();
    LockMode lockMode() const { return m_lock; }

private:
    int m_fd = -1;
    std::string m_path;
    bool m_readOnly = false;
    LockMode m_lock = LockMode::None;
};

} // namespace dbf::cdx
