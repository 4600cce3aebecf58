// The IBAN and BIC conversion of a whole member or donor table: every bank-debit payer
// (KASSIERER "BLA") gets the IBAN made from his bank code and account, or the BIC the
// bank-code directory holds for his bank code; a record that cannot be converted gets the
// placeholder, which the control lists show. Any other record is left as it is.
//
// A record whose field changes is locked first; one another holder has locked is left out
// and named. The writes go out in batches, each under the locks of its records.
#pragma once

#include "platform/dbf/status.h"

#include <QString>
#include <QStringList>

#include <functional>

class DBSERVER;

namespace iban {

enum class Target { Iban, Bic };

struct ConversionResult
{
    long long payers = 0;  // bank-debit payers visited
    long long written = 0; // records whose field was changed
    QStringList lockedOut; // "Name, Vorname" of the payers another holder had locked
    dbf::Status status;    // the failure that stopped the run (Ok when none)
};

// The IBAN field of a payer: the IBAN of an 8-digit bank code and an account of at most ten
// digits (blanks and "-" ignored), else the placeholder "DEXXXXXXXXXX".
QString payerIban(const QString &blz, const QString &kontonr);

// The BIC field of a payer as a field of `width` characters takes it: the directory's BIC
// (blank when the entry's is blank); a head-office BIC of 11 characters ("...XXX") in its
// 8-character form; the placeholder "XXXXXXXX" when the directory has no entry or the BIC
// does not fit, so no cut BIC names another branch.
QString payerBic(DBSERVER &directory, const QString &blz, int width);

// The run over `persons` in `order` ("Miname", "Spname"). `directory` is the open bank-code
// directory for the BIC run (unused for the IBAN run). `advance` hears every record with
// `prefix` + trimmed NAME + " wird erstellt! ". Stops at the first failed move or write
// with the status; what was written before stays (each record whole). Commits at the end.
ConversionResult convertTable(DBSERVER &persons, const QString &order, Target target, DBSERVER *directory,
                              const QString &prefix, const std::function<void(const QString &)> &advance = {});

} // namespace iban
