// The intent journal: what one guarded write costs (an entry with the record before it, then
// clearing it), and opening the member table with its 12 tags when a killed writer left an
// entry to repair, at 100,000 and 1,000,000 records, beside a clean open.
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

void BM_OpenClean(benchmark::State &state)
{
    const DataSet &d = data(static_cast<uint32_t>(state.range(0)));
    for (auto _ : state) {
        DBSERVER s(QString::fromStdString(d.table));
        benchmark::DoNotOptimize(s.INDEXORD());
    }
}
BENCHMARK(BM_OpenClean)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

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
BENCHMARK(BM_OpenRepairingAKilledUpdate)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
