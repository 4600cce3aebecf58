// Typed amounts.
#include "platform/runtime/amount.h"

#include <QStringList>

namespace rt {

std::optional<Decimal> parseAmount(const QString &text, int integerDigits)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return Decimal(0);
    const qsizetype comma = t.indexOf(QLatin1Char(','));
    const qsizetype integerPart = comma >= 0 ? comma : t.size();
    // Thousands points stand between groups of three digits, before a comma ("1.234,50") or
    // several of them ("1.234.567"); a single point without a comma is the decimal point
    // ("12.50"), so "1.234" is refused rather than read as a thousand times 1,234. "12.34,5"
    // and "1.2345" are neither.
    const bool grouped = comma >= 0 || t.count(QLatin1Char('.')) > 1;
    if (grouped && t.left(integerPart).contains(QLatin1Char('.'))) {
        const QStringList groups = t.left(integerPart).split(QLatin1Char('.'));
        if (groups.front().isEmpty() || groups.front().size() > 3 || groups.front().startsWith(QLatin1Char('0')))
            return std::nullopt;
        for (qsizetype i = 1; i < groups.size(); ++i)
            if (groups[i].size() != 3)
                return std::nullopt;
        t = groups.join(QString()) + t.mid(integerPart);
    }
    if (comma >= 0) {
        if (t.count(QLatin1Char(',')) > 1 || t.contains(QLatin1Char('.')))
            return std::nullopt;
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    }
    if (t.endsWith(QLatin1Char('.')))
        t.chop(1);
    // Digits with at most one point and at most two decimals, nothing else.
    const qsizetype point = t.indexOf(QLatin1Char('.'));
    if (point == 0 || (point > 0 && t.size() - point - 1 > 2))
        return std::nullopt;
    for (qsizetype i = 0; i < t.size(); ++i)
        if (i != point && !(t.at(i) >= QLatin1Char('0') && t.at(i) <= QLatin1Char('9')))
            return std::nullopt;
    // Leading zeros take no place of the field.
    qsizetype first = 0;
    const qsizetype integerEnd = point < 0 ? t.size() : point;
    while (first < integerEnd - 1 && t.at(first) == QLatin1Char('0'))
        ++first;
    if (integerEnd - first > integerDigits)
        return std::nullopt;
    return Decimal::parse(t.toStdString());
}

} // namespace rt
