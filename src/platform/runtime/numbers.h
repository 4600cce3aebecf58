// Number-to-text and text-to-number functions of the run-time. STR, STRZERO, NTRIM and
// VAL always use the point (index keys, files); the *Display forms use the settings'
// decimal separator (the decimal comma of every list, printout and result text).
#pragma once

#include "platform/runtime/decimal.h"

#include <QString>

namespace rt {

// Right-aligned in `width` (default: settings().digits integer places plus the
// decimals), rounded half away from zero to `decimals` (default: 0 with a width; without
// one, 0 for whole numbers and settings().decimals otherwise). Asterisks filling the
// width when the number does not fit. STR(12.5, 6, 2) == " 12.50", STR(123456, 5) == "*****".
QString STR(const Decimal &value, int width = -1, int decimals = -1);
QString STR(int value, int width = -1, int decimals = -1);
QString STR(long long value, int width = -1, int decimals = -1);
// Binary floating point (ratios, percentages): the shortest text of the double, then as
// above; the default decimals are always settings().decimals.
QString STR(double value, int width = -1, int decimals = -1);

// STR with the blanks on the left turned into zeros and a minus sign moved to the front:
// STRZERO(-5, 4) == "-005", STRZERO(7, 3) == "007". Asterisks as STR.
QString STRZERO(const Decimal &value, int width, int decimals = 0);
QString STRZERO(int value, int width, int decimals = 0);
QString STRZERO(long long value, int width, int decimals = 0);

// The number without blanks and never cut: whole numbers without decimals, others
// with `decimals` (default settings().decimals). NTRIM(12) == "12", NTRIM(2.5) == "2.50".
QString NTRIM(const Decimal &value, int decimals = -1);
QString NTRIM(int value);
QString NTRIM(long long value);

// The leading number of the text: blanks skipped, optional sign, "." as decimal point,
// reading stops at the first other character; a text without a number gives 0.
// VAL("  12.5 kg") == 12.5, VAL("1,5") == 1, VAL("abc") == 0.
Decimal VAL(const QString &text);

// As STR, with settings().decimalSeparator for the point: strDisplay(120, 10, 2) == "    120,00".
QString strDisplay(const Decimal &value, int width = -1, int decimals = -1);
QString strDisplay(double value, int width = -1, int decimals = -1);
// As NTRIM with the display separator: ntrimDisplay(120.5) == "120,50".
QString ntrimDisplay(const Decimal &value, int decimals = -1);
// As VAL reading the display separator: valDisplay("150,00") == 150.00. Thousands
// separators are not skipped: remove them first where a text may carry them.
Decimal valDisplay(const QString &text);

} // namespace rt
