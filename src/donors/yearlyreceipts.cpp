#include "donors/yearlyreceipts.h"

#include "core/periodtext.h"
#include "data/donationtables.h"
#include "data/donortables.h"
#include "data/numberinglock.h"
#include "platform/dbf/dbfilespec.h"
#include "platform/dbf/dbserver.h"
#include "platform/runtime/strings.h"

#include <deque>
#include <string>
#include <vector>

namespace donors {

namespace {

// Field names are interned once; the run reads them millions of times. std::deque keeps
// the references it handed out when it grows.
const rt::Value &sym(const char *name)
{
    static thread_local std::deque<std::pair<std::string, rt::Value>> cache;
    for (const auto &entry : cache)
        if (entry.first == name)
            return entry.second;
    cache.emplace_back(name, rt::Value(rt::Symbol(name)));
    return cache.back().second;
}

QString text(DBSERVER &s, const char *field)
{
    return s.FIELDGET(sym(field)).toString();
}

long long number(DBSERVER &s, const char *field)
{
    return s.FIELDGET(sym(field)).toNumber().toLongLong();
}

dbf::Status failure(const DBSERVER &s, const char *what)
{
    if (!s.STATUS().isOk())
        return s.STATUS();
    return dbf::Status(dbf::Code::Io, std::string(), what);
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

std::string pathOf(const DBSERVER &s)
{
    return s.FILESPEC() ? s.FILESPEC()->FULLPATH().toStdString() : std::string();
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
            sum += donations.FIELDGET(sym("BETRAG")).toNumber();
        if (!donations.SKIP(1))
            return failure(donations, "skip failed");
    }
    return sum;
}

dbf::Result<long long> storeReceipt(DBSERVER &receipts, DBSERVER &donor, const ReceiptEntry &entry)
{
    if (!receipts.APPEND())
        return failure(receipts, "append refused");
    const long long recno = receipts.RECNO();
    const std::pair<const char *, rt::Value> values[] = {
        {"ANREDE", donor.FIELDGET(sym("ANREDE"))},
        {"KASSIERER", donor.FIELDGET(sym("KASSIERER"))},
        {"LFD_NR_PER", donor.FIELDGET(sym("LFD_NR_PER"))},
        {"MITNUMMER", donor.FIELDGET(sym("MITNUMMER"))},
        {"NAME", donor.FIELDGET(sym("NAME"))},
        {"VORNAME", donor.FIELDGET(sym("VORNAME"))},
        {"ORT", donor.FIELDGET(sym("ORT"))},
        {"PLZ", donor.FIELDGET(sym("PLZ"))},
        {"STRASSE", donor.FIELDGET(sym("STRASSE"))},
        {"SEX", donor.FIELDGET(sym("SEX"))},
        {"SPEBETRAG", rt::Value(entry.amount)},
        {"SPEDATUM", rt::Value(entry.receiptDay)},
        {"ZUDATUM", rt::Value(entry.donationDay)},
        {"VEREIN", donor.FIELDGET(sym("VEREIN"))},
        {"UNTERSCHR", rt::Value(entry.signature)},
        {"SPENUM", rt::Value(entry.number)},
        {"SPEJAHR", rt::Value(entry.year)},
    };
    for (const auto &v : values) {
        if (receipts.FIELDPUT(sym(v.first), v.second).isNil()) {
            dbf::Status why = failure(receipts, "field refused");
            // The blank record must not pass for a receipt.
            static_cast<void>(receipts.DELETE());
            static_cast<void>(receipts.COMMIT());
            return why;
        }
    }
    if (!receipts.COMMIT()) {
        dbf::Status why = failure(receipts, "commit refused");
        static_cast<void>(receipts.DELETE());
        static_cast<void>(receipts.COMMIT());
        return why;
    }
    return recno;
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
        return refuse(QStringLiteral("Bitte geben Sie den Mindestbetrag als Zahl ab 0 ein (zum Beispiel 50.00)."));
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
    static_cast<void>(receipts.CLOSE()); // only read
    return count;
}

std::optional<ReceiptEntry> checkSingleReceipt(const SingleReceiptInput &input, QString *problem)
{
    YearlyRunInput asRun{QStringLiteral("0"), input.year,       input.number,
                         input.donationDay,   input.receiptDay, input.signature};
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
    static_cast<void>(receipts.CLOSE()); // only read
    return numbers;
}

dbf::Result<long long> issueSingleReceipt(DBSERVER &donor, ReceiptEntry entry)
{
    SPENDEN donations;
    SPENDENQUITTUNG receipts;
    if (!donations.USED())
        return failure(donations, "donations not open");
    if (!receipts.USED())
        return failure(receipts, "receipts not open");
    dbf::Result<rt::Decimal> sum = donorYearSum(donations, number(donor, "LFD_NR_PER"), entry.year);
    static_cast<void>(donations.CLOSE()); // only read
    if (!sum)
        return sum.status();
    entry.amount = *sum;
    // Under the numbering lock, so the receipt does not land amid a yearly run's numbers.
    auto lock = data::NumberingLock::acquire(pathOf(receipts));
    if (!lock)
        return lock.status();
    dbf::Result<long long> recno = storeReceipt(receipts, donor, entry);
    static_cast<void>(receipts.CLOSE()); // committed by storeReceipt or reported
    return recno;
}

long long donorRecordCount()
{
    SPENDER donorTable;
    const long long n = donorTable.USED() ? donorTable.LASTREC() : 0;
    static_cast<void>(donorTable.CLOSE()); // only read
    return n;
}

QString receiptProgressText(const QString &surname, const QString &firstName)
{
    return QStringLiteral("Spender ") + rt::RTRIM(surname) + QStringLiteral(", ") + rt::RTRIM(firstName) +
           QStringLiteral(" wird überprüft");
}

dbf::Result<YearlyRunResult> runYearlyReceipts(const YearlyRun &run, bool secondReceipts, const RunProgress &progress)
{
    SPENDER donorTable;
    SPENDEN donations;
    SPENDENQUITTUNG receipts;
    for (DBSERVER *s : {static_cast<DBSERVER *>(&donorTable), static_cast<DBSERVER *>(&donations),
                        static_cast<DBSERVER *>(&receipts)})
        if (!s->USED())
            return failure(*s, "table not open");

    auto lock = data::NumberingLock::acquire(pathOf(receipts));
    if (!lock)
        return lock.status();

    // The holders of a receipt of the year, read under the lock, so no other run adds one
    // meanwhile.
    std::set<long long> holders;
    if (!secondReceipts) {
        static_cast<void>(receipts.SETORDER(rt::Value(0)));
        for (bool more = receipts.GOTOP(); !receipts.EOF_(); more = receipts.SKIP(1)) {
            if (!more)
                return failure(receipts, "read failed");
            if (text(receipts, "SPEJAHR") == run.year)
                holders.insert(number(receipts, "LFD_NR_PER"));
        }
    }

    YearlyRunResult result;
    std::vector<long long> stored;
    const auto fail = [&](dbf::Status why) -> dbf::Result<YearlyRunResult> {
        static_cast<void>(takeBack(receipts, stored)); // what cannot be taken back stays reported by `why`
        return why;
    };
    QString current = run.firstNumber;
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
        dbf::Result<rt::Decimal> sum = donorYearSum(donations, person, run.year);
        if (!sum)
            return fail(sum.status());
        if (*sum < threshold)
            continue;
        if (holders.count(person)) {
            ++result.donorsWithReceipt;
            continue;
        }
        if (current.size() > 10)
            return fail(dbf::Status(dbf::Code::DoesNotFit, pathOf(receipts), "receipt number beyond 10 digits")
                            .withSubject("SPENUM"));
        ReceiptEntry entry{run.year, current, run.donationDay, run.receiptDay, run.signature, *sum};
        dbf::Result<long long> recno = storeReceipt(receipts, donorTable, entry);
        if (!recno)
            return fail(recno.status());
        stored.push_back(*recno);
        ++result.receiptsStored;
        current = nextReceiptNumber(current);
    }
    result.nextNumber = current;
    static_cast<void>(donations.CLOSE());  // only read
    static_cast<void>(donorTable.CLOSE()); // only read
    // Every receipt was committed when it was stored; closing writes nothing more.
    static_cast<void>(receipts.CLOSE());
    return result;
}

} // namespace donors
