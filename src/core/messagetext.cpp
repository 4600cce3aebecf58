/*
 * Builds amounts and counts for German message texts. The decimal type rounds the amount and
 * writes it out; after that it is handled only as text, with sign, whole part and cents taken
 * apart and joined again, so no digit changes.
 */
#include "core/messagetext.h"

#include <cstdlib>
#include <string>

namespace core {

namespace {

// Points between every three digits of a run of digits.
QString grouped(const QString &digits)
{
    QString out;
    const int n = int(digits.size());
    for (int i = 0; i < n; ++i) {
        // Counts from the right: for 2078526 the points fall at i = 1 (6 digits left) and i = 4 (3
        // left).
        if (i > 0 && (n - i) % 3 == 0)
            out += QLatin1Char('.');
        out += digits.at(i);
    }
    return out;
}

} // namespace

QString messageAmount(const rt::Decimal &amount)
{
    // toString(2) rounds to the cent and writes "-1234.50".
    QString text = QString::fromStdString(amount.toString(2));
    const bool negative = text.startsWith(QLatin1Char('-'));
    if (negative)
        text.remove(0, 1);
    const int point = int(text.indexOf(QLatin1Char('.')));
    const QString whole = point < 0 ? text : text.left(point);
    const QString cents = point < 0 ? QStringLiteral("00") : text.mid(point + 1);
    const QString shown = grouped(whole) + QLatin1Char(',') + cents;
    // Testing the finished text keeps an amount that rounds to zero from showing as "-0,00".
    return negative && shown != QLatin1String("0,00") ? QLatin1Char('-') + shown : shown;
}

QString countOf(long long count, const QString &one, const QString &many)
{
    return QString::number(count) + QLatin1Char(' ') + (std::llabs(count) == 1 ? one : many);
}

} // namespace core
