// Record writes of a few bytes made as one store through a writable mapping: every reader
// (this Table, another Table, a plain read of the file) sees the new bytes at once, no byte
// outside the record moves (record 1 beside the header, the last record beside the end
// mark), wider changes are written by a call, and a store into pages another program cut
// away falls back to the call instead of ending the process. Reads and stores share one
// view: another process sees a store with a plain read, and our next read under a lock sees
// what another process wrote with a plain write, within the view's budget and past it.
#include "platform/dbf/engine/mappedview.h"
#include "platform/dbf/engine/table.h"
#include "tablehelpers.h"

#include <functional>
#include <sys/wait.h>
#include <unistd.h>

using namespace dbftest;
using dbf::MappedView;

namespace {

class RecordStoreTest : public DataDir
{
protected:
    static constexpr uint32_t kRecords = 400; // 55-byte records: several pages, some records across a boundary

    void SetUp() override
    {
        ASSERT_TRUE(
            dbf::Table::create(table(), {{"NAME", 'C', 20, 0}, {"MARK", 'C', 4, 0}, {"NOTE", 'C', 30, 0}}).isOk());
        auto t = dbf::Table::open(table(), {.shared = false});
        ASSERT_TRUE(t);
        std::string all;
        for (uint32_t r = 1; r <= kRecords; ++r) {
            std::string rec = (*t)->blankRecord();
            const std::string name = "Mitglied " + std::to_string(r);
            rec.replace(1, name.size(), name);
            rec.replace(21, 4, "SOLL");
            rec.replace(25, 30, std::string(30, char('a' + r % 26)));
            all += rec;
        }
        ASSERT_TRUE((*t)->appendBatch(all));
        (*t)->close();
        auto writer = dbf::Table::open(table());
        auto reader = dbf::Table::open(table());
        ASSERT_TRUE(writer && reader);
        m_writer = std::move(*writer);
        m_reader = std::move(*reader);
    }

    std::string table() const { return path("Marks.dbf"); }

    // Locks recno, changes `length` bytes from `at` in the record read under the lock and
    // writes them as a run does; the new record.
    std::string change(uint32_t recno, size_t at, size_t length)
    {
        EXPECT_TRUE(m_writer->lockRecord(recno).isOk());
        std::string rec;
        EXPECT_TRUE(m_writer->readLockedRecord(recno, rec).isOk());
        const auto edit = [&](uint32_t, std::string &bytes) -> dbf::Status {
            for (size_t i = at; i < at + length; ++i)
                bytes[i] = bytes[i] == '#' ? '+' : '#';
            rec = bytes;
            return {};
        };
        EXPECT_TRUE(m_writer->writeRecords({recno}, edit).isOk());
        m_writer->unlockRecord(recno);
        return rec;
    }

    size_t offsetOf(uint32_t recno) const
    {
        return m_writer->headerLength() + size_t(recno - 1) * m_writer->recordLength();
    }

    std::unique_ptr<dbf::Table> m_writer, m_reader;
};

// Runs `work` in a child process with a descriptor of its own on the table: another program.
// True when it did all it should.
bool inAnotherProcess(const std::string &file, const std::function<bool(int fd)> &work)
{
    const pid_t child = ::fork();
    if (child == 0) {
        const int fd = ::open(file.c_str(), O_RDWR);
        ::_exit(fd >= 0 && work(fd) ? 0 : 1);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Restores the lending budget of the views mapped after a test.
struct TouchBudget
{
    explicit TouchBudget(uint64_t bytes) { dbf::faults::setTouchBudget(bytes); }
    ~TouchBudget() { dbf::faults::setTouchBudget(0); }
};

TEST_F(RecordStoreTest, ChangesOfUpToEightBytesAreOneStoreThatEveryReaderSeesAndStayInTheRecord)
{
    struct Case
    {
        uint32_t recno;
        size_t at, length;
        bool stored;
    };
    const uint32_t acrossPage = (4096 - m_writer->headerLength()) / m_writer->recordLength() + 1;
    const Case cases[] = {
        {1, 0, 1, true},               // the deletion flag, right behind the header
        {1, 1, 8, true},               // eight bytes
        {2, 21, 4, true},              // the mark
        {kRecords, 54, 1, true},       // the last byte, right before the end mark
        {kRecords - 1, 50, 5, true},   // the word ends where the record ends
        {acrossPage, 0, 55, false},    // the whole record across a page boundary: a call
        {acrossPage + 1, 1, 9, false}, // nine bytes: a call
        {acrossPage + 2, 10, 8, true}, // eight bytes in the middle
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("record " + std::to_string(c.recno) + " from " + std::to_string(c.at));
        const std::string before = readFile(table());
        const uint64_t stores = MappedView::storesMade();
        const std::string now = change(c.recno, c.at, c.length);
        EXPECT_EQ(MappedView::storesMade() - stores, c.stored ? 1u : 0u);
        // The file as a plain read gives it: this record new, every other byte as it was.
        std::string want = before;
        const size_t offset = m_writer->headerLength() + size_t(c.recno - 1) * m_writer->recordLength();
        want.replace(offset, now.size(), now);
        EXPECT_EQ(readFile(table()), want);
        std::string got;
        ASSERT_TRUE(m_writer->readRecord(c.recno, got).isOk());
        EXPECT_EQ(got, now);
        ASSERT_TRUE(m_reader->readRecord(c.recno, got).isOk());
        EXPECT_EQ(got, now);
        ASSERT_TRUE(m_reader->readRecordMapped(c.recno, got).isOk());
        EXPECT_EQ(got, now);
    }
}

// Another program cuts the file behind our back after our record was read under its lock:
// the store meets a page the file no longer has, and the write call takes over (and puts
// the record where it belongs, as it did before there was a store).
TEST_F(RecordStoreTest, AStoreIntoPagesCutAwayFallsBackToTheWriteCall)
{
    change(1, 21, 4); // maps the view over every record
    const uint32_t recno = kRecords;
    ASSERT_TRUE(m_writer->lockRecord(recno).isOk());
    std::string rec;
    ASSERT_TRUE(m_writer->readLockedRecord(recno, rec).isOk());
    ASSERT_EQ(::truncate(table().c_str(), off_t(m_writer->headerLength())), 0);
    const uint64_t stores = MappedView::storesMade();
    const auto edit = [&](uint32_t, std::string &bytes) -> dbf::Status {
        bytes.replace(21, 4, "CASH");
        rec = bytes;
        return {};
    };
    EXPECT_TRUE(m_writer->writeRecords({recno}, edit).isOk());
    EXPECT_EQ(MappedView::storesMade(), stores);
    const std::string file = readFile(table());
    const size_t offset = m_writer->headerLength() + size_t(recno - 1) * m_writer->recordLength();
    ASSERT_EQ(file.size(), offset + rec.size());
    EXPECT_EQ(file.substr(offset), rec);
    m_writer->unlockRecord(recno);
}

// Within the view's budget, and past it (a budget of one byte, as a table far larger than
// it is): after a walk that read every record through the view, without one, and a store
// right after another program wrote the record itself. Every store is seen by another
// process's plain read, every plain write of another process by our next read under the lock.
TEST_F(RecordStoreTest, StoresAndForeignWritesAreSeenAcrossProcessesThroughTheOneView)
{
    struct Case
    {
        const char *what;
        uint64_t budget; // 0: as mapped normally
        bool walkFirst;
    };
    const Case cases[] = {
        {"within the budget", 0, false},
        {"past the budget, after a walk", 1, true},
        {"past the budget, no walk", 1, false},
    };
    uint32_t recno = 10;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const TouchBudget budget(c.budget);
        auto opened = dbf::Table::open(table());
        ASSERT_TRUE(opened);
        dbf::Table &writer = **opened;
        std::string rec;
        if (c.walkFirst) {
            for (uint32_t r = 1; r <= kRecords; ++r)
                ASSERT_TRUE(writer.readRecordMapped(r, rec).isOk());
            ASSERT_GT(writer.mappedReadBytes(), 0u);
        }
        for (int round = 0; round < 2; ++round, recno += 37) {
            // Another program writes the mark with a plain write while we hold the mapping.
            const std::string foreign = round == 0 ? "FREM" : "ANDR";
            ASSERT_TRUE(inAnotherProcess(
                table(), [&](int fd) { return ::pwrite(fd, foreign.data(), 4, off_t(offsetOf(recno) + 21)) == 4; }));
            ASSERT_TRUE(writer.lockRecord(recno).isOk());
            ASSERT_TRUE(writer.readLockedRecord(recno, rec).isOk());
            EXPECT_EQ(rec.substr(21, 4), foreign);
            // Our mark, one store; the other program's plain read sees it.
            const uint64_t stores = MappedView::storesMade();
            const auto edit = [&](uint32_t, std::string &bytes) -> dbf::Status {
                bytes.replace(21, 4, "CASH");
                rec = bytes;
                return {};
            };
            ASSERT_TRUE(writer.writeRecords({recno}, edit).isOk());
            EXPECT_EQ(MappedView::storesMade() - stores, 1u);
            EXPECT_TRUE(inAnotherProcess(table(), [&](int fd) {
                std::string seen(rec.size(), '\0');
                return ::pread(fd, seen.data(), seen.size(), off_t(offsetOf(recno))) == off_t(seen.size()) &&
                       seen == rec;
            }));
            writer.unlockRecord(recno);
        }
        EXPECT_GT(writer.mappedReadBytes(), 0u);
    }
}

} // namespace
