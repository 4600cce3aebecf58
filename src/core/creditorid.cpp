#include "core/creditorid.h"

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

// One letter or digit more of the number taken mod 97.
void mod97Step(int &r, char c)
{
    if (isDigit(c))
        r = (r * 10 + (c - '0')) % 97;
    else
        r = (r * 100 + ((c | 0x20) - 'a' + 10)) % 97;
}

} // namespace

std::optional<int> creditorIdCheckDigits(std::string_view id)
{
    if (id.size() < kShortest || !isLetter(id[0]) || !isLetter(id[1]))
        return std::nullopt;
    int r = 0;
    for (char c : id.substr(kNationalStart)) {
        if (isPunctuation(c))
            continue;
        if (!isDigit(c) && !isLetter(c))
            return std::nullopt;
        mod97Step(r, c);
    }
    mod97Step(r, id[0]);
    mod97Step(r, id[1]);
    mod97Step(r, '0');
    mod97Step(r, '0');
    return 98 - r;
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
