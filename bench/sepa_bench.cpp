// Writing the pain.008 file (version 2.7) of 100,000 debits, and with QUENDEL_BENCH_LARGE=1
// of 1,000,000, against `xmllint --noout` parsing the same file: a writer should not be
// slower than a reader of its bytes. Reported per size: write_s, xmllint_s and their ratio
// write_over_parse (goal: below 1).
//
// SepaFileStep runs the member run's whole file step in a process of its own, from the work
// table BEITKASS of debits that share no value with the row before: the rows walked where
// they lie to check them (check_pass_s), then walked once more into the file (counter, note,
// the file beside MITGLIED.INI and its copy in the transfer directory). step_s is all of it;
// peak_MB the process's peak resident memory (VmHWM, nothing given back by hand), start_MB
// what it held before the step (the application). SepaFileStepHeld takes the step the way
// that holds every row: read back into a list first (read_back_s, read_peak_MB the peak once
// read, the table's mapped pages included), then the file of the list, as the donor runs and
// createSepaFile of a list do. Both time `xmllint --noout` and, at 100,000 debits,
// `xmllint --noout --schema` over the file written (xmllint_s, schema_s; step_over_parse
// below 1 is the goal; goals for peak_MB: below 60 MB at 100,000, 300 MB at 1,000,000). The
// schema check of 1,000,000 holds some 10 GB, more than a shared machine may have free. The
// schema is looked for in QUENDEL_SEPA_SCHEMA_DIR, the project's test data and the shared
// fixtures beside the clone.
#include "benchsupport.h"
#include "sepabenchdata.h"

#include "core/globalstore.h"
#include "core/settingsfiles.h"
#include "data/duestables.h"
#include "debits/sepafile.h"
#include "debits/sepaworktable.h"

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

// The line `name` of this process's status now, in kB.
long statusKb(const char *name)
{
    long kb = 0;
    if (std::FILE *status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        const size_t length = std::strlen(name);
        while (std::fgets(line, sizeof line, status))
            if (std::strncmp(line, name, length) == 0)
                kb = std::strtol(line + length, nullptr, 10);
        std::fclose(status);
    }
    return kb;
}

// The resident memory of this process now, in kB.
long residentKb()
{
    return statusKb("VmRSS:");
}

void fail(const std::string &what)
{
    std::fprintf(stderr, "%s\n", what.c_str());
    std::abort();
}

// The work table of `count` debits in `directory` (the data directory), with its bag, as a
// search leaves it. Aborts on failure.
void writeWorkTable(const QString &directory, int64_t count)
{
    SETGLOBAL(rt::Symbol("DBF"), rt::Value(directory));
    BEITKASS work;
    if (!work.USED() || !work.CREATEINDEX(QStringLiteral("BeitKass"), QStringLiteral("BeitKass"),
                                          QStringLiteral("Upper(Name)+Upper(Vorname)")))
        fail("work table");
    {
        debits::SepaWorkBatch batch(work);
        debits::SepaWorkRecord record;
        record.collection = rt::Date::fromYmd(2016, 4, 1);
        record.sequenceText = QStringLiteral("Folgelastschrift");
        record.periodText = QStringLiteral("Jahresbeitrag 2016");
        for (int64_t i = 0; i < count; ++i) {
            record.debit = makeDebit(i);
            record.euro = record.debit.amount;
            if (dbf::Status added = batch.add(record); !added.isOk())
                fail(added.toString());
        }
        if (dbf::Status flushed = batch.flush(); !flushed.isOk())
            fail(flushed.toString());
    }
    if (!work.CLOSE())
        fail("work table");
    SETGLOBAL(rt::Symbol("DBF"), rt::Value(QString()));
}

// The request of the bench's file step, the file beside MITGLIED.INI in `data`.
debits::SepaFileRequest fileRequest(const QString &data)
{
    debits::SepaFileRequest request;
    const debits::Pain008Header h = header();
    request.collectionDate = h.collectionDate;
    request.created = h.created;
    request.creditor = h.creditor;
    request.outputDirectory = data;
    return request;
}

// The file step as the run window took it before the rows were walked: every row read back
// into a list, then the file of the list.
debits::SepaFileResult heldFileStep(const QString &data, long long count, double *readSeconds, long *readPeakKb)
{
    const auto readStart = benchsupport::Clock::now();
    QList<debits::SepaDebit> rows;
    {
        BEITKASS work;
        dbf::Status read;
        rows = debits::readSepaDebits(work, {}, &read);
        data::closeRead(work);
        if (!read.isOk() || rows.size() != count) {
            debits::SepaFileResult failed;
            failed.error = QStringLiteral("read back: ") + QString::fromStdString(read.toString());
            return failed;
        }
    }
    *readSeconds = benchsupport::secondsSince(readStart);
    *readPeakKb = statusKb("VmHWM:");
    return debits::createSepaFile(fileRequest(data), rows);
}

// The file step as the member run takes it: the rows walked where they lie, once to check
// them (the organisation's id told once, as the run window does) and once into the file.
debits::SepaFileResult walkedFileStep(const QString &data, double *checkSeconds)
{
    const auto checkStart = benchsupport::Clock::now();
    BEITKASS work;
    const debits::WorkTableDebits rows(work);
    const debits::SepaFileRequest request = fileRequest(data);
    QString passedId, wrongId;
    const debits::CheckedWalk checked = debits::checkDebits(rows, request.version, [&](const debits::SepaDebit &d) {
        if (wrongId.isEmpty() && d.creditorId != passedId) {
            wrongId = debits::creditorIdProblem(d.creditorId, request.version);
            passedId = d.creditorId;
        }
    });
    *checkSeconds = benchsupport::secondsSince(checkStart);
    debits::SepaFileResult r;
    if (!checked.status.isOk() || !wrongId.isEmpty())
        r.error = QStringLiteral("check: ") + QString::fromStdString(checked.status.toString()) + wrongId;
    else
        r = debits::createSepaFile(request, checked);
    data::closeRead(work);
    return r;
}

// The child's job "filestep <way> <count> <dir>": with <dir> as the data directory (its work
// table written, MITGLIED.INI beside the file, the transfer directory "uebergabe" in it), the
// whole file step from the work table on, the <way> "held" or "walked". Prints its seconds,
// those of the read back when it is a step of its own, and the peak.
int runFileStep(const std::string &job)
{
    std::istringstream in(job);
    std::string kind, way, dir;
    long long count = 0;
    in >> kind >> way >> count >> dir;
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
    // Memory the step itself did not take: the application, the libraries.
    std::printf("start_kb=%ld\n", residentKb());
    double readSeconds = -1;
    long readPeakKb = -1;
    const auto start = benchsupport::Clock::now();
    const debits::SepaFileResult r =
        way == "held" ? heldFileStep(data, count, &readSeconds, &readPeakKb) : walkedFileStep(data, &readSeconds);
    const double seconds = benchsupport::secondsSince(start);
    if (!r.ok() || r.written != count) {
        std::fprintf(stderr, "%s\n", qPrintable(r.error));
        return 2;
    }
    if (way == "held")
        std::printf("read_s=%.6f\nread_hwm_kb=%ld\n", readSeconds, readPeakKb);
    else
        std::printf("check_s=%.6f\n", readSeconds);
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

void BM_SepaFileStep(benchmark::State &state, const std::string &way)
{
    const QString schema = state.range(0) <= 100000 ? schemaPath() : QString();
    double step = 0, readBack = 0, parse = 0, check = 0;
    bool checkKilled = false;
    benchsupport::ChildRun run;
    for (auto _ : state) {
        benchsupport::TempDir dir("sepastep");
        writeWorkTable(QString::fromStdString(dir.path()) + QLatin1Char('/'), state.range(0));
        run = benchsupport::runChild("filestep " + way + ' ' + std::to_string(state.range(0)) + ' ' + dir.path());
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
        readBack += counterOf(run.output, way == "held" ? "read_s=" : "check_s=");
        parse += p;
    }
    const double n = double(state.iterations());
    state.counters["peak_MB"] = run.peakMb;
    state.counters["start_MB"] = counterOf(run.output, "start_kb=") / 1024.0;
    if (way == "held") {
        state.counters["read_peak_MB"] = counterOf(run.output, "read_hwm_kb=") / 1024.0;
        state.counters["read_back_s"] = readBack / n;
    } else {
        state.counters["check_pass_s"] = readBack / n;
    }
    state.counters["step_s"] = step / n;
    state.counters["xmllint_s"] = parse / n;
    state.counters["step_over_parse"] = step / parse;
    if (state.range(0) > 100000)
        state.SetLabel("schema_s measured at 100,000 debits only");
    else if (schema.isEmpty())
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
        for (const char *way : {"walked", "held"}) {
            auto *step = benchmark::RegisterBenchmark(std::string(way) == "held" ? "SepaFileStepHeld" : "SepaFileStep",
                                                      BM_SepaFileStep, std::string(way));
            for (int64_t count : benchsupport::recordCounts())
                step->Arg(count);
            step->ArgName("debits")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
        }
    });
}
