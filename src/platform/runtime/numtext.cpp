// STR and VAL on bytes. Both work in fixed stack buffers; only the result is allocated.
#include "platform/runtime/numtext.h"

#include "platform/runtime/settings.h"

#include <algorithm>
#include <cstring>

namespace rt {

namespace {

constexpr int kMaxWidth = 255;

} // namespace

// The number is turned into text first and measured afterwards, so the width check sees the real
// length after rounding, with sign and point included.
std::string strText(const Decimal &value, int width, int decimals, char point)
{
    if (decimals < 0) {
        if (width >= 0)
            decimals = 0;
        else
            decimals = value.scale() == 0 ? 0 : settings().decimals;
    }
    decimals = std::min(decimals, Decimal::kMaxScale);
    // One extra place is for the point, and it is added only when there are decimals.
    if (width < 0)
        width = settings().digits + (decimals > 0 ? decimals + 1 : 0);
    width = std::clamp(width, 1, kMaxWidth);

    // Decimal::toString keeps the digits in a small buffer (SSO for every amount).
    std::string digits = value.toString(decimals);
    const int len = static_cast<int>(digits.size());
    // 123456 in width 5 has length 6 and gives "*****"; digits are never cut off.
    if (len > width)
        return std::string(static_cast<size_t>(width), '*');
    if (point != '.') {
        const size_t at = digits.find('.');
        if (at != std::string::npos)
            digits[at] = point;
    }
    if (len == width)
        return digits;
    std::string out(static_cast<size_t>(width - len), ' ');
    out += digits;
    return out;
}

// Only marks out the range that belongs to the number, sign included, and leaves the conversion to
// Decimal::parse.
Decimal valText(std::string_view text, char point)
{
    size_t i = 0;
    const size_t n = text.size();
    while (i < n && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    const size_t start = i;
    if (i < n && (text[i] == '-' || text[i] == '+'))
        ++i;
    bool seenPoint = false;
    bool seenDigit = false;
    for (; i < n; ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            seenDigit = true;
        } else if (c == point && !seenPoint) {
            // Only the first point is accepted, so "1.2.3" is read as 1.2.
            seenPoint = true;
        } else {
            break;
        }
    }
    // Catches texts such as "-" or "." that have a sign or point but no number.
    if (!seenDigit)
        return Decimal();
    return Decimal::parse(text.substr(start, i - start), point).value_or(Decimal());
}

} // namespace rt
