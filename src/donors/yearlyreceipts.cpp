#include "donors/yearlyreceipts.h"

#include "core/messagetext.h"
#include "core/periodtext.h"
#include "data/donationtables.h"
#include "data/donortables.h"
#include "data/numberinglock.h"
#include "data/records.h"
#include "platform/dbf/dbfilespec.h"
#include "platform/dbf/dbserver.h"
#include "platform/runtime/strings.h"

#include <algorithm>
#include <deque>
#include <map>
#include <string>
#include <vector>

namespace donors {

namespace {

using data::field;
using data::text;

long long number(DBSERVER &s, const char *name)
{
    return data::number(s, name).toLongLong();
}

dbf::Status failure(const DBSERVER &s, const char *what)
{
    return data::failureOf(s, what);
}

bool allDigits(const QString &t)
{
    if (t.isEmpty())
        return false;
    for (QChar c : t)
        if (!c.isDigit())
            return false;
    return true;
}

bool sameClub(const QString &a, const QString &b)
{
    return rt::ALLTRIM(a) == rt::ALLTRIM(b);
}

// Deletes the records of `recnos` again; the first failure is kept.
dbf::Status takeBack(DBSERVER &receipts, const std::vector<long long> &recnos)
{
    dbf::Status first;
    for (long long recno : recnos) {
        const bool ok = receipts.GOTO(recno) && receipts.RLOCK() && receipts.DELETE() && receipts.COMMIT();
        if (!ok && first.isOk())
            first = failure(receipts, "receipt not taken back");
        static_cast<void>(receipts.UNLOCK()); // the deletion is committed or reported
    }
    return first;
}

// The receipt table with the one thing the run needs beyond its class: a record appended
// whole, keys included, in one write of the table layer, alone or in a batch of many.
class ReceiptTable : public SPENDENQUITTUNG
{
public:
    using Values = std::vector<data::RowBatch::Put>;
    // Appends a record with these values (texts cut to their fields' widths); answers its
    // number. No lock stays on it: nobody edits it in the run.
    dbf::Result<long long> appendWhole(const Values &values) { return m_rows.appendRow(values); }
    // The same record kept for appendQueued (nothing is written; nothing kept on failure).
    dbf::Status queueWhole(const Values &values) { return m_rows.queueRow(values); }
    int queued() const { return m_rows.queuedRows(); }
    // Appends the queued records in one batch, in queue order; answers the first one's
    // number (0 for none). On failure none is appended. The queue is empty afterwards.
    dbf::Result<long long> appendQueued() { return m_rows.appendQueued(); }

private:
    data::RowBatch m_rows{*this};
};

// Receipts per batch of the run: one engine append for this many.
constexpr int kBatchReceipts = 512;

// The values of one receipt for the donor `donor` stands on (a SPENDER server).
ReceiptTable::Values receiptValues(DBSERVER &donor, const ReceiptEntry &entry)
{
    ReceiptTable::Values values;
    values.reserve(17);
    for (const char *f : {"ANREDE", "KASSIERER", "LFD_NR_PER", "MITNUMMER", "NAME", "VORNAME", "ORT", "PLZ", "STRASSE",
                          "SEX", "VEREIN"}) {
        // A field the donor table lacks leaves the receipt's blank.
        rt::Value v = donor.FIELDGET(field(f));
        if (!v.isNil())
            values.push_back({f, std::move(v)});
    }
    // Copied from a named value: moving a temporary in here sends GCC's flow analysis astray.
    const auto add = [&values](const char *name, const rt::Value &value) { values.push_back({name, value}); };
    add("SPEBETRAG", rt::Value(entry.amount));
    add("SPEDATUM", rt::Value(entry.receiptDay));
    add("ZUDATUM", rt::Value(entry.donationDay));
    add("UNTERSCHR", rt::Value(entry.signature));
    add("SPENUM", rt::Value(entry.number));
    add("SPEJAHR", rt::Value(entry.year));
    return values;
}

// Appends one receipt for the donor `donor` stands on (a SPENDER server).
dbf::Result<long long> storeReceipt(ReceiptTable &receipts, DBSERVER &donor, const ReceiptEntry &entry)
{
    return receipts.appendWhole(receiptValues(donor, entry));
}

// The year's receipts as the numbering lock's holder reads them: the highest number stored
// and the persons holding one. Record order; the position is lost.
struct YearReceipts
{
    long long highest = 0;
    std::set<long long> holders;
    std::map<long long, QStringList> numbersOf;
};

dbf::Result<YearReceipts> readYearReceipts(DBSERVER &receipts, const QString &year)
{
    YearReceipts out;
    static_cast<void>(receipts.SETORDER(rt::Value(0)));
    for (bool more = receipts.GOTOP(); !receipts.EOF_(); more = receipts.SKIP(1)) {
        if (!more)
            return failure(receipts, "read failed");
        if (receipts.DELETED() || text(receipts, "SPEJAHR") != year)
            continue;
        const long long person = number(receipts, "LFD_NR_PER");
        const QString n = rt::ALLTRIM(text(receipts, "SPENUM"));
        out.holders.insert(person);
        out.numbersOf[person] << n;
        out.highest = std::max(out.highest, n.toLongLong());
    }
    return out;
}

// The first number a new receipt gets: the one asked for, unless the year already holds it
// or a higher one; numbers are never given twice.
QString firstFreeNumber(const QString &asked, long long highest)
{
    const QString wanted = rt::ALLTRIM(asked);
    return wanted.toLongLong() > highest ? wanted : QString::number(highest + 1);
}

} // namespace

bool donationIsOfYear(const QString &monat, const QString &viertel, const QString &halb, const QString &jahr,
                      const QString &year)
{
    return rt::RIGHT(monat, 4) == year || rt::RIGHT(viertel, 4) == year || rt::RIGHT(halb, 4) == year || jahr == year;
}

dbf::Result<rt::Decimal> donorYearSum(DBSERVER &donations, long long personNumber, const QString &year)
{
    if (!donations.SETORDER(rt::Value(QStringLiteral("SpPersNr"))))
        return failure(donations, "order SpPersNr missing");
    static_cast<void>(donations.SEEK(rt::Value(personNumber), rt::Value(true))); // soft: a miss stands after
    if (!donations.STATUS().isOk())
        return donations.STATUS();
    rt::Decimal sum;
    while (!donations.EOF_()) {
        if (number(donations, "LFD_NR_PER") != personNumber)
            break;
        if (donationIsOfYear(text(donations, "MONAT"), text(donations, "VIERTEL"), text(donations, "HALB"),
                             text(donations, "JAHR"), year))
            sum += data::number(donations, "BETRAG");
        if (!donations.SKIP(1))
            return failure(donations, "skip failed");
    }
    return sum;
}

dbf::Result<std::unordered_map<long long, rt::Decimal>> yearSums(const QString &year)
{
    std::unordered_map<long long, rt::Decimal> sums;
    // The table class finds the file and repairs what a killed writer left.
    SPENDEN donations;
    if (!donations.USED())
        return failure(donations, "donations not open");
    auto scan = data::FileScan::open(donations);
    data::closeRead(donations);
    if (!scan)
        return scan.status();
    const int person = scan->fieldIndex("lfd_nr_per"), amount = scan->fieldIndex("Betrag"),
              monat = scan->fieldIndex("Monat"), viertel = scan->fieldIndex("Viertel"), halb = scan->fieldIndex("Halb"),
              jahr = scan->fieldIndex("Jahr");
    for (int f : {person, amount, monat, viertel, halb, jahr})
        if (f < 0)
            return dbf::Status(dbf::Code::Corrupt, scan->path(), "donation field missing");
    const std::string y = year.toStdString();
    const auto endsInYear = [&y](std::string_view field) {
        return field.size() >= 4 && field.substr(field.size() - 4) == y;
    };
    const dbf::Status read = scan->forEach([&](const data::FileScan::Record &r) {
        if (!endsInYear(r.raw(monat)) && !endsInYear(r.raw(viertel)) && !endsInYear(r.raw(halb)) && r.raw(jahr) != y)
            return;
        long long key = 0;
        for (char c : r.trimmed(person))
            key = c >= '0' && c <= '9' ? key * 10 + (c - '0') : key;
        const std::optional<rt::Decimal> betrag = rt::Decimal::parse(r.trimmed(amount));
        sums[key] += betrag ? *betrag : rt::Decimal();
    });
    if (!read.isOk())
        return read;
    return sums;
}

std::optional<YearlyRun> checkYearlyRun(const YearlyRunInput &input, QString *problem)
{
    const auto refuse = [problem](const QString &why) -> std::optional<YearlyRun> {
        if (problem)
            *problem = why;
        return std::nullopt;
    };
    const std::string threshold = rt::ALLTRIM(input.threshold).toStdString();
    std::optional<rt::Decimal> limit = rt::Decimal::parse(threshold, '.');
    if (!limit)
        limit = rt::Decimal::parse(threshold, ',');
    if (!limit || limit->sign() < 0)
        return refuse(QStringLiteral("Bitte geben Sie den Mindestbetrag als Zahl ab 0 ein (zum Beispiel 50,00)."));
    if (!core::parsePeriod(core::PeriodKind::Year, input.year.toStdString()) || rt::ALLTRIM(input.year) != input.year)
        return refuse(QString::fromStdString(core::periodInputProblem(core::PeriodKind::Year)));
    const QString first = rt::ALLTRIM(input.firstNumber);
    if (!allDigits(first) || first.size() > 10)
        return refuse(QStringLiteral("Bitte geben Sie die erste Bescheinigungsnummer mit höchstens 10 Ziffern ein."));
    if (input.donationDay.isEmpty())
        return refuse(QStringLiteral("Bitte geben Sie den Tag der Zuwendung ein."));
    if (input.receiptDay.isEmpty())
        return refuse(QStringLiteral("Bitte geben Sie das Datum der Bescheinigungen ein."));
    if (input.club && rt::ALLTRIM(*input.club).isEmpty())
        return refuse(QStringLiteral("Bitte wählen Sie einen Verein aus."));
    YearlyRun run;
    run.threshold = limit->toLongLong();
    run.year = input.year;
    run.firstNumber = first;
    run.donationDay = input.donationDay;
    run.receiptDay = input.receiptDay;
    run.signature = input.signature;
    run.club = input.club;
    return run;
}

QString nextReceiptNumber(const QString &number)
{
    return QString::number(rt::ALLTRIM(number).toLongLong() + 1);
}

dbf::Result<long long> countReceipts(const QString &year, const std::optional<QString> &club)
{
    SPENDENQUITTUNG receipts;
    if (!receipts.USED())
        return failure(receipts, "receipts not open");
    long long count = 0;
    // Every record is read: the year key is a number, and a year typed with blanks must
    // not hide the receipts of the year it means.
    static_cast<void>(receipts.SETORDER(rt::Value(0)));
    for (bool more = receipts.GOTOP(); !receipts.EOF_(); more = receipts.SKIP(1)) {
        if (!more)
            return failure(receipts, "read failed");
        if (text(receipts, "SPEJAHR") == year && (!club || sameClub(text(receipts, "VEREIN"), *club)))
            ++count;
    }
    data::closeRead(receipts);
    return count;
}

std::optional<ReceiptEntry> checkSingleReceipt(const SingleReceiptInput &input, QString *problem)
{
    YearlyRunInput asRun{QStringLiteral("0"), input.year,      input.number, input.donationDay,
                         input.receiptDay,    input.signature, std::nullopt};
    const std::optional<YearlyRun> checked = checkYearlyRun(asRun, problem);
    if (!checked)
        return std::nullopt;
    return ReceiptEntry{checked->year, checked->firstNumber, input.donationDay, input.receiptDay, input.signature, {}};
}

dbf::Result<QStringList> receiptNumbersOf(long long person, const QString &year)
{
    SPENDENQUITTUNG receipts;
    if (!receipts.USED())
        return failure(receipts, "receipts not open");
    QStringList numbers;
    static_cast<void>(receipts.SETORDER(rt::Value(0)));
    for (bool more = receipts.GOTOP(); !receipts.EOF_(); more = receipts.SKIP(1)) {
        if (!more)
            return failure(receipts, "read failed");
        if (number(receipts, "LFD_NR_PER") == person && text(receipts, "SPEJAHR") == year)
            numbers << rt::ALLTRIM(text(receipts, "SPENUM"));
    }
    data::closeRead(receipts);
    return numbers;
}

dbf::Result<SingleReceiptResult> issueSingleReceipt(DBSERVER &donor, ReceiptEntry entry, const QStringList &known)
{
    SPENDEN donations;
    ReceiptTable receipts;
    if (!donations.USED())
        return failure(donations, "donations not open");
    if (!receipts.USED())
        return failure(receipts, "receipts not open");
    const long long person = number(donor, "LFD_NR_PER");
    dbf::Result<rt::Decimal> sum = donorYearSum(donations, person, entry.year);
    data::closeRead(donations);
    if (!sum)
        return sum.status();
    entry.amount = *sum;
    // The check for a receipt of the year and the numbering under one lock, so no yearly run
    // gives the donor one in between and no number is given twice.
    auto lock = data::NumberingLock::acquire(data::pathOf(receipts));
    if (!lock)
        return lock.status();
    dbf::Result<YearReceipts> year = readYearReceipts(receipts, entry.year);
    if (!year)
        return year.status();
    SingleReceiptResult result;
    if (const auto held = year->numbersOf.find(person); held != year->numbersOf.end())
        for (const QString &n : held->second)
            if (!known.contains(n)) {
                result.heldNow = held->second;
                data::closeRead(receipts);
                return result;
            }
    entry.number = firstFreeNumber(entry.number, year->highest);
    if (entry.number.size() > 10)
        return dbf::Status(dbf::Code::DoesNotFit, data::pathOf(receipts), "receipt number beyond 10 digits")
            .withSubject("SPENUM");
    dbf::Result<long long> recno = storeReceipt(receipts, donor, entry);
    data::closeRead(receipts); // committed by storeReceipt or reported
    if (!recno)
        return recno.status();
    result.recno = *recno;
    result.number = entry.number;
    return result;
}

QString yearlyRunReport(const YearlyRun &run, const YearlyRunResult &result)
{
    const QString clubText = run.club ? QStringLiteral(" des Vereins %1").arg(rt::ALLTRIM(*run.club)) : QString();
    QStringList lines;
    if (result.receiptsStored > 0) {
        lines << (result.receiptsStored == 1
                      ? QStringLiteral("1 Spendenquittung gespeichert, Nummer %1.").arg(result.firstNumber)
                      : QStringLiteral("%1 gespeichert, Nummern %2 bis %3.")
                            .arg(core::countOf(result.receiptsStored, QStringLiteral("Spendenquittung"),
                                               QStringLiteral("Spendenquittungen")),
                                 result.firstNumber, result.lastNumber));
        if (!result.highestHeld.isEmpty())
            lines << QStringLiteral("Die vorgeschlagene erste Nummer %1 konnte nicht verwendet werden, weil für das "
                                    "Jahr %2 schon die Nummer %3 vergeben ist; die Nummerierung beginnt bei %4.")
                         .arg(rt::ALLTRIM(run.firstNumber), run.year, result.highestHeld, result.firstNumber);
    } else {
        QString why;
        if (result.donorsVisited == 0)
            why = run.club ? QStringLiteral("Der Verein %1 hat keine Spender.").arg(rt::ALLTRIM(*run.club))
                           : QStringLiteral("Es sind keine Spender gespeichert.");
        else if (result.donorsWithDonations == 0 && run.threshold > 0)
            why = QStringLiteral("Für das Jahr %1 sind keine Spenden%2 gebucht.").arg(run.year, clubText);
        else if (result.donorsReaching == 0)
            why = QStringLiteral("Kein Spender%1 erreicht für das Jahr %2 den Mindestbetrag von %3 EUR.")
                      .arg(clubText, run.year, core::messageAmount(rt::Decimal(run.threshold)));
        else
            why = QStringLiteral("Alle Spender%1, die den Mindestbetrag erreichen, haben für das Jahr %2 schon eine "
                                 "Spendenquittung.")
                      .arg(clubText, run.year);
        lines << QStringLiteral("Es wurden keine Spendenquittungen erstellt: %1").arg(why);
    }
    if (result.donorsWithReceipt > 0)
        lines << (result.donorsWithReceipt == 1
                      ? QStringLiteral("1 Spender hat für das Jahr %1 schon eine Spendenquittung und erhielt keine "
                                       "weitere.")
                            .arg(run.year)
                      : QStringLiteral("%1 haben für das Jahr %2 schon eine Spendenquittung und erhielten keine "
                                       "weitere.")
                            .arg(core::countOf(result.donorsWithReceipt, QString(), QStringLiteral("Spender")),
                                 run.year));
    return lines.join(QLatin1Char('\n'));
}

QString receiptProgressText(const QString &surname, const QString &firstName)
{
    return QStringLiteral("Spender ") + rt::RTRIM(surname) + QStringLiteral(", ") + rt::RTRIM(firstName) +
           QStringLiteral(" wird überprüft");
}

dbf::Result<YearlyRunResult> runYearlyReceipts(const YearlyRun &run, bool secondReceipts, const RunProgress &progress)
{
    SPENDER donorTable;
    ReceiptTable receipts;
    for (DBSERVER *s : {static_cast<DBSERVER *>(&donorTable), static_cast<DBSERVER *>(&receipts)})
        if (!s->USED())
            return failure(*s, "table not open");

    auto lock = data::NumberingLock::acquire(data::pathOf(receipts));
    if (!lock)
        return lock.status();

    // The year's receipts, read under the lock, so no other run adds one meanwhile: their
    // holders get no other (unless asked for), and the numbers go on after the highest.
    dbf::Result<YearReceipts> year = readYearReceipts(receipts, run.year);
    if (!year)
        return year.status();
    std::set<long long> holders;
    if (!secondReceipts)
        holders = std::move(year->holders);

    dbf::Result<std::unordered_map<long long, rt::Decimal>> sums = yearSums(run.year);
    if (!sums)
        return sums.status();

    YearlyRunResult result;
    std::vector<long long> stored;
    const auto fail = [&](dbf::Status why) -> dbf::Result<YearlyRunResult> {
        static_cast<void>(takeBack(receipts, stored)); // what cannot be taken back stays reported by `why`
        return why;
    };
    // The queued receipts go out together; only those appended count as stored.
    const auto appendQueued = [&]() -> dbf::Status {
        const int n = receipts.queued();
        dbf::Result<long long> first = receipts.appendQueued();
        if (!first)
            return first.status();
        for (int i = 0; i < n; ++i)
            stored.push_back(*first + i);
        result.receiptsStored += n;
        return {};
    };
    QString current = firstFreeNumber(run.firstNumber, year->highest);
    if (current != rt::ALLTRIM(run.firstNumber))
        result.highestHeld = QString::number(year->highest);
    const rt::Decimal threshold(run.threshold);
    for (bool more = donorTable.GOTOP(); !donorTable.EOF_(); more = donorTable.SKIP(1)) {
        if (!more)
            return fail(failure(donorTable, "read failed"));
        if (run.club && !sameClub(text(donorTable, "VEREIN"), *run.club))
            continue;
        ++result.donorsVisited;
        if (progress)
            progress(receiptProgressText(text(donorTable, "NAME"), text(donorTable, "VORNAME")));
        const long long person = number(donorTable, "LFD_NR_PER");
        const auto found = sums->find(person);
        const rt::Decimal sum = found == sums->end() ? rt::Decimal() : found->second;
        if (found != sums->end())
            ++result.donorsWithDonations;
        if (sum < threshold)
            continue;
        ++result.donorsReaching;
        if (holders.count(person)) {
            ++result.donorsWithReceipt;
            continue;
        }
        if (current.size() > 10)
            return fail(dbf::Status(dbf::Code::DoesNotFit, data::pathOf(receipts), "receipt number beyond 10 digits")
                            .withSubject("SPENUM"));
        ReceiptEntry entry{run.year, current, run.donationDay, run.receiptDay, run.signature, sum};
        if (dbf::Status failed = receipts.queueWhole(receiptValues(donorTable, entry)); !failed.isOk())
            return fail(failed);
        if (result.firstNumber.isEmpty())
            result.firstNumber = current;
        result.lastNumber = current;
        current = nextReceiptNumber(current);
        if (receipts.queued() >= kBatchReceipts) {
            if (dbf::Status failed = appendQueued(); !failed.isOk())
                return fail(failed);
        }
    }
    if (dbf::Status failed = appendQueued(); !failed.isOk())
        return fail(failed);
    result.nextNumber = current;
    data::closeRead(donorTable);
    // Every receipt was committed when it was stored; closing writes nothing more.
    data::closeRead(receipts);
    return result;
}

} // namespace donors
