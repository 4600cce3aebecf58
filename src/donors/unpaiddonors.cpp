#include "donors/unpaiddonors.h"

#include "data/donationtables.h"
#include "data/donortables.h"
#include "framework/tablewrite.h"
#include "platform/dbf/dbserver.h"
#include "platform/runtime/strings.h"

namespace donors {

namespace {

rt::Value get(DBSERVER &s, const char *name)
{
    return s.FIELDGET(rt::Value(rt::Symbol(name)));
}

// The fields copied from the donor into the work record.
constexpr const char *kCopied[] = {"NAME",   "VORNAME", "STRASSE", "PLZ",       "ORT",
                                   "VEREIN", "TELEFON", "BEITRAG", "ZAHLWEISE", "LFD_NR_PER"};

} // namespace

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

std::optional<core::Period> checkSearchPeriod(core::PeriodKind kind, const QString &text, QString *problem)
{
    std::optional<core::Period> p = core::parsePeriod(kind, text.toStdString());
    if (!p && problem)
        *problem = QString::fromStdString(core::periodInputProblem(kind));
    return p;
}

dbf::Result<bool> donorHasPaid(DBSERVER &donations, long long person, const core::Period &period)
{
    if (!donations.SETORDER(rt::Value(QStringLiteral("SpPersNr"))))
        return framework::failureOf(donations, "order SpPersNr missing");
    static_cast<void>(donations.SEEK(rt::Value(person), rt::Value(true))); // soft: a miss stands after
    if (!donations.STATUS().isOk())
        return donations.STATUS();
    const QString wanted = QString::fromStdString(period.text());
    const char *field = periodFieldOf(period.kind);
    while (!donations.EOF_() && get(donations, "LFD_NR_PER").toNumber().toLongLong() == person) {
        if (rt::RTRIM(get(donations, field).toString()) == wanted)
            return true;
        if (!donations.SKIP(1))
            return framework::failureOf(donations, "skip failed");
    }
    return false;
}

dbf::Result<long long> findUnpaidDonors(const UnpaidSearch &search, DBSERVER &work,
                                        const std::function<void(const QString &)> &progress)
{
    SPENDER donorTable;
    SPENDEN donations;
    if (!donorTable.USED())
        return framework::failureOf(donorTable, "donors not open");
    if (!donations.USED())
        return framework::failureOf(donations, "donations not open");
    const QString code(paymentCodeOf(search.period.kind));
    const QString club = search.club ? rt::ALLTRIM(*search.club) : QString();
    long long found = 0;
    for (bool more = donorTable.GOTOP(); !donorTable.EOF_(); more = donorTable.SKIP(1)) {
        if (!more)
            return framework::failureOf(donorTable, "read failed");
        if (search.club && rt::ALLTRIM(get(donorTable, "VEREIN").toString()) != club)
            continue;
        if (rt::UPPER(rt::ALLTRIM(get(donorTable, "ZAHLWEISE").toString())) != code)
            continue;
        if (progress)
            progress(QStringLiteral("Spender ") + rt::RTRIM(get(donorTable, "NAME").toString()) +
                     QStringLiteral(" wird überprüft"));
        const dbf::Result<bool> paid =
            donorHasPaid(donations, get(donorTable, "LFD_NR_PER").toNumber().toLongLong(), search.period);
        if (!paid)
            return paid.status();
        if (*paid)
            continue;
        if (!work.APPEND())
            return framework::failureOf(work, "append refused");
        for (const char *f : kCopied)
            if (work.FIELDPUT(rt::Value(rt::Symbol(f)), get(donorTable, f)).isNil())
                return framework::failureOf(work, "field refused");
        if (!work.COMMIT())
            return framework::failureOf(work, "commit refused");
        ++found;
    }
    static_cast<void>(donations.CLOSE());  // only read
    static_cast<void>(donorTable.CLOSE()); // only read
    return found;
}

} // namespace donors
