// Valid debits for the SEPA benchmarks: `count` of them, each with its own person number,
// name, first name, amount, mandate, IBAN and BIC, all passing the file's checks, so no
// value is shared with the row before as a run of real members shares few.
#pragma once

#include "debits/sepadebit.h"

#include <QList>

namespace sepabench {

// The German IBAN of bank code `bankCode` (8 digits) and account `account` (10 digits),
// with its mod-97 check digits.
inline QString germanIban(long long bankCode, long long account)
{
    const QString bban =
        QStringLiteral("%1%2").arg(bankCode, 8, 10, QLatin1Char('0')).arg(account, 10, 10, QLatin1Char('0'));
    int rest = 0;
    for (QChar c : bban + QStringLiteral("131400")) // "DE00" moved to the end, the letters as numbers
        rest = (rest * 10 + (c.unicode() - '0')) % 97;
    return QStringLiteral("DE%1").arg(98 - rest, 2, 10, QLatin1Char('0')) + bban;
}

// An 11-character BIC: four letters of the bank, "DE", a location, a branch of digits.
inline QString bic(long long i)
{
    QString out;
    long long bank = i / 1000;
    for (int k = 0; k < 4; ++k, bank /= 26)
        out += QChar(u'A' + int(bank % 26));
    return out + QStringLiteral("DEFF") + QStringLiteral("%1").arg(i % 1000, 3, 10, QLatin1Char('0'));
}

} // namespace sepabench

// The debit number `i` (from 0) of such a list.
inline debits::SepaDebit makeDebit(int64_t i)
{
    static const char *const surnames[] = {"Mustermann", "Schneider", "Fischer",   "Weber",  "Meyer-Hoffmann",
                                           "Wagner",     "Becker",    "Schulz",    "Koch",   "Richter",
                                           "Klein",      "Wolf",      "Schroeder", "Neumann"};
    static const char *const firstNames[] = {"Erika",    "Hans",    "Anna-Lena", "Peter",    "Ursula", "Klaus",
                                             "Monika",   "Juergen", "Sabine",    "Wolfgang", "Petra",  "Stefan",
                                             "Gabriele", "Michael", "Renate",    "Thomas",   "Heike"};
    debits::SepaDebit d;
    d.personNumber = i + 1;
    d.name = QStringLiteral("%1-%2").arg(QLatin1String(surnames[i % 14])).arg(i);
    d.firstName = QStringLiteral("%1 %2.").arg(QLatin1String(firstNames[i % 17])).arg(QChar(u'A' + int(i / 17 % 26)));
    d.amount = rt::Decimal::fromMantissa(1000 + i % 9000, 2);
    d.mandateId = QStringLiteral("MG%1-%2").arg(i, 7, 10, QLatin1Char('0')).arg(i % 97, 2, 10, QLatin1Char('0'));
    d.mandateDate = rt::Date::fromYmd(2010 + int(i % 7), 1 + int(i % 12), 1 + int(i % 28));
    d.creditorId = QStringLiteral("DE98ZZZ09999999999");
    d.iban = sepabench::germanIban(10000000 + (i * 7919) % 89999999, 1000000000 + i);
    d.bic = sepabench::bic(i);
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
