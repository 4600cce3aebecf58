// The member address list of 100,000 generated members (1,000,000 with
// QUENDEL_BENCH_LARGE=1) laid out by its print form (goal: some 2,300 pages under 5 s),
// and the same list written to PDF. Both report pages per second.
#include "benchsupport.h"
#include "core/globalstore.h"
#include "data/membertables.h"
#include "data/wir.h"
#include "datagen/membertable.h"
#include "lists/countedlists.h"
#include "platform/printing/opl.h"
#include "platform/runtime/settings.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <memory>

namespace {

// A data directory with `count` members, their bag and an organisation record; removed at
// the end of the run.
class DataSet
{
public:
    explicit DataSet(uint32_t count)
    {
        // The generator takes the full path and does not need the global directory; the table
        // classes below are constructed without a path, so use() has to come between the two.
        if (!m_dir.isValid() ||
            !datagen::generateMemberTable(m_dir.filePath(QStringLiteral("Mitglied.dbf")).toStdString(), count))
            std::abort();
        use();
        MITGLIED members; // builds the missing bag
        WIR wir;          // creates the organisation table
        // The chain stops at the first failure, and its order matters: the appended record must
        // exist before LIZ1 is put into it, and the commit comes before the close. A nil result of
        // FIELDPUT counts as failure.
        if (!members.USED() || !wir.USED() || !wir.APPEND() ||
            wir.FIELDPUT(rt::Value(rt::Symbol("LIZ1")), rt::Value(QStringLiteral("Sozialverband"))).isNil() ||
            !wir.COMMIT() || !wir.CLOSE() || !members.CLOSE())
            std::abort();
    }
    // QTemporaryDir::path() has no slash at its end, so one is added here.
    void use() const { SETGLOBAL(rt::Symbol("DBF"), rt::Value(m_dir.path() + QLatin1Char('/'))); }
    QString path(const QString &file) const { return m_dir.filePath(file); }

private:
    QTemporaryDir m_dir;
};

// Builds a set at the first request for its size and keeps it for both benchmarks. use() runs on
// every call because the directory is global: after the layout at 1,000,000, the PDF run at
// 100,000 must be pointed back to the smaller set.
DataSet &dataSet(uint32_t count)
{
    static std::map<uint32_t, std::unique_ptr<DataSet>> sets;
    auto &set = sets[count];
    if (!set)
        set = std::make_unique<DataSet>(count);
    set->use();
    return *set;
}

// Takes no data set: the caller must have called dataSet() first.
std::shared_ptr<PRNKUNDLIST01> layOut()
{
    return createPrintForm<PRNKUNDLIST01>(
        QStringLiteral("Mitgliederliste"), nullptr, kPrintDialogOptions,
        lists::ListChoice{.title = QStringLiteral("Liste aller Mitglieder"), .sort = QStringLiteral("Name")});
}

void BM_MemberListLayout(benchmark::State &state)
{
    // Outside the timed loop, so generating the table is not measured.
    dataSet(static_cast<uint32_t>(state.range(0)));
    int pages = 0;
    for (auto _ : state) {
        auto form = layOut();
        pages = form->DOC_ANZAHL_SEITEN();
        // Integer division: for 100,000 members the floor is 2325 pages, so 2324 would be reported
        // as an error.
        if (form->LDOCFEHLER() || pages < state.range(0) / 43)
            state.SkipWithError("list not laid out");
    }
    state.counters["pages"] = pages;
    state.counters["pages/s"] =
        benchmark::Counter(static_cast<double>(pages) * state.iterations(), benchmark::Counter::kIsRate);
}

void BM_MemberListToPdf(benchmark::State &state)
{
    const DataSet &set = dataSet(static_cast<uint32_t>(state.range(0)));
    const QString file = set.path(QStringLiteral("liste.pdf"));
    int pages = 0;
    for (auto _ : state) {
        auto form = layOut();
        pages = form->DOC_ANZAHL_SEITEN();
        // The layout above is timed as well, so this rate covers laying out and writing together.
        if (opl::PrintToFile(form->DOCUMENT_HANDLE(), file, {}, 1, nullptr) != 0)
            state.SkipWithError("PDF not written");
    }
    state.counters["pages"] = pages;
    state.counters["pages/s"] =
        benchmark::Counter(static_cast<double>(pages) * state.iterations(), benchmark::Counter::kIsRate);
}

void sizes(benchmark::internal::Benchmark *b)
{
    b->Arg(100000);
    if (benchsupport::largeRequested())
        b->Arg(1000000);
    b->Unit(benchmark::kMillisecond)->Iterations(1);
}
BENCHMARK(BM_MemberListLayout)->Apply(sizes);
BENCHMARK(BM_MemberListToPdf)->Apply(sizes);

} // namespace

int main(int argc, char **argv)
{
    // Must precede QApplication, which picks its platform plugin when constructed; a value already
    // set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    rt::applyGermanDefaults();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
