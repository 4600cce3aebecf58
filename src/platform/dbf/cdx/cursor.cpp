// Cursor moves in ascending storage order internally; descending traversal and scopes are
// mapped onto it. Sibling hops check the back link and the key order, so a damaged chain
// ends in a Corrupt status instead of an endless walk.
#include "platform/dbf/cdx/cursor.h"

#include <algorithm>

namespace dbf::cdx {

namespace {
// Bounds every walk from the root down to a leaf: child links that form a cycle end in a Corrupt
// status once this depth is passed.
constexpr int kMaxDepth = 32;

// First index in [0, count) for which pred holds (pred monotone false..true).
template <typename Pred> size_t partitionPoint(size_t count, Pred pred)
{
    size_t lo = 0, hi = count;
    // Indexes below lo fail pred and those from hi on satisfy it, so the loop ends at the
    // boundary, or at count when nothing satisfies pred. With count 5 and pred true from 3: mid 2
    // fails (lo 3), mid 4 holds (hi 4), mid 3 holds (hi 3), result 3.
    while (lo < hi) {
        const size_t mid = (lo + hi) / 2;
        if (pred(mid))
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}
} // namespace

// An index past the last tag is accepted here, with key length 0 and ascending order; checkTag
// turns it into NotFound when the cursor is first used.
Cursor::Cursor(Bag &bag, size_t tag)
    : m_bag(bag), m_tag(tag), m_keyLength(tag < bag.tagCount() ? bag.tag(tag).keyLength : 0),
      m_descending(tag < bag.tagCount() && bag.tag(tag).descending)
{
}

// Only stores the bounds. The cursor stays where it is, even outside the new scope, until the next
// move tests them. An empty string leaves that side open, and the bounds follow the traversal
// order, so a descending tag has its greatest key at the top.
void Cursor::setScope(std::string top, std::string bottom)
{
    m_top = std::move(top);
    m_bottom = std::move(bottom);
}

Status Cursor::checkTag() const
{
    if (m_tag >= m_bag.m_tags.size())
        return Status(Code::NotFound, m_bag.path(), "no such tag");
    return {};
}

// Compares at most the key length, so a short key acts as a prefix: "AB" equals the entry "ABZ".
// Length 0 equals every entry, and bytes beyond the key length are ignored.
int Cursor::comparePrefix(const uint8_t *entry, const uint8_t *key, size_t length) const
{
    const size_t n = std::min(length, static_cast<size_t>(m_keyLength));
    return std::memcmp(entry, key, n);
}

int Cursor::comparePrefix(const uint8_t *entry, const std::string &bound) const
{
    return comparePrefix(entry, reinterpret_cast<const uint8_t *>(bound.data()), bound.size());
}

// Requires a valid position, as does belowHigh. Both bounds are inclusive and compare as prefixes:
// a high bound of "AB" still admits "ABZ" but rejects "AC".
bool Cursor::aboveLow(const Pos &p) const
{
    return low().empty() || comparePrefix(p.leaf->key(p.index), low()) >= 0;
}

bool Cursor::belowHigh(const Pos &p) const
{
    return high().empty() || comparePrefix(p.leaf->key(p.index), high()) <= 0;
}

// Follows the first child of each node down to the leftmost leaf. When the tag holds no entries at
// all the result is Ok with an invalid out, so callers must test valid() as well as the status.
Status Cursor::ascFirst(Pos &out)
{
    const Tag &tag = tagRef();
    out = Pos{};
    auto cur = m_bag.node(tag, tag.root);
    for (int depth = 0;; ++depth) {
        if (!cur)
            return cur.status();
        if ((*cur)->isLeaf())
            break;
        if (depth > kMaxDepth)
            return corruption(m_bag.path(), (*cur)->offset, "index tree deeper than possible (cycle)");
        cur = m_bag.node(tag, (*cur)->children.front());
    }
    Pos p{*cur, 0};
    if (p.leaf->count() == 0) {
        // Skip empty leaves to the right; step() from a virtual position before index 0.
        p.index = 0;
        if (dbf::Status failed = step(p, +1); !failed.isOk())
            return failed;
        out = p;
        return {};
    }
    out = p;
    return {};
}

Status Cursor::ascLast(Pos &out)
{
    const Tag &tag = tagRef();
    out = Pos{};
    auto cur = m_bag.node(tag, tag.root);
    for (int depth = 0;; ++depth) {
        if (!cur)
            return cur.status();
        if ((*cur)->isLeaf())
            break;
        if (depth > kMaxDepth)
            return corruption(m_bag.path(), (*cur)->offset, "index tree deeper than possible (cycle)");
        cur = m_bag.node(tag, (*cur)->children.back());
    }
    Pos p{*cur, 0};
    // An empty last leaf has no index to stand on; step hops left from it until a leaf has
    // entries, or leaves p invalid when none does.
    if (p.leaf->count() == 0) {
        if (dbf::Status failed = step(p, -1); !failed.isOk())
            return failed;
        out = p;
        return {};
    }
    p.index = p.leaf->count() - 1;
    out = p;
    return {};
}

// Finds the first entry whose prefix is at or above key, or strictly above it when strict is set.
// For AA, AB, AB, AC and the key "AB" that is index 1, or 3 with strict. If there is none, out
// stays invalid and the status is Ok.
Status Cursor::ascLowerBound(const uint8_t *key, size_t length, bool strict, Pos &out)
{
    const Tag &tag = tagRef();
    out = Pos{};
    auto pred = [&](const Node &n) {
        return [&, strict](size_t i) {
            const int c = comparePrefix(n.key(i), key, length);
            return strict ? c > 0 : c >= 0;
        };
    };
    auto cur = m_bag.node(tag, tag.root);
    for (int depth = 0;; ++depth) {
        if (!cur)
            return cur.status();
        const Node &n = **cur;
        if (n.isLeaf())
            break;
        if (depth > kMaxDepth)
            return corruption(m_bag.path(), n.offset, "index tree deeper than possible (cycle)");
        // A branch entry repeats the last entry of its child, so the first branch key that
        // satisfies the test names the child in which the first match must lie.
        const size_t i = partitionPoint(n.count(), pred(n));
        if (i == n.count())
            return {}; // every key is smaller
        cur = m_bag.node(tag, n.children[i]);
    }
    Pos p{*cur, 0};
    p.index = partitionPoint(p.leaf->count(), pred(*p.leaf));
    if (p.index == p.leaf->count()) {
        // Parent keys above the leaf's own (left by other writers): continue to the right.
        if (p.leaf->count() > 0)
            p.index = p.leaf->count() - 1;
        if (dbf::Status failed = step(p, +1); !failed.isOk())
            return failed;
        // The leaf on the right may itself begin with entries that are still too small, so walk on
        // until one passes the test or the chain ends.
        while (p.valid() && !pred(*p.leaf)(p.index)) {
            if (dbf::Status failed = step(p, +1); !failed.isOk())
                return failed;
        }
    }
    out = p;
    return {};
}

// Takes the first entry strictly above key and steps back once. For A, B, B, C and the key B that
// is C, then the second B. If nothing is above, the last entry of the tag is the answer; if even
// the first entry is above, the step back leaves out invalid.
Status Cursor::ascLastNotAbove(const uint8_t *key, size_t length, Pos &out)
{
    Pos p;
    if (dbf::Status failed = ascLowerBound(key, length, true, p); !failed.isOk())
        return failed;
    if (!p.valid())
        return ascLast(out);
    if (dbf::Status failed = step(p, -1); !failed.isOk())
        return failed;
    out = p;
    return {};
}

// Confirms that the parent entry leading to this leaf equals the leaf's last key and record
// number. A leaf whose count was lowered still has intact links and ordered keys, so only this
// comparison reveals the loss.
Status Cursor::checkLeafEnd(Node &leaf)
{
    // An empty leaf has no last entry to compare. The result is remembered in the node, so going
    // back and forth over a cached leaf costs one search, not one per crossing.
    if (leaf.count() == 0 || leaf.endChecked)
        return {};
    const uint8_t *key = leaf.key(leaf.count() - 1);
    const uint32_t recno = leaf.recnos.back();
    const Tag &tag = tagRef();
    // The way a search for that entry goes down (as Bag::descend), until the step to the leaf.
    auto cur = m_bag.node(tag, tag.root);
    for (int depth = 0; cur && !(*cur)->isLeaf() && depth <= kMaxDepth; ++depth) {
        const Node &n = **cur;
        if (n.count() == 0)
            break;
        // When every entry is smaller than the one sought, the search goes on in the last child
        // instead of past the end.
        const size_t i =
            std::min(partitionPoint(
                         n.count(),
                         [&](size_t k) { return compareEntries(n.key(k), n.recnos[k], key, recno, m_keyLength) >= 0; }),
                     n.count() - 1);
        if (n.children[i] == leaf.offset) {
            // The right leaf under a different last entry: leave the loop with cur on the branch,
            // which leads to the Corrupt status below.
            if (compareEntries(n.key(i), n.recnos[i], key, recno, m_keyLength) != 0)
                break;
            leaf.endChecked = true;
            return {};
        }
        cur = m_bag.node(tag, n.children[i]);
    }
    if (!cur)
        return cur.status();
    // A tag of a single leaf has no parent entry to compare with, so the loop did not run and cur
    // is the leaf itself.
    if ((*cur)->offset == leaf.offset && tag.root == leaf.offset) {
        leaf.endChecked = true; // the root itself
        return {};
    }
    return corruption(m_bag.path(), leaf.offset, "the last key of a leaf is not its parent's");
}

Status Cursor::step(Pos &p, int direction, bool leaving)
{
    const Tag &tag = tagRef();
    Node *n = p.leaf.get();
    if (n->count() > 0) {
        if (direction > 0 && p.index + 1 < n->count()) {
            ++p.index;
            return {};
        }
        if (direction < 0 && p.index > 0) {
            --p.index;
            return {};
        }
    }
    // A walk checks each leaf as it leaves it: a leaf that lost its last keys (a lowered
    // count) would otherwise pass for whole. One search from the root a leaf.
    if (leaving) {
        if (dbf::Status failed = checkLeafEnd(*n); !failed.isOk())
            return failed;
    }
    // Hop to the neighbour leaf, skipping empty ones; every hop must keep the order.
    std::shared_ptr<Node> from = p.leaf;
    // Points into the starting leaf, which p keeps alive until it is reassigned, even after from
    // has moved on over empty leaves. When the start is empty there is nothing to compare with and
    // the order check is skipped.
    const uint8_t *lastKey = from->count() ? from->key(p.index) : nullptr;
    uint32_t lastRec = from->count() ? from->recnos[p.index] : 0;
    // A chain cannot have more distinct leaves than the file has pages. The bound matters for
    // rings of empty leaves, which the key comparison below cannot notice.
    const uint64_t maxHops = m_bag.m_fileSize / kPageSize + 1;
    for (uint64_t hop = 0;; ++hop) {
        const uint32_t next = direction > 0 ? from->right : from->left;
        if (next == kNoPage) {
            p = Pos{};
            return {};
        }
        if (hop > maxHops)
            return corruption(m_bag.path(), from->offset, "leaf chain forms a cycle");
        auto nb = m_bag.node(tag, next);
        if (!nb)
            return nb.status();
        std::shared_ptr<Node> to = *nb;
        // The neighbour must point back to the leaf we came from. A one-sided link means a damaged
        // chain, and following it could skip or repeat entries.
        if (!to->isLeaf() || (direction > 0 ? to->left : to->right) != from->offset)
            return corruption(m_bag.path(), from->offset, "leaf sibling links broken");
        if (to->count() > 0) {
            const size_t idx = direction > 0 ? 0 : to->count() - 1;
            if (lastKey) {
                const int c = compareEntries(to->key(idx), to->recnos[idx], lastKey, lastRec, m_keyLength);
                // Equality counts as an error too: key and record number together are unique in a
                // tag, so meeting the same pair again means that the chain repeats.
                if (direction > 0 ? c <= 0 : c >= 0)
                    return corruption(m_bag.path(), to->offset, "leaf keys out of order across pages");
            }
            p = Pos{to, idx};
            return {};
        }
        from = to;
    }
}

// Gives the place of the current entry in the tree as it is now. While the generation is unchanged
// the stored position serves; otherwise the saved key and record number are searched anew. exact
// is false when the entry is gone: p is then its successor in storage order, or invalid if there
// is none.
Status Cursor::sync(Pos &p, bool &exact)
{
    exact = true;
    if (m_generation == m_bag.generation() && m_pos.valid()) {
        p = m_pos;
        return {};
    }
    // The bag changed: find the entry again, or the next greater one.
    const Tag &tag = tagRef();
    std::vector<Bag::PathStep> path;
    std::shared_ptr<Node> leaf;
    if (dbf::Status failed = m_bag.descend(tag, m_key.data(), m_recno, path, leaf); !failed.isOk())
        return failed;
    const size_t kl = static_cast<size_t>(m_keyLength);
    size_t i = partitionPoint(leaf->count(), [&](size_t k) {
        return compareEntries(leaf->key(k), leaf->recnos[k], m_key.data(), m_recno, m_keyLength) >= 0;
    });
    p = Pos{leaf, i};
    if (i == leaf->count()) {
        // Standing on the last entry makes the step leave this leaf: all its entries are smaller
        // than the saved one, so the successor can only be further right.
        if (leaf->count() > 0)
            p.index = leaf->count() - 1;
        if (dbf::Status failed = step(p, +1); !failed.isOk())
            return failed;
        exact = false; // an invalid p now means: behind the last entry
        return {};
    }
    exact = std::memcmp(leaf->key(i), m_key.data(), kl) == 0 && leaf->recnos[i] == m_recno;
    return {};
}

void Cursor::setPosition(const Pos &p)
{
    m_pos = p;
    m_generation = m_bag.generation();
    // Key and record number are copied because the node is only good for this generation; sync
    // needs them to find the place again after a change. Requires a valid p. The BOF mark is left
    // to the callers.
    m_key.assign(p.leaf->key(p.index), p.leaf->key(p.index) + m_keyLength);
    m_recno = p.leaf->recnos[p.index];
    m_on = true;
    m_eof = false;
}

void Cursor::setEof()
{
    m_pos = Pos{};
    m_on = false;
    m_eof = true;
}

// First in traversal order: the lowest entry of an ascending tag, the highest of a descending one.
// An empty scope gives Ok with an invalid out.
Status Cursor::firstInScope(Pos &out)
{
    Pos p;
    if (!m_descending) {
        if (low().empty()) {
            if (dbf::Status failed = ascFirst(p); !failed.isOk())
                return failed;
        } else {
            if (dbf::Status failed =
                    ascLowerBound(reinterpret_cast<const uint8_t *>(low().data()), low().size(), false, p);
                !failed.isOk())
                return failed;
        }
        // The search honoured one bound only. With the keys A and D and a scope from B to C it
        // finds D, which lies past the other end, so the scope is empty.
        if (p.valid() && !belowHigh(p))
            p = Pos{};
    } else {
        if (high().empty()) {
            if (dbf::Status failed = ascLast(p); !failed.isOk())
                return failed;
        } else {
            if (dbf::Status failed =
                    ascLastNotAbove(reinterpret_cast<const uint8_t *>(high().data()), high().size(), p);
                !failed.isOk())
                return failed;
        }
        if (p.valid() && !aboveLow(p))
            p = Pos{};
    }
    out = p;
    return {};
}

// Mirror image of firstInScope: the search starts from the opposite bound, and the entry found is
// tested against the other one.
Status Cursor::lastInScope(Pos &out)
{
    Pos p;
    if (!m_descending) {
        if (high().empty()) {
            if (dbf::Status failed = ascLast(p); !failed.isOk())
                return failed;
        } else {
            if (dbf::Status failed =
                    ascLastNotAbove(reinterpret_cast<const uint8_t *>(high().data()), high().size(), p);
                !failed.isOk())
                return failed;
        }
        if (p.valid() && !aboveLow(p))
            p = Pos{};
    } else {
        if (low().empty()) {
            if (dbf::Status failed = ascFirst(p); !failed.isOk())
                return failed;
        } else {
            if (dbf::Status failed =
                    ascLowerBound(reinterpret_cast<const uint8_t *>(low().data()), low().size(), false, p);
                !failed.isOk())
                return failed;
        }
        if (p.valid() && !belowHigh(p))
            p = Pos{};
    }
    out = p;
    return {};
}

Status Cursor::first()
{
    return toEnd(true);
}

Status Cursor::last()
{
    return toEnd(false);
}

// first() and last(): the entry at that end of the scope, or eof (with bof) when the
// scope holds none.
Status Cursor::toEnd(bool front)
{
    if (dbf::Status failed = checkTag(); !failed.isOk())
        return failed;
    if (dbf::Status failed = m_bag.begin(LockMode::Shared); !failed.isOk())
        return failed;
    Pos p;
    // A failure is kept in st instead of returned at once, so that the begin above is matched by
    // an end on every path. The other methods that take the lock do the same.
    Status st = front ? firstInScope(p) : lastInScope(p);
    m_bof = false;
    if (st) {
        if (p.valid())
            setPosition(p);
        else {
            setEof();
            m_bof = true;
        }
    }
    return m_bag.end(st, false);
}

Status Cursor::next()
{
    // At eof another next stays there and succeeds; a cursor not yet positioned starts at the
    // first entry.
    if (m_eof)
        return {};
    if (!m_on)
        return first();
    return move(&Cursor::nextHere);
}

Status Cursor::prev()
{
    // From eof, prev goes to the last entry of the scope, so a loop can turn back after running
    // off the end.
    if (m_eof || !m_on)
        return last();
    return move(&Cursor::prevHere);
}

Status Cursor::move(Status (Cursor::*here)())
{
    // Most steps stay within cached pages: one read of the counter instead of lock, read
    // and unlock. Under a held lock the normal path is already that cheap.
    if (m_bag.m_depth == 0) {
        // nextHere and prevHere change the cursor only when they succeed. A try that fails on the
        // cache therefore leaves the old place intact, and the same step can be repeated under the
        // lock.
        auto served = m_bag.fromCache([&] { return (this->*here)(); });
        if (served && *served)
            return {};
    }
    if (dbf::Status failed = m_bag.begin(LockMode::Shared); !failed.isOk())
        return failed;
    return m_bag.end((this->*here)(), false);
}

// True if p lies strictly beyond the saved entry in the given traversal direction. Descending
// flips the sign: for next (+1) a smaller entry gives c < 0, and -1 times a negative c is
// positive. The same entry again gives 0 and fails.
bool Cursor::follows(const Pos &p, int direction) const
{
    const int c = compareEntries(p.leaf->key(p.index), p.leaf->recnos[p.index], m_key.data(), m_recno, m_keyLength);
    return (m_descending ? -direction : direction) * c > 0;
}

// REQUIRES: onEntry(); the lock is held or the bag serves from its cache.
Status Cursor::nextHere()
{
    Pos p;
    bool exact = true;
    Status st = sync(p, exact);
    if (st) {
        // Ascending: the entry after; descending: the one before. A vanished entry already
        // left us on its successor.
        if (!m_descending) {
            if (exact && p.valid())
                st = step(p, +1, true);
        } else {
            // One step back is right whether or not the entry still exists, since the entry before
            // its successor is also the one before it. An invalid p means it stood behind all
            // others, so the last entry comes next.
            st = p.valid() ? step(p, -1, true) : ascLast(p);
        }
    }
    if (st && p.valid() && !follows(p, +1))
        st = corruption(m_bag.path(), p.leaf->offset, "index entries out of order");
    if (st) {
        m_bof = false;
        // Leaving the scope counts as eof, just like running off the tag.
        if (p.valid() && aboveLow(p) && belowHigh(p))
            setPosition(p);
        else
            setEof();
    }
    return st;
}

Status Cursor::prevHere()
{
    Pos p;
    bool exact = true;
    Status st = sync(p, exact);
    if (st) {
        if (!m_descending) {
            // Ascending prev is the same storage move as descending next: one back from the entry
            // or its successor, or the last entry if there is no successor.
            st = p.valid() ? step(p, -1, true) : ascLast(p);
        } else if (exact && p.valid()) {
            st = step(p, +1, true);
        }
    }
    if (st && p.valid() && !follows(p, -1))
        st = corruption(m_bag.path(), p.leaf->offset, "index entries out of order");
    if (st) {
        if (p.valid() && aboveLow(p) && belowHigh(p)) {
            setPosition(p);
            m_bof = false;
        } else {
            // Before the first key: stand on the first one with the BOF mark.
            Pos f;
            st = firstInScope(f);
            if (st) {
                if (f.valid())
                    setPosition(f);
                else
                    setEof();
                m_bof = true;
            }
        }
    }
    return st;
}

// Goes to the first entry in traversal order that is at or past key, and returns whether its
// prefix equals key. When nothing matches, the cursor still stands on that nearest entry, or at
// eof if the scope has none left.
Result<bool> Cursor::seek(const uint8_t *key, size_t length)
{
    if (dbf::Status failed = checkTag(); !failed.isOk())
        return failed;
    if (dbf::Status failed = m_bag.begin(LockMode::Shared); !failed.isOk())
        return failed;
    Pos p;
    Status st;
    if (!m_descending) {
        st = ascLowerBound(key, length, false, p);
        // The key may lie before the scope, in which case the search starts at the scope's first
        // entry. That can still be a hit: with the low bound "AB", seeking "A" may land on "AB1".
        if (st && p.valid() && !aboveLow(p))
            st = firstInScope(p);
    } else {
        // Among entries that share the prefix this picks the highest, which a descending traversal
        // meets first.
        st = ascLastNotAbove(key, length, p);
        if (st && p.valid() && !belowHigh(p))
            st = firstInScope(p);
    }
    bool found = false;
    if (st) {
        m_bof = false;
        if (p.valid() && aboveLow(p) && belowHigh(p)) {
            setPosition(p);
            found = comparePrefix(p.leaf->key(p.index), key, length) == 0;
        } else {
            setEof();
        }
    }
    st = m_bag.end(st, false);
    if (!st)
        return st;
    return found;
}

// Positions on exactly this key and record number. Unlike seek it accepts no neighbour: an entry
// that is missing or outside the scope leaves the cursor at eof and returns false. key must hold
// the full key length.
Result<bool> Cursor::goTo(const uint8_t *key, uint32_t recno)
{
    if (dbf::Status failed = checkTag(); !failed.isOk())
        return failed;
    if (dbf::Status failed = m_bag.begin(LockMode::Shared); !failed.isOk())
        return failed;
    std::vector<Bag::PathStep> path;
    std::shared_ptr<Node> leaf;
    Status st = m_bag.descend(tagRef(), key, recno, path, leaf);
    bool found = false;
    if (st) {
        const size_t i = partitionPoint(leaf->count(), [&](size_t k) {
            return compareEntries(leaf->key(k), leaf->recnos[k], key, recno, m_keyLength) >= 0;
        });
        Pos p{leaf, i};
        // The index test has to come first: i equals the count when all entries are smaller, and
        // the terms after it read the entry at i.
        found = i < leaf->count() && leaf->recnos[i] == recno &&
                std::memcmp(leaf->key(i), key, static_cast<size_t>(m_keyLength)) == 0 && aboveLow(p) && belowHigh(p);
        m_bof = false;
        if (found)
            setPosition(p);
        else
            setEof();
    }
    st = m_bag.end(st, false);
    if (!st)
        return st;
    return found;
}

// ---- key numbers --------------------------------------------------------------------------

Status Cursor::buildLeafIndex()
{
    // Maps each leaf's offset to the number of entries before it, so a key number needs no further
    // walk. Leaves with 10, 8 and 12 entries give 0, 10 and 18, total 30. It covers the whole tag
    // regardless of scope, so only a change of the bag outdates it.
    if (m_leafIndex.generation == m_bag.generation())
        return {};
    m_leafIndex.before.clear();
    m_leafIndex.total = 0;
    Pos p;
    if (dbf::Status failed = ascFirst(p); !failed.isOk())
        return failed;
    while (p.valid()) {
        m_leafIndex.before.emplace(p.leaf->offset, m_leafIndex.total);
        m_leafIndex.total += p.leaf->count();
        // From the leaf's last entry the step goes straight to the next leaf, so the walk costs
        // one step per leaf, not one per entry.
        p.index = p.leaf->count() - 1;
        if (dbf::Status failed = step(p, +1); !failed.isOk())
            return failed; // the next leaf's first key, or none
    }
    // Stamped only after a complete walk, so that one that failed midway is not taken for a
    // finished index.
    m_leafIndex.generation = m_bag.generation();
    return {};
}

// Builds the same index as buildLeafIndex, but in slices: it stops when the time is up, keeps its
// place in m_partial and returns false; a later call resumes there. True means that the index is
// ready.
Result<bool> Cursor::countLeaves(std::chrono::steady_clock::time_point until)
{
    if (dbf::Status failed = checkTag(); !failed.isOk())
        return failed;
    if (dbf::Status failed = m_bag.begin(LockMode::Shared); !failed.isOk())
        return failed;
    Status st;
    bool done = m_leafIndex.generation == m_bag.generation();
    // A count begun on an earlier state of the bag cannot be continued, as leaves may have changed
    // since; it starts over.
    if (!done && (!m_partial.active || m_partial.generation != m_bag.generation())) {
        m_partial = {};
        m_partial.active = true;
        m_partial.generation = m_bag.generation();
        st = ascFirst(m_partial.next);
    }
    // The clock is read every few leaves: a leaf from the cache takes well under a microsecond.
    for (size_t n = 0; !done && st && m_partial.next.valid(); ++n) {
        // The first look at the clock comes after 31 leaves, so each call makes progress even if
        // the deadline has already passed.
        if (n % 32 == 31 && std::chrono::steady_clock::now() >= until)
            break;
        Pos &p = m_partial.next;
        if (!m_partial.counted.before.emplace(p.leaf->offset, m_partial.counted.total).second) {
            st = corruption(m_bag.path(), p.leaf->offset, "leaf links run in a circle");
            break;
        }
        m_partial.counted.total += p.leaf->count();
        p.index = p.leaf->count() - 1;
        st = step(p, +1); // the next leaf's first key, or none
    }
    // Only a walk that ran off the chain without an error is published. An empty tag gets here at
    // once with a total of 0.
    if (!done && st && !m_partial.next.valid()) {
        m_leafIndex = std::move(m_partial.counted);
        m_leafIndex.generation = m_partial.generation;
        m_partial = {};
        done = true;
    }
    if (!st)
        m_partial = {};
    st = m_bag.end(st, false);
    if (!st)
        return st;
    return done;
}

// Zero-based rank of p in the whole tag in storage order: index 3 in a leaf with 10 entries before
// it gives 13. Requires a valid p.
Result<uint64_t> Cursor::absoluteIndex(const Pos &p)
{
    if (dbf::Status failed = buildLeafIndex(); !failed.isOk())
        return failed;
    auto it = m_leafIndex.before.find(p.leaf->offset);
    if (it == m_leafIndex.before.end())
        return corruption(m_bag.path(), p.leaf->offset, "leaf not reachable from the first one");
    return it->second + p.index;
}

// Gives the scope as the half-open range [begin, end) of storage-order ranks, whatever the
// direction of traversal.
Status Cursor::scopeRange(uint64_t &begin, uint64_t &end)
{
    if (dbf::Status failed = buildLeafIndex(); !failed.isOk())
        return failed;
    begin = 0;
    end = m_leafIndex.total;
    if (!m_top.empty() || !m_bottom.empty()) {
        // Scope bounds in ascending terms, whatever the traversal direction.
        const std::string &lo = m_descending ? m_bottom : m_top;
        const std::string &hi = m_descending ? m_top : m_bottom;
        if (!lo.empty()) {
            Pos p;
            if (dbf::Status failed = ascLowerBound(reinterpret_cast<const uint8_t *>(lo.data()), lo.size(), false, p);
                !failed.isOk())
                return failed;
            if (!p.valid()) {
                // Nothing reaches the low bound, so the range is empty.
                begin = end;
            } else {
                auto i = absoluteIndex(p);
                if (!i)
                    return i.status();
                begin = *i;
            }
        }
        if (!hi.empty()) {
            Pos p;
            // The strict search finds the first entry above the high bound, whose rank is the
            // exclusive end. If there is none, the end stays at the total.
            if (dbf::Status failed = ascLowerBound(reinterpret_cast<const uint8_t *>(hi.data()), hi.size(), true, p);
                !failed.isOk())
                return failed;
            if (p.valid()) {
                auto i = absoluteIndex(p);
                if (!i)
                    return i.status();
                end = *i;
            }
        }
        // Crossed bounds, low above high, would give a negative range; keyCount subtracts unsigned
        // numbers and relies on end >= begin.
        if (end < begin)
            end = begin;
    }
    return {};
}

// Estimates from a single descent what share of the tag lies before an entry, taking all subtrees
// of a node as equally large. The lock must be held by the caller.
Result<double> Cursor::ascendingFraction(const uint8_t *key, uint32_t recno)
{
    std::vector<Bag::PathStep> path;
    std::shared_ptr<Node> leaf;
    if (dbf::Status failed = m_bag.descend(tagRef(), key, recno, path, leaf); !failed.isOk())
        return failed;
    // Each level narrows the share of the tag by its entry among the node's entries.
    double fraction = 0, share = 1;
    // Example: entry 2 of 4 in the root gives 0.5 and leaves a share of 0.25; index 5 of 10 in the
    // leaf adds 0.125, together 0.625. The minimum of 1 avoids dividing by an empty node's count.
    for (const Bag::PathStep &step : path) {
        const double n = double(std::max<size_t>(step.node->count(), 1));
        fraction += share * double(step.index) / n;
        share /= n;
    }
    const size_t i = partitionPoint(leaf->count(), [&](size_t k) {
        return compareEntries(leaf->key(k), leaf->recnos[k], key, recno, m_keyLength) >= 0;
    });
    fraction += share * double(i) / double(std::max<size_t>(leaf->count(), 1));
    return fraction;
}

// Relative place within the scope from 0 to 1 in traversal order, without counting leaves. It
// costs a few descents where keyNo may have to walk the whole leaf chain.
Result<double> Cursor::placeEstimate()
{
    if (dbf::Status failed = checkTag(); !failed.isOk())
        return failed;
    if (!m_on || m_eof)
        return 0.0;
    if (dbf::Status failed = m_bag.begin(LockMode::Shared); !failed.isOk())
        return failed;
    const std::vector<uint8_t> key = m_key;
    const uint32_t recno = m_recno;
    double place = 0;
    Status st;
    // A block that runs once: each break lands on the common end of the lock below.
    do {
        auto here = ascendingFraction(key.data(), recno);
        if (!here) {
            st = here.status();
            break;
        }
        // Between the first and the last entry of the scope, in ascending terms.
        Pos lo, hi;
        // For a descending tag the last entry of the scope is the lowest in storage order, so the
        // two ends swap roles.
        st = m_descending ? lastInScope(lo) : firstInScope(lo);
        if (st)
            st = m_descending ? firstInScope(hi) : lastInScope(hi);
        if (!st)
            break;
        if (!lo.valid() || !hi.valid())
            break;
        auto from = ascendingFraction(lo.leaf->key(lo.index), lo.leaf->recnos[lo.index]);
        auto to = ascendingFraction(hi.leaf->key(hi.index), hi.leaf->recnos[hi.index]);
        if (!from || !to) {
            st = !from ? from.status() : to.status();
            break;
        }
        const double span = *to - *from;
        // Example: 0.625 between 0.5 and 0.75 gives 0.5. The clamp covers a current entry that
        // lies outside a scope set later, and the span test avoids dividing by zero when both ends
        // coincide.
        place = span > 0 ? std::clamp((*here - *from) / span, 0.0, 1.0) : 0.0;
        if (m_descending)
            place = 1 - place;
    } while (false);
    st = m_bag.end(st, false);
    if (!st)
        return st;
    return place;
}

Result<uint64_t> Cursor::keyCount()
{
    if (dbf::Status failed = checkTag(); !failed.isOk())
        return failed;
    if (dbf::Status failed = m_bag.begin(LockMode::Shared); !failed.isOk())
        return failed;
    uint64_t begin = 0, end = 0;
    Status st = scopeRange(begin, end);
    st = m_bag.end(st, false);
    if (!st)
        return st;
    return end - begin;
}

// One-based number of the current entry within the scope in traversal order; 0 when the cursor is
// on no entry or its place lies outside the scope.
Result<uint64_t> Cursor::keyNo()
{
    if (dbf::Status failed = checkTag(); !failed.isOk())
        return failed;
    if (!m_on)
        return uint64_t(0);
    if (dbf::Status failed = m_bag.begin(LockMode::Shared); !failed.isOk())
        return failed;
    Pos p;
    bool exact = true;
    Status st = sync(p, exact);
    uint64_t result = 0;
    if (st && p.valid()) {
        uint64_t begin = 0, end = 0;
        st = scopeRange(begin, end);
        // Passes an earlier failure on as the result, so that one test covers both calls.
        auto abs = st ? absoluteIndex(p) : Result<uint64_t>(st);
        if (!abs)
            st = abs.status();
        else if (*abs >= begin && *abs < end)
            result = m_descending ? end - *abs : *abs - begin + 1;
    }
    st = m_bag.end(st, false);
    if (!st)
        return st;
    return result;
}

} // namespace dbf::cdx
