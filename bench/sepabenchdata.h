// Valid debits for the SEPA benchmarks: `count` of them, each with its own person number,
// name, amount and mandate, all passing the file's checks.
#pragma once

#include "debits/sepadebit.h"

#include <QList>

// The debit number `i` (from 0) of such a list.
inline debits::SepaDebit makeDebit(int64_t i)
{
    debits::SepaDebit d;
    d.personNumber = i + 1;
    d.name = QStringLiteral("Mustermann-%1").arg(i);
    d.firstName = QStringLiteral("Erika");
    d.amount = rt::Decimal::fromMantissa(1000 + i % 9000, 2);
    d.mandateId = QStringLiteral("M-%1").arg(i);
    d.mandateDate = rt::Date::fromYmd(2014, 2, 1);
    d.creditorId = QStringLiteral("DE98ZZZ09999999999");
    d.iban = QStringLiteral("DE02120300000000202051");
    d.bic = QStringLiteral("BYLADEM1001");
    d.period = QStringLiteral("Jahresbeitrag 2016");
    d.runDate = rt::Date::fromYmd(2016, 3, 19);
    return d;
}

inline QList<debits::SepaDebit> makeDebits(int64_t count)
{
    QList<debits::SepaDebit> rows;
    rows.reserve(count);
    for (int64_t i = 0; i < count; ++i)
        rows << makeDebit(i);
    return rows;
}
