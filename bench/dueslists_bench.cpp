// The dunning search over a ledger of 100,000 rows (1,000,000 when QUENDEL_BENCH_LARGE is
// set): every row read, the open rows of one club and cashier (one row in ten) copied into
// the work table. The work table starts empty in every iteration; the temporary data
// directory goes at the end.
#include "benchsupport.h"
#include "core/globalstore.h"
#include "data/duestables.h"
#include "data/tablecatalogue.h"
#include "dues/dueslistruns.h"
#include "framework/bagrebuild.h"
#include "framework/worktablerun.h"
#include "platform/dbf/engine/table.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>

namespace {

void fail(const std::string &what)
{
    std::fprintf(stderr, "%s\n", what.c_str());
    std::abort();
}

// A data directory whose Beitrag.dbf holds `count` rows with their bag; every tenth row is
// open and of club "Nord" and cashier "K01".
QString dataDirectory(uint32_t count)
{
    static std::map<uint32_t, std::unique_ptr<QTemporaryDir>> made;
    auto &dir = made[count];
    if (dir)
        return dir->path() + QLatin1Char('/');
    dir = std::make_unique<QTemporaryDir>();
    const QString directory = dir->path() + QLatin1Char('/');
    SETGLOBAL(rt::Symbol("DBF"), rt::Value(directory));
    {
        BEITRAG ledger;
        BEITHILF work;
        if (!ledger.USED() || !ledger.CLOSE() || !work.USED() || !work.CLOSE())
            fail("tables not created");
    }
    const std::string path = (dir->path() + QStringLiteral("/Beitrag.dbf")).toStdString();
    {
        auto t = dbf::Table::open(path, {.shared = false});
        if (!t)
            fail(t.status().toString());
        const dbf::Table &table = **t;
        const std::string blank = table.blankRecord();
        for (uint32_t n = 1; n <= count; ++n) {
            std::string record = blank;
            const bool open = n % 10 == 0;
            const rt::Decimal owed = *rt::Decimal::parse("12.50");
            const std::pair<const char *, dbf::FieldValue> values[] = {
                {"Name", "Name" + std::to_string(n)},
                {"Vorname", std::string("Eva")},
                {"lfd_nr_per", rt::Decimal(static_cast<long long>(n))},
                {"Verein", std::string(open ? "Nord" : "Sued")},
                {"Kassierer", std::string(open ? "K01" : "K02")},
                {"Beitoffen", open ? owed : rt::Decimal(0)},
                {"BeitBez", open ? rt::Decimal(0) : owed},
                {"Beitjahr", std::string("Beitr. Januar-Maerz 26")},
                {"Klient2", std::string("Beitrag 1.2026")},
                {"BeitEuro", *rt::Decimal::parse("4.50")},
                {"Zahlweise", std::string("4")},
            };
            for (const auto &[field, value] : values) {
                if (dbf::Status st = table.encode(table.fieldIndex(field), value, record); !st.isOk())
                    fail(st.toString());
            }
            if (auto r = (*t)->append(record); !r)
                fail(r.status().toString());
        }
    }
    const framework::RebuildOutcome built =
        framework::rebuildBags(QString::fromStdString(path), dir->path(), data::tableInfo("BEITRAG").indexes);
    if (built.result != framework::RebuildResult::Rebuilt)
        fail("ledger bag: " + built.detail.toStdString());
    return directory;
}

void BM_DunningSearch(benchmark::State &state)
{
    const uint32_t count = uint32_t(state.range(0));
    SETGLOBAL(rt::Symbol("DBF"), rt::Value(dataDirectory(count)));
    long long rows = 0;
    for (auto _ : state) {
        BEITRAG ledger;
        BEITHILF work;
        framework::WorkTableRun run;
        long long found = 0;
        const dbf::Status status = run.run(work, [&](DBSERVER &w) {
            return dues::collectOpenDues(ledger, w, {QStringLiteral("Nord"), QStringLiteral("K01")}, {}, &found);
        });
        if (!status.isOk() || !ledger.CLOSE() || !work.CLOSE())
            fail("search: " + status.toString());
        rows += found;
    }
    state.counters["collected"] = double(rows) / double(state.iterations());
    state.counters["ledger rows/s"] =
        benchmark::Counter(double(count) * double(state.iterations()), benchmark::Counter::kIsRate);
}
// Three rounds at the small size, one at the large.
const bool kRegistered = [] {
    for (int64_t n : benchsupport::recordCounts())
        benchmark::RegisterBenchmark("BM_DunningSearch", BM_DunningSearch)
            ->Arg(n)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(n > 100000 ? 1 : 3);
    return true;
}();

} // namespace

BENCHMARK_MAIN();
