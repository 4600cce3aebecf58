// IBAN and bank-code rules.
#include "core/banking.h"

#include <algorithm>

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

// One digit or letter more of the number of mod97; false for any other character.
bool mod97Step(int &r, char c)
{
    if (isDigit(c))
        r = (r * 10 + (c - '0')) % 97;
    else if (isUpper(c))
        r = (r * 100 + (c - 'A' + 10)) % 97;
    else
        return false;
    return true;
}

// Remainder modulo 97 of a number written in digits and letters (A = 10 ... Z = 35), read
// one digit at a time so no intermediate value grows past four digits.
std::optional<int> mod97(std::string_view text)
{
    int r = 0;
    for (char c : text)
        if (!mod97Step(r, c))
            return std::nullopt;
    return r;
}

} // namespace

std::string accountDigits(std::string_view kontonr)
{
    std::string digits;
    for (char c : kontonr)
        if (c != ' ' && c != '-')
            digits += c;
    return digits;
}

std::string ibanAccount(std::string_view kontonr)
{
    const std::string digits = accountDigits(kontonr);
    if (digits.empty() || digits.size() > kAccountLength || !allDigits(digits))
        return {};
    return std::string(kAccountLength - digits.size(), '0') + digits;
}

NoIban germanIbanProblem(std::string_view blz, std::string_view kontonr)
{
    const std::string_view bank = trimmedBankCode(blz);
    if (bank.size() != kBankCodeLength || !allDigits(bank))
        return NoIban::BankCode;
    if (accountDigits(kontonr).empty())
        return NoIban::NoAccount;
    return ibanAccount(kontonr).empty() ? NoIban::Account : NoIban::None;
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

// The IBAN's characters without blanks (lower case raised when `raise`): `count` of them,
// the first four in `head`, and the mod-97 remainder of the rest followed by those four
// (ISO 13616), read in one pass without a copy (a run checks every debit's IBAN).
struct IbanPass
{
    size_t count = 0;
    char head[4] = {};
    std::optional<int> remainder;
};

IbanPass ibanPass(std::string_view iban, bool raise)
{
    IbanPass p;
    int r = 0;
    bool fit = true;
    const auto step = [&](char c) { fit = mod97Step(r, c) && fit; };
    for (char c : iban) {
        if (c == ' ')
            continue;
        if (raise && c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
        if (p.count < 4)
            p.head[p.count] = c;
        else
            step(c);
        ++p.count;
    }
    for (size_t i = 0; i < std::min<size_t>(p.count, 4); ++i)
        step(p.head[i]);
    if (fit)
        p.remainder = r;
    return p;
}

bool ibanChecksumValid(std::string_view iban)
{
    const IbanPass p = ibanPass(iban, false);
    return p.count >= 5 && p.remainder == 1;
}

bool ibanValid(std::string_view iban)
{
    const IbanPass p = ibanPass(iban, true);
    if (p.count < kShortestIban || p.count > kLongestIban || !isUpper(p.head[0]) || !isUpper(p.head[1]) ||
        !isDigit(p.head[2]) || !isDigit(p.head[3]))
        return false;
    return p.remainder == 1;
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
