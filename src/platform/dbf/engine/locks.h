// Byte-range locks as the DBFCDX drivers take them, seen by other processes through
// open-file-description locks (F_OFD_SETLK) and by other servers of this process through
// an in-process lock table (a second open of a file in one program conflicts like a
// second workstation). Every lock is non-blocking. One-byte ranges (record locks) are
// kept in flat hash maps, by each Locker and by the file's in-process table, so taking
// and releasing one allocates nothing and walks no ordered tree.
//
// Lock states of one range held by one Locker:
//   (1) free -> held: in-process table first, then the OFD lock; when the OFD lock is
//       refused the in-process entry is removed again, so no half-taken lock remains.
//   (2) held -> free: exactly the range taken is released; ranges of the same Locker that
//       overlap it (a record lock inside a file lock) are re-applied, because an OFD unlock
//       would punch a hole into them.
//   (3) closing the descriptor drops all OFD locks; ~Locker drops the in-process entries.
#pragma once

#include "platform/dbf/engine/file.h"
#include "platform/dbf/engine/lockset.h"
#include "platform/dbf/status.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace dbf {

enum class LockMode { Shared, Exclusive };

class Locker
{
public:
    // REQUIRES: file stays open and at the same inode while the Locker holds locks
    // (rebind() after a file is replaced).
    explicit Locker(const File &file);
    ~Locker();
    Locker(const Locker &) = delete;
    Locker &operator=(const Locker &) = delete;

    // Takes [start, start+length) or fails with Locked when another holder has it.
    // Taking a range this Locker already holds in the same mode succeeds at once.
    Status lock(uint64_t start, uint64_t length, LockMode mode);
    // Takes the `count` bytes from `start` on with one system call, kept as `count` one-byte
    // ranges (each released on its own, as if taken one by one). Fails with Locked, taking
    // none, when another holder has any of them. REQUIRES: this Locker holds none of them.
    Status lockBytes(uint64_t start, uint64_t count, LockMode mode);
    void unlock(uint64_t start, uint64_t length);
    // Releases the one-byte ranges starting at `starts` that this Locker holds (record locks
    // of a batch) in as few system calls as the ranges it keeps between them allow.
    void unlockBytes(std::vector<uint64_t> starts);
    void unlockAll();
    bool holds(uint64_t start, uint64_t length) const;
    size_t heldCount() const { return m_bytes.size() + m_long.size(); }
    // Moves every held lock to another descriptor of a new inode (after an atomic replace);
    // the in-process entries move with it. REQUIRES: newFile already holds the OFD locks or
    // nobody else can take them.
    Status rebind(const File &newFile);
    // An OFD lock on a file no Locker manages yet (a packed copy before it replaces the
    // table); it stays with that descriptor.
    static Status lockDescriptor(const File &file, uint64_t start, uint64_t length, LockMode mode);

    class FileLocks; // the in-process table of one file (device and inode)

private:
    Status ofdLock(int fd, uint64_t start, uint64_t length, short type);
    // The OFD release of a range whose entries are gone, with what is still held in it
    // re-applied; bytesInside false: the caller knows no held one-byte range lies in it.
    void releaseSpan(uint64_t start, uint64_t length, bool bytesInside = true);
    void reapply(uint64_t start, uint64_t length, LockMode mode);
    // The held range longer than a byte at `start` of `length`, or nullptr.
    struct Range
    {
        uint64_t start;
        uint64_t length;
        LockMode mode;
    };
    const Range *findLong(uint64_t start, uint64_t length) const;
    void attach(std::pair<uint64_t, uint64_t> identity);
    const File *m_file;
    std::pair<uint64_t, uint64_t> m_identity{0, 0};
    FileLocks *m_table = nullptr; // shared with the other Lockers of the same file
    uint64_t m_owner;
    OffsetMap<LockMode> m_bytes; // held one-byte ranges, by start
    std::vector<Range> m_long;   // held longer ranges (file lock, pack range): a few
};

// Holds one range for a scope (the append lock, the memo allocation lock).
class ScopedLock
{
public:
    ScopedLock() = default;
    ScopedLock(Locker &locker, uint64_t start, uint64_t length) : m_locker(&locker), m_start(start), m_length(length) {}
    ~ScopedLock() { release(); }
    ScopedLock(ScopedLock &&other) noexcept { *this = std::move(other); }
    ScopedLock &operator=(ScopedLock &&other) noexcept
    {
        release();
        m_locker = other.m_locker;
        m_start = other.m_start;
        m_length = other.m_length;
        other.m_locker = nullptr;
        return *this;
    }
    // Takes the lock; on failure the guard stays empty.
    static Result<ScopedLock> take(Locker &locker, uint64_t start, uint64_t length,
                                   LockMode mode = LockMode::Exclusive);
    // For the short internal locks (append, memo allocation), which every holder keeps for
    // one write only: tries again for up to `patienceMs` before it reports Locked, as the
    // drivers do. Record and file locks never wait.
    static Result<ScopedLock> takeWithin(Locker &locker, uint64_t start, uint64_t length, int patienceMs,
                                         LockMode mode = LockMode::Exclusive);
    void release()
    {
        if (m_locker)
            m_locker->unlock(m_start, m_length);
        m_locker = nullptr;
    }

private:
    Locker *m_locker = nullptr;
    uint64_t m_start = 0;
    uint64_t m_length = 0;
};

} // namespace dbf
