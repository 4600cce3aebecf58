// Browse-grid speed on generated member tables (47 fields, eight columns shown, the
// member browser's layout): attaching a server and painting the first screen, jumping
// to the end and back, and a line step, each for 1,000 and 100,000 records (1,000,000 as
// well with QUENDEL_BENCH_LARGE=1), so the figures show that the cost does not grow with
// the table; and, in the name order at
// 100,000 (1,000,000 with QUENDEL_BENCH_LARGE=1), how long input waits after the first paint.
#include "benchsupport.h"
#include "datagen/membertable.h"
#include "platform/dbf/dbserver.h"
#include "platform/grid/bbrowser.h"
#include "platform/grid/gridcontrols.h"
#include "platform/gui/controlregistry.h"
#include "platform/gui/datawindow.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>

namespace {

const QStringList kColumns{"NAME", "VORNAME", "STRASSE", "PLZ", "ORT", "STDTTEIL", "VEREIN", "MITNUMMER"};

// A small table beside every size asked for (100,000; 1,000,000 as well with
// QUENDEL_BENCH_LARGE=1).
void withSmallTable(benchmark::internal::Benchmark *b)
{
    b->Arg(1000);
    for (int64_t n : benchsupport::recordCounts())
        b->Arg(n);
}

std::string memberTable(uint32_t count)
{
    static QTemporaryDir dir;
    static std::map<uint32_t, std::string> made;
    auto it = made.find(count);
    if (it != made.end())
        return it->second;
    const std::string path = dir.path().toStdString() + "/Mitglied" + std::to_string(count) + ".dbf";
    const dbf::Status st = datagen::generateMemberTable(path, count);
    if (!st) {
        std::fprintf(stderr, "%s\n", st.toString().c_str());
        std::abort();
    }
    return made[count] = path;
}

// A window with one grid of the member browser's size.
struct GridWindow
{
    GridWindow()
    {
        grid::registerGridControls();
        gui::ControlTemplate t;
        t.id = 102;
        t.name = QStringLiteral("MITGLIEDBBROWSER");
        t.className = QStringLiteral("BBROWSER");
        auto made = (*gui::controlFactory(QStringLiteral("BBROWSER")))(window, t);
        grid = dynamic_cast<BBROWSER *>(window.addControl(std::move(made)));
        grid->widget()->resize(860, 440);
        window.SHOW();
    }
    DATAWINDOW window{nullptr};
    BBROWSER *grid = nullptr;
};

void BM_AttachAndFirstPaint(benchmark::State &state)
{
    const std::string path = memberTable(uint32_t(state.range(0)));
    GridWindow w;
    for (auto _ : state) {
        auto server = std::make_shared<DBSERVER>(QString::fromStdString(path));
        benchmark::DoNotOptimize(server->GOTOP());
        w.grid->USE(server, {}, kColumns);
        w.grid->widget()->grab();
        benchmark::DoNotOptimize(w.grid->visibleRowCount());
        state.PauseTiming();
        w.grid->USE(std::make_shared<DBSERVER>(QString::fromStdString(path)), {}, kColumns);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AttachAndFirstPaint)->Apply(withSmallTable)->Unit(benchmark::kMillisecond);

void BM_EndAndBack(benchmark::State &state)
{
    const std::string path = memberTable(uint32_t(state.range(0)));
    GridWindow w;
    auto server = std::make_shared<DBSERVER>(QString::fromStdString(path));
    w.grid->USE(server, {}, kColumns);
    for (auto _ : state) {
        w.grid->goBottom();
        w.grid->widget()->grab();
        w.grid->goTop();
        w.grid->widget()->grab();
    }
}
BENCHMARK(BM_EndAndBack)->Apply(withSmallTable)->Unit(benchmark::kMillisecond);

void BM_LineStep(benchmark::State &state)
{
    const std::string path = memberTable(uint32_t(state.range(0)));
    GridWindow w;
    auto server = std::make_shared<DBSERVER>(QString::fromStdString(path));
    w.grid->USE(server, {}, kColumns);
    w.grid->goTop();
    for (auto _ : state) {
        w.grid->moveBy(1);
        if (server->RECNO() >= server->LASTREC())
            w.grid->goTop();
        w.grid->widget()->grab();
    }
}
BENCHMARK(BM_LineStep)->Apply(withSmallTable)->Unit(benchmark::kMicrosecond);

// The member table of `count` records with its name order.
std::string orderedMemberTable(uint32_t count)
{
    static std::map<uint32_t, std::string> made;
    auto it = made.find(count);
    if (it != made.end())
        return it->second;
    const std::string path = memberTable(count);
    DBSERVER s(QString::fromStdString(path), false);
    if (!s.CREATEORDER(QStringLiteral("Miname"), {}, QStringLiteral("Upper(Name+Vorname)")) || !s.CLOSE()) {
        std::fprintf(stderr, "%s\n", s.STATUS().toString().c_str());
        std::abort();
    }
    return made[count] = path;
}

// The member browser in name order, opened on a member in the middle: the first paint, then
// the event loop run until the thumb stands at the exact place (the order counted in slices
// between which input is handled). Timed until input is free; LongestBusyMs is the longest
// single pass of the event loop after the first paint, the time a key press may wait.
void BM_OrderedFirstPaintUntilInputFree(benchmark::State &state)
{
    const auto count = uint32_t(state.range(0));
    const std::string path = orderedMemberTable(count);
    GridWindow w;
    double longest = 0, slices = 0;
    for (auto _ : state) {
        auto server = std::make_shared<DBSERVER>(QString::fromStdString(path));
        if (!server->SETORDER(rt::Value(QStringLiteral("Miname"))) || !server->GOTO(count / 2)) {
            state.SkipWithError("order");
            return;
        }
        w.grid->USE(server, {}, kColumns);
        w.grid->REFRESH();
        w.grid->widget()->grab();
        while (!server->orderKeyCountKnown()) {
            const auto start = std::chrono::steady_clock::now();
            QApplication::processEvents();
            longest = std::max(
                longest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            ++slices;
        }
        state.PauseTiming();
        w.grid->USE(std::make_shared<DBSERVER>(QString::fromStdString(memberTable(1000))), {}, kColumns);
        state.ResumeTiming();
    }
    state.counters["LongestBusyMs"] = longest;
    state.counters["slices"] = slices / double(state.iterations());
}
BENCHMARK(BM_OrderedFirstPaintUntilInputFree)
    ->Apply([](benchmark::internal::Benchmark *b) {
        for (int64_t n : benchsupport::recordCounts())
            b->Arg(n);
    })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
