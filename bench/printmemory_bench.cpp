// Peak memory of the member address list: laid out by its print form, and laid out and
// written to PDF, each in a process of its own so the figure is that job's alone (goals:
// 100,000 members to PDF under 200 MB, the layout of 1,000,000 under 300 MB). 100,000
// members; 1,000,000 as well with QUENDEL_BENCH_LARGE=1. The counters are the child's peak
// resident memory in MB, its pages and its seconds, and at its end the part of its memory
// that is its own and the part that is the member table mapped in.
#include "benchsupport.h"
#include "core/globalstore.h"
#include "data/membertables.h"
#include "data/tablecatalogue.h"
#include "data/wir.h"
#include "datagen/membertable.h"
#include "framework/bagrebuild.h"
#include "lists/countedlists.h"
#include "platform/printing/opl.h"
#include "platform/runtime/settings.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>

namespace {

// A data directory with `count` members, their bag and an organisation record.
const benchsupport::TempDir &dataSet(uint32_t count)
{
    static std::map<uint32_t, std::unique_ptr<benchsupport::TempDir>> sets;
    auto &set = sets[count];
    if (set)
        return *set;
    set = std::make_unique<benchsupport::TempDir>("printmem");
    const QString dir = QString::fromStdString(set->path()) + QLatin1Char('/');
    benchsupport::memberTable(set->path() + "/Mitglied.dbf", count);
    // Opening a table builds no missing bag: without it the list would walk in record order.
    if (framework::rebuildBags(dir + QStringLiteral("Mitglied.dbf"), dir, data::tableInfo("MITGLIED").indexes).result !=
        framework::RebuildResult::Rebuilt)
        std::abort();
    SETGLOBAL(rt::Symbol("DBF"), rt::Value(dir));
    MITGLIED members;
    WIR wir; // creates the organisation table
    if (!members.USED() || !members.SETORDER(rt::Value(QStringLiteral("MINAME"))) || !wir.USED() || !wir.APPEND() ||
        wir.FIELDPUT(rt::Value(rt::Symbol("LIZ1")), rt::Value(QStringLiteral("Sozialverband"))).isNil() ||
        !wir.COMMIT() || !wir.CLOSE() || !members.CLOSE())
        std::abort();
    return *set;
}

// The child's job: "layout <dir>" or "pdf <dir>". Prints the pages and the peak memory.
int runJob(const std::string &job)
{
    std::istringstream in(job);
    std::string kind, dir;
    in >> kind >> dir;
    SETGLOBAL(rt::Symbol("DBF"), rt::Value(QString::fromStdString(dir) + QLatin1Char('/')));
    auto form = createPrintForm<PRNKUNDLIST01>(
        QStringLiteral("Mitgliederliste"), nullptr, kPrintDialogOptions,
        lists::ListChoice{.title = QStringLiteral("Liste aller Mitglieder"), .sort = QStringLiteral("Name")});
    if (!form || form->LDOCFEHLER())
        return 1;
    const int pages = form->DOC_ANZAHL_SEITEN();
    if (kind == "pdf" &&
        opl::PrintToFile(form->DOCUMENT_HANDLE(), QString::fromStdString(dir + "/liste.pdf"), {}, 1, nullptr) != 0)
        return 2;
    std::printf("pages=%d\n", pages);
    benchsupport::reportPeakMemory();
    return 0;
}

// range(1): 0 the layout alone, 1 the layout written to PDF.
void BM_MemberListPeakMemory(benchmark::State &state)
{
    const auto count = static_cast<uint32_t>(state.range(0));
    const bool pdf = state.range(1) != 0;
    const std::string dir = dataSet(count).path();
    benchsupport::ChildRun run;
    for (auto _ : state) {
        run = benchsupport::runChild(std::string(pdf ? "pdf " : "layout ") + dir);
        if (!run.ok)
            return state.SkipWithError("the list was not made");
        state.SetIterationTime(run.seconds);
    }
    const size_t at = run.output.find("pages=");
    state.counters["pages"] = at == std::string::npos ? 0 : std::atof(run.output.c_str() + at + 6);
    state.counters["peak_MB"] = run.peakMb;
    state.counters["end_own_MB"] = run.anonMb;
    state.counters["end_mapped_MB"] = run.fileMb;
}
BENCHMARK(BM_MemberListPeakMemory)
    ->Apply([](benchmark::internal::Benchmark *b) {
        b->ArgNames({"members", "pdf"});
        for (int64_t n : benchsupport::recordCounts())
            for (int64_t pdf : {0, 1})
                b->Args({n, pdf});
    })
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    rt::applyGermanDefaults();
    if (const std::string job = benchsupport::childJob(); !job.empty())
        return runJob(job);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
