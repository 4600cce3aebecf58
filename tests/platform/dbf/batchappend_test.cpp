// Batched appends (Table::appendBatch) over a table with four tags: read back by an
// independent reader and through every tag, a full disk that leaves the table as it was,
// appends (single and batched) whose keys find no room and are taken back, a reader that
// meets the batch half written, and writers killed at each step of a batch, whose table the
// next open keeps as far as the batch reached the file.
#include "platform/dbf/cdx/cursor.h"
#include "platform/dbf/cdx/tablehook.h"
#include "platform/dbf/dbfilespec.h"
#include "platform/dbf/dbserver.h"
#include "platform/dbf/engine/journal.h"
#include "platform/runtime/settings.h"
#include "support/dbfreadrows.h"
#include "support/pythondbf.h"
#include "tablehelpers.h"

#include <QProcessEnvironment>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char **environ;

using namespace dbftest;

namespace {

namespace fs = std::filesystem;

// A server whose engine table the test drives directly, as the runs do.
class Writer : public DBSERVER
{
public:
    using DBSERVER::DBSERVER;
    using DBSERVER::table;
};

const char *const kNames[] = {"Zander", "abel", "Meier", "Otto", "van Dyke", "Huber", "Beck", "Ernst"};

// The fields of record `id` (ids are record numbers in these tests): a name that repeats,
// so equal keys meet in the batch, and an amount.
std::string nameOf(uint32_t id)
{
    return std::string(kNames[(id * 5) % std::size(kNames)]) + " " + std::to_string(id % 13);
}

std::string recordOf(dbf::Table &t, uint32_t id)
{
    std::string r = t.blankRecord();
    EXPECT_TRUE(t.encode(t.fieldIndex("ID"), rt::Decimal(static_cast<long long>(id)), r).isOk());
    EXPECT_TRUE(t.encode(t.fieldIndex("NAME"), nameOf(id), r).isOk());
    EXPECT_TRUE(t.encode(t.fieldIndex("BETRAG"), rt::Decimal::fromMantissa(id * 7 % 100000, 2), r).isOk());
    return r;
}

std::string batchOf(dbf::Table &t, uint32_t first, uint32_t count)
{
    std::string out;
    for (uint32_t id = first; id < first + count; ++id)
        out += recordOf(t, id);
    return out;
}

std::string upper(std::string s)
{
    for (char &c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The table with `records` records appended one by one, and its tags: two character
// tags, a numeric one and one with a FOR clause. Made afresh: the files of an earlier
// round (table, bag, journal) go first.
void createTable(const std::string &path, uint32_t records)
{
    const std::string stem = path.substr(0, path.size() - 4);
    for (const char *extension : {".dbf", ".cdx", ".qjl"})
        fs::remove_all(stem + extension);
    auto row = [](const char *n, const char *t, int l, int d) {
        return rt::Value::array({rt::Value(n), rt::Value(t), rt::Value(l), rt::Value(d)});
    };
    DBFILESPEC spec;
    ASSERT_TRUE(
        spec.CREATE(QString::fromStdString(path),
                    rt::Value::array({row("ID", "N", 8, 0), row("NAME", "C", 24, 0), row("BETRAG", "N", 9, 2)})));
    Writer s(QString::fromStdString(path), false);
    ASSERT_TRUE(s.USED()) << s.STATUS().toString();
    for (uint32_t id = 1; id <= records; ++id)
        ASSERT_TRUE(s.table()->append(recordOf(*s.table(), id)));
    ASSERT_TRUE(s.CREATEORDER("NAME", {}, "Upper(Name)"));
    ASSERT_TRUE(s.CREATEORDER("ID", {}, "Str(Id,8)"));
    ASSERT_TRUE(s.CREATEORDER("BETRAG", {}, "Betrag"));
    ASSERT_TRUE(s.SETORDERCONDITION({rt::Value("Id > 100")}));
    ASSERT_TRUE(s.CREATEORDER("GROSS", {}, "Upper(Name)"));
    ASSERT_TRUE(s.CLOSE());
}

// Holds the table against ids 1..expected from outside the engine's writer: the raw file
// (every record whole and the one it should be, the header count), each tag walked in
// order with its keys computed here, each tag's own check, and an empty journal.
void expectWholeTable(const std::string &path, uint32_t expected, bool headerCounts = true)
{
    SCOPED_TRACE("table of " + std::to_string(expected) + " records");
    const std::string all = readFile(path);
    ASSERT_GE(all.size(), 32u);
    const auto u8 = [&](size_t i) { return static_cast<uint8_t>(all[i]); };
    const size_t header = u8(8) | (u8(9) << 8), length = u8(10) | (u8(11) << 8);
    EXPECT_EQ((all.size() - header) / length, expected) << "records in the file";
    if (headerCounts) { // else the count of a killed writer not yet repaired may lag
        EXPECT_EQ(uint32_t(u8(4) | (u8(5) << 8) | (u8(6) << 16) | (u8(7) << 24)), expected) << "header count";
    }
    auto t = dbf::Table::open(path, {.shared = true, .readOnly = true});
    ASSERT_TRUE(t);
    ASSERT_EQ((*t)->recordCount(), expected);
    std::vector<std::pair<std::string, uint32_t>> byName, byId, big;
    for (uint32_t r = 1; r <= expected; ++r) {
        ASSERT_EQ(all.substr(header + (r - 1) * length, length), recordOf(**t, r)) << "record " << r;
        const std::string name = all.substr(header + (r - 1) * length + 9, 24);
        byName.emplace_back(upper(name), r);
        const std::string id = std::to_string(r);
        byId.emplace_back(std::string(8 - id.size(), ' ') + id, r);
        if (r > 100)
            big.emplace_back(upper(name), r);
    }
    std::sort(byName.begin(), byName.end());
    std::sort(byId.begin(), byId.end());
    std::sort(big.begin(), big.end());
    dbf::cdx::Bag::Options o;
    o.fields = dbf::cdx::keyFields((*t)->fields());
    o.readOnly = true;
    auto bag = dbf::cdx::Bag::open(fs::path(path).replace_extension(".cdx").string(), o);
    ASSERT_TRUE(bag) << bag.status().toString();
    ASSERT_EQ((*bag)->tagCount(), 4u);
    for (size_t tag = 0; tag < 4; ++tag) {
        const std::string name = (*bag)->tag(tag).name;
        auto keys = (*bag)->verify(tag);
        ASSERT_TRUE(keys) << name << ": " << keys.status().toString();
        std::vector<std::pair<std::string, uint32_t>> walked;
        dbf::cdx::Cursor c(**bag, tag);
        for (dbf::Status st = c.first(); st && !c.eof() && walked.size() <= expected; st = c.next())
            walked.emplace_back(c.keyString(), c.recno());
        if (name == "NAME")
            EXPECT_EQ(walked, byName) << name;
        else if (name == "ID")
            EXPECT_EQ(walked, byId) << name;
        else if (name == "GROSS")
            EXPECT_EQ(walked, big) << name;
        else // numeric keys: one entry per record, ascending by amount
            EXPECT_EQ(walked.size(), expected) << name;
    }
    auto pending = dbf::Journal::peek(path);
    ASSERT_TRUE(pending);
    EXPECT_TRUE(pending->empty()) << "journal entries left";
}

class BatchAppendTest : public DataDir
{
protected:
    void SetUp() override { rt::applyGermanDefaults(); }
    std::string table() const { return path("Batch.dbf"); }
};

// Batches of every size the runs use, appended behind single appends, then read back:
// by python3-dbfread field by field, and through every tag (order, counts, checks).
TEST_F(BatchAppendTest, BatchesReadBackByAnIndependentReaderAndThroughEveryTag)
{
    createTable(table(), 40);
    {
        Writer s(QString::fromStdString(table()));
        ASSERT_TRUE(s.USED());
        dbf::Table &t = *s.table();
        uint32_t next = 41;
        for (uint32_t size : {1u, 7u, 512u, 1500u}) {
            auto first = t.appendBatch(batchOf(t, next, size));
            ASSERT_TRUE(first) << first.status().toString();
            EXPECT_EQ(*first, next);
            next += size;
        }
        EXPECT_TRUE(t.lockedRecords().empty());
        EXPECT_EQ(s.LASTREC(), 2060);
        // The new records are nobody's lock: another server takes one at once.
        Writer other(QString::fromStdString(table()));
        ASSERT_TRUE(other.GOTO(2060));
        EXPECT_TRUE(other.RLOCK());
        ASSERT_TRUE(other.CLOSE());
        // A wrong batch appends nothing.
        EXPECT_EQ(t.appendBatch(std::string(t.recordLength() + 1, ' ')).status().code(), dbf::Code::InvalidArgument);
        EXPECT_EQ(t.appendBatch({}).status().code(), dbf::Code::InvalidArgument);
        ASSERT_TRUE(s.CLOSE());
    }
    expectWholeTable(table(), 2060);

    const QStringList rows = testsupport::dbfreadRows(
        QString::fromStdString(table()), {QStringLiteral("ID"), QStringLiteral("NAME"), QStringLiteral("BETRAG")});
    if (!rows.isEmpty() && rows.front().startsWith(QStringLiteral("dbfread failed")))
        GTEST_SKIP() << "python3-dbfread not usable: " << rows.front().toStdString();
    ASSERT_EQ(rows.size(), 2060);
    for (uint32_t id : {1u, 40u, 41u, 42u, 48u, 560u, 2060u}) {
        const uint32_t cents = id * 7 % 100000;
        const std::string betrag = std::to_string(cents / 100) + "." + std::to_string(cents % 100 / 10) +
                                   std::to_string(cents % 10); // as the field holds it
        EXPECT_EQ(rows[int(id) - 1].toStdString(), std::to_string(id) + "|" + nameOf(id) + "|" + betrag) << id;
    }
}

// A disk that fills during the batch's record write leaves the table byte for byte as it
// was, its tags too, and the next batch goes where this one would have.
TEST_F(BatchAppendTest, AFullDiskLeavesTheTableAsItWas)
{
    createTable(table(), 30);
    const std::string before = readFile(table());
    {
        Writer s(QString::fromStdString(table()));
        ASSERT_TRUE(s.USED());
        dbf::Table &t = *s.table();
        const std::string batch = batchOf(t, 31, 400);
        dbf::faults::setWriteBudget(static_cast<int64_t>(batch.size() / 2));
        auto failed = t.appendBatch(batch);
        dbf::faults::setWriteBudget(-1);
        ASSERT_FALSE(failed);
        EXPECT_EQ(readFile(table()), before);
        EXPECT_EQ(s.LASTREC(), 30);
        ASSERT_TRUE(s.CLOSE());
    }
    expectWholeTable(table(), 30);
    {
        Writer s(QString::fromStdString(table()));
        ASSERT_TRUE(s.USED());
        ASSERT_EQ(*s.table()->appendBatch(batchOf(*s.table(), 31, 400)), 31u);
        ASSERT_TRUE(s.CLOSE());
    }
    expectWholeTable(table(), 430);
}

// A disk that fills while the batch's key pages go out (the records fitted; a file size
// limit plays the full disk for the index bag): the batch is not counted and the failure
// says so, as the runs that take back what they appended rely on; the next open mends the
// half-written tags and the table takes the batch again.
TEST_F(BatchAppendTest, AFullDiskAmidTheKeyPagesCountsNoneOfTheBatch)
{
    createTable(table(), 30);
    constexpr uint32_t kBatch = 100;
    {
        Writer s(QString::fromStdString(table()));
        ASSERT_TRUE(s.USED());
        dbf::Table &t = *s.table();
        ASSERT_TRUE(t.appendBatch(batchOf(t, 31, 1))); // the journal file is there now
        const std::string batch = batchOf(t, 32, kBatch);
        const uint64_t tableAfter = fs::file_size(table()) + batch.size();
        ASSERT_GT(fs::file_size(path("Batch.cdx")), tableAfter) << "the bag must grow past the records";
        struct rlimit before
        {
        };
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
        struct rlimit limited = before;
        limited.rlim_cur = tableAfter;
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
        auto failed = t.appendBatch(batch);
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &before), 0);
        std::signal(SIGXFSZ, oldHandler);
        ASSERT_FALSE(failed);
        EXPECT_NE(failed.status().file().find(".cdx"), std::string::npos) << failed.status().toString();
        EXPECT_EQ(t.recordCount(), 31u);
        EXPECT_EQ(s.LASTREC(), 31);
        static_cast<void>(s.CLOSE()); // the close may report the failed batch again
    }
    {
        DBSERVER s(QString::fromStdString(table())); // repairs what the journal names
        ASSERT_TRUE(s.USED());
        EXPECT_EQ(s.LASTREC(), 31);
        ASSERT_TRUE(s.CLOSE());
    }
    expectWholeTable(table(), 31);
    {
        Writer s(QString::fromStdString(table()));
        ASSERT_TRUE(s.USED());
        ASSERT_EQ(*s.table()->appendBatch(batchOf(*s.table(), 32, kBatch)), 32u);
        ASSERT_TRUE(s.CLOSE());
    }
    expectWholeTable(table(), 31 + kBatch);
}

// ---------------------------------------------------------------- appends whose keys fail

// A file size limit at the bag's size plays a full disk for the index: the bag's pages can
// be written where they are, but no new page can be added. Off again at the end of scope.
class NoRoomForKeyPages
{
public:
    explicit NoRoomForKeyPages(uint64_t bagSize)
    {
        m_ok = ::getrlimit(RLIMIT_FSIZE, &m_before) == 0;
        struct rlimit limited = m_before;
        limited.rlim_cur = bagSize;
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        m_ok = m_ok && ::setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    ~NoRoomForKeyPages()
    {
        static_cast<void>(::setrlimit(RLIMIT_FSIZE, &m_before));
        std::signal(SIGXFSZ, m_oldHandler);
    }
    NoRoomForKeyPages(const NoRoomForKeyPages &) = delete;
    NoRoomForKeyPages &operator=(const NoRoomForKeyPages &) = delete;
    bool ok() const { return m_ok; }

private:
    struct rlimit m_before
    {
    };
    void (*m_oldHandler)(int) = nullptr;
    bool m_ok = false;
};

// Appends records next .. next + size - 1 (one append or one batch); where the bag is at
// least as large as the table will be, under NoRoomForKeyPages, so the append fails as soon
// as a tag needs a new page.
dbf::Result<uint32_t> appendWithoutKeyRoom(dbf::Table &t, const std::string &bag, uint32_t next, uint32_t size)
{
    const std::string records = batchOf(t, next, size);
    const uint64_t bagSize = fs::file_size(bag);
    const uint64_t tableAfter = fs::file_size(t.path()) + records.size();
    if (bagSize < tableAfter)
        return size == 1 ? t.append(records) : t.appendBatch(records);
    NoRoomForKeyPages limit(bagSize);
    EXPECT_TRUE(limit.ok());
    return size == 1 ? t.append(records) : t.appendBatch(records);
}

// Each tag of the bag holds one key per record of ids 1..records (GROSS those above 100), as
// another workstation sees it while the writer still has the table open.
void expectKeysOfRecords(const dbf::Table &t, const std::string &bag, uint32_t records)
{
    dbf::cdx::Bag::Options o;
    o.fields = dbf::cdx::keyFields(t.fields());
    o.readOnly = true;
    auto opened = dbf::cdx::Bag::open(bag, o);
    ASSERT_TRUE(opened) << opened.status().toString();
    for (size_t tag = 0; tag < (*opened)->tagCount(); ++tag) {
        const std::string name = (*opened)->tag(tag).name;
        auto keys = (*opened)->verify(tag);
        ASSERT_TRUE(keys) << name << ": " << keys.status().toString();
        EXPECT_EQ(*keys, name == "GROSS" ? (records > 100 ? records - 100 : 0) : records) << name;
    }
}

// Turns the truncate fault seam on for a scope.
struct TruncatesFail
{
    TruncatesFail() { dbf::faults::setTruncateFails(true); }
    ~TruncatesFail() { dbf::faults::setTruncateFails(false); }
};

// Appends on a disk that has room for the records but not for a new key page: each one
// that finds no room for a key fails and leaves no record behind (the table byte for byte
// as it was, its count, no lock), and every tag holds one key per record again at once
// (those the other tags got are taken out). Its entry stays, since a failed insert may
// have left a tag out of shape: the next open checks the tags and changes no record, a
// second open changes nothing, and the records go in once there is room again.
TEST_F(BatchAppendTest, AnAppendWhoseKeysFailLeavesNoRecordBehind)
{
    struct Case
    {
        const char *what;
        uint32_t size;
    };
    for (const Case c : {Case{"single appends", 1}, Case{"batches", 60}}) {
        SCOPED_TRACE(c.what);
        createTable(table(), 30);
        const std::string bag = path("Batch.cdx");
        uint32_t count = 30;
        for (int failure = 0; failure < 4; ++failure) { // each round ends with one failed append
            SCOPED_TRACE("failure " + std::to_string(failure + 1));
            {
                Writer s(QString::fromStdString(table()));
                ASSERT_TRUE(s.USED());
                dbf::Table &t = *s.table();
                for (;;) {
                    ASSERT_LT(count, 20000u) << "no append ran out of room for its keys";
                    const std::string before = readFile(table());
                    auto appended = appendWithoutKeyRoom(t, bag, count + 1, c.size);
                    if (appended) {
                        ASSERT_EQ(*appended, count + 1);
                        t.unlockAllRecords();
                        count += c.size;
                        continue;
                    }
                    EXPECT_NE(appended.status().file().find(".cdx"), std::string::npos) << appended.status().toString();
                    EXPECT_EQ(readFile(table()), before);
                    EXPECT_EQ(t.recordCount(), count);
                    EXPECT_EQ(s.LASTREC(), count);
                    EXPECT_TRUE(t.lockedRecords().empty());
                    // A single insert leaves its tag in shape; a batch writes its key pages
                    // together, and one that failed amid them is mended by the next open.
                    if (c.size == 1)
                        expectKeysOfRecords(t, bag, count);
                    break;
                }
                static_cast<void>(s.CLOSE()); // the close may report the failed append again
            }
            const std::string tableBefore = readFile(table());
            for (int open = 0; open < 2; ++open) { // the repair, then an open with nothing to do
                const std::string bagBefore = readFile(bag);
                {
                    DBSERVER s(QString::fromStdString(table()));
                    ASSERT_TRUE(s.USED());
                    EXPECT_EQ(s.LASTREC(), count);
                    ASSERT_TRUE(s.CLOSE());
                }
                EXPECT_EQ(readFile(table()), tableBefore) << "an open changed the table";
                if (open == 1) {
                    EXPECT_EQ(readFile(bag), bagBefore) << "the second open changed the bag";
                }
                expectWholeTable(table(), count);
            }
        }
        {
            Writer s(QString::fromStdString(table()));
            ASSERT_TRUE(s.USED());
            ASSERT_EQ(*s.table()->appendBatch(batchOf(*s.table(), count + 1, c.size)), count + 1);
            ASSERT_TRUE(s.CLOSE());
        }
        expectWholeTable(table(), count + c.size);
        ASSERT_TRUE(fs::remove(table()) && fs::remove(bag) && fs::remove(dbf::Journal::pathFor(table())));
    }
}

// An append whose keys fail and whose take-back fails too (the file cannot be cut back)
// keeps its journal entry: the record the cut left stays in the file, uncounted, and the
// next open gives it its keys, so no state is left that the repair does not see.
TEST_F(BatchAppendTest, AnAppendWhoseTakeBackFailsIsRepairedAtTheNextOpen)
{
    createTable(table(), 30);
    const std::string bag = path("Batch.cdx");
    uint32_t count = 30;
    {
        Writer s(QString::fromStdString(table()));
        ASSERT_TRUE(s.USED());
        dbf::Table &t = *s.table();
        ASSERT_TRUE(t.append(recordOf(t, ++count))); // the journal file is there now
        t.unlockAllRecords();
        TruncatesFail cutsFail;
        for (;;) {
            ASSERT_LT(count, 20000u) << "no append ran out of room for its keys";
            const uint64_t before = fs::file_size(table());
            auto appended = appendWithoutKeyRoom(t, bag, count + 1, 1);
            if (appended) {
                t.unlockRecord(*appended);
                ++count;
                continue;
            }
            EXPECT_EQ(t.recordCount(), count);
            EXPECT_EQ(fs::file_size(table()), before + t.recordLength()) << "the record the failed cut left";
            break;
        }
        auto pending = dbf::Journal::peek(table());
        ASSERT_TRUE(pending);
        ASSERT_EQ(pending->size(), 1u);
        EXPECT_EQ(pending->front().recno, count + 1);
        static_cast<void>(s.CLOSE());
    }
    {
        DBSERVER s(QString::fromStdString(table())); // repairs what the journal names
        ASSERT_TRUE(s.USED());
        EXPECT_EQ(s.LASTREC(), count + 1);
        ASSERT_TRUE(s.CLOSE());
    }
    expectWholeTable(table(), count + 1); // the repair counted the records it kept
}

// A record write that fails where only the end mark is missing (a full disk one byte short)
// and whose cut fails too leaves its records whole in the file, uncounted by the header but
// counted by the file's size at the next open: its journal entry stays, so that open gives
// them their keys (single append and batch alike).
TEST_F(BatchAppendTest, ARecordWriteWhoseCutFailsIsRepairedAtTheNextOpen)
{
    for (const uint32_t size : {1u, 60u}) {
        SCOPED_TRACE(std::to_string(size) + " record(s)");
        createTable(table(), 30);
        {
            Writer s(QString::fromStdString(table()));
            ASSERT_TRUE(s.USED());
            dbf::Table &t = *s.table();
            ASSERT_TRUE(t.append(recordOf(t, 31))); // the journal file is there now
            t.unlockAllRecords();
            const std::string records = batchOf(t, 32, size);
            const uint64_t before = fs::file_size(table());
            dbf::Result<uint32_t> appended = dbf::Status();
            {
                TruncatesFail cutsFail;
                dbf::faults::setWriteBudget(static_cast<int64_t>(records.size()) - 1); // all but the end mark
                appended = size == 1 ? t.append(records) : t.appendBatch(records);
                dbf::faults::setWriteBudget(-1);
            }
            ASSERT_FALSE(appended);
            EXPECT_EQ(appended.status().code(), dbf::Code::DiskFull);
            EXPECT_EQ(t.recordCount(), 31u);
            EXPECT_EQ(fs::file_size(table()), before + records.size() - 1) << "the records the failed cut left";
            auto pending = dbf::Journal::peek(table());
            ASSERT_TRUE(pending);
            EXPECT_EQ(pending->size(), 1u);
            static_cast<void>(s.CLOSE());
        }
        {
            DBSERVER s(QString::fromStdString(table())); // repairs what the journal names
            ASSERT_TRUE(s.USED());
            EXPECT_EQ(s.LASTREC(), 31 + size);
            ASSERT_TRUE(s.CLOSE());
        }
        expectWholeTable(table(), 31 + size);
        ASSERT_TRUE(fs::remove(table()) && fs::remove(path("Batch.cdx")) && fs::remove(dbf::Journal::pathFor(table())));
    }
}

// Another reader of the file while batches go in (a thread with a table of its own, as a
// second workstation reads): every record it counts is whole and the one written there.
TEST_F(BatchAppendTest, AReaderDuringTheBatchesSeesOnlyWholeRecords)
{
    createTable(table(), 10);
    Writer s(QString::fromStdString(table()));
    ASSERT_TRUE(s.USED());
    dbf::Table &t = *s.table();
    std::vector<std::string> expected;
    for (uint32_t id = 1; id <= 20010; ++id)
        expected.push_back(recordOf(t, id));
    std::atomic<bool> done{false};
    std::atomic<long> seen{0}, wrong{0};
    std::thread reader([&] {
        auto r = dbf::Table::open(table(), {.shared = true, .readOnly = true});
        if (!r) {
            ++wrong;
            return;
        }
        std::string rec;
        while (!done) {
            auto count = (*r)->refreshRecordCount();
            if (!count) {
                ++wrong;
                return;
            }
            for (uint32_t n = *count; n > 0 && n + 50 > *count; --n) { // the newest ones
                if (!(*r)->readRecord(n, rec) || rec != expected[n - 1])
                    ++wrong;
                ++seen;
            }
        }
    });
    for (uint32_t first = 11; first <= 20010; first += 1000) {
        std::string batch;
        for (uint32_t id = first; id < first + 1000; ++id)
            batch += expected[id - 1];
        auto appended = t.appendBatch(batch);
        EXPECT_TRUE(appended) << appended.status().toString();
    }
    done = true;
    reader.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_GT(seen.load(), 0);
    ASSERT_TRUE(s.CLOSE());
    expectWholeTable(table(), 20010);
}

// ---------------------------------------------------------------- killed batches

// Another program appends to a copy of the table (python3-dbf goes where the header count
// ends): every record before stays byte for byte, and the new ones follow them.
void expectForeignAppendOverwritesNothing(const std::string &path, uint32_t records)
{
    if (!testsupport::havePythonDbf()) {
        std::printf("python3-dbf not installed: the foreign append is not checked\n");
        return;
    }
    const std::string copy = fs::path(path).parent_path() / "Fremd.dbf";
    fs::copy_file(path, copy, fs::copy_options::overwrite_existing);
    const std::string before = readFile(copy);
    const QString failed = testsupport::pythonDbfAppend(QString::fromStdString(copy), 3,
                                                        {QStringLiteral("ID=9{i}"), QStringLiteral("NAME=Fremd {i}")});
    ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
    const std::string after = readFile(copy);
    const auto u8 = [&](size_t i) { return static_cast<uint8_t>(after[i]); };
    const size_t header = u8(8) | (u8(9) << 8), length = u8(10) | (u8(11) << 8);
    ASSERT_GE(after.size(), header + (records + 3) * length);
    EXPECT_EQ(after.substr(header, records * length), before.substr(header, records * length))
        << "a kept record was overwritten";
    EXPECT_EQ(uint32_t(u8(4) | (u8(5) << 8) | (u8(6) << 16) | (u8(7) << 24)), records + 3);
    EXPECT_EQ(after.substr(header + records * length + 9, 7), "Fremd 0");
    fs::remove(copy);
}

std::string envString(const char *name)
{
    return qEnvironmentVariable(name).toStdString();
}

} // namespace

// The child side of the kills below (skips when run without them): one batch of
// QB_COUNT records onto QB_TABLE, killed at the crash point QB_CRASH.
TEST(BatchAppendChild, Run)
{
    const std::string table = envString("QB_TABLE");
    if (table.empty())
        GTEST_SKIP() << "helper process of BatchAppendTest; runs only when started by it";
    rt::applyGermanDefaults();
    dbf::faults::setCrashPoint(envString("QB_CRASH"));
    Writer s(QString::fromStdString(table));
    if (!s.USED())
        std::_Exit(3);
    dbf::Table &t = *s.table();
    const uint32_t first = t.recordCount() + 1;
    if (!t.appendBatch(batchOf(t, first, static_cast<uint32_t>(std::stoul(envString("QB_COUNT"))))))
        std::_Exit(4);
    std::_Exit(0); // not reached at a crash point
}

namespace {

// Runs the child to its crash point; true when SIGKILL ended it.
bool killedChild(const std::string &table, const std::string &crash, uint32_t count)
{
    std::vector<std::string> env;
    for (char **e = environ; *e; ++e)
        if (std::strncmp(*e, "QB_", 3) != 0)
            env.emplace_back(*e);
    env.push_back("QB_TABLE=" + table);
    env.push_back("QB_CRASH=" + crash);
    env.push_back("QB_COUNT=" + std::to_string(count));
    std::vector<char *> envp;
    for (std::string &e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string self = fs::read_symlink("/proc/self/exe").string();
    std::string filter = "--gtest_filter=BatchAppendChild.Run";
    char *argv[] = {self.data(), filter.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return false;
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid)
        return false;
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

struct KillCase
{
    const char *what;
    const char *crash;
    // The file cut back to this many 4 KiB pages of the batch, as the kernel stops a
    // killed writer's write at a page boundary (0: the batch's write went out whole).
    int cutAfterPages;
};

// Each step of a batch killed: after its records (keys not yet in), amid its key pages,
// after its keys (count not yet written), after its count (entry not yet cleared), and
// inside its record write.
// The next open keeps a prefix of the batch: every record the write put whole into the
// file stays and gets its keys; one the write did not reach is not counted, and the next
// append goes there.
TEST_F(BatchAppendTest, ABatchKilledAtEachStepIsKeptAsFarAsItReachedTheFile)
{
    const KillCase cases[] = {
        {"killed after the records", "batch.records", 0},
        {"killed between its leaf and interior pages (a rebuild mends the tags)", "batch.leaves", 0},
        {"killed after the keys", "batch.keys", 0},
        {"killed after the count", "batch.counted", 0},
        {"killed inside the record write", "batch.records", 5},
    };
    constexpr uint32_t kBefore = 120, kBatch = 900;
    for (const KillCase &c : cases) {
        SCOPED_TRACE(c.what);
        createTable(table(), kBefore);
        ASSERT_TRUE(killedChild(table(), c.crash, kBatch));
        auto pending = dbf::Journal::peek(table());
        ASSERT_TRUE(pending);
        ASSERT_EQ(pending->size(), 1u);
        EXPECT_EQ(pending->front().kind, dbf::IntentKind::AppendBatch);
        EXPECT_EQ(pending->front().recno, kBefore + 1);
        EXPECT_EQ(pending->front().count, kBatch);
        uint32_t kept = kBefore + kBatch;
        if (c.cutAfterPages > 0) {
            auto t = dbf::Table::open(table(), {.shared = true, .readOnly = true});
            ASSERT_TRUE(t);
            const uint64_t start = (*t)->headerLength() + uint64_t(kBefore) * (*t)->recordLength();
            const uint64_t cut = (start / dbf::kFilePageBytes + c.cutAfterPages) * dbf::kFilePageBytes;
            kept = static_cast<uint32_t>((cut - (*t)->headerLength()) / (*t)->recordLength());
            ASSERT_GT(kept, kBefore);
            ASSERT_LT(kept, kBefore + kBatch);
            (*t).reset();
            fs::resize_file(table(), cut);
        }
        {
            DBSERVER s(QString::fromStdString(table())); // repairs what the journal names
            ASSERT_TRUE(s.USED());
            EXPECT_TRUE(s.STATUS().isOk()) << s.STATUS().toString();
            EXPECT_EQ(s.LASTREC(), kept);
            ASSERT_TRUE(s.CLOSE());
        }
        expectWholeTable(table(), kept);
        expectForeignAppendOverwritesNothing(table(), kept);
        // The table takes the next batch where the kept records end.
        {
            Writer s(QString::fromStdString(table()));
            ASSERT_TRUE(s.USED());
            ASSERT_EQ(*s.table()->appendBatch(batchOf(*s.table(), kept + 1, 30)), kept + 1);
            ASSERT_TRUE(s.CLOSE());
        }
        expectWholeTable(table(), kept + 30);
    }
}

} // namespace

namespace {

// A batch killed while another workstation has the table open: that one appends behind
// the batch's whole records and changes one of them (a key out and back in) before the
// next open repairs. The repair puts in the batch's missing keys, leaves those the live
// writer put in once, and the other's own records stay whole and indexed.
TEST_F(BatchAppendTest, AKilledBatchIsRepairedAfterAnotherWriterAppendedBehindIt)
{
    const KillCase cases[] = {
        {"killed after the records", "batch.records", 0},
        {"killed inside the record write", "batch.records", 3},
    };
    constexpr uint32_t kBefore = 60, kBatch = 700;
    for (const KillCase &c : cases) {
        SCOPED_TRACE(c.what);
        createTable(table(), kBefore);
        Writer live(QString::fromStdString(table()));
        ASSERT_TRUE(live.USED());
        ASSERT_TRUE(killedChild(table(), c.crash, kBatch));
        uint32_t kept = kBefore + kBatch;
        if (c.cutAfterPages > 0) {
            dbf::Table &t = *live.table();
            const uint64_t start = t.headerLength() + uint64_t(kBefore) * t.recordLength();
            const uint64_t cut = (start / dbf::kFilePageBytes + c.cutAfterPages) * dbf::kFilePageBytes;
            kept = static_cast<uint32_t>((cut - t.headerLength()) / t.recordLength());
            ASSERT_LT(kept, kBefore + kBatch);
            fs::resize_file(table(), cut);
        }
        dbf::Table &t = *live.table();
        for (uint32_t id = kept + 1; id <= kept + 3; ++id) {
            auto recno = t.append(recordOf(t, id));
            ASSERT_TRUE(recno) << recno.status().toString();
            ASSERT_EQ(*recno, id);
            t.unlockRecord(id);
        }
        const uint32_t edited = kBefore + 5;
        ASSERT_TRUE(live.GOTO(edited));
        ASSERT_TRUE(live.RLOCK());
        ASSERT_FALSE(live.FIELDPUT(rt::Value("NAME"), rt::Value("Zwischen")).isNil());
        ASSERT_TRUE(live.COMMIT()) << live.STATUS().toString();
        ASSERT_FALSE(live.FIELDPUT(rt::Value("NAME"), rt::Value(QString::fromStdString(nameOf(edited)))).isNil());
        ASSERT_TRUE(live.COMMIT()) << live.STATUS().toString();
        ASSERT_TRUE(live.UNLOCK());
        {
            DBSERVER s(QString::fromStdString(table())); // repairs while the live one is open
            ASSERT_TRUE(s.USED());
            EXPECT_TRUE(s.STATUS().isOk()) << s.STATUS().toString();
            EXPECT_EQ(s.LASTREC(), kept + 3);
            ASSERT_TRUE(s.CLOSE());
        }
        ASSERT_TRUE(live.CLOSE());
        expectWholeTable(table(), kept + 3);
    }
}

} // namespace
