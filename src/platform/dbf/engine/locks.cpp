// In-process lock table and OFD byte-range locks.
#include "platform/dbf/engine/locks.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace dbf {

// Invariant: an entry exists for a range exactly while some Locker holds it; one owner
// holds a byte at most once (Locker::lock releases before it changes the mode).
class Locker::FileLocks
{
public:
    std::mutex mutex;
    size_t users = 0; // Lockers attached; guarded by the registry's mutex

    // REQUIRES: mutex held, for these four.
    bool conflicts(uint64_t start, uint64_t length, uint64_t owner, LockMode mode) const
    {
        for (const Held &r : m_ranges) {
            if (r.owner != owner && r.start < start + length && r.start + r.length > start &&
                (mode == LockMode::Exclusive || r.mode == LockMode::Exclusive))
                return true;
        }
        if (m_bytes.empty())
            return false;
        const auto refuses = [&](const Byte &b) {
            if (b.exclusive != 0 && b.exclusive != owner)
                return true;
            // With one shared holder, sharedXor is its owner.
            return mode == LockMode::Exclusive && (b.shared > 1 || (b.shared == 1 && b.sharedXor != owner));
        };
        if (length <= m_bytes.capacity()) {
            for (uint64_t at = start; at < start + length; ++at)
                if (const Byte *b = m_bytes.find(at); b && refuses(*b))
                    return true;
            return false;
        }
        bool refused = false;
        m_bytes.forEach([&](uint64_t at, const Byte &b) {
            if (at >= start && at < start + length && refuses(b))
                refused = true;
        });
        return refused;
    }

    void add(uint64_t start, uint64_t length, uint64_t owner, LockMode mode)
    {
        if (length != 1) {
            m_ranges.push_back(Held{start, length, owner, mode});
            return;
        }
        Byte &b = *m_bytes.emplace(start, Byte{}).first;
        if (mode == LockMode::Exclusive) {
            b.exclusive = owner;
        } else {
            ++b.shared;
            b.sharedXor ^= owner;
        }
    }

    void remove(uint64_t start, uint64_t length, uint64_t owner, LockMode mode)
    {
        if (length != 1) {
            for (size_t i = 0; i < m_ranges.size(); ++i) {
                const Held &r = m_ranges[i];
                if (r.start == start && r.length == length && r.owner == owner) {
                    m_ranges[i] = m_ranges.back();
                    m_ranges.pop_back();
                    return;
                }
            }
            return;
        }
        Byte *b = m_bytes.find(start);
        if (!b)
            return;
        if (mode == LockMode::Exclusive) {
            if (b->exclusive == owner)
                b->exclusive = 0;
        } else if (b->shared > 0) {
            --b->shared;
            b->sharedXor ^= owner;
        }
        if (b->exclusive == 0 && b->shared == 0)
            m_bytes.erase(start);
    }

    bool tryAdd(uint64_t start, uint64_t length, uint64_t owner, LockMode mode)
    {
        if (conflicts(start, length, owner, mode))
            return false;
        add(start, length, owner, mode);
        return true;
    }

private:
    // The holders of one byte: at most one exclusive, or any number shared.
    struct Byte
    {
        uint64_t exclusive = 0; // its owner, 0: none
        uint64_t sharedXor = 0; // the shared holders' owners, xor-ed
        uint32_t shared = 0;
    };
    struct Held
    {
        uint64_t start;
        uint64_t length;
        uint64_t owner;
        LockMode mode;
    };
    OffsetMap<Byte> m_bytes;
    std::vector<Held> m_ranges; // longer than a byte: a few
};

namespace {

// The in-process tables by file identity. Only attaching and detaching a Locker looks
// here; a lock goes to the file's table directly.
std::mutex g_registryMutex;
std::map<std::pair<uint64_t, uint64_t>, std::unique_ptr<Locker::FileLocks>> g_registry;

Locker::FileLocks *attachTable(std::pair<uint64_t, uint64_t> identity)
{
    std::lock_guard guard(g_registryMutex);
    auto &table = g_registry[identity];
    if (!table)
        table = std::make_unique<Locker::FileLocks>();
    ++table->users;
    return table.get();
}

void detachTable(std::pair<uint64_t, uint64_t> identity, Locker::FileLocks *table)
{
    std::lock_guard guard(g_registryMutex);
    if (--table->users == 0)
        g_registry.erase(identity);
}

std::atomic<uint64_t> g_nextOwner{1};
// Some file systems (old NFS, a few FUSE mounts) lack OFD locks; then only the in-process
// table protects, which is still right within one program.
std::atomic<bool> g_ofdUnsupported{false};

short lockType(LockMode mode)
{
    return mode == LockMode::Exclusive ? F_WRLCK : F_RDLCK;
}

} // namespace

Locker::Locker(const File &file) : m_file(&file), m_owner(g_nextOwner++)
{
    if (auto id = file.identity())
        m_identity = *id;
    m_table = attachTable(m_identity);
}

Locker::~Locker()
{
    unlockAll();
    detachTable(m_identity, m_table);
}

const Locker::Range *Locker::findLong(uint64_t start, uint64_t length) const
{
    for (const Range &r : m_long)
        if (r.start == start && r.length == length)
            return &r;
    return nullptr;
}

Status Locker::ofdLock(int fd, uint64_t start, uint64_t length, short type)
{
    if (g_ofdUnsupported)
        return {};
    struct flock fl
    {
    };
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = static_cast<off_t>(start);
    fl.l_len = static_cast<off_t>(length);
    fl.l_pid = 0;
    if (::fcntl(fd, F_OFD_SETLK, &fl) == 0)
        return {};
    const int err = errno;
    if (err == EAGAIN || err == EACCES)
        return Status(Code::Locked, m_file->path(), "range " + std::to_string(start) + " held elsewhere");
    if (err == EINVAL || err == ENOSYS || err == ENOTSUP) {
        g_ofdUnsupported = true;
        return {};
    }
    return ioError(m_file->path(), "lock", err);
}

Status Locker::lock(uint64_t start, uint64_t length, LockMode mode)
{
    if (length == 1) {
        if (const LockMode *held = m_bytes.find(start)) {
            if (*held == mode)
                return {};
            unlock(start, length); // mode change: release and take anew
        }
    } else if (const Range *held = findLong(start, length)) {
        if (held->mode == mode)
            return {};
        unlock(start, length);
    }
    {
        std::lock_guard guard(m_table->mutex);
        if (!m_table->tryAdd(start, length, m_owner, mode))
            return Status(Code::Locked, m_file->path(), "range " + std::to_string(start) + " held by this program");
    }
    Status st = ofdLock(m_file->fd(), start, length, lockType(mode));
    if (!st) {
        std::lock_guard guard(m_table->mutex);
        m_table->remove(start, length, m_owner, mode);
        return st;
    }
    if (length == 1)
        m_bytes.emplace(start, mode);
    else
        m_long.push_back(Range{start, length, mode});
    return {};
}

Status Locker::lockBytes(uint64_t start, uint64_t count, LockMode mode)
{
    if (count <= 1)
        return count == 0 ? Status() : lock(start, 1, mode);
    {
        std::lock_guard guard(m_table->mutex);
        if (m_table->conflicts(start, count, m_owner, mode))
            return Status(Code::Locked, m_file->path(), "range " + std::to_string(start) + " held by this program");
        for (uint64_t b = start; b < start + count; ++b)
            m_table->add(b, 1, m_owner, mode);
    }
    Status st = ofdLock(m_file->fd(), start, count, lockType(mode));
    if (!st) {
        std::lock_guard guard(m_table->mutex);
        for (uint64_t b = start; b < start + count; ++b)
            m_table->remove(b, 1, m_owner, mode);
        return st;
    }
    for (uint64_t b = start; b < start + count; ++b)
        m_bytes.emplace(b, mode);
    return {};
}

void Locker::unlock(uint64_t start, uint64_t length)
{
    LockMode mode = LockMode::Exclusive;
    if (length == 1) {
        if (!m_bytes.erase(start, &mode))
            return;
    } else {
        const Range *held = findLong(start, length);
        if (!held)
            return;
        mode = held->mode;
        m_long.erase(m_long.begin() + (held - m_long.data()));
    }
    {
        std::lock_guard guard(m_table->mutex);
        m_table->remove(start, length, m_owner, mode);
    }
    if (m_file->isOpen())
        releaseSpan(start, length);
}

void Locker::reapply(uint64_t start, uint64_t length, LockMode mode)
{
    // Known gap: another process may take the overlap between release and re-apply.
    static_cast<void>(ofdLock(m_file->fd(), start, length, lockType(mode)));
}

void Locker::releaseSpan(uint64_t start, uint64_t length, bool bytesInside)
{
    static_cast<void>(ofdLock(m_file->fd(), start, length, F_UNLCK)); // a release is never refused
    // Re-apply what this Locker still holds inside the released range: the bytes in it
    // (probed one by one, or the whole map when that is smaller) and the few longer ranges
    // that overlap it.
    const uint64_t end = start + length;
    if (bytesInside && length > 1 && !m_bytes.empty()) {
        if (length <= m_bytes.capacity()) {
            for (uint64_t at = start; at < end; ++at)
                if (const LockMode *mode = m_bytes.find(at))
                    reapply(at, 1, *mode);
        } else {
            m_bytes.forEach([&](uint64_t at, LockMode mode) {
                if (at >= start && at < end)
                    reapply(at, 1, mode);
            });
        }
    }
    for (const Range &r : m_long)
        if (r.start < end && r.start + r.length > start)
            reapply(r.start, r.length, r.mode);
}

void Locker::unlockBytes(std::vector<uint64_t> starts)
{
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    size_t kept = 0;
    {
        std::lock_guard guard(m_table->mutex);
        for (uint64_t s : starts) {
            LockMode mode = LockMode::Exclusive;
            if (!m_bytes.erase(s, &mode))
                continue;
            m_table->remove(s, 1, m_owner, mode);
            starts[kept++] = s;
        }
    }
    starts.resize(kept);
    if (starts.empty() || !m_file->isOpen())
        return;
    // One release per run of bytes with no other range of ours starting between them: the
    // kernel walks its lock list once per call, and a range we keep is never let go, even
    // for a moment (only a longer one reaching in from before is re-applied, as in unlock).
    const uint64_t lo = starts.front();
    const uint64_t hi = starts.back();
    std::vector<uint64_t> between; // the starts of what we keep inside (lo, hi), sorted
    for (const Range &r : m_long)
        if (r.start > lo && r.start < hi)
            between.push_back(r.start);
    if (hi - lo <= m_bytes.capacity()) {
        for (uint64_t at = lo + 1; at < hi; ++at)
            if (m_bytes.contains(at))
                between.push_back(at);
    } else {
        m_bytes.forEach([&](uint64_t at, LockMode) {
            if (at > lo && at < hi)
                between.push_back(at);
        });
    }
    std::sort(between.begin(), between.end());
    size_t from = 0;
    size_t next = 0; // the first of `between` past the run's last byte
    for (size_t i = 1; i <= starts.size(); ++i) {
        if (i < starts.size()) {
            while (next < between.size() && between[next] < starts[i - 1])
                ++next;
            if (next == between.size() || between[next] >= starts[i])
                continue;
        }
        releaseSpan(starts[from], starts[i - 1] + 1 - starts[from], false);
        from = i;
    }
}

void Locker::unlockAll()
{
    {
        std::lock_guard guard(m_table->mutex);
        m_bytes.forEach([&](uint64_t s, LockMode mode) { m_table->remove(s, 1, m_owner, mode); });
        for (const Range &r : m_long)
            m_table->remove(r.start, r.length, m_owner, r.mode);
    }
    if (m_file->isOpen()) {
        const int fd = m_file->fd();
        // A release is never refused.
        m_bytes.forEach([&](uint64_t s, LockMode) { static_cast<void>(ofdLock(fd, s, 1, F_UNLCK)); });
        for (const Range &r : m_long)
            static_cast<void>(ofdLock(fd, r.start, r.length, F_UNLCK));
    }
    m_bytes.clear();
    m_long.clear();
}

bool Locker::holds(uint64_t start, uint64_t length) const
{
    return length == 1 ? m_bytes.contains(start) : findLong(start, length) != nullptr;
}

Status Locker::rebind(const File &newFile)
{
    auto id = newFile.identity();
    if (!id)
        return id.status();
    FileLocks *table = attachTable(*id);
    const int fd = newFile.fd();
    const auto move = [&](uint64_t s, uint64_t length, LockMode mode) {
        {
            std::lock_guard guard(m_table->mutex);
            m_table->remove(s, length, m_owner, mode);
        }
        {
            std::lock_guard guard(table->mutex);
            table->add(s, length, m_owner, mode);
        }
        // Nobody else can hold the range (see REQUIRES), so this cannot be refused.
        static_cast<void>(ofdLock(fd, s, length, lockType(mode)));
    };
    m_bytes.forEach([&](uint64_t s, LockMode mode) { move(s, 1, mode); });
    for (const Range &r : m_long)
        move(r.start, r.length, r.mode);
    detachTable(m_identity, m_table);
    m_table = table;
    m_file = &newFile;
    m_identity = *id;
    return {};
}

Status Locker::lockDescriptor(const File &file, uint64_t start, uint64_t length, LockMode mode)
{
    Locker probe(file);
    Status st = probe.ofdLock(file.fd(), start, length, lockType(mode));
    return st; // the probe keeps no entry, so its destructor releases nothing
}

Result<ScopedLock> ScopedLock::take(Locker &locker, uint64_t start, uint64_t length, LockMode mode)
{
    Status st = locker.lock(start, length, mode);
    if (!st)
        return st;
    return ScopedLock(locker, start, length);
}

Result<ScopedLock> ScopedLock::takeWithin(Locker &locker, uint64_t start, uint64_t length, int patienceMs,
                                          LockMode mode)
{
    using Clock = std::chrono::steady_clock;
    const auto until = Clock::now() + std::chrono::milliseconds(patienceMs);
    auto pause = std::chrono::microseconds(20);
    while (true) {
        Status st = locker.lock(start, length, mode);
        if (st)
            return ScopedLock(locker, start, length);
        if (st.code() != Code::Locked || Clock::now() >= until)
            return st;
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::microseconds(2000));
    }
}

} // namespace dbf
