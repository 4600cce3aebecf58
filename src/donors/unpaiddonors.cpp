/*
 * Collects the donors who owe a payment for one period. The kind of period decides twice:
 * paymentCodeOf picks the donors by ZAHLWEISE, and periodFieldOf picks the donation field to
 * compare. findUnpaidDonors walks all donors, asks donorHasPaid about each candidate and copies
 * those without a matching donation into the work table.
 */
#include "donors/unpaiddonors.h"

#include "data/donationtables.h"
#include "data/donortables.h"
#include "data/records.h"
#include "platform/dbf/dbserver.h"
#include "platform/runtime/strings.h"

namespace donors {

namespace {

using data::value;

// The fields copied from the donor into the work record.
constexpr const char *kCopied[] = {"NAME",   "VORNAME", "STRASSE", "PLZ",       "ORT",
                                   "VEREIN", "TELEFON", "BEITRAG", "ZAHLWEISE", "LFD_NR_PER"};

} // namespace

// A value outside the enumeration is treated as a year, here and in periodFieldOf, so code and
// field still agree.
QChar paymentCodeOf(core::PeriodKind kind)
{
    switch (kind) {
    case core::PeriodKind::Month:
        return QLatin1Char('P');
    case core::PeriodKind::Quarter:
        return QLatin1Char('Q');
    case core::PeriodKind::HalfYear:
        return QLatin1Char('R');
    case core::PeriodKind::Year:
        return QLatin1Char('S');
    }
    return QLatin1Char('S');
}

const char *periodFieldOf(core::PeriodKind kind)
{
    switch (kind) {
    case core::PeriodKind::Month:
        return "MONAT";
    case core::PeriodKind::Quarter:
        return "VIERTEL";
    case core::PeriodKind::HalfYear:
        return "HALB";
    case core::PeriodKind::Year:
        return "JAHR";
    }
    return "JAHR";
}

// The message is written only on failure, and problem may be null when the caller does not need
// it.
std::optional<core::Period> checkSearchPeriod(core::PeriodKind kind, const QString &text, QString *problem)
{
    std::optional<core::Period> p = core::parsePeriod(kind, text.toStdString());
    if (!p && problem)
        *problem = QString::fromStdString(core::periodInputProblem(kind));
    return p;
}

// Relies on the order by person number, which keeps one donor's records together, so reading can
// stop at the first other number. The order and position of donations are changed for the caller.
dbf::Result<bool> donorHasPaid(DBSERVER &donations, long long person, const core::Period &period)
{
    if (!donations.SETORDER(rt::Value(QStringLiteral("SpPersNr"))))
        return data::failureOf(donations, "order SpPersNr missing");
    static_cast<void>(donations.SEEK(rt::Value(person), rt::Value(true))); // soft: a miss stands after
    // Tells a failed seek from a mere miss: after a miss the loop ends at once on another person's
    // record or the end, and the answer is false.
    if (!donations.STATUS().isOk())
        return donations.STATUS();
    const QString wanted = QString::fromStdString(period.text());
    const char *field = periodFieldOf(period.kind);
    while (!donations.EOF_() && value(donations, "LFD_NR_PER").toNumber().toLongLong() == person) {
        // Only trailing blanks are dropped from the stored text; the rest must equal the period's
        // text exactly.
        if (rt::RTRIM(value(donations, field).toString()) == wanted)
            return true;
        if (!donations.SKIP(1))
            return data::failureOf(donations, "skip failed");
    }
    return false;
}

dbf::Result<long long> findUnpaidDonors(const UnpaidSearch &search, DBSERVER &work,
                                        const std::function<void(const QString &)> &progress)
{
    SPENDER donorTable;
    SPENDEN donations;
    if (!donorTable.USED())
        return data::failureOf(donorTable, "donors not open");
    if (!donations.USED())
        return data::failureOf(donations, "donations not open");
    const QString code(paymentCodeOf(search.period.kind));
    // Without a club every donor is considered; a club given as blanks selects the donors whose
    // VEREIN is blank.
    const QString club = search.club ? rt::ALLTRIM(*search.club) : QString();
    long long found = 0;
    // The result of GOTOP or SKIP is judged inside the loop, so false counts as a failure only
    // while the table is not at its end. An empty table gives 0.
    for (bool more = donorTable.GOTOP(); !donorTable.EOF_(); more = donorTable.SKIP(1)) {
        if (!more)
            return data::failureOf(donorTable, "read failed");
        if (search.club && rt::ALLTRIM(value(donorTable, "VEREIN").toString()) != club)
            continue;
        // Upper case on the donor's side lets a stored "q" match the code Q.
        if (rt::UPPER(rt::ALLTRIM(value(donorTable, "ZAHLWEISE").toString())) != code)
            continue;
        if (progress)
            progress(QStringLiteral("Spender ") + rt::RTRIM(value(donorTable, "NAME").toString()) +
                     QStringLiteral(" wird überprüft"));
        const dbf::Result<bool> paid =
            donorHasPaid(donations, value(donorTable, "LFD_NR_PER").toNumber().toLongLong(), search.period);
        // Two separate tests: the first is whether the donations could be read, the second whether
        // a payment was found.
        if (!paid)
            return paid.status();
        if (*paid)
            continue;
        if (dbf::Status copied = data::appendCopy(work, donorTable, kCopied); !copied.isOk())
            return copied;
        // Each copy is committed before the next donor, so after a later failure the earlier ones
        // remain in work.
        if (!work.COMMIT())
            return data::failureOf(work, "commit refused");
        ++found;
    }
    data::closeRead(donations);
    data::closeRead(donorTable);
    return found;
}

} // namespace donors
