// A position in one tag of a bag: first/last/next/prev in the tag's order (or reversed),
// soft seek with a separate found result, prefix scopes. Each call takes the shared CDX lock
// (unless the caller holds a Bag::LockGuard) and re-finds its place by key and record number
// when the bag changed since the last call, so another workstation's writes are seen. next()
// and prev() skip the lock when the change counter is unchanged and the cache has the pages.
//
// How to use (DBSERVER side):
//   Cursor c(bag, tagIndex);            // direction from the tag's descending flag
//   c.setScope(top, bottom);            // key prefixes in traversal order; empty = open end
//   c.first(); while (!c.eof()) { c.recno(); c.next(); }
//   auto found = c.seek(key, len);      // soft: stands on the next key in order when not found
//   c.goTo(key, recno);                 // after GOTO: the entry of the current record
//   c.keyNo(), c.keyCount()             // ORDERKEYNO / ORDERKEYCOUNT within the scope
// seek() always stands on the next key when not found (soft); a hard SEEK is the server's
// eof() when found is false. Skipping over deleted records or filters is the server's loop.
// Moving past the last key sets eof(); prev() before the first sets bof() and stands on the
// first key (as SKIP -1 at the top does); prev() from eof() goes to the last key.
#pragma once

#include "platform/dbf/cdx/bag.h"

#include <chrono>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace dbf::cdx {

class Cursor
{
public:
    Cursor(Bag &bag, size_t tag);

    size_t tag() const { return m_tag; }
    int keyLength() const { return m_keyLength; }
    bool descending() const { return m_descending; }
    void setDescending(bool descending) { m_descending = descending; }
    // Scope bounds as key prefixes (raw key bytes; numeric scopes as whole 8-byte keys).
    // top bounds the first key in traversal order, bottom the last.
    void setScope(std::string top, std::string bottom);
    void clearScope() { setScope({}, {}); }
    const std::string &topScope() const { return m_top; }
    const std::string &bottomScope() const { return m_bottom; }

    Status first();
    Status last();
    Status next();
    Status prev();
    // Soft seek over the first `length` bytes of the keys (a prefix when shorter than the key).
    Result<bool> seek(const uint8_t *key, size_t length);
    Result<bool> seek(const std::string &key)
    {
        return seek(reinterpret_cast<const uint8_t *>(key.data()), key.size());
    }
    // Stands on exactly this entry; false (and eof) when the tag does not hold it or it lies
    // outside the scope.
    Result<bool> goTo(const uint8_t *key, uint32_t recno);

    // Keys within the scope (ORDERKEYCOUNT), and the current key's place among them in
    // traversal order, 1-based (ORDERKEYNO; 0 when not on a key). Both walk the tag's leaves
    // once after each change of the bag and answer from that count until the next one.
    Result<uint64_t> keyCount();
    Result<uint64_t> keyNo();
    // The same walk of the leaves a part at a time, each part under its own shared lock and
    // ending once `until` has passed: true when the walk is complete for the bag as it is
    // (keyCount and keyNo then answer without walking), false when there is more to walk. A
    // change of the bag between parts starts the walk again. For a grid that must stay
    // responsive while a large tag is counted.
    Result<bool> countLeaves(std::chrono::steady_clock::time_point until);
    // The current entry's place within the scope in traversal order, 0 (first) to 1 (last),
    // estimated from its path through the tree: a few pages, however large the tag. For a
    // grid's scroll bar before keyNo() and keyCount() are known. 0 when not on a key.
    Result<double> placeEstimate();

    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    bool onEntry() const { return m_on; }
    // REQUIRES: onEntry().
    const uint8_t *key() const { return m_key.data(); }
    std::string keyString() const { return std::string(m_key.begin(), m_key.end()); }
    uint32_t recno() const { return m_recno; }
    // Does the cursor still stand where its move found the entry, the bag unchanged since?
    // Then the entry is in the tag as it is now, even where a search by its key would not
    // find it (a damaged tree).
    bool standsAsFound() const { return m_on && m_pos.valid() && m_generation == m_bag.generation(); }

private:
    struct Pos
    {
        std::shared_ptr<Node> leaf;
        size_t index = 0;
        bool valid() const { return leaf != nullptr; }
    };

    const Tag &tagRef() const { return m_bag.m_tags[m_tag]; }
    Status checkTag() const;
    int comparePrefix(const uint8_t *entry, const std::string &bound) const;
    int comparePrefix(const uint8_t *entry, const uint8_t *key, size_t length) const;
    bool aboveLow(const Pos &p) const;
    bool belowHigh(const Pos &p) const;
    const std::string &low() const { return m_descending ? m_bottom : m_top; }
    const std::string &high() const { return m_descending ? m_top : m_bottom; }

    Status ascFirst(Pos &out);
    Status ascLast(Pos &out);
    // First entry whose prefix is >= key (> key when strict).
    Status ascLowerBound(const uint8_t *key, size_t length, bool strict, Pos &out);
    // Last entry whose prefix is <= key.
    Status ascLastNotAbove(const uint8_t *key, size_t length, Pos &out);
    // leaving: a walk's step; the leaf it leaves must end with its parent's entry.
    Status step(Pos &p, int direction, bool leaving = false);
    // Corrupt when the leaf's last entry is not its parent's entry for it (keys dropped from
    // the leaf, or a parent that would not lead a search to it).
    Status checkLeafEnd(Node &leaf);
    Status sync(Pos &p, bool &exact);
    Status move(Status (Cursor::*here)());
    Status nextHere();
    Status prevHere();
    Status toEnd(bool front);
    Status firstInScope(Pos &out);
    Status lastInScope(Pos &out);
    // Is p after (direction +1) or before (-1) the current entry in traversal order? A
    // move that breaks this met a damaged tree; it must never return the entry.
    bool follows(const Pos &p, int direction) const;
    void setPosition(const Pos &p);
    void setEof();
    // The estimated place of an entry among all keys of the tag in ascending order (0..1).
    Result<double> ascendingFraction(const uint8_t *key, uint32_t recno);
    // Ordinal of every leaf of the tag and the keys before it, for key numbers.
    Status buildLeafIndex();
    // 0-based place of an entry among all keys of the tag in ascending order.
    Result<uint64_t> absoluteIndex(const Pos &p);
    // The first and one past the last absolute index within the scope.
    Status scopeRange(uint64_t &begin, uint64_t &end);

    Bag &m_bag;
    size_t m_tag;
    int m_keyLength;
    bool m_descending;
    std::string m_top;
    std::string m_bottom;
    Pos m_pos;
    uint64_t m_generation = 0;
    std::vector<uint8_t> m_key;
    uint32_t m_recno = 0;
    bool m_on = false;
    bool m_eof = false;
    bool m_bof = false;
    struct LeafIndex
    {
        uint64_t generation = ~uint64_t(0);
        std::unordered_map<uint32_t, uint64_t> before; // leaf offset -> keys in earlier leaves
        uint64_t total = 0;
    } m_leafIndex;
    // A walk of countLeaves not yet complete: where it goes on, and what it has counted.
    struct PartialCount
    {
        bool active = false;
        uint64_t generation = 0;
        Pos next;
        LeafIndex counted;
    } m_partial;
};

} // namespace dbf::cdx
