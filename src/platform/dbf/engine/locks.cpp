// In-process lock table and OFD byte-range locks.
#include "platform/dbf/engine/locks.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <mutex>
#include <thread>
#include <vector>

namespace dbf {

namespace {

struct Held
{
    uint64_t length;
    uint64_t owner;
    LockMode mode;
};

struct FileEntry
{
    std::multimap<uint64_t, Held> byStart;
    uint64_t maxLength = 1;
};

// Invariant: an entry exists for a range exactly while some Locker holds it.
class LockTable
{
public:
    static LockTable &instance()
    {
        static LockTable table;
        return table;
    }

    bool tryAdd(std::pair<uint64_t, uint64_t> id, uint64_t start, uint64_t length, uint64_t owner, LockMode mode)
    {
        std::lock_guard guard(m_mutex);
        FileEntry &entry = m_files[id];
        if (conflicts(entry, start, length, owner, mode))
            return false;
        entry.byStart.emplace(start, Held{length, owner, mode});
        if (length > entry.maxLength)
            entry.maxLength = length;
        return true;
    }

    // tryAdd of [start, start+count) kept as `count` one-byte entries.
    bool tryAddBytes(std::pair<uint64_t, uint64_t> id, uint64_t start, uint64_t count, uint64_t owner, LockMode mode)
    {
        std::lock_guard guard(m_mutex);
        FileEntry &entry = m_files[id];
        if (conflicts(entry, start, count, owner, mode))
            return false;
        auto hint = entry.byStart.end();
        for (uint64_t b = start + count; b-- > start;)
            hint = entry.byStart.emplace_hint(hint, b, Held{1, owner, mode});
        return true;
    }

    void removeBytes(std::pair<uint64_t, uint64_t> id, uint64_t start, uint64_t count, uint64_t owner)
    {
        for (uint64_t b = start; b < start + count; ++b)
            remove(id, b, 1, owner);
    }

    void remove(std::pair<uint64_t, uint64_t> id, uint64_t start, uint64_t length, uint64_t owner)
    {
        std::lock_guard guard(m_mutex);
        auto fit = m_files.find(id);
        if (fit == m_files.end())
            return;
        auto range = fit->second.byStart.equal_range(start);
        for (auto it = range.first; it != range.second; ++it) {
            if (it->second.owner == owner && it->second.length == length) {
                fit->second.byStart.erase(it);
                break;
            }
        }
        if (fit->second.byStart.empty())
            m_files.erase(fit);
    }

private:
    static bool conflicts(const FileEntry &entry, uint64_t start, uint64_t length, uint64_t owner, LockMode mode)
    {
        const uint64_t from = start >= entry.maxLength - 1 ? start - (entry.maxLength - 1) : 0;
        for (auto it = entry.byStart.lower_bound(from); it != entry.byStart.end() && it->first < start + length; ++it) {
            const uint64_t end = it->first + it->second.length;
            if (end <= start || it->second.owner == owner)
                continue;
            if (mode == LockMode::Exclusive || it->second.mode == LockMode::Exclusive)
                return true;
        }
        return false;
    }

    std::mutex m_mutex;
    std::map<std::pair<uint64_t, uint64_t>, FileEntry> m_files;
};

std::atomic<uint64_t> g_nextOwner{1};
// Some file systems (old NFS, a few FUSE mounts) lack OFD locks; then only the in-process
// table protects, which is still right within one program.
std::atomic<bool> g_ofdUnsupported{false};

} // namespace

Locker::Locker(const File &file) : m_file(&file), m_owner(g_nextOwner++)
{
    if (auto id = file.identity())
        m_identity = *id;
}

Locker::~Locker()
{
    unlockAll();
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
    auto it = m_held.find(start);
    if (it != m_held.end() && it->second.length == length) {
        if (it->second.mode == mode)
            return {};
        unlock(start, length); // mode change: release and take anew
    }
    if (!LockTable::instance().tryAdd(m_identity, start, length, m_owner, mode))
        return Status(Code::Locked, m_file->path(), "range " + std::to_string(start) + " held by this program");
    Status st = ofdLock(m_file->fd(), start, length, mode == LockMode::Exclusive ? F_WRLCK : F_RDLCK);
    if (!st) {
        LockTable::instance().remove(m_identity, start, length, m_owner);
        return st;
    }
    m_held[start] = Range{length, mode};
    if (length > 1)
        m_long.insert(start);
    return {};
}

Status Locker::lockBytes(uint64_t start, uint64_t count, LockMode mode)
{
    if (count <= 1)
        return count == 0 ? Status() : lock(start, 1, mode);
    if (!LockTable::instance().tryAddBytes(m_identity, start, count, m_owner, mode))
        return Status(Code::Locked, m_file->path(), "range " + std::to_string(start) + " held by this program");
    Status st = ofdLock(m_file->fd(), start, count, mode == LockMode::Exclusive ? F_WRLCK : F_RDLCK);
    if (!st) {
        LockTable::instance().removeBytes(m_identity, start, count, m_owner);
        return st;
    }
    auto hint = m_held.end();
    for (uint64_t b = start + count; b-- > start;)
        hint = m_held.emplace_hint(hint, b, Range{1, mode});
    return {};
}

void Locker::unlock(uint64_t start, uint64_t length)
{
    auto it = m_held.find(start);
    if (it == m_held.end() || it->second.length != length)
        return;
    m_held.erase(it);
    if (length > 1)
        m_long.erase(start);
    LockTable::instance().remove(m_identity, start, length, m_owner);
    if (m_file->isOpen())
        releaseSpan(start, length);
}

void Locker::releaseSpan(uint64_t start, uint64_t length)
{
    static_cast<void>(ofdLock(m_file->fd(), start, length, F_UNLCK)); // a release is never refused
    // Re-apply what this Locker still holds inside the released range: the ranges that
    // start in it, and the few longer ones that may reach into it from before (a batch of
    // record locks released one by one stays linear).
    const auto reapply = [&](uint64_t s, const Range &r) {
        if (s < start + length && s + r.length > start)
            // Known gap: another process may take the overlap between release and re-apply.
            static_cast<void>(ofdLock(m_file->fd(), s, r.length, r.mode == LockMode::Exclusive ? F_WRLCK : F_RDLCK));
    };
    for (auto at = m_held.lower_bound(start); at != m_held.end() && at->first < start + length; ++at)
        reapply(at->first, at->second);
    for (uint64_t s : m_long) {
        auto at = m_held.find(s);
        if (s < start && at != m_held.end())
            reapply(s, at->second);
    }
}

void Locker::unlockBytes(std::vector<uint64_t> starts)
{
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    size_t kept = 0;
    for (uint64_t s : starts) {
        auto it = m_held.find(s);
        if (it == m_held.end() || it->second.length != 1)
            continue;
        m_held.erase(it);
        LockTable::instance().remove(m_identity, s, 1, m_owner);
        starts[kept++] = s;
    }
    starts.resize(kept);
    if (starts.empty() || !m_file->isOpen())
        return;
    // One release per run of bytes with no other range of ours starting between them: the
    // kernel walks its lock list once per call, and a range we keep is never let go, even
    // for a moment (only a longer one reaching in from before is re-applied, as in unlock).
    size_t from = 0;
    for (size_t i = 1; i <= starts.size(); ++i) {
        if (i < starts.size()) {
            auto between = m_held.lower_bound(starts[i - 1] + 1);
            if (between == m_held.end() || between->first >= starts[i])
                continue;
        }
        releaseSpan(starts[from], starts[i - 1] + 1 - starts[from]);
        from = i;
    }
}

void Locker::unlockAll()
{
    for (const auto &[s, r] : m_held) {
        LockTable::instance().remove(m_identity, s, r.length, m_owner);
        if (m_file->isOpen())
            static_cast<void>(ofdLock(m_file->fd(), s, r.length, F_UNLCK)); // a release is never refused
    }
    m_held.clear();
    m_long.clear();
}

bool Locker::holds(uint64_t start, uint64_t length) const
{
    auto it = m_held.find(start);
    return it != m_held.end() && it->second.length == length;
}

Status Locker::rebind(const File &newFile)
{
    auto id = newFile.identity();
    if (!id)
        return id.status();
    for (const auto &[s, r] : m_held) {
        LockTable::instance().remove(m_identity, s, r.length, m_owner);
        LockTable::instance().tryAdd(*id, s, r.length, m_owner, r.mode);
        // Nobody else can hold the range (see REQUIRES), so this cannot be refused.
        static_cast<void>(ofdLock(newFile.fd(), s, r.length, r.mode == LockMode::Exclusive ? F_WRLCK : F_RDLCK));
    }
    m_file = &newFile;
    m_identity = *id;
    return {};
}

Status Locker::lockDescriptor(const File &file, uint64_t start, uint64_t length, LockMode mode)
{
    Locker probe(file);
    Status st = probe.ofdLock(file.fd(), start, length, mode == LockMode::Exclusive ? F_WRLCK : F_RDLCK);
    probe.m_file = &file;
    return st; // probe holds nothing in m_held, so its destructor releases nothing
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
