// The donor SEPA runs' periods and texts, and the parts their search, booking and note share
// (donorsepaparts.h).
#include "debits/donorsepa.h"

#include "data/donationtables.h"
#include "data/donordue.h"
#include "data/records.h"
#include "debits/donorsepaparts.h"
#include "platform/dbf/dbserver.h"

namespace debits {

namespace donorsepa {

// Any run but Monthly counts as quarterly, here and in the next two functions, so a new run needs
// a branch in all three.
core::PeriodKind kindOf(DonorSepaRun run)
{
    return run == DonorSepaRun::Monthly ? core::PeriodKind::Month : core::PeriodKind::Quarter;
}

// Bookings are both looked up and written through this name, so the two cannot use different
// columns.
const char *periodField(DonorSepaRun run)
{
    return run == DonorSepaRun::Monthly ? "MONAT" : "VIERTEL";
}

QString codeOf(DonorSepaRun run)
{
    return run == DonorSepaRun::Monthly ? QStringLiteral("P") : QStringLiteral("Q");
}

// Skips everything but digits, so padding does no harm and a blank gives 0. Pass whole numbers
// only: "1.5" would give 15.
long long digitsValue(std::string_view text)
{
    long long value = 0;
    for (char c : text)
        if (c >= '0' && c <= '9')
            value = value * 10 + (c - '0');
    return value;
}

// The day is handed over untrimmed and as a view, so a visitor that keeps it must copy it.
dbf::Status forEachDonationOf(DonorSepaRun run, const QString &periodText,
                              const std::function<void(long long recno, long long person, std::string_view day)> &visit)
{
    SPENDEN donations;
    if (!donations.USED())
        return data::failureOf(donations, "Spenden.dbf not open");
    auto scan = data::FileScan::open(donations);
    // Closed before the scan is checked, so a failed open closes the table too.
    data::closeRead(donations);
    if (!scan)
        return scan.status();
    const int person = scan->fieldIndex("lfd_nr_per");
    const int slot = scan->fieldIndex(periodField(run));
    const int day = scan->fieldIndex("spendtag");
    if (person < 0 || slot < 0 || day < 0)
        return dbf::Status(dbf::Code::Corrupt, scan->path(), "donation field missing");
    const std::string text = periodText.toStdString();
    return scan->forEach([&](const data::FileScan::Record &r) {
        // Compared as text: "7.2025" would not match a stored "07.2025", so pass the text
        // donorSepaPeriod builds.
        if (r.trimmed(slot) == text)
            visit(r.recno(), digitsValue(r.trimmed(person)), r.raw(day));
    });
}

dbf::Result<std::unordered_set<long long>> personsBooked(const DonorSepaPeriod &period)
{
    std::unordered_set<long long> booked;
    // A failed read returns its status, not a partial set that would make booked donors look
    // unbooked.
    if (dbf::Status read = forEachDonationOf(
            period.run, period.text, [&](long long, long long person, std::string_view) { booked.insert(person); });
        !read.isOk())
        return read;
    return booked;
}

bool takeBack(DBSERVER &donations, const std::vector<long long> &records)
{
    bool all = true;
    // `all` stands last so that one failure does not skip the remaining records; a failed GOTO
    // does skip its own DELETE.
    for (long long recno : records)
        all = donations.GOTO(recno) && donations.DELETE() && all;
    all = donations.COMMIT() && all;
    static_cast<void>(donations.UNLOCK());
    return all;
}

QString bookingsText(long long n)
{
    return n == 1 ? QStringLiteral("eine Spendenbuchung") : QStringLiteral("%1 Spendenbuchungen").arg(n);
}

} // namespace donorsepa

std::optional<DonorSepaPeriod> donorSepaPeriod(DonorSepaRun run, const QString &typed)
{
    const std::optional<core::Period> p = core::parsePeriod(donorsepa::kindOf(run), typed.toStdString());
    if (!p)
        return std::nullopt;
    // The text comes from the parsed period, not from what was typed, so it has one spelling for
    // comparing and booking.
    return DonorSepaPeriod{run, *p, QString::fromStdString(p->text())};
}

QString donorSepaPeriodProblem(DonorSepaRun run, const QString &typed)
{
    if (donorSepaPeriod(run, typed))
        return {};
    return QString::fromStdString(core::periodInputProblem(donorsepa::kindOf(run)));
}

QString monthlyDonationText(const core::Period &m)
{
    return QStringLiteral("Spende ") + QString::fromStdString(core::monthName(m.number)) + QLatin1Char(' ') +
           QString::number(m.year);
}

QuarterShare quarterShare(int year, int quarter, const rt::Date &entry)
{
    // The donor due rule of a quarterly donor; the months are those its period names.
    const data::donor::Due due = data::donor::dueInQuarter(year, quarter, entry, QStringLiteral("Q"));
    if (!due.due())
        return {};
    QuarterShare share;
    share.period = due.period;
    const int last = quarter * 3;
    // The share runs to the quarter's end, so its first month is enough: "Januar-Maerz" starts
    // with month 1 and gives 3 - 1 + 1 = 3, "Juni" gives 6 - 6 + 1 = 1. With no match, months
    // stays 0.
    for (int from = last - 2; from <= last; ++from)
        if (due.period.startsWith(QString::fromStdString(core::monthName(from))))
            share.months = last - from + 1;
    return share;
}

} // namespace debits
