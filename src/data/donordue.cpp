#include "data/donordue.h"

#include "core/globalstore.h"
#include "core/periodtext.h"
#include "data/donortables.h"
#include "data/records.h"
#include "platform/runtime/strings.h"

namespace data::donor {

namespace {

QString monthName(int month)
{
    return QString::fromStdString(core::monthName(month));
}

// "<first>-<last>", or the last month alone when both are the same.
QString span(int first, int last)
{
    if (first == last)
        return monthName(last);
    return monthName(first) + QLatin1Char('-') + monthName(last);
}

// The last month a donation of `code` covers when it starts in `month`; 0 for a code
// without a rule.
int lastMonthCovered(QChar code, int month)
{
    switch (code.unicode()) {
    case 'S':
        return 12;
    case 'R':
        return month <= 6 ? 6 : 12;
    case 'Q':
        return ((month - 1) / 3 + 1) * 3;
    default:
        return 0;
    }
}

// Whether a donation of `code` falls due in `quarter`: yearly in the first, half-yearly in
// the first and third, quarterly in every quarter.
bool dueQuarter(QChar code, int quarter)
{
    switch (code.unicode()) {
    case 'S':
        return quarter == 1;
    case 'R':
        return quarter == 1 || quarter == 3;
    case 'Q':
        return true;
    default:
        return false;
    }
}

} // namespace

Due dueInQuarter(int year, int quarter, const rt::Date &entry, const QString &code)
{
    Due result;
    const QString z = rt::UPPER(code.trimmed());
    if (quarter < 1 || quarter > 4 || z.size() != 1)
        return result;
    const QChar c = z.at(0);
    if (lastMonthCovered(c, 1) == 0)
        return result;
    const int entryYear = entry.year(); // 0 for an empty date: an earlier year
    const int firstOfQuarter = (quarter - 1) * 3 + 1;
    if (entryYear > year)
        return result;
    const int entryMonth = entryYear == year ? entry.month() : 0;
    // A quarter before the entry quarter owes nothing.
    if (entryMonth > firstOfQuarter + 2)
        return result;
    // An earlier year, or a later quarter of the entry year: the donation periods that
    // begin in the quarter fall due, so a donor who entered in February also gives for
    // the quarters after the first.
    if (entryMonth < firstOfQuarter) {
        if (!dueQuarter(c, quarter))
            return result;
        result.flag = 1;
        result.period = span(firstOfQuarter, lastMonthCovered(c, firstOfQuarter));
        return result;
    }
    // The quarter of entry: from the entry month to the end of its donation period.
    result.period = span(entryMonth, lastMonthCovered(c, entryMonth));
    result.flag = dueQuarter(c, quarter) ? 1 : 0;
    return result;
}

Due BEITBERECH(int year, const QString &quarter, const rt::Date &entry, const QString &code)
{
    bool ok = false;
    const int q = quarter.trimmed().toInt(&ok);
    return dueInQuarter(year, ok ? q : 0, entry, code);
}

void BEITBERECH()
{
    const int year = int(GETGLOBAL(rt::Symbol("BERECHJAHR")).toNumber().toLongLong());
    const QString quarter = GETGLOBAL(rt::Symbol("BERECHQUARTAL")).toString();
    const long long recno = GETGLOBAL(rt::Symbol("AKTRECNO")).toNumber().toLongLong();
    Due due;
    {
        SPENDER donors;
        if (donors.USED() && recno > 0 && donors.GOTO(recno) && !donors.EOF_())
            due = BEITBERECH(year, quarter, date(donors, "EINTR"), text(donors, "ZAHLWEISE"));
        closeRead(donors);
    }
    SETGLOBAL(rt::Symbol("BERECHMONATE"), rt::Value(due.flag));
    SETGLOBAL(rt::Symbol("BERECHZEITRAUM"), rt::Value(due.period));
}

} // namespace data::donor
