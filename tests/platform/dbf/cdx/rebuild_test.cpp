// Building tags and whole bags from table records, with progress and cancel.
#include "cdx_support.h"

#include "platform/dbf/cdx/rebuild.h"
#include "platform/dbf/engine/threads.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

using namespace cdxtest;
using dbf::cdx::Bag;
using dbf::cdx::Cursor;
using dbf::cdx::TagDefinition;

// Holds 700 records in memory, 25 bytes each: the deletion flag at 0, Name at 1 to 10, Mitnummer
// at 11 to 16, Dat at 17 to 24. Builds read them one by one through reader() or as runs of a flat
// image through blocksOf(); both number records from 1. The data is the same on each run, so tests
// can name exact record numbers and counts.
struct Table
{
    // The offsets count from the deletion flag at 0 and must agree with the memcpy targets in the
    // constructor, or a key would be made from the wrong bytes.
    std::vector<dbf::FieldDef> fields = {{"Name", 'C', 1, 10, 0}, {"Mitnummer", 'C', 11, 6, 0}, {"Dat", 'D', 17, 8, 0}};
    std::vector<std::string> records;

    Table()
    {
        // Seven spellings, 100 records of each. Upper(Name) folds meier with Meier and abel with
        // Abel, which leaves five distinct keys, two of them with 200 records.
        const char *names[] = {"meier", "Schulz", "Abel", "Meier", "zander", "Bauer", "abel"};
        for (int i = 0; i < 700; ++i) {
            std::string r(25, ' ');
            const std::string n = names[i % 7];
            std::memcpy(&r[1], n.data(), n.size());
            // 37 and 1000 share no factor, so the 700 numbers all differ; i = 30 gives 1110 % 1000
            // = 110. They stand left-aligned, with blanks behind them.
            const std::string num = std::to_string(i * 37 % 1000);
            std::memcpy(&r[11], num.data(), num.size());
            // Twelve dates, the 15th of each month: i = 8 gives 20240915, and i = 9 drops the
            // extra zero and gives 20241015.
            const std::string date = "2024" + std::string(i % 12 < 9 ? "0" : "") + std::to_string(i % 12 + 1) + "15";
            std::memcpy(&r[17], date.data(), 8);
            // Indexes 0, 50 and so on up to 650: 14 records.
            if (i % 50 == 0)
                r[0] = '*'; // deleted records are in the index too
            records.push_back(r);
        }
    }
    dbf::cdx::RecordReader reader() const
    {
        // Hands out a pointer into records rather than a copy, with record 1 at index 0. The table
        // must outlive the reader, and records must not grow while a build still uses such a
        // pointer.
        return [this](uint32_t recno, const uint8_t *&rec) {
            rec = reinterpret_cast<const uint8_t *>(records[recno - 1].data());
            return dbf::Status{};
        };
    }
    // The first 700 records over and over, up to n.
    void growTo(size_t n)
    {
        // At size 1401 the index is 1401 % 700 = 1, so the pattern carries on without a break. An
        // n of 700 or less changes nothing.
        while (records.size() < n)
            records.push_back(records[records.size() % 700]);
    }
    // The records as one file image, and a reader of its blocks as the one-pass build reads.
    std::string image() const
    {
        std::string all;
        for (const std::string &r : records)
            all += r;
        return all;
    }
    static dbf::cdx::BlockReader blocksOf(const std::string &image, size_t length)
    {
        // Captures the image by reference, so the string must be a named object that outlives the
        // reader, not a temporary. The lambda writes only to out, which lets several workers call
        // it at once.
        return [&image, length](uint32_t first, uint32_t n, uint8_t *out) {
            // The image has no table header, so record 3 of 25 bytes starts at byte 50. The run
            // asked for must lie within the image.
            std::memcpy(out, image.data() + size_t(first - 1) * length, size_t(n) * length);
            return dbf::Status{};
        };
    }
};

// Each entry gives name, key expression, FOR expression, unique and descending. 15 June gives 6 *
// 100 + 15 = 615, so the third tag has just 12 distinct keys for 700 records and needs the record
// number to order equal ones.
const std::vector<TagDefinition> kTags = {
    {"Miname", "Upper(Name)", "", false, false},
    {"MiValNum", "Val(Mitnummer)", "", false, false},
    {"GebList1", "Month(Dat)*100+Day(Dat)", "", false, false},
};

// Builds from single records, reopens the file and compares each tag with keys worked out here
// from the same records.
TEST(Rebuild, WholeBagHasTheTagsInOrderWithTheirKeys)
{
    TempDir dir;
    Table t;
    const std::string path = dir.file("Mitglied.cdx");
    uint64_t steps = 0;
    auto done = dbf::cdx::writeBagFile(path, kTags, t.fields, static_cast<uint32_t>(t.records.size()), t.reader(),
                                       [&] { return ++steps, true; });
    ASSERT_TRUE(done) << done.status().toString();
    EXPECT_TRUE(*done);
    // A callback without an argument hears one step per record and tag: 3 * 700 = 2100.
    EXPECT_EQ(steps, kTags.size() * t.records.size());
    Bag::Options o;
    o.fields = t.fields;
    auto bag = Bag::open(path, o);
    ASSERT_TRUE(bag) << bag.status().toString();
    ASSERT_EQ((*bag)->tagCount(), 3u);
    for (size_t i = 0; i < kTags.size(); ++i) {
        const dbf::cdx::Tag &tag = (*bag)->tag(i);
        // The bag holds tag names in upper case, while the key expressions keep their spelling.
        EXPECT_EQ(tag.name, std::string(kTags[i].name == "Miname"     ? "MINAME"
                                        : kTags[i].name == "MiValNum" ? "MIVALNUM"
                                                                      : "GEBLIST1"));
        EXPECT_EQ(tag.keyExpr, kTags[i].keyExpr);
        std::vector<Entry> expected;
        for (size_t r = 0; r < t.records.size(); ++r) {
            std::string key(static_cast<size_t>(tag.keyLength), '\0');
            // The key is written into a buffer already sized to keyLength. As the tag's own
            // evaluator is used, the comparison tests the order and completeness of the index, not
            // the arithmetic of the expression.
            tag.key->evaluate(reinterpret_cast<const uint8_t *>(t.records[r].data()),
                              reinterpret_cast<uint8_t *>(key.data()));
            expected.emplace_back(key, static_cast<uint32_t>(r + 1));
        }
        // Sorts by key bytes, then by record number, so the cursor must deliver equal keys with
        // rising record numbers.
        std::sort(expected.begin(), expected.end());
        Cursor c(**bag, i);
        EXPECT_EQ(readAll(c), expected) << tag.name;
    }
    // Upper case sorts "abel" with "Abel"; a seek finds the first of them.
    Cursor c(**bag, 0);
    auto found = c.seek("ABEL");
    ASSERT_TRUE(found);
    EXPECT_TRUE(*found);
    // Abel is at index 2 and abel first at index 6, so records 3 and 7 open the run of this key
    // and the lower number comes first.
    EXPECT_EQ(c.recno(), 3u);
    // Numbers: record 1 has Mitnummer "0", the next greater key of 0.5 is 1 or more.
    Cursor n(**bag, 1);
    found = n.seek(numKey(0.5));
    ASSERT_TRUE(found);
    // A seek without an exact hit returns false but still leaves the cursor on the next entry.
    // Here that is 12, the smallest number above 0 in the data: 676 * 37 = 25012, in record 677.
    EXPECT_FALSE(*found);
    ASSERT_TRUE(n.onEntry());
    EXPECT_GE(dbf::decodeDoubleKey(n.key()), 1.0);
    std::vector<std::string> left;
    for (const auto &e : fs::directory_iterator(dir.path()))
        left.push_back(e.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"Mitglied.cdx"});
}

// Cancelling is a success whose value is false, not an error status, for a whole bag as for a
// single tag.
TEST(Rebuild, CancelLeavesTheOldBagAndNoTemporaryFile)
{
    TempDir dir;
    Table t;
    const std::string path = dir.file("Mitglied.cdx");
    // The old bag has one tag over 10 records, so a bag put in its place by the larger build would
    // show in the file size.
    ASSERT_TRUE(dbf::cdx::writeBagFile(path, {kTags[0]}, t.fields, 10, t.reader()));
    const auto before = fs::file_size(path);
    int calls = 0;
    // The 900th call answers false, past one tag's 700 steps and well short of the 2100 of a full
    // build. The exact count afterwards shows that the callback is not asked again once it has
    // said no.
    auto done = dbf::cdx::writeBagFile(path, kTags, t.fields, static_cast<uint32_t>(t.records.size()), t.reader(),
                                       [&] { return ++calls < 900; });
    ASSERT_TRUE(done) << done.status().toString();
    EXPECT_FALSE(*done);
    EXPECT_EQ(calls, 900);
    EXPECT_EQ(fs::file_size(path), before);
    size_t files = 0;
    for ([[maybe_unused]] const auto &e : fs::directory_iterator(dir.path()))
        ++files;
    EXPECT_EQ(files, 1u);
    // A cancelled single-tag build leaves the open bag as it was.
    Bag::Options o;
    o.fields = t.fields;
    auto bag = Bag::open(path, o);
    ASSERT_TRUE(bag);
    // Here the very first call cancels, and the second tag must not appear in the open bag.
    auto one = dbf::cdx::buildTag(**bag, kTags[1], t.fields, static_cast<uint32_t>(t.records.size()), t.reader(),
                                  [] { return false; });
    ASSERT_TRUE(one);
    EXPECT_FALSE(*one);
    EXPECT_EQ((*bag)->tagCount(), 1u);
}

TEST(Rebuild, ForConditionAndUnknownExpressions)
{
    TempDir dir;
    Table t;
    const std::string path = dir.file("x.cdx");
    TagDefinition live{"Live", "Upper(Name)", "!Deleted()", false, false};
    auto done = dbf::cdx::writeBagFile(path, {live}, t.fields, static_cast<uint32_t>(t.records.size()), t.reader());
    ASSERT_TRUE(done) << done.status().toString();
    Bag::Options o;
    o.fields = t.fields;
    auto bag = Bag::open(path, o);
    ASSERT_TRUE(bag);
    EXPECT_EQ((*bag)->tag(0).forExpr, "!Deleted()");
    auto n = (*bag)->verify(0);
    ASSERT_TRUE(n);
    // 700 - 14 = 686 records lack the deletion flag, and the result of verify() must match that
    // number of keys.
    EXPECT_EQ(*n, t.records.size() - t.records.size() / 50);
    // An expression outside the evaluator is refused before anything is written.
    auto bad = dbf::cdx::writeBagFile(dir.file("y.cdx"), {{"Bad", "Soundex(Name)", "", false, false}}, t.fields, 1,
                                      t.reader());
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.status().code(), dbf::Code::InvalidArgument);
    EXPECT_FALSE(fs::exists(dir.file("y.cdx")));
}

std::string fileBytes(const std::string &path)
{
    // Binary mode keeps the bytes as they are. A file that cannot be opened gives an empty string,
    // so the tests assert that the builds worked before they compare.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(Rebuild, ABuildFromBlocksOnSeveralThreadsWritesTheSameBytes)
{
    TempDir dir;
    Table t;
    t.growTo(41000); // several rounds of runs, the last one short
    const auto count = static_cast<uint32_t>(t.records.size());
    const std::string image = t.image();
    const size_t length = t.records[0].size();
    dbf::cdx::BlockReader blocks = Table::blocksOf(image, length);
    const std::vector<TagDefinition> tags = {kTags[0], kTags[1], {"Live", "Upper(Name)", "!Deleted()", false, false}};
    Bag::Options o;
    o.fields = t.fields;
    uint64_t stepsOne = 0, stepsBlocks = 0;
    // The same tags go once through single records and once through blocks, into two files. Each
    // bag is destroyed at the end of its round, before the files are compared.
    for (const bool fromBlocks : {false, true}) {
        auto bag = Bag::create(dir.file(fromBlocks ? "blocks.cdx" : "one.cdx"), o);
        ASSERT_TRUE(bag);
        for (const TagDefinition &d : tags) {
            auto done =
                fromBlocks
                    ? dbf::cdx::buildTag(**bag, d, t.fields, count, blocks, length, [&] { return ++stepsBlocks, true; })
                    : dbf::cdx::buildTag(**bag, d, t.fields, count, t.reader(), [&] { return ++stepsOne, true; });
            ASSERT_TRUE(done) << done.status().toString();
            ASSERT_TRUE(*done);
        }
    }
    // Both ways must report the same total of steps, however the records are split into runs.
    EXPECT_EQ(stepsBlocks, stepsOne);
    EXPECT_EQ(fileBytes(dir.file("blocks.cdx")), fileBytes(dir.file("one.cdx")));
    // A failed read leaves the bag as it was.
    auto bag = Bag::open(dir.file("blocks.cdx"), o);
    ASSERT_TRUE(bag);
    dbf::cdx::BlockReader failing = [&](uint32_t first, uint32_t n, uint8_t *out) {
        // Runs that start at record 20000 or earlier still succeed, so the build fails on some of
        // its reads and not on all of them.
        if (first > 20000)
            return dbf::Status(dbf::Code::Io, "x.dbf", "read");
        return blocks(first, n, out);
    };
    auto failed =
        dbf::cdx::buildTag(**bag, {"Other", "Upper(Name)", "", false, false}, t.fields, count, failing, length);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.status().code(), dbf::Code::Io);
    EXPECT_EQ((*bag)->tagCount(), tags.size());
}

// A system that gives fewer threads than the build asks for (none, or one): the one-pass
// build of several tags (a worker per thread) and the build of one tag (its sort in parts
// on several threads) do the work on the threads there are and write the same bytes.
TEST(Rebuild, ABuildOnFewerThreadsThanItAskedForWritesTheSameBytes)
{
    TempDir dir;
    Table t;
    t.growTo(70000); // several workers of runs, and sort parts for one tag
    const auto count = static_cast<uint32_t>(t.records.size());
    const std::string image = t.image();
    const size_t length = t.records[0].size();
    const dbf::cdx::BlockReader blocks = Table::blocksOf(image, length);
    const std::vector<TagDefinition> several = {
        kTags[0], kTags[1], kTags[2], {"Live", "Upper(Name)", "!Deleted()", false, false}};
    const std::vector<TagDefinition> one = {kTags[1]};
    for (const auto *tags : {&several, &one}) {
        SCOPED_TRACE(std::to_string(tags->size()) + " tag(s)");
        auto built = dbf::cdx::writeBagFile(dir.file("all.cdx"), *tags, t.fields, count, blocks, length);
        ASSERT_TRUE(built && *built);
        // Built with no thread limit set, as the yardstick for the two limited builds below.
        const std::string expected = fileBytes(dir.file("all.cdx"));
        for (const int starts : {0, 1}) {
            SCOPED_TRACE(std::to_string(starts) + " thread(s) to be had");
            dbf::faults::setThreadStartLimit(starts);
            auto done = dbf::cdx::writeBagFile(dir.file("few.cdx"), *tags, t.fields, count, blocks, length);
            // Lifted before the assertions: a failing ASSERT_TRUE returns from the test and would
            // leave the limit in force for later tests.
            dbf::faults::setThreadStartLimit(-1);
            ASSERT_TRUE(done) << done.status().toString();
            EXPECT_TRUE(*done);
            EXPECT_EQ(fileBytes(dir.file("few.cdx")), expected);
        }
    }
}

TEST(Rebuild, DescendingDateTagTraversesNewestFirst)
{
    TempDir dir;
    Table t;
    const std::string path = dir.file("d.cdx");
    TagDefinition byDate{"SpDatum", "Dat", "", false, true};
    ASSERT_TRUE(dbf::cdx::writeBagFile(path, {byDate}, t.fields, static_cast<uint32_t>(t.records.size()), t.reader()));
    Bag::Options o;
    o.fields = t.fields;
    auto bag = Bag::open(path, o);
    ASSERT_TRUE(bag);
    const dbf::cdx::Tag &tag = (*bag)->tag(0);
    EXPECT_TRUE(tag.descending);
    // A date key is a Julian day number in the 8-byte form of number keys, which is why numKey()
    // of julianDay() gives the bytes expected below.
    EXPECT_EQ(tag.type, dbf::KeyType::Date);
    EXPECT_EQ(tag.keyLength, 8);
    Cursor c(**bag, 0);
    const std::vector<Entry> all = readAll(c);
    ASSERT_EQ(all.size(), t.records.size());
    // Sorted when read backwards, so record numbers fall within one date too. The first entry is
    // the last December record, 696 (index 695 = 57 * 12 + 11), and the last entry is record 1.
    EXPECT_TRUE(std::is_sorted(all.rbegin(), all.rend()));
    EXPECT_EQ(all.front().first, numKey(dbf::julianDay(2024, 12, 15)));
    EXPECT_EQ(all.back().first, numKey(dbf::julianDay(2024, 1, 15)));
    // Soft seek in descending order stands on the next older date.
    auto found = c.seek(numKey(dbf::julianDay(2024, 6, 20)));
    ASSERT_TRUE(found);
    EXPECT_FALSE(*found);
    EXPECT_EQ(c.keyString(), numKey(dbf::julianDay(2024, 6, 15)));
}

} // namespace

namespace {

// A whole bag from one pass over runs of records on several threads holds the same bytes
// as the bag built tag by tag; a bar told the steps hears records times tags in all, a few
// times per pass rather than once per record, and hears each tag as it is written. A table
// without records still gets every tag.
TEST(Rebuild, OnePassForEveryTagWritesTheBagTagByTagWould)
{
    TempDir dir;
    Table t;
    t.growTo(30000);
    const auto count = static_cast<uint32_t>(t.records.size());
    const std::string image = t.image();
    const size_t length = t.records[0].size();
    const dbf::cdx::BlockReader blocks = Table::blocksOf(image, length);
    const std::vector<TagDefinition> tags = {
        kTags[0], kTags[1], kTags[2], {"Live", "Upper(Name)", "!Deleted()", false, false}};
    Bag::Options o;
    o.fields = t.fields;
    {
        // The enclosing block closes this bag before its file is compared.
        auto bag = Bag::create(dir.file("bytag.cdx"), o);
        ASSERT_TRUE(bag);
        for (const TagDefinition &d : tags)
            ASSERT_TRUE(dbf::cdx::buildTag(**bag, d, t.fields, count, t.reader()));
    }
    uint64_t steps = 0;
    int calls = 0;
    std::vector<size_t> written;
    // n is the number of steps since the last report, so steps is a sum while calls counts the
    // reports.
    dbf::cdx::Progress progress = dbf::cdx::Progress::steps([&](uint64_t n) {
        steps += n;
        ++calls;
        return true;
    });
    progress.onTag([&](size_t tag) { written.push_back(tag); });
    auto done = dbf::cdx::writeBagFile(dir.file("onepass.cdx"), tags, t.fields, count, blocks, length, progress);
    ASSERT_TRUE(done) << done.status().toString();
    EXPECT_TRUE(*done);
    EXPECT_EQ(fileBytes(dir.file("onepass.cdx")), fileBytes(dir.file("bytag.cdx")));
    // 30000 * 4 = 120000. The tag with a FOR condition counts in full, as a step is a record
    // looked at and not a key stored.
    EXPECT_EQ(steps, uint64_t(count) * tags.size());
    EXPECT_GE(calls, 1);
    EXPECT_LE(calls, 100) << "told per round, not per record";
    // Tags are reported by their index in the list, once each and in order, although one pass
    // reads the records for all of them.
    EXPECT_EQ(written, (std::vector<size_t>{0, 1, 2, 3}));

    // Comes after the checks above because it shares their progress object, whose callbacks change
    // steps, calls and written.
    auto empty = dbf::cdx::writeBagFile(dir.file("empty.cdx"), tags, t.fields, 0, blocks, length, progress);
    ASSERT_TRUE(empty) << empty.status().toString();
    auto opened = Bag::open(dir.file("empty.cdx"), o);
    ASSERT_TRUE(opened) << opened.status().toString();
    EXPECT_EQ((*opened)->tagCount(), tags.size());
    Cursor c(**opened, 0);
    EXPECT_TRUE(readAll(c).empty());
}

} // namespace
