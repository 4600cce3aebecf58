// Peak memory of the member address list: laid out by its print form, and laid out and
// written to PDF, each in a process of its own so the figure is that job's alone (goals:
// 100,000 members to PDF under 200 MB, the layout of 1,000,000 under 300 MB). 100,000
// members; 1,000,000 as well with QUENDEL_BENCH_LARGE=1. Two data sets: members of five
// clubs listed whole (club 0), and members all of one club listed by the one-club form
// (club 1); and beside them the walk of the records alone, without a page. The counters
// are the child's peak resident memory in MB, its pages, the bytes a finished page is
// kept in, its seconds, and at its end the part of its memory that is its own and the part
// that is the member table mapped in.
#include "benchsupport.h"
#include "core/globalstore.h"
#include "data/membertables.h"
#include "data/tablecatalogue.h"
#include "data/wir.h"
#include "datagen/membertable.h"
#include "framework/bagrebuild.h"
#include "lists/countedlists.h"
#include "lists/listchoice.h"
#include "platform/printing/document.h"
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

// The club of every member of the one-club set.
constexpr const char *kOneClub = "Nord";

// A data directory with `count` members (all of kOneClub with `oneClub`), their bag and an
// organisation record.
const benchsupport::TempDir &dataSet(uint32_t count, bool oneClub)
{
    static std::map<std::pair<uint32_t, bool>, std::unique_ptr<benchsupport::TempDir>> sets;
    auto &set = sets[{count, oneClub}];
    if (set)
        return *set;
    set = std::make_unique<benchsupport::TempDir>("printmem");
    const QString dir = QString::fromStdString(set->path()) + QLatin1Char('/');
    benchsupport::memberTable(set->path() + "/Mitglied.dbf", count, oneClub ? kOneClub : "");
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

// The form's job: the pages, written to PDF with `pdf`. Prints the pages, the bytes of the
// finished pages and the peak memory.
template <class Form> int listJob(const std::string &dir, bool pdf, const lists::ListChoice &choice)
{
    auto form = createPrintForm<Form>(QStringLiteral("Mitgliederliste"), nullptr, kPrintDialogOptions, choice);
    if (!form || form->LDOCFEHLER())
        return 1;
    const int pages = form->DOC_ANZAHL_SEITEN();
    const opl::Document *document = opl::document(form->DOCUMENT_HANDLE());
    if (!document)
        return 1;
    const double kept = pages > 1 ? double(document->finishedPageBytes()) / (pages - 1) : 0;
    if (pdf &&
        opl::PrintToFile(form->DOCUMENT_HANDLE(), QString::fromStdString(dir + "/liste.pdf"), {}, 1, nullptr) != 0)
        return 2;
    std::printf("pages=%d\npage_bytes=%f\n", pages, kept);
    benchsupport::reportPeakMemory();
    return 0;
}

// The walk of the list without a page: the members in name order, the fields of a row read.
int walkJob()
{
    MITGLIED members;
    long long rows = 0, length = 0;
    if (!members.USED() || !members.SETORDER(rt::Value(QStringLiteral("MINAME"))))
        return 1;
    members.WHOLEPASS(true);
    if (!members.GOTOP() && !members.EOF_())
        return 1;
    for (; !members.EOF_(); members.SKIP(1), ++rows)
        for (const char *field : {"VORNAME", "NAME", "STRASSE", "PLZ", "ORT"})
            length += lists::fieldTrimmed(members, field).size();
    std::printf("pages=%lld\npage_bytes=0\n", rows / 43);
    benchsupport::reportPeakMemory();
    return length > 0 ? 0 : 1;
}

// The child's job: "layout <dir> <club>", "pdf <dir> <club>" (club 0 or 1) or "walk <dir>".
int runJob(const std::string &job)
{
    std::istringstream in(job);
    std::string kind, dir;
    int oneClub = 0;
    in >> kind >> dir >> oneClub;
    SETGLOBAL(rt::Symbol("DBF"), rt::Value(QString::fromStdString(dir) + QLatin1Char('/')));
    if (kind == "walk")
        return walkJob();
    const QString title = QStringLiteral("Liste aller Mitglieder");
    if (oneClub)
        return listJob<PRNKUNDLIST01V>(dir, kind == "pdf",
                                       lists::ListChoice{.title = title + QLatin1Char(' ') + QLatin1String(kOneClub),
                                                         .sort = QStringLiteral("Name"),
                                                         .club = QLatin1String(kOneClub)});
    return listJob<PRNKUNDLIST01>(dir, kind == "pdf",
                                  lists::ListChoice{.title = title, .sort = QStringLiteral("Name")});
}

double figure(const std::string &output, const std::string &name)
{
    const size_t at = output.find(name + "=");
    return at == std::string::npos ? 0 : std::atof(output.c_str() + at + name.size() + 1);
}

// range(1), the job: 0 the layout alone, 1 the layout written to PDF, 2 the walk of the
// records alone (what the list costs before it keeps a page); range(2): 0 five clubs listed
// whole, 1 one club's members by the one-club form.
void BM_MemberListPeakMemory(benchmark::State &state)
{
    const auto count = static_cast<uint32_t>(state.range(0));
    const char *const kinds[] = {"layout ", "pdf ", "walk "};
    const char *kind = kinds[state.range(1)];
    const bool oneClub = state.range(2) != 0;
    const std::string dir = dataSet(count, oneClub).path();
    benchsupport::ChildRun run;
    for (auto _ : state) {
        run = benchsupport::runChild(kind + dir + (oneClub ? " 1" : " 0"));
        if (!run.ok)
            return state.SkipWithError("the list was not made");
        state.SetIterationTime(run.seconds);
    }
    state.counters["pages"] = figure(run.output, "pages");
    state.counters["page_bytes"] = figure(run.output, "page_bytes");
    state.counters["peak_MB"] = run.peakMb;
    state.counters["end_own_MB"] = run.anonMb;
    state.counters["end_mapped_MB"] = run.fileMb;
}
BENCHMARK(BM_MemberListPeakMemory)
    ->Apply([](benchmark::internal::Benchmark *b) {
        b->ArgNames({"members", "job", "club"});
        for (int64_t club : {0, 1})
            for (int64_t n : benchsupport::recordCounts())
                for (int64_t pdf : {0, 1})
                    b->Args({n, pdf, club});
        for (int64_t n : benchsupport::recordCounts())
            b->Args({n, 2, 0});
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
