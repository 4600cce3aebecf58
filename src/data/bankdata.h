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
// The marker stored when the bank-code directory does not know a bank code ("XXXXXXXX").
QString noBic();

// See banking::ibanAccount, banking::germanIban, banking::ibanChecksumValid and
// banking::ibanValid.
QString ibanAccount(const QString &kontonr);
QString germanIban(const QString &blz, const QString &kontonr);
bool ibanChecksumValid(const QString &iban);
bool ibanValid(const QString &iban);

// `text` in groups of four characters joined by single blanks, as an IBAN or a BIC is
// printed ("DE87 1234 5678 1234 5678 90"); nothing is trimmed, the last group may be shorter.
QString groupedInFours(const QString &text);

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

// The numeric value of a bank code as the directory's key VAL(BLZ) reads it: leading
// blanks skipped, digits up to the first other character; 0 without digits.
long long bankCodeValue(const QString &blz);

// BICSUCHE: the BIC of the first entry of the bank-code directory `directory` (BLZ004)
// whose bank code has the numeric value of `blz`, as stored without trailing blanks (a
// blank BIC stays blank); noBic() when no entry has it. The BIC column is `BIC`, or `BIC1`
// in a directory created with that name. Uses the order on the numeric bank code when the
// directory has it, else walks it in record order. Moves the record pointer only.
QString bicFromDirectory(DBSERVER &directory, const QString &blz);

} // namespace data
