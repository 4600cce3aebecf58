// The mapped view's helper that maps pages ahead of a forward scan: it keeps ahead, comes
// back after a pause, stops when the view goes away in the middle of its work, survives a
// file cut shorter under it, and a scan of a table large enough for it shows the file as it
// is, as without it. Reads from anywhere (walks in key order) use no more of a large view
// than its budget and read the file beyond it, as fresh as the mapping.
#include "platform/dbf/dbserver.h"
#include "platform/dbf/engine/mappedview.h"
#include "platform/dbf/engine/threads.h"
#include "platform/runtime/settings.h"
#include "tablehelpers.h"

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <set>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace dbftest;
using dbf::MappedView;

namespace {

class MappedViewTest : public DataDir
{
protected:
    // A file of n bytes where byte i is (i / 4096 + i) mod 251, so a page read from the wrong
    // place shows.
    int makeFile(const std::string &name, uint64_t n)
    {
        std::string bytes(n, '\0');
        for (uint64_t i = 0; i < n; ++i)
            bytes[i] = static_cast<char>((i / 4096 + i) % 251);
        writeFile(path(name), bytes);
        const int fd = ::open(path(name).c_str(), O_RDONLY);
        EXPECT_GE(fd, 0);
        return fd;
    }
    static char expected(uint64_t i) { return static_cast<char>((i / 4096 + i) % 251); }

    // Waits (up to 20 s, for a loaded machine) until the helper has mapped `upTo` bytes.
    static bool helperReaches(const MappedView &view, uint64_t upTo)
    {
        for (int i = 0; i < 2000 && view.populatedUpTo() < upTo; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return view.populatedUpTo() >= upTo;
    }
};

TEST_F(MappedViewTest, TheHelperKeepsAheadOfAScanToTheEndOfALargeView)
{
    const uint64_t length = 3 * MappedView::kPopulateAheadBytes + 12345;
    const int fd = makeFile("large.bin", length);
    MappedView view;
    ASSERT_TRUE(view.map(fd, length));
    // A short look maps a little ahead, and nothing beyond it.
    view.scanReached(0);
    EXPECT_TRUE(helperReaches(view, MappedView::kPopulateChunkBytes));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(view.populatedUpTo(), MappedView::kPopulateChunkBytes);

    // A scan that goes on has the helper the whole distance ahead.
    const uint64_t record = 777;
    std::string got(record, '\0');
    bool same = true;
    auto scan = [&](uint64_t from, uint64_t to) {
        for (uint64_t at = from; at + record <= to; at += record) {
            view.scanReached(at);
            ASSERT_TRUE(view.copy(at, got.data(), record)) << at;
            same = same && got[0] == expected(at) && got[record - 1] == expected(at + record - 1);
        }
    };
    const uint64_t middle = MappedView::kPopulateAheadBytes / record * record;
    scan(0, middle);
    EXPECT_TRUE(helperReaches(view, middle + MappedView::kPopulateAheadBytes - MappedView::kPopulateStepBytes));
    scan(middle, length);
    EXPECT_TRUE(same);
    EXPECT_TRUE(helperReaches(view, length));
    ::close(fd);
}

TEST_F(MappedViewTest, ASmallViewAndScansStartingLateOrAgainMapOnlyWhatTheyNeed)
{
    const uint64_t small = MappedView::kPopulateMinBytes - 4096;
    const int smallFd = makeFile("small.bin", small);
    MappedView a;
    ASSERT_TRUE(a.map(smallFd, small));
    a.scanReached(0);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(a.populatedUpTo(), 0u); // no helper for so few pages

    const uint64_t length = 4 * MappedView::kPopulateAheadBytes;
    const int fd = makeFile("large.bin", length);
    MappedView b;
    ASSERT_TRUE(b.map(fd, length));
    const uint64_t start = 2 * MappedView::kPopulateAheadBytes + 100;
    b.scanReached(start);
    EXPECT_TRUE(helperReaches(b, start + MappedView::kPopulateChunkBytes - 100));

    // A new scan from the top: the helper goes back and maps the first pages, and no more.
    b.scanReached(100);
    const uint64_t firstPages = MappedView::kPopulateChunkBytes + 4096;
    for (int i = 0; i < 2000 && b.populatedUpTo() != firstPages; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(b.populatedUpTo(), firstPages);
    ::close(smallFd);
    ::close(fd);
}

// A scan that pauses longer than the helper waits (a list waiting for the printer) lets it
// end; the scan's next ask must start a new one, or the rest of the scan maps its own pages.
TEST_F(MappedViewTest, AHelperThatEndedIdleIsStartedAgainByTheNextAsk)
{
    const uint64_t length = 4 * MappedView::kPopulateAheadBytes;
    const int fd = makeFile("large.bin", length);
    MappedView view;
    ASSERT_TRUE(view.map(fd, length));
    view.scanReached(0);
    ASSERT_TRUE(helperReaches(view, MappedView::kPopulateChunkBytes));
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    view.scanReached(MappedView::kPopulateStepBytes);
    EXPECT_TRUE(helperReaches(view, MappedView::kPopulateStepBytes + MappedView::kPopulateChunkBytes));
    ::close(fd);
}

// A system out of threads: the view is scanned without a helper, and asks for none again.
TEST_F(MappedViewTest, AViewThatGetsNoHelperThreadIsScannedAsBefore)
{
    const uint64_t length = 2 * MappedView::kPopulateAheadBytes;
    const int fd = makeFile("large.bin", length);
    MappedView view;
    ASSERT_TRUE(view.map(fd, length));
    dbf::faults::setThreadStartLimit(0);
    std::string got(4096, '\0');
    bool same = true;
    for (uint64_t at = 0; at + got.size() <= length; at += got.size()) {
        view.scanReached(at);
        ASSERT_TRUE(view.copy(at, got.data(), got.size()));
        same = same && got[0] == expected(at) && got.back() == expected(at + got.size() - 1);
    }
    dbf::faults::setThreadStartLimit(-1);
    view.scanReached(length - 1);
    EXPECT_TRUE(same);
    EXPECT_EQ(view.populatedUpTo(), 0u);
    ::close(fd);
}

// Dropped or remapped while the helper works, a view must not be left with a thread touching
// pages that are gone; a file cut under the helper ends its work instead of the process.
TEST_F(MappedViewTest, AViewDroppedOrCutUnderItsHelperEndsItSafely)
{
    const uint64_t length = 8 * MappedView::kPopulateAheadBytes;
    const int fd = makeFile("large.bin", length);
    for (int round = 0; round < 20; ++round) {
        MappedView view;
        ASSERT_TRUE(view.map(fd, length));
        view.scanReached(uint64_t(round) * MappedView::kPopulateStepBytes);
        if (round % 2) {
            ASSERT_TRUE(view.map(fd, length / 2)); // the table grew or shrank: made anew
        }
        // and destroyed with its helper at work in the odd rounds, idle or at work in the even
    }

    MappedView view;
    ASSERT_TRUE(view.map(fd, length));
    ASSERT_EQ(::truncate(path("large.bin").c_str(), off_t(MappedView::kPopulateChunkBytes / 2)), 0);
    for (uint64_t at = 0; at < length; at += MappedView::kPopulateStepBytes)
        view.scanReached(at);
    EXPECT_LE(view.populatedUpTo(), length - MappedView::kPopulateStepBytes); // it stopped short
    char byte = 0;
    EXPECT_FALSE(view.copy(length - 1, &byte, 1)); // the guarded copy still answers the cut
    EXPECT_TRUE(view.copy(10, &byte, 1));
    EXPECT_EQ(byte, expected(10));
    ::close(fd);
}

// A table of several megabytes, scanned through the server while another program changes a
// record ahead of the scan and then cuts the file inside a record: the scan shows the change
// and ends before the cut record, as in a small table.
TEST_F(MappedViewTest, AServerScanOfALargeTableFollowsTheFile)
{
    rt::applyGermanDefaults();
    const std::string file = path("Gross.dbf");
    constexpr uint32_t kRecords = 150000; // about 7.5 MB
    uint64_t headerLength = 0, recordLength = 0;
    ASSERT_NO_FATAL_FAILURE(makeTable(
        file, 40, kRecords, [](uint32_t r) { return "N" + std::to_string(r); }, headerLength, recordLength));
    ASSERT_GT(headerLength + kRecords * recordLength, MappedView::kPopulateMinBytes); // has a helper

    DBSERVER reader(QString::fromStdString(file));
    ASSERT_TRUE(reader.USED());
    constexpr uint32_t kChanged = 120000, kCut = 130000;
    long long last = 0, sum = 0;
    QString changed;
    while (!reader.EOF_()) {
        last = reader.RECNO();
        if (last == 1000) { // the helper is at work now
            const int fd = ::open(file.c_str(), O_RDWR);
            ASSERT_GE(fd, 0);
            const std::string name = "FREMD  "; // as long as the name it replaces
            ASSERT_EQ(::pwrite(fd, name.data(), name.size(), off_t(headerLength + (kChanged - 1) * recordLength + 1)),
                      ssize_t(name.size()));
            ASSERT_EQ(::ftruncate(fd, off_t(headerLength + (kCut - 1) * recordLength + recordLength / 2)), 0);
            ::close(fd);
        }
        if (last == kChanged)
            changed = reader.FIELDGET("NAME").toString().trimmed();
        sum += reader.FIELDGET("NUMMER").toNumber().toLongLong();
        ASSERT_TRUE(reader.SKIP()) << last;
    }
    EXPECT_EQ(changed, "FREMD");
    EXPECT_EQ(last, kCut - 1);
    EXPECT_EQ(sum, static_cast<long long>(kCut - 1) * kCut / 2);
}

// Restores the lending budget of the views mapped after a test.
struct TouchBudget
{
    explicit TouchBudget(uint64_t bytes) { dbf::faults::setTouchBudget(bytes); }
    ~TouchBudget() { dbf::faults::setTouchBudget(0); }
};

TEST_F(MappedViewTest, ReadsFromAnywhereUseNoMoreWindowsOfALargeViewThanItsBudget)
{
    constexpr uint64_t kWindow = MappedView::kTouchUnitBytes, kBudgetWindows = 4;
    const TouchBudget budget(kBudgetWindows * kWindow);
    const uint64_t length = 32 * kWindow + 12345;
    const int fd = makeFile("large.bin", length);
    MappedView view;
    ASSERT_TRUE(view.map(fd, length));
    const uint64_t record = 777;
    std::string got(record, '\0');
    std::set<uint64_t> lent;
    std::vector<uint64_t> refused;
    for (uint64_t i = 0, at = 4321; i < 200; ++i, at = (at + 300007) % (length - record)) {
        const uint64_t first = at / kWindow, last = (at + record - 1) / kWindow;
        if (!view.mayReadAnywhere(at, record)) {
            refused.push_back(at);
            EXPECT_TRUE(lent.size() + (lent.count(first) == 0) + (first != last && lent.count(last) == 0) >
                        kBudgetWindows)
                << at; // refused only when the budget is spent
            continue;
        }
        lent.insert(first);
        lent.insert(last);
        ASSERT_TRUE(view.copy(at, got.data(), record));
        EXPECT_TRUE(got[0] == expected(at) && got[record - 1] == expected(at + record - 1)) << at;
    }
    EXPECT_EQ(lent.size(), kBudgetWindows);
    ASSERT_FALSE(refused.empty());
    // A window lent stays lent, and none is lent beyond the budget.
    for (uint64_t w : lent)
        EXPECT_TRUE(view.mayReadAnywhere(w * kWindow + 10, 20)) << w;
    EXPECT_FALSE(view.mayReadAnywhere(refused.front(), record));

    // A view mapped anew lends anew; one no larger than the budget lends everything.
    ASSERT_TRUE(view.map(fd, length));
    EXPECT_TRUE(view.mayReadAnywhere(refused.front(), record));
    ASSERT_TRUE(view.map(fd, kBudgetWindows * kWindow));
    for (uint64_t at = 0; at + record <= kBudgetWindows * kWindow; at += 5000)
        EXPECT_TRUE(view.mayReadAnywhere(at, record)) << at;
    ::close(fd);
}

// A walk in key order over a table larger than the budget reads most records from the file;
// every record is the file's, before and after another program changes them all.
TEST_F(MappedViewTest, AWalkInKeyOrderOverATableLargerThanItsBudgetReadsTheFileAsItIs)
{
    rt::applyGermanDefaults();
    const TouchBudget budget(2 * MappedView::kTouchUnitBytes);
    const std::string file = path("Gross.dbf");
    constexpr uint32_t kRecords = 40000; // about 840 KB
    uint64_t headerLength = 0, recordLength = 0;
    auto keyOf = [](uint32_t r) { return (r * 7919u) % kRecords; }; // a key order all over the file
    const auto nameOf = [&](uint32_t r) {
        char name[16];
        std::snprintf(name, sizeof name, "K%08u", keyOf(r));
        return std::string(name);
    };
    ASSERT_NO_FATAL_FAILURE(makeTable(file, 12, kRecords, nameOf, headerLength, recordLength));
    ASSERT_GT(headerLength + kRecords * recordLength, 4 * MappedView::kTouchUnitBytes);
    {
        DBSERVER builder(QString::fromStdString(file), false);
        ASSERT_TRUE(builder.CREATEORDER(QStringLiteral("NAME"), {}, QStringLiteral("NAME")));
        ASSERT_TRUE(builder.CLOSE());
    }

    DBSERVER reader(QString::fromStdString(file));
    ASSERT_TRUE(reader.USED());
    ASSERT_TRUE(reader.SETORDER(rt::Value(QStringLiteral("NAME"))));
    reader.WHOLEPASS(true);
    ASSERT_TRUE(reader.GOTOP());
    constexpr uint32_t kChangeAt = kRecords / 3;
    uint32_t seen = 0, wrong = 0, previousKey = 0;
    while (!reader.EOF_()) {
        const auto recno = static_cast<uint32_t>(reader.RECNO());
        if (seen == kChangeAt) { // another program renumbers every record, this one read already
            const int fd = ::open(file.c_str(), O_RDWR);
            ASSERT_GE(fd, 0);
            for (uint32_t r = 1; r <= kRecords; ++r) {
                char number[9];
                std::snprintf(number, sizeof number, "%8u", r + 1000000);
                ASSERT_EQ(::pwrite(fd, number, 8, off_t(headerLength + (r - 1) * recordLength + 13)), 8);
            }
            ::close(fd);
        }
        const long long number = reader.FIELDGET("NUMMER").toNumber().toLongLong();
        wrong += number != static_cast<long long>(recno) + (seen > kChangeAt ? 1000000 : 0);
        const QString name = reader.FIELDGET("NAME").toString().trimmed();
        wrong += name != QStringLiteral("K%1").arg(keyOf(recno), 8, 10, QLatin1Char('0'));
        wrong += seen > 0 && keyOf(recno) != previousKey + 1;
        previousKey = keyOf(recno);
        ++seen;
        ASSERT_TRUE(reader.SKIP()) << recno;
    }
    EXPECT_EQ(seen, kRecords);
    EXPECT_EQ(wrong, 0u);
}

} // namespace
