// The intent journal on its own: entries of a live journal are not taken for repair, those
// of a closed one are (once), a torn entry is dropped instead of repaired, and an update's
// entry names the page boundary a killed write can be cut at.
#include "platform/dbf/engine/journal.h"
#include "tablehelpers.h"

#include <filesystem>

using namespace dbftest;

namespace {

class JournalTest : public DataDir
{
protected:
    std::string table() const { return path("Mitglied.dbf"); }
    static dbf::JournalEntry update(uint32_t recno, const std::string &before)
    {
        dbf::JournalEntry e;
        e.recno = recno;
        e.bytes = before;
        return e;
    }
};

TEST_F(JournalTest, OnlyEntriesOfAWriterThatIsGoneAreTakenAndEachOnce)
{
    auto writer = dbf::Journal::open(table(), 40, true);
    ASSERT_TRUE(writer) << writer.status().toString();
    auto first = (*writer)->begin(update(7, std::string(40, 'a')));
    auto second = (*writer)->begin(update(9, std::string(40, 'b')));
    ASSERT_TRUE(first && second);
    EXPECT_NE(*first, *second);
    ASSERT_TRUE((*writer)->finish(*second));

    auto repairer = dbf::Journal::open(table(), 40, false);
    ASSERT_TRUE(repairer);
    auto live = (*repairer)->takeAbandoned();
    ASSERT_TRUE(live);
    EXPECT_TRUE(live->empty()) << "the writer still holds its entry";

    (*writer)->close(); // as a killed writer's descriptor closes
    auto taken = (*repairer)->takeAbandoned();
    ASSERT_TRUE(taken);
    ASSERT_EQ(taken->size(), 1u);
    EXPECT_EQ(taken->front().entry.recno, 7u);
    EXPECT_EQ(taken->front().entry.bytes, std::string(40, 'a'));
    // A second repairer does not get the entry while the first holds it.
    auto other = dbf::Journal::open(table(), 40, false);
    ASSERT_TRUE(other);
    EXPECT_TRUE((*other)->takeAbandoned()->empty());
    ASSERT_TRUE((*repairer)->clearAbandoned(taken->front()));
    EXPECT_TRUE((*other)->takeAbandoned()->empty());
    EXPECT_TRUE(dbf::Journal::peek(table())->empty());
}

TEST_F(JournalTest, ATornEntryIsDroppedAndALongerRecordStartsTheJournalAfresh)
{
    {
        auto writer = dbf::Journal::open(table(), 40, true);
        ASSERT_TRUE(writer);
        ASSERT_TRUE((*writer)->begin(update(3, std::string(40, 'x'))));
    }
    const std::string journal = dbf::Journal::pathFor(table());
    // One byte of the record bytes changed: the checksum no longer fits.
    corruptAt(journal, dbf::Journal::kHeaderBytes + dbf::Journal::kEntryHeaderBytes + 5, "y");
    EXPECT_TRUE(dbf::Journal::peek(table())->empty());
    auto repairer = dbf::Journal::open(table(), 40, false);
    ASSERT_TRUE(repairer);
    EXPECT_TRUE((*repairer)->takeAbandoned()->empty());
    EXPECT_EQ(readFile(journal).substr(dbf::Journal::kHeaderBytes, 4), std::string(4, '\0')) << "cleared";
    repairer->reset();

    // A table restructured to longer records: the journal is made again for them.
    auto wide = dbf::Journal::open(table(), 2000, true);
    ASSERT_TRUE(wide);
    ASSERT_TRUE((*wide)->begin(update(1, std::string(2000, 'w'))));
    EXPECT_EQ(readFile(journal).size(), dbf::Journal::kHeaderBytes + 2000 + dbf::Journal::kEntryHeaderBytes);
}

TEST_F(JournalTest, AnUpdateEntryNamesTheOnePageBoundaryACutWriteWouldShow)
{
    struct Case
    {
        const char *what;
        uint64_t offset;
        size_t length;
        bool sameAfterBoundary;
        uint16_t cutAt;
    };
    const Case cases[] = {
        {"inside one page", 100, 52, false, 0},
        {"ends on the boundary", 4096 - 52, 52, false, 0},
        {"starts on the boundary", 4096, 52, false, 0},
        {"crosses it", 4061, 52, false, 35},
        {"crosses it, nothing changes after it", 4061, 52, true, 0},
        {"a page long, one byte past a boundary", 4097, 4096, false, 4095},
        {"longer than a page from a boundary", 8192, 5000, false, 4096},
        {"longer than a page, two boundaries inside", 4000, 5000, false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        dbf::JournalEntry e = update(1, std::string(c.length, 'o'));
        std::string after(c.length, 'n');
        if (c.sameAfterBoundary)
            after.replace(30, c.length - 30, c.length - 30, 'o');
        dbf::noteCutPoint(e, c.offset, after);
        EXPECT_EQ(e.cutAt, c.cutAt);
    }

    // Written and read back; only the exact cut mix counts as cut.
    dbf::JournalEntry e = update(76, std::string(52, 'o'));
    const std::string after = std::string(20, 'n') + std::string(32, 'm');
    dbf::noteCutPoint(e, 4061, after);
    ASSERT_EQ(e.cutAt, 35);
    {
        auto writer = dbf::Journal::open(table(), 52, true);
        ASSERT_TRUE(writer);
        ASSERT_TRUE((*writer)->begin(e));
    }
    auto read = dbf::Journal::peek(table());
    ASSERT_TRUE(read);
    ASSERT_EQ(read->size(), 1u);
    const dbf::JournalEntry &back = read->front();
    EXPECT_EQ(back.cutAt, 35);
    EXPECT_EQ(back.cutPrefixHash, e.cutPrefixHash);
    const std::string cut = after.substr(0, 35) + std::string(17, 'o');
    std::string otherPrefix = cut;
    otherPrefix[3] = 'x';
    std::string otherSuffix = cut;
    otherSuffix[40] = 'x';
    EXPECT_TRUE(dbf::isCutUpdate(back, cut));
    for (const std::string &notCut : {after, std::string(52, 'o'), otherPrefix, otherSuffix})
        EXPECT_FALSE(dbf::isCutUpdate(back, notCut)) << notCut;
}

} // namespace

namespace {

// Records longer than a page have a boundary every page: the entry lists those where a cut
// leaves neither record, it reads back whole, and only a cut at one of them counts. To a
// reader that knows only the single cut offset (older builds) the entry has none.
TEST_F(JournalTest, AnUpdateOfARecordLongerThanAPageChecksACutAtEachOfItsBoundaries)
{
    for (const size_t length : {5000, 9000, 70000}) {
        SCOPED_TRACE("record length " + std::to_string(length));
        const uint64_t offset = 1000; // boundaries at 3096, 7192, ...
        dbf::JournalEntry e = update(3, std::string(length, 'o'));
        std::string after(length, 'n');
        after.replace(0, 10, 10, 'o'); // the first changed byte decides the first boundary
        dbf::noteCutPoint(e, offset, after);
        std::vector<size_t> boundaries;
        for (size_t b = 3096; b < length; b += dbf::kFilePageBytes)
            boundaries.push_back(b);
        if (boundaries.size() == 1) {
            EXPECT_EQ(e.cutAt, boundaries.front());
            EXPECT_TRUE(e.cutHashes.empty());
        } else {
            EXPECT_EQ(e.cutAt, 0);
            EXPECT_EQ(e.cutFrom, boundaries.front());
            EXPECT_EQ(e.cutHashes.size(), boundaries.size());
        }
        {
            auto writer = dbf::Journal::open(table(), static_cast<uint32_t>(length), true);
            ASSERT_TRUE(writer) << writer.status().toString();
            ASSERT_TRUE((*writer)->begin(e));
        }
        auto read = dbf::Journal::peek(table());
        ASSERT_TRUE(read && read->size() == 1u);
        const dbf::JournalEntry &back = read->front();
        EXPECT_EQ(back.cutAt, e.cutAt);
        EXPECT_EQ(back.cutFrom, e.cutFrom);
        EXPECT_EQ(back.cutHashes, e.cutHashes);
        const std::string disk = readFile(dbf::Journal::pathFor(table()));
        if (!e.cutHashes.empty()) {
            EXPECT_EQ(disk.substr(dbf::Journal::kHeaderBytes + 6, 2), std::string(2, '\0')) << "no single cut offset";
        }
        for (size_t b : boundaries) {
            const std::string cut = after.substr(0, b) + e.bytes.substr(b);
            EXPECT_TRUE(dbf::isCutUpdate(back, cut)) << "cut at " << b;
            std::string since = cut;
            since[b - 1] = 'x'; // another writer's record, old from the boundary on
            EXPECT_FALSE(dbf::isCutUpdate(back, since)) << "since, at " << b;
        }
        for (const std::string &whole : {after, e.bytes})
            EXPECT_FALSE(dbf::isCutUpdate(back, whole));
        std::filesystem::remove(dbf::Journal::pathFor(table()));
    }
}

// Which boundaries an update names, by what a cut there leaves: every boundary where the
// cut record is neither the old one nor the new one, and no other (a change ending at a
// boundary or starting on one has nothing to mix there).
TEST_F(JournalTest, AnUpdateNamesExactlyTheBoundariesWhereACutMixesTheRecord)
{
    using Ranges = std::vector<std::pair<size_t, size_t>>; // changed bytes [from, to)
    struct Case
    {
        size_t length;
        uint64_t offset;
        Ranges changed;
    };
    const std::vector<Case> cases{
        {9000, 1000, {{3095, 3097}}}, // boundaries at 3096 and 7192
        {9000, 1000, {{3096, 3097}}},
        {9000, 1000, {{3095, 3096}}},
        {9000, 1000, {{3095, 7193}}},
        {9000, 1000, {{3096, 7193}}},
        {9000, 1000, {{3097, 7192}}},
        {9000, 1000, {{7191, 7193}}},
        {9000, 1000, {{0, 1}, {8999, 9000}}}, // the delete flag and the last byte
        {9000, 1000, {{10, 20}}},
        {52, 4061, {{34, 36}}}, // boundary at 35
        {52, 4061, {{35, 36}}},
        {52, 4061, {{0, 35}}},
        {5000, 4096, {{0, 5000}}}, // starts on a page: boundary at 4096
        {5000, 4096, {{4095, 4097}}},
    };
    for (const Case &c : cases) {
        std::string what = std::to_string(c.length) + " bytes at " + std::to_string(c.offset) + ", changed";
        for (const auto &[from, to] : c.changed)
            what += " [" + std::to_string(from) + ", " + std::to_string(to) + ")";
        SCOPED_TRACE(what);
        const std::string before(c.length, 'o');
        std::string after = before;
        for (const auto &[from, to] : c.changed)
            after.replace(from, to - from, to - from, 'n');
        dbf::JournalEntry e = update(1, before);
        dbf::noteCutPoint(e, c.offset, after);
        std::vector<size_t> named;
        if (e.cutAt != 0)
            named.push_back(e.cutAt);
        for (size_t i = 0; i < e.cutHashes.size(); ++i)
            named.push_back(e.cutFrom + i * dbf::kFilePageBytes);
        std::vector<size_t> mixing;
        for (uint64_t b = (c.offset / dbf::kFilePageBytes + 1) * dbf::kFilePageBytes; b < c.offset + c.length;
             b += dbf::kFilePageBytes) {
            const auto at = static_cast<size_t>(b - c.offset);
            const std::string cut = after.substr(0, at) + before.substr(at);
            if (cut != before && cut != after)
                mixing.push_back(at);
            EXPECT_EQ(dbf::isCutUpdate(e, cut), cut != before && cut != after) << "cut at " << at;
        }
        EXPECT_EQ(named, mixing);
        EXPECT_EQ(e.checksCut(), !mixing.empty());
    }
}

// A journal an older build made for 5088-byte records has slots without room for a cut
// list: it is kept with the entry it holds, and an entry written there names the first of
// its boundaries alone.
TEST_F(JournalTest, AJournalWithoutRoomForACutListKeepsItsEntries)
{
    constexpr uint32_t kLength = 5088; // 32 + 5088 fills its slot of 5120 bytes
    std::string header = "QJL1" + le32(5120);
    header.resize(dbf::Journal::kHeaderBytes, '\0');
    writeFile(dbf::Journal::pathFor(table()), header);
    dbf::JournalEntry e = update(2, std::string(kLength, 'o'));
    dbf::noteCutPoint(e, 4000, std::string(kLength, 'n')); // boundaries at 96 and 4192
    ASSERT_EQ(e.cutHashes.size(), 2u);
    {
        auto writer = dbf::Journal::open(table(), kLength, true);
        ASSERT_TRUE(writer) << writer.status().toString();
        ASSERT_TRUE((*writer)->begin(e));
    }
    auto again = dbf::Journal::open(table(), kLength, true);
    ASSERT_TRUE(again);
    auto taken = (*again)->takeAbandoned();
    ASSERT_TRUE(taken && taken->size() == 1u) << "the entry was dropped";
    const dbf::JournalEntry &back = taken->front().entry;
    EXPECT_EQ(back.bytes, e.bytes);
    EXPECT_EQ(back.cutAt, 96);
    EXPECT_TRUE(back.cutHashes.empty());
    EXPECT_TRUE(dbf::isCutUpdate(back, std::string(96, 'n') + std::string(kLength - 96, 'o')));
    EXPECT_EQ(readFile(dbf::Journal::pathFor(table())).substr(4, 4), le32(5120));
}

} // namespace
