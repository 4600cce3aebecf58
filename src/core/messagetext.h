// Numbers in the texts of message boxes: amounts with thousands points and the decimal
// comma ("2.078.526,96"), and counts with the noun in singular or plural ("1 Beitrag",
// "2 Beiträge"), so no message reads "1 Beiträge" or "2078526,96 EUR".
#pragma once

#include "platform/runtime/decimal.h"

#include <QString>

namespace core {

// The amount with two decimals, the decimal comma and a point before every three integer
// places, a minus sign in front: "2.078.526,96", "-1.000,00", "0,50".
QString messageAmount(const rt::Decimal &amount);

// The count as plain digits and the noun: `one` for 1 (and -1), `many` otherwise:
// "1 Beitrag", "0 Beiträge", "1250 Beiträge".
QString countOf(long long count, const QString &one, const QString &many);

} // namespace core
