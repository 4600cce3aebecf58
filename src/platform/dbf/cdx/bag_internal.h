// Helpers shared by the parts of the bag implementation (bag*.cpp); not part of the API.
#pragma once

#include "platform/dbf/cdx/builder.h"
#include "platform/dbf/cdx/format.h"
#include "platform/dbf/cdx/node.h"

#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace dbf::cdx::detail {

constexpr int kMaxDepth = 32; // far beyond any real tree; deeper means a cycle
constexpr size_t kWriteChunk = size_t(1) << 20;
// A built leaf keeps about a tenth of its space free, so the first inserts into it after a
// build do not split it at once.
constexpr int kBuildLeafSpace = leaf::kSpace * 9 / 10;

// Index pages gathered into runs of adjacent offsets, each run written at once (at most
// kWriteChunk bytes a write) through the bag's own file write.
class PageRuns
{
public:
    using Write = std::function<Status(uint64_t offset, const void *data, size_t length)>;
    explicit PageRuns(Write write) : m_write(std::move(write)) {}

    // A zeroed page for `offset`, valid until the next add: in the run being gathered, or
    // in a new one once that run is written.
    Status add(uint32_t offset, uint8_t *&page)
    {
        if (m_run.empty() || m_start + m_run.size() != offset || m_run.size() >= kWriteChunk) {
            if (Status failed = flush(); !failed.isOk())
                return failed;
            m_start = offset;
        }
        const size_t at = m_run.size();
        m_run.resize(at + kPageSize, 0);
        page = m_run.data() + at;
        return {};
    }
    Status flush()
    {
        Status st = m_run.empty() ? Status{} : m_write(m_start, m_run.data(), m_run.size());
        m_run.clear();
        return st;
    }

private:
    Write m_write;
    std::vector<uint8_t> m_run;
    uint64_t m_start = 0;
};

// A tag's header (kHeaderSize bytes at h, zeroed by the caller) for the tree at root: key
// length, options, order and the key and FOR expressions. A build and an empty bag write
// the same bytes.
inline void encodeTagHeader(const TagSpec &spec, uint32_t root, uint8_t *h)
{
    put32(h + header::kRoot, root);
    put16(h + header::kKeyLength, static_cast<uint16_t>(spec.keyLength));
    uint8_t options = option::kCompact | option::kCompound;
    if (spec.unique)
        options |= option::kUnique;
    if (spec.candidate)
        options |= option::kCandidate;
    if (!spec.forExpr.empty())
        options |= option::kHasFor;
    h[header::kOptions] = options;
    h[header::kSignature] = 1;
    put16(h + header::kDescending, spec.descending ? 1 : 0);
    const size_t keyLen = spec.keyExpr.size() + 1;
    put16(h + header::kKeyStart, 0);
    put16(h + header::kKeyExprLength, static_cast<uint16_t>(keyLen));
    put16(h + header::kForStart, static_cast<uint16_t>(keyLen));
    put16(h + header::kForLength, static_cast<uint16_t>(spec.forExpr.size() + 1));
    std::memcpy(h + header::kPool, spec.keyExpr.data(), spec.keyExpr.size());
    std::memcpy(h + header::kPool + keyLen, spec.forExpr.data(), spec.forExpr.size());
}

inline std::string trimName(const uint8_t *key, int length)
{
    int n = length;
    while (n > 0 && (key[n - 1] == ' ' || key[n - 1] == '\0'))
        --n;
    return std::string(reinterpret_cast<const char *>(key), static_cast<size_t>(n));
}

inline std::string upperAscii(std::string_view s)
{
    std::string out(s);
    for (char &c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 32);
    return out;
}

inline void appendEntry(Node &n, const uint8_t *key, uint32_t recno, uint32_t child, bool interior)
{
    n.keys.insert(n.keys.end(), key, key + n.keyLength);
    n.recnos.push_back(recno);
    if (interior)
        n.children.push_back(child);
}

// First index whose entry is not less than (key, recno).
inline size_t lowerBound(const Node &n, const uint8_t *key, uint32_t recno)
{
    size_t lo = 0, hi = n.count();
    while (lo < hi) {
        const size_t mid = (lo + hi) / 2;
        if (compareEntries(n.key(mid), n.recnos[mid], key, recno, n.keyLength) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

inline bool leafFits(const Node &n, uint8_t pad)
{
    uint8_t page[kPageSize];
    return encodeNode(n, pad, page);
}

inline Node slice(const Node &n, size_t from, size_t to)
{
    Node s;
    s.attributes = n.attributes;
    s.keyLength = n.keyLength;
    const size_t kl = static_cast<size_t>(n.keyLength);
    s.keys.assign(n.keys.begin() + static_cast<ptrdiff_t>(from * kl), n.keys.begin() + static_cast<ptrdiff_t>(to * kl));
    s.recnos.assign(n.recnos.begin() + static_cast<ptrdiff_t>(from), n.recnos.begin() + static_cast<ptrdiff_t>(to));
    if (!n.isLeaf())
        s.children.assign(n.children.begin() + static_cast<ptrdiff_t>(from),
                          n.children.begin() + static_cast<ptrdiff_t>(to));
    return s;
}

inline size_t footprint(const Node &n)
{
    return n.keys.capacity() + 8 * n.recnos.capacity() + 160;
}

} // namespace dbf::cdx::detail
