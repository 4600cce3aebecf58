// The bag: header and directory loading, the change-counter check under the CDX lock, the
// page cache and page allocation through the free list.
#include "platform/dbf/cdx/bag.h"

#include "platform/dbf/cdx/bag_internal.h"
#include "platform/dbf/engine/file.h"
#include "platform/dbf/engine/journal.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <unordered_set>

namespace dbf::cdx {

using namespace detail;

// Returns false when the record does not belong in the tag: either no key was compiled, or the FOR
// condition rejects it. A tag without a condition accepts every record. The buffer is written only
// when the result is true.
bool Tag::keyOf(const uint8_t *record, uint8_t *out) const
{
    if (!key || (condition && !condition->matches(record)))
        return false;
    key->evaluate(record, out);
    return true;
}

Bag::~Bag() = default;

Bag::LockGuard::~LockGuard()
{
    if (m_bag)
        static_cast<void>(m_bag->end({}, false)); // nothing written: releasing cannot lose data
}

// begin() leaves no lock level behind when it fails, so a guard is built only after success; its
// destructor then gives back exactly the one level taken here.
Result<Bag::LockGuard> Bag::lock(LockMode mode)
{
    if (dbf::Status failed = begin(mode); !failed.isOk())
        return failed;
    return LockGuard(this);
}

// Opens the file and loads the tag directory once under a shared lock, so a damaged header,
// directory or tag root makes the open fail instead of a later search.
Result<std::unique_ptr<Bag>> Bag::open(const std::string &path, const Options &options)
{
    std::unique_ptr<Bag> bag(new Bag);
    bag->m_options = options;
    if (dbf::Status failed = bag->m_file.open(path, options.readOnly, false); !failed.isOk())
        return failed;
    if (dbf::Status failed = bag->attachWriteCounter(); !failed.isOk())
        return failed;
    // begin() finds nothing loaded and therefore reads the directory. If it fails, the depth is
    // still 0 and end() just hands its status through, so the nested call is correct in both
    // cases.
    if (dbf::Status failed = bag->end(bag->begin(LockMode::Shared), false); !failed.isOk())
        return failed;
    return bag;
}

// Writes an empty compound index, a header followed by one empty leaf, and then loads it through
// the same path as open().
Result<std::unique_ptr<Bag>> Bag::create(const std::string &path, const Options &options)
{
    std::unique_ptr<Bag> bag(new Bag);
    bag->m_options = options;
    // Creating has to write, so a read-only request in the options is overridden; otherwise
    // begin() would refuse every later exclusive lock.
    bag->m_options.readOnly = false;
    if (dbf::Status failed = bag->m_file.open(path, false, true); !failed.isOk())
        return failed;
    if (dbf::Status failed = bag->attachWriteCounter(); !failed.isOk())
        return failed;
    // Header of the tag directory, then its empty root leaf.
    std::vector<uint8_t> bytes(kHeaderSize + kPageSize, 0);
    // The root pointer is the offset just behind the header, which is where the empty leaf is
    // encoded below. The free list and the change counter stay zero from the buffer, meaning no
    // free pages and no changes yet.
    put32(bytes.data() + header::kRoot, kHeaderSize);
    put16(bytes.data() + header::kKeyLength, kTagNameLength);
    bytes[header::kOptions] = option::kDirectory | option::kCompound | option::kCompact;
    bytes[header::kSignature] = 1;
    put16(bytes.data() + header::kForLength, 1);
    put16(bytes.data() + header::kKeyExprLength, 1);
    Node root;
    root.attributes = node::kRootBit | node::kLeafBit;
    root.keyLength = kTagNameLength;
    encodeNode(root, ' ', bytes.data() + kHeaderSize);
    Status st = bag->m_file.lock(LockMode::Exclusive, options.lockTimeoutMs);
    // Goes straight to the file and not through writeFile(), which would first write a raised
    // counter into a header that does not exist yet.
    if (st)
        st = bag->m_file.write(0, bytes.data(), bytes.size());
    bag->m_file.unlock();
    if (!st)
        return st;
    if (dbf::Status failed = bag->end(bag->begin(LockMode::Shared), false); !failed.isOk())
        return failed;
    return bag;
}

// Compares names without regard to ASCII case and returns the index into m_tags, or -1 if there is
// none. The index holds only until the directory is loaded again, because that replaces m_tags.
int Bag::findTag(std::string_view name) const
{
    const std::string wanted = upperAscii(name);
    for (size_t i = 0; i < m_tags.size(); ++i)
        if (upperAscii(m_tags[i].name) == wanted)
            return static_cast<int>(i);
    return -1;
}

// Needed when the bag was opened without fields: no key is compiled then, so the type, and with it
// the padding used to decode pages, has to come from the caller. The tag index is not checked.
void Bag::setKeyType(size_t tag, KeyType type)
{
    m_tags[tag].type = type;
    cacheDrop(); // pages decoded with the old padding
    ++m_generation;
}

// ---- locking and refresh ----------------------------------------------------------------

Status Bag::begin(LockMode mode)
{
    // Takes one lock level. Only the outermost call locks the file and refreshes; nested calls
    // just raise the depth, so what was loaded stays stable until the matching outermost end().
    if (mode == LockMode::Exclusive && m_file.readOnly())
        return Status(Code::ReadOnly, m_file.path(), "index bag opened read-only");
    if (m_depth > 0) {
        // A shared request inside an exclusive lock is fine, but a shared lock is not raised to
        // exclusive: the caller has to ask for the stronger mode at the outermost level.
        if (mode == LockMode::Exclusive && m_mode != LockMode::Exclusive)
            return Status(Code::InvalidArgument, m_file.path(), "write inside a read lock of the index bag");
        ++m_depth;
        return {};
    }
    if (dbf::Status failed = m_file.lock(mode, m_options.lockTimeoutMs); !failed.isOk())
        return failed;
    m_mode = mode;
    m_depth = 1;
    Status st = refresh();
    // With the lock held but the content unusable, everything is undone, so a failed begin() needs
    // no end().
    if (!st) {
        m_file.unlock();
        m_depth = 0;
        m_mode = LockMode::None;
    }
    return st;
}

// Gives back one lock level and returns the first error: the result passed in, or else that of the
// header write done here. The wrote flag tells whether the caller changed pages, and it also
// decides whether the free-list head is saved.
Status Bag::end(Status result, bool wrote)
{
    if (m_depth == 0)
        return result;
    if (wrote || m_announced) {
        // Even a failed write bumps the counter, so every reader drops what it cached. After
        // announceWrite() the counter is already up; only the free-list head is left.
        uint8_t b[8];
        // Free-list head and counter are adjacent in the header, so one write covers both. If the
        // counter was already announced, only the first four bytes, the head, go out.
        put32(b, m_freeList);
        put32(b + 4, m_counter + 1);
        Status st;
        if (!m_announced)
            st = m_file.write(header::kFreeList, b, sizeof b);
        else if (wrote)
            st = m_file.write(header::kFreeList, b, 4);
        // The copy in memory follows the file only when the write succeeded; announceWrite() has
        // already raised it in the other case.
        if (st && !m_announced)
            m_counter += 1;
        ++m_generation;
        noteWrite();
        // After a failure the cache may hold changes that never reached the file. Clearing
        // m_loaded makes the next outermost begin() read the directory again even if the counter
        // matches.
        if (!result.isOk() || !st.isOk()) {
            cacheDrop();
            m_loaded = false;
        }
        if (result.isOk())
            result = st;
    }
    // The announcement lasts as long as the outermost lock, so it is reset before unlocking; the
    // next writer must raise the counter again.
    if (--m_depth == 0) {
        m_announced = false;
        m_file.unlock();
        m_mode = LockMode::None;
    }
    return result;
}

// Raises the change counter in the file once per outermost lock; later calls return at once. If
// this write fails, m_announced stays false and writeFile() does not touch the page.
Status Bag::announceWrite()
{
    if (m_announced)
        return {};
    // The counter moves before any page does: a reader that finds it unchanged without the
    // lock knows its cached pages are still the file's.
    uint8_t b[4];
    put32(b, m_counter + 1);
    if (dbf::Status failed = m_file.write(header::kCounter, b, sizeof b); !failed.isOk())
        return failed;
    m_counter += 1;
    m_announced = true;
    noteWrite();
    return {};
}

// The path for page and root-pointer writes after creation. It announces first and then forgets
// read-ahead copies of every page the range touches: with 512-byte pages, 1024 bytes at offset
// 1024 cover pages 2 and 3, and four bytes inside a page still drop that whole page.
Status Bag::writeFile(uint64_t offset, const void *buffer, size_t length)
{
    if (dbf::Status failed = announceWrite(); !failed.isOk())
        return failed;
    for (uint64_t page = offset / kPageSize; page * kPageSize < offset + length; ++page)
        aheadErase(static_cast<size_t>(page)); // what was read ahead of it is old now
    return m_file.write(offset, buffer, length);
}

// Tells, without taking the lock, whether the cached pages still match the file. False means the
// caller cannot rely on the cache, which includes the cases of nothing being loaded or a lock
// level being held.
Result<bool> Bag::counterUnchanged()
{
    if (!m_loaded || m_depth != 0)
        return false;
    const auto now = std::chrono::steady_clock::now();
    const uint64_t writes = m_processWrites ? m_processWrites->load(std::memory_order_acquire) : 0;
    // The last answer is reused without touching the file only if it was positive, no write was
    // noted in the shared counter since, m_counter is the same, and it is younger than
    // kCounterMaxAgeMs. The age limit bounds how long a writer that does not raise the shared
    // counter can go unnoticed.
    if (m_checked && m_processWrites && writes == m_checkedWrites && m_checkedCounter == m_counter &&
        now - m_checkedAt < std::chrono::milliseconds(kCounterMaxAgeMs))
        return true;
    uint8_t b[4];
    if (dbf::Status failed = m_file.read(header::kCounter, b, sizeof b); !failed.isOk())
        return failed;
    const bool same = get32(b) == m_counter;
    m_checked = same;
    m_checkedCounter = m_counter;
    m_checkedWrites = writes; // read before the file: a write in between is seen next time
    m_checkedAt = now;
    return same;
}

// Looks the write counter up by the identity of the open file, not by its path, so the file must
// be open before this is called.
Status Bag::attachWriteCounter()
{
    auto id = m_file.identity();
    if (!id)
        return id.status();
    m_processWrites = processWriteCounter(*id);
    return {};
}

// Drops this bag's own remembered check and raises the shared counter, so the fast path in
// counterUnchanged() fails for every bag that uses the same counter.
void Bag::noteWrite()
{
    m_checked = false;
    if (m_processWrites)
        m_processWrites->fetch_add(1, std::memory_order_acq_rel);
}

// Runs with the file lock held. An unchanged counter means tags and cached pages are still valid
// and costs one small read; anything else drops the cache and loads the directory anew.
Status Bag::refresh()
{
    uint8_t h[16];
    Status st = m_file.read(0, h, sizeof h);
    // Only a file that is too short becomes a corruption message; other read errors, which say
    // nothing about the content, are passed on as they are.
    if (!st)
        return st.code() == Code::Corrupt ? corruption(m_file.path(), 0, "file too short for a compound index") : st;
    const uint32_t counter = get32(h + header::kCounter);
    if (m_loaded && counter == m_counter)
        return {};
    cacheDrop();
    ++m_generation;
    return loadDirectory();
}

// Reads the header, collects the directory entries and rebuilds m_tags. m_loaded is cleared first
// and set last, so a failure anywhere in between makes the next begin() try again, while the old
// m_tags stay in place until the new list is complete.
Status Bag::loadDirectory()
{
    m_loaded = false;
    auto size = m_file.size();
    if (!size)
        return size.status();
    // Must be set before the first node() call, which checks page offsets against it.
    m_fileSize = *size;
    const std::string &file = m_file.path();
    if (m_fileSize < kHeaderSize + kPageSize)
        return corruption(file, 0, "file too short for a compound index");
    uint8_t h[kHeaderSize];
    if (dbf::Status failed = m_file.read(0, h, sizeof h); !failed.isOk())
        return failed;
    if (get16(h + header::kKeyLength) != kTagNameLength)
        return corruption(file, header::kKeyLength, "not a compound index: tag directory key length");
    m_directory = Tag{};
    m_directory.name = "";
    m_directory.keyLength = kTagNameLength;
    m_directory.type = KeyType::Character;
    m_directory.options = h[header::kOptions];
    m_directory.header = 0;
    m_directory.root = get32(h + header::kRoot);
    m_freeList = get32(h + header::kFreeList);
    // Both values mean an empty free list; folding them into 0 lets the rest of the code test for
    // 0 alone.
    if (m_freeList == kNoPage)
        m_freeList = 0;
    m_counter = get32(h + header::kCounter);

    // Walk the directory's leaves left to right.
    std::vector<std::pair<std::string, uint32_t>> entries;
    auto cur = node(m_directory, m_directory.root);
    if (!cur)
        return cur.status();
    // Follows the first child down to the leftmost leaf. A pointer cycle would never reach a leaf,
    // hence the depth limit.
    for (int depth = 0; !(*cur)->isLeaf(); ++depth) {
        if (depth > kMaxDepth)
            return corruption(file, (*cur)->offset, "tag directory deeper than possible (cycle)");
        cur = node(m_directory, (*cur)->children.front());
        if (!cur)
            return cur.status();
    }
    // The right-hand links are followed until kNoPage. A leaf seen twice means the chain runs in a
    // circle, and without this set the loop would not end.
    std::unordered_set<uint32_t> seen;
    for (;;) {
        const Node &n = **cur;
        if (!seen.insert(n.offset).second)
            return corruption(file, n.offset, "tag directory leaves form a cycle");
        // In the directory the key is the tag name, padded to a fixed length, and the record
        // number is the file offset of that tag's header.
        for (size_t i = 0; i < n.count(); ++i)
            entries.emplace_back(trimName(n.key(i), kTagNameLength), n.recnos[i]);
        if (n.right == kNoPage)
            break;
        cur = node(m_directory, n.right);
        if (!cur)
            return cur.status();
        if (!(*cur)->isLeaf())
            return corruption(file, n.offset, "tag directory leaf links to an interior node");
    }

    std::vector<Tag> tags;
    tags.reserve(entries.size());
    for (const auto &[name, offset] : entries) {
        Tag t;
        t.name = name;
        if (dbf::Status failed = readTagHeader(offset, t); !failed.isOk())
            return failed;
        tags.push_back(std::move(t));
    }
    // The directory yields tags by name; they are kept in the order of their header offsets
    // instead, so the positions findTag() returns follow the file.
    std::sort(tags.begin(), tags.end(), [](const Tag &a, const Tag &b) { return a.header < b.header; });
    Status unkeyable;
    for (Tag &t : tags) {
        const Tag *old = nullptr;
        // A tag counts as the same only if header offset, both expressions and key length all
        // agree. One that was dropped and created again with another expression is compiled anew.
        for (const Tag &o : m_tags)
            if (o.header == t.header && o.keyExpr == t.keyExpr && o.forExpr == t.forExpr && o.keyLength == t.keyLength)
                old = &o;
        // Without fields nothing can be compiled, so the old entry is taken over even without a
        // key; this keeps a type set through setKeyType() across reloads. With fields, a tag that
        // had no key is compiled again, so its failure is reported again too.
        if (old && (old->key || m_options.fields.empty())) {
            t.key = old->key;
            t.condition = old->condition;
            t.type = old->type;
        } else if (Status compiled = compileTag(t); !compiled) {
            // A tag whose expression cannot be compiled may stay in the list without a key if the
            // options allow it, but a corrupt one always fails the load.
            if (!m_options.keepUnkeyableTags || compiled.code() == Code::Corrupt)
                return compiled;
            // A Status is true when it is OK, so this keeps the first failure and ignores later
            // ones.
            if (unkeyable)
                unkeyable = compiled;
            t.key.reset();
            t.condition.reset();
        }
    }
    // Each root is read at once: a damaged one is reported at open, not at the first seek.
    // (Without fields the key type, and so the padding, is not known yet.)
    for (const Tag &t : tags) {
        if (!t.key)
            continue;
        auto root = node(t, t.root);
        if (!root)
            return root.status();
    }
    m_tags = std::move(tags);
    m_unkeyable = unkeyable;
    m_loaded = true;
    return {};
}

// Fills the tag from its header after checking every offset it will be used with, so later code
// can rely on root, key length and expressions being in range.
Status Bag::readTagHeader(uint32_t offset, Tag &tag)
{
    const std::string &file = m_file.path();
    // The sum is formed in 64 bits because an offset close to the 32-bit limit would wrap round to
    // a small number and pass the check.
    if (offset % kPageSize != 0 || offset < kHeaderSize || uint64_t(offset) + kHeaderSize > m_fileSize)
        return corruption(file, offset, "tag header of " + tag.name + " outside the file");
    uint8_t h[kHeaderSize];
    if (dbf::Status failed = m_file.read(offset, h, sizeof h); !failed.isOk())
        return failed;
    tag.header = offset;
    tag.root = get32(h + header::kRoot);
    tag.keyLength = get16(h + header::kKeyLength);
    tag.options = h[header::kOptions];
    tag.unique = (tag.options & option::kUnique) != 0;
    tag.descending = get16(h + header::kDescending) != 0;
    if (tag.keyLength < 1 || tag.keyLength > kMaxKeyLength)
        return corruption(file, offset + header::kKeyLength, "key length of tag " + tag.name + " out of range");
    if (tag.root % kPageSize != 0 || tag.root < kHeaderSize || uint64_t(tag.root) + kPageSize > m_fileSize)
        return corruption(file, offset, "root of tag " + tag.name + " outside the file");
    // Copies one expression out of the header's text pool. The stored length may include a
    // terminating zero, so copying stops there: length 5 over NAME and a zero byte gives the four
    // letters NAME.
    auto text = [&](int startAt, int lengthAt, std::string &out) -> Status {
        const size_t start = get16(h + startAt), length = get16(h + lengthAt);
        if (start + length > header::kPoolSize)
            return corruption(file, offset + startAt, "expression of tag " + tag.name + " outside its header");
        const char *p = reinterpret_cast<const char *>(h + header::kPool + start);
        size_t n = 0;
        while (n < length && p[n] != '\0')
            ++n;
        out.assign(p, n);
        return {};
    };
    if (dbf::Status failed = text(header::kKeyStart, header::kKeyExprLength, tag.keyExpr); !failed.isOk())
        return failed;
    if (dbf::Status failed = text(header::kForStart, header::kForLength, tag.forExpr); !failed.isOk())
        return failed;
    if (tag.keyExpr.empty())
        return corruption(file, offset + header::kPool, "tag " + tag.name + " has no key expression");
    return {};
}

// Turns the key and FOR expressions into evaluators for the given fields. Without fields it
// succeeds and leaves the tag without a key, which is why callers test the key before using it.
Status Bag::compileTag(Tag &tag)
{
    if (m_options.fields.empty())
        return {};
    auto key = KeyExpr::compile(tag.keyExpr, m_options.fields, tag.keyLength);
    if (!key) {
        // Corruption is reported at the key length field of the tag's header and keeps its own
        // code, because loadDirectory() does not tolerate it; other failures become
        // InvalidArgument.
        if (key.status().code() == Code::Corrupt)
            return corruption(m_file.path(), tag.header + header::kKeyLength,
                              "tag " + tag.name + ": " + key.status().detail());
        return Status(Code::InvalidArgument, m_file.path(), "tag " + tag.name + ": " + key.status().detail());
    }
    tag.type = key->type();
    tag.key = std::make_shared<KeyExpr>(std::move(*key));
    tag.condition.reset();
    if (!tag.forExpr.empty()) {
        auto cond = KeyExpr::compileCondition(tag.forExpr, m_options.fields);
        if (!cond)
            return Status(Code::InvalidArgument, m_file.path(), "tag " + tag.name + ": " + cond.status().detail());
        tag.condition = std::make_shared<KeyExpr>(std::move(*cond));
    }
    return {};
}

// ---- pages --------------------------------------------------------------------------------

Result<std::shared_ptr<Node>> Bag::node(const Tag &tag, uint32_t offset)
{
    // Returns the decoded page, looking first in the cache, then among the raw read-ahead pages,
    // and last in the file. The shared pointer keeps the node alive for the caller even if the
    // cache drops it meanwhile.
    if (offset % kPageSize != 0 || offset < kHeaderSize || uint64_t(offset) + kPageSize > m_fileSize)
        return corruption(m_file.path(), offset, "node pointer outside the file");
    const size_t slot = offset / kPageSize;
    if (slot < m_cache.size() && m_cache[slot])
        return m_cache[slot];
    uint8_t read[kPageSize];
    std::unique_ptr<uint8_t[]> ahead;
    if (slot < m_ahead.size() && m_ahead[slot]) {
        // The raw page is moved out, since from here on the decoded node in the cache stands for
        // it; holding both would waste memory and risk an outdated copy.
        ahead = std::move(m_ahead[slot]);
        m_aheadBytes -= std::min<size_t>(m_aheadBytes, kPageSize);
    } else if (m_cacheOnly) {
        m_cacheMissed = true; // the caller retries under the lock
        return Status(Code::Locked, m_file.path(), "page not cached");
    } else if (dbf::Status failed = readPage(offset, read); !failed.isOk()) {
        return failed;
    }
    const uint8_t *page = ahead ? ahead.get() : read;
    auto n = std::make_shared<Node>();
    // Key length and padding come from the tag, so a page must be requested with the tag it
    // belongs to; the cache itself is keyed by page number alone.
    if (dbf::Status failed = decodeNode(page, offset, tag.keyLength, tag.pad(), m_file.path(), *n); !failed.isOk())
        return failed;
    cachePut(offset, n);
    return n;
}

// Puts a node into its slot, replacing what was there, and first makes room if the cache has
// outgrown its limit. The new node is added after the sweep, so it cannot be evicted by its own
// insertion.
void Bag::cachePut(uint32_t offset, std::shared_ptr<Node> n)
{
    // A deferred batch keeps every page: its changes live only in the cache until written.
    if (!m_deferred && m_cacheBytes > m_options.cacheBytes && !m_cache.empty()) {
        // Drop leaves until a quarter is free, sweeping on from where the last sweep stopped;
        // interior pages are few and wanted by every descent.
        const size_t target = m_options.cacheBytes / 4 * 3;
        for (size_t seen = 0; seen < m_cache.size() && m_cacheBytes > target; ++seen) {
            m_evictFrom = (m_evictFrom + 1) % m_cache.size();
            std::shared_ptr<Node> &slot = m_cache[m_evictFrom];
            if (slot && slot->isLeaf()) {
                m_cacheBytes -= std::min(m_cacheBytes, footprint(*slot));
                slot.reset();
            }
        }
    }
    const size_t page = offset / kPageSize;
    aheadErase(page);
    if (page >= m_cache.size())
        m_cache.resize(std::max<size_t>(page + 1, m_fileSize / kPageSize + 1));
    // A replaced node's bytes are taken off before the new one's are added. The minimum keeps the
    // unsigned total from wrapping if a node's footprint grew while it was cached.
    if (m_cache[page])
        m_cacheBytes -= std::min(m_cacheBytes, footprint(*m_cache[page]));
    m_cacheBytes += footprint(*n);
    m_cache[page] = std::move(n);
}

// Reads the wanted page plus some that follow it, and keeps the extra ones undecoded for node().
// The caller has checked that the page lies within m_fileSize, so the subtraction below cannot go
// negative.
Status Bag::readPage(uint32_t offset, uint8_t *page)
{
    const size_t first = offset / kPageSize;
    const uint64_t wanted = std::min<uint64_t>(kReadAheadPages * kPageSize, m_fileSize - offset);
    std::vector<uint8_t> buffer(static_cast<size_t>(wanted));
    auto got = m_file.readUpTo(offset, buffer.data(), buffer.size());
    if (!got)
        return got.status();
    // Fewer bytes than asked for are normal near the end of the file, but the wanted page itself
    // must be complete. Of the rest only whole pages are kept: 1300 bytes with 512-byte pages give
    // two pages, one of them read ahead.
    if (*got < kPageSize)
        return corruption(m_file.path(), static_cast<int64_t>(offset), "page beyond the end of the file");
    std::memcpy(page, buffer.data(), kPageSize);
    const size_t pages = *got / kPageSize;
    if (pages > 1 && m_aheadBytes + (pages - 1) * kPageSize > kReadAheadMaxBytes) {
        m_ahead.clear(); // bounded: a long run of seeks starts a fresh set
        m_aheadBytes = 0;
    }
    if (m_ahead.size() < first + pages)
        m_ahead.resize(std::max<size_t>(first + pages, m_fileSize / kPageSize + 1));
    for (size_t i = 1; i < pages; ++i) {
        const size_t at = first + i;
        if ((at < m_cache.size() && m_cache[at]) || m_ahead[at])
            continue; // the decoded page may be newer (a deferred batch writes it later)
        m_ahead[at] = std::make_unique<uint8_t[]>(kPageSize);
        std::memcpy(m_ahead[at].get(), buffer.data() + i * kPageSize, kPageSize);
        m_aheadBytes += kPageSize;
    }
    return {};
}

void Bag::aheadErase(size_t page)
{
    if (page < m_ahead.size() && m_ahead[page]) {
        m_ahead[page].reset();
        m_aheadBytes -= std::min<size_t>(m_aheadBytes, kPageSize);
    }
}

// Removes both the decoded and the raw copy of a page, for when it changes its purpose, as on
// being freed or reused.
void Bag::cacheErase(uint32_t offset)
{
    const size_t page = offset / kPageSize;
    aheadErase(page);
    if (page >= m_cache.size() || !m_cache[page])
        return;
    m_cacheBytes -= std::min(m_cacheBytes, footprint(*m_cache[page]));
    m_cache[page].reset();
}

void Bag::cacheDrop()
{
    m_cache.clear();
    m_cacheBytes = 0;
    m_ahead.clear();
    m_aheadBytes = 0;
    // Clearing both flags also allows a new attempt at findLivePages() after an earlier one
    // failed.
    m_liveKnown = false; // another writer may have changed which pages are in use
    m_liveUnknown = false;
    m_live.clear();
}

// Records a changed node. Outside a batch it is encoded and written at once; encoding goes to a
// local buffer, so a node that does not fit leaves the file untouched.
Status Bag::store(const Tag &tag, Node &n)
{
    n.endChecked = false;
    if (m_deferred) {
        // The tag's address is kept until flushDeferred(), so tags must not move during a batch.
        // The node is not stored here: it has to be in the cache already, since the flush fetches
        // it from there.
        m_deferredPages.emplace_back(n.offset, &tag);
        m_fileSize = std::max<uint64_t>(m_fileSize, uint64_t(n.offset) + kPageSize);
        return {};
    }
    uint8_t page[kPageSize];
    if (!encodeNode(n, tag.pad(), page))
        return Status(Code::InvalidArgument, m_file.path(), "index node does not fit its page");
    if (dbf::Status failed = writeFile(n.offset, page, sizeof page); !failed.isOk())
        return failed;
    m_fileSize = std::max<uint64_t>(m_fileSize, uint64_t(n.offset) + kPageSize);
    return {};
}

// Returns the offset of a page to write to, preferably the head of the free list, otherwise a new
// one at the end. The contents are not cleared, and a changed list head reaches the file only when
// end() is told that something was written.
Result<uint32_t> Bag::allocatePage()
{
    if (m_freeList != 0 && !m_liveUnknown) {
        const uint32_t offset = m_freeList;
        if (offset % kPageSize != 0 || offset < kHeaderSize || uint64_t(offset) + kPageSize > m_fileSize)
            return corruption(m_file.path(), header::kFreeList, "free-page list points outside the file");
        // A damaged tree hides which pages it uses: then no page is reused (a reindex
        // writes a new bag).
        if (!m_liveKnown && !findLivePages())
            m_liveUnknown = true;
    }
    if (m_freeList != 0 && m_liveKnown) {
        const uint32_t offset = m_freeList;
        // A page taken before (a circle) or reached by a tag is not free.
        if (isLive(offset))
            return corruption(m_file.path(), offset, "free-page list points at a page in use");
        // The first four bytes of a free page hold the offset of the next one. They can be read
        // from the file even during a batch, because freed pages are written immediately.
        uint8_t next[4];
        if (dbf::Status failed = m_file.read(offset, next, sizeof next); !failed.isOk())
            return failed;
        m_freeList = get32(next);
        if (m_freeList == kNoPage)
            m_freeList = 0;
        cacheErase(offset);
        setLive(offset, 1, true);
        return offset;
    }
    // Rounds the file size up to a page boundary: with 512-byte pages, 1300 becomes 1536, while
    // 1536 stays as it is.
    const uint64_t offset = (m_fileSize + kPageSize - 1) / kPageSize * kPageSize;
    // Pages have to end below the offset used for locking, so the file never grows into that
    // range.
    if (offset + kPageSize >= uint64_t(kLockOffset))
        return Status(Code::DoesNotFit, m_file.path(), "index bag reached its size limit");
    m_fileSize = offset + kPageSize;
    setLive(static_cast<uint32_t>(offset), 1, true);
    return static_cast<uint32_t>(offset);
}

// Keeps the map of used pages current. It does nothing until findLivePages() has built the map,
// which starts from the trees anyway.
void Bag::setLive(uint32_t offset, size_t pages, bool live)
{
    if (!m_liveKnown)
        return;
    const size_t first = offset / kPageSize;
    if (m_live.size() < first + pages)
        m_live.resize(first + pages, false);
    for (size_t i = 0; i < pages; ++i)
        m_live[first + i] = live;
}

bool Bag::isLive(uint32_t offset) const
{
    const size_t page = offset / kPageSize;
    return page < m_live.size() && m_live[page];
}

// Marks the file header, all tag headers and every page reachable from a root. It reads interior
// pages only, which keeps the cost low on a large index, and on failure discards the half-built
// map.
Status Bag::findLivePages()
{
    m_live.assign(static_cast<size_t>(m_fileSize / kPageSize) + 1, false);
    // Set before the walk because setLive() ignores calls while the map is unknown; it is taken
    // back below if the walk fails.
    m_liveKnown = true;
    Status st = [&]() -> Status {
        setLive(0, kHeaderSize / kPageSize, true);
        std::vector<const Tag *> trees{&m_directory};
        for (const Tag &t : m_tags) {
            setLive(t.header, kHeaderSize / kPageSize, true);
            trees.push_back(&t);
        }
        for (const Tag *t : trees) {
            // The depth of the leaves from the leftmost path; leaves themselves are not read.
            int leafDepth = 0;
            // Counts the levels above the leaves: 0 if the root is itself a leaf, 2 if one
            // interior level lies between the root and the leaves. markTree() needs this number to
            // know where to stop.
            for (uint32_t at = t->root;; ++leafDepth) {
                if (leafDepth > kMaxDepth)
                    return corruption(m_file.path(), at, "index tree deeper than possible (cycle)");
                if (at % kPageSize != 0 || at < kHeaderSize || uint64_t(at) + kPageSize > m_fileSize)
                    return corruption(m_file.path(), at, "node pointer outside the file");
                // A cached page may be newer than the file (a deferred batch writes it later).
                const size_t slot = at / kPageSize;
                if (slot < m_cache.size() && m_cache[slot]) {
                    if (m_cache[slot]->isLeaf())
                        break;
                } else {
                    uint8_t attributes[2];
                    if (dbf::Status failed = m_file.read(at, attributes, sizeof attributes); !failed.isOk())
                        return failed;
                    if (get16(attributes) & node::kLeafBit)
                        break;
                }
                auto n = node(*t, at);
                if (!n)
                    return n.status();
                at = (*n)->children.front();
            }
            if (dbf::Status failed = markTree(*t, t->root, 0, leafDepth); !failed.isOk())
                return failed;
        }
        return {};
    }();
    if (!st) {
        m_liveKnown = false;
        m_live.clear();
    }
    return st;
}

// Marks a page and, above leaf level, everything below it. Leaves are marked through their
// parent's pointers without being read, so each tree must have the same depth throughout.
Status Bag::markTree(const Tag &tag, uint32_t offset, int depth, int leafDepth)
{
    // A page reached a second time means two parents share it or the pointers form a cycle;
    // stopping here also ends the recursion.
    if (isLive(offset) && depth > 0)
        return corruption(m_file.path(), offset, "index page reached twice");
    setLive(offset, 1, true);
    if (depth == leafDepth)
        return {};
    auto n = node(tag, offset);
    if (!n)
        return n.status();
    if ((*n)->isLeaf())
        return corruption(m_file.path(), offset, "leaves at different depths");
    const std::shared_ptr<Node> keep = *n; // the cache may drop it while the children are read
    for (uint32_t child : keep->children) {
        if (dbf::Status failed = markTree(tag, child, depth + 1, leafDepth); !failed.isOk())
            return failed;
    }
    return {};
}

// Makes the page the new head of the free list by writing the old head into its first bytes. The
// page is written first, so a failed write leaves the list in memory as it was.
Status Bag::freePage(uint32_t offset)
{
    uint8_t page[kPageSize] = {};
    put32(page, m_freeList);
    if (dbf::Status failed = writeFile(offset, page, sizeof page); !failed.isOk())
        return failed;
    m_freeList = offset;
    cacheErase(offset);
    setLive(offset, 1, false);
    return {};
}

Status Bag::freePages(const std::vector<uint32_t> &pages)
{
    // The same bytes as freePage() one by one, written in runs of adjacent pages.
    PageRuns runs([this](uint64_t offset, const void *data, size_t length) { return writeFile(offset, data, length); });
    uint32_t next = m_freeList;
    // Each page points to the one before it and the first to the old head: freeing A and B with
    // head H gives B, then A, then H.
    for (uint32_t offset : pages) {
        uint8_t *page = nullptr;
        if (dbf::Status failed = runs.add(offset, page); !failed.isOk())
            return failed;
        put32(page, next);
        next = offset;
    }
    if (dbf::Status failed = runs.flush(); !failed.isOk())
        return failed;
    // The state in memory changes only after all runs are written, so an error above leaves the
    // head and the map as they were.
    for (uint32_t offset : pages) {
        m_freeList = offset;
        cacheErase(offset);
        setLive(offset, 1, false);
    }
    return {};
}

// Outside a batch the header is written before tag.root changes, so a failed write leaves memory
// and file in agreement. In a batch the new root counts at once for searches and its header is
// written by flushDeferred().
Status Bag::writeRoot(Tag &tag, uint32_t root)
{
    if (m_deferred) {
        tag.root = root;
        m_deferredRoots.push_back(&tag);
        return {};
    }
    uint8_t b[4];
    put32(b, root);
    if (dbf::Status failed = writeFile(tag.header + header::kRoot, b, sizeof b); !failed.isOk())
        return failed;
    tag.root = root;
    return {};
}

// Writes everything a batch has collected. Both work lists are emptied by moving them out, so
// after an error the pages are not queued for a second attempt.
Status Bag::flushDeferred()
{
    std::vector<std::pair<uint32_t, const Tag *>> pages = std::move(m_deferredPages);
    m_deferredPages.clear();
    // A node stored several times in a batch is listed as often; after sorting, the duplicates are
    // neighbours and fall away. The order by offset also brings adjacent pages together for
    // PageRuns.
    std::sort(pages.begin(), pages.end());
    pages.erase(std::unique(pages.begin(), pages.end()), pages.end());
    std::vector<std::pair<const Tag *, std::shared_ptr<Node>>> nodes;
    nodes.reserve(pages.size());
    for (const auto &[offset, tag] : pages) {
        const size_t slot = offset / kPageSize;
        if (slot >= m_cache.size() || !m_cache[slot])
            return Status(Code::InvalidArgument, m_file.path(), "changed index page left the cache");
        // Holds a reference to each node for the whole flush, so all of them are known to be
        // present before the first byte is written.
        nodes.emplace_back(tag, m_cache[slot]);
    }
    // (4): leaves first, then the interior pages above them, then the headers of moved roots;
    // runs of adjacent pages (new ones at the end) go out in one write each.
    PageRuns runs([this](uint64_t offset, const void *data, size_t length) { return writeFile(offset, data, length); });
    for (bool leaves : {true, false}) {
        for (const auto &[tag, n] : nodes) {
            if (n->isLeaf() != leaves)
                continue;
            uint8_t *page = nullptr;
            if (dbf::Status failed = runs.add(n->offset, page); !failed.isOk())
                return failed;
            if (!encodeNode(*n, tag->pad(), page))
                return Status(Code::InvalidArgument, m_file.path(), "index node does not fit its page");
        }
        // Flushing at the end of each pass keeps the order: no interior page goes out while a leaf
        // is still waiting in the buffer.
        if (dbf::Status failed = runs.flush(); !failed.isOk())
            return failed;
        if (leaves)
            dbf::faults::crashPoint("batch.leaves");
    }
    std::vector<Tag *> roots = std::move(m_deferredRoots);
    m_deferredRoots.clear();
    // A tag whose root moved twice is listed twice, but both writes take the current t->root and
    // so store the same final value.
    for (Tag *t : roots) {
        uint8_t b[4];
        put32(b, t->root);
        if (dbf::Status failed = writeFile(t->header + header::kRoot, b, sizeof b); !failed.isOk())
            return failed;
    }
    return {};
}

} // namespace dbf::cdx
