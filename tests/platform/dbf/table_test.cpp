// The engine on real files: create, read back, codecs, damaged files, cut-off appends,
// full disks, locks between two Tables of this process, zap and pack.
#include "platform/dbf/engine/table.h"
#include "tablehelpers.h"

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <sys/vfs.h>
#include <thread>
#include <unistd.h>

using namespace dbf;
using namespace dbftest;

namespace {

class TableTest : public DataDir
{
protected:
    std::unique_ptr<Table> createAndOpen(const std::string &name, OpenOptions options = {})
    {
        EXPECT_TRUE(Table::create(path(name), allTypes()).isOk());
        auto t = Table::open(path(name), options);
        EXPECT_TRUE(t.isOk()) << t.status().toString();
        return t ? std::move(*t) : nullptr;
    }

    // Appends one record with the given name and amount; returns its number.
    uint32_t appendRow(Table &t, const std::string &name, const char *amount)
    {
        std::string rec = t.blankRecord();
        EXPECT_TRUE(t.encode(0, name, rec).isOk());
        EXPECT_TRUE(t.encode(1, *rt::Decimal::parse(amount), rec).isOk());
        auto r = t.append(rec);
        EXPECT_TRUE(r.isOk()) << r.status().toString();
        return r ? *r : 0;
    }

    // Gives record `recno` the name `name`, written under its lock as a run writes it.
    static void rename(Table &t, uint32_t recno, const std::string &name)
    {
        std::string changed;
        ASSERT_TRUE(t.readRecord(recno, changed).isOk());
        ASSERT_TRUE(t.encode(0, name, changed).isOk());
        ASSERT_TRUE(t.lockRecord(recno).isOk());
        ASSERT_TRUE(t.writeRecord(recno, changed).isOk());
        t.unlockRecord(recno);
    }
};

TEST_F(TableTest, CreatedTableReadsBackEveryType)
{
    auto t = createAndOpen("Mitglied.dbf");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->version(), 0xF5);
    EXPECT_EQ(t->codePage(), 0x03);
    EXPECT_EQ(t->fields().size(), 6u);
    EXPECT_EQ(t->recordLength(), 1 + 20 + 10 + 5 + 8 + 1 + 10);

    std::string rec = t->blankRecord();
    ASSERT_TRUE(t->encode(0, std::string("M\xfcller"), rec).isOk());
    ASSERT_TRUE(t->encode(1, *rt::Decimal::parse("12.29"), rec).isOk());
    ASSERT_TRUE(t->encode(2, rt::Decimal(-42), rec).isOk());
    ASSERT_TRUE(t->encode(3, rt::Date::fromYmd(1995, 1, 31), rec).isOk());
    ASSERT_TRUE(t->encode(4, true, rec).isOk());
    ASSERT_TRUE(t->putMemo(5, "Zeile 1\r\nZeile 2", rec).isOk());
    auto r = t->append(rec);
    ASSERT_TRUE(r.isOk());
    EXPECT_EQ(*r, 1u);
    t.reset();

    auto again = Table::open(path("MITGLIED.DBF"));
    ASSERT_TRUE(again.isOk()) << again.status().toString();
    Table &u = **again;
    std::string back;
    ASSERT_TRUE(u.readRecord(1, back).isOk());
    EXPECT_EQ(std::get<std::string>(u.decode(0, back)), std::string("M\xfcller") + std::string(14, ' '));
    EXPECT_EQ(std::get<rt::Decimal>(u.decode(1, back)).toString(2), "12.29");
    EXPECT_EQ(back.substr(21, 10), "     12.29");
    EXPECT_EQ(std::get<rt::Decimal>(u.decode(2, back)), rt::Decimal(-42));
    EXPECT_EQ(std::get<rt::Date>(u.decode(3, back)), rt::Date::fromYmd(1995, 1, 31));
    EXPECT_TRUE(std::get<bool>(u.decode(4, back)));
    auto memo = u.readMemo(5, back);
    ASSERT_TRUE(memo.isOk());
    EXPECT_EQ(*memo, "Zeile 1\r\nZeile 2");
    const std::string raw = readFile(path("Mitglied.dbf"));
    EXPECT_EQ(static_cast<uint8_t>(raw.back()), 0x1A);
}

struct NumberCase
{
    uint16_t length;
    uint8_t decimals;
    const char *value;
    const char *stored; // nullptr: does not fit
};

TEST_F(TableTest, NumbersAreRightAlignedOrRefused)
{
    const NumberCase cases[] = {
        {10, 2, "12.29", "     12.29"}, {10, 2, "-0.5", "     -0.50"}, {10, 2, "1.005", "      1.01"},
        {5, 0, "99999", "99999"},       {5, 0, "100000", nullptr},     {5, 0, "-9999", "-9999"},
        {5, 0, "-10000", nullptr},      {4, 2, "9.99", "9.99"},        {4, 2, "10", nullptr},
        {4, 2, "-0.001", "0.00"},
    };
    for (const auto &c : cases) {
        std::vector<TableField> f{{"N", 'N', c.length, c.decimals}};
        const std::string name = "n" + std::to_string(&c - cases) + ".dbf";
        ASSERT_TRUE(Table::create(path(name), f).isOk()) << c.value;
        auto t = Table::open(path(name));
        ASSERT_TRUE(t.isOk());
        std::string rec = (*t)->blankRecord();
        const std::string before = rec;
        Status st = (*t)->encode(0, *rt::Decimal::parse(c.value), rec);
        if (c.stored) {
            ASSERT_TRUE(st.isOk()) << c.value << ": " << st.toString();
            EXPECT_EQ(rec.substr(1), c.stored) << c.value;
        } else {
            EXPECT_EQ(st.code(), Code::DoesNotFit) << c.value;
            EXPECT_EQ(rec, before) << "nothing stored for " << c.value;
        }
    }
}

// Number fields read as the general parse reads them, whatever the writer put there.
TEST(TableNumbers, NumberBytesReadAsTheGeneralParseReadsThem)
{
    const char *texts[] = {"0",
                           "   42",
                           "-17.50",
                           "+3.",
                           ".25",
                           "-.5",
                           "1,5",
                           "12 34",
                           "-",
                           "+",
                           "1e5",
                           "12.3.4",
                           "  -0.00 ",
                           "abc",
                           "  ",
                           "000123.4500",
                           "123456789012345678",
                           "1234567890123456789",
                           "-99999999999999999.9",
                           "0.000000000000000001"};
    for (const char *text : texts) {
        SCOPED_TRACE(text);
        std::string_view t(text);
        while (!t.empty() && t.front() == ' ')
            t.remove_prefix(1);
        while (!t.empty() && t.back() == ' ')
            t.remove_suffix(1);
        auto expected = rt::Decimal::parse(t, '.');
        if (!expected)
            expected = rt::Decimal::parse(t, ',');
        const rt::Decimal want = t.empty() || !expected ? rt::Decimal(0) : *expected;
        const rt::Decimal got = Table::numberOf(text);
        EXPECT_EQ(got, want);
        EXPECT_EQ(got.toString(want.scale()), want.toString(want.scale()));
    }
}

TEST_F(TableTest, CreateRefusesBadFieldLists)
{
    const std::vector<std::vector<TableField>> bad = {
        {},
        {{"NAME", 'C', 0, 0}},
        {{"NAME", 'C', 10, 0}, {"name", 'N', 5, 0}},
        {{"WAYTOOLONGNAME", 'C', 10, 0}},
        {{"1ST", 'C', 10, 0}},
        {{"BETRAG", 'N', 4, 3}},
        {{"X", 'Q', 4, 0}},
    };
    for (size_t i = 0; i < bad.size(); ++i) {
        const std::string p = path("bad" + std::to_string(i) + ".dbf");
        EXPECT_EQ(Table::create(p, bad[i]).code(), Code::InvalidArgument) << i;
        EXPECT_TRUE(resolvePathNoCase(p).empty()) << "no file left behind for case " << i;
    }
    ASSERT_TRUE(Table::create(path("x.dbf"), allTypes()).isOk());
    EXPECT_EQ(Table::create(path("X.DBF"), allTypes()).code(), Code::InvalidArgument) << "never over a table";
}

// The hook of a create runs with the table complete under its name but held: every other
// open is refused until it returns (so nobody appends before the bags are written), and
// the table opens normally afterwards. A failed hook leaves the complete table.
TEST_F(TableTest, ANewTableIsHeldUntilItsHookIsDone)
{
    for (const bool hookFails : {false, true}) {
        SCOPED_TRACE(hookFails ? "hook fails" : "hook succeeds");
        const std::string p = path(hookFails ? "held2.dbf" : "held.dbf");
        bool ran = false;
        CreateOptions options;
        options.whileHeld = [&](const std::string &at) -> Status {
            ran = true;
            EXPECT_EQ(at, p);
            auto shared = Table::open(p);
            EXPECT_EQ(shared.status().code(), Code::Locked) << "opened while held";
            OpenOptions exclusive;
            exclusive.shared = false;
            EXPECT_EQ(Table::open(p, exclusive).status().code(), Code::Locked);
            return hookFails ? Status(Code::Io, p, "bag not written") : Status{};
        };
        ASSERT_TRUE(Table::create(p, allTypes(), options).isOk());
        EXPECT_TRUE(ran);
        auto t = Table::open(p);
        ASSERT_TRUE(t.isOk()) << t.status().toString();
        EXPECT_EQ(t.value()->recordCount(), 0u);
        ASSERT_TRUE(t.value()->append(std::string(t.value()->recordLength(), ' ')).isOk());
    }
}

// A create that looked for the name before another workstation made the table (a listing
// taken earlier) is refused at publishing, and leaves the other table's memo file as it
// is: its records keep their memos, whether it is open meanwhile or not.
TEST_F(TableTest, ACreateRefusedForATableMadeMeanwhileLeavesItsMemos)
{
    for (const bool keptOpen : {true, false}) {
        SCOPED_TRACE(keptOpen ? "open elsewhere" : "closed");
        const std::string p = path(keptOpen ? "made.dbf" : "made2.dbf");
        ASSERT_TRUE(Table::create(p, allTypes()).isOk());
        auto other = Table::open(p);
        ASSERT_TRUE(other.isOk());
        std::string rec = other.value()->blankRecord();
        ASSERT_TRUE(other.value()->putMemo(5, "Notiz der anderen Station", rec).isOk());
        ASSERT_TRUE(other.value()->append(rec).isOk());
        if (!keptOpen)
            other.value().reset();

        CreateOptions late;
        late.checkedMissing = true;
        late.whileHeld = [](const std::string &) -> Status {
            ADD_FAILURE() << "the hook ran for a table made elsewhere";
            return {};
        };
        const Status again = Table::create(p, allTypes(), late);
        EXPECT_EQ(again.code(), Code::InvalidArgument);
        EXPECT_EQ(again.detail(), "file exists");

        other.value().reset();
        auto t = Table::open(p);
        ASSERT_TRUE(t.isOk()) << t.status().toString();
        ASSERT_EQ(t.value()->recordCount(), 1u);
        std::string record;
        ASSERT_TRUE(t.value()->readRecord(1, record).isOk());
        auto memo = t.value()->readMemo(5, record);
        ASSERT_TRUE(memo.isOk()) << memo.status().toString();
        EXPECT_EQ(*memo, "Notiz der anderen Station");
    }
    // Without a memo file it is the table's own name that refuses.
    const std::vector<TableField> plain = {{"NAME", 'C', 20, 0}};
    ASSERT_TRUE(Table::create(path("plain.dbf"), plain).isOk());
    {
        auto other = Table::open(path("plain.dbf"));
        ASSERT_TRUE(other.isOk());
        ASSERT_TRUE(other.value()->append(std::string(other.value()->recordLength(), ' ')).isOk());
    }
    CreateOptions late;
    late.checkedMissing = true;
    EXPECT_EQ(Table::create(path("plain.dbf"), plain, late).detail(), "file exists");
    auto t = Table::open(path("plain.dbf"));
    ASSERT_TRUE(t.isOk());
    EXPECT_EQ(t.value()->recordCount(), 1u) << "the other table's record is kept";
}

TEST_F(TableTest, DuplicateFieldNameReachesTheFirst)
{
    ASSERT_TRUE(Table::create(path("d.dbf"), {{"VEREIN", 'C', 5, 0}, {"VEREIX", 'C', 5, 0}}).isOk());
    corruptAt(path("d.dbf"), 32 + 32 + 5, "N"); // second descriptor becomes VEREIN too
    auto t = Table::open(path("d.dbf"));
    ASSERT_TRUE(t.isOk());
    EXPECT_EQ((*t)->fieldIndex("verein"), 0);
    EXPECT_EQ((*t)->fields()[1].name, "VEREIN");
    EXPECT_EQ((*t)->fieldIndex("NOSUCH"), -1);
}

// Damaged headers open with a Corrupt status, never crash or read out of bounds.
struct Damage
{
    const char *what;
    size_t offset;
    std::string bytes;
    int truncateTo; // -1: keep length
    Code expected;
};

TEST_F(TableTest, DamagedTablesFailCleanly)
{
    const Damage cases[] = {
        {"header length beyond end", 8, le16(60000), -1, Code::Corrupt},
        {"header length too small", 8, le16(10), -1, Code::Corrupt},
        {"record length zero", 10, le16(0), -1, Code::Corrupt},
        {"fields longer than record", 10, le16(5), -1, Code::Corrupt},
        {"descriptor past header", 32 + 32 * 6, std::string("X"), -1, Code::Corrupt},
        {"file shorter than header", 0, std::string(), 20, Code::Corrupt},
        {"header cut inside descriptors", 0, std::string(), 100, Code::Corrupt},
        {"zero width field", 32 + 16, std::string(1, '\0'), -1, Code::Corrupt},
    };
    for (const auto &c : cases) {
        const std::string p = path("damaged.dbf");
        std::remove(p.c_str());
        std::remove(path("damaged.fpt").c_str());
        ASSERT_TRUE(Table::create(p, allTypes()).isOk());
        if (!c.bytes.empty())
            corruptAt(p, c.offset, c.bytes);
        if (c.truncateTo >= 0)
            writeFile(p, readFile(p).substr(0, static_cast<size_t>(c.truncateTo)));
        auto t = Table::open(p);
        ASSERT_FALSE(t.isOk()) << c.what;
        EXPECT_EQ(t.status().code(), c.expected) << c.what << ": " << t.status().toString();
        EXPECT_FALSE(t.status().file().empty()) << c.what;
    }
}

TEST_F(TableTest, CountBeyondTheEndReadsWhatIsThere)
{
    auto t = createAndOpen("cut.dbf");
    for (int i = 0; i < 3; ++i)
        appendRow(*t, "N" + std::to_string(i), "1");
    t.reset();
    corruptAt(path("cut.dbf"), 4, le32(1000));
    auto u = Table::open(path("cut.dbf"));
    ASSERT_TRUE(u.isOk());
    EXPECT_EQ((*u)->recordCount(), 3u);
    EXPECT_TRUE((*u)->repairedOnOpen());
    std::string rec;
    EXPECT_TRUE((*u)->readRecord(3, rec).isOk());
    EXPECT_EQ((*u)->readRecord(4, rec).code(), Code::NotFound);
}

// Reads through the mapping show the file as it is now: another table's write at once, an
// append after it, and a file another program cut shorter (pages gone under the mapping)
// answers NotFound instead of ending the process.
TEST_F(TableTest, MappedReadsFollowTheFileAndSurviveItBeingCut)
{
    auto t = createAndOpen("mapped.dbf");
    for (int i = 0; i < 200; ++i) // longer than a few pages
        appendRow(*t, "N" + std::to_string(i), "1");
    auto reader = Table::open(path("mapped.dbf"));
    ASSERT_TRUE(reader.isOk());
    Table &r = **reader;
    std::string rec;
    auto nameOf = [&](uint32_t recno) {
        EXPECT_TRUE(r.readRecordMapped(recno, rec).isOk()) << recno;
        return std::get<std::string>(r.decode(0, rec)).substr(0, 4);
    };
    EXPECT_EQ(nameOf(150), "N149");
    ASSERT_NO_FATAL_FAILURE(rename(*t, 150, "NEU"));
    EXPECT_EQ(nameOf(150), "NEU ");
    EXPECT_EQ(appendRow(*t, "ANGE", "1"), 201u);
    EXPECT_EQ(nameOf(201), "ANGE");
    t.reset();
    // Cut to the header and three records, as a program packing in place would.
    ASSERT_EQ(::truncate(path("mapped.dbf").c_str(), off_t(r.headerLength()) + 3 * off_t(r.recordLength())), 0);
    EXPECT_EQ(r.readRecordMapped(180, rec).code(), Code::NotFound);
    EXPECT_EQ(nameOf(2), "N1  ");
}

// The reread under a record lock decides what a write keeps: wherever it comes from the
// mapping, it must show what another Table or another program wrote before the lock, even
// on a page this Table had mapped and read already.
TEST_F(TableTest, TheRereadUnderALockShowsWhatOthersWroteBeforeIt)
{
    auto t = createAndOpen("locked.dbf");
    for (int i = 0; i < 200; ++i)
        appendRow(*t, "N" + std::to_string(i), "1");
    auto reader = Table::open(path("locked.dbf"));
    ASSERT_TRUE(reader.isOk());
    Table &r = **reader;
    std::string rec;
    ASSERT_TRUE(r.readRecordMapped(150, rec).isOk()); // its page is in our view now
    ASSERT_NO_FATAL_FAILURE(rename(*t, 150, "NEU"));
    ASSERT_TRUE(r.lockRecord(150).isOk());
    ASSERT_TRUE(r.readLockedRecord(150, rec).isOk());
    EXPECT_EQ(std::get<std::string>(r.decode(0, rec)).substr(0, 4), "NEU ");
    r.unlockRecord(150);
    // Another program writes the file with plain writes.
    const int fd = ::open(path("locked.dbf").c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    const std::string other = "ANDERS";
    const off_t at = off_t(r.headerLength()) + 149 * off_t(r.recordLength()) + 1;
    ASSERT_EQ(::pwrite(fd, other.data(), other.size(), at), ssize_t(other.size()));
    ::close(fd);
    ASSERT_TRUE(r.lockRecord(150).isOk());
    ASSERT_TRUE(r.readLockedRecord(150, rec).isOk());
    EXPECT_EQ(std::get<std::string>(r.decode(0, rec)).substr(0, 6), "ANDERS");
    r.unlockRecord(150);
}

// Only file systems whose mappings are their page cache are trusted for it.
TEST_F(TableTest, OnlyLocalFileSystemsLendTheirMappingToTheLockedReread)
{
    ASSERT_TRUE(Table::create(path("x.dbf"), allTypes()).isOk());
    auto local = File::open(path("x.dbf"), false);
    ASSERT_TRUE(local.isOk());
    struct statfs fs
    {
    };
    ASSERT_EQ(::fstatfs(local->fd(), &fs), 0);
    if (fs.f_type == 0xEF53 || fs.f_type == 0x01021994 || fs.f_type == 0x58465342) {
        EXPECT_TRUE(local->mappingShowsWrites());
    }
    auto proc = File::open("/proc/self/status", false);
    ASSERT_TRUE(proc.isOk());
    EXPECT_FALSE(proc->mappingShowsWrites());
    EXPECT_FALSE(File().mappingShowsWrites());
}

// On a network share a page mapped at one workstation need not show another's commit, not
// even after the lock that guarded it: there every read, the walks' too, reads the file.
TEST_F(TableTest, OnAShareEveryReadComesFromTheFile)
{
    const struct
    {
        const char *name;
        unsigned long magic;
        bool mapped;
    } cases[] = {{"ext4", 0xEF53ul, true},      {"tmpfs", 0x01021994ul, true}, {"xfs", 0x58465342ul, true},
                 {"nfs", 0x6969ul, false},      {"smb", 0x517Bul, false},      {"smb2", 0xFE534D42ul, false},
                 {"cifs", 0xFF534D42ul, false}, {"fuse", 0x65735546ul, false}, {"unknown", 0x12345678ul, false}};
    auto t = createAndOpen("share.dbf");
    for (int i = 0; i < 200; ++i) // several pages
        appendRow(*t, "N" + std::to_string(i), "1");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(mappingShowsWritesOn(c.magic), c.mapped);
        faults::setFileSystemMagic(c.magic);
        auto reader = Table::open(path("share.dbf"));
        faults::setFileSystemMagic(0);
        ASSERT_TRUE(reader.isOk());
        Table &r = **reader;
        std::string rec;
        for (uint32_t recno = 1; recno <= 200; ++recno)
            ASSERT_TRUE(r.readRecordMapped(recno, rec, true).isOk()) << recno;
        ASSERT_NO_FATAL_FAILURE(rename(*t, 150, "NEU"));
        ASSERT_TRUE(r.readRecordMapped(150, rec, false, true).isOk());
        EXPECT_EQ(std::get<std::string>(r.decode(0, rec)).substr(0, 4), "NEU ");
        ASSERT_TRUE(r.lockRecord(150).isOk());
        ASSERT_TRUE(r.readLockedRecord(150, rec).isOk());
        r.unlockRecord(150);
        EXPECT_EQ(std::get<std::string>(r.decode(0, rec)).substr(0, 4), "NEU ");
        ASSERT_NO_FATAL_FAILURE(rename(*t, 150, "N149"));
        EXPECT_EQ(r.mappedReadBytes() > 0, c.mapped);
    }
}

// A file cut shorter at a record's end (with or without the end mark) keeps the tail of its
// last page: the mapping shows zeros there and no bus error comes. The records past the
// cut still answer NotFound, as a read does, and the ones before it read as they are.
TEST_F(TableTest, MappedReadsPastACutInsideThePageAnswerNotFound)
{
    const struct
    {
        const char *name;
        bool endMark;
    } cases[] = {{"plain", false}, {"endmark", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = std::string("cut_") + c.name + ".dbf";
        auto t = createAndOpen(file);
        for (int i = 0; i < 40; ++i)
            appendRow(*t, "N" + std::to_string(i), "1");
        t.reset();
        auto reader = Table::open(path(file));
        ASSERT_TRUE(reader.isOk());
        Table &r = **reader;
        std::string rec;
        ASSERT_TRUE(r.readRecordMapped(40, rec).isOk()); // maps every record
        const off_t cut = off_t(r.headerLength()) + 3 * off_t(r.recordLength());
        ASSERT_NE(cut % 4096, 0) << "the cut must fall inside a page";
        ASSERT_EQ(::truncate(path(file).c_str(), cut), 0);
        if (c.endMark) {
            std::string all = readFile(path(file));
            all += char(format::kEndOfFile);
            writeFile(path(file), all);
        }
        for (uint32_t recno : {4u, 5u}) {
            SCOPED_TRACE(recno);
            EXPECT_EQ(r.readRecordMapped(recno, rec).code(), Code::NotFound);
        }
        ASSERT_TRUE(r.readRecordMapped(3, rec).isOk());
        EXPECT_EQ(std::get<std::string>(r.decode(0, rec)).substr(0, 3), "N2 ");
    }
}

TEST_F(TableTest, CutOffAppendKeepsEveryCompleteRecord)
{
    auto t = createAndOpen("crash.dbf");
    appendRow(*t, "EINS", "1");
    appendRow(*t, "ZWEI", "2");
    t.reset();
    const std::string p = path("crash.dbf");
    // A crash after the record bytes, before the header count: the count still says 1,
    // and half of a third record follows.
    corruptAt(p, 4, le32(1));
    std::string all = readFile(p);
    all.pop_back(); // no end mark
    all += " HALB";
    writeFile(p, all);

    auto u = Table::open(p);
    ASSERT_TRUE(u.isOk()) << u.status().toString();
    EXPECT_EQ((*u)->recordCount(), 2u);
    std::string rec;
    ASSERT_TRUE((*u)->readRecord(2, rec).isOk());
    EXPECT_EQ(std::get<std::string>((*u)->decode(0, rec)).substr(0, 4), "ZWEI");
    // The next append takes record 3 over the torn bytes and fixes the header.
    EXPECT_EQ(appendRow(**u, "DREI", "3"), 3u);
    u->reset();
    const std::string fixed = readFile(p);
    EXPECT_EQ(fixed.substr(4, 4), le32(3));
    EXPECT_EQ(static_cast<uint8_t>(fixed.back()), 0x1A);
}

TEST_F(TableTest, FullDiskLeavesTheTableAsBefore)
{
    auto t = createAndOpen("full.dbf");
    appendRow(*t, "EINS", "1");
    const std::string before = readFile(path("full.dbf"));
    for (int64_t budget : {0, 1, 30, 54}) {
        faults::setWriteBudget(budget);
        std::string rec = t->blankRecord();
        auto r = t->append(rec);
        faults::setWriteBudget(-1);
        ASSERT_FALSE(r.isOk()) << budget;
        EXPECT_EQ(r.status().code(), Code::DiskFull);
        EXPECT_EQ(readFile(path("full.dbf")), before) << "budget " << budget;
        EXPECT_FALSE(t->holdsRecordLock(2));
    }
    // Memo writes that fail leave the record pointing nowhere new.
    faults::setWriteBudget(10);
    std::string rec = t->blankRecord();
    EXPECT_EQ(t->putMemo(5, std::string(500, 'x'), rec).code(), Code::DiskFull);
    faults::setWriteBudget(-1);
    EXPECT_EQ(rec, t->blankRecord());
    EXPECT_EQ(appendRow(*t, "ZWEI", "2"), 2u);
}

TEST_F(TableTest, MemoPointerOutOfRangeIsCorrupt)
{
    auto t = createAndOpen("memo.dbf");
    std::string rec = t->blankRecord();
    ASSERT_TRUE(t->putMemo(5, "Text", rec).isOk());
    std::string far = rec;
    far.replace(t->fields()[5].offset, 10, "   9999999");
    auto m = t->readMemo(5, far);
    EXPECT_EQ(m.status().code(), Code::Corrupt);
    far.replace(t->fields()[5].offset, 10, "      12ab");
    EXPECT_EQ(t->readMemo(5, far).status().code(), Code::Corrupt);
    far.replace(t->fields()[5].offset, 10, "         1"); // inside the header block
    EXPECT_EQ(t->readMemo(5, far).status().code(), Code::Corrupt);
    // A block whose length runs past the end of the memo file.
    t.reset();
    const std::string mp = path("memo.fpt");
    corruptAt(mp, 8 * 64 + 4, std::string("\x00\x10\x00\x00", 4));
    auto u = Table::open(path("memo.dbf"));
    ASSERT_TRUE(u.isOk());
    EXPECT_EQ((*u)->readMemo(5, rec).status().code(), Code::Corrupt);
}

TEST_F(TableTest, MissingMemoFileIsReported)
{
    ASSERT_TRUE(Table::create(path("m.dbf"), allTypes()).isOk());
    std::remove(path("m.fpt").c_str());
    auto t = Table::open(path("m.dbf"));
    ASSERT_FALSE(t.isOk());
    EXPECT_EQ(t.status().code(), Code::NotFound);
}

TEST_F(TableTest, TwoTablesOfOneProcessConflictLikeWorkstations)
{
    auto a = createAndOpen("lock.dbf");
    appendRow(*a, "EINS", "1");
    appendRow(*a, "ZWEI", "2");
    a->unlockAllRecords();
    auto b = Table::open(path("lock.dbf"));
    ASSERT_TRUE(b.isOk());
    ASSERT_TRUE(a->lockRecord(1).isOk());
    EXPECT_EQ((*b)->lockRecord(1).code(), Code::Locked);
    EXPECT_TRUE((*b)->lockRecord(2).isOk());
    EXPECT_EQ((*b)->lockFile().code(), Code::Locked) << "file lock overlaps a's record lock";
    std::string rec;
    ASSERT_TRUE((*b)->readRecord(1, rec).isOk());
    EXPECT_EQ((*b)->writeRecord(1, rec).code(), Code::Locked);
    a->unlockRecord(1);
    (*b)->unlockAllRecords();
    ASSERT_TRUE((*b)->lockFile().isOk());
    EXPECT_EQ(a->lockRecord(2).code(), Code::Locked);
    EXPECT_TRUE((*b)->writeRecord(1, rec).isOk()) << "the file lock allows every write";
    (*b)->unlockFile();
    EXPECT_TRUE(a->lockRecord(2).isOk());
    // Exclusive and shared opens refuse each other.
    auto ex = Table::open(path("lock.dbf"), {.shared = false});
    EXPECT_EQ(ex.status().code(), Code::Locked);
}

// Neighbouring records are locked in one call and held as record locks each: another
// workstation and another Table of this program see every one of them locked, and each is
// released on its own. One held elsewhere is left out alone.
TEST_F(TableTest, NeighbouringRecordsAreLockedTogetherAndEachLeftOutAlone)
{
    auto a = createAndOpen("run.dbf");
    for (int i = 0; i < 8; ++i)
        appendRow(*a, "REIHE", "1");
    a->unlockAllRecords();
    auto b = Table::open(path("run.dbf"));
    ASSERT_TRUE(b.isOk());
    const OtherWorkstation other(path("run.dbf"));

    std::vector<bool> locked;
    ASSERT_TRUE(a->lockRecords(2, 4, locked).isOk());
    EXPECT_EQ(locked, std::vector<bool>(4, true));
    EXPECT_EQ(a->lockedRecords(), (std::vector<uint32_t>{2, 3, 4, 5}));
    for (uint32_t r = 1; r <= 6; ++r) {
        const bool inRun = r >= 2 && r <= 5;
        EXPECT_EQ(a->holdsRecordLock(r), inRun) << r;
        EXPECT_EQ(other.seesLocked(r), inRun) << r;
        EXPECT_EQ((*b)->lockRecord(r).code(), inRun ? Code::Locked : Code::Ok) << r;
        (*b)->unlockRecord(r);
    }
    a->unlockRecord(3); // one of the run, on its own
    EXPECT_FALSE(other.seesLocked(3));
    EXPECT_TRUE(other.seesLocked(2));
    EXPECT_TRUE(other.seesLocked(4));
    EXPECT_TRUE((*b)->lockRecord(3).isOk());
    EXPECT_EQ((*b)->lockRecord(4).code(), Code::Locked);
    a->unlockRecords({2, 4, 5});
    // With 3 held by b: the run is had record by record, without 3.
    ASSERT_EQ(a->lockRecords(2, 4, locked).code(), Code::Locked);
    EXPECT_EQ(locked, (std::vector<bool>{true, false, true, true}));
    EXPECT_EQ(a->lockedRecords(), (std::vector<uint32_t>{2, 4, 5}));
    // One of them held already: the others are taken one by one.
    (*b)->unlockAllRecords();
    ASSERT_TRUE(a->lockRecords(1, 6, locked).isOk());
    EXPECT_EQ(locked, std::vector<bool>(6, true));
    a->unlockAllRecords();
    EXPECT_TRUE(a->lockedRecords().empty());
    for (uint32_t r = 1; r <= 8; ++r)
        EXPECT_FALSE(other.seesLocked(r)) << r;

    // A record another workstation holds in the middle of the run.
    ASSERT_TRUE(other.lock(6));
    ASSERT_EQ(a->lockRecords(4, 5, locked).code(), Code::Locked);
    EXPECT_EQ(locked, (std::vector<bool>{true, true, false, true, true}));
    EXPECT_FALSE(a->holdsRecordLock(6));
    other.unlock(6);
    a->unlockAllRecords();
    EXPECT_TRUE((*b)->lockRecord(4).isOk()) << "released after the fallback too";
    EXPECT_TRUE((*b)->lockRecord(7).isOk());
    (*b)->unlockAllRecords();

    // The Clipper scheme's lock bytes lie a record apart: one call each, the same answer.
    auto c = createAndOpen("runclip.dbf", {.scheme = LockScheme::Clipper});
    for (int i = 0; i < 3; ++i)
        appendRow(*c, "REIHE", "1");
    c->unlockAllRecords();
    ASSERT_TRUE(c->lockRecords(1, 3, locked).isOk());
    EXPECT_EQ(c->lockedRecords(), (std::vector<uint32_t>{1, 2, 3}));
    EXPECT_EQ(a->lockRecords(0, 2, locked).code(), Code::InvalidArgument);
    EXPECT_EQ(locked, std::vector<bool>(2, false));
}

// The append lock is held for one write only, so an append waits for it a short while
// instead of failing at once; record locks never wait.
TEST_F(TableTest, AppendWaitsForAnotherAppendToFinish)
{
    auto a = createAndOpen("wait.dbf");
    auto b = Table::open(path("wait.dbf"));
    ASSERT_TRUE(b.isOk());
    auto header = a->lockHeader();
    ASSERT_TRUE(header.isOk());
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        header->release();
    });
    auto r = (*b)->append((*b)->blankRecord());
    release.join();
    ASSERT_TRUE(r.isOk()) << r.status().toString();
    EXPECT_EQ(*r, 1u);
    EXPECT_EQ(a->lockRecord(1).code(), Code::Locked) << "no waiting for a record lock";
}

// Without a production CDX the drivers lock at 0x40000000 + the record's file offset.
TEST_F(TableTest, ClipperSchemeLocksAtRecordOffsets)
{
    auto a = createAndOpen("clip.dbf", {.scheme = LockScheme::Clipper});
    appendRow(*a, "EINS", "1");
    appendRow(*a, "ZWEI", "2");
    a->unlockAllRecords();
    auto b = Table::open(path("clip.dbf"), {.scheme = LockScheme::Clipper});
    ASSERT_TRUE(b.isOk());
    ASSERT_TRUE(a->lockRecord(2).isOk());
    EXPECT_EQ((*b)->lockRecord(2).code(), Code::Locked);
    EXPECT_TRUE((*b)->lockRecord(1).isOk());
    // The byte another program would test: a probe lock there is refused.
    File probe = std::move(*File::open(path("clip.dbf"), true));
    Locker other(probe);
    const uint64_t at = 0x40000000ull + a->headerLength() + a->recordLength();
    EXPECT_EQ(other.lock(at, 1, LockMode::Exclusive).code(), Code::Locked);
    EXPECT_TRUE(other.lock(at + 1, 1, LockMode::Exclusive).isOk());
}

TEST_F(TableTest, ZapAndPackNeedExclusiveAndKeepLiveRecords)
{
    auto t = createAndOpen("pack.dbf");
    std::string memoRec;
    for (int i = 1; i <= 5; ++i) {
        std::string rec = t->blankRecord();
        ASSERT_TRUE(t->encode(0, "N" + std::to_string(i), rec).isOk());
        ASSERT_TRUE(t->putMemo(5, "Memo " + std::to_string(i), rec).isOk());
        ASSERT_TRUE(t->append(rec).isOk());
    }
    for (uint32_t r : {2u, 4u}) {
        std::string rec;
        ASSERT_TRUE(t->readRecord(r, rec).isOk());
        rec[0] = '*';
        ASSERT_TRUE(t->writeRecord(r, rec, ChangeKind::Delete).isOk());
    }
    EXPECT_EQ(t->pack().code(), Code::NotExclusive);
    EXPECT_EQ(t->zap().code(), Code::NotExclusive);
    t.reset();
    auto ex = Table::open(path("pack.dbf"), {.shared = false});
    ASSERT_TRUE(ex.isOk());
    ASSERT_TRUE((*ex)->pack().isOk());
    EXPECT_EQ((*ex)->recordCount(), 3u);
    EXPECT_EQ(Table::open(path("pack.dbf")).status().code(), Code::Locked) << "still exclusive after the swap";
    std::vector<std::string> names;
    for (uint32_t r = 1; r <= 3; ++r) {
        std::string rec;
        ASSERT_TRUE((*ex)->readRecord(r, rec).isOk());
        names.push_back(std::get<std::string>((*ex)->decode(0, rec)).substr(0, 2));
        EXPECT_EQ(*(*ex)->readMemo(5, rec), "Memo " + names.back().substr(1));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"N1", "N3", "N5"}));
    ASSERT_TRUE((*ex)->zap().isOk());
    EXPECT_EQ((*ex)->recordCount(), 0u);
    ex->reset();
    EXPECT_EQ(readFile(path("pack.dbf")).size(), 32u + 32 * 6 + 1 + 1);
    EXPECT_EQ(readFile(path("pack.fpt")).size(), 512u);
}

TEST_F(TableTest, FailedPackLeavesTheTable)
{
    auto t = createAndOpen("p2.dbf");
    appendRow(*t, "EINS", "1");
    appendRow(*t, "ZWEI", "2");
    t.reset();
    const std::string before = readFile(path("p2.dbf"));
    auto ex = Table::open(path("p2.dbf"), {.shared = false});
    ASSERT_TRUE(ex.isOk());
    faults::setWriteBudget(40);
    EXPECT_EQ((*ex)->pack().code(), Code::DiskFull);
    faults::setWriteBudget(-1);
    ex->reset();
    EXPECT_EQ(readFile(path("p2.dbf")), before);
    QDir d(QString::fromStdString(dir()));
    EXPECT_EQ(d.entryList(QDir::Files).size(), 2) << "no packed copy left behind";
}

} // namespace
