// The IBAN conversion of 100,000 members who all pay by bank debit beside the quarter
// booking of the same members, in one run: both read every member in name order and write
// one field of each under its lock (the IBAN; the booking's mark "CASH", besides its ledger
// row). Reported: both times and the ratio conversion / booking, which is to stay at most 1.
// 1,000,000 members as well when QUENDEL_BENCH_LARGE is set.
#include "benchsupport.h"
#include "core/globalstore.h"
#include "data/duestables.h"
#include "data/membertables.h"
#include "data/tablecatalogue.h"
#include "datagen/membertable.h"
#include "dues/ledgerrows.h"
#include "dues/quarterbooking.h"
#include "duesbenchdata.h"
#include "framework/bagrebuild.h"
#include "iban/conversion.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace {

// `count` bank-debit members of club "Nord", quarterly, not yet booked ("SOLL"), without
// IBAN, with their index bag.
void memberTable(const QString &directory, uint32_t count)
{
    writeMemberTable(directory, count, "SOLL",
                     {{"Verein", "Nord"}, {"Kassierer", "BLA"}, {"Beitfris", "M"}, {"Zahlweise", "4"}, {"Iban", ""}});
}

void BM_IbanConversionVsQuarterBooking(benchmark::State &state)
{
    const uint32_t count = uint32_t(state.range(0));
    QTemporaryDir pristineDir, workDir;
    const QString pristine = pristineDir.path() + QLatin1Char('/');
    const QString work = workDir.path() + QLatin1Char('/');
    memberTable(pristine, count);
    SETGLOBAL(rt::Symbol("DBF"), rt::Value(work));
    dues::BookingRequest request;
    request.quarter = *dues::parseQuarter(QStringLiteral("2.2025"));
    request.club = QStringLiteral("Nord");
    request.cashier = QStringLiteral("BLA");
    request.today = rt::Date::fromYmd(2025, 5, 20);
    double booking = 0;
    double conversion = 0;
    for (auto _ : state) {
        copyMembers(pristine, work);
        freshLedger(work);
        auto start = benchsupport::Clock::now();
        {
            MITGLIED members;
            dues::LedgerRows ledger;
            const dues::BookingResult result = dues::bookQuarter(members, ledger, request);
            if (!result.status.isOk() || result.marked != int(count) || !ledger.CLOSE() || !members.CLOSE())
                fail("booking: " + result.status.toString());
        }
        booking += benchsupport::secondsSince(start);

        copyMembers(pristine, work);
        start = benchsupport::Clock::now();
        {
            MITGLIED members;
            const iban::ConversionResult result =
                iban::convertTable(members, QStringLiteral("Miname"), iban::Target::Iban, nullptr,
                                   QStringLiteral("IBAN-Nummer für Mitglied "));
            if (!result.status.isOk() || result.written != count || !members.CLOSE())
                fail("conversion: " + result.status.toString());
        }
        conversion += benchsupport::secondsSince(start);
    }
    const double n = double(state.iterations());
    state.counters["booking_s"] = booking / n;
    state.counters["conversion_s"] = conversion / n;
    state.counters["ratio"] = conversion / booking;
}
BENCHMARK(BM_IbanConversionVsQuarterBooking)
    ->Apply([](benchmark::internal::Benchmark *b) {
        b->ArgNames({"members"});
        for (int64_t n : benchsupport::recordCounts())
            b->Args({n});
    })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace

BENCHMARK_MAIN();
