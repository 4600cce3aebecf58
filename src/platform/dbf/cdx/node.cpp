// Page codec of CDX nodes: compressed leaves (duplicate and trailing counts per entry, key
// bytes growing down from the end of the page) and plain interior entries.
#include "platform/dbf/cdx/node.h"

#include <algorithm>
#include <bit>

namespace dbf::cdx {

namespace {
uint64_t maskOf(int bits)
{
    // Shifting a 64-bit value by 64 is undefined in C++, so the full width is a case of its own.
    return bits >= 64 ? ~uint64_t(0) : (uint64_t(1) << bits) - 1;
}

// Trailing pad bytes of a key, at most cap.
int trailingCount(const uint8_t *key, int keyLength, uint8_t pad, int cap)
{
    // Eight bytes at a time: character keys end in long runs of blanks.
    const int limit = std::min(keyLength, cap);
    // The multiplication repeats the pad in all eight bytes: 0x20 becomes 0x2020202020202020.
    const uint64_t pads = 0x0101010101010101ull * pad;
    int n = 0;
    while (n + 8 <= limit) {
        uint64_t w;
        std::memcpy(&w, key + keyLength - n - 8, 8);
        if (w != pads)
            break;
        n += 8;
    }
    // Finishes byte by byte what the blocks left. For "AB" and ten blanks with cap 15, one block
    // gives 8 and this loop stops at 10, on the B.
    while (n < limit && key[keyLength - 1 - n] == pad)
        ++n;
    return n;
}

// Leading bytes shared with the previous key, at most cap.
int sharedCount(const uint8_t *previous, const uint8_t *key, int keyLength, int cap)
{
    const int limit = std::min(keyLength, cap);
    int n = 0;
    while (n + 8 <= limit) {
        uint64_t a, b;
        std::memcpy(&a, previous + n, 8);
        std::memcpy(&b, key + n, 8);
        // The lowest set bit of the difference, divided by 8, is the index of the first differing
        // byte: bit 26 lies in byte 3. The block ends within the limit, so the result needs no
        // capping.
        if (a != b)
            return n + (std::countr_zero(a ^ b) >> 3); // little-endian: lowest differing byte
        n += 8;
    }
    while (n < limit && previous[n] == key[n])
        ++n;
    return n;
}

int countCap(int countBits)
{
    return (1 << countBits) - 1;
}

// The bytes `key` stores after `previous` (null: the first key of its leaf).
int storedAfter(const uint8_t *previous, const uint8_t *key, int keyLength, uint8_t pad, int cap)
{
    // packKey needs the previous key's trail, counted under the same cap, or the result would
    // differ from what encodeNode stores.
    const int previousTrail = previous ? trailingCount(previous, keyLength, pad, cap) : 0;
    return packKey(previous, previousTrail, key, keyLength, pad, cap, cap).stored(keyLength);
}

// Stored key bytes of the entries [from, to) of a leaf as one page of their own.
int packedBytes(const Node &n, size_t from, size_t to, uint8_t pad, int cap)
{
    const int kl = n.keyLength;
    int bytes = 0;
    int previousTrail = 0;
    for (size_t i = from; i < to; ++i) {
        // The first entry of the range gets no previous key, because on a page of its own it has
        // nothing to share and must store its leading bytes.
        const PackedKey p = packKey(i == from ? nullptr : n.key(i - 1), previousTrail, n.key(i), kl, pad, cap, cap);
        previousTrail = p.trail;
        bytes += p.stored(kl);
    }
    return bytes;
}

bool leafSpaceHolds(size_t count, const LeafFormat &f, int keyBytes)
{
    // encodeNode fails at the first entry whose key would reach into the entries; the space
    // taken only grows, so that is the whole leaf's total against the space.
    return count * static_cast<size_t>(f.entryBytes) + static_cast<size_t>(keyBytes) <= size_t(leaf::kSpace);
}

// Recounts the whole leaf. The largest record number fixes the entry format, the format fixes the
// count caps, and the caps fix how many bytes each key stores. All are kept together with the
// entry count, by which nodeFits recognises figures that no longer apply.
void countPacking(Node &n, uint8_t pad)
{
    uint32_t maxRecno = 0;
    for (uint32_t r : n.recnos)
        maxRecno = std::max(maxRecno, r);
    const LeafFormat f = chooseLeafFormat(n.keyLength, maxRecno);
    n.packing.keyBytes = packedBytes(n, 0, n.count(), pad, countCap(f.dupBits));
    n.packing.maxRecno = maxRecno;
    n.packing.countBits = f.dupBits;
    n.packing.count = n.count();
}
} // namespace

// Picks the bit widths of a leaf entry from the key length and the largest record number. Key
// length 10 and record 1000 need 10 + 2 * 4 bits, so 3 bytes, and the record field gets the 16
// bits left over. Key length 240 and record 300000 need 19 + 2 * 8 bits, so 5 bytes with 24 for
// the record.
LeafFormat chooseLeafFormat(int keyLength, uint32_t maxRecno)
{
    // An empty leaf has maximum 0 but still gets a record field, since decodeNode refuses a width
    // of 0.
    const int need = std::max(bitLength(maxRecno), 1);
    // Either count can be as large as the key itself, so it needs the bits of the key length: 4
    // for a length of 10.
    int countBits = bitLength(static_cast<uint64_t>(keyLength));
    // As wide as record number and full counts need: capping the counts to keep four bytes
    // made long keys store most of their bytes past 2^18 records (the bag grew 26 times for 10
    // times the keys). Every reader we check against reads the entry width from the page.
    LeafFormat f;
    // Two bytes at least, as the FoxPro and Clipper-family writers use.
    f.entryBytes = std::max(2, (need + 2 * countBits + 7) / 8);
    f.recnoBits = 8 * f.entryBytes - 2 * countBits;
    // Happens with short keys and large record numbers: key length 1 and a 31-bit record give 5
    // bytes and 38 record bits, which become 32, with 4 bits for each count.
    if (f.recnoBits > 32) { // the record field stays a 32-bit mask: the spare bits go to the counts
        f.recnoBits = 32;
        countBits = (8 * f.entryBytes - 32) / 2;
    }
    f.dupBits = countBits;
    f.trailBits = countBits;
    return f;
}

// Splits a key into bytes shared with the previous key, bytes to store, and trailing pads. The
// trail is taken first and the shared part may not reach into the trail of either key, so the two
// counts never overlap. After "AB   " the key "AB  C" shares only 2 bytes and stores 3, although
// four bytes are equal. previousTrail must come from the same pad and cap.
PackedKey packKey(const uint8_t *previous, int previousTrail, const uint8_t *key, int keyLength, uint8_t pad,
                  int dupCap, int trailCap)
{
    PackedKey p;
    p.trail = trailingCount(key, keyLength, pad, trailCap);
    if (previous)
        p.dup = sharedCount(previous, key, std::min(keyLength - p.trail, keyLength - previousTrail), dupCap);
    return p;
}

// Orders by unsigned key bytes, then by record number, so equal keys still have a fixed order. The
// numbers are compared, not subtracted, because a 32-bit unsigned difference would not fit an int.
int compareEntries(const uint8_t *a, uint32_t recA, const uint8_t *b, uint32_t recB, int keyLength)
{
    const int c = std::memcmp(a, b, static_cast<size_t>(keyLength));
    if (c != 0)
        return c;
    return recA < recB ? -1 : (recA > recB ? 1 : 0);
}

// Expands a page into full-length keys, checking each count and position before it is used to
// read. `out` is filled along the way, so after a failure its contents are partial and must not be
// used. `pad` must be the byte the page was written with, as trailing bytes are restored from it.
Status decodeNode(const uint8_t *page, uint32_t offset, int keyLength, uint8_t pad, const std::string &file, Node &out)
{
    auto bad = [&](int at, const std::string &what) { return corruption(file, int64_t(offset) + at, what); };
    out.offset = offset;
    out.attributes = get16(page + node::kAttributes);
    out.left = get32(page + node::kLeft);
    out.right = get32(page + node::kRight);
    out.keyLength = keyLength;
    const size_t count = get16(page + node::kCount);
    const size_t kl = static_cast<size_t>(keyLength);
    out.keys.resize(count * kl);
    out.recnos.resize(count);
    out.children.clear();
    // Packing figures left from an earlier use of this node would describe other entries.
    out.packing.reset();

    if (out.isLeaf()) {
        const int entryBytes = page[leaf::kEntryBytes];
        const int rb = page[leaf::kRecnoBits], db = page[leaf::kDupBits], tb = page[leaf::kTrailBits];
        // An entry must fit the 64-bit value it is gathered into, and the three fields must fit
        // the entry. The masks are computed from these widths; the mask fields on the page are not
        // read.
        if (entryBytes < 1 || entryBytes > 8 || rb < 1 || db > 16 || tb > 16 || rb + db + tb > 8 * entryBytes)
            return bad(leaf::kRecnoBits, "leaf bit fields out of range");
        if (count * static_cast<size_t>(entryBytes) > static_cast<size_t>(leaf::kSpace))
            return bad(node::kCount, "leaf key count beyond the page");
        const uint64_t rmask = maskOf(rb), dmask = maskOf(db), tmask = maskOf(tb);
        size_t keyPos = kPageSize;
        const size_t entriesEnd = leaf::kEntries + count * static_cast<size_t>(entryBytes);
        for (size_t i = 0; i < count; ++i) {
            const uint8_t *e = page + leaf::kEntries + i * static_cast<size_t>(entryBytes);
            uint64_t v = 0;
            for (int b = entryBytes - 1; b >= 0; --b)
                v = (v << 8) | e[b];
            // Record number lowest, then the duplicate count, then the trail. With widths 16, 4
            // and 4, the value 0x52000C is record 12 with 2 shared and 5 trailing bytes; a 10-byte
            // key then stores 3.
            const uint32_t recno = static_cast<uint32_t>(v & rmask);
            const size_t dup = static_cast<size_t>((v >> rb) & dmask);
            const size_t trail = static_cast<size_t>((v >> (rb + db)) & tmask);
            // Keeps the unsigned subtraction below from wrapping, and keeps the first entry from
            // copying a key that does not exist.
            if (dup + trail > kl || (i == 0 && dup > 0))
                return bad(leaf::kEntries + int(i) * entryBytes, "leaf entry counts exceed the key length");
            const size_t stored = kl - dup - trail;
            if (keyPos < entriesEnd + stored)
                return bad(leaf::kEntries + int(i) * entryBytes, "leaf keys overlap the entries");
            keyPos -= stored;
            uint8_t *key = out.keys.data() + i * kl;
            // The previous key is already expanded in the row before, so the shared bytes can be
            // copied straight from it.
            if (dup > 0)
                std::memcpy(key, key - kl, dup);
            std::memcpy(key + dup, page + keyPos, stored);
            std::memset(key + dup + stored, pad, trail);
            out.recnos[i] = recno;
            // Leaf entries must rise strictly: a key may repeat, but only with a higher record
            // number.
            if (i > 0 && compareEntries(key - kl, out.recnos[i - 1], key, recno, keyLength) >= 0)
                return bad(leaf::kEntries + int(i) * entryBytes, "leaf keys out of order");
        }
        return {};
    }

    // A leaf may be empty, but an interior node without entries would lead a search nowhere.
    if (count == 0 || count > static_cast<size_t>(interiorCapacity(keyLength)))
        return bad(node::kCount, "interior key count out of range");
    out.children.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t *e = page + node::kInteriorEntries + i * (kl + 8);
        std::memcpy(out.keys.data() + i * kl, e, kl);
        out.recnos[i] = get32be(e + kl);
        out.children[i] = get32be(e + kl + 4);
        // Unlike in a leaf, two equal neighbours are accepted here.
        if (i > 0 && compareEntries(out.key(i - 1), out.recnos[i - 1], out.key(i), out.recnos[i], keyLength) > 0)
            return bad(node::kInteriorEntries + int(i * (kl + 8)), "interior keys out of order");
    }
    return {};
}

// Writes a node as one page, the inverse of decodeNode. Entries must already be in order, as
// nothing here sorts or checks them. On false the page is already cleared and perhaps partly
// filled, so the caller must not write it out.
bool encodeNode(const Node &n, uint8_t pad, uint8_t *page)
{
    std::memset(page, 0, kPageSize);
    put16(page + node::kAttributes, n.attributes);
    put16(page + node::kCount, static_cast<uint16_t>(n.count()));
    put32(page + node::kLeft, n.left);
    put32(page + node::kRight, n.right);
    const int kl = n.keyLength;
    if (!n.isLeaf()) {
        if (n.count() > static_cast<size_t>(interiorCapacity(kl)))
            return false;
        for (size_t i = 0; i < n.count(); ++i) {
            uint8_t *e = page + node::kInteriorEntries + i * static_cast<size_t>(kl + 8);
            std::memcpy(e, n.key(i), static_cast<size_t>(kl));
            put32be(e + kl, n.recnos[i]);
            put32be(e + kl + 4, n.children[i]);
        }
        return true;
    }
    uint32_t maxRecno = 0;
    for (uint32_t r : n.recnos)
        maxRecno = std::max(maxRecno, r);
    const LeafFormat f = chooseLeafFormat(kl, maxRecno);
    const int dupCap = (1 << f.dupBits) - 1, trailCap = (1 << f.trailBits) - 1;
    int keyPos = static_cast<int>(kPageSize);
    int entryPos = leaf::kEntries;
    int previousTrail = 0;
    for (size_t i = 0; i < n.count(); ++i) {
        const uint8_t *key = n.key(i);
        const PackedKey packed =
            packKey(i == 0 ? nullptr : n.key(i - 1), previousTrail, key, kl, pad, dupCap, trailCap);
        const int dup = packed.dup, trail = packed.trail;
        previousTrail = trail;
        const int stored = packed.stored(kl);
        keyPos -= stored;
        // Entries grow up and keys grow down, so the room for this entry's own fixed part is
        // counted before anything is copied. Meeting exactly is allowed and leaves 0 free bytes.
        if (keyPos < entryPos + f.entryBytes)
            return false;
        std::memcpy(page + keyPos, key + dup, static_cast<size_t>(stored));
        uint64_t v =
            uint64_t(n.recnos[i]) | (uint64_t(dup) << f.recnoBits) | (uint64_t(trail) << (f.recnoBits + f.dupBits));
        for (int b = 0; b < f.entryBytes; ++b)
            page[entryPos + b] = static_cast<uint8_t>(v >> (8 * b));
        entryPos += f.entryBytes;
    }
    // The gap between entries and keys; an empty leaf has 512 - 24 = 488.
    put16(page + leaf::kFreeBytes, static_cast<uint16_t>(keyPos - entryPos));
    put32(page + leaf::kRecnoMask, static_cast<uint32_t>(maskOf(f.recnoBits)));
    page[leaf::kDupMask] = static_cast<uint8_t>(maskOf(f.dupBits));
    page[leaf::kTrailMask] = static_cast<uint8_t>(maskOf(f.trailBits));
    page[leaf::kRecnoBits] = static_cast<uint8_t>(f.recnoBits);
    page[leaf::kDupBits] = static_cast<uint8_t>(f.dupBits);
    page[leaf::kTrailBits] = static_cast<uint8_t>(f.trailBits);
    page[leaf::kEntryBytes] = static_cast<uint8_t>(f.entryBytes);
    return true;
}

// Tells whether encodeNode would succeed without encoding. A leaf's figures are recounted only
// when its entry count differs from the noted one, so a change that leaves the count as it was
// needs packing.reset() first.
bool nodeFits(Node &n, uint8_t pad)
{
    if (!n.isLeaf())
        return n.count() <= static_cast<size_t>(interiorCapacity(n.keyLength));
    if (n.packing.count != n.count())
        countPacking(n, pad);
    return leafSpaceHolds(n.count(), chooseLeafFormat(n.keyLength, n.packing.maxRecno), n.packing.keyBytes);
}

// Updates the leaf's figures after one entry was inserted at `pos`; call it once the entry is in
// the node. Figures that are unknown, or not exactly one entry behind, lead to a full recount.
void notePackedInsert(Node &n, size_t pos, uint8_t pad)
{
    LeafPacking &p = n.packing;
    const size_t count = n.count();
    if (p.count == LeafPacking::kUnknown || p.count + 1 != count || pos >= count) {
        countPacking(n, pad);
        return;
    }
    // If only the entry width grows, the stored key bytes stay valid, and nodeFits derives the new
    // width from this maximum.
    const uint32_t maxRecno = std::max(p.maxRecno, n.recnos[pos]);
    const LeafFormat f = chooseLeafFormat(n.keyLength, maxRecno);
    if (f.dupBits != p.countBits) {
        countPacking(n, pad); // other caps change what every entry stores
        return;
    }
    // Only the new entry and its successor follow another key than before.
    const int kl = n.keyLength, cap = countCap(f.dupBits);
    const uint8_t *previous = pos > 0 ? n.key(pos - 1) : nullptr;
    // Inserting "ABD  " between "ABC  " and "ABE  " adds 1 byte for the new key; the successor
    // stores 1 byte before and after, so the total grows by 1.
    int delta = storedAfter(previous, n.key(pos), kl, pad, cap);
    if (pos + 1 < count)
        delta +=
            storedAfter(n.key(pos), n.key(pos + 1), kl, pad, cap) - storedAfter(previous, n.key(pos + 1), kl, pad, cap);
    p.keyBytes += delta;
    p.maxRecno = maxRecno;
    p.count = count;
}

// Prepares running totals so that fits() can judge a split without packing both halves again.
// m_maxBefore[i] is the largest record number among the first i entries, m_maxFrom[i] the largest
// from i on, and m_storedBefore[i] the key bytes of the first i. They describe the leaf as it is
// now, so a changed leaf needs a new LeafParts.
LeafParts::LeafParts(const Node &leaf, uint8_t pad) : m_leaf(leaf), m_pad(pad)
{
    const size_t n = leaf.count();
    const int kl = leaf.keyLength;
    m_maxBefore.assign(n + 1, 0);
    m_maxFrom.assign(n + 1, 0);
    for (size_t i = 0; i < n; ++i)
        m_maxBefore[i + 1] = std::max(m_maxBefore[i], leaf.recnos[i]);
    for (size_t i = n; i-- > 0;)
        m_maxFrom[i] = std::max(m_maxFrom[i + 1], leaf.recnos[i]);
    m_countBits = chooseLeafFormat(kl, m_maxBefore[n]).dupBits;
    const int cap = countCap(m_countBits);
    m_storedBefore.assign(n + 1, 0);
    m_dup.assign(n, 0);
    int previousTrail = 0;
    for (size_t i = 0; i < n; ++i) {
        const PackedKey p = packKey(i == 0 ? nullptr : leaf.key(i - 1), previousTrail, leaf.key(i), kl, pad, cap, cap);
        previousTrail = p.trail;
        m_dup[i] = p.dup;
        m_storedBefore[i + 1] = m_storedBefore[i] + p.stored(kl);
    }
}

// Would the entries [from, to) fit a leaf of their own? `to` is cut to the entry count, and an
// empty range fits.
bool LeafParts::fits(size_t from, size_t to) const
{
    const size_t n = m_leaf.count();
    to = std::min(to, n);
    if (from >= to)
        return true;
    const int kl = m_leaf.keyLength;
    uint32_t maxRecno = 0;
    // Parts touching either end of the leaf read their maximum from a table; only a part from the
    // middle is scanned.
    if (from == 0) {
        maxRecno = m_maxBefore[to];
    } else if (to == n) {
        maxRecno = m_maxFrom[from];
    } else {
        for (size_t i = from; i < to; ++i)
            maxRecno = std::max(maxRecno, m_leaf.recnos[i]);
    }
    const LeafFormat f = chooseLeafFormat(kl, maxRecno);
    // A part without the largest record numbers may get other count widths, hence other caps, and
    // then the prepared totals do not apply.
    if (f.dupBits != m_countBits)
        return leafSpaceHolds(to - from, f, packedBytes(m_leaf, from, to, m_pad, countCap(f.dupBits)));
    // The part's first entry stores what it took from the entry before the part.
    const int bytes = m_storedBefore[to] - m_storedBefore[from] + m_dup[from];
    // For "ABC  ", "ABD  ", "ABE  " the totals are 0, 3, 4, 5. The last two alone take 5 - 3 + 2 =
    // 4 bytes: "ABD" in full and one "E".
    return leafSpaceHolds(to - from, f, bytes);
}

} // namespace dbf::cdx
