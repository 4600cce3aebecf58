// The member statistics over 100,000 generated members (1,000,000 with QUENDEL_BENCH_LARGE=1)
// against a plain server scan of the fields each statistic reads: GOTOP, SKIP and FIELDGET
// by position. Each benchmark times both in the same iteration and reports the ratio
// (goal: at most 2), and beside it the ratio to a block read of the file that only touches
// those fields (ratio_file). The peak-memory benchmarks run a statistic, or the server scan
// of its fields, in a process of their own and report its peak resident memory (peak_MB)
// and at its end the part that is its own and the part that is mapped files. The window
// benchmarks run a statistic as its window reads it, under the window's progress dialog and
// without one, nine times each, interleaved, and report the ratio of the medians (goal: at
// most 1.3).
#include "benchsupport.h"
#include "controls/registration.h"
#include "core/globalstore.h"
#include "data/membertables.h"
#include "data/records.h"
#include "framework/editresources.h"
#include "framework/progressdialog.h"
#include "framework/progresssteps.h"
#include "framework/registration.h"
#include "framework/runstep.h"
#include "platform/dbf/dbserver.h"
#include "statistics/figures.h"
#include "statistics/statwindows.h"

#include <QCoreApplication>

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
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
    const std::string &path() const { return m_dir.path(); }

private:
    benchsupport::TempDir m_dir;
};

const DataSet &useDataSet(uint32_t count)
{
    static std::map<uint32_t, std::unique_ptr<DataSet>> sets;
    auto &set = sets[count];
    if (!set)
        set = std::make_unique<DataSet>(count);
    set->use();
    return *set;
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

// The block read of the file: every field named looked at once per record, as bytes.
double fileScan(const std::vector<const char *> &fields, long long &records)
{
    const auto start = benchsupport::Clock::now();
    MITGLIED members;
    auto scan = data::FileScan::open(members);
    if (!scan)
        std::abort();
    std::vector<int> pos;
    for (const char *f : fields)
        pos.push_back(scan->fieldIndex(f));
    long long folded = 0;
    records = 0;
    if (!scan->forEach([&](const data::FileScan::Record &r) {
                 for (int p : pos)
                     folded += static_cast<long long>(r.raw(p).front());
                 ++records;
             })
             .isOk())
        std::abort();
    benchmark::DoNotOptimize(folded);
    return benchsupport::secondsSince(start);
}

using Statistic = std::function<long long(const statistics::PersonTable &)>;

void runAgainstScan(benchmark::State &state, statistics::Fields needs, const std::vector<const char *> &fields,
                    const std::optional<QString> &club, const Statistic &statistic)
{
    useDataSet(static_cast<uint32_t>(state.range(0)));
    double scanSeconds = 0, fileSeconds = 0, statSeconds = 0;
    long long records = 0, figure = 0;
    for (auto _ : state) {
        scanSeconds += serverScan(fields, records);
        fileSeconds += fileScan(fields, records);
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
    state.counters["file_ms"] = fileSeconds * 1000 / double(state.iterations());
    state.counters["ratio_file"] = statSeconds / fileSeconds;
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

// A statistic as its window reads it (readForRun), with the progress dialog the window shows,
// stepped as the window steps it, or without a dialog; the figure computed after.
double windowRunSeconds(bool dialog, statistics::Fields needs, const std::optional<QString> &club,
                        const Statistic &statistic, long long &figure)
{
    const auto start = benchsupport::Clock::now();
    const std::unique_ptr<DBSERVER> members = statistics::openTable(statistics::Side::Members);
    statistics::PersonTable rows;
    const long long total = members->LASTREC();
    dbf::Status read;
    if (dialog) {
        PROGRESSDIALOG progressDialog(nullptr, statistics::progressCaption(statistics::Side::Members),
                                      framework::ProgressSteps::dialogTotal(total));
        progressDialog.SHOW();
        framework::RunProgress progress(progressDialog, total);
        read = statistics::readForRun(*members, statistics::Side::Members, club, rows, needs, progress);
        progressDialog.ENDPROGRESS();
    } else {
        framework::RunProgress none;
        read = statistics::readForRun(*members, statistics::Side::Members, club, rows, needs, none);
    }
    if (!read.isOk())
        std::abort();
    figure = statistic(rows);
    data::closeRead(*members);
    return benchsupport::secondsSince(start);
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Nine runs with the dialog and nine without, interleaved; the medians and their ratio
// (goal: at most 1.3).
void throughTheWindowsProgress(benchmark::State &state, statistics::Fields needs, const std::optional<QString> &club,
                               const Statistic &statistic)
{
    useDataSet(static_cast<uint32_t>(state.range(0)));
    constexpr int kRepetitions = 9;
    std::vector<double> with, without;
    long long figure = 0;
    for (auto _ : state) {
        with.clear();
        without.clear();
        for (int i = 0; i < kRepetitions; ++i) {
            without.push_back(windowRunSeconds(false, needs, club, statistic, figure));
            with.push_back(windowRunSeconds(true, needs, club, statistic, figure));
        }
        state.SetIterationTime(median(with));
    }
    benchmark::DoNotOptimize(figure);
    state.counters["progress_ms"] = median(with) * 1000;
    state.counters["plain_ms"] = median(without) * 1000;
    state.counters["ratio"] = median(with) / median(without);
}

void BM_CountBySexThroughItsProgressDialog(benchmark::State &state)
{
    throughTheWindowsProgress(state, statistics::fieldsForCountBySex(statistics::Side::Members, false), std::nullopt,
                              [](const statistics::PersonTable &t) { return statistics::countBySex(t).sum; });
}

void BM_AverageMembershipOneClubThroughItsProgressDialog(benchmark::State &state)
{
    throughTheWindowsProgress(state,
                              statistics::fieldsForAverages(statistics::Side::Members, true, YearsOf::Membership),
                              QStringLiteral("Nord"), [](const statistics::PersonTable &t) {
                                  return statistics::averageYears(t, YearsOf::Membership, kKeyDate)->all.average;
                              });
}

// The statistics the peak-memory benchmarks run, each with the fields its scan reads.
struct MemoryCase
{
    const char *name;
    statistics::Fields needs;
    std::vector<const char *> fields;
    std::optional<QString> club;
    Statistic statistic;
};

const std::vector<MemoryCase> &memoryCases()
{
    static const std::vector<MemoryCase> cases = {
        {"CountBySex",
         statistics::fieldsForCountBySex(statistics::Side::Members, false),
         {"ANREDE", "ANREDGAT"},
         std::nullopt,
         [](const statistics::PersonTable &t) { return statistics::countBySex(t).sum; }},
        {"AverageAge",
         statistics::fieldsForAverages(statistics::Side::Members, false, YearsOf::Age),
         {"ANREDE", "GEBDAT"},
         std::nullopt,
         [](const statistics::PersonTable &t) {
             return statistics::averageYears(t, YearsOf::Age, kKeyDate)->all.average;
         }},
        {"AverageMembershipOneClub",
         statistics::fieldsForAverages(statistics::Side::Members, true, YearsOf::Membership),
         {"ANREDE", "ANREDGAT", "EINTR", "EINTRGAT", "VEREIN"},
         QStringLiteral("Nord"),
         [](const statistics::PersonTable &t) {
             return statistics::averageYears(t, YearsOf::Membership, kKeyDate)->all.average;
         }},
        {"AverageMonthlyDues",
         statistics::fieldsForMonthly(),
         {"BEITEURO", "BEITFRIS"},
         std::nullopt,
         [](const statistics::PersonTable &t) { return statistics::averageMonthly(t).count; }},
    };
    return cases;
}

// The child's job "<dir> <case> <stat|scan>": the statistic, or the server scan of its fields.
int runJob(const std::string &job)
{
    std::istringstream in(job);
    std::string dir, kind;
    size_t index = 0;
    in >> dir >> index >> kind;
    SETGLOBAL(rt::Symbol("DBF"), rt::Value(QString::fromStdString(dir + '/')));
    const MemoryCase &c = memoryCases().at(index);
    if (kind == "scan") {
        long long records = 0;
        serverScan(c.fields, records);
        std::printf("records=%lld\n", records);
    } else {
        // As the window reads (its dialog needs a GUI; its steps are measured above).
        const std::unique_ptr<DBSERVER> members = statistics::openTable(statistics::Side::Members);
        statistics::PersonTable rows;
        framework::RunProgress none;
        if (!statistics::readForRun(*members, statistics::Side::Members, c.club, rows, c.needs, none).isOk())
            return 1;
        std::printf("figure=%lld\n", c.statistic(rows));
    }
    benchsupport::reportPeakMemory();
    return 0;
}

// range(0): members; range(1): the case; range(2): 0 the statistic, 1 the server scan.
void BM_PeakMemory(benchmark::State &state)
{
    const std::string dir = useDataSet(static_cast<uint32_t>(state.range(0))).path();
    const bool scan = state.range(2) != 0;
    benchsupport::ChildRun run;
    for (auto _ : state) {
        run = benchsupport::runChild(dir + ' ' + std::to_string(state.range(1)) + (scan ? " scan" : " stat"));
        if (!run.ok)
            return state.SkipWithError("the child failed");
        state.SetIterationTime(run.seconds);
    }
    state.SetLabel(memoryCases().at(size_t(state.range(1))).name);
    state.counters["peak_MB"] = run.peakMb;
    state.counters["end_own_MB"] = run.anonMb;
    state.counters["end_mapped_MB"] = run.fileMb;
    // The peak less what is mapped from files (the table): the goal is under 200 MB.
    state.counters["beyond_mapped_MB"] = run.peakMb - run.fileMb;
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
BENCHMARK(BM_CountBySexThroughItsProgressDialog)->Apply([](benchmark::internal::Benchmark *b) {
    for (int64_t n : benchsupport::recordCounts())
        b->Arg(n);
    b->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
});
BENCHMARK(BM_AverageMembershipOneClubThroughItsProgressDialog)->Apply([](benchmark::internal::Benchmark *b) {
    for (int64_t n : benchsupport::recordCounts())
        b->Arg(n);
    b->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
});
BENCHMARK(BM_PeakMemory)
    ->Apply([](benchmark::internal::Benchmark *b) {
        b->ArgNames({"members", "case", "scan"});
        for (int64_t n : benchsupport::recordCounts())
            for (int64_t c = 0; c < int64_t(memoryCases().size()); ++c)
                for (int64_t scan : {0, 1})
                    b->Args({n, c, scan});
    })
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    if (const std::string job = benchsupport::childJob(); !job.empty()) {
        QCoreApplication app(argc, argv);
        rt::applyGermanDefaults();
        return runJob(job);
    }
    return benchsupport::runGuiBenchmarks(argc, argv, [] {
        framework::START();
        framework::registerControls();
        controls::registerControls();
    });
}
