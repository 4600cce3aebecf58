/*
 * Books donations for the donors of one cashier and one period, and words the messages around such
 * a run. The typed text goes through bookingPeriod, whose texts are then both compared with stored
 * donations and written into new ones. donationFor decides about one donor without touching a
 * table; bookDonations walks the donors, asks it and appends what it returns. The counters
 * gathered on the way are what bookingReport turns into a sentence. Nothing is kept between calls,
 * so the request must be checked first and handed on unchanged with its period.
 */
#include "donors/donationbooking.h"

#include "core/messagetext.h"
#include "data/donationtables.h"
#include "data/donortables.h"
#include "data/records.h"
#include "donors/duerule.h"
#include "platform/dbf/dbserver.h"
#include "platform/runtime/strings.h"

#include <QSet>
#include <vector>

namespace donors {

namespace {

using data::field;

// DBF character fields are padded with blanks to their full width, so an untrimmed value would not
// equal the texts it is compared with.
QString trimmedField(DBSERVER &s, const char *name)
{
    return data::text(s, name).trimmed();
}

// Whatever is not MonthAll counts as a quarter run, so a new enumerator lands there unless this
// test changes too.
bool isQuarterRun(BookingRun run)
{
    return run != BookingRun::MonthAll;
}

} // namespace

// For a quarter run "3.2026" gives quarter "3.2026", half-year "2.2026" and year "2026", since a
// donor of that run may be booked into any one of the three fields.
std::optional<BookingPeriod> bookingPeriod(BookingRun run, const QString &text)
{
    const core::PeriodKind kind = isQuarterRun(run) ? core::PeriodKind::Quarter : core::PeriodKind::Month;
    const std::optional<core::Period> p = core::parsePeriod(kind, text.toStdString());
    if (!p)
        return std::nullopt;
    BookingPeriod out;
    out.period = *p;
    out.year = QString::number(p->year);
    // A month run leaves quarter and half-year empty; such a period must not be used with a
    // quarter run, where an empty text would equal a blank field.
    if (kind == core::PeriodKind::Month) {
        out.month = QString::fromStdString(p->text());
        return out;
    }
    out.quarter = QString::fromStdString(p->text());
    out.halfYear = QString::number(p->number <= 2 ? 1 : 2) + QLatin1Char('.') + out.year;
    return out;
}

QString defaultBookingQuarter(rt::Date today)
{
    // Integer division: March to May give 1, June to August 2, September to November 3, December
    // 4, and January and February 0.
    const int quarter = today.month() / 3;
    // February 2026 becomes "4.2025". The year is filled with zeros to four digits in both
    // branches, as the period form "q.yyyy" has it.
    if (quarter == 0)
        return QStringLiteral("4.%1").arg(today.year() - 1, 4, 10, QLatin1Char('0'));
    return QStringLiteral("%1.%2").arg(quarter).arg(today.year(), 4, 10, QLatin1Char('0'));
}

// Stops at the first problem, in the order period, booking day, cashier, club, so the user is told
// one thing at a time.
QString requestProblem(const BookingRequest &request)
{
    if (!bookingPeriod(request.run, request.periodText)) {
        const core::PeriodKind kind = isQuarterRun(request.run) ? core::PeriodKind::Quarter : core::PeriodKind::Month;
        return QString::fromStdString(core::periodInputProblem(kind));
    }
    if (request.bookingDay.isEmpty())
        return QStringLiteral("Bitte geben Sie einen gültigen Buchungstag ein.");
    if (request.cashier.trimmed().isEmpty())
        return QStringLiteral("Bitte wählen Sie die Kassierung, für die gebucht wird.");
    // The other runs ignore the club of the request: they take each donor's own club into the
    // donation.
    if (request.run == BookingRun::QuarterClub && request.club.trimmed().isEmpty())
        return QStringLiteral("Bitte wählen Sie den Verein, für den gebucht wird.");
    return {};
}

// The period must come from the same request, because the run decides which of its texts are
// compared and the others may be empty.
dbf::Result<long long> countBooked(const BookingRequest &request, const BookingPeriod &period)
{
    SPENDEN donations;
    if (!donations.USED())
        return data::failureOf(donations, "Spenden.dbf not open");
    // Every record is visited once; the order does not matter for the count, and the
    // record order needs no index.
    if (!donations.SETORDER(rt::Value(0)))
        return data::failureOf(donations, "record order of Spenden.dbf");
    const QString cashier = request.cashier.trimmed();
    const QString club = request.club.trimmed();
    long long count = 0;
    bool moved = donations.GOTOP();
    while (moved && !donations.EOF_()) {
        bool periodMatches = false;
        // One matching field is enough, since a donation of a quarter run carries its period in
        // one of the three. For "2.2026" a yearly donation booked in the first quarter counts as
        // well, because its JAHR is "2026".
        if (isQuarterRun(request.run))
            periodMatches = trimmedField(donations, "VIERTEL") == period.quarter ||
                            trimmedField(donations, "HALB") == period.halfYear ||
                            trimmedField(donations, "JAHR") == period.year;
        else
            periodMatches = trimmedField(donations, "MONAT") == period.month;
        if (periodMatches && trimmedField(donations, "KASSIERER") == cashier &&
            (request.run != BookingRun::QuarterClub || trimmedField(donations, "VEREIN") == club))
            ++count;
        moved = donations.SKIP(1);
    }
    // The loop ends at the end of the table or on a failed move; only this test tells them apart,
    // so a partial count is not returned as a result.
    if (!moved)
        return data::failureOf(donations, "read of Spenden.dbf");
    data::closeRead(donations);
    return count;
}

// The verb has to agree with the count: "ist schon" for exactly 1, "sind schon" for any other
// number.
QString alreadyBookedQuestion(const QString &typedPeriod, long long count)
{
    return QStringLiteral("Für ") + typedPeriod +
           (count == 1 ? QStringLiteral(" ist schon ") : QStringLiteral(" sind schon ")) +
           core::countOf(count, QStringLiteral("Beitrag"), QStringLiteral("Beiträge")) +
           QStringLiteral(" gebucht, weitere buchen?");
}

std::optional<DonationSlot> donationFor(const BookingRequest &request, const BookingPeriod &period,
                                        const DonorFacts &donor)
{
    if (request.run == BookingRun::QuarterClub && donor.club.trimmed() != request.club.trimmed())
        return std::nullopt;
    if (donor.cashier.trimmed() != request.cashier.trimmed())
        return std::nullopt;
    // A zero amount is turned away like a negative one, so no empty donation is written.
    if (donor.amount.sign() <= 0)
        return std::nullopt;
    // Upper case makes a stored "q" count as "Q" in the comparisons below and in the due rule.
    const QString code = rt::UPPER(donor.code.trimmed());
    // The entry date is compared with the last day of the month: for "03.2026" an entry on 15
    // March is still booked, one on 1 April is not. An empty entry date sets no limit.
    if (!isQuarterRun(request.run)) {
        if (code != QLatin1String("P"))
            return std::nullopt;
        // A month before the donor entered is owed nothing; its donation would end up on
        // a receipt for money never given.
        if (!donor.entry.isEmpty() && donor.entry > period.period.lastDay())
            return std::nullopt;
        return DonationSlot{"MONAT", period.month};
    }
    if (!dueInQuarter(period.period.year, period.period.number, donor.entry, code).due())
        return std::nullopt;
    if (code == QLatin1String("Q"))
        return DonationSlot{"VIERTEL", period.quarter};
    if (code == QLatin1String("R"))
        return DonationSlot{"HALB", period.halfYear};
    // JAHR takes each due code other than Q and R. If the due rule comes to accept a further code
    // with a field of its own, it needs a test before this line.
    return DonationSlot{"JAHR", period.year};
}

// The tests run from the widest count to the narrowest, and each message relies on the earlier
// ones having been ruled out. In a finished run due is the sum of booked and alreadyBooked.
QString bookingReport(const BookingRequest &request, const BookingOutcome &outcome)
{
    const QString period = request.periodText.trimmed();
    if (outcome.booked > 0) {
        QString text =
            (outcome.booked == 1 ? QStringLiteral("Für %1 wurde %2 gebucht.")
                                 : QStringLiteral("Für %1 wurden %2 gebucht."))
                .arg(period, core::countOf(outcome.booked, QStringLiteral("Spende"), QStringLiteral("Spenden")));
        // With 7 donors due and 2 of them left out, the text names 5 donations and then adds the 2
        // donors.
        if (outcome.alreadyBooked > 0)
            text +=
                (outcome.alreadyBooked == 1 ? QStringLiteral(" %1 war schon gebucht.")
                                            : QStringLiteral(" %1 waren schon gebucht."))
                    .arg(core::countOf(outcome.alreadyBooked, QStringLiteral("Spender"), QStringLiteral("Spender")));
        return text;
    }
    // No donor of the cashier also means none due, so this must be tested before due to name the
    // real reason. The two-argument arg fills both places in one pass, so a club name containing
    // "%2" stays as it is.
    if (outcome.ofCashier == 0)
        return request.run == BookingRun::QuarterClub
                   ? QStringLiteral("Es wurde nichts gebucht: kein Spender des Vereins „%1“ hat die Kassierung %2.")
                         .arg(request.club.trimmed(), request.cashier.trimmed())
                   : QStringLiteral("Es wurde nichts gebucht: kein Spender hat die Kassierung %1.")
                         .arg(request.cashier.trimmed());
    if (outcome.due == 0)
        return QStringLiteral("Es wurde nichts gebucht: kein Spender der Kassierung %1 ist für %2 fällig.")
            .arg(request.cashier.trimmed(), period);
    // Here donors were due but nothing was booked, so alreadyBooked equals due and cannot be 0.
    if (outcome.alreadyBooked == 1)
        return QStringLiteral("Es wurde nichts gebucht: der eine fällige Spender ist für %1 schon gebucht.")
            .arg(period);
    return QStringLiteral("Es wurde nichts gebucht: alle %1 sind für %2 schon gebucht.")
        .arg(core::countOf(outcome.alreadyBooked, QString(), QStringLiteral("fälligen Spender")), period);
}

namespace {

// The key of a donor's donation in one period field.
QString slotKey(const char *field, const QString &text, long long person)
{
    // The field name is part of the key because the same text can mean different periods:
    // "VIERTEL|1.2026|417" is a quarter, "HALB|1.2026|417" a half-year. The cashier is left out,
    // so a donation booked under another cashier also counts as held.
    return QString::fromLatin1(field) + QLatin1Char('|') + text.trimmed() + QLatin1Char('|') + QString::number(person);
}

// Every donation's key in the period fields a run writes, from one pass in record order.
dbf::Result<QSet<QString>> bookedSlots(DBSERVER &donations)
{
    if (!donations.SETORDER(rt::Value(0)))
        return data::failureOf(donations, "record order of Spenden.dbf");
    QSet<QString> found;
    const rt::Value person = data::field("LFD_NR_PER");
    bool moved = donations.GOTOP();
    while (moved && !donations.EOF_()) {
        // Donations marked deleted are passed over; otherwise those a failed run took back would
        // keep their donors from being booked again.
        if (!donations.DELETED()) {
            const long long p = donations.FIELDGET(person).toNumber().toLongLong();
            // Blank period fields give no key, so a donation enters the set just under the fields
            // it fills.
            for (const char *field : {"MONAT", "VIERTEL", "HALB", "JAHR"})
                if (const QString t = trimmedField(donations, field); !t.isEmpty())
                    found.insert(slotKey(field, t, p));
        }
        moved = donations.SKIP(1);
    }
    if (!moved)
        return data::failureOf(donations, "read of Spenden.dbf");
    return found;
}

// Appends one donation and commits it under the lock the append took.
dbf::Status appendDonation(DBSERVER &donations, const rt::Value &person, const QString &club, const rt::Date &day,
                           const rt::Decimal &amount, const DonationSlot &slot, const QString &cashier)
{
    if (!donations.APPEND())
        return data::failureOf(donations, "append to Spenden.dbf");
    // slot.field names the one period field to fill; the other three are not written.
    const std::pair<const char *, rt::Value> fields[] = {
        {"LFD_NR_PER", person},        {"VEREIN", rt::Value(club)},        {"SPENDTAG", rt::Value(day)},
        {"BETRAG", rt::Value(amount)}, {slot.field, rt::Value(slot.text)}, {"KASSIERER", rt::Value(cashier)},
    };
    // A nil result from FIELDPUT is the failure sign. The half-filled record then stays appended,
    // and taking it back is left to the caller.
    for (const auto &[name, value] : fields)
        if (donations.FIELDPUT(field(name), value).isNil())
            return data::failureOf(donations, name);
    if (!donations.COMMIT())
        return data::failureOf(donations, "commit of Spenden.dbf");
    return {};
}

// Marks the donations of a failed run deleted again; what cannot be taken back stays, and
// the failure that led here is what the caller reports.
void takeBack(DBSERVER &donations, const std::vector<long long> &appended)
{
    // Records are found again by number. One that cannot be reached is skipped and the rest are
    // still marked, so a single failure does not stop the clean-up.
    for (long long recno : appended)
        if (donations.GOTO(recno))
            static_cast<void>(donations.DELETE());
    // One commit writes all the marks, and the locks are released after it.
    static_cast<void>(donations.COMMIT());
    static_cast<void>(donations.UNLOCK());
}

} // namespace

dbf::Result<BookingOutcome> bookDonations(const BookingRequest &request, const BookingPeriod &period,
                                          const BookingProgress &progress)
{
    SPENDER donors;
    if (!donors.USED())
        return data::failureOf(donors, "Spender.dbf not open");
    if (!donors.SETORDER(rt::Value(QStringLiteral("Spname"))))
        return data::failureOf(donors, "order Spname");
    SPENDEN donations;
    if (!donations.USED())
        return data::failureOf(donations, "Spenden.dbf not open");

    const QString cashier = request.cashier.trimmed();
    const bool oneClub = request.run == BookingRun::QuarterClub;
    // The field names are looked up once for the whole run.
    const rt::Value name = field("NAME"), firstName = field("VORNAME"), donorCashier = field("KASSIERER"),
                    club = field("VEREIN"), code = field("ZAHLWEISE"), amount = field("BEITRAG"),
                    entry = field("EINTR"), person = field("LFD_NR_PER");
    QSet<QString> booked;
    // The keys are gathered once before the walk, so each donor costs a set lookup rather than a
    // search in the donations. Without onlyMissing the set stays empty and is not asked.
    if (request.onlyMissing) {
        dbf::Result<QSet<QString>> found = bookedSlots(donations);
        if (!found)
            return found.status();
        booked = std::move(*found);
    }
    BookingOutcome outcome;
    std::vector<long long> appended;
    bool moved = donors.GOTOP();
    while (moved && !donors.EOF_()) {
        ++outcome.donorsRead;
        // Calling an empty std::function throws, and the parameter is empty by default.
        if (progress)
            progress(QStringLiteral("Spenden berechnen für Spender ") + rt::RTRIM(donors.FIELDGET(name).toString()) +
                     QStringLiteral(", ") + rt::RTRIM(donors.FIELDGET(firstName).toString()));
        // The values follow the member order of DonorFacts. Cashier, club and code are all
        // strings, so swapping two of them would still compile and book wrongly.
        DonorFacts facts{donors.FIELDGET(donorCashier).toString(), donors.FIELDGET(club).toString(),
                         donors.FIELDGET(code).toString(), donors.FIELDGET(amount).toNumber(),
                         donors.FIELDGET(entry).toDate()};
        // donationFor makes the same cashier and club test, but its empty answer does not say why.
        // Testing here lets the report tell "no donor of this cashier" from "none due".
        const bool ofCashier =
            facts.cashier.trimmed() == cashier && (!oneClub || facts.club.trimmed() == request.club.trimmed());
        outcome.ofCashier += ofCashier ? 1 : 0;
        std::optional<DonationSlot> slot = ofCashier ? donationFor(request, period, facts) : std::nullopt;
        if (slot) {
            ++outcome.due;
            if (request.onlyMissing &&
                booked.contains(slotKey(slot->field, slot->text, donors.FIELDGET(person).toNumber().toLongLong()))) {
                ++outcome.alreadyBooked;
                // Dropping the slot skips the append below while the donor stays counted as due.
                slot.reset();
            }
        }
        if (slot) {
            const QString bookedClub = oneClub ? request.club : facts.club;
            if (dbf::Status failed = appendDonation(donations, donors.FIELDGET(person), bookedClub, request.bookingDay,
                                                    facts.amount, *slot, cashier);
                !failed.isOk()) {
                // A record appended but not written goes back too.
                if (donations.RECNO() > 0 && !donations.EOF_() &&
                    (appended.empty() || appended.back() != donations.RECNO()))
                    appended.push_back(donations.RECNO());
                takeBack(donations, appended);
                return failed;
            }
            // The number is noted after each successful append, so a later failure can find the
            // record again although the table has moved on.
            appended.push_back(donations.RECNO());
            ++outcome.booked;
            outcome.total += facts.amount;
        }
        moved = donors.SKIP(1);
    }
    // A break in reading the donors undoes the run as well, since the donors not reached would
    // otherwise be missing from a period that looks booked.
    if (!moved) {
        const dbf::Status failed = data::failureOf(donors, "read of Spender.dbf");
        takeBack(donations, appended);
        return failed;
    }
    static_cast<void>(donations.UNLOCK()); // every donation is committed
    if (!donations.CLOSE())
        return data::failureOf(donations, "close of Spenden.dbf");
    data::closeRead(donors);
    return outcome;
}

} // namespace donors
