/*
 * Derives an edit picture from a field's type letter, length and decimals.
 */
#include "data/fieldpicture.h"

#include <algorithm>

namespace data {

std::optional<std::string> defaultPicture(char type, int length, int decimals)
{
    // A negative length would turn into a huge size_t below.
    length = std::max(length, 0);
    switch (type) {
    case 'C':
        return std::string(static_cast<size_t>(length), 'X');
    case 'N':
        if (decimals > 0) {
            // The point takes one place: N 10,2 leaves 10 - 2 - 1 = 7 nines.
            const int whole = std::max(length - decimals - 1, 0);
            return std::string(static_cast<size_t>(whole), '9') + '.' + std::string(static_cast<size_t>(decimals), '9');
        }
        return std::string(static_cast<size_t>(length), '9');
    case 'D':
        return std::string("99.99.9999");
    default:
        return std::nullopt;
    }
}

} // namespace data
