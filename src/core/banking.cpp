// IBAN and bank-code rules.
#include "core/banking.h"

namespace banking {

namespace {

constexpr std::size_t kBankCodeLength = 8;
constexpr std::size_t kAccountLength = 10;
constexpr std::size_t kShortestIban = 15;
constexpr std::size_t kLongestIban = 34;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}
bool isUpper(char c)
{
    return c >= 'A' && c <= 'Z';
}

bool allDigits(std::string_view text)
{
    for (char c : text)
        if (!isDigit(c))
            return false;
    return true;
}

std::string withoutBlanks(std::string_view text)
{
    std::string out;
    for (char c : text)
        if (c != ' ')
            out += c;
    return out;
}

// Remainder modulo 97 of a number written in digits and letters (A = 10 ... Z = 35), read
// one digit at a time so no intermediate value grows past four digits.
std::optional<int> mod97(std::string_view text)
{
    int r = 0;
    for (char c : text) {
        if (isDigit(c))
            r = (r * 10 + (c - '0')) % 97;
        else if (isUpper(c))
            r = (r * 100 + (c - 'A' + 10)) % 97;
        else
            return std::nullopt;
    }
    return r;
}

} // namespace

std::string ibanAccount(std::string_view kontonr)
{
    std::string digits;
    for (char c : kontonr)
        if (c != ' ' && c != '-')
            digits += c;
    if (digits.empty() || digits.size() > kAccountLength || !allDigits(digits))
        return {};
    return std::string(kAccountLength - digits.size(), '0') + digits;
}

std::string germanIban(std::string_view blz, std::string_view kontonr)
{
    const std::string_view bank = trimmedBankCode(blz);
    const std::string account = ibanAccount(kontonr);
    if (bank.size() != kBankCodeLength || !allDigits(bank) || account.empty())
        return std::string(kNoIban);
    // "DE" moves to the end as 1314, the unknown check digits as 00 (ISO 13616).
    const int check = 98 - *mod97(std::string(bank) + account + "131400");
    std::string iban = "DE";
    iban += char('0' + check / 10);
    iban += char('0' + check % 10);
    return iban + std::string(bank) + account;
}

bool ibanChecksumValid(std::string_view iban)
{
    const std::string s = withoutBlanks(iban);
    if (s.size() < 5)
        return false;
    const std::optional<int> r = mod97(s.substr(4) + s.substr(0, 4));
    return r && *r == 1;
}

bool ibanValid(std::string_view iban)
{
    std::string s = withoutBlanks(iban);
    for (char &c : s)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    if (s.size() < kShortestIban || s.size() > kLongestIban || !isUpper(s[0]) || !isUpper(s[1]) || !isDigit(s[2]) ||
        !isDigit(s[3]))
        return false;
    return ibanChecksumValid(s);
}

bool bicValid(std::string_view bic)
{
    bic = trimmedBankCode(bic);
    if (bic.size() != 8 && bic.size() != 11)
        return false;
    const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    const auto letterOrDigit = [&](char c) { return letter(c) || (c >= '0' && c <= '9'); };
    for (size_t i = 0; i < bic.size(); ++i)
        if (!(i < 6 ? letter(bic[i]) : letterOrDigit(bic[i])))
            return false;
    return true;
}

std::string_view trimmedBankCode(std::string_view blz)
{
    while (!blz.empty() && blz.front() == ' ')
        blz.remove_prefix(1);
    while (!blz.empty() && blz.back() == ' ')
        blz.remove_suffix(1);
    return blz;
}

bool sameBankCode(std::string_view stored, std::string_view wanted)
{
    const std::string_view w = trimmedBankCode(wanted);
    return !w.empty() && trimmedBankCode(stored) == w;
}

} // namespace banking
