// Orders through DBSERVER on generated member records: building the member table's 12 tags
// (each with CREATEORDER, and the whole bag with REINDEX, with the peak memory of one such
// build), SEEK, SKIP in order, an APPEND that updates 12 tags, and opening the table with its
// bag. 100,000 records; 1,000,000 with QUENDEL_BENCH_LARGE=1.
#include "benchsupport.h"

#include "data/tablecatalogue.h"
#include "datagen/membertable.h"
#include "platform/dbf/dbserver.h"
#include "platform/runtime/settings.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The member table's twelve tags, as its table class declares them.
const data::IndexList &memberTags()
{
    return data::tableInfo("MITGLIED").indexes;
}

// One data directory per size for the whole run: the generated table and its bag.
struct DataSet
{
    std::string dir;
    std::string table;
    uint32_t records = 0;

    explicit DataSet(uint32_t count) : records(count)
    {
        rt::applyGermanDefaults();
        std::string pattern = (fs::temp_directory_path() / "ordersbenchXXXXXX").string();
        dir = ::mkdtemp(pattern.data());
        table = dir + "/Mitglied.dbf";
        if (!datagen::generateMemberTable(table, records))
            std::abort();
        DBSERVER s(QString::fromStdString(table), false);
        for (const data::IndexInfo &t : memberTags()) {
            if (!s.CREATEORDER(QString::fromStdString(t.tag), {}, QString::fromStdString(t.keyText)))
                std::abort();
        }
    }
    ~DataSet()
    {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    QString qtable() const { return QString::fromStdString(table); }
};

DataSet &data(const benchmark::State &state)
{
    static std::map<uint32_t, std::unique_ptr<DataSet>> sets;
    const auto count = static_cast<uint32_t>(state.range(0));
    auto &set = sets[count];
    if (!set)
        set = std::make_unique<DataSet>(count);
    return *set;
}

// Every benchmark at every size asked for, side by side in one run.
void eachSize(benchmark::internal::Benchmark *b)
{
    b->ArgName("records");
    for (int64_t records : benchsupport::recordCounts())
        b->Arg(records);
}

void BM_CreateOrderAll12Tags(benchmark::State &state)
{
    DBSERVER s(data(state).qtable(), false);
    for (auto _ : state) {
        for (const data::IndexInfo &t : memberTags())
            benchmark::DoNotOptimize(
                s.CREATEORDER(QString::fromStdString(t.tag), {}, QString::fromStdString(t.keyText)));
    }
    state.SetItemsProcessed(state.iterations() * data(state).records * 12);
}
BENCHMARK(BM_CreateOrderAll12Tags)->Apply(eachSize)->Unit(benchmark::kMillisecond)->Iterations(3);

// A line "Name:   123 kB" of /proc/self/status, in kB (-1 when missing).
long statusKilobytes(const char *name)
{
    FILE *f = std::fopen("/proc/self/status", "r");
    if (!f)
        return -1;
    char line[256];
    long kb = -1;
    const size_t length = std::strlen(name);
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, name, length) == 0 && line[length] == ':')
            kb = std::strtol(line + length + 1, nullptr, 10);
    std::fclose(f);
    return kb;
}

// The peak resident set of a fresh process that opens the table and runs one REINDEX, and
// what the REINDEX added to it, in MB (this program started again with kPeakChildArgument;
// -1 on failure). A fresh process, since one that built before keeps freed pages in its
// heap and would hide the build's own.
constexpr const char *kPeakChildArgument = "--reindex-peak-of=";

struct Peak
{
    double total = -1;
    double added = -1;
};

Peak reindexPeak(const std::string &table)
{
    // Made before the fork: between fork and exec a child of a threaded process must not
    // allocate.
    const std::string argument = kPeakChildArgument + table;
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return {};
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        return {};
    }
    if (child == 0) {
        ::close(pipeFds[0]);
        ::dup2(pipeFds[1], STDOUT_FILENO);
        ::execl("/proc/self/exe", "orders_bench", argument.c_str(), static_cast<char *>(nullptr));
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    std::string answer;
    char chunk[64];
    for (ssize_t n; (n = ::read(pipeFds[0], chunk, sizeof chunk)) > 0;)
        answer.append(chunk, static_cast<size_t>(n));
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    long peak = -1, before = -1;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || std::sscanf(answer.c_str(), "%ld %ld", &peak, &before) != 2)
        return {};
    return {static_cast<double>(peak) / 1024.0, static_cast<double>(peak - before) / 1024.0};
}

// The child's side: prints its peak resident set and the resident set before the REINDEX,
// in kB; exit code 1 when the REINDEX failed.
int reindexPeakChild(const std::string &table)
{
    rt::applyGermanDefaults();
    DBSERVER s(QString::fromStdString(table), false);
    const long before = statusKilobytes("VmRSS");
    const bool ok = s.REINDEX();
    std::printf("%ld %ld\n", statusKilobytes("VmHWM"), before);
    return ok ? 0 : 1;
}

void BM_ReindexWholeBag(benchmark::State &state)
{
    {
        DBSERVER s(data(state).qtable(), false);
        for (auto _ : state)
            benchmark::DoNotOptimize(s.REINDEX());
    }
    state.SetItemsProcessed(state.iterations() * data(state).records * 12);
    // The size of the bag as a build writes it: its growth against the keys is the leaves' packing.
    std::error_code ec;
    const auto bagBytes = fs::file_size(fs::path(data(state).table).replace_extension(".cdx"), ec);
    state.counters["BagMB"] = ec ? -1.0 : double(bagBytes) / 1e6;
    const Peak peak = reindexPeak(data(state).table);
    state.counters["PeakRSS_MB"] = peak.total;
    state.counters["BuildRSS_MB"] = peak.added;
}
BENCHMARK(BM_ReindexWholeBag)->Apply(eachSize)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Seek(benchmark::State &state)
{
    DBSERVER s(data(state).qtable());
    benchmark::DoNotOptimize(s.SETORDER(QStringLiteral("MiPerNum")));
    std::mt19937 rng(1);
    for (auto _ : state)
        benchmark::DoNotOptimize(s.SEEK(rt::Decimal(static_cast<long long>(1 + rng() % data(state).records))));
}
BENCHMARK(BM_Seek)->Apply(eachSize)->Unit(benchmark::kMicrosecond);

void BM_SeekNamePrefix(benchmark::State &state)
{
    DBSERVER s(data(state).qtable());
    benchmark::DoNotOptimize(s.SETORDER(QStringLiteral("Miname")));
    const QString keys[] = {QStringLiteral("MÜLLERANNA"), QStringLiteral("SCH"), QStringLiteral("WEBER"),
                            QStringLiteral("K")};
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(s.SEEK(keys[i++ % 4]));
}
BENCHMARK(BM_SeekNamePrefix)->Apply(eachSize)->Unit(benchmark::kMicrosecond);

void BM_SkipInOrder(benchmark::State &state)
{
    DBSERVER s(data(state).qtable());
    benchmark::DoNotOptimize(s.SETORDER(QStringLiteral("Miname")));
    benchmark::DoNotOptimize(s.GOTOP());
    for (auto _ : state) {
        benchmark::DoNotOptimize(s.SKIP(1));
        if (s.EOF_())
            benchmark::DoNotOptimize(s.GOTOP());
    }
}
BENCHMARK(BM_SkipInOrder)->Apply(eachSize)->Unit(benchmark::kMicrosecond);

// An order that follows the record numbers: the same steps without a random record read, so
// the difference to BM_SkipInOrder is the cost of fetching a record from anywhere in the file.
void BM_SkipInOrderAlongRecords(benchmark::State &state)
{
    DBSERVER s(data(state).qtable());
    benchmark::DoNotOptimize(s.SETORDER(QStringLiteral("MiPerNum")));
    benchmark::DoNotOptimize(s.GOTOP());
    for (auto _ : state) {
        benchmark::DoNotOptimize(s.SKIP(1));
        if (s.EOF_())
            benchmark::DoNotOptimize(s.GOTOP());
    }
}
BENCHMARK(BM_SkipInOrderAlongRecords)->Apply(eachSize)->Unit(benchmark::kMicrosecond);

void BM_SkipInRecordOrder(benchmark::State &state)
{
    DBSERVER s(data(state).qtable());
    benchmark::DoNotOptimize(s.SETORDER(0));
    benchmark::DoNotOptimize(s.GOTOP());
    for (auto _ : state) {
        benchmark::DoNotOptimize(s.SKIP(1));
        if (s.EOF_())
            benchmark::DoNotOptimize(s.GOTOP());
    }
}
BENCHMARK(BM_SkipInRecordOrder)->Apply(eachSize)->Unit(benchmark::kMicrosecond);

// What a grid's scroll bar asks after each row it moves.
void BM_SkipWithKeyNo(benchmark::State &state)
{
    DBSERVER s(data(state).qtable());
    benchmark::DoNotOptimize(s.SETORDER(QStringLiteral("Miname")));
    benchmark::DoNotOptimize(s.GOTO(data(state).records / 2));
    s.ORDERKEYNO(); // the first one counts from the top
    for (auto _ : state) {
        benchmark::DoNotOptimize(s.SKIP(1));

        if (s.EOF_())
            benchmark::DoNotOptimize(s.GOTOP());
        benchmark::DoNotOptimize(s.ORDERKEYNO());
    }
}
BENCHMARK(BM_SkipWithKeyNo)->Apply(eachSize)->Unit(benchmark::kMicrosecond);

void BM_AppendUpdating12Tags(benchmark::State &state)
{
    DBSERVER s(data(state).qtable());
    uint32_t n = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(s.APPEND());
        benchmark::DoNotOptimize(s.FIELDPUT("NAME", QStringLiteral("Neumann%1").arg(n % 1000)));
        benchmark::DoNotOptimize(s.FIELDPUT("VORNAME", QStringLiteral("Eva")));
        benchmark::DoNotOptimize(s.FIELDPUT("ORT", QStringLiteral("Bonn")));
        benchmark::DoNotOptimize(
            s.FIELDPUT("LFD_NR_PER", rt::Decimal(static_cast<long long>(data(state).records + ++n))));
        benchmark::DoNotOptimize(s.FIELDPUT("MITNUMMER", QString::number(900000 + n)));
        benchmark::DoNotOptimize(s.UNLOCK());
    }
}
BENCHMARK(BM_AppendUpdating12Tags)->Apply(eachSize)->Unit(benchmark::kMicrosecond)->Iterations(2000);

void BM_OpenWithBag(benchmark::State &state)
{
    for (auto _ : state) {
        DBSERVER s(data(state).qtable());
        benchmark::DoNotOptimize(s.INDEXORD());
    }
}
BENCHMARK(BM_OpenWithBag)->Apply(eachSize)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    const std::string child = kPeakChildArgument;
    if (argc == 2 && std::string(argv[1]).starts_with(child))
        return reindexPeakChild(std::string(argv[1]).substr(child.size()));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
