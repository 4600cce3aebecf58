// The quarter booking of one club and cashier over a generated member table in which every
// member belongs to that club and cashier and pays quarterly: one ledger row appended per
// member, with its two index tags kept. Side by side: members already marked "CASH" (no
// mark written) and members marked "SOLL", whose marks the booking writes under their locks
// (the case after a new-member run or a take-over of data). 100,000 members always;
// 1,000,000 when QUENDEL_BENCH_LARGE is set. The ledger starts empty and the marks as made
// in every iteration; the temporary data directories go at the end.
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

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>

namespace {

// range(1): 1 when every member needs the mark written ("SOLL"), 0 when all are "CASH".
void BM_QuarterBooking(benchmark::State &state)
{
    const uint32_t count = uint32_t(state.range(0));
    const bool needMark = state.range(1) != 0;
    const QString pristine = dataDirectory(count, needMark ? "SOLL" : "CASH");
    static std::map<uint32_t, std::unique_ptr<QTemporaryDir>> work; // the booked copy of the "SOLL" members
    QString directory = pristine;
    if (needMark) {
        auto &dir = work[count];
        if (!dir)
            dir = std::make_unique<QTemporaryDir>();
        directory = dir->path() + QLatin1Char('/');
    }
    SETGLOBAL(rt::Symbol("DBF"), rt::Value(directory));
    dues::BookingRequest request;
    request.quarter = *dues::parseQuarter(QStringLiteral("2.2025"));
    request.club = QStringLiteral("Nord");
    request.cashier = QStringLiteral("K01");
    request.today = rt::Date::fromYmd(2025, 5, 20);
    long long rows = 0;
    long long marked = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (needMark)
            copyMembers(pristine, directory);
        freshLedger(directory);
        state.ResumeTiming();
        MITGLIED members;
        dues::LedgerRows ledger;
        const dues::BookingResult result = dues::bookQuarter(members, ledger, request);
        if (!result.status.isOk() || !ledger.CLOSE() || !members.CLOSE())
            fail("booking: " + result.status.toString());
        rows += result.rows;
        marked += result.marked;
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
