// The key insert's "does the leaf still fit" check: the packing a leaf keeps answers as
// encoding the leaf would, and bags written with it are byte for byte the bags the whole-page
// encode writes, for single inserts, deletes and batches.
#include "cdx_support.h"

#include "platform/dbf/cdx/bag_internal.h"
#include "platform/dbf/cdx/rebuild.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <numeric>
#include <random>

namespace {

using namespace cdxtest;
using dbf::KeyType;
using dbf::cdx::Bag;
using dbf::cdx::LeafParts;
using dbf::cdx::Node;
using dbf::cdx::TagBuilder;
using dbf::cdx::TagSpec;

struct Sequence
{
    const char *name;
    int keyLength;
    KeyType type;
    std::vector<Entry> entries; // in insert order
};

std::string padded(std::string s, int keyLength, char pad)
{
    s.resize(static_cast<size_t>(keyLength), pad);
    return s;
}

// Key sequences that stress the packing differently: its own entry's and its successor's
// shared prefix, trailing pad, the counts' caps of long keys, and formats that change as the
// record numbers grow.
std::vector<Sequence> sequences()
{
    std::vector<Sequence> out;
    std::mt19937 rng(20261219);
    auto shuffledRecnos = [&](size_t n, uint32_t first) {
        std::vector<uint32_t> r(n);
        std::iota(r.begin(), r.end(), first);
        std::shuffle(r.begin(), r.end(), rng);
        return r;
    };
    {
        Sequence s{"random", 12, KeyType::Character, {}};
        const auto recnos = shuffledRecnos(3000, 1);
        for (uint32_t r : recnos) {
            std::string k;
            for (size_t j = 0, len = 1 + rng() % 12; j < len; ++j)
                k.push_back(static_cast<char>('A' + rng() % 26));
            s.entries.emplace_back(padded(k, 12, ' '), r);
        }
        out.push_back(std::move(s));
    }
    {
        // Running numbers as the ledger appends them.
        Sequence s{"ascending", 11, KeyType::Character, {}};
        for (uint32_t i = 1; i <= 4000; ++i) {
            char k[16];
            std::snprintf(k, sizeof k, "NORD%07u", i);
            s.entries.emplace_back(k, i);
        }
        out.push_back(std::move(s));
    }
    {
        Sequence s{"descending", 8, KeyType::Character, {}};
        for (uint32_t i = 1; i <= 3000; ++i) {
            char k[16];
            std::snprintf(k, sizeof k, "%8u", 5000 - i); // leading blanks, no trailing ones
            s.entries.emplace_back(k, i);
        }
        out.push_back(std::move(s));
    }
    {
        Sequence s{"duplicate keys", 10, KeyType::Character, {}};
        const auto recnos = shuffledRecnos(3000, 1);
        const char *keys[] = {"A", "AB", "ABC", "B", ""};
        for (uint32_t r : recnos)
            s.entries.emplace_back(padded(keys[rng() % 5], 10, ' '), r);
        out.push_back(std::move(s));
    }
    {
        // Shared prefixes that end inside the previous key's cut-off pad.
        Sequence s{"trailing pad and shared prefixes", 60, KeyType::Character, {}};
        const std::string stem = "MUSTERMANN-SCHULZE, KARL-HEINZ AUS BAD ";
        const auto recnos = shuffledRecnos(2500, 1);
        for (uint32_t r : recnos) {
            std::string k = stem.substr(0, rng() % stem.size());
            for (size_t j = 0, extra = rng() % 4; j < extra; ++j)
                k.push_back(static_cast<char>('A' + rng() % 3));
            if (rng() % 3 == 0)
                k += "  X";
            s.entries.emplace_back(padded(k, 60, ' '), r);
        }
        out.push_back(std::move(s));
    }
    {
        // Long keys whose shared part and pad exceed the capped counts, and record numbers
        // that cross the size where the counts lose a bit.
        Sequence s{"long keys across the count cap", 240, KeyType::Character, {}};
        const auto recnos = shuffledRecnos(1500, 65000);
        for (uint32_t r : recnos) {
            std::string k(130 + rng() % 60, 'X');
            if (rng() % 2)
                k = std::string(1, static_cast<char>('A' + rng() % 4));
            k.push_back(static_cast<char>('a' + rng() % 26));
            s.entries.emplace_back(padded(k, 240, ' '), r);
        }
        out.push_back(std::move(s));
    }
    {
        // Binary keys padded with NUL bytes, as numeric and date tags are.
        Sequence s{"numeric keys", 8, KeyType::Numeric, {}};
        const auto recnos = shuffledRecnos(3000, 1);
        for (uint32_t r : recnos)
            s.entries.emplace_back(numKey(double(rng() % 500) * (rng() % 2 ? 1 : -1)), r);
        out.push_back(std::move(s));
    }
    return out;
}

bool encodes(const Node &n, uint8_t pad)
{
    return dbf::cdx::detail::leafFits(n, pad);
}

// A leaf grown by inserts in key order, split in the middle whenever it overflows and now and
// then losing an entry: after every step the kept packing equals a fresh count and answers
// as the encoder, and every split point's halves answer as their encoded slices.
TEST(LeafPacking, KeptPackingAnswersAsTheEncoder)
{
    for (const Sequence &seq : sequences()) {
        SCOPED_TRACE(seq.name);
        const uint8_t pad = dbf::keyPadByte(seq.type);
        Node leaf;
        leaf.attributes = dbf::cdx::node::kLeafBit;
        leaf.keyLength = seq.keyLength;
        const size_t kl = static_cast<size_t>(seq.keyLength);
        size_t splits = 0;
        for (size_t step = 0; step < seq.entries.size(); ++step) {
            const Entry &e = seq.entries[step];
            const size_t pos = dbf::cdx::detail::lowerBound(leaf, bytes(e.first), e.second);
            leaf.keys.insert(leaf.keys.begin() + static_cast<ptrdiff_t>(pos * kl), e.first.begin(), e.first.end());
            leaf.recnos.insert(leaf.recnos.begin() + static_cast<ptrdiff_t>(pos), e.second);
            dbf::cdx::notePackedInsert(leaf, pos, pad);

            Node fresh = leaf;
            fresh.packing.reset();
            const bool fits = dbf::cdx::nodeFits(fresh, pad);
            ASSERT_EQ(leaf.packing.count, leaf.count()) << step;
            ASSERT_EQ(leaf.packing.keyBytes, fresh.packing.keyBytes) << step;
            ASSERT_EQ(leaf.packing.countBits, fresh.packing.countBits) << step;
            ASSERT_EQ(dbf::cdx::nodeFits(leaf, pad), fits) << step;
            ASSERT_EQ(fits, encodes(leaf, pad)) << step;
            if (fits) {
                if (step % 11 == 5 && leaf.count() > 1) { // a delete in between
                    const size_t at = (step * 7) % leaf.count();
                    leaf.keys.erase(leaf.keys.begin() + static_cast<ptrdiff_t>(at * kl),
                                    leaf.keys.begin() + static_cast<ptrdiff_t>((at + 1) * kl));
                    leaf.recnos.erase(leaf.recnos.begin() + static_cast<ptrdiff_t>(at));
                    leaf.packing.reset();
                }
                continue;
            }
            ++splits;
            const size_t n = leaf.count();
            const LeafParts parts(leaf, pad);
            for (size_t s = 1; s < n; ++s) {
                ASSERT_EQ(parts.fits(0, s), encodes(dbf::cdx::detail::slice(leaf, 0, s), pad)) << step << "/" << s;
                ASSERT_EQ(parts.fits(s, n), encodes(dbf::cdx::detail::slice(leaf, s, n), pad)) << step << "/" << s;
            }
            ASSERT_EQ(parts.fits(1, n - 1), encodes(dbf::cdx::detail::slice(leaf, 1, n - 1), pad)) << step;
            // Keep one half, as a split does, alternating so both ends of the key range grow.
            leaf = dbf::cdx::detail::slice(leaf, splits % 2 ? n / 2 : 0, splits % 2 ? n : n / 2);
        }
        EXPECT_GT(splits, 3u) << "the sequence should overflow its leaf several times";
    }
}

std::vector<uint8_t> fileBytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Resets the reference seam however a test ends.
struct EncodingFitCheck
{
    explicit EncodingFitCheck(bool on) { dbf::cdx::faults::setEncodingFitCheck(on); }
    ~EncodingFitCheck() { dbf::cdx::faults::setEncodingFitCheck(false); }
};

TagSpec specOf(const Sequence &seq, const std::string &expr)
{
    TagSpec spec;
    spec.name = "K";
    spec.keyExpr = expr;
    spec.type = seq.type;
    spec.keyLength = seq.keyLength;
    return spec;
}

// One key at a time through insertKey, a part deleted again and inserted anew.
void writeOneByOne(const std::string &path, const Sequence &seq, bool encodingCheck)
{
    const EncodingFitCheck check(encodingCheck);
    auto bag = Bag::create(path, {});
    ASSERT_TRUE(bag) << bag.status().toString();
    TagBuilder empty(specOf(seq, "K"));
    ASSERT_TRUE((*bag)->addTag(empty));
    for (const Entry &e : seq.entries)
        ASSERT_TRUE((*bag)->insertKey(0, bytes(e.first), e.second));
    for (size_t i = 0; i < seq.entries.size(); i += 3)
        ASSERT_TRUE((*bag)->deleteKey(0, bytes(seq.entries[i].first), seq.entries[i].second));
    for (size_t i = 0; i < seq.entries.size(); i += 6)
        ASSERT_TRUE((*bag)->insertKey(0, bytes(seq.entries[i].first), seq.entries[i].second));
    auto keys = (*bag)->verify(0);
    ASSERT_TRUE(keys) << keys.status().toString();
    EXPECT_EQ(*keys, seq.entries.size() - (seq.entries.size() + 2) / 3 + (seq.entries.size() + 5) / 6);
}

// The batch path: records of one character field, appended in batches of 700.
void writeBatches(const std::string &path, const Sequence &seq, bool encodingCheck)
{
    const EncodingFitCheck check(encodingCheck);
    Bag::Options o;
    o.fields = {{"K", 'C', 1, seq.keyLength, 0}};
    auto bag = Bag::create(path, o);
    ASSERT_TRUE(bag) << bag.status().toString();
    TagBuilder empty(specOf(seq, "K"));
    ASSERT_TRUE((*bag)->addTag(empty));
    const size_t recordLength = 1 + static_cast<size_t>(seq.keyLength);
    // Record numbers as appends give them: the batch holds consecutive records.
    std::vector<uint8_t> records;
    for (const Entry &e : seq.entries) {
        records.push_back(' ');
        records.insert(records.end(), e.first.begin(), e.first.end());
    }
    const uint32_t total = static_cast<uint32_t>(seq.entries.size());
    for (uint32_t first = 0; first < total; first += 700) {
        const uint32_t count = std::min<uint32_t>(700, total - first);
        ASSERT_TRUE((*bag)->insertRecords(first + 1, count, records.data() + first * recordLength, recordLength));
    }
    auto keys = (*bag)->verify(0);
    ASSERT_TRUE(keys) << keys.status().toString();
    EXPECT_EQ(*keys, seq.entries.size());
}

TEST(LeafPacking, BagsAreWrittenByteForByteAsWithTheWholeEncode)
{
    TempDir dir;
    for (const Sequence &seq : sequences()) {
        SCOPED_TRACE(seq.name);
        const std::string kept = dir.file(std::string("kept_") + std::to_string(seq.keyLength) + ".cdx");
        const std::string encoded = dir.file(std::string("encoded_") + std::to_string(seq.keyLength) + ".cdx");
        std::remove(kept.c_str());
        std::remove(encoded.c_str());
        writeOneByOne(kept, seq, false);
        writeOneByOne(encoded, seq, true);
        const std::vector<uint8_t> a = fileBytes(kept), b = fileBytes(encoded);
        EXPECT_GT(a.size(), size_t(20 * dbf::cdx::kPageSize)) << "several leaves expected";
        EXPECT_TRUE(a == b) << "one by one: " << a.size() << " vs " << b.size() << " bytes";
        if (seq.type != KeyType::Character)
            continue; // the batch evaluates a character field
        std::remove(kept.c_str());
        std::remove(encoded.c_str());
        writeBatches(kept, seq, false);
        writeBatches(encoded, seq, true);
        EXPECT_TRUE(fileBytes(kept) == fileBytes(encoded)) << "batches";
    }
}

// Two handles on one bag, as two workstations: each write through one makes the other drop
// its cached pages (and their kept packing) and read them anew. Tags of every kind, a small
// cache on one side so leaves are also dropped and read back, appends in batches and one by
// one, key changes and removals. Returns the bag's bytes.
std::vector<uint8_t> writeThroughTwoHandles(const std::string &path, bool encodingCheck)
{
    const EncodingFitCheck check(encodingCheck);
    const std::vector<dbf::FieldDef> fields = {{"NAME", 'C', 1, 20, 0}, {"ORT", 'C', 21, 12, 0}, {"NR", 'N', 33, 7, 0}};
    constexpr size_t kRecordLength = 40;
    const std::vector<dbf::cdx::TagDefinition> tags = {
        {"Name", "Upper(Name)", "", false, false},
        {"Ort", "Ort", "", true, false},
        {"Aktiv", "Name+Ort", "Left(Ort,1) <> \"X\"", false, false},
        {"Nr", "Nr", "", false, true},
    };
    auto made = dbf::cdx::writeBagFile(path, tags, fields, 0, dbf::cdx::RecordReader{});
    EXPECT_TRUE(made) << made.status().toString();
    Bag::Options wide, narrow;
    wide.fields = narrow.fields = fields;
    narrow.cacheBytes = 8 << 10;
    auto a = Bag::open(path, wide), b = Bag::open(path, narrow);
    EXPECT_TRUE(a && b);
    if (!a || !b)
        return {};
    Bag *handles[2] = {a->get(), b->get()};

    std::mt19937 rng(4711);
    auto record = [&](uint32_t recno) {
        static const char *stems[] = {"MEIER", "MEIERHOFER", "MEISSNER-SCHULZ", "ABEL", "ZANDER", ""};
        std::string name = stems[rng() % 6];
        if (rng() % 2)
            name += std::to_string(recno); // running numbers: ascending keys
        std::string ort =
            rng() % 4 ? std::string("ORT") + char('A' + rng() % 20) : std::string("X-") + char('A' + rng() % 3);
        char nr[8];
        std::snprintf(nr, sizeof nr, "%7u", rng() % 3 ? recno : static_cast<uint32_t>(rng() % 5000));
        std::string r = " " + padded(name, 20, ' ') + padded(ort, 12, ' ') + nr;
        r.resize(kRecordLength, ' ');
        return r;
    };
    std::vector<std::string> records(1); // by record number; empty: keys removed
    for (int step = 0; step < 400; ++step) {
        const uint32_t next = static_cast<uint32_t>(records.size());
        const int op = static_cast<int>(rng() % 10);
        Bag &via = *handles[rng() % 2];
        if (op < 2) {
            const uint32_t count = 1 + rng() % 300;
            std::string batch;
            for (uint32_t i = 0; i < count; ++i) {
                records.push_back(record(next + i));
                batch += records.back();
            }
            const dbf::Status st = via.insertRecords(next, count, bytes(batch), kRecordLength);
            EXPECT_TRUE(st) << st.toString();
        } else if (op < 6 || next < 10) {
            records.push_back(record(next));
            const dbf::Status st = via.updateRecord(next, nullptr, bytes(records.back()));
            EXPECT_TRUE(st) << st.toString();
        } else {
            const uint32_t r = 1 + rng() % (next - 1);
            if (records[r].empty())
                continue;
            const std::string old = records[r];
            records[r] = op < 9 ? record(r) : std::string();
            const dbf::Status st = via.updateRecord(r, bytes(old), records[r].empty() ? nullptr : bytes(records[r]));
            EXPECT_TRUE(st) << st.toString();
        }
    }
    for (size_t t = 0; t < tags.size(); ++t) {
        auto keys = (*a)->verify(t);
        EXPECT_TRUE(keys) << tags[t].name << ": " << keys.status().toString();
    }
    a->reset();
    b->reset();
    return fileBytes(path);
}

TEST(LeafPacking, TwoHandlesWriteTheBagAsWithTheWholeEncode)
{
    TempDir dir;
    const std::vector<uint8_t> kept = writeThroughTwoHandles(dir.file("kept.cdx"), false);
    const std::vector<uint8_t> encoded = writeThroughTwoHandles(dir.file("encoded.cdx"), true);
    EXPECT_GT(kept.size(), size_t(200 * dbf::cdx::kPageSize)) << "several levels of pages expected";
    EXPECT_TRUE(kept == encoded) << kept.size() << " vs " << encoded.size() << " bytes";
}

} // namespace
