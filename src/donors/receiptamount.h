// The amount of a donation receipt in figures and in words. Euros and cents come from the
// amount as whole cents (exact decimal), so the words always agree with the figures.
#pragma once

#include "platform/runtime/decimal.h"

#include <QString>

namespace donors {

// Whole euros and cents (0-99) of a non-negative amount, rounded to the cent; a negative
// amount gives those of its magnitude.
struct EuroCents
{
    long long euros = 0;
    int cents = 0;
};
EuroCents euroCents(const rt::Decimal &amount);

// The words alone: the euros in upper case (CWHOLE), " EUR ", the cents in lower case
// (CGANZE); either part is empty when it is 0.
QString amountWords(const rt::Decimal &amount);

// What the receipt prints in the box "Betrag der Zuwendung in Ziffern": the amount with
// two decimals and the decimal comma, " €", " --------", cut to 45 characters.
QString receiptFigures(const rt::Decimal &amount);
// What the receipt prints in the box "in Buchstaben": the words, two blanks and 34
// hyphens, cut together to 60 characters (long words leave fewer hyphens).
QString receiptWords(const rt::Decimal &amount);

} // namespace donors
