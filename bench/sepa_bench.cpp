// Writing the pain.008 file (version 2.7) of 100,000 debits, and with QUENDEL_BENCH_LARGE=1
// of 1,000,000, against `xmllint --noout` parsing the same file: a writer should not be
// slower than a reader of its bytes. Reported per size: write_s, xmllint_s and their ratio
// write_over_parse (goal: below 1).
//
// SepaFileStep runs the whole file step (counter, note, the file beside MITGLIED.INI and its
// copy in the transfer directory) in a process of its own, for its peak resident memory
// (peak_MB; rows_MB is what the debits alone held before the step), and times
// `xmllint --noout` and `xmllint --noout --schema` over the file it wrote (xmllint_s,
// schema_s; step_over_parse below 1 is the goal). The schema is looked for in
// QUENDEL_SEPA_SCHEMA_DIR, the project's test data and the shared fixtures beside the clone.
#include "benchsupport.h"
#include "sepabenchdata.h"

#include "core/globalstore.h"
#include "core/settingsfiles.h"
#include "debits/sepafile.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QTimeZone>

#include <sstream>

namespace {

debits::Pain008Header header()
{
    debits::Pain008Header h;
    h.collectionDate = rt::Date::fromYmd(2016, 4, 1);
    h.fileNumber = 5;
    h.created = QDateTime(QDate(2016, 3, 19), QTime(14, 5, 33), QTimeZone(3600));
    h.creditor = {QStringLiteral("Förderverein Nord"), QStringLiteral("DE89370400440532013000"),
                  QStringLiteral("COBADEFF")};
    return h;
}

// Seconds xmllint takes over `path` with `arguments` before it; -1 when it refuses the file
// or is not there, -2 when it was killed (its schema check of 1,000,000 debits holds some
// 10 GB, more than a shared machine may have free).
double xmllintSeconds(const QStringList &arguments, const QString &path)
{
    const auto start = benchsupport::Clock::now();
    QProcess lint;
    lint.start(QStringLiteral("xmllint"), arguments + QStringList{path});
    if (!lint.waitForFinished(1200000))
        return -1;
    if (lint.exitStatus() != QProcess::NormalExit)
        return -2;
    if (lint.exitCode() != 0)
        return -1;
    return benchsupport::secondsSince(start);
}

void BM_Pain008WriteVsXmllint(benchmark::State &state)
{
    const QList<debits::SepaDebit> rows = makeDebits(state.range(0));
    benchsupport::TempDir dir("sepabench");
    const QString path = QDir(QString::fromStdString(dir.path())).filePath(QStringLiteral("dta00005.xml"));
    double writeSeconds = 0;
    double parseSeconds = 0;
    for (auto _ : state) {
        const auto start = benchsupport::Clock::now();
        const debits::SepaFileResult r = debits::writePain008File(path, header(), rows);
        const double w = benchsupport::secondsSince(start);
        if (!r.ok() || r.written != rows.size()) {
            state.SkipWithError("the file was not written");
            return;
        }
        const double p = xmllintSeconds({QStringLiteral("--noout")}, path);
        if (p < 0) {
            state.SkipWithError("xmllint failed or is not installed");
            return;
        }
        state.SetIterationTime(w);
        writeSeconds += w;
        parseSeconds += p;
    }
    const double n = double(state.iterations());
    state.counters["write_s"] = writeSeconds / n;
    state.counters["xmllint_s"] = parseSeconds / n;
    state.counters["write_over_parse"] = writeSeconds / parseSeconds;
}

// The resident memory of this process now, in kB.
long residentKb()
{
    long kb = 0;
    if (std::FILE *status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, status))
            if (std::strncmp(line, "VmRSS:", 6) == 0)
                kb = std::strtol(line + 6, nullptr, 10);
        std::fclose(status);
    }
    return kb;
}

// The child's job "filestep <count> <dir>": the file step of `count` debits with <dir> as the
// data directory (MITGLIED.INI beside the file, the transfer directory "uebergabe" in it).
// Prints the step's seconds, the memory before it and the peak.
int runFileStep(const std::string &job)
{
    std::istringstream in(job);
    std::string kind, dir;
    long long count = 0;
    in >> kind >> count >> dir;
    const QString data = QString::fromStdString(dir) + QLatin1Char('/');
    SETGLOBAL(rt::Symbol("DBF"), rt::Value(data));
    if (!QDir().mkpath(data + QStringLiteral("uebergabe")))
        return 1;
    const QString ini = data + QStringLiteral("MITGLIED.INI");
    QFile f(ini);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        f.write(QStringLiteral("[Uebergabe]\nUeberga=%1uebergabe\n").arg(data).toUtf8()) < 0)
        return 1;
    f.close();
    MITGLIEDINI().INIT(ini);
    const QList<debits::SepaDebit> rows = makeDebits(count);
    std::printf("rows_kb=%ld\n", residentKb());
    debits::SepaFileRequest request;
    const debits::Pain008Header h = header();
    request.collectionDate = h.collectionDate;
    request.created = h.created;
    request.creditor = h.creditor;
    request.outputDirectory = data;
    const auto start = benchsupport::Clock::now();
    const debits::SepaFileResult r = debits::createSepaFile(request, rows);
    const double seconds = benchsupport::secondsSince(start);
    if (!r.ok() || r.written != rows.size()) {
        std::fprintf(stderr, "%s\n", qPrintable(r.error));
        return 2;
    }
    std::printf("step_s=%.6f\npath=%s\n", seconds, qPrintable(r.path));
    benchsupport::reportPeakMemory();
    return 0;
}

QString schemaPath()
{
    const QString name = debits::painSchemaFile(debits::PainVersion::V27);
    QStringList places;
    if (const QByteArray env = qgetenv("QUENDEL_SEPA_SCHEMA_DIR"); !env.isEmpty())
        places << QString::fromLocal8Bit(env);
    // The bench lies in <build>/bench, the build directory in the clone.
    const QDir clone(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath() + QStringLiteral("/../.."));
    places << clone.filePath(QStringLiteral("tests/data")) << clone.filePath(QStringLiteral("../shared/fixtures/sepa"));
    for (const QString &place : places) {
        QDirIterator it(place, {name}, QDir::Files, QDirIterator::Subdirectories);
        if (it.hasNext())
            return it.next();
    }
    return {};
}

double counterOf(const std::string &output, const char *name)
{
    const size_t at = output.find(name);
    return at == std::string::npos ? -1 : std::strtod(output.c_str() + at + std::strlen(name), nullptr);
}

void BM_SepaFileStep(benchmark::State &state)
{
    const QString schema = schemaPath();
    double step = 0, parse = 0, check = 0;
    bool checkKilled = false;
    benchsupport::ChildRun run;
    for (auto _ : state) {
        benchsupport::TempDir dir("sepastep");
        run = benchsupport::runChild("filestep " + std::to_string(state.range(0)) + ' ' + dir.path());
        if (!run.ok)
            return state.SkipWithError("the file step failed");
        const double s = counterOf(run.output, "step_s=");
        const size_t at = run.output.find("path=");
        const QString path = QString::fromStdString(run.output.substr(at + 5, run.output.find('\n', at) - at - 5));
        const double p = xmllintSeconds({QStringLiteral("--noout")}, path);
        if (p < 0)
            return state.SkipWithError("xmllint failed or is not installed");
        if (!schema.isEmpty()) {
            const double c = xmllintSeconds({QStringLiteral("--noout"), QStringLiteral("--schema"), schema}, path);
            if (c == -1)
                return state.SkipWithError("the file does not pass its schema");
            checkKilled = checkKilled || c < 0;
            check += c;
        }
        state.SetIterationTime(s);
        step += s;
        parse += p;
    }
    const double n = double(state.iterations());
    state.counters["peak_MB"] = run.peakMb;
    state.counters["rows_MB"] = counterOf(run.output, "rows_kb=") / 1024.0;
    state.counters["step_s"] = step / n;
    state.counters["xmllint_s"] = parse / n;
    state.counters["step_over_parse"] = step / parse;
    if (schema.isEmpty())
        state.SetLabel("no pain.008.003.02.xsd found: schema_s not measured");
    else if (checkKilled)
        state.SetLabel("xmllint --schema was killed (out of memory?): schema_s not measured");
    else
        state.counters["schema_s"] = check / n;
}

} // namespace

int main(int argc, char **argv)
{
    if (const std::string job = benchsupport::childJob(); job.rfind("filestep ", 0) == 0) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        rt::applyGermanDefaults();
        return runFileStep(job);
    }
    return benchsupport::runGuiBenchmarks(argc, argv, [] {
        auto *b = benchmark::RegisterBenchmark("Pain008WriteVsXmllint", BM_Pain008WriteVsXmllint);
        for (int64_t count : benchsupport::recordCounts())
            b->Arg(count);
        b->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
        auto *step = benchmark::RegisterBenchmark("SepaFileStep", BM_SepaFileStep);
        for (int64_t count : benchsupport::recordCounts())
            step->Arg(count);
        step->ArgName("debits")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
    });
}
