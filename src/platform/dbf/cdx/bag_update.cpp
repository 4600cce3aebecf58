// Entry insert and delete: descent with the path kept, node splits up to a new root, emptied
// nodes unlinked and freed, parent keys kept equal to their child's largest entry.
#include "platform/dbf/cdx/bag.h"

#include "platform/dbf/cdx/bag_internal.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <optional>
#include <unordered_set>

namespace dbf::cdx {

using namespace detail;

namespace {
// Shared by all bags of the process. splitUpward() reads it once per call, so a change does not
// mix the two ways of checking within one split.
std::atomic<bool> g_encodingFitCheck{false};
} // namespace

namespace faults {
void setEncodingFitCheck(bool on)
{
    // Relaxed order is enough, as no other data is published through the flag.
    g_encodingFitCheck.store(on, std::memory_order_relaxed);
}
} // namespace faults

// Walks from the root to the leaf where (key, recno) is or belongs. path receives the interior
// nodes passed, root first, with the child index taken in each; it stays empty when the root is a
// leaf. The shared pointers in path keep those nodes alive for the changes that follow.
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
        // An interior entry is the largest of its child, so the first entry not less than the
        // target names the right child. With entries 10, 20, 30 a search for 15 takes index 1. A
        // search for 35 finds none and takes the last child, so a new largest key goes into the
        // rightmost leaf.
        size_t i = lowerBound(*n, key, recno);
        if (i == n->count())
            i = n->count() - 1;
        path.push_back({n, i});
        cur = node(tag, n->children[i]);
        if (!cur)
            return cur.status();
    }
}

// Copies the child's largest entry into its parent's entry and goes on upward as long as that
// entry is the last of its node, since only then does the node's own largest entry change too.
// path must end at the child's parent. Changes stay in memory; the nodes are added to dirty for
// the caller to store.
Status Bag::fixParentKeys(std::vector<PathStep> &path, const Node &child, std::vector<Node *> &dirty)
{
    // An empty child has no largest entry to pass on.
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

// Stores a changed node, splitting it first if it no longer fits its page. A split adds an entry
// to the parent, which is then checked the same way, up to a new root if need be. Parent entries
// must already match their children when this is called. dirty may bring in further changed nodes,
// which are stored along with the rest.
Status Bag::splitUpward(Tag &tag, std::vector<PathStep> &path, std::shared_ptr<Node> cur, std::vector<Node *> &dirty)
{
    std::vector<std::shared_ptr<Node>> created; // kept alive until stored
    uint32_t newRoot = 0;
    size_t level = path.size();
    const size_t kl = static_cast<size_t>(tag.keyLength);
    const uint8_t pad = tag.pad();
    const bool encodeToCheck = g_encodingFitCheck.load(std::memory_order_relaxed);
    Status st;
    for (;;) {
        const bool fits = encodeToCheck ? leafFits(*cur, pad) /* encodes any node */ : nodeFits(*cur, pad);
        if (fits) {
            dirty.push_back(cur.get());
            break;
        }
        // Split point: the middle, or the nearest one where both halves fit.
        const size_t n = cur->count();
        // Interior nodes split at the middle without a search. Leaf keys are compressed, so the
        // size of a half depends on its contents and has to be tested.
        size_t split = n / 2;
        if (cur->isLeaf()) {
            std::optional<LeafParts> parts;
            if (!encodeToCheck)
                parts.emplace(*cur, pad);
            auto partFits = [&](size_t from, size_t to) {
                return parts ? parts->fits(from, to) : leafFits(slice(*cur, from, to), pad);
            };
            for (size_t d = 0; d < n; ++d) {
                // Tries positions outward from the middle: for 9 entries 4, then 3 and 5, then 2
                // and 6. The bounds test below keeps both halves from being empty.
                const size_t cand[2] = {n / 2 - std::min(d, n / 2), n / 2 + d};
                bool ok = false;
                for (size_t s : cand)
                    if (s > 0 && s < n && partFits(0, s) && partFits(s, n)) {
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
        // The lower half moves to the new page and the upper half keeps the old one. So the
        // parent's entry for the old page, which holds its largest key, stays right, and so does
        // the left link of the right neighbour. slice() does not copy offset or links, so they are
        // set here.
        auto left = std::make_shared<Node>(slice(*cur, 0, split));
        left->offset = *offset;
        left->attributes = static_cast<uint16_t>(cur->attributes & ~node::kRootBit);
        left->left = cur->left;
        left->right = cur->offset;
        cur->keys.erase(cur->keys.begin(), cur->keys.begin() + static_cast<ptrdiff_t>(split * kl));
        cur->recnos.erase(cur->recnos.begin(), cur->recnos.begin() + static_cast<ptrdiff_t>(split));
        // The kept packing describes the node before its entries were cut.
        cur->packing.reset();
        if (!cur->isLeaf())
            cur->children.erase(cur->children.begin(), cur->children.begin() + static_cast<ptrdiff_t>(split));
        // The old left neighbour must now point to the new page: A, cur becomes A, left, cur.
        // created holds the neighbour, because dirty has plain pointers and the cache alone need
        // not keep the node until it is stored.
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
        // The root itself was split. A new root on its own page gets the two halves as children,
        // and the tree grows by one level.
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
            // The old root lives on as the right half, an ordinary node at its old offset.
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
        // The new entry goes in front of the one for cur: a parent with 20, 40 whose child 40
        // splits after 30 becomes 20, 30, 40. The entry for 40 needs no change.
        parent.keys.insert(parent.keys.begin() + static_cast<ptrdiff_t>(up.index * kl),
                           left->keys.end() - static_cast<ptrdiff_t>(kl), left->keys.end());
        parent.recnos.insert(parent.recnos.begin() + static_cast<ptrdiff_t>(up.index), left->recnos.back());
        parent.children.insert(parent.children.begin() + static_cast<ptrdiff_t>(up.index), left->offset);
        dirty.push_back(cur.get());
        cur = up.node;
        --level;
    }
    // Pages first, then the root pointer that makes a new root reachable.
    std::vector<Node *> done; // a handful of nodes: a linear look-up beats a hash set
    // A node can be in dirty several times, from fixed parent keys and from splits. Storing waits
    // until all changes are made, so one write per node is enough.
    for (Node *n : dirty)
        if (std::find(done.begin(), done.end(), n) == done.end()) {
            done.push_back(n);
            st = store(tag, *n);
            if (!st)
                return st;
        }
    dirty.clear();
    if (newRoot != 0)
        st = writeRoot(tag, newRoot);
    return st;
}

// Tells whether any record has this key. Record number 0 sorts before all others of the same key,
// so the search lands on the first entry that is not less than the key, and comparing the key
// bytes there decides.
Result<bool> Bag::hasKey(const Tag &tag, const uint8_t *key)
{
    std::vector<PathStep> path;
    std::shared_ptr<Node> leaf;
    if (dbf::Status failed = descend(tag, key, 0, path, leaf); !failed.isOk())
        return failed;
    size_t pos = lowerBound(*leaf, key, 0);
    size_t hops = 0;
    while (pos == leaf->count()) {
        // A key above everything in the tag ends past the last leaf, which has no right neighbour.
        // Counting hops against the number of pages in the file stops the walk if the links run in
        // a circle.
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

// Finds the leaf, puts the entry at its sorted place in memory, corrects the parents' keys and
// leaves storing and splitting to splitUpward(). An entry that is already there gives Ok with no
// change.
Status Bag::insertEntry(Tag &tag, const uint8_t *key, uint32_t recno)
{
    // In a unique tag the key alone counts: if any record holds it, the new one is left out and
    // the result is still Ok.
    if (tag.unique) {
        auto has = hasKey(tag, key);
        if (!has)
            return has.status();
        if (*has)
            return {};
    }
    std::vector<PathStep> path;
    std::shared_ptr<Node> leaf;
    if (dbf::Status failed = descend(tag, key, recno, path, leaf); !failed.isOk())
        return failed;
    const size_t pos = lowerBound(*leaf, key, recno);
    if (pos < leaf->count() && compareEntries(leaf->key(pos), leaf->recnos[pos], key, recno, tag.keyLength) == 0)
        return {};
    const size_t kl = static_cast<size_t>(tag.keyLength);
    leaf->keys.insert(leaf->keys.begin() + static_cast<ptrdiff_t>(pos * kl), key, key + kl);
    leaf->recnos.insert(leaf->recnos.begin() + static_cast<ptrdiff_t>(pos), recno);
    // Called after the insert, so that the leaf's kept packing follows the new entry and the fit
    // check can use it.
    notePackedInsert(*leaf, pos, tag.pad());
    std::vector<Node *> dirty;
    // The new entry is the leaf's largest, so the parents must learn it. This comes before the
    // split, which counts on the parent's entry for the leaf being up to date.
    if (pos + 1 == leaf->count()) {
        if (dbf::Status failed = fixParentKeys(path, *leaf, dirty); !failed.isOk())
            return failed;
    }
    return splitUpward(tag, path, leaf, dirty);
}

// Removes the exact pair of key and record number. Nodes that merely become small are not merged
// with others; one that becomes empty is unlinked and freed. An interior root left with one child
// stays as it is, so the tree loses its height only when the tag becomes empty.
Status Bag::deleteEntry(Tag &tag, const uint8_t *key, uint32_t recno)
{
    std::vector<PathStep> path;
    std::shared_ptr<Node> leaf;
    if (dbf::Status failed = descend(tag, key, recno, path, leaf); !failed.isOk())
        return failed;
    const size_t pos = lowerBound(*leaf, key, recno);
    // This return comes before any node is changed, which deleteKey() relies on to report that
    // nothing was written.
    if (pos == leaf->count() || compareEntries(leaf->key(pos), leaf->recnos[pos], key, recno, tag.keyLength) != 0)
        return Status(Code::NotFound, m_file.path(), "key not in tag " + tag.name);
    const size_t kl = static_cast<size_t>(tag.keyLength);
    leaf->keys.erase(leaf->keys.begin() + static_cast<ptrdiff_t>(pos * kl),
                     leaf->keys.begin() + static_cast<ptrdiff_t>((pos + 1) * kl));
    leaf->recnos.erase(leaf->recnos.begin() + static_cast<ptrdiff_t>(pos));
    leaf->packing.reset();

    std::vector<Node *> dirty;
    std::vector<std::shared_ptr<Node>> keep;
    std::vector<uint32_t> toFree;
    std::shared_ptr<Node> cur = leaf;
    size_t level = path.size();
    // An emptied node leaves the tree; its parent loses the entry, and so on upward.
    while (cur->count() == 0 && !cur->isRoot() && level > 0) {
        // Joins the two neighbours past the empty node. They are held in keep, since dirty has
        // plain pointers.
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
        // The page is only noted here. It can be freed once the stored neighbours and parent no
        // longer point to it.
        toFree.push_back(cur->offset);
        PathStep &up = path[level - 1];
        Node &parent = *up.node;
        parent.keys.erase(parent.keys.begin() + static_cast<ptrdiff_t>(up.index * kl),
                          parent.keys.begin() + static_cast<ptrdiff_t>((up.index + 1) * kl));
        parent.recnos.erase(parent.recnos.begin() + static_cast<ptrdiff_t>(up.index));
        parent.children.erase(parent.children.begin() + static_cast<ptrdiff_t>(up.index));
        cur = up.node;
        --level;
        // The path now ends with the step for cur itself, so the next round finds its parent at
        // level - 1.
        path.resize(level + 1);
        // The last child is gone. The root page turns into an empty leaf in place, so the root
        // offset in the tag header remains valid.
        if (cur->count() == 0 && cur->isRoot()) {
            cur->attributes = node::kRootBit | node::kLeafBit; // the tag is empty again
            cur->children.clear();
            cur->packing.reset();
        }
        // The removed entry was the parent's last, so its largest entry is now a smaller one. path
        // is cut to end at the parent of cur, as fixParentKeys() expects.
        if (cur->count() > 0 && up.index == cur->count()) {
            path.resize(level);
            if (dbf::Status failed = fixParentKeys(path, *cur, dirty); !failed.isOk())
                return failed;
        }
        if (cur->count() > 0)
            break;
    }
    // No node was emptied, but the leaf lost its largest entry: 10, 20, 30 without 30 leaves pos 2
    // equal to the count 2, and the parent's entry becomes 20.
    if (cur == leaf && pos == leaf->count() && leaf->count() > 0) {
        if (dbf::Status failed = fixParentKeys(path, *leaf, dirty); !failed.isOk())
            return failed;
    }
    dirty.push_back(cur.get());
    keep.push_back(cur);
    std::unordered_set<Node *> done;
    // Pages about to be freed are skipped when storing, as they no longer belong to the tree.
    std::unordered_set<uint32_t> freed(toFree.begin(), toFree.end());
    for (Node *n : dirty)
        if (!freed.count(n->offset) && done.insert(n).second) {
            if (dbf::Status failed = store(tag, *n); !failed.isOk())
                return failed;
        }
    for (uint32_t offset : toFree) {
        if (dbf::Status failed = freePage(offset); !failed.isOk())
            return failed;
    }
    return {};
}

// Once begin() has succeeded, each way out goes through end(), which is told whether the file may
// have been written.
Status Bag::insertKey(size_t tag, const uint8_t *key, uint32_t recno)
{
    if (dbf::Status failed = begin(LockMode::Exclusive); !failed.isOk())
        return failed;
    if (tag >= m_tags.size())
        return end(Status(Code::NotFound, m_file.path(), "no such tag"), false);
    return end(insertEntry(m_tags[tag], key, recno), true);
}

Status Bag::deleteKey(size_t tag, const uint8_t *key, uint32_t recno)
{
    if (dbf::Status failed = begin(LockMode::Exclusive); !failed.isOk())
        return failed;
    if (tag >= m_tags.size())
        return end(Status(Code::NotFound, m_file.path(), "no such tag"), false);
    Status st = deleteEntry(m_tags[tag], key, recno);
    // NotFound means the tree was not touched. Any other failure may have come after some pages
    // were written, so it counts as a write.
    return end(st, st.code() != Code::NotFound);
}

// Compares the old and new key tag by tag. A record that leaves the FOR clause has an old key but
// no new one and is just deleted; one that enters it is just inserted.
Status Bag::updateRecord(uint32_t recno, const uint8_t *oldRecord, const uint8_t *newRecord)
{
    if (dbf::Status failed = begin(LockMode::Exclusive); !failed.isOk())
        return failed;
    Status st;
    uint8_t oldKey[kMaxKeyLength], newKey[kMaxKeyLength];
    for (Tag &t : m_tags) {
        if (!t.key) {
            st = Status(Code::InvalidArgument, m_file.path(), "bag opened without the table's fields");
            break;
        }
        const bool hadOld = oldRecord && t.keyOf(oldRecord, oldKey);
        const bool hasNew = newRecord && t.keyOf(newRecord, newKey);
        // Most of a tag's work is avoided here: a field write that leaves its key bytes alone
        // touches none of its pages.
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

// Goes through insertEntry() like single inserts, but with m_deferred set, so page writes are
// noted and made together at the end, after all tags have succeeded. There is no return between
// setting and clearing the flag; errors leave the loops through break.
Status Bag::insertRecords(uint32_t first, uint32_t count, const uint8_t *records, size_t recordLength)
{
    if (dbf::Status failed = begin(LockMode::Exclusive); !failed.isOk())
        return failed;
    const uint32_t freeListBefore = m_freeList;
    m_deferred = true;
    Status st;
    std::vector<uint8_t> keys;
    std::vector<uint32_t> order;
    for (Tag &t : m_tags) {
        if (!t.key) {
            st = Status(Code::InvalidArgument, m_file.path(), "bag opened without the table's fields");
            break;
        }
        const size_t kl = static_cast<size_t>(t.keyLength);
        keys.resize(size_t(count) * kl);
        order.clear();
        // Record i has its key at slot i * kl, also when the FOR clause skips others. With
        // 100-byte records and 10-byte keys, i = 2 reads from byte 200, writes the key at byte 20
        // and stands for record first + 2.
        for (uint32_t i = 0; i < count; ++i) {
            if (t.keyOf(records + size_t(i) * recordLength, keys.data() + size_t(i) * kl))
                order.push_back(i);
        }
        // In key order (record order among equal keys), so neighbouring keys meet the
        // leaves the last one left in the cache.
        std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
            return std::memcmp(keys.data() + size_t(a) * kl, keys.data() + size_t(b) * kl, kl) < 0;
        });
        // Equal keys come in record order, so in a unique tag the lowest record of the batch wins,
        // as it would when appending one by one.
        for (uint32_t i : order) {
            st = insertEntry(t, keys.data() + size_t(i) * kl, first + i);
            if (!st)
                break;
        }
        if (!st)
            break;
    }
    if (st) {
        st = flushDeferred();
    } else {
        // Nothing of the batch went out: the pages it took off the free list stay on it.
        m_freeList = freeListBefore;
        m_deferredPages.clear();
        m_deferredRoots.clear();
    }
    // Cleared on success and on failure alike, before end(), so that later writes go out directly
    // again.
    m_deferred = false;
    return end(st, true);
}

} // namespace dbf::cdx
