// IBAN and bank-code rules in plain C++ (no Qt), so dues, donors and debit runs check and
// form account data the same way the member windows do. Text is ASCII; any other byte
// makes an IBAN or account invalid.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace banking {

// What a member gets when no IBAN can be formed from his bank code and account.
inline constexpr std::string_view kNoIban = "DEXXXXXXXXXX";

// The account number without what is not part of it: every blank and "-" removed.
std::string accountDigits(std::string_view kontonr);

// The account number as the IBAN carries it: blanks and "-" removed, padded with leading
// zeros to 10 digits. Empty when nothing, anything but digits or more than 10 digits
// remain (cutting would name another account).
std::string ibanAccount(std::string_view kontonr);

// "DE" + ISO 13616 check digits + bank code + account (22 characters) for an 8-digit bank
// code (blanks around ignored) and an account of digits; kNoIban for anything else.
std::string germanIban(std::string_view blz, std::string_view kontonr);

// Why germanIban gives kNoIban: the bank code is not 8 digits, no account is given, or the
// account holds something else than at most 10 digits (blanks and "-" ignored).
enum class NoIban { None, BankCode, NoAccount, Account };
NoIban germanIbanProblem(std::string_view blz, std::string_view kontonr);

// TRUE when `iban` passes the ISO 13616 mod-97 check (letters A-Z, digits; blanks ignored).
bool ibanChecksumValid(std::string_view iban);

// TRUE when `iban` (blanks ignored, any case) has the shape of an IBAN (two letters, two
// digits, 15 to 34 characters of letters and digits) and passes the mod-97 check.
bool ibanValid(std::string_view iban);

// TRUE when `bic` (blanks around ignored, any case) has the shape of a BIC: four letters of
// the bank, two of the country, two letters or digits of the place and, optionally, three
// of the branch (8 or 11 characters).
bool bicValid(std::string_view bic);

// The bank code as tables compare it: blanks around removed.
std::string_view trimmedBankCode(std::string_view blz);

// TRUE when a stored bank code names the wanted one: equal after trimming, and the wanted
// one is not blank (a member without bank code matches no bank).
bool sameBankCode(std::string_view stored, std::string_view wanted);

} // namespace banking
