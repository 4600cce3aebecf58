// Writing the pain.008 file (version 2.7) of 100,000 debits, and with QUENDEL_BENCH_LARGE=1
// of 1,000,000, against `xmllint --noout` parsing the same file: a writer should not be
// slower than a reader of its bytes. Reported per size: write_s, xmllint_s and their ratio
// write_over_parse (goal: below 1).
#include "benchsupport.h"
#include "sepabenchdata.h"

#include "debits/sepafile.h"

#include <QDir>
#include <QProcess>
#include <QTimeZone>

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
        const auto parseStart = benchsupport::Clock::now();
        QProcess lint;
        lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), path});
        if (!lint.waitForFinished(600000) || lint.exitCode() != 0) {
            state.SkipWithError("xmllint failed or is not installed");
            return;
        }
        const double p = benchsupport::secondsSince(parseStart);
        state.SetIterationTime(w);
        writeSeconds += w;
        parseSeconds += p;
    }
    const double n = double(state.iterations());
    state.counters["write_s"] = writeSeconds / n;
    state.counters["xmllint_s"] = parseSeconds / n;
    state.counters["write_over_parse"] = writeSeconds / parseSeconds;
}

} // namespace

int main(int argc, char **argv)
{
    return benchsupport::runGuiBenchmarks(argc, argv, [] {
        auto *b = benchmark::RegisterBenchmark("Pain008WriteVsXmllint", BM_Pain008WriteVsXmllint);
        for (int64_t count : benchsupport::recordCounts())
            b->Arg(count);
        b->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
    });
}
