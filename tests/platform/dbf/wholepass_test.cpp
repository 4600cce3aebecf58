// A pass over the whole order (WHOLEPASS) reads each record once, so the view keeps little of
// the table resident in this process, in record order and in key order alike, at any table
// size; the records read are the file's, and a store into a page given back lands in the file.
#include "platform/dbf/dbserver.h"
#include "platform/dbf/engine/mappedview.h"
#include "platform/dbf/engine/table.h"
#include "platform/runtime/settings.h"
#include "tablehelpers.h"

#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>

using namespace dbftest;
using dbf::MappedView;

namespace {

// The bytes of `file`'s mappings resident in this process (its page-table entries, which
// mincore cannot tell: it answers for the page cache).
uint64_t residentBytesOf(const std::string &file)
{
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool inside = false;
    uint64_t kb = 0;
    while (std::getline(smaps, line)) {
        const size_t colon = line.find(':');
        const bool field = colon != std::string::npos && line.find(' ') > colon;
        if (!field) {
            inside = line.size() >= file.size() && line.compare(line.size() - file.size(), file.size(), file) == 0;
            continue;
        }
        if (inside && line.rfind("Rss:", 0) == 0)
            kb += std::stoull(line.substr(4));
    }
    return kb * 1024;
}

// Restores the lending budget of the views mapped after a test.
struct TouchBudget
{
    explicit TouchBudget(uint64_t bytes) { dbf::faults::setTouchBudget(bytes); }
    ~TouchBudget() { dbf::faults::setTouchBudget(0); }
};

class WholePassTest : public DataDir
{
protected:
    // A table of `count` records, NAME from nameOf and NUMMER the record number.
    void makeTable(const std::string &file, uint32_t count, const std::function<std::string(uint32_t)> &nameOf)
    {
        dbftest::makeTable(file, 40, count, nameOf, m_headerLength, m_recordLength);
    }
    // Walks `server` from its top to its end; the number of records whose NUMMER and NAME
    // are not those of their record number into wrong.
    static uint32_t walk(DBSERVER &server, const std::function<std::string(uint32_t)> &nameOf, uint32_t &wrong)
    {
        uint32_t seen = 0;
        wrong = 0;
        EXPECT_TRUE(server.GOTOP());
        while (!server.EOF_()) {
            const auto recno = static_cast<uint32_t>(server.RECNO());
            wrong += server.FIELDGET("NUMMER").toNumber().toLongLong() != recno;
            wrong += server.FIELDGET("NAME").toString().trimmed() != QString::fromStdString(nameOf(recno));
            ++seen;
            if (!server.SKIP())
                break;
        }
        return seen;
    }
    uint64_t m_headerLength = 0, m_recordLength = 0;
};

TEST_F(WholePassTest, APassInRecordOrderKeepsLittleOfTheTableResident)
{
    rt::applyGermanDefaults();
    const std::string file = path("Durchlauf.dbf");
    constexpr uint32_t kRecords = 150000; // about 7.5 MB: more than the lag and the helper's reach
    const auto nameOf = [](uint32_t r) { return "N" + std::to_string(r); };
    ASSERT_NO_FATAL_FAILURE(makeTable(file, kRecords, nameOf));
    const uint64_t length = m_headerLength + kRecords * m_recordLength;
    ASSERT_GT(length, 3 * MappedView::kPassLagBytes);

    DBSERVER reader(QString::fromStdString(file));
    ASSERT_TRUE(reader.USED());
    uint32_t wrong = 0;
    // A scan that may come back (a browser) keeps what it has read.
    ASSERT_EQ(walk(reader, nameOf, wrong), kRecords);
    EXPECT_EQ(wrong, 0u);
    EXPECT_GT(residentBytesOf(file), length * 9 / 10);

    reader.WHOLEPASS(true);
    ASSERT_EQ(walk(reader, nameOf, wrong), kRecords);
    EXPECT_EQ(wrong, 0u);
    EXPECT_LT(residentBytesOf(file), MappedView::kPassLagBytes + MappedView::kPassStepBytes + (1 << 20));
    // Once more: a second pass from the top gives back again what it leaves.
    ASSERT_EQ(walk(reader, nameOf, wrong), kRecords);
    EXPECT_EQ(wrong, 0u);
    EXPECT_LT(residentBytesOf(file), MappedView::kPassLagBytes + MappedView::kPassStepBytes + (1 << 20));
}

TEST_F(WholePassTest, APassInKeyOrderKeepsNoMoreResidentThanItsBudget)
{
    rt::applyGermanDefaults();
    constexpr uint64_t kBudget = 4 * MappedView::kTouchUnitBytes;
    const TouchBudget budget(kBudget);
    const std::string file = path("Schluessel.dbf");
    constexpr uint32_t kRecords = 60000; // about 3 MB
    const auto nameOf = [](uint32_t r) {
        char name[16];
        std::snprintf(name, sizeof name, "K%08u", (r * 7919u) % kRecords); // all over the file
        return std::string(name);
    };
    ASSERT_NO_FATAL_FAILURE(makeTable(file, kRecords, nameOf));
    ASSERT_GT(m_headerLength + kRecords * m_recordLength, 4 * kBudget);
    {
        DBSERVER builder(QString::fromStdString(file), false);
        ASSERT_TRUE(builder.CREATEORDER(QStringLiteral("NAME"), {}, QStringLiteral("NAME")));
        ASSERT_TRUE(builder.CLOSE());
    }

    DBSERVER reader(QString::fromStdString(file));
    ASSERT_TRUE(reader.USED());
    ASSERT_TRUE(reader.SETORDER(rt::Value(QStringLiteral("NAME"))));
    reader.WHOLEPASS(true);
    uint32_t wrong = 0;
    ASSERT_EQ(walk(reader, nameOf, wrong), kRecords);
    EXPECT_EQ(wrong, 0u);
    // The windows lent, and what the kernel maps around a touch at their edges.
    EXPECT_LE(residentBytesOf(file), kBudget + 2 * MappedView::kTouchUnitBytes);
}

// Stores into windows a pass has held and then given back fault them in again and land in
// the file, in record order (released behind the scan) and after a pass in key order gave
// back all it had.
TEST_F(WholePassTest, AStoreIntoPagesGivenBackLandsInTheFile)
{
    constexpr uint64_t kBudget = 4 * MappedView::kTouchUnitBytes;
    const TouchBudget budget(kBudget);
    const std::string file = path("store.bin");
    const uint64_t length = 4 * MappedView::kPassLagBytes + 4321;
    // Written a page at a time, as records are: a file written in large pieces may be cached
    // in folios of megabytes, each mapped whole by one touch.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    const std::string page(4096, '.');
    for (uint64_t at = 0; at < length; at += page.size())
        ASSERT_GT(::pwrite(fd, page.data(), std::min<uint64_t>(page.size(), length - at), off_t(at)), 0);
    MappedView view;
    ASSERT_TRUE(view.map(fd, length, true));
    const uint64_t record = 500;
    std::string got(record, '\0');
    for (uint64_t at = 0; at + record <= length; at += record) {
        view.scanReached(at, true);
        ASSERT_TRUE(view.copy(at, got.data(), record));
        ASSERT_EQ(got, std::string(record, '.')) << at;
        view.held(at, record);
    }
    EXPECT_LT(residentBytesOf(file), MappedView::kPassLagBytes + MappedView::kPassStepBytes + (1 << 20));

    // Offsets behind the lag, given back; then, in the view mapped anew, ones a pass in key
    // order lends after it gave back all it had.
    std::vector<uint64_t> offsets = {8, MappedView::kPassLagBytes / 2 + 3, MappedView::kPassLagBytes + 4097};
    for (uint64_t at : offsets) {
        ASSERT_TRUE(view.mayStore(at)) << at;
        ASSERT_TRUE(view.store8(at, "GESPEICH")) << at;
    }
    ASSERT_TRUE(view.map(fd, length, true));
    for (uint64_t at = 1000; at + record <= length; at += 10007) { // some a window, as a key order runs
        ASSERT_TRUE(view.mayReadAnywhere(at, record, true)) << at; // passes the budget: gives back
        ASSERT_TRUE(view.copy(at, got.data(), record));
        ASSERT_EQ(got, std::string(record, '.')) << at;
    }
    EXPECT_LE(residentBytesOf(file), kBudget + 2 * MappedView::kTouchUnitBytes);
    offsets.push_back(1000 + 10007 + 16);
    for (uint64_t at : offsets) {
        ASSERT_TRUE(view.mayStore(at)) << at;
        ASSERT_TRUE(view.store8(at, "GESPEICH")) << at;
    }
    view.reset();
    for (uint64_t at : offsets) {
        char back[8] = {};
        ASSERT_EQ(::pread(fd, back, 8, off_t(at)), 8);
        EXPECT_EQ(std::string(back, 8), "GESPEICH") << at;
    }
    ::close(fd);
}

} // namespace
