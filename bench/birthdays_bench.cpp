// The member birthday search (one month, all members) on generated member tables, against
// what it must at least cost: a server scan that reads the fields it reads, plus a batched
// append of the rows it writes. The counter "ratio" is search / (scan + append), all three
// measured in the same iteration on the same tables (goal: at most 2). Measured at 100,000
// members; set QUENDEL_BENCH_LARGE=1 for 1,000,000 as well. The directories go at exit.
// Beside it the birthday and the jubilee search as their windows run them: the run step's
// progress dialog on the offscreen platform, stepped once per member through RunProgress,
// against the same run without a progress dialog (goal: "ratio" at most 1.3, the median of
// nine repetitions, each of which runs both).
#include "benchsupport.h"
#include "birthdays/birthdaysearch.h"
#include "controls/registration.h"
#include "core/globalstore.h"
#include "data/geblist.h"
#include "data/membertables.h"
#include "data/records.h"
#include "framework/editresources.h"
#include "framework/progressdialog.h"
#include "framework/progresssteps.h"
#include "framework/registration.h"
#include "framework/runstep.h"
#include "framework/worktablerun.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>

namespace {

void useDataDirectory(uint32_t count)
{
    static std::map<uint32_t, std::unique_ptr<QTemporaryDir>> dirs;
    auto &dir = dirs[count];
    if (!dir) {
        dir = std::make_unique<QTemporaryDir>();
        benchsupport::memberTable(dir->filePath(QStringLiteral("Mitglied.dbf")).toStdString(), count);
    }
    SETGLOBAL(rt::Symbol("DBF"), rt::Value(dir->path() + QLatin1Char('/')));
}

// What the search reads of every member (the rest only of the members it lists).
void scanFields(DBSERVER &members)
{
    static const char *const fields[] = {"GEBDAT", "GEBGAT", "NAME",    "VORNAME", "VORNAMGAT",
                                         "PLZ",    "ORT",    "STRASSE", "TELEFON"};
    for (benchmark::DoNotOptimize(members.GOTOP()); !members.EOF_(); benchmark::DoNotOptimize(members.SKIP(1)))
        for (const char *f : fields)
            benchmark::DoNotOptimize(data::value(members, f));
}

// `rows` rows as the search writes them, appended in batches.
dbf::Status appendRows(DBSERVER &work, long long rows)
{
    data::RowBatch batch(work);
    const rt::Value born(rt::Date::fromYmd(1956, 3, 17));
    const rt::Value name(QStringLiteral("Mustermann")), first(QStringLiteral("Erika")), plz(QStringLiteral("56130")),
        town(QStringLiteral("Bad Ems")), street(QStringLiteral("Hauptstraße 12")), phone(QStringLiteral("0221 123456")),
        age(rt::Decimal(70));
    for (long long i = 0; i < rows; ++i) {
        if (batch.queuedRows() >= static_cast<int>(DBSERVER::rowBatchLimit()))
            if (auto sent = batch.appendQueued(); !sent)
                return sent.status();
        if (dbf::Status s = batch.queueRow({{"DAT", born},
                                            {"NAME", name},
                                            {"VORNAME", first},
                                            {"PLZ", plz},
                                            {"ORT", town},
                                            {"STRASSE", street},
                                            {"ALTER1", age},
                                            {"TELEFON", phone}});
            !s.isOk())
            return s;
    }
    if (auto f = batch.appendQueued(); !f)
        return f.status();
    return work.COMMIT() ? dbf::Status::ok() : work.STATUS();
}

void BM_MemberBirthdaySearchVersusScanAndAppend(benchmark::State &state)
{
    useDataDirectory(uint32_t(state.range(0)));
    birthdays::BirthdaySearch search;
    search.year = 2026;
    search.months = {3, 3};
    search.stepWord = QStringLiteral("Mitglied ");
    double searchS = 0, scanS = 0, appendS = 0;
    long long rows = 0, steps = 0;
    for (auto _ : state) {
        framework::WorkTableRun run;
        GEBLIST work;
        MITGLIED members;
        auto t = benchsupport::Clock::now();
        const dbf::Status s = run.run(work, [&](DBSERVER &w) {
            return birthdays::findBirthdays(
                members, w, search, [&](const QString &text) { steps += text.size() > 0; }, &rows);
        });
        searchS += benchsupport::secondsSince(t);
        if (!s.isOk())
            state.SkipWithError(s.toString().c_str());
        static_cast<void>(run.leave(work));

        t = benchsupport::Clock::now();
        scanFields(members);
        scanS += benchsupport::secondsSince(t);

        if (!run.begin(work).isOk())
            state.SkipWithError("GEBLIST not taken");
        t = benchsupport::Clock::now();
        if (!appendRows(work, rows).isOk())
            state.SkipWithError("rows not appended");
        appendS += benchsupport::secondsSince(t);
        static_cast<void>(run.leave(work));
        static_cast<void>(members.CLOSE());
        static_cast<void>(work.CLOSE());
    }
    const double runs = double(state.iterations());
    state.counters["rows"] = double(rows);
    state.counters["search_ms"] = searchS * 1e3 / runs;
    state.counters["scan_ms"] = scanS * 1e3 / runs;
    state.counters["append_ms"] = appendS * 1e3 / runs;
    state.counters["ratio"] = (scanS + appendS) > 0 ? searchS / (scanS + appendS) : 0;
    benchmark::DoNotOptimize(steps);
}
BENCHMARK(BM_MemberBirthdaySearchVersusScanAndAppend)->Apply([](benchmark::internal::Benchmark *b) {
    for (int64_t n : benchsupport::recordCounts())
        b->Arg(n);
    b->Unit(benchmark::kMillisecond)->Iterations(3);
});

// How a search runs: as the window's run step does it under its progress dialog, stepped for
// every member; without a dialog and without a step; with a step that takes the text and
// does nothing with it (what the search itself pays for its progress texts).
enum class Progress { Dialog, None, TextOnly };

// One search into GEBLIST, timed.
template <class Search>
double searchSeconds(Progress how, const QString &caption, const Search &search, long long &rows)
{
    framework::WorkTableRun run;
    GEBLIST work;
    MITGLIED members;
    long long texts = 0;
    const auto t = benchsupport::Clock::now();
    dbf::Status s;
    if (how == Progress::Dialog) {
        const long long total = members.LASTREC();
        PROGRESSDIALOG dialog(nullptr, caption, framework::ProgressSteps::dialogTotal(total));
        dialog.SHOW();
        framework::RunProgress progress(dialog, total);
        const birthdays::Step step = progress.callback();
        s = run.run(work, [&](DBSERVER &w) { return search(members, w, step, &rows); });
        dialog.ENDPROGRESS();
    } else {
        birthdays::Step step;
        if (how == Progress::TextOnly)
            step = [&texts](const QString &text) { texts += text.size(); };
        s = run.run(work, [&](DBSERVER &w) { return search(members, w, step, &rows); });
    }
    const double seconds = benchsupport::secondsSince(t);
    benchmark::DoNotOptimize(texts);
    if (!s.isOk())
        std::abort();
    static_cast<void>(run.leave(work));
    static_cast<void>(members.CLOSE());
    static_cast<void>(work.CLOSE());
    return seconds;
}

template <class Search>
void throughTheWindowsProgress(benchmark::State &state, const QString &caption, const Search &search)
{
    useDataDirectory(uint32_t(state.range(0)));
    double withS = 0, withoutS = 0, textS = 0;
    long long rows = 0;
    static long long round = 0;
    for (auto _ : state) {
        // Every other repetition the dialog runs first, so neither side gains by its place.
        const bool dialogFirst = round++ % 2 == 1;
        double with = dialogFirst ? searchSeconds(Progress::Dialog, caption, search, rows) : 0;
        withoutS += searchSeconds(Progress::None, caption, search, rows);
        textS += searchSeconds(Progress::TextOnly, caption, search, rows);
        if (!dialogFirst)
            with = searchSeconds(Progress::Dialog, caption, search, rows);
        withS += with;
        state.SetIterationTime(with);
    }
    const double runs = double(state.iterations());
    state.counters["rows"] = double(rows);
    state.counters["progress_ms"] = withS * 1e3 / runs;
    state.counters["plain_ms"] = withoutS * 1e3 / runs;
    state.counters["texts_ms"] = textS * 1e3 / runs;
    state.counters["ratio"] = withoutS > 0 ? withS / withoutS : 0;
    state.counters["dialog_ratio"] = textS > 0 ? withS / textS : 0;
}

void BM_MemberBirthdaySearchThroughItsProgressDialog(benchmark::State &state)
{
    birthdays::BirthdaySearch search;
    search.year = 2026;
    search.months = {3, 3};
    search.stepWord = QStringLiteral("Mitglied ");
    throughTheWindowsProgress(state, QStringLiteral("Geburtstage der Mitglied suchen "),
                              [&](DBSERVER &members, DBSERVER &work, const birthdays::Step &step, long long *rows) {
                                  return birthdays::findBirthdays(members, work, search, step, rows);
                              });
}

void BM_JubileeSearchThroughItsProgressDialog(benchmark::State &state)
{
    birthdays::JubileeSearch search;
    search.year = 2026;
    search.jubilee = 25;
    throughTheWindowsProgress(state, QStringLiteral("Jubilare suchen "),
                              [&](DBSERVER &members, DBSERVER &work, const birthdays::Step &step, long long *rows) {
                                  return birthdays::findJubilees(members, work, search, step, rows);
                              });
}

void windowSizes(benchmark::internal::Benchmark *b)
{
    for (int64_t n : benchsupport::recordCounts())
        b->Arg(n);
    b->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(9);
}
BENCHMARK(BM_MemberBirthdaySearchThroughItsProgressDialog)->Apply(windowSizes);
BENCHMARK(BM_JubileeSearchThroughItsProgressDialog)->Apply(windowSizes);

} // namespace

int main(int argc, char **argv)
{
    return benchsupport::runGuiBenchmarks(argc, argv, [] {
        framework::START();
        framework::registerControls();
        controls::registerControls();
    });
}
