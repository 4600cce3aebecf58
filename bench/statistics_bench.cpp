// The member statistics over 100,000 generated members (1,000,000 with QUENDEL_BENCH_LARGE=1)
// against a plain server scan of the fields each statistic reads: GOTOP, SKIP and FIELDGET
// by position. Each benchmark times both in the same iteration and reports the ratio
// (goal: at most 2).
#include "benchsupport.h"
#include "core/globalstore.h"
#include "data/membertables.h"
#include "platform/dbf/dbserver.h"
#include "statistics/figures.h"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace {

// A data directory with `count` generated members and their bag.
class DataSet
{
public:
    explicit DataSet(uint32_t count) : m_dir("statisticsbench")
    {
        benchsupport::memberTable(m_dir.path() + "/Mitglied.dbf", count);
        use();
        MITGLIED members; // builds the missing bag
        if (!members.USED() || !members.CLOSE())
            std::abort();
    }
    void use() const { SETGLOBAL(rt::Symbol("DBF"), rt::Value(QString::fromStdString(m_dir.path() + '/'))); }

private:
    benchsupport::TempDir m_dir;
};

void useDataSet(uint32_t count)
{
    static std::map<uint32_t, std::unique_ptr<DataSet>> sets;
    auto &set = sets[count];
    if (!set)
        set = std::make_unique<DataSet>(count);
    set->use();
}

// The plain scan: every field named read once per record, the values folded so that no
// read is optimised away.
double serverScan(const std::vector<const char *> &fields, long long &records)
{
    const auto start = benchsupport::Clock::now();
    MITGLIED members;
    std::vector<rt::Value> pos;
    for (const char *f : fields)
        pos.push_back(rt::Value(rt::Symbol(f)));
    long long folded = 0;
    records = 0;
    if (!members.GOTOP() && !members.EOF_())
        std::abort();
    while (!members.EOF_()) {
        for (const rt::Value &p : pos) {
            const rt::Value v = members.FIELDGET(p);
            folded += static_cast<long long>(v.isNil());
        }
        ++records;
        if (!members.SKIP(1) && !members.EOF_())
            std::abort();
    }
    benchmark::DoNotOptimize(folded);
    return benchsupport::secondsSince(start);
}

using Statistic = std::function<long long(const statistics::PersonTable &)>;

void runAgainstScan(benchmark::State &state, statistics::Fields needs, const std::vector<const char *> &fields,
                    const std::optional<QString> &club, const Statistic &statistic)
{
    useDataSet(static_cast<uint32_t>(state.range(0)));
    double scanSeconds = 0, statSeconds = 0;
    long long records = 0, figure = 0;
    for (auto _ : state) {
        scanSeconds += serverScan(fields, records);
        const auto start = benchsupport::Clock::now();
        statistics::PersonTable rows;
        if (!statistics::readPersons(statistics::Side::Members, club, rows, needs).isOk())
            state.SkipWithError("members not read");
        figure = statistic(rows);
        statSeconds += benchsupport::secondsSince(start);
        state.SetIterationTime(benchsupport::secondsSince(start));
    }
    benchmark::DoNotOptimize(figure);
    state.counters["scan_ms"] = scanSeconds * 1000 / double(state.iterations());
    state.counters["stat_ms"] = statSeconds * 1000 / double(state.iterations());
    state.counters["ratio"] = statSeconds / scanSeconds;
    state.SetItemsProcessed(records * state.iterations());
}

using statistics::YearsOf;

const rt::Date kKeyDate = rt::Date::fromYmd(2025, 12, 31);

void BM_CountBySex(benchmark::State &state)
{
    runAgainstScan(state, statistics::fieldsForCountBySex(statistics::Side::Members, false), {"ANREDE", "ANREDGAT"},
                   std::nullopt, [](const statistics::PersonTable &t) { return statistics::countBySex(t).sum; });
}

void BM_CountBySexOneClub(benchmark::State &state)
{
    runAgainstScan(state, statistics::fieldsForCountBySex(statistics::Side::Members, true),
                   {"ANREDE", "ANREDGAT", "EINTR", "EINTRGAT", "VEREIN"}, QStringLiteral("Nord"),
                   [](const statistics::PersonTable &t) { return statistics::countBySex(t).sum; });
}

void BM_AgeBand(benchmark::State &state)
{
    runAgainstScan(state, statistics::fieldsForBand(statistics::Side::Members, YearsOf::Age),
                   {"ANREDE", "ANREDGAT", "GEBDAT", "GEBGAT"}, std::nullopt, [](const statistics::PersonTable &t) {
                       return statistics::countInBand(t, YearsOf::Age, {.lower = 25, .upper = 50}, kKeyDate)->inBand;
                   });
}

void BM_MembershipBand(benchmark::State &state)
{
    runAgainstScan(state, statistics::fieldsForBand(statistics::Side::Members, YearsOf::Membership),
                   {"ANREDE", "ANREDGAT", "EINTR", "EINTRGAT"}, std::nullopt, [](const statistics::PersonTable &t) {
                       return statistics::countInBand(t, YearsOf::Membership, {.lower = 25}, kKeyDate)->inBand;
                   });
}

void BM_AverageAge(benchmark::State &state)
{
    runAgainstScan(state, statistics::fieldsForAverages(statistics::Side::Members, false, YearsOf::Age),
                   {"ANREDE", "GEBDAT"}, std::nullopt, [](const statistics::PersonTable &t) {
                       return statistics::averageYears(t, YearsOf::Age, kKeyDate)->all.average;
                   });
}

void BM_AverageMembershipOneClub(benchmark::State &state)
{
    runAgainstScan(state, statistics::fieldsForAverages(statistics::Side::Members, true, YearsOf::Membership),
                   {"ANREDE", "ANREDGAT", "EINTR", "EINTRGAT", "VEREIN"}, QStringLiteral("Nord"),
                   [](const statistics::PersonTable &t) {
                       return statistics::averageYears(t, YearsOf::Membership, kKeyDate)->all.average;
                   });
}

void BM_AverageMonthlyDues(benchmark::State &state)
{
    runAgainstScan(state, statistics::fieldsForMonthly(), {"BEITEURO", "BEITFRIS"}, std::nullopt,
                   [](const statistics::PersonTable &t) { return statistics::averageMonthly(t).count; });
}

void sizes(benchmark::internal::Benchmark *b)
{
    for (int64_t n : benchsupport::recordCounts())
        b->Arg(n);
    b->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
}
BENCHMARK(BM_CountBySex)->Apply(sizes);
BENCHMARK(BM_CountBySexOneClub)->Apply(sizes);
BENCHMARK(BM_AgeBand)->Apply(sizes);
BENCHMARK(BM_MembershipBand)->Apply(sizes);
BENCHMARK(BM_AverageAge)->Apply(sizes);
BENCHMARK(BM_AverageMembershipOneClub)->Apply(sizes);
BENCHMARK(BM_AverageMonthlyDues)->Apply(sizes);

} // namespace

int main(int argc, char **argv)
{
    return benchsupport::runGuiBenchmarks(argc, argv, [] {});
}
