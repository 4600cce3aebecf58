#include "core/creditorid.h"

#include <cstdint>

namespace banking {

namespace {

constexpr std::size_t kShortest = 8;
constexpr std::size_t kLongest = 35;
constexpr std::size_t kNationalStart = 7; // after country, check digits and business code

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The punctuation of the schemas' identifier characters. A switch, not a search of a
// string: every debit of a run passes its identifier through here.
bool isPunctuation(char c)
{
    switch (c) {
    case '+':
    case '?':
    case '/':
    case '-':
    case ':':
    case '(':
    case ')':
    case '.':
    case ',':
    case '\'':
        return true;
    default:
        return false;
    }
}

// One letter or digit more of the number. The remainder mod 97 is taken only before the
// number could overflow, not at every character: the run checks every debit's identifier.
void mod97Step(uint64_t &n, char c)
{
    constexpr uint64_t kReduceFrom = uint64_t(1) << 56; // times 100 plus 35 still fits
    if (n >= kReduceFrom)
        n %= 97;
    if (isDigit(c))
        n = n * 10 + uint64_t(c - '0');
    else
        n = n * 100 + uint64_t((c | 0x20) - 'a' + 10);
}

} // namespace

std::optional<int> creditorIdCheckDigits(std::string_view id)
{
    if (id.size() < kShortest || !isLetter(id[0]) || !isLetter(id[1]))
        return std::nullopt;
    uint64_t n = 0;
    for (char c : id.substr(kNationalStart)) {
        if (isPunctuation(c))
            continue;
        if (!isDigit(c) && !isLetter(c))
            return std::nullopt;
        mod97Step(n, c);
    }
    mod97Step(n, id[0]);
    mod97Step(n, id[1]);
    mod97Step(n, '0');
    mod97Step(n, '0');
    return 98 - int(n % 97);
}

bool creditorIdValid(std::string_view id)
{
    if (id.size() < kShortest || id.size() > kLongest || !isDigit(id[2]) || !isDigit(id[3]))
        return false;
    for (char c : id.substr(4))
        if (!isDigit(c) && !isLetter(c) && !isPunctuation(c))
            return false;
    const std::optional<int> digits = creditorIdCheckDigits(id);
    return digits && *digits == (id[2] - '0') * 10 + (id[3] - '0');
}

} // namespace banking
