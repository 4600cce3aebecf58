// The quarter booking of one club and cashier over a generated member table in which every
// member belongs to that club and cashier and pays quarterly: one ledger row appended per
// member, with its two index tags kept. Side by side: members already marked "CASH" (no
// mark written) and members marked "SOLL", whose marks the booking writes under their locks
// (the case after a new-member run or a take-over of data). 100,000 members always;
// 1,000,000 when QUENDEL_BENCH_LARGE is set. The ledger starts empty and the marks as made
// in every iteration; the temporary data directories go at the end. Beside them the lock
// floor: what the kernel's record locks alone cost for as many members, so the marks'
// share ("SOLL" less "CASH") is read against it in the same run; and the floor of the locks
// with the marks' stores into the file's mapping, the part of a mark no booking can spare.
#include "benchsupport.h"
#include "core/globalstore.h"
#include "data/duestables.h"
#include "data/membertables.h"
#include "data/tablecatalogue.h"
#include "datagen/membertable.h"
#include "dues/ledgerrows.h"
#include "dues/quarterbooking.h"
#include "duesbenchdata.h"
#include "framework/bagrebuild.h"
#include "platform/dbf/engine/format.h"
#include "platform/dbf/engine/mappedview.h"
#include "platform/dbf/engine/table.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <memory>
#include <numeric>
#include <optional>
#include <random>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// One booking over `count` members, each marked "SOLL" (needMark) or "CASH", on a fresh copy
// of the data directory; the seconds of the booking alone.
struct Booked
{
    double seconds = 0;
    long long rows = 0;
    long long marked = 0;
};
Booked bookOnce(uint32_t count, bool needMark)
{
    const QString pristine = dataDirectory(count, needMark ? "SOLL" : "CASH");
    static std::map<uint32_t, std::unique_ptr<QTemporaryDir>> work; // the booked copy of the "SOLL" members
    QString directory = pristine;
    if (needMark) {
        auto &dir = work[count];
        if (!dir)
            dir = std::make_unique<QTemporaryDir>();
        directory = dir->path() + QLatin1Char('/');
        copyMembers(pristine, directory);
    }
    SETGLOBAL(rt::Symbol("DBF"), rt::Value(directory));
    freshLedger(directory);
    dues::BookingRequest request;
    request.quarter = *dues::parseQuarter(QStringLiteral("2.2025"));
    request.club = QStringLiteral("Nord");
    request.cashier = QStringLiteral("K01");
    request.today = rt::Date::fromYmd(2025, 5, 20);
    const auto started = benchsupport::Clock::now();
    MITGLIED members;
    dues::LedgerRows ledger;
    const dues::BookingResult result = dues::bookQuarter(members, ledger, request);
    if (!result.status.isOk() || !ledger.CLOSE() || !members.CLOSE())
        fail("booking: " + result.status.toString());
    return {benchsupport::secondsSince(started), result.rows, result.marked};
}

// The records 1..count in the random order both floors lock them in.
std::vector<uint32_t> floorOrder(uint32_t count)
{
    std::vector<uint32_t> order(count);
    std::iota(order.begin(), order.end(), 1u);
    std::shuffle(order.begin(), order.end(), std::mt19937(4711));
    return order;
}

// The floors' loop: the records of `order` locked on `fd` as the engine locks them
// (F_OFD_SETLK on the FoxPro lock byte 0x7FFFFFFE - recno), `held` at a time, each such batch
// let go by one release of the span it covers; `underLock(recno)` runs under each lock. The
// seconds of the loop.
template <class UnderLock>
double lockLoopSeconds(int fd, const std::vector<uint32_t> &order, uint32_t held, const char *what, UnderLock underLock)
{
    const auto lockAt = [&](uint64_t start, uint64_t length, short type) {
        struct flock fl
        {
        };
        fl.l_type = type;
        fl.l_whence = SEEK_SET;
        fl.l_start = off_t(start);
        fl.l_len = off_t(length);
        if (::fcntl(fd, F_OFD_SETLK, &fl) != 0)
            fail(std::string(what) + ": fcntl");
    };
    const auto started = benchsupport::Clock::now();
    uint64_t lo = ~uint64_t(0), hi = 0;
    uint32_t inBatch = 0;
    for (size_t i = 0; i < order.size(); ++i) {
        const uint64_t at = dbf::format::foxRecordLock(order[i]);
        lockAt(at, 1, F_WRLCK);
        underLock(order[i]);
        lo = std::min(lo, at);
        hi = std::max(hi, at);
        if (++inBatch == held || i + 1 == order.size()) {
            lockAt(lo, hi + 1 - lo, F_UNLCK);
            lo = ~uint64_t(0);
            hi = 0;
            inBatch = 0;
        }
    }
    return benchsupport::secondsSince(started);
}

// The lock floor: `count` records locked in random order, `held` at a time, on an empty file.
double lockFloorSeconds(uint32_t count, uint32_t held)
{
    benchsupport::TempDir dir("lockfloor");
    const std::string path = dir.path() + "/floor.dbf";
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        fail("lock floor: open");
    const double seconds = lockLoopSeconds(fd, floorOrder(count), held, "lock floor", [](uint32_t) {});
    ::close(fd);
    return seconds;
}

// The floor with the mark's store: the lock floor's loop (128 held) over a copy of the "SOLL"
// members' own file, where under each lock the member's mark is stored as the engine stores
// it (8 bytes from BEZAHLT into a shared mapping of the file). Every record is read through
// the mapping first, untimed, as the member pass reads it; so the loop pays what a mark adds
// to the locks: the fault of the first store into each clean page (the kernel's page_mkwrite)
// and the store itself. The seconds of the loop; none for a file larger than the view's
// budget, where the engine writes most marks by a call, which this loop does not do.
std::optional<double> lockStoreFloorSeconds(uint32_t count, uint32_t held)
{
    const QString pristine = dataDirectory(count, "SOLL");
    if (uint64_t(QFileInfo(pristine + QStringLiteral("Mitglied.dbf")).size()) > dbf::MappedView::kTouchBudgetBytes)
        return std::nullopt;
    benchsupport::TempDir dir("storefloor");
    copyMembers(pristine, QString::fromStdString(dir.path()) + QLatin1Char('/'));
    const std::string path = dir.path() + "/Mitglied.dbf";
    uint64_t header = 0, length = 0, mark = 0;
    {
        auto table = dbf::Table::open(path, {.shared = false, .readOnly = true});
        if (!table)
            fail("store floor: " + table.status().toString());
        const int field = (*table)->fieldIndex("BEZAHLT");
        if (field < 0 || (*table)->recordLength() < 8)
            fail("store floor: no field BEZAHLT");
        header = (*table)->headerLength();
        length = (*table)->recordLength();
        mark = std::min<uint64_t>((*table)->fields()[size_t(field)].offset, length - 8);
    }
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    struct stat st
    {
    };
    if (fd < 0 || ::fstat(fd, &st) != 0)
        fail("store floor: open");
    const auto size = size_t(st.st_size);
    void *mapped = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (mapped == MAP_FAILED)
        fail("store floor: mmap");
    auto *base = static_cast<char *>(mapped);
    const std::vector<uint32_t> order = floorOrder(count);
    uint64_t seen = 0;
    for (uint32_t recno : order)
        seen += static_cast<const volatile char *>(base)[header + (recno - 1) * length];
    benchmark::DoNotOptimize(seen);
    const double seconds = lockLoopSeconds(fd, order, held, "store floor", [&](uint32_t recno) {
        char *word = base + header + (recno - 1) * length + mark;
        uint64_t bytes;
        std::memcpy(&bytes, word, 8);
        std::memcpy(&bytes, "CASH", 4);
        *reinterpret_cast<volatile uint64_t *>(word) = bytes;
    });
    ::munmap(mapped, size);
    ::close(fd);
    return seconds;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// range(1): 1 when every member needs the mark written ("SOLL"), 0 when all are "CASH".
void BM_QuarterBooking(benchmark::State &state)
{
    const uint32_t count = uint32_t(state.range(0));
    const bool needMark = state.range(1) != 0;
    long long rows = 0;
    long long marked = 0;
    for (auto _ : state) {
        const Booked booked = bookOnce(count, needMark);
        state.SetIterationTime(booked.seconds);
        rows += booked.rows;
        marked += booked.marked;
    }
    state.counters["rows"] = double(rows) / double(state.iterations());
    state.counters["marked"] = double(marked) / double(state.iterations());
    state.counters["rows/s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_QuarterBooking)
    ->Apply([](benchmark::internal::Benchmark *b) {
        b->ArgNames({"members", "needMark"});
        for (int64_t n : benchsupport::recordCounts())
            for (int64_t needMark : {0, 1})
                b->Args({n, needMark});
    })
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

// The marks' share of the booking against the lock floor, in one run: kPairs rounds, each
// a "CASH" booking, a "SOLL" booking and the floor loop (128 held, the booking's batch of
// pending marks, and 512, a batch of the ledger's size) and, where the engine stores the
// marks into its view, the floor with the marks' stores (128 held), one after the other, so
// a load on the machine meets all of them alike.
// Counters: the medians of the seconds and of each round's ratio (SOLL - CASH) / floor.
void BM_MarksAgainstLockFloor(benchmark::State &state)
{
    constexpr int kPairs = 9;
    const uint32_t count = uint32_t(state.range(0));
    std::vector<double> cash, marks, floor128, floor512, floorStore, ratio128, ratio512, ratioStore;
    for (auto _ : state) {
        for (int round = 0; round < kPairs; ++round) {
            cash.push_back(bookOnce(count, false).seconds);
            marks.push_back(bookOnce(count, true).seconds);
            floor128.push_back(lockFloorSeconds(count, 128));
            floor512.push_back(lockFloorSeconds(count, 512));
            const std::optional<double> stored = lockStoreFloorSeconds(count, 128);
            ratio128.push_back((marks.back() - cash.back()) / floor128.back());
            ratio512.push_back((marks.back() - cash.back()) / floor512.back());
            if (stored) {
                floorStore.push_back(*stored);
                ratioStore.push_back((marks.back() - cash.back()) / *stored);
            }
        }
    }
    state.counters["cash_s"] = median(cash);
    state.counters["marks_s"] = median(marks);
    state.counters["floor128_s"] = median(floor128);
    state.counters["floor512_s"] = median(floor512);
    state.counters["extra/floor128"] = median(ratio128);
    state.counters["extra/floor512"] = median(ratio512);
    if (!floorStore.empty()) {
        state.counters["floor128store_s"] = median(floorStore);
        state.counters["extra/floor128store"] = median(ratioStore);
    }
    state.counters["marks/cash"] = median(marks) / median(cash);
}
BENCHMARK(BM_MarksAgainstLockFloor)
    ->Apply([](benchmark::internal::Benchmark *b) {
        for (int64_t n : benchsupport::recordCounts())
            b->Arg(n);
    })
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

// The lock floor alone (128 held), for a look at the kernel's share by itself.
void BM_LockFloor(benchmark::State &state)
{
    for (auto _ : state)
        state.SetIterationTime(lockFloorSeconds(uint32_t(state.range(0)), 128));
}
BENCHMARK(BM_LockFloor)
    ->Apply([](benchmark::internal::Benchmark *b) {
        for (int64_t n : benchsupport::recordCounts())
            b->Arg(n);
    })
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

// The member pass alone (name order, selection, rule and amount, no writes): the part of
// the booking that is not the ledger's appends.
void BM_QuarterBookingMemberPass(benchmark::State &state)
{
    const QString directory = dataDirectory(uint32_t(state.range(0)));
    SETGLOBAL(rt::Symbol("DBF"), rt::Value(directory));
    const core::Period quarter = *dues::parseQuarter(QStringLiteral("2.2025"));
    long long due = 0;
    for (auto _ : state) {
        MITGLIED members;
        if (!members.SETORDER(rt::Value(QStringLiteral("Miname"))) || !members.GOTOP())
            fail("members: " + members.ERRORMESSAGE().toStdString());
        while (!members.EOF_()) {
            const auto d = dues::memberDue(members.FIELDGET(rt::Value(rt::Symbol("BEITFRIS"))).toString(),
                                           members.FIELDGET(rt::Value(rt::Symbol("BEITQUAR"))).toString(),
                                           members.FIELDGET(rt::Value(rt::Symbol("BEITEURO"))).toNumber(),
                                           members.FIELDGET(rt::Value(rt::Symbol("EINTR"))).toDate(),
                                           members.FIELDGET(rt::Value(rt::Symbol("ZAHLWEISE"))).toString(), quarter);
            due += d && d->amount.sign() > 0;
            if (!members.SKIP(1) && !members.EOF_())
                fail("members: " + members.ERRORMESSAGE().toStdString());
        }
        if (!members.CLOSE())
            fail("members: close");
    }
    state.counters["members/s"] =
        benchmark::Counter(double(state.range(0)) * double(state.iterations()), benchmark::Counter::kIsRate);
    benchmark::DoNotOptimize(due);
}
BENCHMARK(BM_QuarterBookingMemberPass)
    ->Apply([](benchmark::internal::Benchmark *b) {
        for (int64_t n : benchsupport::recordCounts())
            b->Arg(n);
    })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace

BENCHMARK_MAIN();
