// The page codec: layouts chosen per node, and encode/decode round trips at the edges.
#include "platform/dbf/cdx/node.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace dbf::cdx;

TEST(LeafFormat, CountBitsFollowTheKeyLengthAndRecordBitsFillWholeBytes)
{
    struct Case
    {
        int keyLength;
        uint32_t maxRecno;
        LeafFormat expected;
    } cases[] = {
        {4, 16, {10, 3, 3, 2}},          // as Visual FoxPro writes a 4-byte integer tag
        {50, 3, {4, 6, 6, 2}},           // as Visual FoxPro writes a 50-byte character tag
        {3, 8, {12, 2, 2, 2}},           // the bit lengths of Harbour's 3-byte tag
        {10, 1536, {16, 4, 4, 3}},       // a tag directory
        {100, 100000, {18, 7, 7, 4}},    // member names: 17 record bits, rounded up to the byte
        {150, 100000, {24, 8, 8, 5}},    // full counts past four bytes: five bytes an entry
        {240, 134217727, {32, 8, 8, 6}}, // the largest table the lock scheme allows
    };
    for (const Case &c : cases) {
        const LeafFormat f = chooseLeafFormat(c.keyLength, c.maxRecno);
        EXPECT_EQ(f.recnoBits, c.expected.recnoBits) << c.keyLength << "/" << c.maxRecno;
        EXPECT_EQ(f.dupBits, c.expected.dupBits) << c.keyLength << "/" << c.maxRecno;
        EXPECT_EQ(f.trailBits, c.expected.trailBits) << c.keyLength << "/" << c.maxRecno;
        EXPECT_EQ(f.entryBytes, c.expected.entryBytes) << c.keyLength << "/" << c.maxRecno;
        EXPECT_GE(f.recnoBits, bitLength(c.maxRecno));
        EXPECT_LE(f.entryBytes, 6);
        EXPECT_LE(f.recnoBits, 32); // the page's record mask is 32 bits
        EXPECT_GE(f.dupBits, bitLength(uint64_t(c.keyLength))) << "counts as long as the key";
    }
}

TEST(NodeCodec, LeavesRoundTripWithCappedCountsAndLargeRecordNumbers)
{
    for (int keyLength : {1, 4, 8, 13, 100, 150, 240}) {
        for (uint32_t maxRecno : {1u, 255u, 70000u, 134217727u}) {
            Node n;
            n.attributes = node::kLeafBit;
            n.keyLength = keyLength;
            n.left = 1024;
            n.right = kNoPage;
            // Sorted keys with long shared prefixes and long blank tails, until the page is full.
            std::string prefix(static_cast<size_t>(keyLength) / 2, 'P');
            for (uint32_t i = 0;; ++i) {
                std::string k = prefix + std::to_string(1000 + i);
                k.resize(static_cast<size_t>(keyLength), ' ');
                Node trial = n;
                trial.keys.insert(trial.keys.end(), k.begin(), k.end());
                // Record numbers rise (equal keys stay in order) and end near maxRecno.
                trial.recnos.push_back(maxRecno > 1000 ? maxRecno - 1000 + i : i + 1);
                uint8_t page[kPageSize];
                if (!encodeNode(trial, ' ', page) || i > 600)
                    break;
                n = trial;
            }
            ASSERT_GT(n.count(), 0u) << keyLength;
            uint8_t page[kPageSize];
            ASSERT_TRUE(encodeNode(n, ' ', page));
            Node back;
            const dbf::Status st = decodeNode(page, 4096, keyLength, ' ', "t.cdx", back);
            ASSERT_TRUE(st) << st.toString() << " at " << keyLength << "/" << maxRecno << " count " << n.count();
            EXPECT_EQ(back.keys, n.keys) << keyLength << "/" << maxRecno;
            EXPECT_EQ(back.recnos, n.recnos) << keyLength << "/" << maxRecno;
            EXPECT_EQ(back.left, 1024u);
            EXPECT_EQ(back.right, kNoPage);
        }
    }
}

// Readers that rebuild a key's cut-off blank tail as NUL bytes and copy a key's shared
// prefix from that: keys that differ only after blanks must read the same there (and a
// leaf never needs more room after one of its keys is removed).
TEST(NodeCodec, LeavesReadTheSameWhenCutTailsComeBackAsNul)
{
    struct Case
    {
        int keyLength;
        uint32_t firstRecno;
        std::vector<std::string> keys; // ascending once padded
    } cases[] = {
        {20, 1, {"MEIER", "MEIER  A", "MEIER  ANNA", "MEIER   ANNA", "MEIER   ANNA B", "MEIERA"}},
        {30, 1, {"", " B", "M", "MEIER", "MEIER                    ANNA", "MEIER               A"}},
        {10, 1, {"A", "A", "A  B", "A  B", "AB"}}, // duplicates
        {150,
         100000,
         {"X", "X" + std::string(100, ' ') + "Y", "X" + std::string(140, ' ') + "Z",
          "Y"}}, // long blank runs, counts as long as the key
    };
    for (const Case &c : cases) {
        Node n;
        n.attributes = node::kLeafBit;
        n.keyLength = c.keyLength;
        std::vector<std::string> sorted;
        for (std::string k : c.keys) {
            k.resize(static_cast<size_t>(c.keyLength), ' ');
            sorted.push_back(k);
        }
        std::sort(sorted.begin(), sorted.end());
        for (size_t i = 0; i < sorted.size(); ++i) {
            n.keys.insert(n.keys.end(), sorted[i].begin(), sorted[i].end());
            n.recnos.push_back(c.firstRecno + static_cast<uint32_t>(i));
        }
        uint8_t page[kPageSize];
        ASSERT_TRUE(encodeNode(n, ' ', page));
        Node back;
        const dbf::Status st = decodeNode(page, 1024, c.keyLength, 0, "t.cdx", back);
        ASSERT_TRUE(st) << st.toString() << " key length " << c.keyLength;
        for (size_t i = 0; i < sorted.size(); ++i) {
            std::string k(reinterpret_cast<const char *>(back.key(i)), static_cast<size_t>(c.keyLength));
            while (!k.empty() && k.back() == '\0')
                k.pop_back();
            k.resize(static_cast<size_t>(c.keyLength), ' ');
            EXPECT_EQ(k, sorted[i]) << "key " << i << " of length " << c.keyLength;
        }
        const uint16_t freeBytes = get16(page + leaf::kFreeBytes);
        for (size_t drop = 0; drop < sorted.size(); ++drop) {
            Node less = n;
            less.keys.erase(less.keys.begin() + static_cast<ptrdiff_t>(drop * static_cast<size_t>(c.keyLength)),
                            less.keys.begin() + static_cast<ptrdiff_t>((drop + 1) * static_cast<size_t>(c.keyLength)));
            less.recnos.erase(less.recnos.begin() + static_cast<ptrdiff_t>(drop));
            uint8_t smaller[kPageSize];
            ASSERT_TRUE(encodeNode(less, ' ', smaller));
            EXPECT_GE(get16(smaller + leaf::kFreeBytes), freeBytes) << "without key " << drop;
        }
    }
}

TEST(NodeCodec, InteriorRoundTripAndCapacity)
{
    for (int keyLength : {4, 10, 100, 240}) {
        Node n;
        n.attributes = node::kRootBit;
        n.keyLength = keyLength;
        for (int i = 0; i < interiorCapacity(keyLength); ++i) {
            std::string k(static_cast<size_t>(keyLength), static_cast<char>('A' + i % 26));
            k[0] = static_cast<char>(i);
            n.keys.insert(n.keys.end(), k.begin(), k.end());
            n.recnos.push_back(static_cast<uint32_t>(i + 1));
            n.children.push_back(static_cast<uint32_t>(2048 + 512 * i));
        }
        uint8_t page[kPageSize];
        ASSERT_TRUE(encodeNode(n, 0, page));
        Node back;
        ASSERT_TRUE(decodeNode(page, 1536, keyLength, 0, "t.cdx", back));
        EXPECT_EQ(back.keys, n.keys);
        EXPECT_EQ(back.recnos, n.recnos);
        EXPECT_EQ(back.children, n.children);
        n.keys.insert(n.keys.end(), n.keys.end() - keyLength, n.keys.end());
        n.recnos.push_back(n.recnos.back() + 1);
        n.children.push_back(99 * 512);
        EXPECT_FALSE(encodeNode(n, 0, page)) << "one entry past the capacity must not fit";
    }
}

} // namespace
