// External merge sort of index entries: sorted runs one after the other in an unlinked
// temporary file, merged through a small heap with one read buffer per run.
#include "platform/dbf/cdx/builder.h"

#include "platform/dbf/cdx/format.h"
#include "platform/dbf/cdx/spill.h"
#include "platform/dbf/engine/threads.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <queue>
#include <thread>

namespace dbf::cdx {

Status validateSpec(const TagSpec &spec)
{
    if (spec.name.empty() || spec.name.size() > static_cast<size_t>(kTagNameLength))
        return Status(Code::InvalidArgument, {}, "tag name \"" + spec.name + "\" must have 1 to 10 characters");
    for (char c : spec.name)
        if (c == ' ' || c == '\0')
            return Status(Code::InvalidArgument, {}, "tag name \"" + spec.name + "\" contains a blank");
    if (spec.keyLength < 1 || spec.keyLength > kMaxKeyLength)
        return Status(Code::InvalidArgument, {}, "key length " + std::to_string(spec.keyLength) + " out of range");
    if (spec.keyExpr.empty() || spec.keyExpr.size() + spec.forExpr.size() + 2 > header::kPoolSize)
        return Status(Code::InvalidArgument, {}, "key and FOR expressions do not fit the tag header");
    return {};
}

namespace {

// What the sort orders: the first 16 key bytes as two big-endian words, the rank of the rest
// and the entry's place in the buffer.
struct SortItem
{
    uint64_t hi;
    uint64_t lo;
    uint32_t rank; // of the bytes past 16 (0 when not ranked)
    uint32_t recno;
    uint32_t index;
};

// The sort's scratch space per entry: its item, the rank of its key's rest and its place in
// the order handed back (the ranking's own hash pairs are gone before the items are made);
// sorting in parts on several threads merges into a second set of items.
constexpr size_t kSortBytesPerEntry = sizeof(SortItem) + 2 * sizeof(uint32_t);
constexpr size_t kParallelSortBytesPerEntry = kSortBytesPerEntry + sizeof(SortItem);

// A merge reads each run through a buffer of this size at most (and one page at least).
constexpr size_t kMaxRunBuffer = size_t(256) << 10;
constexpr size_t kMinRunBuffer = size_t(4) << 10;

std::string defaultSpillStem(std::string dir)
{
    if (dir.empty()) {
        std::error_code ec;
        dir = std::filesystem::temp_directory_path(ec).string();
        if (ec || dir.empty())
            dir = "/tmp";
    }
    return dir + "/cdxsort";
}

// Sorts in parts on several threads and merges them pairwise. (key, recno) pairs are all
// different, so the result is the one a single sort gives.
template <typename T, typename Less> void sortInParts(std::vector<T> &v, Less less, bool parallel)
{
    constexpr size_t kMinPart = size_t(1) << 14;
    const size_t threads = parallel ? std::max(1u, std::thread::hardware_concurrency()) : 1;
    size_t parts = 1;
    while (parts * 2 <= std::min<size_t>(threads, 8) && v.size() / (parts * 2) >= kMinPart)
        parts *= 2;
    if (parts == 1) {
        std::sort(v.begin(), v.end(), less);
        return;
    }
    std::vector<size_t> bound(parts + 1);
    for (size_t i = 0; i <= parts; ++i)
        bound[i] = v.size() * i / parts;
    // A part whose thread the system refuses is sorted here, after part 0.
    auto inParallel = [&](size_t count, auto job) {
        std::vector<size_t> here{0};
        ThreadGroup pool;
        for (size_t i = 1; i < count; ++i)
            if (!pool.start([&job, i] { job(i); }))
                here.push_back(i);
        for (size_t i : here)
            job(i);
        pool.join();
    };
    inParallel(parts, [&](size_t i) { std::sort(v.begin() + bound[i], v.begin() + bound[i + 1], less); });
    std::vector<T> other(v.size());
    for (size_t width = 1; width < parts; width *= 2) {
        inParallel(parts / (2 * width), [&](size_t i) {
            const size_t a = bound[2 * width * i], m = bound[2 * width * i + width], b = bound[2 * width * (i + 1)];
            std::merge(v.begin() + a, v.begin() + m, v.begin() + m, v.begin() + b, other.begin() + a, less);
        });
        v.swap(other);
    }
}

} // namespace

size_t TagBuilder::bytesPerEntry(int keyLength, bool parallelSort)
{
    return static_cast<size_t>(std::max(keyLength, 1)) + 4 +
           (parallelSort ? kParallelSortBytesPerEntry : kSortBytesPerEntry);
}

TagBuilder::TagBuilder(TagSpec spec, Options options)
    : m_spec(std::move(spec)), m_entrySize(static_cast<size_t>(std::max(m_spec.keyLength, 1)) + 4),
      m_memoryLimit(options.memoryLimit),
      m_capacity(std::max<size_t>(16, options.memoryLimit / bytesPerEntry(m_spec.keyLength, options.parallelSort))),
      m_parallelSort(options.parallelSort),
      m_spillStem(options.spillStem.empty() ? defaultSpillStem({}) : std::move(options.spillStem))
{
}

TagBuilder::TagBuilder(TagSpec spec, size_t memoryLimit, std::string spillDir)
    : TagBuilder(std::move(spec), Options{memoryLimit, defaultSpillStem(std::move(spillDir)), true})
{
}

TagBuilder::~TagBuilder() = default;

void TagBuilder::reserve(uint64_t entries)
{
    const uint64_t bytes = std::min<uint64_t>(entries, m_capacity) * m_entrySize;
    if (bytes > m_buffer.size())
        m_buffer.resize(static_cast<size_t>(bytes));
}

Status TagBuilder::add(const uint8_t *key, uint32_t recno)
{
    m_prepared = false;
    const size_t full = m_capacity * m_entrySize;
    if (m_used + m_entrySize > full && m_used > 0) {
        if (dbf::Status failed = spill(); !failed.isOk())
            return failed;
    }
    if (m_used + m_entrySize > m_buffer.size())
        m_buffer.resize(
            std::min(std::max(m_buffer.size() * 2, m_entrySize * 1024), std::max(full, m_used + m_entrySize)));
    uint8_t *at = m_buffer.data() + m_used;
    std::memcpy(at, key, m_entrySize - 4);
    std::memcpy(at + m_entrySize - 4, &recno, 4);
    m_used += m_entrySize;
    ++m_count;
    m_maxRecno = std::max(m_maxRecno, recno);
    return {};
}

namespace {

uint64_t tailHash(const uint8_t *p, size_t length)
{
    uint64_t h = 0x9E3779B97F4A7C15ull ^ length;
    size_t i = 0;
    for (; i + 8 <= length; i += 8) {
        uint64_t w;
        std::memcpy(&w, p + i, 8);
        h = (h ^ w) * 0xFF51AFD7ED558CCDull;
        h ^= h >> 32;
    }
    for (; i < length; ++i)
        h = (h ^ p[i]) * 0xC4CEB9FE1A85EC53ull;
    return h ^ (h >> 29);
}

// The rank of each entry's key bytes past the first 16 among the distinct ones, when there
// are few distinct ones (names, towns and clubs repeat a lot): the sort then compares
// integers where it compared long runs of equal bytes. Empty when most are distinct.
std::vector<uint32_t> tailRanks(const uint8_t *base, size_t entrySize, size_t keyLength, size_t n)
{
    if (keyLength <= 16 || n < 1024)
        return {};
    const size_t tail = keyLength - 16;
    auto tailOf = [&](uint32_t i) { return base + size_t(i) * entrySize + 16; };
    // A sample first: ranking pays only when few rests are distinct.
    {
        constexpr size_t kSample = 1024;
        std::vector<uint64_t> sample(kSample);
        for (size_t k = 0; k < kSample; ++k)
            sample[k] = tailHash(tailOf(uint32_t(k * n / kSample)), tail);
        std::sort(sample.begin(), sample.end());
        if (size_t(std::unique(sample.begin(), sample.end()) - sample.begin()) > kSample / 8)
            return {};
    }
    std::vector<std::pair<uint64_t, uint32_t>> hashed(n);
    for (size_t i = 0; i < n; ++i)
        hashed[i] = {tailHash(tailOf(uint32_t(i)), tail), uint32_t(i)};
    std::sort(hashed.begin(), hashed.end());
    // Groups of equal tails: one hash may hold several (a collision), each checked byte for byte.
    std::vector<uint32_t> group(n);
    std::vector<uint32_t> representative; // an entry of each group
    for (size_t from = 0; from < n;) {
        size_t to = from + 1;
        while (to < n && hashed[to].first == hashed[from].first)
            ++to;
        const size_t firstGroup = representative.size();
        for (size_t k = from; k < to; ++k) {
            const uint32_t i = hashed[k].second;
            size_t g = firstGroup;
            while (g < representative.size() && std::memcmp(tailOf(representative[g]), tailOf(i), tail) != 0)
                ++g;
            if (g == representative.size())
                representative.push_back(i);
            group[i] = uint32_t(g);
        }
        if (representative.size() > n / 4)
            return {}; // mostly distinct: comparing the bytes costs less than ranking them
        from = to;
    }
    std::vector<uint32_t> byTail(representative.size());
    for (size_t g = 0; g < byTail.size(); ++g)
        byTail[g] = uint32_t(g);
    std::sort(byTail.begin(), byTail.end(), [&](uint32_t a, uint32_t b) {
        return std::memcmp(tailOf(representative[a]), tailOf(representative[b]), tail) < 0;
    });
    std::vector<uint32_t> rankOfGroup(byTail.size());
    for (size_t r = 0; r < byTail.size(); ++r)
        rankOfGroup[byTail[r]] = uint32_t(r);
    for (uint32_t &g : group)
        g = rankOfGroup[g];
    return group;
}

} // namespace

void TagBuilder::sortBuffer(std::vector<uint32_t> &order) const
{
    const bool parallel = m_parallelSort;
    // The first 16 key bytes as two big-endian words decide most comparisons without memcmp;
    // the rest by its rank among the distinct rests when they repeat a lot.
    const size_t n = m_used / m_entrySize;
    const size_t kl = m_entrySize - 4;
    const uint8_t *base = m_buffer.data();
    const size_t entry = m_entrySize;
    const std::vector<uint32_t> ranks = tailRanks(base, entry, kl, n);
    using Item = SortItem;
    std::vector<Item> items(n);
    for (size_t i = 0; i < n; ++i) {
        const uint8_t *k = base + i * entry;
        uint64_t hi = 0, lo = 0;
        for (size_t b = 0; b < 8; ++b)
            hi = (hi << 8) | (b < kl ? k[b] : 0);
        for (size_t b = 8; b < 16; ++b)
            lo = (lo << 8) | (b < kl ? k[b] : 0);
        uint32_t recno;
        std::memcpy(&recno, k + kl, 4);
        items[i] = {hi, lo, ranks.empty() ? 0 : ranks[i], recno, static_cast<uint32_t>(i)};
    }
    if (!ranks.empty()) {
        sortInParts(
            items,
            [](const Item &a, const Item &b) {
                if (a.hi != b.hi)
                    return a.hi < b.hi;
                if (a.lo != b.lo)
                    return a.lo < b.lo;
                if (a.rank != b.rank)
                    return a.rank < b.rank;
                return a.recno < b.recno;
            },
            parallel);
    } else {
        sortInParts(
            items,
            [&](const Item &a, const Item &b) {
                if (a.hi != b.hi)
                    return a.hi < b.hi;
                if (a.lo != b.lo)
                    return a.lo < b.lo;
                if (kl > 16) {
                    const int c = std::memcmp(base + a.index * entry + 16, base + b.index * entry + 16, kl - 16);
                    if (c != 0)
                        return c < 0;
                }
                return a.recno < b.recno;
            },
            parallel);
    }
    order.resize(n);
    for (size_t i = 0; i < n; ++i)
        order[i] = items[i].index;
}

Status TagBuilder::spill()
{
    std::vector<uint32_t> order;
    sortBuffer(order);
    if (!m_spill) {
        auto made = SpillFile::create(m_spillStem);
        if (!made)
            return made.status();
        m_spill = std::move(*made);
    }
    const uint64_t begin = m_spill->size();
    for (uint32_t i : order) {
        if (dbf::Status failed = m_spill->append(m_buffer.data() + size_t(i) * m_entrySize, m_entrySize);
            !failed.isOk())
            return failed;
    }
    if (dbf::Status failed = m_spill->finish(); !failed.isOk())
        return failed;
    m_runs.emplace_back(begin, m_spill->size());
    m_used = 0;
    return {};
}

namespace {

// Puts entry order[k] at place k for every k, in place: each cycle of the permutation is
// walked with one entry's room aside, so sorting needs no second buffer of entries. The
// order is used up.
void permuteInPlace(uint8_t *base, size_t entrySize, std::vector<uint32_t> &order)
{
    constexpr uint32_t kPlaced = UINT32_MAX;
    std::vector<uint8_t> aside(entrySize);
    for (size_t start = 0; start < order.size(); ++start) {
        if (order[start] == kPlaced)
            continue;
        if (order[start] == start) {
            order[start] = kPlaced;
            continue;
        }
        std::memcpy(aside.data(), base + start * entrySize, entrySize);
        size_t k = start;
        for (;;) {
            const size_t from = order[k];
            order[k] = kPlaced;
            if (from == start) {
                std::memcpy(base + k * entrySize, aside.data(), entrySize);
                break;
            }
            std::memcpy(base + k * entrySize, base + from * entrySize, entrySize);
            k = from;
        }
    }
}

} // namespace

Status TagBuilder::prepare()
{
    if (!m_runs.empty()) {
        if (m_used > 0) {
            if (dbf::Status failed = spill(); !failed.isOk())
                return failed;
        }
        // Everything is in runs now: the buffer goes while the other tags are written.
        std::vector<uint8_t>().swap(m_buffer);
        return {};
    }
    // The entries moved into their order here, on the preparing thread: the writer then
    // reads them front to back instead of from all over the buffer.
    std::vector<uint32_t> order;
    sortBuffer(order);
    permuteInPlace(m_buffer.data(), m_entrySize, order);
    m_prepared = true;
    return {};
}

namespace {

// Buffered sequential reader of one run.
class RunReader
{
public:
    RunReader(const SpillFile &file, std::pair<uint64_t, uint64_t> run, size_t entrySize, size_t bufferBytes)
        : m_file(file), m_offset(run.first), m_end(run.second), m_entry(entrySize)
    {
        m_buf.resize(entrySize * std::max<size_t>(1, bufferBytes / entrySize));
    }
    // Moves to the next entry; false at the end.
    Result<bool> advance()
    {
        m_pos += m_entry;
        if (m_pos + m_entry <= m_len)
            return true;
        m_pos = 0;
        m_len = 0;
        auto n = m_file.readAt(m_offset, m_buf.data(), std::min<uint64_t>(m_buf.size(), m_end - m_offset));
        if (!n)
            return n.status();
        if (*n == 0 && m_offset < m_end)
            return Status(Code::Io, {}, "sort run ends early");
        m_offset += *n;
        m_len = *n - *n % m_entry;
        return m_len > 0;
    }
    const uint8_t *entry() const { return m_buf.data() + m_pos; }

private:
    const SpillFile &m_file;
    uint64_t m_offset, m_end;
    size_t m_entry;
    std::vector<uint8_t> m_buf;
    size_t m_pos = 0;
    size_t m_len = 0;
};

} // namespace

Status TagBuilder::drain(const std::function<Status(const uint8_t *, uint32_t)> &sink)
{
    const size_t kl = m_entrySize - 4;
    std::vector<uint8_t> last;
    bool haveLast = false;
    auto emit = [&](const uint8_t *e) -> Status {
        if (m_spec.unique) {
            if (haveLast && std::memcmp(last.data(), e, kl) == 0)
                return {};
            last.assign(e, e + kl);
            haveLast = true;
        }
        uint32_t recno;
        std::memcpy(&recno, e + kl, 4);
        return sink(e, recno);
    };

    if (m_runs.empty()) {
        if (m_prepared) {
            for (size_t at = 0; at < m_used; at += m_entrySize) {
                if (dbf::Status failed = emit(m_buffer.data() + at); !failed.isOk())
                    return failed;
            }
        } else {
            std::vector<uint32_t> order;
            sortBuffer(order);
            for (uint32_t i : order) {
                if (dbf::Status failed = emit(m_buffer.data() + size_t(i) * m_entrySize); !failed.isOk())
                    return failed;
            }
        }
        m_prepared = false;
        m_buffer.clear();
        m_buffer.shrink_to_fit();
        m_used = 0;
        return {};
    }
    if (m_used > 0) {
        if (dbf::Status failed = spill(); !failed.isOk())
            return failed;
    }
    m_buffer.clear();
    m_buffer.shrink_to_fit();

    // The read buffers share the builder's memory.
    const size_t perRun = std::clamp(m_memoryLimit / m_runs.size(), kMinRunBuffer, kMaxRunBuffer);
    std::vector<RunReader> readers;
    readers.reserve(m_runs.size());
    for (const auto &run : m_runs)
        readers.emplace_back(*m_spill, run, m_entrySize, perRun);
    auto greater = [&](size_t a, size_t b) {
        const uint8_t *ea = readers[a].entry(), *eb = readers[b].entry();
        const int c = std::memcmp(ea, eb, kl);
        if (c != 0)
            return c > 0;
        uint32_t ra, rb;
        std::memcpy(&ra, ea + kl, 4);
        std::memcpy(&rb, eb + kl, 4);
        return ra > rb;
    };
    std::priority_queue<size_t, std::vector<size_t>, decltype(greater)> heap(greater);
    for (size_t i = 0; i < readers.size(); ++i) {
        // The first advance fills the buffer; position 0 then holds the first entry.
        auto more = readers[i].advance();
        if (!more)
            return more.status();
        if (*more)
            heap.push(i);
    }
    while (!heap.empty()) {
        const size_t i = heap.top();
        heap.pop();
        if (dbf::Status failed = emit(readers[i].entry()); !failed.isOk())
            return failed;
        auto more = readers[i].advance();
        if (!more)
            return more.status();
        if (*more)
            heap.push(i);
    }
    readers.clear();
    m_runs.clear();
    m_spill.reset(); // its disk space back before the next tag is written
    return {};
}

} // namespace dbf::cdx
