// Compound index bags: fixtures of other writers, bags we write read back by an independent
// reader, building by sorting against inserting, and a random walk against a simple model.
#include "../indexdump.h"
#include "cdx_support.h"

#include "support/paths.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>

namespace {

using namespace cdxtest;
using dbf::cdx::Bag;
using dbf::cdx::Cursor;
using dbf::cdx::TagBuilder;
using dbf::cdx::TagSpec;

struct FixtureBag
{
    const char *table;
    const char *bag;
    size_t tags;
};

class FixtureBags : public ::testing::TestWithParam<FixtureBag>
{
};

// Every tag of a bag written by another program lists exactly the keys computed from its
// table by our evaluator, in the same order.
TEST_P(FixtureBags, TagOrderMatchesKeysComputedFromTheTable)
{
    const FixtureBag &p = GetParam();
    const std::string rel = std::string("xbase/") + p.bag;
    const QString bagPath = testsupport::fixturePath(QString::fromStdString(rel));
    const QString tablePath = testsupport::fixturePath(QString::fromStdString(std::string("xbase/") + p.table));
    if (bagPath.isEmpty() || tablePath.isEmpty())
        GTEST_SKIP() << "shared fixture " << rel << " not found beside the clone; skipped";
    DbfTable table;
    ASSERT_TRUE(readDbf(tablePath.toStdString(), table));
    Bag::Options o;
    o.fields = table.fields;
    o.readOnly = true;
    auto bag = Bag::open(bagPath.toStdString(), o);
    ASSERT_TRUE(bag) << bag.status().toString();
    ASSERT_EQ((*bag)->tagCount(), p.tags);
    for (size_t t = 0; t < (*bag)->tagCount(); ++t) {
        const dbf::cdx::Tag &tag = (*bag)->tag(t);
        SCOPED_TRACE(tag.name + " = " + tag.keyExpr);
        std::vector<Entry> expected;
        for (size_t r = 0; r < table.records.size(); ++r) {
            std::string key(static_cast<size_t>(tag.keyLength), '\0');
            if (tag.keyOf(table.records[r].data(), reinterpret_cast<uint8_t *>(key.data())))
                expected.emplace_back(key, static_cast<uint32_t>(r + 1));
        }
        std::sort(expected.begin(), expected.end());
        Cursor c(**bag, t);
        EXPECT_EQ(readAll(c), expected);
        std::vector<Entry> reversed(expected.rbegin(), expected.rend());
        EXPECT_EQ(readAll(c, true), reversed);
        auto keys = (*bag)->verify(t);
        ASSERT_TRUE(keys) << keys.status().toString();
        EXPECT_EQ(*keys, expected.size());
    }
}

INSTANTIATE_TEST_SUITE_P(OtherWriters, FixtureBags,
                         ::testing::Values(FixtureBag{"vfp/calls.dbf", "vfp/calls.CDX", 2},
                                           FixtureBag{"vfp/contacts.dbf", "vfp/contacts.CDX", 2},
                                           FixtureBag{"vfp/setup.dbf", "vfp/setup.CDX", 1},
                                           FixtureBag{"vfp/types.dbf", "vfp/types.CDX", 1},
                                           FixtureBag{"harbour/users.dbf", "harbour/users.cdx", 2}));

TEST(FixtureBagsMeta, TagsListInCreationOrderWithTheirHeaders)
{
    QUENDEL_REQUIRE_FIXTURE(path, "xbase/harbour/users.cdx");
    Bag::Options o;
    o.readOnly = true;
    auto bag = Bag::open(path.toStdString(), o);
    ASSERT_TRUE(bag) << bag.status().toString();
    ASSERT_EQ((*bag)->tagCount(), 2u);
    EXPECT_EQ((*bag)->tag(0).name, "DPT");
    EXPECT_EQ((*bag)->tag(0).keyExpr, "dpt");
    EXPECT_EQ((*bag)->tag(0).keyLength, 3);
    EXPECT_EQ((*bag)->tag(1).name, "ID");
    EXPECT_EQ((*bag)->tag(1).keyLength, 8);
    EXPECT_EQ((*bag)->findTag("id"), 1);
    EXPECT_EQ((*bag)->findTag("Dpt"), 0);
    EXPECT_EQ((*bag)->findTag("nope"), -1);
}

// ---- bags we write --------------------------------------------------------------------

std::vector<Entry> randomEntries(size_t n, size_t keyLength, uint32_t seed, int alphabet = 26)
{
    std::mt19937 rng(seed);
    std::vector<Entry> out;
    for (size_t i = 0; i < n; ++i) {
        std::string k;
        const size_t len = 1 + rng() % keyLength;
        for (size_t j = 0; j < len; ++j)
            k.push_back(static_cast<char>('A' + rng() % static_cast<uint32_t>(alphabet)));
        out.emplace_back(charKey(k, keyLength), static_cast<uint32_t>(i + 1));
    }
    return out;
}

TagSpec charSpec(const std::string &name, int keyLength)
{
    TagSpec s;
    s.name = name;
    s.keyExpr = "Upper(" + name + ")";
    s.type = dbf::KeyType::Character;
    s.keyLength = keyLength;
    return s;
}

std::unique_ptr<Bag> newBag(const std::string &path)
{
    auto bag = Bag::create(path, {});
    EXPECT_TRUE(bag) << bag.status().toString();
    return bag ? std::move(*bag) : nullptr;
}

void addBuilt(Bag &bag, const TagSpec &spec, const std::vector<Entry> &entries,
              size_t memoryLimit = TagBuilder::kDefaultMemoryLimit)
{
    TagBuilder b(spec, memoryLimit);
    for (const Entry &e : entries)
        ASSERT_TRUE(b.add(bytes(e.first), e.second));
    dbf::Status st = bag.addTag(b);
    ASSERT_TRUE(st) << st.toString();
}

// Runs index_dump on a copy named as it wants it; empty when the tool is missing.
bool indexDump(const std::string &bagPath, const std::string &tag, const std::string &type,
               std::vector<std::string> &lines)
{
    if (std::system("command -v index_dump >/dev/null 2>&1") != 0)
        return false;
    const std::string out = bagPath + ".dump";
    const std::string cmd = "index_dump -type=" + type + " '" + bagPath + "' " + tag + " > '" + out + "' 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    std::ifstream in(out);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return true;
}

TEST(WrittenBags, AnIndependentReaderSeesTheSameKeysInTheSameOrder)
{
    TempDir dir;
    const std::string path = dir.file("members.cdx");
    std::vector<Entry> names = randomEntries(3000, 20, 7);
    std::vector<Entry> numbers;
    std::mt19937 rng(11);
    for (uint32_t r = 1; r <= 3000; ++r)
        numbers.emplace_back(numKey(static_cast<double>(static_cast<int>(rng() % 20000) - 10000) / 4), r);
    {
        auto bag = newBag(path);
        ASSERT_TRUE(bag);
        addBuilt(*bag, charSpec("NAME", 20), names);
        TagSpec num;
        num.name = "NUM";
        num.keyExpr = "Val(Mitnummer)";
        num.type = dbf::KeyType::Numeric;
        num.keyLength = 8;
        addBuilt(*bag, num, numbers);
        // Keys added one at a time after the build must also be right for the other reader.
        for (uint32_t r = 3001; r <= 3400; ++r) {
            const std::string k = charKey("M" + std::to_string(r * 7919 % 1000), 20);
            ASSERT_TRUE(bag->insertKey(0, bytes(k), r));
            names.emplace_back(k, r);
        }
        // And removed ones: every seventh of the built keys.
        std::vector<Entry> kept;
        for (size_t i = 0; i < names.size(); ++i) {
            if (i % 7 == 3 && names[i].second <= 3000)
                ASSERT_TRUE(bag->deleteKey(0, bytes(names[i].first), names[i].second));
            else
                kept.push_back(names[i]);
        }
        names = kept;
    }
    std::vector<std::string> lines;
    if (!indexDump(path, "NAME", "char", lines))
        GTEST_SKIP() << "index_dump (libdbd-xbase-perl) not installed; independent check skipped";
    std::sort(names.begin(), names.end());
    ASSERT_EQ(lines.size(), names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        std::string key = names[i].first;
        key.erase(key.find_last_not_of(' ') + 1);
        EXPECT_EQ(lines[i], key + " " + std::to_string(names[i].second)) << "line " << i;
    }
    lines.clear();
    ASSERT_TRUE(indexDump(path, "NUM", "num", lines));
    std::sort(numbers.begin(), numbers.end());
    ASSERT_EQ(lines.size(), numbers.size());
    for (size_t i = 0; i < numbers.size(); ++i) {
        std::istringstream ls(lines[i]);
        double value = 0;
        uint32_t recno = 0;
        ls >> value >> recno;
        EXPECT_EQ(numKey(value), numbers[i].first) << lines[i];
        EXPECT_EQ(recno, numbers[i].second) << lines[i];
    }
}

// Long keys of records past 2^17: full duplicate and trailing counts need five bytes an
// entry (four would cap the counts below the key length, so leaves would store most of each
// key). The leaves say so, they hold as many keys as the short record numbers' leaves do,
// and the independent reader decodes every entry, built and inserted one by one.
TEST(WrittenBags, WideEntriesOfLongKeysPastTwoToTheSeventeenReadTheSameElsewhere)
{
    TempDir dir;
    const std::string path = dir.file("wide.cdx");
    std::vector<Entry> names;
    for (uint32_t i = 0; i < 2000; ++i) // names sharing long prefixes, blank tails of ~100 bytes
        names.emplace_back(charKey("MUELLER HANS " + std::to_string(100000 + i * 37 % 2000), 150), 300000 + i);
    {
        auto bag = newBag(path);
        ASSERT_TRUE(bag);
        addBuilt(*bag, charSpec("NAME", 150), names);
        for (uint32_t r = 400000; r < 400300; ++r) {
            const std::string k = charKey("MEIER " + std::to_string(r % 97), 150);
            ASSERT_TRUE(bag->insertKey(0, bytes(k), r));
            names.emplace_back(k, r);
        }
    }
    std::ifstream in(path, std::ios::binary);
    const std::string all{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    size_t leaves = 0, keys = 0;
    for (size_t at = 1024; at + 512 <= all.size(); at += 512) {
        const auto *page = reinterpret_cast<const uint8_t *>(all.data() + at);
        if ((page[0] & 2) == 0 || page[23] < 2 || (page[0] & ~3) != 0)
            continue; // interior, tag header or free page
        if (page[20] + page[21] + page[22] != 8 * page[23] || page[20] <= 16)
            continue; // not a leaf of the tag (the tag directory's record numbers are offsets)
        ++leaves;
        keys += page[2] | page[3] << 8;
        EXPECT_EQ(page[23], 5) << "bytes per entry of the leaf at " << at;
        EXPECT_EQ(page[21], 8) << "duplicate count bits at " << at;
    }
    ASSERT_GT(leaves, 0u);
    EXPECT_GT(keys / leaves, 40u) << "keys per leaf";
    std::vector<std::string> lines;
    if (!indexDump(path, "NAME", "char", lines))
        GTEST_SKIP() << "index_dump (libdbd-xbase-perl) not installed; independent check skipped";
    std::sort(names.begin(), names.end());
    ASSERT_EQ(lines.size(), names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        std::string key = names[i].first;
        key.erase(key.find_last_not_of(' ') + 1);
        EXPECT_EQ(lines[i], key + " " + std::to_string(names[i].second)) << "line " << i;
    }
}

TEST(WrittenBags, SortedBuildEqualsOneByOneInsertsAndExternalSortEqualsInMemory)
{
    TempDir dir;
    const std::vector<Entry> entries = randomEntries(6000, 12, 3, 4); // few letters: many duplicates
    auto sorted = newBag(dir.file("sorted.cdx"));
    auto spilled = newBag(dir.file("spilled.cdx"));
    auto inserted = newBag(dir.file("inserted.cdx"));
    ASSERT_TRUE(sorted && spilled && inserted);
    addBuilt(*sorted, charSpec("K", 12), entries);
    {
        TagBuilder b(charSpec("K", 12), 16 * 1024); // forces several runs
        for (const Entry &e : entries)
            ASSERT_TRUE(b.add(bytes(e.first), e.second));
        EXPECT_GT(b.runCount(), 1u);
        ASSERT_TRUE(spilled->addTag(b));
    }
    addBuilt(*inserted, charSpec("K", 12), {});
    for (const Entry &e : entries)
        ASSERT_TRUE(inserted->insertKey(0, bytes(e.first), e.second));
    std::vector<Entry> expected = entries;
    std::sort(expected.begin(), expected.end());
    for (Bag *bag : {sorted.get(), spilled.get(), inserted.get()}) {
        Cursor c(*bag, 0);
        EXPECT_EQ(readAll(c), expected) << bag->path();
        auto n = bag->verify(0);
        ASSERT_TRUE(n) << n.status().toString();
        EXPECT_EQ(*n, expected.size());
        indexdump::expectAgreesOnCharacterTags(bag->path());
    }
}

// Long keys whose bytes past the first 16 repeat a lot (surnames and first names, towns and
// names) are sorted by the rank of those bytes; the order must stay that of the bytes and
// the record numbers, the rests also differing where they tie in every other part, and a
// unique tag keeps the first record of each key. Records come in no particular order.
TEST(WrittenBags, LongKeysWithFewDistinctRestsSortAsTheirBytes)
{
    TempDir dir;
    const char *heads[] = {"AACHEN", "BONN", "K\xd6LN"};
    const char *rests[] = {"M\xdcLLER ANNA", "M\xdcLLER ANNE", "MEIER", "SCHMIDT JO", "SCHMIDT J", "A", ""};
    std::vector<Entry> entries;
    std::mt19937 rng(5);
    std::vector<uint32_t> recnos(6000);
    for (uint32_t i = 0; i < recnos.size(); ++i)
        recnos[i] = i + 1;
    std::shuffle(recnos.begin(), recnos.end(), rng);
    for (uint32_t recno : recnos) {
        std::string head = heads[rng() % 3];
        head.resize(16, ' ');
        entries.emplace_back(charKey(head + rests[rng() % 7], 60), recno);
    }
    for (const bool unique : {false, true}) {
        SCOPED_TRACE(unique ? "unique" : "all");
        TagSpec spec = charSpec("K", 60);
        spec.unique = unique;
        auto bag = newBag(dir.file(unique ? "unique.cdx" : "all.cdx"));
        ASSERT_TRUE(bag);
        addBuilt(*bag, spec, entries);
        std::vector<Entry> expected = entries;
        std::sort(expected.begin(), expected.end());
        if (unique)
            expected.erase(std::unique(expected.begin(), expected.end(),
                                       [](const Entry &a, const Entry &b) { return a.first == b.first; }),
                           expected.end());
        Cursor c(*bag, 0);
        EXPECT_EQ(readAll(c), expected);
    }
}

TEST(WrittenBags, ALargeBuildSortedInPartsEqualsOneSortAndTheSpilledBuild)
{
    TempDir dir;
    // Enough entries for the sort to split; long keys with a common head test the tail compare.
    std::vector<Entry> entries = randomEntries(150000, 24, 3, 3);
    for (Entry &e : entries)
        e.first = "SAME-HEAD-16-BYTE" + e.first.substr(0, 7);
    auto sorted = newBag(dir.file("parts.cdx"));
    auto spilled = newBag(dir.file("runs.cdx"));
    ASSERT_TRUE(sorted && spilled);
    addBuilt(*sorted, charSpec("K", 24), entries);
    {
        TagBuilder b(charSpec("K", 24), 1 << 20);
        for (const Entry &e : entries)
            ASSERT_TRUE(b.add(bytes(e.first), e.second));
        EXPECT_GT(b.runCount(), 1u);
        ASSERT_TRUE(spilled->addTag(b));
    }
    std::vector<Entry> expected = entries;
    std::sort(expected.begin(), expected.end());
    for (Bag *bag : {sorted.get(), spilled.get()}) {
        Cursor c(*bag, 0);
        EXPECT_EQ(readAll(c), expected) << bag->path();
    }
}

TEST(WrittenBags, UniqueTagKeepsTheFirstRecordOfEachKeyAlsoAcrossSortRuns)
{
    TempDir dir;
    auto bag = newBag(dir.file("runs.cdx"));
    ASSERT_TRUE(bag);
    TagSpec spec = charSpec("U", 8);
    spec.unique = true;
    TagBuilder b(spec, 2048); // about 170 entries a run
    std::mt19937 rng(17);
    std::map<std::string, uint32_t> firstOf;
    for (uint32_t r = 1; r <= 3000; ++r) {
        const std::string k = charKey("K" + std::to_string(rng() % 400), 8);
        firstOf.emplace(k, r);
        ASSERT_TRUE(b.add(bytes(k), r));
    }
    EXPECT_GT(b.runCount(), 5u);
    ASSERT_TRUE(bag->addTag(b));
    Cursor c(*bag, 0);
    EXPECT_EQ(readAll(c), std::vector<Entry>(firstOf.begin(), firstOf.end()));
}

TEST(WrittenBags, ATagWhoseExpressionDisagreesWithItsSpecIsRefused)
{
    TempDir dir;
    Bag::Options o;
    o.fields = {{"NAME", 'C', 1, 20, 0}};
    auto bag = Bag::create(dir.file("x.cdx"), o);
    ASSERT_TRUE(bag);
    TagSpec spec = charSpec("NAME", 30); // Upper(NAME) gives 20 bytes
    TagBuilder b(spec);
    EXPECT_EQ((*bag)->addTag(b).code(), dbf::Code::InvalidArgument);
    EXPECT_EQ((*bag)->tagCount(), 0u);
    auto reopened = Bag::open(dir.file("x.cdx"), o);
    ASSERT_TRUE(reopened) << reopened.status().toString();
}

TEST(WrittenBags, UniqueTagKeepsTheFirstRecordOfEachKey)
{
    TempDir dir;
    auto bag = newBag(dir.file("u.cdx"));
    ASSERT_TRUE(bag);
    TagSpec spec = charSpec("U", 4);
    spec.unique = true;
    addBuilt(*bag, spec, {{"BB  ", 5}, {"AA  ", 3}, {"BB  ", 2}, {"AA  ", 9}});
    ASSERT_TRUE(bag->insertKey(0, bytes(std::string("AA  ")), 1)); // key there: left alone
    ASSERT_TRUE(bag->insertKey(0, bytes(std::string("CC  ")), 4));
    Cursor c(*bag, 0);
    EXPECT_EQ(readAll(c), (std::vector<Entry>{{"AA  ", 3}, {"BB  ", 2}, {"CC  ", 4}}));
    EXPECT_TRUE(bag->tag(0).unique);
}

TEST(WrittenBags, FreedPagesAreReusedAndReplacingATagKeepsItsOrderNumber)
{
    TempDir dir;
    const std::string path = dir.file("free.cdx");
    auto bag = newBag(path);
    ASSERT_TRUE(bag);
    addBuilt(*bag, charSpec("A", 30), {});
    addBuilt(*bag, charSpec("B", 10), {{charKey("X", 10), 1}});
    const std::vector<Entry> entries = randomEntries(2000, 30, 5);
    for (const Entry &e : entries)
        ASSERT_TRUE(bag->insertKey(0, bytes(e.first), e.second));
    const auto grown = fs::file_size(path);
    for (const Entry &e : entries)
        ASSERT_TRUE(bag->deleteKey(0, bytes(e.first), e.second));
    EXPECT_EQ(bag->deleteKey(0, bytes(entries[0].first), entries[0].second).code(), dbf::Code::NotFound);
    Cursor c(*bag, 0);
    EXPECT_TRUE(readAll(c).empty());
    for (const Entry &e : entries)
        ASSERT_TRUE(bag->insertKey(0, bytes(e.first), e.second));
    EXPECT_LE(fs::file_size(path), grown + 2 * dbf::cdx::kPageSize);
    // Replace tag A by a build: same order number, old pages reused by the next writes.
    addBuilt(*bag, charSpec("A", 30), entries);
    ASSERT_EQ(bag->tagCount(), 2u);
    EXPECT_EQ(bag->tag(0).name, "A");
    const auto afterReplace = fs::file_size(path);
    addBuilt(*bag, charSpec("A", 30), entries);
    EXPECT_LE(fs::file_size(path), afterReplace + dbf::cdx::kHeaderSize);
    auto n = bag->verify(0);
    ASSERT_TRUE(n) << n.status().toString();
    EXPECT_EQ(*n, entries.size());
    auto m = bag->verify(1);
    ASSERT_TRUE(m);
    EXPECT_EQ(*m, 1u);
    indexdump::expectAgreesOnCharacterTags(path);
}

// ---- cursor semantics -------------------------------------------------------------------

class CursorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        bag = newBag(dir.file("c.cdx"));
        ASSERT_TRUE(bag);
        // Keys "A1".."E3" with record numbers in a different order than the keys.
        std::vector<Entry> e;
        uint32_t r = 15;
        for (char a = 'A'; a <= 'E'; ++a)
            for (char b = '1'; b <= '3'; ++b)
                e.emplace_back(std::string{a, b, ' ', ' '}, r--);
        addBuilt(*bag, charSpec("K", 4), e);
    }
    std::string at(Cursor &c) { return c.onEntry() ? c.keyString().substr(0, 2) : "<none>"; }

    TempDir dir;
    std::unique_ptr<Bag> bag;
};

TEST_F(CursorTest, SoftSeekStandsOnTheNextKeyInTraversalOrder)
{
    struct Case
    {
        bool descending;
        std::string key;
        bool found;
        std::string at;
    } cases[] = {
        {false, "B", true, "B1"},  {false, "B2", true, "B2"},     {false, "B4", false, "C1"},
        {false, "0", false, "A1"}, {false, "F", false, "<none>"}, {false, "B2  ", true, "B2"},
        {true, "B", true, "B3"},   {true, "B4", false, "B3"},     {true, "0", false, "<none>"},
        {true, "F", false, "E3"},  {true, "C1", true, "C1"},
    };
    for (const Case &k : cases) {
        Cursor c(*bag, 0);
        c.setDescending(k.descending);
        auto found = c.seek(k.key);
        ASSERT_TRUE(found);
        EXPECT_EQ(*found, k.found) << k.key << (k.descending ? " desc" : "");
        EXPECT_EQ(at(c), k.at) << k.key << (k.descending ? " desc" : "");
        EXPECT_EQ(c.eof(), k.at == "<none>");
    }
}

TEST_F(CursorTest, ScopesBoundTraversalBothWays)
{
    Cursor c(*bag, 0);
    c.setScope("B", "C");
    std::vector<std::string> seen;
    for (const Entry &e : readAll(c))
        seen.push_back(e.first.substr(0, 2));
    EXPECT_EQ(seen, (std::vector<std::string>{"B1", "B2", "B3", "C1", "C2", "C3"}));
    // Seeks outside the scope: before it lands on its first key, after it is eof.
    auto f = c.seek("A2");
    ASSERT_TRUE(f);
    EXPECT_FALSE(*f);
    EXPECT_EQ(at(c), "B1");
    f = c.seek("D");
    ASSERT_TRUE(f);
    EXPECT_FALSE(*f);
    EXPECT_TRUE(c.eof());
    // prev at the top: BOF and still on the first key; prev from eof: the last key.
    ASSERT_TRUE(c.first());
    ASSERT_TRUE(c.prev());
    EXPECT_TRUE(c.bof());
    EXPECT_EQ(at(c), "B1");
    ASSERT_TRUE(c.next());
    EXPECT_EQ(at(c), "B2");
    ASSERT_TRUE(c.last());
    ASSERT_TRUE(c.next());
    EXPECT_TRUE(c.eof());
    ASSERT_TRUE(c.prev());
    EXPECT_EQ(at(c), "C3");
    // Descending: top scope is where traversal starts.
    c.setDescending(true);
    c.setScope("D", "B");
    seen.clear();
    for (const Entry &e : readAll(c))
        seen.push_back(e.first.substr(0, 2));
    EXPECT_EQ(seen, (std::vector<std::string>{"D3", "D2", "D1", "C3", "C2", "C1", "B3", "B2", "B1"}));
    // An empty scope gives eof at once.
    c.setDescending(false);
    c.setScope("X", "Z");
    ASSERT_TRUE(c.first());
    EXPECT_TRUE(c.eof());
}

TEST_F(CursorTest, KeyNumbersCountWithinTheScopeInTraversalOrder)
{
    Cursor c(*bag, 0);
    EXPECT_EQ(*c.keyCount(), 15u);
    EXPECT_EQ(*c.keyNo(), 0u); // not on a key yet
    ASSERT_TRUE(c.seek("D1"));
    EXPECT_EQ(*c.keyNo(), 10u);
    c.setScope("B", "C");
    EXPECT_EQ(*c.keyCount(), 6u);
    ASSERT_TRUE(c.seek("C2"));
    EXPECT_EQ(*c.keyNo(), 5u);
    c.setDescending(true);
    c.setScope("C", "B");
    EXPECT_EQ(*c.keyNo(), 2u); // C3, C2, ...
    ASSERT_TRUE(c.last());
    EXPECT_EQ(at(c), "B1");
    EXPECT_EQ(*c.keyNo(), 6u);
    // A write moves the numbers at the next call.
    ASSERT_TRUE(bag->insertKey(0, bytes(std::string("B0  ")), 77));
    EXPECT_EQ(*c.keyCount(), 7u);
    EXPECT_EQ(*c.keyNo(), 6u);
}

TEST_F(CursorTest, GoToFindsTheEntryOfARecord)
{
    Cursor c(*bag, 0);
    auto f = c.goTo(bytes(std::string("C2  ")), 8);
    ASSERT_TRUE(f);
    EXPECT_TRUE(*f);
    ASSERT_TRUE(c.next());
    EXPECT_EQ(at(c), "C3");
    f = c.goTo(bytes(std::string("C2  ")), 9);
    ASSERT_TRUE(f);
    EXPECT_FALSE(*f);
}

TEST_F(CursorTest, AnotherBagObjectSeesWritesAtItsNextSkip)
{
    Bag::Options o;
    auto other = Bag::open(bag->path(), o);
    ASSERT_TRUE(other) << other.status().toString();
    Cursor c(**other, 0);
    ASSERT_TRUE(c.seek("B2"));
    // The entry under the cursor and its successor go away, a new one comes in between.
    ASSERT_TRUE(bag->deleteKey(0, bytes(std::string("B2  ")), 11));
    ASSERT_TRUE(bag->deleteKey(0, bytes(std::string("B3  ")), 10));
    ASSERT_TRUE(bag->insertKey(0, bytes(std::string("B25 ")), 99));
    ASSERT_TRUE(c.next());
    EXPECT_EQ(c.keyString(), "B25 ");
    EXPECT_EQ(c.recno(), 99u);
    ASSERT_TRUE(c.next());
    EXPECT_EQ(at(c), "C1");
    EXPECT_NE((*other)->changeCounter(), 0u);
    EXPECT_EQ((*other)->changeCounter(), bag->changeCounter());
}

TEST_F(CursorTest, AStepWaitsForTheLockWhileAnotherBagObjectIsWriting)
{
    Bag::Options o;
    o.lockTimeoutMs = 50;
    auto other = Bag::open(bag->path(), o);
    ASSERT_TRUE(other) << other.status().toString();
    Cursor c(**other, 0);
    ASSERT_TRUE(c.seek("B2"));
    // The writer's pages are cached by the reader; the moved counter must send it to the lock.
    auto held = bag->lock(dbf::cdx::LockMode::Exclusive);
    ASSERT_TRUE(held);
    ASSERT_TRUE(bag->insertKey(0, bytes(std::string("B25 ")), 99));
    EXPECT_EQ(c.next().code(), dbf::Code::Locked);
    {
        auto release = std::move(*held);
    }
    ASSERT_TRUE(c.next());
    EXPECT_EQ(c.keyString(), "B25 ");
}

// A page missed is read with the pages behind it, kept undecoded until asked for. Those
// pages may belong to another tag (another key length), be rewritten by this bag or by
// another bag object meanwhile: every walk still shows the file's keys.
TEST(ReadAhead, PagesReadWithAnotherStayTrueToTheirTagAndToEveryWrite)
{
    TempDir dir;
    const std::string path = dir.file("ahead.cdx");
    std::set<Entry> shortKeys, longKeys;
    {
        auto bag = newBag(path);
        ASSERT_TRUE(bag);
        for (uint32_t r = 1; r <= 3000; ++r) {
            shortKeys.emplace(charKey("S" + std::to_string(r * 7919 % 5000), 6), r);
            longKeys.emplace(charKey("L" + std::to_string(r * 104729 % 9000), 24), r);
        }
        addBuilt(*bag, charSpec("SHORT", 6), {shortKeys.begin(), shortKeys.end()});
        addBuilt(*bag, charSpec("LONG", 24), {longKeys.begin(), longKeys.end()});
    }
    auto reader = Bag::open(path, {});
    ASSERT_TRUE(reader) << reader.status().toString();
    auto writer = Bag::open(path, {});
    ASSERT_TRUE(writer) << writer.status().toString();
    const std::vector<Entry> shortOrder(shortKeys.begin(), shortKeys.end());
    const std::vector<Entry> longOrder(longKeys.begin(), longKeys.end());
    {
        // The last leaf of the first tag brings the pages behind it: the second tag's.
        Cursor c(**reader, 0);
        ASSERT_TRUE(c.seek(shortOrder.back().first));
        ASSERT_EQ(c.recno(), shortOrder.back().second);
        Cursor l(**reader, 1);
        EXPECT_EQ(readAll(l), longOrder);
        EXPECT_EQ(readAll(c), shortOrder);
    }
    // Cold again (the counter moves): the other object rewrites leaves the reader has read
    // ahead, then the reader's own inserts split the leaves it holds undecoded.
    ASSERT_TRUE((*writer)->insertKey(1, bytes(charKey("L0", 24)), 9001));
    longKeys.emplace(charKey("L0", 24), 9001);
    {
        Cursor l(**reader, 1);
        ASSERT_TRUE(l.seek(charKey("L0", 24)));
        EXPECT_EQ(l.recno(), 9001u);
    }
    for (uint32_t r = 0; r < 400; ++r) {
        const auto &e = *std::next(longKeys.begin(), static_cast<long>(r * 7 % longKeys.size()));
        ASSERT_TRUE((*writer)->deleteKey(1, bytes(e.first), e.second));
        longKeys.erase(e);
        const std::string k = charKey("L" + std::to_string(r * 31 % 9000) + "X", 24);
        ASSERT_TRUE((*reader)->insertKey(1, bytes(k), 10000 + r));
        longKeys.emplace(k, 10000 + r);
    }
    const std::vector<Entry> now(longKeys.begin(), longKeys.end());
    for (Bag *b : {reader->get(), writer->get()}) {
        Cursor l(*b, 1);
        EXPECT_EQ(readAll(l), now);
        std::vector<Entry> reversed(now.rbegin(), now.rend());
        EXPECT_EQ(readAll(l, true), reversed);
        auto keys = b->verify(1);
        ASSERT_TRUE(keys) << keys.status().toString();
        EXPECT_EQ(*keys, now.size());
    }
    Cursor c(**reader, 0);
    EXPECT_EQ(readAll(c), shortOrder);

    // A cache that keeps next to nothing: leaves a run of deletes freed are read ahead with
    // their neighbours, then reused by inserts, then asked for again.
    Bag::Options tiny;
    tiny.cacheBytes = 1;
    auto small = Bag::open(path, tiny);
    ASSERT_TRUE(small) << small.status().toString();
    auto from = std::next(longKeys.begin(), 200);
    for (int i = 0; i < 900; ++i) {
        ASSERT_TRUE((*small)->deleteKey(1, bytes(from->first), from->second));
        from = longKeys.erase(from);
    }
    {
        Cursor l(**small, 1);
        ASSERT_EQ(readAll(l), std::vector<Entry>(longKeys.begin(), longKeys.end()));
    }
    for (uint32_t r = 0; r < 900; ++r) {
        const std::string k = charKey("L" + std::to_string(r % 9000) + "Y", 24);
        ASSERT_TRUE((*small)->insertKey(1, bytes(k), 20000 + r));
        longKeys.emplace(k, 20000 + r);
    }
    Cursor l(**small, 1);
    EXPECT_EQ(readAll(l), std::vector<Entry>(longKeys.begin(), longKeys.end()));
    auto keys = (*small)->verify(1);
    ASSERT_TRUE(keys) << keys.status().toString();
    EXPECT_EQ(*keys, longKeys.size());
}

// ---- random operations against a model -------------------------------------------------

struct RandomCase
{
    int keyLength;
    uint32_t seed;
    bool numeric;
};

class RandomOperations : public ::testing::TestWithParam<RandomCase>
{
};

TEST_P(RandomOperations, MatchAMultisetModel)
{
    const RandomCase rc = GetParam();
    TempDir dir;
    auto bag = newBag(dir.file("r.cdx"));
    ASSERT_TRUE(bag);
    TagSpec spec = charSpec("R", rc.keyLength);
    if (rc.numeric) {
        spec.type = dbf::KeyType::Numeric;
        spec.keyLength = 8;
    }
    addBuilt(*bag, spec, {});
    const size_t kl = static_cast<size_t>(spec.keyLength);
    std::mt19937 rng(rc.seed);
    std::set<Entry> model;
    auto randomKey = [&]() {
        if (rc.numeric)
            return numKey(static_cast<double>(static_cast<int>(rng() % 400) - 200) / 2);
        std::string k;
        const size_t len = 1 + rng() % kl;
        for (size_t j = 0; j < len; ++j)
            k.push_back(static_cast<char>('a' + rng() % 3));
        return charKey(k, kl);
    };
    Cursor c(*bag, 0);
    // A second object on the same file stands for another workstation.
    auto other = Bag::open(bag->path(), {});
    ASSERT_TRUE(other) << other.status().toString();
    (*other)->setKeyType(0, spec.type);
    uint32_t nextRecno = 1;
    for (int op = 0; op < 6000; ++op) {
        const uint32_t what = rng() % 10;
        if (what < 4 || model.size() < 5) {
            const std::string k = randomKey();
            const uint32_t r = nextRecno++;
            ASSERT_TRUE(bag->insertKey(0, bytes(k), r));
            model.emplace(k, r);
        } else if (what < 6) {
            auto it = model.begin();
            std::advance(it, static_cast<long>(rng() % model.size()));
            ASSERT_TRUE(bag->deleteKey(0, bytes(it->first), it->second));
            model.erase(it);
        } else if (what < 8) {
            // Soft seek with a prefix, then a few skips in a random direction.
            std::string k = randomKey().substr(0, rc.numeric ? 8 : 1 + rng() % kl);
            const bool desc = rng() % 2;
            c.setDescending(desc);
            c.clearScope();
            auto found = c.seek(k);
            ASSERT_TRUE(found);
            auto prefixLess = [&](const Entry &e) { return e.first.compare(0, k.size(), k) < 0; };
            auto prefixLessEq = [&](const Entry &e) { return e.first.compare(0, k.size(), k) <= 0; };
            std::vector<Entry> order(model.begin(), model.end());
            if (desc)
                std::reverse(order.begin(), order.end());
            auto it = desc ? std::find_if(order.begin(), order.end(), prefixLessEq)
                           : std::find_if_not(order.begin(), order.end(), prefixLess);
            if (it == order.end()) {
                ASSERT_TRUE(c.eof());
                continue;
            }
            ASSERT_TRUE(c.onEntry());
            ASSERT_EQ(Entry(c.keyString(), c.recno()), *it) << "seek op " << op;
            EXPECT_EQ(*found, it->first.compare(0, k.size(), k) == 0);
            // Skips, with writes of this or another bag object in between: the cursor goes on
            // from the entry it stood on, even when that entry is gone.
            Entry current = *it;
            for (int s = 0; s < 6; ++s) {
                if (rng() % 3 == 0) {
                    Bag &writer = rng() % 2 ? *bag : **other;
                    if (rng() % 2 == 0 && model.count(current) && model.size() > 3) {
                        ASSERT_TRUE(writer.deleteKey(0, bytes(current.first), current.second));
                        model.erase(current);
                    } else {
                        const std::string k = randomKey();
                        const uint32_t r = nextRecno++;
                        ASSERT_TRUE(writer.insertKey(0, bytes(k), r));
                        model.emplace(k, r);
                    }
                }
                const bool forward = rng() % 3 != 0;
                // Ascending order: forward is the next greater entry; descending the reverse.
                const bool greater = forward != desc;
                std::optional<Entry> expected;
                if (greater) {
                    auto up = model.upper_bound(current);
                    if (up != model.end())
                        expected = *up;
                } else {
                    auto low = model.lower_bound(current);
                    if (low != model.begin())
                        expected = *std::prev(low);
                }
                if (forward) {
                    ASSERT_TRUE(c.next());
                    if (!expected) {
                        ASSERT_TRUE(c.eof()) << "op " << op;
                        break;
                    }
                } else {
                    ASSERT_TRUE(c.prev());
                    if (!expected) {
                        // Before the first entry: BOF, standing on the first one in order.
                        ASSERT_TRUE(c.bof()) << "op " << op;
                        expected = desc ? *model.rbegin() : *model.begin();
                    }
                }
                ASSERT_TRUE(c.onEntry()) << "op " << op;
                ASSERT_EQ(Entry(c.keyString(), c.recno()), *expected) << "skip op " << op;
                current = *expected;
            }
        } else {
            // A scope from two random prefixes: the cursor lists exactly the model's slice.
            std::string a = randomKey().substr(0, rc.numeric ? 8 : 1), b = randomKey().substr(0, rc.numeric ? 8 : 1);
            if (b < a)
                std::swap(a, b);
            // Descending traversal runs from the top scope (the greater bound) down.
            const bool desc = rng() % 2;
            c.setDescending(desc);
            if (desc)
                c.setScope(b, a);
            else
                c.setScope(a, b);
            std::vector<Entry> expected;
            for (const Entry &e : model)
                if (e.first.compare(0, a.size(), a) >= 0 && e.first.compare(0, b.size(), b) <= 0)
                    expected.push_back(e);
            if (desc)
                std::reverse(expected.begin(), expected.end());
            ASSERT_EQ(readAll(c), expected) << "scope op " << op;
            ASSERT_EQ(readAll(c, true), std::vector<Entry>(expected.rbegin(), expected.rend())) << "scope op " << op;
            // A seek inside the scope finds what the model finds.
            if (!expected.empty()) {
                const Entry &probe = expected[rng() % expected.size()];
                auto found = c.seek(probe.first);
                ASSERT_TRUE(found);
                ASSERT_TRUE(*found) << "scope seek op " << op;
                ASSERT_EQ(c.keyString(), probe.first);
                // Key numbers: the place in traversal order within the scope, and the count.
                const auto first = std::find_if(expected.begin(), expected.end(),
                                                [&](const Entry &e) { return e.first == probe.first; });
                auto no = c.keyNo();
                ASSERT_TRUE(no);
                EXPECT_EQ(*no, static_cast<uint64_t>(first - expected.begin()) + 1) << "keyNo op " << op;
            }
            auto count = c.keyCount();
            ASSERT_TRUE(count);
            EXPECT_EQ(*count, expected.size()) << "keyCount op " << op;
            c.clearScope();
        }
    }
    c.setDescending(false);
    EXPECT_EQ(readAll(c), std::vector<Entry>(model.begin(), model.end()));
    auto n = bag->verify(0);
    ASSERT_TRUE(n) << n.status().toString();
    EXPECT_EQ(*n, model.size());
    // Empty the tag again in random order: leaves and interior pages leave the tree cleanly.
    std::vector<Entry> rest(model.begin(), model.end());
    std::shuffle(rest.begin(), rest.end(), rng);
    for (size_t i = 0; i < rest.size(); ++i) {
        ASSERT_TRUE(bag->deleteKey(0, bytes(rest[i].first), rest[i].second));
        if (i % 400 == 0) {
            auto v = bag->verify(0);
            ASSERT_TRUE(v) << v.status().toString();
            ASSERT_EQ(*v, rest.size() - i - 1);
        }
    }
    EXPECT_TRUE(readAll(c).empty());
    auto empty = bag->verify(0);
    ASSERT_TRUE(empty);
    EXPECT_EQ(*empty, 0u);
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomOperations,
                         ::testing::Values(RandomCase{6, 1, false}, RandomCase{40, 2, false}, RandomCase{150, 3, false},
                                           RandomCase{8, 4, true}));

} // namespace
