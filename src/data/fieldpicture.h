// Edit pictures that the dynamic field specs give each field by its type, so every bound
// edit of a data window takes width and layout from the table itself.
#pragma once

#include <optional>
#include <string>

namespace data {

// "X" × length for C; for N nines with a point before `decimals` nines ("9999999.99" for
// N 10,2, "99999" for N 5); "99.99.9999" for D; nothing for L, M and other types, which keep
// the field spec's default.
std::optional<std::string> defaultPicture(char type, int length, int decimals);

} // namespace data
