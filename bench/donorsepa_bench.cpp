// The monthly donor SEPA run over 100,000 donors who all give monthly by bank debit (and
// 1,000,000 with QUENDEL_BENCH_LARGE=1): the search into the work table, the booking of one
// donation each and the pain.008 file, against the quarter booking of as many members plus
// the member SEPA file of as many debits (those the donor run's work table held). Reported
// per size: donor_run_s, member_s (booking plus file step) and their ratio donor_over_member
// (goal: at most 1), and the steps of each side.
#include "benchsupport.h"
#include "duesbenchdata.h"
#include "sepabenchdata.h"

#include "core/globalstore.h"
#include "core/settingsfiles.h"
#include "data/donationtables.h"
#include "data/membertables.h"
#include "datagen/donationtables.h"
#include "debits/donorsepa.h"
#include "debits/sepadebit.h"
#include "dues/ledgerrows.h"
#include "dues/quarterbooking.h"

#include <QTimeZone>

namespace {

// Files of a data directory that a run rewrites, removed before the next one.
void removeFiles(const QString &directory, const QStringList &patterns)
{
    QDir d(directory);
    for (const QString &f : d.entryList(patterns, QDir::Files))
        QFile::remove(d.filePath(f));
}

// A data directory with `count` monthly bank-debit donors and their bag, the transfer
// directory and MITGLIED.INI naming it.
QString donorDirectory(uint32_t count)
{
    static std::map<uint32_t, std::unique_ptr<QTemporaryDir>> made;
    auto &dir = made[count];
    if (dir)
        return dir->path() + QLatin1Char('/');
    dir = std::make_unique<QTemporaryDir>();
    const QString path = dir->filePath(QStringLiteral("Spender.dbf"));
    if (dbf::Status st = datagen::generateDonorTable(path.toStdString(), count, 4712, true); !st.isOk())
        fail(st.toString());
    const framework::RebuildOutcome built =
        framework::rebuildBags(path, dir->path(), data::tableInfo("SPENDER").indexes);
    if (built.result != framework::RebuildResult::Rebuilt)
        fail("donor bag: " + built.detail.toStdString());
    QDir(dir->path()).mkpath(QStringLiteral("uebergabe"));
    return dir->path() + QLatin1Char('/');
}

void useSettings(const QString &directory)
{
    SETGLOBAL(rt::Symbol("DBF"), rt::Value(directory));
    const QString ini = directory + QStringLiteral("MITGLIED.INI");
    QFile f(ini);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        fail("ini");
    f.write(QStringLiteral("[Uebergabe]\nUeberga=%1uebergabe\n").arg(directory).toUtf8());
    f.close();
    MITGLIEDINI().INIT(ini);
}

debits::SepaFileRequest fileRequest(const QString &directory)
{
    debits::SepaFileRequest r;
    r.version = debits::PainVersion::V27;
    r.collectionDate = rt::Date::fromYmd(2026, 3, 2);
    r.created = QDateTime(QDate(2026, 2, 20), QTime(9, 0), QTimeZone::utc());
    r.creditor = {QStringLiteral("Förderverein Nord"), QStringLiteral("DE89370400440532013000"),
                  QStringLiteral("COBADEFF")};
    r.outputDirectory = directory;
    r.confirmReplace = [](const QString &) { return true; };
    return r;
}

// Seconds of the donor run's steps: the search into the work table, reading it back, and the
// file step (booking and file), and of the booking within it.
struct DonorSteps
{
    double search = 0, readBack = 0, file = 0, booking = 0;
};

// Seconds of the member side: the quarter booking, and the file step: reading the work table
// back as the member run's window does, and the file.
struct MemberSteps
{
    double booking = 0, readBack = 0, file = 0;
};

// The donor run; `rows` gets what its work table held, the debits of the member file.
double donorRun(const QString &directory, long long *booked, QList<debits::SepaDebit> *rows, DonorSteps *steps)
{
    removeFiles(directory, {QStringLiteral("Spenden.*"), QStringLiteral("BeitKass.*"), QStringLiteral("dta*.xml"),
                            QStringLiteral("SepaNum.*")});
    removeFiles(directory + QStringLiteral("uebergabe"), {QStringLiteral("*")});
    {
        SPENDEN donations; // made empty with its bag
        BEITKASS work;
        if (!donations.USED() || !work.USED())
            fail("tables");
        data::closeRead(donations);
        data::closeRead(work);
    }
    const auto start = benchsupport::Clock::now();
    const debits::DonorSepaPeriod period =
        *debits::donorSepaPeriod(debits::DonorSepaRun::Monthly, QStringLiteral("03.2026"));
    debits::SepaSearchInput input;
    input.version = debits::PainVersion::V27;
    input.yearText = period.text;
    input.collection = rt::Date::fromYmd(2026, 3, 2);
    input.sequenceText = QStringLiteral("Folgelastschrift");
    input.runDate = rt::Date::fromYmd(2026, 2, 20);
    input.creditorId = QStringLiteral("DE98ZZZ09999999999");
    BEITKASS work;
    const debits::DonorSepaSelection selected = debits::selectDonorDebits(work, period, input);
    if (!selected.selection.status.isOk())
        fail(selected.selection.status.toString());
    const auto searched = benchsupport::Clock::now();
    steps->search += std::chrono::duration<double>(searched - start).count();
    *rows = debits::readSepaDebits(work);
    const auto read = benchsupport::Clock::now();
    steps->readBack += std::chrono::duration<double>(read - searched).count();
    const debits::DonorSepaFileResult file =
        debits::createDonorSepaFile(period, fileRequest(directory), *rows, [&](debits::DonorSepaStep step) {
            if (step == debits::DonorSepaStep::Booked)
                steps->booking += benchsupport::secondsSince(read);
        });
    if (!file.ok())
        fail(file.error.toStdString());
    steps->file += benchsupport::secondsSince(read);
    if (!work.CLOSE())
        fail("work table");
    *booked = file.booked;
    return benchsupport::secondsSince(start);
}

// The member side; its work table holds the debits the donor run's work table held.
double memberRun(const QString &directory, uint32_t count, const QString &workFrom, MemberSteps *steps)
{
    freshLedger(directory);
    removeFiles(directory, {QStringLiteral("BeitKass.*")});
    for (const QString &name : {QStringLiteral("BeitKass.dbf"), QStringLiteral("BeitKass.cdx")})
        if (!QFile::copy(workFrom + name, directory + name))
            fail("work table copy");
    removeFiles(directory, {QStringLiteral("dta*.xml"), QStringLiteral("SepaNum.*")});
    removeFiles(directory + QStringLiteral("uebergabe"), {QStringLiteral("*")});
    const auto start = benchsupport::Clock::now();
    dues::BookingRequest request;
    request.quarter = *dues::parseQuarter(QStringLiteral("1.2026"));
    request.club = QStringLiteral("Nord");
    request.cashier = QStringLiteral("K01");
    request.today = rt::Date::fromYmd(2026, 2, 20);
    {
        MITGLIED members;
        dues::LedgerRows ledger;
        const dues::BookingResult result = dues::bookQuarter(members, ledger, request);
        if (!result.status.isOk() || result.rows != static_cast<int>(count) || !ledger.CLOSE() || !members.CLOSE())
            fail("booking: " + result.status.toString());
    }
    const auto booked = benchsupport::Clock::now();
    steps->booking += std::chrono::duration<double>(booked - start).count();
    QList<debits::SepaDebit> debits;
    {
        BEITKASS work;
        debits = debits::readSepaDebits(work);
        data::closeRead(work);
    }
    if (debits.size() != qsizetype(count))
        fail("member work table");
    const auto read = benchsupport::Clock::now();
    steps->readBack += std::chrono::duration<double>(read - booked).count();
    const debits::SepaFileResult file = debits::createSepaFile(fileRequest(directory), debits);
    if (!file.ok())
        fail(file.error.toStdString());
    steps->file += benchsupport::secondsSince(read);
    return benchsupport::secondsSince(start);
}

void BM_MonthlyDonorRunVsMemberRun(benchmark::State &state)
{
    const uint32_t count = uint32_t(state.range(0));
    const QString donors = donorDirectory(count);
    const QString members = dataDirectory(count);
    QDir(members).mkpath(QStringLiteral("uebergabe"));
    QList<debits::SepaDebit> debits;
    double donorSeconds = 0, memberSeconds = 0;
    long long booked = 0;
    DonorSteps steps;
    MemberSteps memberSteps;
    // The side that runs second finds the page cache as the first left it: the sides take
    // turns (the member side needs the donor run's work table, so the donor side begins).
    bool donorFirst = true;
    for (auto _ : state) {
        double d = 0, m = 0;
        const auto donorSide = [&] {
            useSettings(donors);
            d = donorRun(donors, &booked, &debits, &steps);
        };
        const auto memberSide = [&] {
            useSettings(members);
            m = memberRun(members, count, donors, &memberSteps);
        };
        if (donorFirst) {
            donorSide();
            memberSide();
        } else {
            memberSide();
            donorSide();
        }
        donorFirst = !donorFirst;
        state.SetIterationTime(d);
        donorSeconds += d;
        memberSeconds += m;
    }
    MITGLIEDINI().INIT(QString());
    const double n = double(state.iterations());
    state.counters["booked"] = double(booked);
    state.counters["donor_run_s"] = donorSeconds / n;
    state.counters["member_s"] = memberSeconds / n;
    state.counters["search_s"] = steps.search / n;
    state.counters["read_back_s"] = steps.readBack / n;
    state.counters["file_step_s"] = steps.file / n;
    state.counters["donor_booking_s"] = steps.booking / n;
    state.counters["member_booking_s"] = memberSteps.booking / n;
    state.counters["member_read_back_s"] = memberSteps.readBack / n;
    state.counters["member_file_s"] = memberSteps.file / n;
    // Without the pain.008 files, which both sides write alike (and whose time swings most):
    // the search, read-back and booking against the quarter booking and the read-back.
    state.counters["without_files_ratio"] =
        (steps.search + steps.readBack + steps.booking) / (memberSteps.booking + memberSteps.readBack);
    state.counters["donor_over_member"] = donorSeconds / memberSeconds;
}

// The checks a debit passes before the file holds it, which the donor run makes at the
// search, the booking and the file: `count` valid debits each time.
void BM_DebitChecks(benchmark::State &state)
{
    const QList<debits::SepaDebit> rows = makeDebits(state.range(0));
    for (auto _ : state) {
        const debits::CheckedDebits checked = debits::checkDebits(rows, debits::PainVersion::V27);
        if (checked.passed.rows().size() != rows.size())
            fail("checks refused a valid debit");
        benchmark::DoNotOptimize(checked.passed.rows().data());
    }
}

} // namespace

int main(int argc, char **argv)
{
    return benchsupport::runGuiBenchmarks(argc, argv, [] {
        auto *b = benchmark::RegisterBenchmark("MonthlyDonorRunVsMemberRun", BM_MonthlyDonorRunVsMemberRun);
        for (int64_t count : benchsupport::recordCounts())
            b->Arg(count);
        b->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8); // each side first four times
        auto *checks = benchmark::RegisterBenchmark("DebitChecks", BM_DebitChecks);
        for (int64_t count : benchsupport::recordCounts())
            checks->Arg(count);
        checks->Unit(benchmark::kMillisecond);
    });
}
