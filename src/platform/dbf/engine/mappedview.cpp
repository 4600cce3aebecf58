// The mapped views and their guard: a bus error inside a guarded copy or store (the file was
// cut shorter than the view; no room for a page written) jumps back to it, which then fails;
// any other bus error goes to the handler that was there before. The helper that maps pages
// ahead of a scan asks the kernel to (MADV_POPULATE_READ), which answers a failure instead
// of a bus error.
#include "platform/dbf/engine/mappedview.h"
#include "platform/dbf/engine/threads.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csetjmp>
#include <csignal>
#include <cstring>
#include <mutex>
#include <sys/mman.h>
#include <unistd.h>

namespace dbf {

namespace {

// Volatile: the copy in between reads no variable the compiler knows of, which would let it
// drop the store before it.
thread_local sigjmp_buf *volatile t_guard = nullptr;
struct sigaction g_previous
{
};

void onBusError(int signal, siginfo_t *info, void *context)
{
    if (sigjmp_buf *guard = t_guard) {
        t_guard = nullptr;
        siglongjmp(*guard, 1);
    }
    // Not ours: as if we had never been there.
    if (g_previous.sa_flags & SA_SIGINFO) {
        if (g_previous.sa_sigaction) {
            g_previous.sa_sigaction(signal, info, context);
            return;
        }
    } else if (g_previous.sa_handler != SIG_DFL && g_previous.sa_handler != SIG_IGN && g_previous.sa_handler) {
        g_previous.sa_handler(signal);
        return;
    }
    ::sigaction(SIGBUS, &g_previous, nullptr);
    ::raise(SIGBUS);
}

void installGuard()
{
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction action
        {
        };
        action.sa_sigaction = onBusError;
        // No mask saved or changed, so the jump back needs no system call.
        action.sa_flags = SA_SIGINFO | SA_NODEFER;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGBUS, &action, &g_previous);
    });
}

uint64_t pageSize()
{
    static const uint64_t size = [] {
        const long n = ::sysconf(_SC_PAGESIZE);
        return n > 0 ? static_cast<uint64_t>(n) : uint64_t(4096);
    }();
    return size;
}

// Set once a kernel has said it cannot populate a mapping: no helper is started again.
std::atomic<bool> g_populateUnsupported{false};

bool populate(const char *p, uint64_t n)
{
#ifdef MADV_POPULATE_READ
    for (;;) {
        if (::madvise(const_cast<char *>(p), static_cast<size_t>(n), MADV_POPULATE_READ) == 0)
            return true;
        if (errno == EINTR)
            continue;
        if (errno == EINVAL)
            g_populateUnsupported = true;
        return false; // EFAULT: the file was cut shorter; the scan finds out for itself
    }
#else
    (void)p;
    (void)n;
    g_populateUnsupported = true;
    return false;
#endif
}

std::atomic<uint64_t> g_touchBudget{0};

} // namespace

// The helper thread and what the scan asked of it. It maps [done, wanted) a chunk at a
// time and ends when it reaches the view's end, fails, is stopped, or has waited a while
// for a scan that went no further; the next ask starts it again. [runFrom, done) is mapped
// already, so a scan going over it again costs the helper nothing.
struct MappedView::Populator
{
    const char *base = nullptr;
    uint64_t length = 0;
    std::mutex mutex;
    std::condition_variable wake;
    uint64_t runFrom = 0;
    uint64_t done = 0;
    uint64_t wanted = 0;
    uint64_t restarts = 0; // a chunk mapped before the scan went back does not move `done`
    bool stop = false;
    bool failed = false;  // the file lost pages: the scan finds out for itself
    bool running = false; // owned by the scan's thread
    std::atomic<bool> ended{false};
    ThreadGroup thread; // the one helper

    static constexpr auto kIdleEnd = std::chrono::seconds(2);

    void run()
    {
        std::unique_lock lock(mutex);
        for (;;) {
            if (!wake.wait_for(lock, kIdleEnd, [this] { return stop || done < wanted; }))
                break; // idle
            if (stop)
                break;
            const uint64_t from = done, to = std::min(wanted, from + kPopulateChunkBytes), restart = restarts;
            lock.unlock();
            const bool ok = populate(base + from, to - from);
            lock.lock();
            if (restart != restarts)
                continue;
            if (!ok) {
                failed = true;
                break;
            }
            done = to;
            if (done >= length)
                break;
        }
        ended = true;
    }
};

// With the program's own memory, a list of 1,000,000 members stays under 300 MB.
const uint64_t MappedView::kTouchBudgetBytes = uint64_t(96) << 20;

MappedView::MappedView() = default;

MappedView::~MappedView()
{
    reset();
}

void MappedView::populateAhead(uint64_t offset)
{
    constexpr uint64_t kNever = std::numeric_limits<uint64_t>::max();
    const uint64_t page = pageSize();
    const uint64_t from = offset / page * page;
    if (offset + kPopulateStepBytes < m_populateAsked || offset < m_scanFrom)
        m_scanFrom = offset; // a new scan
    const uint64_t ahead = std::clamp(2 * (offset - m_scanFrom), kPopulateChunkBytes, kPopulateAheadBytes);
    // Whole pages: the helper's next chunk starts where this one ends.
    const uint64_t to = std::min(m_length, (offset + ahead + page - 1) / page * page);
    m_populateMark =
        to >= m_length ? kNever : offset + std::clamp(ahead / 4, kPopulateChunkBytes / 4, kPopulateStepBytes);
    m_populateAsked = offset;
    if (g_populateUnsupported) {
        m_populateMark = kNever;
        m_populateAsked = 0;
        return;
    }
    if (!m_populator) {
        m_populator = std::make_unique<Populator>();
        m_populator->base = static_cast<const char *>(m_base);
        m_populator->length = m_length;
        m_populator->runFrom = m_populator->done = m_populator->wanted = from;
    }
    Populator &p = *m_populator;
    bool work = false, gone = false;
    {
        std::lock_guard lock(p.mutex);
        if (p.failed) {
            m_populateMark = kNever;
            m_populateAsked = 0;
            return;
        }
        if (from < p.runFrom || from > p.done) {
            // Outside what is mapped already: a new run from here.
            p.runFrom = p.done = from;
            p.wanted = to;
            ++p.restarts;
        } else {
            p.wanted = std::max(p.wanted, to);
        }
        work = p.done < p.wanted;
        gone = p.ended; // set under the lock as the helper leaves: it no longer sees `wanted`
    }
    if (p.running && gone) {
        p.thread.join();
        p.running = false;
        p.ended = false;
    }
    if (!work)
        return;
    if (!p.running) {
        if (!p.thread.start([raw = &p] { raw->run(); })) {
            m_populateMark = kNever; // no thread: the scan maps its own pages
            m_populateAsked = 0;
            return;
        }
        p.running = true;
    }
    p.wake.notify_one();
}

uint64_t MappedView::populatedUpTo() const
{
    if (!m_populator)
        return 0;
    std::lock_guard lock(m_populator->mutex);
    return m_populator->done;
}

void MappedView::stopPopulator()
{
    if (!m_populator)
        return;
    {
        std::lock_guard lock(m_populator->mutex);
        m_populator->stop = true;
    }
    m_populator->wake.notify_one();
    m_populator->thread.join(); // waits for one chunk at most, before the pages go away
    m_populator.reset();
}

bool MappedView::map(int fd, uint64_t length, bool writable)
{
    reset();
    if (fd < 0 || length == 0)
        return false;
    installGuard();
    // Reads and stores share the one mapping, so a store costs no pages beyond those the
    // reads hold anyway.
    void *base =
        ::mmap(nullptr, static_cast<size_t>(length), PROT_READ | (writable ? PROT_WRITE : 0), MAP_SHARED, fd, 0);
    if (base == MAP_FAILED && writable) {
        writable = false;
        base = ::mmap(nullptr, static_cast<size_t>(length), PROT_READ, MAP_SHARED, fd, 0);
    }
    if (base == MAP_FAILED)
        return false;
    m_base = base;
    m_length = length;
    m_writable = writable;
    m_stored.clear(length / kRegionBytes + 1, kStoreBudgetBytes / kRegionBytes);
    const uint64_t budget = g_touchBudget;
    m_touchBudget = budget != 0 ? budget : kTouchBudgetBytes;
    // The windows lent stay lent: a walk keeps using them at the speed of the mapping.
    m_lent.clear(length / kTouchUnitBytes + 1, m_touchBudget / kTouchUnitBytes);
    m_populateMark = length >= kPopulateMinBytes ? 0 : std::numeric_limits<uint64_t>::max();
    m_releaseMark = kPassLagBytes; // scanReached asks only where a release is wanted
    m_releasedTo = 0;
    m_populateAsked = 0;
    m_scanFrom = std::numeric_limits<uint64_t>::max();
    m_passReads = 0;
    m_passScattered = false;
    return true;
}

void MappedView::releaseBehind(uint64_t offset, bool readsOnce)
{
    const uint64_t page = pageSize();
    if (offset < m_releasedTo)
        m_releasedTo = 0; // a scan from further back: what it leaves goes again
    // madvise on a shared file mapping drops only this process's entries: the kernel keeps
    // the pages cached, and a later read or store through the view faults them in again.
    const uint64_t lag = readsOnce ? kPassLagBytes : kReleaseLagBytes;
    const uint64_t to = (offset - std::min(offset, lag)) / page * page;
    if (to > m_releasedTo) {
        if (m_populator) { // a helper left behind by the scan must not map in again what goes now
            std::lock_guard lock(m_populator->mutex);
            if (m_populator->done < to) {
                m_populator->runFrom = m_populator->done = to;
                ++m_populator->restarts;
            }
        }
        static_cast<void>(::madvise(static_cast<char *>(m_base) + m_releasedTo, static_cast<size_t>(to - m_releasedTo),
                                    MADV_DONTNEED));
        m_releasedTo = to;
    }
    m_releaseMark = offset + (readsOnce ? kPassStepBytes : kReleaseStepBytes);
}

bool MappedView::giveBackAll(uint64_t windows)
{
    if (m_passReads < kPassReadsPerWindow * windows) {
        m_passScattered = true;
        return false;
    }
    m_passReads = 0;
    // Stores made through the view are not lost: the pages keep them, dirty, in the cache.
    static_cast<void>(::madvise(m_base, static_cast<size_t>(m_length), MADV_DONTNEED));
    m_lent.clear(m_length / kTouchUnitBytes + 1, m_touchBudget / kTouchUnitBytes);
    return true;
}

void LentUnits::clear(uint64_t units, uint64_t budget)
{
    m_bits.clear();
    m_units = units;
    m_budget = budget;
    m_lent = 0;
}

bool LentUnits::lend(uint64_t first, uint64_t last, uint64_t cap)
{
    if (m_bits.empty())
        m_bits.resize(static_cast<size_t>(m_units / 64 + 1));
    uint64_t fresh = 0;
    for (uint64_t u = first; u <= last; ++u)
        fresh += (m_bits[u / 64] >> (u % 64) & 1) == 0;
    if (fresh == 0)
        return true;
    if (m_lent + fresh > std::min(m_budget, cap))
        return false;
    for (uint64_t u = first; u <= last; ++u)
        m_bits[u / 64] |= uint64_t(1) << (u % 64);
    m_lent += fresh;
    return true;
}

void MappedView::reset()
{
    stopPopulator();
    m_releaseMark = std::numeric_limits<uint64_t>::max();
    m_releasedTo = 0;
    m_populateMark = std::numeric_limits<uint64_t>::max();
    m_populateAsked = 0;
    m_scanFrom = std::numeric_limits<uint64_t>::max();
    m_lent.clear();
    m_stored.clear();
    if (m_base)
        ::munmap(m_base, static_cast<size_t>(m_length));
    m_base = nullptr;
    m_length = 0;
    m_writable = false;
}

bool MappedView::copy(uint64_t offset, void *out, size_t n) const
{
    if (!m_base || offset > m_length || n > m_length - offset)
        return false;
    sigjmp_buf guard;
    if (sigsetjmp(guard, 0) != 0)
        return false; // the file lost these bytes
    t_guard = &guard;
    std::memcpy(out, static_cast<const char *>(m_base) + offset, n);
    t_guard = nullptr;
    return true;
}

namespace {

// One byte-aligned word: the compiler must emit a single 8-byte store for it (x86-64: one
// mov to memory, checked in the object code), never a pair of smaller ones.
typedef uint64_t __attribute__((aligned(1), may_alias)) UnalignedWord;

std::atomic<uint64_t> g_stores{0};

} // namespace

uint64_t MappedView::storesMade()
{
    return g_stores.load(std::memory_order_relaxed);
}

bool MappedView::store8(uint64_t offset, const char *bytes)
{
    if (!m_base || !m_writable || offset > m_length || 8 > m_length - offset)
        return false;
    uint64_t word;
    std::memcpy(&word, bytes, 8);
    sigjmp_buf guard;
    if (sigsetjmp(guard, 0) != 0)
        return false; // the file lost the page, or has no room for it
    t_guard = &guard;
    *reinterpret_cast<volatile UnalignedWord *>(static_cast<char *>(m_base) + offset) = word;
    t_guard = nullptr;
    g_stores.fetch_add(1, std::memory_order_relaxed);
    return true;
}

void faults::setTouchBudget(uint64_t bytes)
{
    g_touchBudget = bytes;
}

} // namespace dbf
