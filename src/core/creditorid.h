// The SEPA creditor identifier (Gläubiger-ID) in plain C++: the country code, two check
// digits, a creditor business code of three characters and the national identifier, as
// "DE98ZZZ09999999999". The check digits follow ISO 7064 mod 97-10 over the national
// identifier, the country code and "00"; the business code is left out, so a creditor
// may change it without new check digits.
#pragma once

#include <optional>
#include <string_view>

namespace banking {

// The check digits (2 to 98) that `id` should carry, computed from its country code and
// national identifier (from the eighth character on; letters of any case count A=10 ..
// Z=35, the punctuation the schemas allow there is left out). Nothing when `id` is shorter
// than 8 characters, its country code is not two letters or a character is neither a
// letter, a digit nor that punctuation.
std::optional<int> creditorIdCheckDigits(std::string_view id);

// TRUE when `id` (no blanks) has the identifier's shape, two letters, two digits, then 4
// to 31 letters, digits or + ? / - : ( ) . , ' (35 at most), and its check digits are the
// computed ones.
bool creditorIdValid(std::string_view id);

} // namespace banking
