// Amounts as the user types them into a form: decimal comma or point, thousands points
// before a comma, two decimals at most, checked against the places of the field that
// stores them. Exact decimals throughout; no binary floating point touches the amount.
#pragma once

#include "platform/runtime/decimal.h"

#include <QString>

#include <optional>

namespace rt {

// Decimal comma ("12,50") or point ("12.50"), thousands points between groups of three
// digits before a comma or as several ("1.234,50", "1.234.567"), blanks around ignored; a
// blank text is 0. Nothing for any other text ("12.34,5", "1.2345", "1.234"), a negative
// amount, more than two decimals or more than `integerDigits` places before the decimal
// point (7 for an N10.2 field).
std::optional<Decimal> parseAmount(const QString &text, int integerDigits);

} // namespace rt
