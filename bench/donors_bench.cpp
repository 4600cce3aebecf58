// The donation booking run over generated donor tables: 100,000 donors always, 1,000,000
// when QUENDEL_BENCH_LARGE is set. Each donor table lies in a temporary data directory
// with its bag; every iteration books one period into an empty Spenden.dbf (emptied outside
// the timing). Items are donors read; the counters give the donations booked.
#include "benchsupport.h"
#include "core/globalstore.h"
#include "data/donationtables.h"
#include "data/donortables.h"
#include "data/tablecatalogue.h"
#include "donors/donationbooking.h"
#include "platform/dbf/dbserver.h"
#include "platform/dbf/engine/table.h"
#include "platform/runtime/settings.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>

namespace {

namespace fs = std::filesystem;

// Turns the catalogue's field list for a table class into the engine's descriptors, in catalogue
// order. The two narrowing casts hold as long as a length fits 16 bits and the decimals fit 8.
std::vector<dbf::TableField> tableFields(const char *className)
{
    std::vector<dbf::TableField> out;
    for (const data::FieldInfo &f : data::tableInfo(className).fields)
        out.push_back({f.name, f.type, static_cast<uint16_t>(f.length), static_cast<uint8_t>(f.decimals)});
    return out;
}

// A data directory with Spender.dbf of `count` donors (cashier mostly "BLA", the four
// intervals in turn, entry dates over 25 years, amounts in cents), its bag and an empty
// Spenden.dbf.
struct DataSet
{
    std::string dir;
    long long count = 0;

    explicit DataSet(long long n) : count(n)
    {
        rt::applyGermanDefaults();
        // mkdtemp overwrites the six trailing X characters in place, so the pattern has to be a
        // writable string.
        std::string pattern = (fs::temp_directory_path() / "donorsbenchXXXXXX").string();
        dir = ::mkdtemp(pattern.data());
        const std::string table = dir + "/Spender.dbf";
        if (!dbf::Table::create(table, tableFields("SPENDER")).isOk())
            std::abort();
        {
            // The handle lives only in this inner block: the table is released before the DBSERVER
            // below opens the same file non-shared to build the tags.
            auto t = dbf::Table::open(table, {.shared = false});
            if (!t)
                std::abort();
            dbf::Table &tab = **t;
            // The fixed seed makes a given size hold the same donors on every run of a build. Each
            // draw shifts all later ones, so an added or reordered rng() call changes the whole
            // table.
            std::mt19937 rng(4711);
            const char *codes[] = {"P", "Q", "R", "S"};
            const int nameField = tab.fieldIndex("NAME"), firstField = tab.fieldIndex("VORNAME");
            const int numberField = tab.fieldIndex("LFD_NR_PER"), cashierField = tab.fieldIndex("KASSIERER");
            const int codeField = tab.fieldIndex("ZAHLWEISE"), amountField = tab.fieldIndex("BEITRAG");
            const int entryField = tab.fieldIndex("EINTR"), clubField = tab.fieldIndex("VEREIN");
            std::string record;
            char buf[32];
            for (long long i = 1; i <= n; ++i) {
                record = tab.blankRecord();
                std::snprintf(buf, sizeof buf, "Name%07u", unsigned(rng() % 10000000));
                // After the first failed encode the remaining ones are short-circuited, and the
                // check before the append aborts.
                bool ok = tab.encode(nameField, std::string(buf), record).isOk();
                ok = ok && tab.encode(firstField, std::string("Vera"), record).isOk();
                ok = ok && tab.encode(numberField, rt::Decimal(i), record).isOk();
                ok = ok && tab.encode(cashierField, std::string(rng() % 10 == 0 ? "KAS" : "BLA"), record).isOk();
                ok = ok && tab.encode(codeField, std::string(codes[i % 4]), record).isOk();
                // Mantissa 500 to 20499 with two decimals: amounts from 5.00 to 204.99.
                ok = ok && tab.encode(amountField, rt::Decimal::fromMantissa(500 + rng() % 20000, 2), record).isOk();
                // Entry dates run from 1 January 2000 to 1 December 2025, so every donor entered
                // before the periods of 2026 that are booked below.
                ok = ok &&
                     tab.encode(entryField, rt::Date::fromYmd(2000 + int(rng() % 26), 1 + int(rng() % 12), 1), record)
                         .isOk();
                // Every third donor is in Sued. As 3 and 4 share no factor, each of the four codes
                // occurs in both clubs; a cycle of 2 or 4 would tie club to interval.
                ok = ok && tab.encode(clubField, std::string(i % 3 ? "Nord" : "Sued"), record).isOk();
                if (!ok || !tab.append(record))
                    std::abort();
            }
        }
        // The tags are created after the last append, so the load above pays no index upkeep.
        DBSERVER s(QString::fromStdString(table), false);
        for (const data::IndexInfo &t : data::tableInfo("SPENDER").indexes)
            if (!s.CREATEORDER(QString::fromStdString(t.tag), {}, QString::fromStdString(t.keyText)))
                std::abort();
        static_cast<void>(s.CLOSE());
        // SPENDEN is given no path, so the global has to name this directory before it is
        // constructed.
        SETGLOBAL(rt::Symbol("DBF"), rt::Value(QString::fromStdString(dir + "/")));
        SPENDEN donations; // created with its bag
        if (!donations.USED())
            std::abort();
        static_cast<void>(donations.CLOSE());
    }
    ~DataSet()
    {
        // With the error_code overload a failed removal is ignored instead of throwing out of a
        // destructor.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // Needed before each benchmark: the constructor leaves DBF on the set built last. With two
    // sizes, the second benchmark returns to the 100,000 set while DBF still names the larger one.
    void use() const { SETGLOBAL(rt::Symbol("DBF"), rt::Value(QString::fromStdString(dir + "/"))); }
    void emptyDonations() const
    {
        DBSERVER donations(QString::fromStdString(dir + "/Spenden.dbf"), false); // exclusive, for ZAP
        if (!donations.ZAP())
            std::abort();
        static_cast<void>(donations.CLOSE());
    }
};

// Builds a set on first request and keeps it until exit, so the three benchmarks share one per
// size. Callers fetch it before their timing loop, which keeps the build out of the measurement.
DataSet &dataSet(long long n)
{
    static std::map<long long, std::unique_ptr<DataSet>> sets;
    auto &set = sets[n];
    if (!set)
        set = std::make_unique<DataSet>(n);
    return *set;
}

void bookRun(benchmark::State &state, donors::BookingRun run, const char *period)
{
    DataSet &d = dataSet(state.range(0));
    d.use();
    const donors::BookingRequest request{run, QString::fromLatin1(period), QStringLiteral("BLA"),
                                         QStringLiteral("Nord"), rt::Date::fromYmd(2026, 4, 3)};
    // Dereferenced unchecked: the period text must be one that bookingPeriod accepts for this run.
    const donors::BookingPeriod p = *donors::bookingPeriod(run, request.periodText);
    long long booked = 0;
    for (auto _ : state) {
        state.PauseTiming();
        d.emptyDonations();
        state.ResumeTiming();
        const auto out = donors::bookDonations(request, p);
        // SkipWithError does not leave the loop body, so the else keeps a failed result from being
        // read.
        if (!out)
            state.SkipWithError(out.status().toString().c_str());
        else
            booked = out->booked;
    }
    // Three iterations over 100,000 donors give 300,000 items, whereas "booked" is the count of
    // the last iteration alone.
    state.SetItemsProcessed(state.iterations() * d.count);
    state.counters["booked"] = double(booked);
}

void BM_BookQuarterAllDonors(benchmark::State &state)
{
    bookRun(state, donors::BookingRun::QuarterAll, "1.2026");
}
void BM_BookMonthAllDonors(benchmark::State &state)
{
    bookRun(state, donors::BookingRun::MonthAll, "03.2026");
}
void BM_CountBookedQuarter(benchmark::State &state)
{
    DataSet &d = dataSet(state.range(0));
    d.use();
    const donors::BookingRequest request{donors::BookingRun::QuarterAll,
                                         QStringLiteral("1.2026"),
                                         QStringLiteral("BLA"),
                                         {},
                                         rt::Date::fromYmd(2026, 4, 3)};
    const donors::BookingPeriod p = *donors::bookingPeriod(request.run, request.periodText);
    // The set is shared, so donations left by an earlier benchmark are cleared first. One untimed
    // booking then supplies the rows that every iteration counts again.
    d.emptyDonations();
    if (!donors::bookDonations(request, p))
        std::abort();
    for (auto _ : state)
        benchmark::DoNotOptimize(donors::countBooked(request, p));
}

void sizes(benchmark::internal::Benchmark *b)
{
    b->Arg(100000);
    if (benchsupport::largeRequested())
        b->Arg(1000000);
    // A fixed count stops the library from adding iterations to fill its minimum time, each of
    // which would also cost an untimed emptying in the booking runs.
    b->Unit(benchmark::kMillisecond)->Iterations(3);
}

} // namespace

BENCHMARK(BM_BookQuarterAllDonors)->Apply(sizes);
BENCHMARK(BM_BookMonthAllDonors)->Apply(sizes);
BENCHMARK(BM_CountBookedQuarter)->Apply(sizes);

BENCHMARK_MAIN();
