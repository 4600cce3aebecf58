// IBAN and BIC of one member: the German IBAN formed from the stored bank code and account
// number, and the BIC looked up by bank code in the bank table. Plain functions, so the
// edit dialog's two buttons only move the results between record and form.
#pragma once

#include <QString>

#include <optional>

class DBSERVER;

namespace members {

// What a member gets when no IBAN can be formed from his bank code and account.
inline constexpr const char *kNoIban = "DEXXXXXXXXXX";

// TRUE when the cashier code means bank direct debit ("BLA", any case, blanks around).
bool paysByBankDebit(const QString &kassierer);

// The account number as the IBAN carries it: blanks and "-" removed, padded with leading
// zeros to 10 digits. Empty when nothing, anything but digits or more than 10 digits
// remain (cutting would name another account).
QString ibanAccount(const QString &kontonr);

// "DE" + ISO 13616 check digits + bank code + account (22 characters) for an 8-digit bank
// code (blanks around ignored) and an account of digits; kNoIban for anything else.
QString germanIban(const QString &blz, const QString &kontonr);

// TRUE when `iban` passes the ISO 13616 mod-97 check (letters A-Z, digits; blanks ignored).
bool ibanChecksumValid(const QString &iban);

// The BIC of the first record of `banks`, in record order, whose BLZ equals `blz` (both
// trimmed); nothing when no record has it or `blz` is blank. Leaves `banks` in record
// order at the found record (or past the end).
std::optional<QString> bicForBankCode(DBSERVER &banks, const QString &blz);

} // namespace members
