// Storage engine speed on a generated member table (47 fields) of 100,000 records (1,000,000
// with QUENDEL_BENCH_LARGE=1):
// a full scan with field reads against reading the file sequentially, a single append
// under its locks, GOTO of a random record, and the memory a scan needs.
#include "benchsupport.h"

#include "datagen/membertable.h"
#include "platform/dbf/dbserver.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <random>
#include <sys/resource.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// One generated table per size, made on first use and removed at exit.
class DataSets
{
public:
    static DataSets &instance()
    {
        static DataSets sets;
        return sets;
    }
    std::string memberTable(uint32_t count)
    {
        auto it = m_tables.find(count);
        if (it != m_tables.end())
            return it->second;
        const std::string path = (m_dir / ("Mitglied" + std::to_string(count) + ".dbf")).string();
        const dbf::Status st = datagen::generateMemberTable(path, count);
        if (!st) {
            std::fprintf(stderr, "%s\n", st.toString().c_str());
            std::abort();
        }
        m_tables[count] = path;
        return path;
    }
    std::string emptyMemberTable()
    {
        const std::string path = (m_dir / ("Leer" + std::to_string(m_empty++) + ".dbf")).string();
        (void)dbf::Table::create(path, datagen::memberFields());
        return path;
    }

private:
    DataSets() : m_dir(fs::temp_directory_path() / ("dbf_bench_" + std::to_string(::getpid())))
    {
        fs::create_directories(m_dir);
    }
    ~DataSets() { fs::remove_all(m_dir); }
    fs::path m_dir;
    std::map<uint32_t, std::string> m_tables;
    int m_empty = 0;
};

// The record count of this run: the largest size asked for.
const uint32_t kMembers = static_cast<uint32_t>(benchsupport::recordCounts().back());

long maxRssKb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// The yardstick: the file read front to back in 64 KB blocks.
void BM_SequentialFileRead(benchmark::State &state)
{
    const std::string path = DataSets::instance().memberTable(kMembers);
    std::vector<char> buf(64 * 1024);
    size_t total = 0;
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_RDONLY);
        ssize_t n;
        unsigned sum = 0;
        while ((n = ::read(fd, buf.data(), buf.size())) > 0) {
            sum += static_cast<unsigned char>(buf[static_cast<size_t>(n) / 2]);
            total += static_cast<size_t>(n);
        }
        ::close(fd);
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(static_cast<int64_t>(total));
    state.counters["records"] = kMembers;
}
BENCHMARK(BM_SequentialFileRead)->Unit(benchmark::kMillisecond);

// A full scan through the server in natural order, reading four fields of every record
// (text, number, date, text) as the lists do.
void BM_ServerScanWithFieldReads(benchmark::State &state)
{
    const std::string path = DataSets::instance().memberTable(static_cast<uint32_t>(state.range(0)));
    DBSERVER server(QString::fromStdString(path));
    const rt::Value name(rt::Symbol("NAME")), amount(rt::Symbol("BEITEURO")), entry(rt::Symbol("EINTR")),
        club(rt::Symbol("VEREIN"));
    const long rssBefore = maxRssKb();
    int64_t records = 0;
    for (auto _ : state) {
        for (benchmark::DoNotOptimize(server.GOTOP()); !server.EOF_(); benchmark::DoNotOptimize(server.SKIP())) {
            benchmark::DoNotOptimize(server.FIELDGET(name));
            benchmark::DoNotOptimize(server.FIELDGET(amount));
            benchmark::DoNotOptimize(server.FIELDGET(entry));
            benchmark::DoNotOptimize(server.FIELDGET(club));
            ++records;
        }
    }
    state.counters["rss_growth_kb"] = static_cast<double>(maxRssKb() - rssBefore);
    state.counters["ns_per_record"] =
        benchmark::Counter(static_cast<double>(records), benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
                           benchmark::Counter::kIs1000);
}
BENCHMARK(BM_ServerScanWithFieldReads)->Arg(10000)->Arg(kMembers)->Unit(benchmark::kMillisecond);

// Both in one: each iteration reads the file sequentially, then opens it through the server
// and scans it twice. The counter "ratio" is the first scan's time / the read's (goal: below
// 2): what a list pays on a table just opened, whose mapping is set up during that scan;
// "ratio_warm" is the second scan's.
void scanWithFieldReads(DBSERVER &server)
{
    static const rt::Value name(rt::Symbol("NAME")), amount(rt::Symbol("BEITEURO")), entry(rt::Symbol("EINTR")),
        club(rt::Symbol("VEREIN"));
    for (benchmark::DoNotOptimize(server.GOTOP()); !server.EOF_(); benchmark::DoNotOptimize(server.SKIP())) {
        benchmark::DoNotOptimize(server.FIELDGET(name));
        benchmark::DoNotOptimize(server.FIELDGET(amount));
        benchmark::DoNotOptimize(server.FIELDGET(entry));
        benchmark::DoNotOptimize(server.FIELDGET(club));
    }
}

void BM_ScanVersusSequentialRead(benchmark::State &state)
{
    const std::string path = DataSets::instance().memberTable(kMembers);
    std::vector<char> buf(64 * 1024);
    double readNs = 0, scanNs = 0, warmNs = 0;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        const int fd = ::open(path.c_str(), O_RDONLY);
        ssize_t n;
        unsigned sum = 0;
        while ((n = ::read(fd, buf.data(), buf.size())) > 0)
            sum += static_cast<unsigned char>(buf[static_cast<size_t>(n) / 2]);
        ::close(fd);
        benchmark::DoNotOptimize(sum);
        const auto t1 = Clock::now();
        DBSERVER server(QString::fromStdString(path));
        const auto t2 = Clock::now();
        scanWithFieldReads(server);
        const auto t3 = Clock::now();
        scanWithFieldReads(server);
        const auto t4 = Clock::now();
        readNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        scanNs += std::chrono::duration<double, std::nano>(t3 - t2).count();
        warmNs += std::chrono::duration<double, std::nano>(t4 - t3).count();
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["read_ms"] = readNs / 1e6 / runs;
    state.counters["scan_ms"] = scanNs / 1e6 / runs;
    state.counters["warm_scan_ms"] = warmNs / 1e6 / runs;
    state.counters["ratio"] = readNs > 0 ? scanNs / readNs : 0;
    state.counters["ratio_warm"] = readNs > 0 ? warmNs / readNs : 0;
}
BENCHMARK(BM_ScanVersusSequentialRead)->Unit(benchmark::kMillisecond);

// The same scan on the engine alone (record bytes and field codecs, no rt::Value).
void BM_EngineScanWithFieldReads(benchmark::State &state)
{
    const std::string path = DataSets::instance().memberTable(kMembers);
    auto t = dbf::Table::open(path);
    dbf::Table &table = **t;
    const int name = table.fieldIndex("NAME"), amount = table.fieldIndex("BEITEURO"), entry = table.fieldIndex("EINTR"),
              club = table.fieldIndex("VEREIN");
    std::string rec;
    for (auto _ : state) {
        for (uint32_t r = 1; r <= table.recordCount(); ++r) {
            (void)table.readRecordAhead(r, rec);
            benchmark::DoNotOptimize(table.decode(name, rec));
            benchmark::DoNotOptimize(table.decode(amount, rec));
            benchmark::DoNotOptimize(table.decode(entry, rec));
            benchmark::DoNotOptimize(table.decode(club, rec));
        }
    }
}
BENCHMARK(BM_EngineScanWithFieldReads)->Unit(benchmark::kMillisecond);

// One APPEND in shared mode: header lock, count from the file size, record lock, record
// and header writes; UNLOCK releases the new record again.
void BM_AppendUnderLock(benchmark::State &state)
{
    DBSERVER server(QString::fromStdString(DataSets::instance().emptyMemberTable()));
    for (auto _ : state) {
        if (!server.APPEND() || !server.UNLOCK())
            state.SkipWithError("append failed");
    }
}
BENCHMARK(BM_AppendUnderLock)->Unit(benchmark::kMicrosecond);

// An append with three fields written and committed, as the new-member dialog does.
void BM_AppendWithFieldsAndCommit(benchmark::State &state)
{
    DBSERVER server(QString::fromStdString(DataSets::instance().emptyMemberTable()));
    long long n = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(server.APPEND());
        benchmark::DoNotOptimize(server.FIELDPUT("LFD_NR_PER", rt::Decimal(++n)));
        benchmark::DoNotOptimize(server.FIELDPUT("NAME", QStringLiteral("Müller")));
        benchmark::DoNotOptimize(server.FIELDPUT("BEITEURO", rt::Decimal::fromMantissa(1229, 2)));
        if (!server.UNLOCK())
            state.SkipWithError("commit failed");
    }
}
BENCHMARK(BM_AppendWithFieldsAndCommit)->Unit(benchmark::kMicrosecond);

// Appends into a table with two tags (a 70-byte name key and a numeric one, as the dues
// ledger has), to `state.range(0)` records: one by one through the engine's append, and in
// batches of 512 (Table::appendBatch) as the runs append. Each iteration starts from an
// empty table; the time per append is one over the rate counter.
class TaggedTable : public DBSERVER
{
public:
    using DBSERVER::DBSERVER;
    using DBSERVER::table;
};

std::string emptyTaggedTable(const benchsupport::TempDir &dir)
{
    const std::string path = dir.path() + "/Ledger.dbf";
    std::filesystem::remove(path);
    std::filesystem::remove(dir.path() + "/Ledger.cdx");
    std::filesystem::remove(dir.path() + "/Ledger.qjl");
    if (!dbf::Table::create(path, {{"NAME", 'C', 50, 0},
                                   {"VORNAME", 'C', 20, 0},
                                   {"LFD_NR_PER", 'N', 10, 0},
                                   {"BEITRAG", 'N', 10, 2},
                                   {"KLIENT2", 'C', 30, 0}}))
        std::abort();
    DBSERVER s(QString::fromStdString(path), false);
    if (!s.CREATEORDER("Beitrag", {}, "Upper(Name)+Upper(Vorname)") || !s.CREATEORDER("Beitper", {}, "lfd_nr_per") ||
        !s.CLOSE())
        std::abort();
    return path;
}

std::string ledgerRecord(dbf::Table &t, uint32_t n)
{
    std::string r = t.blankRecord();
    static const char *const names[] = {"Meier", "Schulz", "Abel", "Zander", "Huber", "Otto", "Krause"};
    const bool ok = t.encode(0, std::string(names[n * 7919 % 7]) + std::to_string(n * 7919 % 100003), r).isOk() &&
                    t.encode(1, std::string("Anna"), r).isOk() &&
                    t.encode(2, rt::Decimal(static_cast<long long>(n * 104729 % 1000003)), r).isOk() &&
                    t.encode(3, rt::Decimal::fromMantissa(1500, 2), r).isOk() &&
                    t.encode(4, std::string("Beitrag 2.2025"), r).isOk();
    if (!ok)
        std::abort();
    return r;
}

void taggedAppends(benchmark::State &state, uint32_t batch)
{
    const auto records = static_cast<uint32_t>(state.range(0));
    benchsupport::TempDir dir("dbf_bench_append");
    for (auto _ : state) {
        state.PauseTiming();
        const std::string path = emptyTaggedTable(dir);
        TaggedTable server(QString::fromStdString(path));
        dbf::Table &t = *server.table();
        std::string pending;
        state.ResumeTiming();
        for (uint32_t n = 1; n <= records; ++n) {
            if (batch == 1) {
                auto r = t.append(ledgerRecord(t, n));
                if (!r)
                    state.SkipWithError(r.status().toString().c_str());
                else
                    t.unlockRecord(*r);
                continue;
            }
            pending += ledgerRecord(t, n);
            if (n % batch == 0 || n == records) {
                if (auto r = t.appendBatch(pending); !r)
                    state.SkipWithError(r.status().toString().c_str());
                pending.clear();
            }
        }
        state.PauseTiming();
        if (!server.CLOSE())
            state.SkipWithError("close failed");
        state.ResumeTiming();
    }
    state.counters["appends/s"] =
        benchmark::Counter(double(records) * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_AppendOneByOneWithTags(benchmark::State &state)
{
    taggedAppends(state, 1);
}
void BM_AppendBatchWithTags(benchmark::State &state)
{
    taggedAppends(state, 512);
}
BENCHMARK(BM_AppendOneByOneWithTags)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_AppendBatchWithTags)
    ->Apply([](benchmark::internal::Benchmark *b) {
        for (int64_t n : benchsupport::recordCounts())
            b->Arg(n);
    })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void BM_GotoRandom(benchmark::State &state)
{
    DBSERVER server(QString::fromStdString(DataSets::instance().memberTable(kMembers)));
    std::mt19937 rng(42);
    std::uniform_int_distribution<long long> pick(1, kMembers);
    for (auto _ : state) {
        benchmark::DoNotOptimize(server.GOTO(pick(rng)));
        benchmark::DoNotOptimize(server.RECNO());
    }
}
BENCHMARK(BM_GotoRandom)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
