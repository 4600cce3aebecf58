// German number words for the amounts on donation receipts ("EINHUNDERTUNDEINS").
// The words are written together as one word; the receipts join euros and cents with " EUR ".
#pragma once

#include <QString>

// The words of a whole number in upper case; the empty text for 0. With a length of 0 or
// more, the result is padded with blanks on the right or cut to exactly that length.
// The number is taken as a 32-bit signed whole number; a negative one gives the words of
// its magnitude.
QString CWHOLE(long long number, int length = -1);
// The same words in lower case.
QString CGANZE(long long number, int length = -1);

// The words of one group of one to three digits ("042"); `first` asks for the "und" that
// joins the lowest group to higher ones. Mixed case; callers re-case it.
QString CTHREEDIGIT(const QString &digits, bool first);
// The word for 1 to 19 of a digit text (leading zero allowed); empty for 0.
QString CONESORTEENS(const QString &digits);
// The tens word for the digit 1 to 9; empty for 0.
QString CTENS(const QString &digit);
