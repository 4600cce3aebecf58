// Start-up speed through the program's own path: the main window opened on a data directory
// as the program does it (every table of the catalogue opened, missing bags built under the
// progress dialog). Measured with the member table's 12 tags to build, with every bag present
// (a warm start), and in a new, empty data directory (the first start: every table made
// with its empty bag, side by side, so nothing is left to build); then the member
// browser chosen from the menu until its grid is painted the first time, as it opens and
// after a search.
// Beside them the real process start: a new process of this program runs the program's main
// (application, control classes, MITGLIED.INI, main window) and is timed from its fork
// until its event loop first waits for input.
// 100,000 members by default; QUENDEL_BENCH_LARGE=1 adds 1,000,000.
#include "benchsupport.h"

#include "controls/registration.h"
#include "core/globalstore.h"
#include "framework/editresources.h"
#include "framework/registration.h"
#include "members/dtamitgliedbrowser.h"
#include "platform/grid/bbrowser.h"
#include "platform/gui/menu.h"
#include "platform/gui/textbox.h"
#include "platform/gui/windowclasses.h"
#include "shell/mitwindow.h"
#include "shell/registration.h"
#include "shell/startup.h"
#include "support/scriptedreplies.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QFile>
#include <QMainWindow>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

void registerOnce()
{
    static const bool done = [] {
        framework::START();
        framework::registerControls();
        controls::registerControls();
        shell::registerClasses();
        return true;
    }();
    (void)done;
}

double processCpuSeconds()
{
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Opens the main window on dir as the program does, then closes it again; answers the
// seconds the opening took (the benchmarks time by hand).
double startShell(benchmark::State &state, const std::string &dir, bool timed = true)
{
    registerOnce();
    SETGLOBAL(rt::Symbol("DBF"), rt::Value(QString::fromStdString(dir) + QLatin1Char('/')));
    const double cpuBefore = processCpuSeconds();
    const auto started = benchsupport::Clock::now();
    MITWINDOW *shell = gui::open<MITWINDOW>(nullptr);
    const double seconds = benchsupport::secondsSince(started);
    // CPU of every thread of the process while the window opened, in ms per start.
    if (timed)
        state.counters["cpu_ms"] +=
            benchmark::Counter((processCpuSeconds() - cpuBefore) * 1000.0, benchmark::Counter::kAvgIterations);
    state.counters["cpu_ms"].flags = benchmark::Counter::kAvgIterations;
    if (!shell) {
        state.SkipWithError("main window did not open");
    } else {
        testsupport::ScriptedReplies replies;
        replies.box(QStringLiteral("Möchten Sie das Programm  wirklich beenden?"), BOXREPLYYES);
        shell->ENDWINDOW();
    }
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    return seconds;
}

// The data directory with the member table and every other table's bag in place.
const std::string &preparedDirectory(uint32_t members)
{
    static std::map<uint32_t, std::unique_ptr<benchsupport::TempDir>> dirs;
    auto &dir = dirs[members];
    if (!dir) {
        dir = std::make_unique<benchsupport::TempDir>("startbench");
        benchsupport::memberTable(dir->path() + "/Mitglied.dbf", members);
    }
    return dir->path();
}

void BM_StartBuildingMemberBag(benchmark::State &state)
{
    const auto members = static_cast<uint32_t>(state.range(0));
    const std::string &dir = preparedDirectory(members);
    for (auto _ : state) {
        fs::remove(dir + "/Mitglied.cdx");
        state.SetIterationTime(startShell(state, dir));
    }
    if (!fs::exists(dir + "/Mitglied.cdx"))
        state.SkipWithError("the member bag was not built");
}

void BM_WarmStart(benchmark::State &state)
{
    const std::string &dir = preparedDirectory(static_cast<uint32_t>(state.range(0)));
    if (!fs::exists(dir + "/Mitglied.cdx"))
        startShell(state, dir, false);
    for (auto _ : state)
        state.SetIterationTime(startShell(state, dir));
}

// A new data directory: every table created with its bag, all of them empty. The process
// has opened a main window once before (untimed), as the warm start's directory was made.
void BM_FirstStart(benchmark::State &state)
{
    {
        const benchsupport::TempDir once("firstbench");
        startShell(state, once.path(), false);
    }
    for (auto _ : state) {
        const benchsupport::TempDir dir("firstbench");
        state.SetIterationTime(startShell(state, dir.path()));
    }
}

// The member browser from the menu, until its grid has painted its first rows: as it opens
// (on the first member by name), or after a search put it on a member in the middle of the
// order (the grid's thumb then needs that member's place among all keys).
void BM_MemberBrowserFirstPaint(benchmark::State &state)
{
    const std::string &dir = preparedDirectory(static_cast<uint32_t>(state.range(0)));
    const bool searched = state.range(1) != 0;
    registerOnce();
    SETGLOBAL(rt::Symbol("DBF"), rt::Value(QString::fromStdString(dir) + QLatin1Char('/')));
    MITWINDOW *shell = gui::open<MITWINDOW>(nullptr);
    if (!shell)
        return state.SkipWithError("main window did not open");
    ::MENU *menu = shell->MENU();
    const int item = menu->itemIdOf(rt::Symbol("PSHDTAMITGLIEDBROWSER"));
    for (auto _ : state) {
        const auto started = benchsupport::Clock::now();
        shell->dispatchMenuItem(menu, item);
        const auto &children = shell->GETCHILDWINDOWS();
        auto *browser = children.empty() ? nullptr : dynamic_cast<DTAMITGLIEDBROWSER *>(children.back());
        if (!browser || !browser->grid())
            return state.SkipWithError("member browser did not open");
        BBROWSER &grid = *browser->grid();
        if (searched) {
            static_cast<void>(grid.SERVER()->SEEK(rt::Value(QStringLiteral("MEYER"))));
            grid.REFRESH();
        }
        grid.widget()->grab();
        state.SetIterationTime(benchsupport::secondsSince(started));
        if (grid.visibleRowCount() == 0)
            return state.SkipWithError("no rows painted");
        browser->ENDWINDOW();
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }
    testsupport::ScriptedReplies replies;
    replies.box(QStringLiteral("Möchten Sie das Programm  wirklich beenden?"), BOXREPLYYES);
    shell->ENDWINDOW();
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

// The child: the program's main on the settings file `ini` (its directory the current one),
// which reports "ready" and ends the process when its event loop first waits for input with
// the main window up and no dialog open.
int runProgramStart(int argc, char **argv, const std::string &ini)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (::chdir(fs::path(ini).parent_path().c_str()) != 0)
        return 3;
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quendel-Plus"));
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, [] {
        const QWidgetList windows = QApplication::topLevelWidgets();
        if (QApplication::activeModalWidget() || std::none_of(windows.begin(), windows.end(), [](QWidget *w) {
                return qobject_cast<QMainWindow *>(w) && w->isVisible();
            }))
            return;
        std::printf("ready\n");
        benchsupport::reportPeakMemory();
        ::_exit(0); // nothing written: the data stay as after a normal end
    });
    framework::START();
    framework::registerControls();
    controls::registerControls();
    shell::registerClasses();
    START();
    return 4; // the loop ended without waiting once
}

// The settings file of a start on `dir` without the login dialog.
std::string iniFor(const std::string &dir, const std::string &stem)
{
    const std::string ini = (fs::path(dir).parent_path() / (stem + "-ini")).string();
    fs::create_directories(ini);
    QFile f(QString::fromStdString(ini + "/MITGLIED.INI"));
    if (!f.open(QIODevice::WriteOnly))
        std::abort();
    f.write(QStringLiteral("[Path]\r\nDBF=%1/\r\n[Uebergabe]\r\nUeberga=%1/\r\n[Runtime]\r\nDebug=1\r\n")
                .arg(QString::fromStdString(dir))
                .toLocal8Bit());
    return ini + "/MITGLIED.INI";
}

// The process start on the prepared data directory (bags present).
void BM_ProcessWarmStart(benchmark::State &state)
{
    const std::string &dir = preparedDirectory(static_cast<uint32_t>(state.range(0)));
    if (!fs::exists(dir + "/Mitglied.cdx"))
        startShell(state, dir, false);
    const std::string ini = iniFor(dir, "warm");
    double peak = 0;
    for (auto _ : state) {
        const benchsupport::ChildRun run = benchsupport::runChild("start " + ini, "ready");
        if (!run.ok)
            return state.SkipWithError("the program did not start");
        state.SetIterationTime(run.seconds);
        peak = std::max(peak, run.peakMb);
    }
    state.counters["peak_MB"] = peak;
    fs::remove_all(fs::path(ini).parent_path());
}

void registerAll()
{
    for (const int64_t members : benchsupport::recordCounts()) {
        benchmark::RegisterBenchmark("BM_StartBuildingMemberBag", BM_StartBuildingMemberBag)
            ->Arg(members)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(members > 100000 ? 2 : 5);
        benchmark::RegisterBenchmark("BM_WarmStart", BM_WarmStart)
            ->Arg(members)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(10);
        benchmark::RegisterBenchmark("BM_ProcessWarmStart", BM_ProcessWarmStart)
            ->Arg(members)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(5);
        benchmark::RegisterBenchmark("BM_MemberBrowserFirstPaint", BM_MemberBrowserFirstPaint)
            ->Args({members, 0})
            ->Args({members, 1})
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(10);
    }
    benchmark::RegisterBenchmark("BM_FirstStart", BM_FirstStart)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(10);
}

} // namespace

int main(int argc, char **argv)
{
    if (const std::string job = benchsupport::childJob(); job.rfind("start ", 0) == 0)
        return runProgramStart(argc, argv, job.substr(6));
    return benchsupport::runGuiBenchmarks(argc, argv, registerAll);
}
