// The bag: header and directory loading, the page cache with its change-counter check,
// page allocation through the free list, entry insert and delete with node splits, and the
// bottom-up writer of a sorted tag.
#include "platform/dbf/cdx/bag.h"

#include <algorithm>
#include <unordered_set>

namespace dbf::cdx {

namespace {

constexpr int kMaxDepth = 32; // far beyond any real tree; deeper means a cycle
constexpr size_t kWriteChunk = size_t(1) << 20;
// A built leaf keeps about a tenth of its space free, so the first inserts into it after a
// build do not split it at once.
constexpr int kBuildLeafSpace = leaf::kSpace * 9 / 10;

std::string trimName(const uint8_t *key, int length)
{
    int n = length;
    while (n > 0 && (key[n - 1] == ' ' || key[n - 1] == '\0'))
        --n;
    return std::string(reinterpret_cast<const char *>(key), static_cast<size_t>(n));
}

std::string upperAscii(std::string_view s)
{
    std::string out(s);
    for (char &c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 32);
    return out;
}

void appendEntry(Node &n, const uint8_t *key, uint32_t recno, uint32_t child, bool interior)
{
    n.keys.insert(n.keys.end(), key, key + n.keyLength);
    n.recnos.push_back(recno);
    if (interior)
        n.children.push_back(child);
}

// First index whose entry is not less than (key, recno).
size_t lowerBound(const Node &n, const uint8_t *key, uint32_t recno)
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

bool leafFits(const Node &n, uint8_t pad)
{
    uint8_t page[kPageSize];
    return encodeNode(n, pad, page);
}

Node slice(const Node &n, size_t from, size_t to)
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

} // namespace

bool Tag::keyOf(const uint8_t *record, uint8_t *out) const
{
    if (condition && !condition->matches(record))
        return false;
    key->evaluate(record, out);
    return true;
}

Bag::~Bag() = default;

Bag::LockGuard::~LockGuard()
{
    if (m_bag)
        m_bag->end({}, false);
}

Result<Bag::LockGuard> Bag::lock(LockMode mode)
{
    DBF_RETURN_IF_ERROR(begin(mode));
    return LockGuard(this);
}

Result<std::unique_ptr<Bag>> Bag::open(const std::string &path, const Options &options)
{
    std::unique_ptr<Bag> bag(new Bag);
    bag->m_options = options;
    DBF_RETURN_IF_ERROR(bag->m_file.open(path, options.readOnly, false));
    DBF_RETURN_IF_ERROR(bag->end(bag->begin(LockMode::Shared), false));
    return bag;
}

Result<std::unique_ptr<Bag>> Bag::create(const std::string &path, const Options &options)
{
    std::unique_ptr<Bag> bag(new Bag);
    bag->m_options = options;
    bag->m_options.readOnly = false;
    DBF_RETURN_IF_ERROR(bag->m_file.open(path, false, true));
    // Header of the tag directory, then its empty root leaf.
    std::vector<uint8_t> bytes(kHeaderSize + kPageSize, 0);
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
    if (st)
        st = bag->m_file.write(0, bytes.data(), bytes.size());
    bag->m_file.unlock();
    if (!st)
        return st;
    DBF_RETURN_IF_ERROR(bag->end(bag->begin(LockMode::Shared), false));
    return bag;
}

int Bag::findTag(std::string_view name) const
{
    const std::string wanted = upperAscii(name);
    for (size_t i = 0; i < m_tags.size(); ++i)
        if (upperAscii(m_tags[i].name) == wanted)
            return static_cast<int>(i);
    return -1;
}

void Bag::setKeyType(size_t tag, KeyType type)
{
    m_tags[tag].type = type;
    cacheDrop(); // pages decoded with the old padding
    ++m_generation;
}

// ---- locking and refresh ----------------------------------------------------------------

Status Bag::begin(LockMode mode)
{
    if (mode == LockMode::Exclusive && m_file.readOnly())
        return Status(Code::ReadOnly, m_file.path(), "index bag opened read-only");
    if (m_depth > 0) {
        if (mode == LockMode::Exclusive && m_mode != LockMode::Exclusive)
            return Status(Code::InvalidArgument, m_file.path(), "write inside a read lock of the index bag");
        ++m_depth;
        return {};
    }
    DBF_RETURN_IF_ERROR(m_file.lock(mode, m_options.lockTimeoutMs));
    m_mode = mode;
    m_depth = 1;
    Status st = refresh();
    if (!st) {
        m_file.unlock();
        m_depth = 0;
        m_mode = LockMode::None;
    }
    return st;
}

Status Bag::end(Status result, bool wrote)
{
    if (m_depth == 0)
        return result;
    if (wrote) {
        // Even a failed write bumps the counter, so every reader drops what it cached.
        uint8_t b[8];
        put32(b, m_freeList);
        put32(b + 4, m_counter + 1);
        Status st = m_file.write(header::kFreeList, b, sizeof b);
        if (st)
            m_counter += 1;
        ++m_generation;
        if (!result.isOk() || !st.isOk()) {
            cacheDrop();
            m_loaded = false;
        }
        if (result.isOk())
            result = st;
    }
    if (--m_depth == 0) {
        m_file.unlock();
        m_mode = LockMode::None;
    }
    return result;
}

Status Bag::refresh()
{
    uint8_t h[16];
    Status st = m_file.read(0, h, sizeof h);
    if (!st)
        return st.code() == Code::Corrupt ? corruption(m_file.path(), 0, "file too short for a compound index") : st;
    const uint32_t counter = get32(h + header::kCounter);
    if (m_loaded && counter == m_counter)
        return {};
    cacheDrop();
    ++m_generation;
    return loadDirectory();
}

Status Bag::loadDirectory()
{
    m_loaded = false;
    auto size = m_file.size();
    if (!size)
        return size.status();
    m_fileSize = *size;
    const std::string &file = m_file.path();
    if (m_fileSize < kHeaderSize + kPageSize)
        return corruption(file, 0, "file too short for a compound index");
    uint8_t h[kHeaderSize];
    DBF_RETURN_IF_ERROR(m_file.read(0, h, sizeof h));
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
    if (m_freeList == kNoPage)
        m_freeList = 0;
    m_counter = get32(h + header::kCounter);

    // Walk the directory's leaves left to right.
    std::vector<std::pair<std::string, uint32_t>> entries;
    auto cur = node(m_directory, m_directory.root);
    if (!cur)
        return cur.status();
    for (int depth = 0; !(*cur)->isLeaf(); ++depth) {
        if (depth > kMaxDepth)
            return corruption(file, (*cur)->offset, "tag directory deeper than possible (cycle)");
        cur = node(m_directory, (*cur)->children.front());
        if (!cur)
            return cur.status();
    }
    std::unordered_set<uint32_t> seen;
    for (;;) {
        const Node &n = **cur;
        if (!seen.insert(n.offset).second)
            return corruption(file, n.offset, "tag directory leaves form a cycle");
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
        DBF_RETURN_IF_ERROR(readTagHeader(offset, t));
        tags.push_back(std::move(t));
    }
    std::sort(tags.begin(), tags.end(), [](const Tag &a, const Tag &b) { return a.header < b.header; });
    for (Tag &t : tags) {
        const Tag *old = nullptr;
        for (const Tag &o : m_tags)
            if (o.header == t.header && o.keyExpr == t.keyExpr && o.forExpr == t.forExpr && o.keyLength == t.keyLength)
                old = &o;
        if (old) {
            t.key = old->key;
            t.condition = old->condition;
            t.type = old->type;
        } else {
            DBF_RETURN_IF_ERROR(compileTag(t));
        }
    }
    m_tags = std::move(tags);
    m_loaded = true;
    return {};
}

Status Bag::readTagHeader(uint32_t offset, Tag &tag)
{
    const std::string &file = m_file.path();
    if (offset % kPageSize != 0 || offset < kHeaderSize || uint64_t(offset) + kHeaderSize > m_fileSize)
        return corruption(file, offset, "tag header of " + tag.name + " outside the file");
    uint8_t h[kHeaderSize];
    DBF_RETURN_IF_ERROR(m_file.read(offset, h, sizeof h));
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
    DBF_RETURN_IF_ERROR(text(header::kKeyStart, header::kKeyExprLength, tag.keyExpr));
    DBF_RETURN_IF_ERROR(text(header::kForStart, header::kForLength, tag.forExpr));
    if (tag.keyExpr.empty())
        return corruption(file, offset + header::kPool, "tag " + tag.name + " has no key expression");
    return {};
}

Status Bag::compileTag(Tag &tag)
{
    if (m_options.fields.empty())
        return {};
    auto key = KeyExpr::compile(tag.keyExpr, m_options.fields, tag.keyLength);
    if (!key) {
        if (key.status().code() == Code::Corrupt)
            return corruption(m_file.path(), tag.header + header::kKeyLength, "tag " + tag.name + ": " + key.status().detail());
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
    if (offset % kPageSize != 0 || offset < kHeaderSize || uint64_t(offset) + kPageSize > m_fileSize)
        return corruption(m_file.path(), offset, "node pointer outside the file");
    const size_t slot = offset / kPageSize;
    if (slot < m_cache.size() && m_cache[slot])
        return m_cache[slot];
    uint8_t page[kPageSize];
    DBF_RETURN_IF_ERROR(m_file.read(offset, page, sizeof page));
    auto n = std::make_shared<Node>();
    DBF_RETURN_IF_ERROR(decodeNode(page, offset, tag.keyLength, tag.pad(), m_file.path(), *n));
    cachePut(offset, n);
    return n;
}

namespace {
size_t footprint(const Node &n) { return n.keys.capacity() + 8 * n.recnos.capacity() + 160; }
} // namespace

void Bag::cachePut(uint32_t offset, std::shared_ptr<Node> n)
{
    if (m_cacheBytes > m_options.cacheBytes && !m_cache.empty()) {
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
    if (page >= m_cache.size())
        m_cache.resize(std::max<size_t>(page + 1, m_fileSize / kPageSize + 1));
    if (m_cache[page])
        m_cacheBytes -= std::min(m_cacheBytes, footprint(*m_cache[page]));
    m_cacheBytes += footprint(*n);
    m_cache[page] = std::move(n);
}

void Bag::cacheErase(uint32_t offset)
{
    const size_t page = offset / kPageSize;
    if (page >= m_cache.size() || !m_cache[page])
        return;
    m_cacheBytes -= std::min(m_cacheBytes, footprint(*m_cache[page]));
    m_cache[page].reset();
}

void Bag::cacheDrop()
{
    m_cache.clear();
    m_cacheBytes = 0;
}

Status Bag::store(const Tag &tag, Node &n)
{
    uint8_t page[kPageSize];
    if (!encodeNode(n, tag.pad(), page))
        return Status(Code::InvalidArgument, m_file.path(), "index node does not fit its page");
    DBF_RETURN_IF_ERROR(m_file.write(n.offset, page, sizeof page));
    m_fileSize = std::max<uint64_t>(m_fileSize, uint64_t(n.offset) + kPageSize);
    return {};
}

Result<uint32_t> Bag::allocatePage()
{
    if (m_freeList != 0) {
        const uint32_t offset = m_freeList;
        if (offset % kPageSize != 0 || offset < kHeaderSize || uint64_t(offset) + kPageSize > m_fileSize)
            return corruption(m_file.path(), header::kFreeList, "free-page list points outside the file");
        uint8_t next[4];
        DBF_RETURN_IF_ERROR(m_file.read(offset, next, sizeof next));
        m_freeList = get32(next);
        if (m_freeList == kNoPage || m_freeList == offset)
            m_freeList = 0;
        cacheErase(offset);
        return offset;
    }
    const uint64_t offset = (m_fileSize + kPageSize - 1) / kPageSize * kPageSize;
    if (offset + kPageSize >= uint64_t(kLockOffset))
        return Status(Code::DoesNotFit, m_file.path(), "index bag reached its size limit");
    m_fileSize = offset + kPageSize;
    return static_cast<uint32_t>(offset);
}

Status Bag::freePage(uint32_t offset)
{
    uint8_t page[kPageSize] = {};
    put32(page, m_freeList);
    DBF_RETURN_IF_ERROR(m_file.write(offset, page, sizeof page));
    m_freeList = offset;
    cacheErase(offset);
    return {};
}

Status Bag::writeRoot(Tag &tag, uint32_t root)
{
    uint8_t b[4];
    put32(b, root);
    DBF_RETURN_IF_ERROR(m_file.write(tag.header + header::kRoot, b, sizeof b));
    tag.root = root;
    return {};
}

// ---- entry insert and delete --------------------------------------------------------------

Status Bag::descend(const Tag &tag, const uint8_t *key, uint32_t recno, std::vector<PathStep> &path,
                    std::shared_ptr<Node> &leaf)
{
    path.clear();
    auto cur = node(tag, tag.root);
    if (!cur)
        return cur.status();
    for (int depth = 0;; ++depth) {
        std::shared_ptr<Node> n = *cur;
        if (n->isLeaf()) {
            leaf = n;
            return {};
        }
        if (depth > kMaxDepth)
            return corruption(m_file.path(), n->offset, "index tree deeper than possible (cycle)");
        size_t i = lowerBound(*n, key, recno);
        if (i == n->count())
            i = n->count() - 1;
        path.push_back({n, i});
        cur = node(tag, n->children[i]);
        if (!cur)
            return cur.status();
    }
}

Status Bag::fixParentKeys(std::vector<PathStep> &path, const Node &child, std::vector<Node *> &dirty)
{
    if (child.count() == 0)
        return {};
    const uint8_t *maxKey = child.key(child.count() - 1);
    const uint32_t maxRec = child.recnos.back();
    const size_t kl = static_cast<size_t>(child.keyLength);
    for (size_t level = path.size(); level-- > 0;) {
        Node &p = *path[level].node;
        const size_t i = path[level].index;
        std::memcpy(p.keys.data() + i * kl, maxKey, kl);
        p.recnos[i] = maxRec;
        dirty.push_back(&p);
        if (i + 1 != p.count())
            break;
    }
    return {};
}

Status Bag::splitUpward(Tag &tag, std::vector<PathStep> &path, std::shared_ptr<Node> cur, std::vector<Node *> &dirty)
{
    std::vector<std::shared_ptr<Node>> created; // kept alive until stored
    uint32_t newRoot = 0;
    size_t level = path.size();
    const size_t kl = static_cast<size_t>(tag.keyLength);
    Status st;
    uint8_t encoded[kPageSize];
    Node *encodedNode = nullptr; // cur, already encoded into `encoded`
    for (;;) {
        const bool fits = encodeNode(*cur, tag.pad(), encoded);
        if (fits) {
            encodedNode = cur.get();
            dirty.push_back(cur.get());
            break;
        }
        // Split point: the middle, or the nearest one where both halves fit.
        const size_t n = cur->count();
        size_t split = n / 2;
        if (cur->isLeaf()) {
            for (size_t d = 0; d < n; ++d) {
                const size_t cand[2] = {n / 2 - std::min(d, n / 2), n / 2 + d};
                bool ok = false;
                for (size_t s : cand)
                    if (s > 0 && s < n && leafFits(slice(*cur, 0, s), tag.pad()) &&
                        leafFits(slice(*cur, s, n), tag.pad())) {
                        split = s;
                        ok = true;
                        break;
                    }
                if (ok)
                    break;
            }
        }
        auto offset = allocatePage();
        if (!offset)
            return offset.status();
        auto left = std::make_shared<Node>(slice(*cur, 0, split));
        left->offset = *offset;
        left->attributes = static_cast<uint16_t>(cur->attributes & ~node::kRootBit);
        left->left = cur->left;
        left->right = cur->offset;
        cur->keys.erase(cur->keys.begin(), cur->keys.begin() + static_cast<ptrdiff_t>(split * kl));
        cur->recnos.erase(cur->recnos.begin(), cur->recnos.begin() + static_cast<ptrdiff_t>(split));
        if (!cur->isLeaf())
            cur->children.erase(cur->children.begin(), cur->children.begin() + static_cast<ptrdiff_t>(split));
        if (cur->left != kNoPage) {
            auto nb = node(tag, cur->left);
            if (!nb)
                return nb.status();
            (*nb)->right = left->offset;
            dirty.push_back(nb->get());
            created.push_back(*nb);
        }
        cur->left = left->offset;
        cachePut(left->offset, left);
        created.push_back(left);
        dirty.push_back(left.get());
        if (level == 0) {
            auto rootOffset = allocatePage();
            if (!rootOffset)
                return rootOffset.status();
            auto root = std::make_shared<Node>();
            root->offset = *rootOffset;
            root->attributes = node::kRootBit;
            root->keyLength = tag.keyLength;
            appendEntry(*root, left->key(left->count() - 1), left->recnos.back(), left->offset, true);
            appendEntry(*root, cur->key(cur->count() - 1), cur->recnos.back(), cur->offset, true);
            cur->attributes = static_cast<uint16_t>(cur->attributes & ~node::kRootBit);
            cachePut(root->offset, root);
            created.push_back(root);
            dirty.push_back(cur.get());
            dirty.push_back(root.get());
            newRoot = root->offset;
            break;
        }
        PathStep &up = path[level - 1];
        Node &parent = *up.node;
        parent.keys.insert(parent.keys.begin() + static_cast<ptrdiff_t>(up.index * kl), left->keys.end() - static_cast<ptrdiff_t>(kl),
                           left->keys.end());
        parent.recnos.insert(parent.recnos.begin() + static_cast<ptrdiff_t>(up.index), left->recnos.back());
        parent.children.insert(parent.children.begin() + static_cast<ptrdiff_t>(up.index), left->offset);
        dirty.push_back(cur.get());
        cur = up.node;
        --level;
    }
    // Pages first, then the root pointer that makes a new root reachable.
    std::vector<Node *> done; // a handful of nodes: a linear look-up beats a hash set
    for (Node *n : dirty)
        if (std::find(done.begin(), done.end(), n) == done.end()) {
            done.push_back(n);
            if (n == encodedNode) {
                st = m_file.write(n->offset, encoded, kPageSize);
                m_fileSize = std::max<uint64_t>(m_fileSize, uint64_t(n->offset) + kPageSize);
            } else {
                st = store(tag, *n);
            }
            if (!st)
                return st;
        }
    dirty.clear();
    if (newRoot != 0)
        st = writeRoot(tag, newRoot);
    return st;
}

Result<bool> Bag::hasKey(const Tag &tag, const uint8_t *key)
{
    std::vector<PathStep> path;
    std::shared_ptr<Node> leaf;
    DBF_RETURN_IF_ERROR(descend(tag, key, 0, path, leaf));
    size_t pos = lowerBound(*leaf, key, 0);
    size_t hops = 0;
    while (pos == leaf->count()) {
        if (leaf->right == kNoPage || ++hops > m_fileSize / kPageSize)
            return false;
        auto next = node(tag, leaf->right);
        if (!next)
            return next.status();
        leaf = *next;
        pos = 0;
    }
    return std::memcmp(leaf->key(pos), key, static_cast<size_t>(tag.keyLength)) == 0;
}

Status Bag::insertEntry(Tag &tag, const uint8_t *key, uint32_t recno)
{
    if (tag.unique) {
        auto has = hasKey(tag, key);
        if (!has)
            return has.status();
        if (*has)
            return {};
    }
    std::vector<PathStep> path;
    std::shared_ptr<Node> leaf;
    DBF_RETURN_IF_ERROR(descend(tag, key, recno, path, leaf));
    const size_t pos = lowerBound(*leaf, key, recno);
    if (pos < leaf->count() && compareEntries(leaf->key(pos), leaf->recnos[pos], key, recno, tag.keyLength) == 0)
        return {};
    const size_t kl = static_cast<size_t>(tag.keyLength);
    leaf->keys.insert(leaf->keys.begin() + static_cast<ptrdiff_t>(pos * kl), key, key + kl);
    leaf->recnos.insert(leaf->recnos.begin() + static_cast<ptrdiff_t>(pos), recno);
    std::vector<Node *> dirty;
    if (pos + 1 == leaf->count())
        DBF_RETURN_IF_ERROR(fixParentKeys(path, *leaf, dirty));
    return splitUpward(tag, path, leaf, dirty);
}

Status Bag::deleteEntry(Tag &tag, const uint8_t *key, uint32_t recno)
{
    std::vector<PathStep> path;
    std::shared_ptr<Node> leaf;
    DBF_RETURN_IF_ERROR(descend(tag, key, recno, path, leaf));
    const size_t pos = lowerBound(*leaf, key, recno);
    if (pos == leaf->count() || compareEntries(leaf->key(pos), leaf->recnos[pos], key, recno, tag.keyLength) != 0)
        return Status(Code::NotFound, m_file.path(), "key not in tag " + tag.name);
    const size_t kl = static_cast<size_t>(tag.keyLength);
    leaf->keys.erase(leaf->keys.begin() + static_cast<ptrdiff_t>(pos * kl),
                     leaf->keys.begin() + static_cast<ptrdiff_t>((pos + 1) * kl));
    leaf->recnos.erase(leaf->recnos.begin() + static_cast<ptrdiff_t>(pos));

    std::vector<Node *> dirty;
    std::vector<std::shared_ptr<Node>> keep;
    std::vector<uint32_t> toFree;
    std::shared_ptr<Node> cur = leaf;
    size_t level = path.size();
    // An emptied node leaves the tree; its parent loses the entry, and so on upward.
    while (cur->count() == 0 && !cur->isRoot() && level > 0) {
        if (cur->left != kNoPage) {
            auto l = node(tag, cur->left);
            if (!l)
                return l.status();
            (*l)->right = cur->right;
            dirty.push_back(l->get());
            keep.push_back(*l);
        }
        if (cur->right != kNoPage) {
            auto r = node(tag, cur->right);
            if (!r)
                return r.status();
            (*r)->left = cur->left;
            dirty.push_back(r->get());
            keep.push_back(*r);
        }
        toFree.push_back(cur->offset);
        PathStep &up = path[level - 1];
        Node &parent = *up.node;
        parent.keys.erase(parent.keys.begin() + static_cast<ptrdiff_t>(up.index * kl),
                          parent.keys.begin() + static_cast<ptrdiff_t>((up.index + 1) * kl));
        parent.recnos.erase(parent.recnos.begin() + static_cast<ptrdiff_t>(up.index));
        parent.children.erase(parent.children.begin() + static_cast<ptrdiff_t>(up.index));
        cur = up.node;
        --level;
        path.resize(level + 1);
        if (cur->count() == 0 && cur->isRoot()) {
            cur->attributes = node::kRootBit | node::kLeafBit; // the tag is empty again
            cur->children.clear();
        }
        if (cur->count() > 0 && up.index == cur->count()) {
            path.resize(level);
            DBF_RETURN_IF_ERROR(fixParentKeys(path, *cur, dirty));
        }
        if (cur->count() > 0)
            break;
    }
    if (cur == leaf && pos == leaf->count() && leaf->count() > 0)
        DBF_RETURN_IF_ERROR(fixParentKeys(path, *leaf, dirty));
    dirty.push_back(cur.get());
    keep.push_back(cur);
    std::unordered_set<Node *> done;
    std::unordered_set<uint32_t> freed(toFree.begin(), toFree.end());
    for (Node *n : dirty)
        if (!freed.count(n->offset) && done.insert(n).second)
            DBF_RETURN_IF_ERROR(store(tag, *n));
    for (uint32_t offset : toFree)
        DBF_RETURN_IF_ERROR(freePage(offset));
    return {};
}

Status Bag::insertKey(size_t tag, const uint8_t *key, uint32_t recno)
{
    DBF_RETURN_IF_ERROR(begin(LockMode::Exclusive));
    if (tag >= m_tags.size())
        return end(Status(Code::NotFound, m_file.path(), "no such tag"), false);
    return end(insertEntry(m_tags[tag], key, recno), true);
}

Status Bag::deleteKey(size_t tag, const uint8_t *key, uint32_t recno)
{
    DBF_RETURN_IF_ERROR(begin(LockMode::Exclusive));
    if (tag >= m_tags.size())
        return end(Status(Code::NotFound, m_file.path(), "no such tag"), false);
    Status st = deleteEntry(m_tags[tag], key, recno);
    return end(st, st.code() != Code::NotFound);
}

Status Bag::updateRecord(uint32_t recno, const uint8_t *oldRecord, const uint8_t *newRecord)
{
    DBF_RETURN_IF_ERROR(begin(LockMode::Exclusive));
    Status st;
    uint8_t oldKey[kMaxKeyLength], newKey[kMaxKeyLength];
    for (Tag &t : m_tags) {
        if (!t.key) {
            st = Status(Code::InvalidArgument, m_file.path(), "bag opened without the table's fields");
            break;
        }
        const bool hadOld = oldRecord && t.keyOf(oldRecord, oldKey);
        const bool hasNew = newRecord && t.keyOf(newRecord, newKey);
        if (hadOld && hasNew && std::memcmp(oldKey, newKey, static_cast<size_t>(t.keyLength)) == 0)
            continue;
        if (hadOld) {
            st = deleteEntry(t, oldKey, recno);
            if (st.code() == Code::NotFound)
                st = {}; // a key that was missing is simply not there afterwards either
            if (!st)
                break;
        }
        if (hasNew) {
            st = insertEntry(t, newKey, recno);
            if (!st)
                break;
        }
    }
    return end(st, true);
}

// ---- building -----------------------------------------------------------------------------

Status Bag::writeTree(TagBuilder &builder, uint32_t &root)
{
    const TagSpec &spec = builder.spec();
    const int kl = spec.keyLength;
    const uint8_t pad = keyPadByte(spec.type);
    const LeafFormat f = chooseLeafFormat(kl, std::max<uint32_t>(builder.maxRecno(), 1));
    const int dupCap = (1 << f.dupBits) - 1, trailCap = (1 << f.trailBits) - 1;

    // Pages are gathered into runs of consecutive offsets and written in large pieces.
    std::vector<uint8_t> chunk;
    uint64_t chunkStart = 0;
    auto flush = [&]() -> Status {
        if (chunk.empty())
            return {};
        Status st = m_file.write(chunkStart, chunk.data(), chunk.size());
        chunk.clear();
        return st;
    };
    auto emit = [&](const Node &n) -> Status {
        if (chunk.empty() || chunkStart + chunk.size() != n.offset || chunk.size() >= kWriteChunk) {
            DBF_RETURN_IF_ERROR(flush());
            chunkStart = n.offset;
        }
        const size_t at = chunk.size();
        chunk.resize(at + kPageSize);
        if (!encodeNode(n, pad, chunk.data() + at))
            return Status(Code::InvalidArgument, m_file.path(), "index node does not fit its page");
        return {};
    };

    struct Up
    {
        std::vector<uint8_t> keys;
        std::vector<uint32_t> recnos, children;
    } up;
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
    Status st = builder.drain([&](const uint8_t *key, uint32_t recno) -> Status {
        const int trail = trailingCount(key, kl, pad, trailCap);
        int dup = cur.count() ? sharedCount(cur.key(cur.count() - 1), key, kl - trail, dupCap) : 0;
        if (cur.count() > 0 && used + f.entryBytes + (kl - dup - trail) > kBuildLeafSpace) {
            auto next = allocatePage();
            if (!next)
                return next.status();
            cur.right = *next;
            DBF_RETURN_IF_ERROR(emit(cur));
            addUp(cur);
            const uint32_t prev = cur.offset;
            cur.keys.clear();
            cur.recnos.clear();
            cur.offset = *next;
            cur.left = prev;
            cur.right = kNoPage;
            used = 0;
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
    if (leaves == 1) {
        cur.attributes |= node::kRootBit;
        DBF_RETURN_IF_ERROR(emit(cur));
        root = cur.offset;
        return flush();
    }
    DBF_RETURN_IF_ERROR(emit(cur));
    addUp(cur);

    const size_t cap = static_cast<size_t>(interiorCapacity(kl));
    while (up.recnos.size() > 1) {
        Up level = std::move(up);
        up = Up{};
        const size_t n = level.recnos.size();
        const size_t pages = (n + cap - 1) / cap;
        std::vector<uint32_t> offsets(pages);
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
            DBF_RETURN_IF_ERROR(emit(in));
            addUp(in);
        }
    }
    root = up.children.front();
    return flush();
}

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
    for (uint32_t c : children)
        DBF_RETURN_IF_ERROR(collectPages(tag, c, depth + 1, pages));
    return {};
}

Status Bag::addTag(TagBuilder &builder)
{
    const TagSpec &spec = builder.spec();
    DBF_RETURN_IF_ERROR(validateSpec(spec));
    DBF_RETURN_IF_ERROR(begin(LockMode::Exclusive));
    const int existing = findTag(spec.name);
    Status st;
    bool wrote = false;
    do {
        std::vector<uint32_t> oldPages;
        uint32_t headerOffset = 0;
        if (existing >= 0) {
            headerOffset = m_tags[static_cast<size_t>(existing)].header;
            // Old pages are freed only if the old tree can be walked; a damaged one is left behind.
            std::vector<uint32_t> pages;
            if (collectPages(m_tags[static_cast<size_t>(existing)], m_tags[static_cast<size_t>(existing)].root, 0, pages))
                oldPages = std::move(pages);
        } else {
            headerOffset = static_cast<uint32_t>((m_fileSize + kPageSize - 1) / kPageSize * kPageSize);
            m_fileSize = uint64_t(headerOffset) + kHeaderSize;
        }
        wrote = true;
        uint32_t root = 0;
        st = writeTree(builder, root);
        if (!st)
            break;
        uint8_t h[kHeaderSize] = {};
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
        st = m_file.write(headerOffset, h, sizeof h);
        if (!st)
            break;
        m_fileSize = std::max<uint64_t>(m_fileSize, uint64_t(headerOffset) + kHeaderSize);
        if (existing < 0) {
            uint8_t name[kTagNameLength];
            std::memset(name, ' ', sizeof name);
            const std::string upper = upperAscii(spec.name);
            std::memcpy(name, upper.data(), upper.size());
            st = insertEntry(m_directory, name, headerOffset);
            if (!st)
                break;
        }
        for (uint32_t p : oldPages) {
            st = freePage(p);
            if (!st)
                break;
        }
        if (!st)
            break;
        // Re-read the tag list so the new or replaced tag is compiled and in creation order.
        for (Tag &t : m_tags)
            if (t.header == headerOffset)
                t.keyExpr.clear(); // forces a fresh compile
        const uint32_t freeList = m_freeList; // not on disk before end() writes the header
        st = loadDirectory();
        m_freeList = freeList;
        if (st && m_options.fields.empty()) {
            const int i = findTag(spec.name);
            if (i >= 0)
                m_tags[static_cast<size_t>(i)].type = spec.type;
        }
    } while (false);
    return end(st, wrote);
}

// ---- verification -------------------------------------------------------------------------

Result<uint64_t> Bag::verify(size_t tagIndex)
{
    DBF_RETURN_IF_ERROR(begin(LockMode::Shared));
    if (tagIndex >= m_tags.size())
        return end(Status(Code::NotFound, m_file.path(), "no such tag"), false);
    const Tag &tag = m_tags[tagIndex];
    const std::string &file = m_file.path();
    std::unordered_set<uint32_t> seen;
    std::vector<std::vector<std::shared_ptr<Node>>> levels; // nodes of each depth, left to right
    int leafDepth = -1;
    uint64_t keys = 0;
    const size_t kl = static_cast<size_t>(tag.keyLength);

    std::function<Status(uint32_t, int, const uint8_t *, uint32_t)> walk =
        [&](uint32_t offset, int depth, const uint8_t *bound, uint32_t boundRec) -> Status {
        if (depth > kMaxDepth || !seen.insert(offset).second)
            return corruption(file, offset, "index tree contains a cycle");
        auto n = node(tag, offset);
        if (!n)
            return n.status();
        std::shared_ptr<Node> nd = *n;
        if (nd->count() > 0 && bound &&
            compareEntries(nd->key(nd->count() - 1), nd->recnos.back(), bound, boundRec, tag.keyLength) > 0)
            return corruption(file, offset, "node holds keys beyond its parent entry");
        if (levels.size() <= static_cast<size_t>(depth))
            levels.resize(static_cast<size_t>(depth) + 1);
        levels[static_cast<size_t>(depth)].push_back(nd);
        if (nd->isLeaf()) {
            if (leafDepth >= 0 && leafDepth != depth)
                return corruption(file, offset, "leaves at different depths");
            leafDepth = depth;
            keys += nd->count();
            return {};
        }
        for (size_t i = 0; i < nd->count(); ++i)
            DBF_RETURN_IF_ERROR(walk(nd->children[i], depth + 1, nd->key(i), nd->recnos[i]));
        return {};
    };
    Status st = walk(tag.root, 0, nullptr, 0);
    for (size_t d = 0; st && d < levels.size(); ++d) {
        const auto &level = levels[d];
        for (size_t i = 0; st && i < level.size(); ++i) {
            const Node &n = *level[i];
            const uint32_t expectLeft = i > 0 ? level[i - 1]->offset : kNoPage;
            const uint32_t expectRight = i + 1 < level.size() ? level[i + 1]->offset : kNoPage;
            if (n.left != expectLeft || n.right != expectRight)
                st = corruption(file, n.offset, "sibling links broken");
        }
    }
    const std::vector<std::shared_ptr<Node>> noLeaves;
    const auto &leaves = leafDepth >= 0 ? levels[static_cast<size_t>(leafDepth)] : noLeaves;
    for (size_t i = 0; st && i < leaves.size(); ++i) {
        const Node &n = *leaves[i];
        if (i > 0 && n.count() > 0) {
            // Compare with the last key of the nearest non-empty leaf before.
            for (size_t j = i; j-- > 0;) {
                const Node &p = *leaves[j];
                if (p.count() == 0)
                    continue;
                if (compareEntries(p.key(p.count() - 1), p.recnos.back(), n.key(0), n.recnos[0], tag.keyLength) >= 0)
                    st = corruption(file, n.offset, "leaf keys out of order across pages");
                break;
            }
        }
        if (st && tag.unique)
            for (size_t k = 1; k < n.count(); ++k)
                if (std::memcmp(n.key(k - 1), n.key(k), kl) == 0)
                    st = corruption(file, n.offset, "duplicate key in a unique tag");
    }
    if (!st)
        return end(st, false);
    Status done = end({}, false);
    if (!done)
        return done;
    return keys;
}

} // namespace dbf::cdx
