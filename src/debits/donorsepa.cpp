#include "debits/donorsepa.h"

#include "data/donationtables.h"
#include "data/donortables.h"
#include "data/records.h"
#include "platform/dbf/dbserver.h"
#include "platform/runtime/strings.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace debits {

namespace {

using data::field;

constexpr int kWorkMandateWidth = 12; // MANDATSID of BeitKass.dbf
constexpr int kWorkIbanWidth = 22;    // IBAN
// Donors locked at one time while their donations are appended: the system's lock list of
// a file is searched on every lock, so a long one makes each further lock slower.
constexpr size_t kLockedDonors = 128;

core::PeriodKind kindOf(DonorSepaRun run)
{
    return run == DonorSepaRun::Monthly ? core::PeriodKind::Month : core::PeriodKind::Quarter;
}

const char *periodField(DonorSepaRun run)
{
    return run == DonorSepaRun::Monthly ? "MONAT" : "VIERTEL";
}

QString codeOf(DonorSepaRun run)
{
    return run == DonorSepaRun::Monthly ? QStringLiteral("P") : QStringLiteral("Q");
}

QString month(int number)
{
    return QString::fromStdString(core::monthName(number));
}

long long digitsValue(std::string_view text)
{
    long long value = 0;
    for (char c : text)
        if (c >= '0' && c <= '9')
            value = value * 10 + (c - '0');
    return value;
}

// The person numbers holding a donation of the period, from one pass over Spenden.dbf.
dbf::Result<std::unordered_set<long long>> personsBooked(const DonorSepaPeriod &period)
{
    SPENDEN donations;
    if (!donations.USED())
        return data::failureOf(donations, "Spenden.dbf not open");
    auto scan = data::FileScan::open(donations);
    data::closeRead(donations);
    if (!scan)
        return scan.status();
    const int person = scan->fieldIndex("lfd_nr_per");
    const int slot = scan->fieldIndex(periodField(period.run));
    if (person < 0 || slot < 0)
        return dbf::Status(dbf::Code::Corrupt, scan->path(), "donation field missing");
    const std::string text = period.text.toStdString();
    std::unordered_set<long long> booked;
    const dbf::Status read = scan->forEach([&](const data::FileScan::Record &r) {
        if (r.trimmed(slot) == text)
            booked.insert(digitsValue(r.trimmed(person)));
    });
    if (!read.isOk())
        return read;
    return booked;
}

QString periodTextOf(const DonorSepaPeriod &period, const rt::Date &entry)
{
    if (period.run == DonorSepaRun::Monthly)
        return monthlyDonationText(period.period);
    return QStringLiteral("Beitr. ") + quarterShare(period.period.year, period.period.number, entry).period;
}

} // namespace

std::optional<DonorSepaPeriod> donorSepaPeriod(DonorSepaRun run, const QString &typed)
{
    const std::optional<core::Period> p = core::parsePeriod(kindOf(run), typed.toStdString());
    if (!p)
        return std::nullopt;
    return DonorSepaPeriod{run, *p, QString::fromStdString(p->text())};
}

QString donorSepaPeriodProblem(DonorSepaRun run, const QString &typed)
{
    if (donorSepaPeriod(run, typed))
        return {};
    return QString::fromStdString(core::periodInputProblem(kindOf(run)));
}

QString monthlyDonationText(const core::Period &m)
{
    return QStringLiteral("Spende ") + month(m.number) + QLatin1Char(' ') + QString::number(m.year);
}

QuarterShare quarterShare(int year, int quarter, const rt::Date &entry)
{
    if (quarter < 1 || quarter > 4)
        return {};
    const int first = (quarter - 1) * 3 + 1, last = first + 2;
    int from = first;
    if (!entry.isEmpty() && entry.year() > year)
        return {};
    if (!entry.isEmpty() && entry.year() == year) {
        if (entry.month() > last)
            return {};
        from = std::max(first, entry.month());
    }
    QuarterShare share;
    share.months = last - from + 1;
    share.period = from == last ? month(last) : month(from) + QLatin1Char('-') + month(last);
    return share;
}

DonorSepaSelection selectDonorDebits(DBSERVER &work, const DonorSepaPeriod &period, const SepaSearchInput &input,
                                     const SepaProgressStep &progress)
{
    DonorSepaSelection out;
    SepaSelection &selection = out.selection;
    const dbf::Result<std::unordered_set<long long>> booked = personsBooked(period);
    if (!booked) {
        selection.status = booked.status();
        return out;
    }
    SPENDER donors;
    if (!donors.USED() || !donors.SETORDER(rt::Value(QStringLiteral("Spname")))) {
        selection.status = data::failureOf(donors, "order Spname of Spender.dbf");
        return out;
    }

    const QString wantedCode = codeOf(period.run);
    const rt::Date periodEnd = period.period.lastDay();
    // The field names are looked up once for the whole run.
    const rt::Value name = field("NAME"), firstName = field("VORNAME"), cashier = field("KASSIERER"),
                    code = field("ZAHLWEISE"), amount = field("BEITRAG"), euro = field("BEITEURO"),
                    entry = field("EINTR"), person = field("LFD_NR_PER"), mandate = field("MANDATSID"),
                    mandateDate = field("MANDATAB"), iban = field("IBAN"), bic = field("BIC");
    SepaWorkBatch rows(work);
    bool moved = donors.GOTOP();
    while (moved && !donors.EOF_()) {
        ++out.donorsRead;
        const QString surname = donors.FIELDGET(name).toString();
        if (progress)
            progress(QStringLiteral("Spender ") + rt::RTRIM(surname) + QStringLiteral(" wird überprüft"));
        const bool ofRun = rt::UPPER(donors.FIELDGET(cashier).toString().trimmed()) == QLatin1String("BLA") &&
                           rt::UPPER(donors.FIELDGET(code).toString().trimmed()) == wantedCode;
        const rt::Decimal given = ofRun ? donors.FIELDGET(amount).toNumber() : rt::Decimal();
        if (ofRun && given.sign() > 0) {
            const rt::Date entered = donors.FIELDGET(entry).toDate();
            const long long number = donors.FIELDGET(person).toNumber().toLongLong();
            if (!entered.isEmpty() && entered > periodEnd) {
                // A period before the donor entered is owed nothing.
                ++out.notYetEntered;
            } else if (booked->count(number)) {
                ++out.alreadyBooked;
            } else {
                SepaWorkRecord row;
                SepaDebit &d = row.debit;
                d.personNumber = number;
                d.name = sepaSurname(rt::RTRIM(surname));
                d.firstName = sepaFirstName(rt::RTRIM(donors.FIELDGET(firstName).toString()));
                d.amount = given;
                d.mandateId = donors.FIELDGET(mandate).toString().trimmed();
                d.mandateDate = donors.FIELDGET(mandateDate).toDate();
                d.creditorId = input.creditorId.trimmed();
                d.iban = donors.FIELDGET(iban).toString().trimmed();
                d.bic = donors.FIELDGET(bic).toString().trimmed();
                d.runDate = input.runDate;
                row.euro = donors.FIELDGET(euro).toNumber();
                row.collection = input.collection;
                row.sequenceText = input.sequenceText;
                row.periodText = periodTextOf(period, entered);
                // What the work record would cut is never written cut.
                if (d.mandateId.size() > kWorkMandateWidth)
                    selection.refused << RefusedDebit{
                        d, QStringLiteral("Die Mandatsreferenz ist länger als %1 Zeichen.").arg(kWorkMandateWidth)};
                else if (d.iban.size() > kWorkIbanWidth)
                    selection.refused << RefusedDebit{
                        d, QStringLiteral("Die IBAN ist länger als %1 Zeichen.").arg(kWorkIbanWidth)};
                else if (!appendCheckedDebit(rows, row, input.version, selection))
                    return out;
            }
        }
        moved = donors.SKIP(1);
    }
    if (!moved)
        selection.status = data::failureOf(donors, "read of Spender.dbf");
    else if (dbf::Status flushed = rows.flush(); !flushed.isOk())
        selection.status = flushed;
    data::closeRead(donors);
    return out;
}

namespace {

// Deletes the donations a failed file step booked; answers whether all of them went.
bool takeBack(DBSERVER &donations, const std::vector<long long> &records)
{
    bool all = true;
    for (long long recno : records)
        all = donations.GOTO(recno) && donations.DELETE() && all;
    all = donations.COMMIT() && all;
    static_cast<void>(donations.UNLOCK());
    return all;
}

// The donations of the debits, appended in batches while the donors of each batch are
// locked. Debits of donors booked meanwhile, missing or locked go to `leftOut`.
dbf::Status bookDonations(const DonorSepaPeriod &period, const rt::Date &day, const QList<SepaDebit> &debits,
                          QList<SepaDebit> &booked, QList<RefusedDebit> &leftOut, std::vector<long long> &records)
{
    const dbf::Result<std::unordered_set<long long>> already = personsBooked(period);
    if (!already)
        return already.status();
    SPENDER donors;
    if (!donors.USED())
        return data::failureOf(donors, "Spender.dbf not open");
    // Each donor's record, from one pass over the file: no seek per donor.
    std::unordered_map<long long, long long> recordOf;
    {
        auto scan = data::FileScan::open(donors);
        if (!scan)
            return scan.status();
        const int person = scan->fieldIndex("lfd_nr_per");
        if (person < 0)
            return dbf::Status(dbf::Code::Corrupt, scan->path(), "donor field missing");
        if (dbf::Status read = scan->forEach(
                [&](const data::FileScan::Record &r) { recordOf.emplace(digitsValue(r.trimmed(person)), r.recno()); });
            !read.isOk())
            return read;
    }
    SPENDEN donations;
    if (!donations.USED())
        return data::failureOf(donations, "Spenden.dbf not open");
    data::RowBatch batch(donations);
    const char *slot = periodField(period.run);
    std::unordered_set<long long> seen;
    QList<SepaDebit> queued;

    const auto flush = [&]() -> dbf::Status {
        if (batch.queuedRows() == 0)
            return {};
        const int count = batch.queuedRows();
        const dbf::Result<long long> first = batch.appendQueued();
        static_cast<void>(donors.UNLOCK()); // the donors of the batch
        if (!first)
            return first.status();
        for (int i = 0; i < count; ++i)
            records.push_back(*first + i);
        booked << queued;
        queued.clear();
        return {};
    };

    for (const SepaDebit &d : debits) {
        if (already->count(d.personNumber) || seen.count(d.personNumber)) {
            leftOut << RefusedDebit{d, QStringLiteral("Für %1 ist schon eine Spende gebucht.").arg(period.text)};
            continue;
        }
        const auto found = recordOf.find(d.personNumber);
        if (found == recordOf.end()) {
            leftOut << RefusedDebit{d, QStringLiteral("Der Spender ist nicht mehr in der Spenderdatei.")};
            continue;
        }
        if (!donors.RLOCK(rt::Value(found->second))) {
            leftOut << RefusedDebit{d, QStringLiteral("Datensatz wird gerade bearbeitet")};
            continue;
        }
        seen.insert(d.personNumber);
        const dbf::Status queuedRow = batch.queueRow({{"SPENDTAG", rt::Value(day)},
                                                      {"LFD_NR_PER", rt::Value(rt::Decimal(d.personNumber))},
                                                      {"BETRAG", rt::Value(d.amount)},
                                                      {slot, rt::Value(period.text)},
                                                      {"VEREIN", rt::Value(QStringLiteral("   "))}});
        if (!queuedRow.isOk()) {
            static_cast<void>(donors.UNLOCK());
            return queuedRow;
        }
        queued << d;
        if (static_cast<size_t>(batch.queuedRows()) >= std::min(DBSERVER::rowBatchLimit(), kLockedDonors))
            if (dbf::Status flushed = flush(); !flushed.isOk())
                return flushed;
    }
    if (dbf::Status flushed = flush(); !flushed.isOk())
        return flushed;
    data::closeRead(donors);
    if (!donations.CLOSE())
        return data::failureOf(donations, "close of Spenden.dbf");
    return {};
}

} // namespace

DonorSepaFileResult createDonorSepaFile(const DonorSepaPeriod &period, const SepaFileRequest &request,
                                        const QList<SepaDebit> &debits)
{
    DonorSepaFileResult out;
    // Only what the file can carry is booked.
    CheckedDebits checked = checkDebits(debits, request.version);
    out.leftOut = checked.refused;
    if (const QString problem = creditorProblem(request.creditor); !problem.isEmpty()) {
        out.error = problem;
        return out;
    }
    if (request.collectionDate.isEmpty()) {
        out.error = QStringLiteral("Bitte geben Sie einen gültigen Abbuchungstag ein.");
        return out;
    }
    if (checked.accepted.isEmpty()) {
        // The file step's own refusal of a file without debits.
        out.file = createSepaFile(request, {});
        out.error = out.file.error;
        return out;
    }
    QList<SepaDebit> booked;
    std::vector<long long> records;

    if (dbf::Status status =
            bookDonations(period, request.collectionDate, checked.accepted, booked, out.leftOut, records);
        !status.isOk()) {
        SPENDEN donations;
        out.bookingsTakenBack = takeBack(donations, records);
        out.bookingsLeft = !out.bookingsTakenBack && !records.empty();
        out.error = QStringLiteral("Die Spenden wurden nicht gebucht, es wurde keine Datei erstellt.\n") +
                    dbf::germanMessage(status);
        return out;
    }
    if (booked.isEmpty()) {
        out.file = createSepaFile(request, {});
        out.error = out.file.error;
        return out;
    }
    out.file = createSepaFile(request, booked);
    if (!out.file.ok() && !out.file.copyPath.isEmpty()) {
        // Delivered, only its next number not stored: the bank collects these debits, so
        // their donations stay booked.
        out.booked = static_cast<long long>(records.size());
        out.error = out.file.error;
        return out;
    }
    if (!out.file.ok()) {
        SPENDEN donations;
        out.bookingsTakenBack = takeBack(donations, records);
        out.bookingsLeft = !out.bookingsTakenBack;
        out.error = out.file.error;
        if (!out.bookingsTakenBack)
            out.error += QStringLiteral("\nDie Spenden dieser Datei konnten nicht alle zurückgenommen werden.");
        return out;
    }
    out.booked = static_cast<long long>(records.size());
    return out;
}

} // namespace debits
