// The work-table runs of the list and report windows on generated member tables: the age
// span into GEBLIST, the club extract into GEBLIST and the data-sheet count, each a whole
// pass over the members under the work-table run guard (empty start, commit). Measured at
// 100,000 members; set QUENDEL_BENCH_LARGE=1 for 1,000,000 as well.
#include "benchsupport.h"
#include "core/globalstore.h"
#include "data/geblist.h"
#include "data/membertables.h"
#include "datagen/membertable.h"
#include "framework/listdialog.h"
#include "framework/worktablerun.h"
#include "lists/alledatblatt.h"
#include "lists/reportruns.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>

namespace {

// One data directory per size, made once and removed at exit.
QString dataDirectory(uint32_t count)
{
    static std::map<uint32_t, std::unique_ptr<QTemporaryDir>> dirs;
    auto &dir = dirs[count];
    if (!dir) {
        dir = std::make_unique<QTemporaryDir>();
        const dbf::Status st =
            datagen::generateMemberTable(dir->filePath(QStringLiteral("Mitglied.dbf")).toStdString(), count);
        if (!st) {
            std::fprintf(stderr, "%s\n", st.toString().c_str());
            std::abort();
        }
    }
    SETGLOBAL(rt::Symbol("DBF"), rt::Value(dir->path() + QLatin1Char('/')));
    return dir->path();
}

void sizes(benchmark::internal::Benchmark *b)
{
    b->Arg(100000);
    if (benchsupport::largeRequested())
        b->Arg(1000000);
    b->Unit(benchmark::kMillisecond)->Iterations(3);
}

void BM_AgeSpanIntoGeblist(benchmark::State &state)
{
    dataDirectory(uint32_t(state.range(0)));
    const lists::YearSpan span{65, std::nullopt};
    const rt::Date at = rt::Date::fromYmd(2026, 12, 18);
    long long rows = 0;
    for (auto _ : state) {
        framework::WorkTableRun run;
        GEBLIST work;
        MITGLIED members;
        const dbf::Status s = run.run(
            work, [&](DBSERVER &w) { return lists::fillByYears(members, w, lists::YearsOf::Age, span, at, &rows); });
        if (!s.isOk())
            state.SkipWithError(s.toString().c_str());
        static_cast<void>(run.leave(work));
        static_cast<void>(members.CLOSE());
        static_cast<void>(work.CLOSE());
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_AgeSpanIntoGeblist)->Apply(sizes);

void BM_ClubExtractIntoGeblist(benchmark::State &state)
{
    dataDirectory(uint32_t(state.range(0)));
    for (auto _ : state) {
        framework::WorkTableRun run;
        GEBLIST work;
        MITGLIED members;
        const dbf::Status s = run.run(work, [&](DBSERVER &w) {
            return framework::extractClubRows(members, QStringLiteral("Miname"), w, QStringLiteral("Nord"));
        });
        if (!s.isOk())
            state.SkipWithError(s.toString().c_str());
        static_cast<void>(run.leave(work));
        static_cast<void>(members.CLOSE());
        static_cast<void>(work.CLOSE());
    }
}
BENCHMARK(BM_ClubExtractIntoGeblist)->Apply(sizes);

void BM_DataSheetCountOfOneClub(benchmark::State &state)
{
    dataDirectory(uint32_t(state.range(0)));
    for (auto _ : state) {
        MITGLIED members;
        benchmark::DoNotOptimize(lists::countDataSheets(members, QStringLiteral("Nord")));
        static_cast<void>(members.CLOSE());
    }
}
BENCHMARK(BM_DataSheetCountOfOneClub)->Apply(sizes);

} // namespace

BENCHMARK_MAIN();
