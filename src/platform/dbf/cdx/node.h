// One B-tree page of a CDX tag, decoded: full keys with their record numbers (and child
// pages for interior nodes). Decoding checks every bit field against the page bounds and
// the key order, so a damaged page is a Corrupt status and never a wild read.
#pragma once

#include "platform/dbf/cdx/format.h"
#include "platform/dbf/status.h"

#include <cstdint>
#include <string>
#include <vector>

namespace dbf::cdx {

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

} // namespace dbf::cdx
