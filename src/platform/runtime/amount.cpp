// Typed amounts.
#include "platform/runtime/amount.h"

namespace rt {

std::optional<Decimal> parseAmount(const QString &text, int integerDigits)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return Decimal(0);
    if (t.contains(QLatin1Char(','))) {
        t.remove(QLatin1Char('.'));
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
