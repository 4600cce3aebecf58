// Number text without Qt, for the storage engine's key expressions and for numbers.h:
// the xBase STR layout and VAL reading on plain bytes.
#pragma once

#include "platform/runtime/decimal.h"

#include <string>
#include <string_view>

namespace rt {

// STR's layout: right-aligned in `width`, rounded half away from zero to `decimals`,
// the point written as `point`; a number that does not fit gives `width` asterisks.
// width < 0: no width given, the integer part gets settings().digits (10) places plus
// the decimals; decimals < 0: none when a width is given, otherwise none for a whole
// number (scale 0) and settings().decimals for one with decimals.
std::string strText(const Decimal &value, int width = -1, int decimals = -1, char point = '.');

// VAL: skips leading blanks, reads an optional sign, digits and one `point` with digits,
// stops at the first other character; no digits at all give 0. Keeps the decimals read.
Decimal valText(std::string_view text, char point = '.');

} // namespace rt
