#include "data/beitberech.h"

#include "core/globalstore.h"
#include "data/membertables.h"
#include "data/records.h"
#include "platform/runtime/strings.h"

namespace data {

namespace {

using core::monthName;

ProRata span(int first, int last)
{
    ProRata r;
    r.months = last - first + 1;
    r.period = first == last ? monthName(last) : monthName(first) + "-" + monthName(last);
    return r;
}

// The payment period of a member who entered before the billing year (or, within the
// entry year, before the billing quarter): the whole period that begins in the quarter.
ProRata fullPeriod(int quarter, int paymentsPerYear)
{
    switch (paymentsPerYear) {
    case 1:
        return quarter == 1 ? span(1, 12) : ProRata{};
    case 2:
        if (quarter == 1)
            return span(1, 6);
        if (quarter == 3)
            return span(7, 12);
        return {};
    case 4:
        return span(3 * quarter - 2, 3 * quarter);
    default:
        return {};
    }
}

// From the entry month to the end of the payment period it falls in.
ProRata fromEntryMonth(int quarter, int month, int paymentsPerYear)
{
    switch (paymentsPerYear) {
    case 1:
        return span(month, 12);
    case 2:
        return span(month, month <= 6 ? 6 : 12);
    case 4:
        return span(month, 3 * quarter);
    default:
        return {};
    }
}

} // namespace

int codeNumber(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    int n = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        n = n * 10 + (text[i] - '0');
        if (n > 1000000)
            break;
    }
    return n;
}

ProRata BEITBERECH(int year, int quarter, rt::Date entry, int paymentsPerYear)
{
    if (quarter < 1 || quarter > 4)
        return {};
    if (paymentsPerYear != 1 && paymentsPerYear != 2 && paymentsPerYear != 4)
        return {};
    const int entryYear = entry.year(); // 0 for the empty date
    if (entryYear > year)
        return {};
    if (entryYear < year)
        return fullPeriod(quarter, paymentsPerYear);
    const int month = entry.month();
    if (month > 3 * quarter)
        return {}; // enters after the billing quarter
    if (month >= 3 * quarter - 2)
        return fromEntryMonth(quarter, month, paymentsPerYear);
    // Entered in an earlier quarter of the billing year: that entry was billed up to the
    // end of its payment period, so the periods that begin in this quarter are due.
    return fullPeriod(quarter, paymentsPerYear);
}

void BEITBERECH()
{
    const int year = int(GETGLOBAL(rt::Symbol("BERECHJAHR")).toNumber().toLongLong());
    const int quarter = codeNumber(GETGLOBAL(rt::Symbol("BERECHQUARTAL")).toString().toStdString());
    const long long recno = GETGLOBAL(rt::Symbol("AKTRECNO")).toNumber().toLongLong();
    ProRata result;
    {
        MITGLIED members;
        // A number that names no member stands on the phantom record, where every field is
        // empty: no ZAHLWEISE, so nothing is due.
        if (members.USED() && members.GOTO(recno) && !members.EOF_()) {
            const rt::Date entry = members.FIELDGET(rt::Value(rt::Symbol("EINTR"))).toDate();
            const int payments =
                codeNumber(members.FIELDGET(rt::Value(rt::Symbol("ZAHLWEISE"))).toString().toStdString());
            result = BEITBERECH(year, quarter, entry, payments);
        }
        closeRead(members);
    }
    SETGLOBAL(rt::Symbol("BERECHMONATE"), rt::Value(result.months));
    SETGLOBAL(rt::Symbol("BERECHZEITRAUM"), rt::Value(QString::fromStdString(result.period)));
}

QString periodLabel(const std::string &period, int year)
{
    return QStringLiteral("Beitr. ") + QString::fromStdString(period) + QLatin1Char(' ') +
           QStringLiteral("%1").arg(year % 100, 2, 10, QLatin1Char('0'));
}

std::optional<MemberDue> memberDue(const QString &beitfris, const QString &beitquar, const rt::Decimal &rate,
                                   rt::Date entry, const QString &zahlweise, const core::Period &quarter)
{
    const QString kind = rt::ALLTRIM(rt::UPPER(beitfris));
    const bool monthly = kind == QLatin1String("M");
    const bool yearlyDue = kind == QLatin1String("J") && codeNumber(beitquar.toStdString()) == quarter.number;
    if (!monthly && !yearlyDue)
        return std::nullopt;
    const ProRata rule = BEITBERECH(quarter.year, quarter.number, entry, codeNumber(zahlweise.toStdString()));
    MemberDue due;
    // A yearly rate is never split into months.
    due.amount = (monthly ? rt::Decimal(rule.months) * rate : rate).rounded(2);
    due.label = periodLabel(rule.period, quarter.year);
    return due;
}

} // namespace data
