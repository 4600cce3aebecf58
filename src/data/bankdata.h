// The banking rules for QString callers, the cashier code of bank direct debit and the BIC
// look-up in the bank table. The rules themselves live Qt-free in core/banking.h; a
// character outside ASCII makes an IBAN, bank code or account invalid here.
#pragma once

#include "core/banking.h"

#include <QString>

#include <optional>
#include <unordered_map>

class DBSERVER;

namespace data {

// The marker stored when no IBAN can be formed ("DEXXXXXXXXXX").
QString noIban();
// The marker stored when the bank-code directory does not know a bank code ("XXXXXXXX").
QString noBic();

// See banking::ibanAccount, banking::germanIban, banking::germanIbanProblem,
// banking::ibanChecksumValid, banking::ibanValid and banking::bicValid.
QString ibanAccount(const QString &kontonr);
QString germanIban(const QString &blz, const QString &kontonr);
banking::NoIban germanIbanProblem(const QString &blz, const QString &kontonr);
bool ibanChecksumValid(const QString &iban);
bool ibanValid(const QString &iban);
bool bicValid(const QString &bic);

// `text` in groups of four characters joined by single blanks, as an IBAN or a BIC is
// printed ("DE87 1234 5678 1234 5678 90"); nothing is trimmed, the last group may be shorter.
QString groupedInFours(const QString &text);

// The edit limits of typed bank data, above the field widths so the separators a user types
// fit: an IBAN of 22 characters in groups of four, an account of 10 digits with a blank or
// hyphen between any two. What is stored is the text without them.
inline constexpr int kTypedIbanLength = 27;
inline constexpr int kTypedAccountLength = 19;

// A typed IBAN as it is stored: every blank removed, the letters a-z raised ("de89 3704
// ..." becomes "DE893704..."); nothing else changes.
QString ibanAsStored(const QString &typed);
// A typed BIC as it is stored: blanks around removed, the letters a-z raised.
QString bicAsStored(const QString &typed);

// The account number a form stores: the digits without the blanks and hyphens a user types
// between them ("532-013 000" is 532013000); a text that is not at most 10 digits then
// stays as it was typed (the input check names a longer one).
QString accountAsStored(const QString &typed);
// The check of a typed account number: more than 10 characters after the blanks and
// hyphens are taken out gives the German sentence that says so; anything else passes.
QString accountInputProblem(const QString &typed);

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

// The bank-code directory (BLZ004) read once for a BIC run. `read` walks the whole
// directory in record order, so no stale bag can make every bank code look unknown. A
// directory the table layer found damaged (its header, its bag), a walk that fails, a
// directory without the columns, without bank codes or without any BIC is refused with the
// German sentence of problem(). The BIC column is `BIC`, or `BIC1` in a directory created
// with that name.
class BicDirectory
{
public:
    static BicDirectory read(DBSERVER &directory);

    // Empty when the directory can serve the run.
    const QString &problem() const { return m_problem; }
    long long entries() const { return m_entries; }

    // BICSUCHE: the BIC of the first entry (in the order on the numeric bank code, where
    // entries of one value stand in record order) whose bank code has the numeric value of
    // `blz`, without trailing blanks (a blank BIC stays blank); nothing when no entry has it.
    std::optional<QString> bicOf(const QString &blz) const;

private:
    std::unordered_map<long long, QString> m_bics;
    long long m_entries = 0;
    QString m_problem;
};

} // namespace data
