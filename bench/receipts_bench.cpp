// The yearly receipt run on generated donor and donation tables: 10,000 donors with
// 100,000 donations, and with QUENDEL_BENCH_LARGE=1 also 100,000 donors with 1,000,000
// donations (goal: under 3 s). Each iteration starts from an empty receipt table.
#include "benchsupport.h"
#include "core/globalstore.h"
#include "data/donationtables.h"
#include "data/tablecatalogue.h"
#include "datagen/donationtables.h"
#include "donors/yearlyreceipts.h"
#include "platform/dbf/dbserver.h"
#include "platform/runtime/settings.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

// Creates each tag the catalogue lists for the class `tableClass` in the table file. It runs after
// the file has been filled or created, and a failure ends the program, since no benchmark state is
// at hand to report it to.
void buildTags(const std::string &table, const char *tableClass)
{
    DBSERVER s(QString::fromStdString(table), false);
    for (const data::IndexInfo &t : data::tableInfo(tableClass).indexes)
        if (!s.CREATEORDER(QString::fromStdString(t.tag), {}, QString::fromStdString(t.keyText)))
            std::abort();
    if (!s.CLOSE())
        std::abort();
}

// One data directory per size, removed at the end of the program.
struct DataSet
{
    std::string dir;

    DataSet(uint32_t donors, uint32_t perDonor)
    {
        // BENCHMARK_MAIN leaves no place for set-up, so the settings are applied here, before any
        // table is written or key built.
        rt::applyGermanDefaults();
        // mkdtemp replaces the six X in the buffer itself, so the pattern has to be a writable
        // string.
        std::string pattern = (fs::temp_directory_path() / "receiptsbenchXXXXXX").string();
        dir = ::mkdtemp(pattern.data());
        if (!datagen::generateDonorTable(dir + "/Spender.dbf", donors) ||
            !datagen::generateDonationTable(dir + "/Spenden.dbf", donors, perDonor))
            std::abort();
        buildTags(dir + "/Spender.dbf", "SPENDER");
        buildTags(dir + "/Spenden.dbf", "SPENDEN");
        if (!dbf::Table::create(dir + "/Spendqui.dbf", datagen::fieldsOf("SPENDENQUITTUNG")))
            std::abort();
        buildTags(dir + "/Spendqui.dbf", "SPENDENQUITTUNG");
    }
    ~DataSet()
    {
        // With the error_code form a failed removal is ignored instead of throwing out of a
        // destructor.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // The setting is global and sets of several sizes can exist side by side, so each run selects
    // its own set first.
    void use() const { SETGLOBAL(rt::Symbol("DBF"), rt::Value(QString::fromStdString(dir))); }
    // Empties the receipt table again (exclusive zap keeps its tags).
    void clearReceipts() const
    {
        DBSERVER s(QString::fromStdString(dir + "/Spendqui.dbf"), false);
        if (!s.ZAP() || !s.CLOSE())
            std::abort();
    }
};

// Built on first request and then shared by both benchmarks, so generating the tables falls
// outside the timed loop. The key is the donor count alone, as the donations per donor are fixed
// at 10: 10,000 donors give 100,000 donations.
DataSet &dataSet(uint32_t donors)
{
    static std::map<uint32_t, std::unique_ptr<DataSet>> sets;
    auto &set = sets[donors];
    if (!set)
        set = std::make_unique<DataSet>(donors, 10);
    return *set;
}

// The run with the threshold `threshold`: "50.00" gives nearly every donor a receipt, a
// threshold nobody reaches measures reading and summing alone.
void yearlyRun(benchmark::State &state, const char *threshold)
{
    const auto donors = static_cast<uint32_t>(state.range(0));
    DataSet &set = dataSet(donors);
    set.use();
    donors::YearlyRunInput input{QString::fromLatin1(threshold),
                                 QStringLiteral("2025"),
                                 QStringLiteral("20250001"),
                                 rt::Date::fromYmd(2025, 12, 31),
                                 rt::Date::fromYmd(2026, 1, 20),
                                 QStringLiteral("Falkenrot, Vorstand"),
                                 std::nullopt};
    const donors::YearlyRun run = *donors::checkYearlyRun(input, nullptr);
    long long stored = 0;
    for (auto _ : state) {
        // Emptying the table is kept out of the time. Without it the second pass would meet the
        // receipts stored by the first.
        state.PauseTiming();
        set.clearReceipts();
        state.ResumeTiming();
        auto result = donors::runYearlyReceipts(run, false);
        if (!result)
            state.SkipWithError(result.status().toString().c_str());
        else
            stored = result->receiptsStored;
    }
    // The factor repeats the 10 donations per donor set in dataSet; change both together.
    state.counters["donations"] = double(donors) * 10;
    state.counters["receipts"] = double(stored);
}

void BM_YearlyReceiptRun(benchmark::State &state)
{
    yearlyRun(state, "50.00");
}

// Uses the same tables as BM_YearlyReceiptRun, so the difference between the two times is the cost
// of making the receipts. A receipts counter of 0 confirms that no donor reached the threshold.
void BM_YearlySumsWithoutReceipts(benchmark::State &state)
{
    yearlyRun(state, "999999");
}

void sizes(benchmark::internal::Benchmark *b)
{
    b->Arg(10000);
    if (benchsupport::largeRequested())
        b->Arg(100000);
}
// The fixed count keeps the library from raising the iterations until the time is long enough; the
// time shown is the mean of two runs.
BENCHMARK(BM_YearlyReceiptRun)->Apply(sizes)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_YearlySumsWithoutReceipts)->Apply(sizes)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

BENCHMARK_MAIN();
