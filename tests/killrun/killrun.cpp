// A booking run in a process of its own that kills itself with SIGKILL on the given
// progress step, as a workstation switched off mid-run: the tests of the run windows start
// it, then finish the run through the window. The run goes through the run core, as the
// run step's does: its lock, its note, and the service killed inside.
//
//   killrun <data dir> <kill at step> <run> <args...>
//     (a quarter booking killed at step -n dies when its n-th batch of rows is on disk,
//     before their marks)
//     quarter|newmembers <q.yyyy> <club> <cashier> <note text>
//     donations <q.yyyy> <cashier> <note text>
//     receipts <yyyy> <first number> <note text>
//     donorsepa <Monat|Quartal> <period> <batch|booked|copied|delivered|counted>
//     (the file step of a donor SEPA run over its search, killed when it reaches the step
//     for the <kill at step>-th time)
//     sepafile <year>
//     (the file step of the member SEPA run over its search, killed once its copy is in the
//     transfer directory, before the counter moves on)
#include "core/globalstore.h"
#include "core/settingsfiles.h"
#include "data/donationtables.h"
#include "data/duestables.h"
#include "data/membertables.h"
#include "data/records.h"
#include "data/runcore.h"
#include "debits/donorsepa.h"
#include "debits/sepasearch.h"
#include "debits/sepaworktable.h"
#include "donors/donationbooking.h"
#include "donors/yearlyreceipts.h"
#include "dues/ledgerrows.h"
#include "dues/quarterbooking.h"
#include "framework/worktablerun.h"
#include "platform/dbf/dbfilespec.h"

#include <QCoreApplication>
#include <QDir>
#include <QTimeZone>

#include <csignal>
#include <cstdio>
#include <functional>

namespace {

QString pathOf(const DBSERVER &s)
{
    return QString::fromStdString(data::pathOf(s));
}

int fail(const char *what)
{
    std::fprintf(stderr, "killrun: %s\n", what);
    return 2;
}

// Runs `service` through the run core: lock, note begun, the service, note finished when it
// ran through. An empty `runName` keeps no note (a step whose journal is its own).
int runThroughCore(const QString &lockPath, const QString &runName, const QString &what,
                   const std::function<bool()> &service, const char *failed)
{
    data::RunCore core(lockPath, runName, what);
    bool started = false;
    const dbf::Status ran = core.run([&](data::RunCore &) {
        started = true;
        return service() ? dbf::Status() : dbf::Status(dbf::Code::Io, lockPath.toStdString(), failed);
    });
    if (ran.isOk())
        return 0;
    if (!started)
        return fail(ran.code() == dbf::Code::Locked ? "run lock held" : "note not written");
    return fail(failed);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 5)
        return fail("too few arguments");
    SETGLOBAL(rt::Symbol("DBF"), rt::Value(args[1] + QLatin1Char('/')));
    const long long killAt = args[2].toLongLong();
    const QString run = args[3];
    long long steps = 0;
    const auto progress = [&](const QString &) {
        if (++steps == killAt)
            std::raise(SIGKILL);
    };

    if ((run == QLatin1String("quarter") || run == QLatin1String("newmembers")) && args.size() == 8) {
        MITGLIED members;
        dues::LedgerRows ledger;
        if (!members.USED() || !ledger.USED())
            return fail("tables not open");
        const QString name =
            run == QLatin1String("quarter") ? QStringLiteral("Quartbuch") : QStringLiteral("Quartneumitglied");
        dues::BookingRequest request;
        request.kind = run == QLatin1String("quarter") ? dues::BookingKind::Quarter : dues::BookingKind::NewMembers;
        request.quarter = *dues::parseQuarter(args[4]);
        request.club = args[5];
        request.cashier = args[6];
        request.today = rt::Date::today();
        long long batches = 0;
        request.rowsWritten = [&] {
            if (killAt < 0 && ++batches == -killAt)
                std::raise(SIGKILL);
        };
        return runThroughCore(
            pathOf(ledger), name, args[7],
            [&] { return dues::bookQuarter(members, ledger, request, progress).status.isOk(); }, "booking failed");
    }
    if (run == QLatin1String("donations") && args.size() == 7) {
        const donors::BookingRequest request{donors::BookingRun::QuarterAll, args[4], args[5], QString(),
                                             rt::Date::today()};
        const SPENDEN donations;
        return runThroughCore(
            pathOf(donations), QStringLiteral("Spendbuch"), args[6],
            [&] {
                return bool(donors::bookDonations(request, *donors::bookingPeriod(request.run, args[4]), progress));
            },
            "booking failed");
    }
    if (run == QLatin1String("receipts") && args.size() == 7) {
        donors::YearlyRunInput input{QStringLiteral("50.00"),
                                     args[4],
                                     args[5],
                                     rt::Date::fromYmd(2025, 12, 31),
                                     rt::Date::fromYmd(2026, 1, 20),
                                     QStringLiteral("Vorstand"),
                                     std::nullopt};
        const std::optional<donors::YearlyRun> checked = donors::checkYearlyRun(input, nullptr);
        if (!checked)
            return fail("inputs refused");
        const SPENDENQUITTUNG receipts;
        return runThroughCore(
            pathOf(receipts), QStringLiteral("Spendquit"), args[6],
            [&] { return bool(donors::runYearlyReceipts(*checked, false, progress)); }, "run failed");
    }
    if (run == QLatin1String("donorsepa") && args.size() == 7) {
        const debits::DonorSepaRun kind =
            args[4] == QLatin1String("Monat") ? debits::DonorSepaRun::Monthly : debits::DonorSepaRun::Quarterly;
        const std::optional<debits::DonorSepaPeriod> period = debits::donorSepaPeriod(kind, args[5]);
        const QString at = args[6];
        const debits::DonorSepaStep stopAt = at == QLatin1String("batch")       ? debits::DonorSepaStep::BatchBooked
                                             : at == QLatin1String("booked")    ? debits::DonorSepaStep::Booked
                                             : at == QLatin1String("copied")    ? debits::DonorSepaStep::Copied
                                             : at == QLatin1String("delivered") ? debits::DonorSepaStep::Delivered
                                                                                : debits::DonorSepaStep::Counted;
        if (!period)
            return fail("period refused");
        MITGLIEDINI().INIT(QDir(args[1]).filePath(QStringLiteral("MITGLIED.INI")));
        debits::SepaSearchInput input;
        input.version = debits::PainVersion::V25;
        input.yearText = args[5];
        input.collection = rt::Date::today();
        input.sequenceText = QStringLiteral("Folgelastschrift");
        input.runDate = rt::Date::today();
        input.creditorId = QStringLiteral("DE98ZZZ09999999999");
        BEITKASS work;
        if (!work.USED() || !framework::deleteAllRows(work).isOk())
            return fail("work table not emptied");
        if (!debits::selectDonorDebits(work, *period, input).selection.status.isOk())
            return fail("search failed");
        const QList<debits::SepaDebit> rows = debits::readSepaDebits(work);
        const SPENDEN donations;
        debits::SepaFileRequest request;
        request.version = input.version;
        request.collectionDate = input.collection;
        request.created = QDateTime(QDate(2026, 8, 14), QTime(10, 0), QTimeZone::utc());
        request.creditor = {QStringLiteral("Förderverein Nord"), QStringLiteral("DE89370400440532013000"),
                            QStringLiteral("COBADEFF")};
        long long reached = 0;
        // Under the donations' run lock, as the window's file step; its journal is its own.
        return runThroughCore(
            pathOf(donations), QString(), QString(),
            [&] {
                return debits::createDonorSepaFile(*period, request, rows,
                                                   [&](debits::DonorSepaStep step) {
                                                       if (step == stopAt && ++reached == killAt)
                                                           std::raise(SIGKILL);
                                                   })
                    .ok();
            },
            "file step failed");
    }
    if (run == QLatin1String("sepafile") && args.size() == 5) {
        MITGLIEDINI().INIT(QDir(args[1]).filePath(QStringLiteral("MITGLIED.INI")));
        debits::SepaSearchInput input;
        input.version = debits::PainVersion::V27;
        input.yearText = args[4];
        input.year = args[4].toInt();
        input.collection = rt::Date::today();
        input.sequenceText = QStringLiteral("Folgelastschrift");
        input.runDate = rt::Date::today();
        input.creditorId = QStringLiteral("DE98ZZZ09999999999");
        BEITKASS work;
        if (!work.USED() || !framework::deleteAllRows(work).isOk())
            return fail("work table not emptied");
        MITGLIED members;
        if (!members.USED() || !debits::selectMemberDebits(members, work, input).status.isOk())
            return fail("search failed");
        const QList<debits::SepaDebit> rows = debits::readSepaDebits(work);
        debits::SepaFileRequest request;
        request.version = input.version;
        request.collectionDate = input.collection;
        request.created = QDateTime(QDate(2026, 8, 14), QTime(10, 0));
        request.creditor = {QStringLiteral("Förderverein Nord"), QStringLiteral("DE89370400440532013000"),
                            QStringLiteral("COBADEFF")};
        request.delivered = [&] {
            if (killAt == 1)
                std::raise(SIGKILL);
        };
        const debits::SepaFileResult result = debits::createSepaFile(request, rows);
        return result.ok() ? 0 : fail("file step failed");
    }
    return fail("unknown run");
}
