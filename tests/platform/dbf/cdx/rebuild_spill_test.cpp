// Bag builds past their memory budget: the spilled runs merge into the bytes of a build
// that held everything, and a spill that cannot be written fails cleanly.
#include "cdx_support.h"

#include "platform/dbf/cdx/rebuild.h"
#include "platform/dbf/engine/file.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <stdexcept>
#include <unistd.h>

namespace {

using namespace cdxtest;
using dbf::cdx::TagDefinition;

constexpr size_t kTinyBudget = size_t(1) << 20; // some dozens of runs per tag below

// The memory seam for one scope.
struct PassMemory
{
    PassMemory(size_t budget, std::string spillDir = {}) { dbf::cdx::faults::setPassMemory(budget, spillDir); }
    ~PassMemory() { dbf::cdx::faults::setPassMemory(0); }
};

// Members in no particular order: names that repeat in several spellings, towns that make a
// long key whose rest repeats, numbers, dates, every 13th record deleted.
struct Members
{
    std::vector<dbf::FieldDef> fields = {
        {"Name", 'C', 1, 10, 0}, {"Ort", 'C', 11, 20, 0}, {"Mitnummer", 'C', 31, 6, 0}, {"Dat", 'D', 37, 8, 0}};
    static constexpr size_t kLength = 45;
    std::string image;
    uint32_t count = 0;

    explicit Members(uint32_t n) : count(n)
    {
        const char *names[] = {"meier", "Schulz", "Abel", "Meier", "zander", "Bauer", "abel", "M\xfcller"};
        const char *towns[] = {"Bonn", "K\xf6ln-Ehrenfeld", "Aachen", "Bergisch Gladbach"};
        std::mt19937 rng(11);
        for (uint32_t i = 0; i < n; ++i) {
            std::string r(kLength, ' ');
            auto put = [&](size_t at, const std::string &v) { std::memcpy(&r[at], v.data(), v.size()); };
            put(1, names[rng() % 8]);
            put(11, towns[rng() % 4]);
            put(31, std::to_string(rng() % 50000));
            put(37, "20" + std::to_string(10 + rng() % 15) + "0" + std::to_string(1 + rng() % 9) + "1" +
                        std::to_string(rng() % 10));
            if (i % 13 == 0)
                r[0] = '*';
            image += r;
        }
    }
    dbf::cdx::RecordReader records() const
    {
        return [this](uint32_t recno, const uint8_t *&rec) {
            rec = reinterpret_cast<const uint8_t *>(image.data()) + size_t(recno - 1) * kLength;
            return dbf::Status{};
        };
    }
    dbf::cdx::BlockReader blocks() const
    {
        return [this](uint32_t first, uint32_t n, uint8_t *out) {
            std::memcpy(out, image.data() + size_t(first - 1) * kLength, size_t(n) * kLength);
            return dbf::Status{};
        };
    }
};

const std::vector<TagDefinition> kTags = {
    {"Name", "Upper(Name)", "", false, false},
    {"NameUniq", "Upper(Name)", "", true, false},
    {"OrtName", "Upper(Ort)+Upper(Name)", "", false, false},
    {"DatDesc", "Dat", "", false, true},
    {"LiveNum", "Val(Mitnummer)", "!Deleted()", false, false},
    {"LiveUniq", "Upper(Ort)", "!Deleted()", true, true},
};

std::string fileBytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::set<std::string> namesIn(const std::string &dir)
{
    std::set<std::string> names;
    for (const auto &e : fs::directory_iterator(dir))
        names.insert(e.path().filename().string());
    return names;
}

enum class Way { WholeBagFromRecords, WholeBagFromBlocks, TagByTagFromRecords, TagByTagFromBlocks };

dbf::Result<bool> build(Way way, const std::string &path, const Members &m, const dbf::cdx::Progress &progress = {})
{
    switch (way) {
    case Way::WholeBagFromRecords:
        return dbf::cdx::writeBagFile(path, kTags, m.fields, m.count, m.records(), progress);
    case Way::WholeBagFromBlocks:
        return dbf::cdx::writeBagFile(path, kTags, m.fields, m.count, m.blocks(), Members::kLength, progress);
    case Way::TagByTagFromRecords:
    case Way::TagByTagFromBlocks:
        break;
    }
    dbf::cdx::Bag::Options o;
    o.fields = m.fields;
    auto bag = dbf::cdx::Bag::create(path, o);
    if (!bag)
        return bag.status();
    for (const TagDefinition &tag : kTags) {
        auto done = way == Way::TagByTagFromRecords
                        ? dbf::cdx::buildTag(**bag, tag, m.fields, m.count, m.records(), progress)
                        : dbf::cdx::buildTag(**bag, tag, m.fields, m.count, m.blocks(), Members::kLength, progress);
        if (!done || !*done)
            return done;
    }
    return true;
}

// Unique, descending and FOR-filtered tags and keys that repeat, each way a bag is built:
// the bag built from spilled runs holds the bytes of the one built in memory. That the small
// budget spilled and the default one did not shows in a spill directory that is missing.
TEST(SpilledBuilds, WriteTheBytesOfBuildsHeldInMemory)
{
    TempDir dir;
    const Members m(30000);
    const std::string missing = dir.file("no-such-dir");
    for (const Way way :
         {Way::WholeBagFromRecords, Way::WholeBagFromBlocks, Way::TagByTagFromRecords, Way::TagByTagFromBlocks}) {
        SCOPED_TRACE(static_cast<int>(way));
        const std::string inMemory = dir.file("memory.cdx"), spilled = dir.file("spilled.cdx");
        {
            PassMemory seam(0, missing);
            auto done = build(way, inMemory, m);
            ASSERT_TRUE(done) << done.status().toString();
            ASSERT_TRUE(*done);
        }
        {
            PassMemory seam(kTinyBudget, missing);
            auto refused = build(way, dir.file("refused.cdx"), m);
            ASSERT_FALSE(refused) << "the small budget did not spill";
            EXPECT_EQ(refused.status().code(), dbf::Code::NotFound);
        }
        {
            PassMemory seam(kTinyBudget);
            auto done = build(way, spilled, m);
            ASSERT_TRUE(done) << done.status().toString();
            ASSERT_TRUE(*done);
        }
        const std::string bytes = fileBytes(inMemory);
        EXPECT_GT(bytes.size(), 100000u);
        EXPECT_TRUE(bytes == fileBytes(spilled)) << "the spilled build wrote other bytes";
        fs::remove(inMemory);
        fs::remove(spilled);
        fs::remove(dir.file("refused.cdx")); // a tag-by-tag build starts from an empty bag
        EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{}) << "no spill or temporary file left";
    }
}

// A spill that cannot be written (no room, a directory gone or read-only) or a cancel after
// runs were spilled: the old bag stays as it was and no file is left, beside the bag or in
// the spill directory.
TEST(SpilledBuilds, ASpillThatCannotBeWrittenOrACancelLeavesTheOldBagAndNoFile)
{
    TempDir dir;
    const Members m(30000);
    const std::string path = dir.file("Mitglied.cdx");
    ASSERT_TRUE(dbf::cdx::writeBagFile(path, {kTags[0]}, m.fields, 100, m.records()));
    const std::string before = fileBytes(path);
    const std::string spillDir = dir.file("spill");
    fs::create_directory(spillDir);
    const std::string readOnly = dir.file("readonly");
    fs::create_directory(readOnly);
    fs::permissions(readOnly, fs::perms::owner_read | fs::perms::owner_exec);

    struct Case
    {
        const char *what;
        std::string spillDir;
        int64_t diskRoom; // -1: no limit
        bool cancel;
        dbf::Code expected; // Ok: cancelled
    };
    const Case cases[] = {
        {"disk full beside the bag", "", 64 * 1024, false, dbf::Code::DiskFull},
        {"disk full in the spill directory", spillDir, 64 * 1024, false, dbf::Code::DiskFull},
        {"spill directory missing", dir.file("gone"), -1, false, dbf::Code::NotFound},
        {"spill directory read-only", readOnly, -1, false, dbf::Code::Io},
        {"cancelled after spills", spillDir, -1, true, dbf::Code::Ok},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.spillDir == readOnly && ::geteuid() == 0) {
            std::printf("read-only case skipped: root writes into a read-only directory\n");
            continue;
        }
        for (const Way way : {Way::WholeBagFromRecords, Way::WholeBagFromBlocks}) {
            SCOPED_TRACE(static_cast<int>(way));
            uint64_t done = 0;
            const dbf::cdx::Progress progress =
                dbf::cdx::Progress::steps([&](uint64_t n) { return !c.cancel || (done += n) < 20000 * kTags.size(); });
            dbf::Result<bool> built = false;
            {
                PassMemory seam(kTinyBudget, c.spillDir);
                dbf::faults::setWriteBudget(c.diskRoom);
                built = build(way, path, m, progress);
                dbf::faults::setWriteBudget(-1);
            }
            if (c.expected == dbf::Code::Ok) {
                ASSERT_TRUE(built) << built.status().toString();
                EXPECT_FALSE(*built);
            } else {
                ASSERT_FALSE(built);
                EXPECT_EQ(built.status().code(), c.expected) << built.status().toString();
            }
            EXPECT_TRUE(fileBytes(path) == before) << "the old bag changed";
            EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{"Mitglied.cdx", "readonly", "spill"}));
            EXPECT_TRUE(fs::is_empty(spillDir));
        }
    }
}

// A reader that throws once runs were spilled (a few rounds in, on workers other than the
// calling thread when read in blocks): the exception reaches the caller and the old bag and
// the directory stay as they were.
TEST(SpilledBuilds, AnExceptionLeavesTheOldBagAndNoFile)
{
    TempDir dir;
    const Members m(100000);
    const std::string path = dir.file("Mitglied.cdx");
    ASSERT_TRUE(dbf::cdx::writeBagFile(path, {kTags[0]}, m.fields, 100, m.records()));
    const std::string before = fileBytes(path);
    constexpr uint32_t kFailAt = 90000;
    const dbf::cdx::RecordReader records = [&](uint32_t recno, const uint8_t *&rec) {
        if (recno >= kFailAt)
            throw std::runtime_error("reader failed");
        return m.records()(recno, rec);
    };
    const dbf::cdx::BlockReader blocks = [&](uint32_t first, uint32_t n, uint8_t *out) {
        if (first + n > kFailAt)
            throw std::runtime_error("reader failed");
        return m.blocks()(first, n, out);
    };
    PassMemory seam(kTinyBudget);
    EXPECT_THROW((void)dbf::cdx::writeBagFile(path, kTags, m.fields, m.count, records), std::runtime_error);
    EXPECT_TRUE(fileBytes(path) == before) << "the old bag changed";
    EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"Mitglied.cdx"});
    EXPECT_THROW((void)dbf::cdx::writeBagFile(path, kTags, m.fields, m.count, blocks, Members::kLength),
                 std::runtime_error);
    EXPECT_TRUE(fileBytes(path) == before) << "the old bag changed";
    EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"Mitglied.cdx"});
}

} // namespace
