// One B-tree page of a CDX tag, decoded: full keys with their record numbers (and child
// pages for interior nodes). Decoding checks every bit field against the page bounds and
// the key order, so a damaged page is a Corrupt status and never a wild read.
#pragma once

#include "platform/dbf/cdx/format.h"
#include "platform/dbf/status.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace dbf::cdx {

// How much of a leaf's space encodeNode would take, kept by the key insert so that its "does
// the leaf still fit" check does not encode the page. It describes the node only while
// `count` equals the node's count(): whoever changes a leaf's entries other than through
// notePackedInsert calls reset().
struct LeafPacking
{
    static constexpr size_t kUnknown = ~size_t(0);
    size_t count = kUnknown;
    int keyBytes = 0;      // key bytes the entries store, under the counts' cap below
    uint32_t maxRecno = 0; // which gives the entry format
    int countBits = 0;     // duplicate and trailing count bits keyBytes was counted with

    void reset() { count = kUnknown; }
};

struct Node
{
    uint32_t offset = 0;
    uint16_t attributes = 0;
    uint32_t left = kNoPage;
    uint32_t right = kNoPage;
    int keyLength = 0;
    std::vector<uint8_t> keys;      // count() keys of keyLength bytes, ascending
    std::vector<uint32_t> recnos;   // record number of each key
    std::vector<uint32_t> children; // interior nodes: page holding keys up to key(i)
    LeafPacking packing;            // leaves: see LeafPacking
    // Leaves: a walk found the last entry to be the parent's entry for this page (checked
    // once a decode; a write of the page asks again).
    bool endChecked = false;

    bool isLeaf() const { return (attributes & node::kLeafBit) != 0; }
    bool isRoot() const { return (attributes & node::kRootBit) != 0; }
    size_t count() const { return recnos.size(); }
    const uint8_t *key(size_t i) const { return keys.data() + i * static_cast<size_t>(keyLength); }
};

// Bit layout of a leaf's entries.
struct LeafFormat
{
    int recnoBits = 0;
    int dupBits = 0;
    int trailBits = 0;
    int entryBytes = 0;
};

// The layout this writer uses for a leaf whose largest record number is maxRecno: count bits
// of the key length's bit length, record bits filling whole bytes, 2 to 4 bytes an entry.
LeafFormat chooseLeafFormat(int keyLength, uint32_t maxRecno);

// How a leaf stores one key: `dup` leading bytes taken from the previous key, `trail` pad
// bytes cut from the end, the rest stored.
struct PackedKey
{
    int dup = 0;
    int trail = 0;
    int stored(int keyLength) const { return keyLength - dup - trail; }
};
// The packing of `key` after `previous` (null: the first key of a leaf), whose own trail was
// previousTrail. The shared part never reaches into the previous key's cut-off pad: readers
// that restore a cut-off tail as NUL bytes would copy those into this key.
PackedKey packKey(const uint8_t *previous, int previousTrail, const uint8_t *key, int keyLength, uint8_t pad,
                  int dupCap, int trailCap);

// Keys of an interior page.
inline int interiorCapacity(int keyLength)
{
    return static_cast<int>(kPageSize - node::kInteriorEntries) / (keyLength + 8);
}

// Order of index entries: key bytes (unsigned), then record number.
int compareEntries(const uint8_t *a, uint32_t recA, const uint8_t *b, uint32_t recB, int keyLength);

// Decodes the page at `offset`; a Corrupt status names file and page on any contradiction.
Status decodeNode(const uint8_t *page, uint32_t offset, int keyLength, uint8_t pad, const std::string &file, Node &out);
// Encodes into one page. Returns false (page undefined) when the entries do not fit.
bool encodeNode(const Node &node, uint8_t pad, uint8_t *page);

// Whether encodeNode would fit the node into one page, without encoding it. A leaf answers
// from its packing, counting it first when it is not known.
bool nodeFits(Node &node, uint8_t pad);
// Brings the leaf's packing up to date after one entry was inserted at pos: the new entry's
// stored bytes and its successor's change, nothing else (the whole leaf is counted when the
// packing did not describe the leaf before the insert, or the insert changed the format).
void notePackedInsert(Node &leaf, size_t pos, uint8_t pad);

// Whether a leading or trailing part of a leaf, [0, to) or [from, count()), fits one page on
// its own, as encodeNode of that slice would answer: the entries' stored bytes are counted
// once, so each question is a few additions (a part whose format caps the counts otherwise
// than the whole leaf is counted on its own).
class LeafParts
{
public:
    LeafParts(const Node &leaf, uint8_t pad);
    bool fits(size_t from, size_t to) const;

private:
    const Node &m_leaf;
    uint8_t m_pad;
    int m_countBits = 0;
    std::vector<int> m_storedBefore;   // stored key bytes of entries [0, i)
    std::vector<int> m_dup;            // entry i's bytes taken from entry i - 1
    std::vector<uint32_t> m_maxBefore; // largest record number of [0, i)
    std::vector<uint32_t> m_maxFrom;   // largest record number of [i, count())
};

} // namespace dbf::cdx
