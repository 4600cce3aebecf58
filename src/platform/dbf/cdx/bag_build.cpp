// The bottom-up writer of a sorted tag and adding or replacing tags.
#include "platform/dbf/cdx/bag.h"

#include "platform/dbf/cdx/bag_internal.h"

#include <algorithm>
#include <functional>
#include <unordered_set>

namespace dbf::cdx {

using namespace detail;

// Builds the tree from the bottom up in one pass over the sorted entries. Leaves are filled left
// to right, and each finished page hands its largest entry and offset to the level above, until a
// level fits in one page. That page's offset comes back in root. Nothing points to the new pages
// yet, so the caller must write the tag header after this returns Ok.
Status Bag::writeTree(TagBuilder &builder, uint32_t &root)
{
    const TagSpec &spec = builder.spec();
    const int kl = spec.keyLength;
    const uint8_t pad = keyPadByte(spec.type);
    const LeafFormat f = chooseLeafFormat(kl, std::max<uint32_t>(builder.maxRecno(), 1));
    // The largest counts the bit fields can hold: 4 duplicate bits give 1 << 4 = 16, less 1, so at
    // most 15 shared leading bytes are counted as saved.
    const int dupCap = (1 << f.dupBits) - 1, trailCap = (1 << f.trailBits) - 1;

    // Pages are gathered into runs of consecutive offsets and written in large pieces.
    PageRuns runs([this](uint64_t offset, const void *data, size_t length) { return writeFile(offset, data, length); });
    // Encodes straight into the run's buffer. The pointer from add() holds until the next add(),
    // so the page is filled at once. An error return leaves the run gathered so far unwritten.
    auto emit = [&](const Node &n) -> Status {
        uint8_t *page = nullptr;
        if (dbf::Status failed = runs.add(n.offset, page); !failed.isOk())
            return failed;
        if (!encodeNode(n, pad, page))
            return Status(Code::InvalidArgument, m_file.path(), "index node does not fit its page");
        return {};
    };

    // The entries for the next level up, one per finished page, in three parallel arrays: largest
    // key, its record number, page offset.
    struct Up
    {
        std::vector<uint8_t> keys;
        std::vector<uint32_t> recnos, children;
    } up;
    // Takes the node's last entry, so the node must not be empty.
    auto addUp = [&](const Node &n) {
        up.keys.insert(up.keys.end(), n.keys.end() - kl, n.keys.end());
        up.recnos.push_back(n.recnos.back());
        up.children.push_back(n.offset);
    };

    Node cur;
    cur.keyLength = kl;
    cur.attributes = node::kLeafBit;
    auto first = allocatePage();
    if (!first)
        return first.status();
    cur.offset = *first;
    int used = 0; // entry and key bytes of cur
    size_t leaves = 1;
    int previousTrail = 0;
    Status st = builder.drain([&](const uint8_t *key, uint32_t recno) -> Status {
        // An empty page passes no previous key, so its first key has nothing to share leading
        // bytes with.
        const PackedKey packed =
            packKey(cur.count() ? cur.key(cur.count() - 1) : nullptr, previousTrail, key, kl, pad, dupCap, trailCap);
        const int trail = packed.trail;
        int dup = packed.dup;
        previousTrail = trail;
        // An entry costs its fixed part plus the key bytes left after compression: with 3 entry
        // bytes, a 10-byte key, 4 shared and 2 trailing bytes it takes 3 + (10 - 4 - 2) = 7. The
        // count test lets the first entry into an empty page whatever its size.
        if (cur.count() > 0 && used + f.entryBytes + (kl - dup - trail) > kBuildLeafSpace) {
            auto next = allocatePage();
            if (!next)
                return next.status();
            // The next page is allocated before this one is encoded, because the right link has to
            // be in the bytes that go out.
            cur.right = *next;
            if (dbf::Status failed = emit(cur); !failed.isOk())
                return failed;
            addUp(cur);
            const uint32_t prev = cur.offset;
            cur.keys.clear();
            cur.recnos.clear();
            cur.offset = *next;
            cur.left = prev;
            cur.right = kNoPage;
            used = 0;
            // The entry now opens a new page and has no predecessor there, so its size is counted
            // again without shared bytes.
            dup = 0;
            ++leaves;
        }
        cur.keys.insert(cur.keys.end(), key, key + kl);
        cur.recnos.push_back(recno);
        used += f.entryBytes + (kl - dup - trail);
        return {};
    });
    if (!st)
        return st;
    // A single leaf is the root as well. A builder without entries ends here too, with an empty
    // root leaf, and so does not reach addUp().
    if (leaves == 1) {
        cur.attributes |= node::kRootBit;
        if (dbf::Status failed = emit(cur); !failed.isOk())
            return failed;
        root = cur.offset;
        return runs.flush();
    }
    if (dbf::Status failed = emit(cur); !failed.isOk())
        return failed;
    addUp(cur);

    const size_t cap = static_cast<size_t>(interiorCapacity(kl));
    // One round per interior level. It ends when a level came out as a single page, which is then
    // the one entry in up.
    while (up.recnos.size() > 1) {
        Up level = std::move(up);
        up = Up{};
        const size_t n = level.recnos.size();
        // Rounds up: 25 entries at 10 a page need (25 + 9) / 10 = 3 pages. The split below then
        // gives them 8, 8 and 9 entries.
        const size_t pages = (n + cap - 1) / cap;
        std::vector<uint32_t> offsets(pages);
        // The whole level is allocated first, so that each page knows its right neighbour's offset
        // when it is encoded.
        for (size_t p = 0; p < pages; ++p) {
            auto o = allocatePage();
            if (!o)
                return o.status();
            offsets[p] = *o;
        }
        for (size_t p = 0; p < pages; ++p) {
            Node in;
            in.keyLength = kl;
            in.offset = offsets[p];
            in.attributes = pages == 1 ? node::kRootBit : 0;
            in.left = p > 0 ? offsets[p - 1] : kNoPage;
            in.right = p + 1 < pages ? offsets[p + 1] : kNoPage;
            // Spread the entries evenly so that no page ends almost empty.
            const size_t from = p * n / pages, to = (p + 1) * n / pages;
            for (size_t i = from; i < to; ++i)
                appendEntry(in, level.keys.data() + i * size_t(kl), level.recnos[i], level.children[i], true);
            if (dbf::Status failed = emit(in); !failed.isOk())
                return failed;
            addUp(in);
        }
    }
    root = up.children.front();
    // The last run is still in memory. It has to be on its way to the file before the caller
    // writes a header that points to root.
    return runs.flush();
}

// Collects the offsets of a subtree, parents before children. On failure the list is incomplete,
// so a caller must not use it then. The depth limit ends the walk when damaged links form a
// circle.
Status Bag::collectPages(const Tag &tag, uint32_t offset, int depth, std::vector<uint32_t> &pages)
{
    if (depth > kMaxDepth)
        return corruption(m_file.path(), offset, "index tree deeper than possible (cycle)");
    auto n = node(tag, offset);
    if (!n)
        return n.status();
    pages.push_back(offset);
    if ((*n)->isLeaf())
        return {};
    const std::vector<uint32_t> children = (*n)->children;
    for (uint32_t c : children) {
        if (dbf::Status failed = collectPages(tag, c, depth + 1, pages); !failed.isOk())
            return failed;
    }
    return {};
}

// Checks the spec before taking the lock, then writes the tree, the tag header, a directory entry
// for a new tag, and last the free list changes. Until the header is written a replaced tag still
// leads to its old tree, so a failure while building leaves that tree in use.
Status Bag::addTag(TagBuilder &builder)
{
    const TagSpec &spec = builder.spec();
    if (dbf::Status failed = validateSpec(spec); !failed.isOk())
        return failed;
    if (!m_options.fields.empty()) {
        // A tag this bag could not open again is refused before anything is written.
        auto key = KeyExpr::compile(spec.keyExpr, m_options.fields, spec.keyLength);
        if (!key || key->type() != spec.type)
            return Status(Code::InvalidArgument, m_file.path(),
                          "tag " + spec.name + ": key expression does not give the tag's key type and length" +
                              (key ? std::string() : ": " + key.status().detail()));
        if (!spec.forExpr.empty()) {
            auto cond = KeyExpr::compileCondition(spec.forExpr, m_options.fields);
            if (!cond)
                return Status(Code::InvalidArgument, m_file.path(), "tag " + spec.name + ": " + cond.status().detail());
        }
    }
    if (dbf::Status failed = begin(LockMode::Exclusive); !failed.isOk())
        return failed;
    const int existing = findTag(spec.name);
    Status st;
    bool wrote = false;
    do {
        std::vector<uint32_t> oldPages;
        uint32_t headerOffset = 0;
        if (existing >= 0) {
            // A replaced tag keeps its header offset, so the directory entry stays valid and the
            // tag keeps its place in the creation order.
            headerOffset = m_tags[static_cast<size_t>(existing)].header;
            // Old pages are freed only if the old tree can be walked; a damaged one is left behind.
            std::vector<uint32_t> pages;
            if (collectPages(m_tags[static_cast<size_t>(existing)], m_tags[static_cast<size_t>(existing)].root, 0,
                             pages))
                oldPages = std::move(pages);
        } else {
            // Rounds the end of the file up to a page boundary: size 1300 with 512-byte pages
            // gives 1811 / 512 = 3, so offset 1536. Raising m_fileSize past the header right away
            // keeps the pages that writeTree() adds at the end from landing on it.
            headerOffset = static_cast<uint32_t>((m_fileSize + kPageSize - 1) / kPageSize * kPageSize);
            m_fileSize = uint64_t(headerOffset) + kHeaderSize;
            setLive(headerOffset, kHeaderSize / kPageSize, true);
        }
        wrote = true;
        uint32_t root = 0;
        st = writeTree(builder, root);
        if (!st)
            break;
        uint8_t h[kHeaderSize] = {};
        encodeTagHeader(spec, root, h);
        st = writeFile(headerOffset, h, sizeof h);
        if (!st)
            break;
        m_fileSize = std::max<uint64_t>(m_fileSize, uint64_t(headerOffset) + kHeaderSize);
        if (existing < 0) {
            // Directory keys are upper-case names padded with blanks to a fixed length. The header
            // offset takes the place a record number has in other tags.
            uint8_t name[kTagNameLength];
            std::memset(name, ' ', sizeof name);
            const std::string upper = upperAscii(spec.name);
            std::memcpy(name, upper.data(), upper.size());
            st = insertEntry(m_directory, name, headerOffset);
            if (!st)
                break;
        }
        // The old pages may go now, since the header already points to the new tree.
        st = freePages(oldPages);
        if (!st)
            break;
        // Re-read the tag list so the new or replaced tag is compiled and in creation order.
        for (Tag &t : m_tags)
            if (t.header == headerOffset)
                t.keyExpr.clear();            // forces a fresh compile
        const uint32_t freeList = m_freeList; // not on disk before end() writes the header
        st = loadDirectory();
        m_freeList = freeList;
        // Without fields no key expression is compiled that could tell the type, and the padding
        // of compressed keys depends on it, so it is taken from the spec.
        if (st && m_options.fields.empty()) {
            const int i = findTag(spec.name);
            if (i >= 0)
                m_tags[static_cast<size_t>(i)].type = spec.type;
        }
    } while (false);
    return end(st, wrote);
}

} // namespace dbf::cdx
