// The file step of a DTAUS run over a work table of 100,000 debits (1,000,000 with
// QUENDEL_BENCH_LARGE=1): the debits read from BEITKASS in its first order as the run reads
// them, then "dtaus1.txt" written from them. Each run is a process of its own, so its peak
// resident memory is the step's alone. Reported per size: read_s, write_s, the file's MB
// and the child's peak_MB (the iteration time is the read and the write together).
#include "benchsupport.h"
#include "core/globalstore.h"
#include "data/duestables.h"
#include "debits/dtaus.h"
#include "debits/dtausrun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <sstream>

namespace {

const debits::DtausOriginator kOriginator{QStringLiteral("Kreisverband Nord"), QStringLiteral("37050198"),
                                          QStringLiteral("1234567")};

// The BEITKASS rows of a member run: each with its own name, account and amount.
debits::DtausWorkRow workRow(long long n)
{
    debits::DtausWorkRow r;
    r.personNumber = n;
    r.name = QStringLiteral("MUSTERMANN-%1").arg(n);
    r.firstName = QStringLiteral("ERIKA");
    r.cashier = QStringLiteral("BLA");
    r.label = QStringLiteral("Beitrag 3/16");
    r.amount = rt::Decimal::fromMantissa(500 + n % 9000, 2);
    r.euro = r.amount;
    r.bankCode = QStringLiteral("37050198");
    r.bank = QStringLiteral("Sparkasse K\u00f6lnBonn");
    r.account = QString::number(1000000 + n % 8999999);
    r.paymentCode = QStringLiteral("4");
    return r;
}

// A data directory whose BEITKASS holds `count` debit rows (made once per size).
const benchsupport::TempDir &dataSet(int64_t count)
{
    static std::map<int64_t, std::unique_ptr<benchsupport::TempDir>> sets;
    auto &set = sets[count];
    if (set)
        return *set;
    set = std::make_unique<benchsupport::TempDir>("dtausbench");
    SETGLOBAL(rt::Symbol("DBF"), rt::Value(QString::fromStdString(set->path()) + QLatin1Char('/')));
    BEITKASS kass;
    if (!kass.USED())
        std::abort();
    constexpr int64_t kChunk = 10000; // the rows of a million would not fit beside the table
    for (int64_t from = 0; from < count; from += kChunk) {
        QList<debits::DtausWorkRow> rows;
        for (int64_t n = from; n < std::min(count, from + kChunk); ++n)
            rows << workRow(n + 1);
        if (!debits::appendWorkRows(kass, debits::WorkTable::Beitkass, rows).isOk() || !kass.COMMIT())
            std::abort();
    }
    if (!kass.CLOSE())
        std::abort();
    return *set;
}

// The child's job "<dir>": reads the debits, writes the file, prints its figures.
int runJob(const std::string &job)
{
    const QString dir = QString::fromStdString(job);
    SETGLOBAL(rt::Symbol("DBF"), rt::Value(dir + QLatin1Char('/')));
    const auto start = benchsupport::Clock::now();
    BEITKASS kass;
    const dbf::Result<QList<debits::DtausDebit>> debits = debits::readWorkDebits(kass);
    if (!debits)
        return 1;
    const double read = benchsupport::secondsSince(start);
    QFile::remove(QDir(dir).filePath(QString::fromLatin1(debits::kDtausFileName))); // a run before this one's
    const auto written = benchsupport::Clock::now();
    const debits::DtausResult file = debits::writeDtausFile(dir, kOriginator, *debits, rt::Date::fromYmd(2016, 8, 15));
    if (!file.ok() || file.totals.count != debits->size())
        return 2;
    std::printf("read_s=%f\nwrite_s=%f\nfile_mb=%f\n", read, benchsupport::secondsSince(written),
                double(QFileInfo(file.path).size()) / (1024.0 * 1024.0));
    benchsupport::reportPeakMemory();
    return 0;
}

double figure(const std::string &output, const char *name)
{
    const size_t at = output.find(name);
    return at == std::string::npos ? 0 : std::atof(output.c_str() + at + std::strlen(name));
}

void BM_DtausFileStep(benchmark::State &state)
{
    const std::string dir = dataSet(state.range(0)).path();
    benchsupport::ChildRun run;
    for (auto _ : state) {
        run = benchsupport::runChild(dir);
        if (!run.ok)
            return state.SkipWithError("the DTAUS file was not written");
        state.SetIterationTime(figure(run.output, "read_s=") + figure(run.output, "write_s="));
    }
    state.counters["read_s"] = figure(run.output, "read_s=");
    state.counters["write_s"] = figure(run.output, "write_s=");
    state.counters["file_MB"] = figure(run.output, "file_mb=");
    state.counters["peak_MB"] = run.peakMb;
}

} // namespace

int main(int argc, char **argv)
{
    if (const std::string job = benchsupport::childJob(); !job.empty()) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        rt::applyGermanDefaults();
        return runJob(job);
    }
    return benchsupport::runGuiBenchmarks(argc, argv, [] {
        auto *b = benchmark::RegisterBenchmark("DtausFileStep", BM_DtausFileStep);
        for (int64_t count : benchsupport::recordCounts())
            b->Arg(count);
        b->ArgName("debits")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
    });
}
