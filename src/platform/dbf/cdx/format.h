// On-disk layout of FoxPro compound index (CDX) files: 512-byte pages, 1024-byte headers
// for the tag directory (at offset 0) and for every tag. All integers little-endian except
// the record numbers and child pointers of interior entries (big-endian).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace dbf::cdx {

constexpr uint32_t kPageSize = 512;
constexpr uint32_t kHeaderSize = 1024;
constexpr uint32_t kNoPage = 0xFFFFFFFFu;
constexpr int kMaxKeyLength = 240;
constexpr int kTagNameLength = 10;
// The CDX lock: shared while reading, exclusive while writing.
constexpr int64_t kLockOffset = 0x7FFFFFFE;

// Header (directory and tags).
namespace header {
constexpr int kRoot = 0;
constexpr int kFreeList = 4;
constexpr int kCounter = 8;
constexpr int kKeyLength = 12;
constexpr int kOptions = 14;
constexpr int kSignature = 15;
constexpr int kDescending = 502;
constexpr int kForStart = 504;
constexpr int kForLength = 506;
constexpr int kKeyStart = 508;
constexpr int kKeyExprLength = 510;
constexpr int kPool = 512;
constexpr int kPoolSize = 512;
} // namespace header

namespace option {
constexpr uint8_t kUnique = 0x01;
constexpr uint8_t kCandidate = 0x04;
constexpr uint8_t kHasFor = 0x08;
constexpr uint8_t kCompact = 0x20;
constexpr uint8_t kCompound = 0x40;
constexpr uint8_t kDirectory = 0x80;
} // namespace option

// Node header of every page.
namespace node {
constexpr int kAttributes = 0;
constexpr int kCount = 2;
constexpr int kLeft = 4;
constexpr int kRight = 8;
constexpr int kInteriorEntries = 12;
constexpr uint16_t kRootBit = 0x01;
constexpr uint16_t kLeafBit = 0x02;
} // namespace node

// Leaf node fields after the node header.
namespace leaf {
constexpr int kFreeBytes = 12;
constexpr int kRecnoMask = 14;
constexpr int kDupMask = 18;
constexpr int kTrailMask = 19;
constexpr int kRecnoBits = 20;
constexpr int kDupBits = 21;
constexpr int kTrailBits = 22;
constexpr int kEntryBytes = 23;
constexpr int kEntries = 24;
constexpr int kSpace = static_cast<int>(kPageSize) - kEntries; // 488 bytes for entries and keys
} // namespace leaf

// The fixed part of a header as it lies on disk, for the size check of the layout above.
#pragma pack(push, 1)
struct HeaderLayout
{
    uint32_t root;
    uint32_t freeList;
    uint32_t counter;
    uint16_t keyLength;
    uint8_t options;
    uint8_t signature;
    uint8_t reserved[486];
    uint16_t descending;
    uint16_t forStart;
    uint16_t forLength;
    uint16_t keyStart;
    uint16_t keyLengthWithNul;
    uint8_t pool[512];
};
struct LeafHeaderLayout
{
    uint16_t attributes;
    uint16_t count;
    uint32_t left;
    uint32_t right;
    uint16_t freeBytes;
    uint32_t recnoMask;
    uint8_t dupMask;
    uint8_t trailMask;
    uint8_t recnoBits;
    uint8_t dupBits;
    uint8_t trailBits;
    uint8_t entryBytes;
};
#pragma pack(pop)
static_assert(sizeof(HeaderLayout) == kHeaderSize);
static_assert(offsetof(HeaderLayout, descending) == header::kDescending);
static_assert(sizeof(LeafHeaderLayout) == leaf::kEntries);

inline uint16_t get16(const uint8_t *p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
inline uint32_t get32(const uint8_t *p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}
inline uint32_t get32be(const uint8_t *p)
{
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
           (static_cast<uint32_t>(p[2]) << 8) | static_cast<uint32_t>(p[3]);
}
inline void put16(uint8_t *p, uint16_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
inline void put32(uint8_t *p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}
inline void put32be(uint8_t *p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

// Bits needed for a value (0 for 0).
inline int bitLength(uint64_t v)
{
    int n = 0;
    while (v) {
        ++n;
        v >>= 1;
    }
    return n;
}

} // namespace dbf::cdx
