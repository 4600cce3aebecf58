// The banking rules for QString callers, the cashier code of bank direct debit and the BIC
// look-up in the bank table. The rules themselves live Qt-free in core/banking.h; a
// character outside ASCII makes an IBAN, bank code or account invalid here.
#pragma once

#include <QString>

#include <optional>

class DBSERVER;

namespace data {

// The marker stored when no IBAN can be formed ("DEXXXXXXXXXX").
QString noIban();

// See banking::ibanAccount, banking::germanIban, banking::ibanChecksumValid and
// banking::ibanValid.
QString ibanAccount(const QString &kontonr);
QString germanIban(const QString &blz, const QString &kontonr);
bool ibanChecksumValid(const QString &iban);
bool ibanValid(const QString &iban);

// The check of a typed IBAN that every input form applies: nothing (blank), the marker
// and a valid IBAN pass; anything else gives the German sentence that names it.
QString ibanInputProblem(const QString &typed);
// The same for a typed BIC (banking::bicValid): blank or valid passes.
QString bicInputProblem(const QString &typed);

// TRUE when the cashier code means bank direct debit ("BLA", any case, blanks around).
bool paysByBankDebit(const QString &kassierer);

// The BIC of the first record of `banks`, in record order, whose BLZ equals `blz` (both
// trimmed); nothing when no record has it or `blz` is blank. Leaves `banks` in record
// order at the found record (or past the end).
std::optional<QString> bicForBankCode(DBSERVER &banks, const QString &blz);

} // namespace data
