// The amount of a donation receipt in figures and in words. Euros and cents come from the
// amount as whole cents (exact decimal), so the words always agree with the figures.
#pragma once

#include "platform/runtime/decimal.h"

#include <QString>
#include <QStringList>

#include <functional>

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
// What the receipt prints in the box "in Buchstaben": the whole words, two blanks and up
// to 34 hyphens, 60 characters together while the words leave room (long words keep no
// hyphen). The words are never cut: a tax receipt states the whole amount.
QString receiptWords(const rt::Decimal &amount);

// The words laid into their box: one line at `fullHeight` while it fits, else two lines
// split at a blank at the largest height that lets both fit in `boxHeight`, else (words
// too long even then) the two lines at `minHeight`. Hyphens fill what room is left and
// are the only thing ever dropped. `widthAt(text, height)` measures in the box's units.
struct ReceiptWordsLayout
{
    int height = 0;
    QStringList lines;
};
ReceiptWordsLayout fitReceiptWords(const rt::Decimal &amount, int width, int fullHeight, int boxHeight, int minHeight,
                                   const std::function<int(const QString &, int)> &widthAt);

} // namespace donors
