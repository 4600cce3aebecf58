// A booking run in a process of its own that kills itself with SIGKILL on the given
// progress step, as a workstation switched off mid-run: the tests of the run windows start
// it, then finish the run through the window. It takes the run lock and notes the run as
// begun, as the run step does.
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
#include "data/worktablelock.h"
#include "debits/donorsepa.h"
#include "debits/sepasearch.h"
#include "debits/sepaworktable.h"
#include "donors/donationbooking.h"
#include "donors/yearlyreceipts.h"
#include "dues/ledgerrows.h"
#include "dues/quarterbooking.h"
#include "framework/runstep.h"
#include "framework/worktablerun.h"
#include "platform/dbf/dbfilespec.h"

#include <QCoreApplication>
#include <QDir>
#include <QTimeZone>

#include <csignal>
#include <cstdio>

namespace {

QString pathOf(DBSERVER &s)
{
    return s.FILESPEC() ? s.FILESPEC()->FULLPATH() : QString();
}

int fail(const char *what)
{
    std::fprintf(stderr, "killrun: %s\n", what);
    return 2;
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
        auto lock = data::WorkTableLock::acquire(pathOf(ledger).toStdString());
        if (!lock)
            return fail("run lock held");
        const QString name =
            run == QLatin1String("quarter") ? QStringLiteral("Quartbuch") : QStringLiteral("Quartneumitglied");
        if (!framework::noteRunBegun(pathOf(ledger), name, args[7]).isOk())
            return fail("note not written");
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
        const dues::BookingResult result = dues::bookQuarter(members, ledger, request, progress);
        return result.status.isOk() ? 0 : fail("booking failed");
    }
    if (run == QLatin1String("donations") && args.size() == 7) {
        const donors::BookingRequest request{donors::BookingRun::QuarterAll, args[4], args[5], QString(),
                                             rt::Date::today()};
        SPENDEN donations;
        auto lock = data::WorkTableLock::acquire(pathOf(donations).toStdString());
        if (!lock)
            return fail("run lock held");
        if (!framework::noteRunBegun(pathOf(donations), QStringLiteral("Spendbuch"), args[6]).isOk())
            return fail("note not written");
        const auto outcome = donors::bookDonations(request, *donors::bookingPeriod(request.run, args[4]), progress);
        return outcome ? 0 : fail("booking failed");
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
        SPENDENQUITTUNG receipts;
        auto lock = data::WorkTableLock::acquire(pathOf(receipts).toStdString());
        if (!lock)
            return fail("run lock held");
        if (!framework::noteRunBegun(pathOf(receipts), QStringLiteral("Spendquit"), args[6]).isOk())
            return fail("note not written");
        const auto result = donors::runYearlyReceipts(*checked, false, progress);
        return result ? 0 : fail("run failed");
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
        SPENDEN donations;
        auto lock = data::WorkTableLock::acquire(pathOf(donations).toStdString());
        if (!lock)
            return fail("run lock held");
        debits::SepaFileRequest request;
        request.version = input.version;
        request.collectionDate = input.collection;
        request.created = QDateTime(QDate(2026, 8, 14), QTime(10, 0), QTimeZone::utc());
        request.creditor = {QStringLiteral("Förderverein Nord"), QStringLiteral("DE89370400440532013000"),
                            QStringLiteral("COBADEFF")};
        long long reached = 0;
        const auto result = debits::createDonorSepaFile(*period, request, rows, [&](debits::DonorSepaStep step) {
            if (step == stopAt && ++reached == killAt)
                std::raise(SIGKILL);
        });
        return result.ok() ? 0 : fail("file step failed");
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
