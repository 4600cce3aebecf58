// The IBAN and BIC conversion of a whole member or donor table: every bank-debit payer
// (KASSIERER "BLA") gets the IBAN made from his bank code and account, or the BIC the
// bank-code directory holds for his bank code; a record that cannot be converted gets the
// placeholder, which the control lists show. Any other record is left as it is.
//
// A conversion never replaces a valid stored IBAN or BIC by a placeholder (nor a valid BIC
// by the blank of a directory entry without one): the payer keeps it, and the summary
// counts him. The BIC run needs a directory it could read whole (data::BicDirectory).
//
// A record whose field changes is locked first; one another holder has locked is left out
// and named. The writes go out in batches, each under the locks of its records.
#pragma once

#include "platform/dbf/status.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>

class DBSERVER;

namespace data {
class BicDirectory;
}

namespace iban {

enum class Target { Iban, Bic };

// Why a payer's field holds a placeholder (or, for a directory entry without a BIC, nothing)
// after the run.
enum class Left {
    BankCode,    // IBAN: the bank code is not 8 digits
    NoAccount,   // IBAN: no account number
    Account,     // IBAN: the account number is not at most 10 digits
    UnknownBank, // BIC: the directory does not know the bank code
    BicTooLong,  // BIC: the directory's BIC does not fit the field
    BlankBic,    // BIC: the directory's entry has no BIC (the field is left blank)
    Count
};

struct ConversionResult
{
    long long payers = 0;                              // bank-debit payers visited
    long long written = 0;                             // records whose field was changed
    long long converted = 0;                           // payers given the IBAN or BIC of the conversion anew
    long long replaced = 0;                            // of those, payers whose field held another valid value
    long long unchanged = 0;                           // payers who held the conversion's value already
    long long kept = 0;                                // payers the conversion had none for who keep their valid value
    std::array<long long, size_t(Left::Count)> left{}; // payers left without a value, by reason
    QStringList lockedOut;                             // "Name, Vorname" of the payers another holder had locked
    dbf::Status status;                                // the failure that stopped the run (Ok when none)

    long long leftOf(Left why) const { return left[size_t(why)]; }
};

// The IBAN of an 8-digit bank code and an account of at most ten digits (blanks and "-"
// ignored), else the placeholder "DEXXXXXXXXXX".
QString payerIban(const QString &blz, const QString &kontonr);

// The BIC field of a payer as a field of `width` characters takes it: the directory's BIC
// (blank when the entry's is blank); a head-office BIC of 11 characters ("...XXX") in its
// 8-character form; the placeholder "XXXXXXXX" when the directory has no entry or the BIC
// does not fit, so no cut BIC names another branch.
QString payerBic(const data::BicDirectory &directory, const QString &blz, int width);

// TRUE when a stored IBAN or BIC is one a debit can use: an IBAN of valid shape and check
// digits (data::ibanValid), a BIC of valid shape (banking::bicValid) other than the
// placeholder. Case and blanks do not count.
bool validStoredIban(const QString &iban);
bool validStoredBic(const QString &bic);

// The run over `persons` in `order` ("Miname", "Spname"). `directory` is the bank-code
// directory the BIC run reads (unused for the IBAN run); the caller refuses the run while
// its problem() is not empty. `advance` hears every record with `prefix` + trimmed NAME +
// " wird erstellt! ". Stops at the first failed move or write with the status; what was
// written before stays (each record whole). Commits at the end.
ConversionResult convertTable(DBSERVER &persons, const QString &order, Target target,
                              const data::BicDirectory *directory, const QString &prefix,
                              const std::function<void(const QString &)> &advance = {});

// The German summary of a run that ran through: payers, converted, unchanged, kept, left
// with the placeholder and why; without a payer, that there is none. `persons` names them
// ("Mitglieder", "Spender").
QString summaryText(const ConversionResult &result, Target target, const QString &persons);

} // namespace iban
