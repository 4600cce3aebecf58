// The intent journal: what one guarded write costs (an entry with the record before it, then
// clearing it), and opening the member table with its 12 tags when a killed writer left an
// entry to repair, at 100,000 records (1,000,000 with QUENDEL_BENCH_LARGE=1), beside a clean open. Then updates of
// tables without an index bag, whose only entries are those of writes a kill could cut at a
// file page boundary: the member table (100,000 records; 1,000,000 with
// QUENDEL_BENCH_LARGE=1) and a table of records longer than a page.
#include "benchsupport.h"

#include "data/tablecatalogue.h"
#include "datagen/membertable.h"
#include "platform/dbf/dbserver.h"
#include "platform/dbf/engine/journal.h"
#include "platform/runtime/settings.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

// A generated member table with the member table class's 12 tags, one per size.
struct DataSet
{
    std::string dir;
    std::string table;

    explicit DataSet(uint32_t records)
    {
        rt::applyGermanDefaults();
        std::string pattern = (fs::temp_directory_path() / "journalbenchXXXXXX").string();
        dir = ::mkdtemp(pattern.data());
        table = dir + "/Mitglied.dbf";
        if (!datagen::generateMemberTable(table, records))
            std::abort();
        DBSERVER s(QString::fromStdString(table), false);
        for (const data::IndexInfo &t : data::tableInfo("MITGLIED").indexes) {
            if (!s.CREATEORDER(QString::fromStdString(t.tag), {}, QString::fromStdString(t.keyText)))
                std::abort();
        }
    }
    ~DataSet()
    {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

DataSet &data(uint32_t records)
{
    static std::map<uint32_t, std::unique_ptr<DataSet>> sets;
    auto &set = sets[records];
    if (!set)
        set = std::make_unique<DataSet>(records);
    return *set;
}

void BM_JournalEntryAndClear(benchmark::State &state)
{
    const DataSet &d = data(100000);
    auto table = dbf::Table::open(d.table, {.shared = true, .readOnly = true});
    if (!table)
        return state.SkipWithError("open failed");
    auto journal = dbf::Journal::open(d.table, (*table)->recordLength(), true);
    if (!journal)
        return state.SkipWithError("journal failed");
    dbf::JournalEntry e;
    e.recno = 17;
    e.bytes = (*table)->blankRecord();
    for (auto _ : state) {
        auto slot = (*journal)->begin(e);
        if (!slot || !(*journal)->finish(*slot))
            return state.SkipWithError("journal write failed");
    }
}
BENCHMARK(BM_JournalEntryAndClear)->Unit(benchmark::kMicrosecond);

// Leaves the entry of an update of record 1's name that never finished, as a killed
// writer does (the tags on the name are checked by the repair).
void abandonUpdate(const std::string &table)
{
    auto t = dbf::Table::open(table, {.shared = true});
    std::string record;
    if (!t || !(*t)->readRecord(1, record))
        std::abort();
    auto journal = dbf::Journal::open(table, (*t)->recordLength(), true);
    dbf::JournalEntry e;
    e.recno = 1;
    e.bytes = record;
    const int name = (*t)->fieldIndex("NAME");
    if (name < 0)
        std::abort();
    e.bytes.replace((*t)->fields()[static_cast<size_t>(name)].offset, 6, "Vorher");
    if (!journal || !(*journal)->begin(e))
        std::abort();
} // the journal closes with its entry still set

void eachSize(benchmark::internal::Benchmark *b)
{
    for (int64_t records : benchsupport::recordCounts())
        b->Arg(records);
}

void BM_OpenClean(benchmark::State &state)
{
    const DataSet &d = data(static_cast<uint32_t>(state.range(0)));
    for (auto _ : state) {
        DBSERVER s(QString::fromStdString(d.table));
        benchmark::DoNotOptimize(s.INDEXORD());
    }
}
BENCHMARK(BM_OpenClean)->Apply(eachSize)->Unit(benchmark::kMillisecond);

void BM_OpenRepairingAKilledUpdate(benchmark::State &state)
{
    const DataSet &d = data(static_cast<uint32_t>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        abandonUpdate(d.table);
        state.ResumeTiming();
        DBSERVER s(QString::fromStdString(d.table));
        if (!s.STATUS().isOk())
            return state.SkipWithError("repair failed");
    }
}
BENCHMARK(BM_OpenRepairingAKilledUpdate)->Apply(eachSize)->Unit(benchmark::kMillisecond)->Iterations(5);

// A generated member table without a bag, one per size.
const std::string &baglessMembers(uint32_t records)
{
    static std::map<uint32_t, std::pair<std::unique_ptr<benchsupport::TempDir>, std::string>> sets;
    auto &set = sets[records];
    if (!set.first) {
        rt::applyGermanDefaults();
        set.first = std::make_unique<benchsupport::TempDir>("journalbench");
        set.second = set.first->path() + "/Mitglied.dbf";
        benchsupport::memberTable(set.second, records);
    }
    return set.second;
}

// One update as an edit window commits it, record after record through the table: the name
// alone (range 1: 0), or the name and the change mark near the record's end (1), so every
// record that crosses a page boundary between the two needs its entry.
void updateWalk(benchmark::State &state, const std::string &table, long long records, const char *first,
                const char *last)
{
    DBSERVER s(QString::fromStdString(table));
    if (!s.USED())
        return state.SkipWithError("open failed");
    const bool both = state.range(1) != 0;
    long long recno = 0;
    long long n = 0;
    for (auto _ : state) {
        recno = recno % records + 1;
        ++n;
        if (!s.GOTO(recno) || !s.RLOCK())
            return state.SkipWithError("lock failed");
        benchmark::DoNotOptimize(s.FIELDPUT(first, n % 2 ? QStringLiteral("Neumann") : QStringLiteral("Altmann")));
        if (both)
            benchmark::DoNotOptimize(s.FIELDPUT(last, n % 2 ? QStringLiteral("Neu") : QStringLiteral("Alt")));
        if (!s.COMMIT() || !s.UNLOCK())
            return state.SkipWithError("commit failed");
    }
}

void BM_UpdateBagless(benchmark::State &state)
{
    const auto records = state.range(0);
    updateWalk(state, baglessMembers(static_cast<uint32_t>(records)), records, "NAME", "AEND");
}

void updateArgs(benchmark::internal::Benchmark *b)
{
    for (int64_t records : benchsupport::recordCounts()) {
        b->Args({records, 0});
        b->Args({records, 1});
    }
}
BENCHMARK(BM_UpdateBagless)->Apply(updateArgs)->Unit(benchmark::kMicrosecond);

// Records of 5001 bytes (20 text fields of 250): every one has a page boundary inside.
void BM_UpdateLongRecordBagless(benchmark::State &state)
{
    static benchsupport::TempDir dir("journalbench");
    static const std::string table = dir.path() + "/Lang.dbf";
    constexpr long long kRecords = 2000;
    static const bool made = [] {
        std::vector<dbf::TableField> fields;
        for (int i = 0; i < 20; ++i)
            fields.push_back({"F" + std::to_string(i), 'C', 250, 0, 0});
        if (!dbf::Table::create(table, fields))
            return false;
        auto t = dbf::Table::open(table, {.shared = false});
        if (!t)
            return false;
        const std::string blank = (*t)->blankRecord();
        for (long long i = 0; i < kRecords; ++i) {
            if (!(*t)->append(blank))
                return false;
        }
        return true;
    }();
    if (!made)
        return state.SkipWithError("table not made");
    updateWalk(state, table, kRecords, "F0", "F19");
}
BENCHMARK(BM_UpdateLongRecordBagless)->Args({2000, 0})->Args({2000, 1})->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
