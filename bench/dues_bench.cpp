// The quarter booking of one club and cashier over a generated member table in which every
// member belongs to that club and cashier and pays quarterly: one ledger row appended per
// member, with its two index tags kept. Side by side: members already marked "CASH" (no
// mark written) and members marked "SOLL", whose marks the booking writes under their locks
// (the case after a new-member run or a take-over of data). 100,000 members always;
// 1,000,000 when QUENDEL_BENCH_LARGE is set. The ledger starts empty and the marks as made
// in every iteration; the temporary data directories go at the end. Beside them the lock
// floor: what the kernel's record locks alone cost for as many members, so the marks'
// share ("SOLL" less "CASH") is read against it in the same run.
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

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <memory>
#include <numeric>
#include <random>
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

// The lock floor: `count` records locked in random order as the engine locks them
// (F_OFD_SETLK on the FoxPro lock byte 0x7FFFFFFE - recno), `held` at a time, each such
// batch let go by one release of the span it covers. The seconds of the loop.
double lockFloorSeconds(uint32_t count, uint32_t held)
{
    benchsupport::TempDir dir("lockfloor");
    const std::string path = dir.path() + "/floor.dbf";
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        fail("lock floor: open");
    std::vector<uint32_t> order(count);
    std::iota(order.begin(), order.end(), 1u);
    std::shuffle(order.begin(), order.end(), std::mt19937(4711));
    const auto lockAt = [&](uint64_t start, uint64_t length, short type) {
        struct flock fl
        {
        };
        fl.l_type = type;
        fl.l_whence = SEEK_SET;
        fl.l_start = off_t(start);
        fl.l_len = off_t(length);
        if (::fcntl(fd, F_OFD_SETLK, &fl) != 0)
            fail("lock floor: fcntl");
    };
    const auto started = benchsupport::Clock::now();
    uint64_t lo = ~uint64_t(0), hi = 0;
    uint32_t inBatch = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const uint64_t at = dbf::format::foxRecordLock(order[i]);
        lockAt(at, 1, F_WRLCK);
        lo = std::min(lo, at);
        hi = std::max(hi, at);
        if (++inBatch == held || i + 1 == count) {
            lockAt(lo, hi + 1 - lo, F_UNLCK);
            lo = ~uint64_t(0);
            hi = 0;
            inBatch = 0;
        }
    }
    const double seconds = benchsupport::secondsSince(started);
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
// pending marks, and 512, a batch of the ledger's size), one after the other, so a load on
// the machine meets all of them alike.
// Counters: the medians of the seconds and of each round's ratio (SOLL - CASH) / floor.
void BM_MarksAgainstLockFloor(benchmark::State &state)
{
    constexpr int kPairs = 9;
    const uint32_t count = uint32_t(state.range(0));
    std::vector<double> cash, marks, floor128, floor512, ratio128, ratio512;
    for (auto _ : state) {
        for (int round = 0; round < kPairs; ++round) {
            cash.push_back(bookOnce(count, false).seconds);
            marks.push_back(bookOnce(count, true).seconds);
            floor128.push_back(lockFloorSeconds(count, 128));
            floor512.push_back(lockFloorSeconds(count, 512));
            ratio128.push_back((marks.back() - cash.back()) / floor128.back());
            ratio512.push_back((marks.back() - cash.back()) / floor512.back());
        }
    }
    state.counters["cash_s"] = median(cash);
    state.counters["marks_s"] = median(marks);
    state.counters["floor128_s"] = median(floor128);
    state.counters["floor512_s"] = median(floor512);
    state.counters["extra/floor128"] = median(ratio128);
    state.counters["extra/floor512"] = median(ratio512);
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
