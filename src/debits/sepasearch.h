// The search step shared by every SEPA run: the inputs the run window holds at the search,
// the selection a run's search hands back, and the one way a debit enters the work table,
// after the checks of its version. A debit the file could not hold (placeholder or failing
// IBAN, malformed BIC, missing or disallowed mandate, a value the schema refuses) is not
// appended but listed, so the pre-list shows exactly what the file will debit.
#pragma once

#include "debits/sepaworktable.h"

#include <functional>

class DBSERVER;

namespace debits {

// A progress step with its text.
using SepaProgressStep = std::function<void(const QString &text)>;

// What the run window holds when its search starts.
struct SepaSearchInput
{
    PainVersion version = PainVersion::V27;
    QString yearText;     // JAHR as typed (the member run's billing year)
    int year = 0;         // its numeric value
    QString sequenceText; // the combo's text, stored in MANFRIST
    rt::Date collection;  // MZAHLDAT, stored in ZAHLTAG
    rt::Date runDate;     // today, stored in BEZDAT
    QString creditorId;   // GLAEUID of WIR, stored in every row
};

// What a search did.
struct SepaSelection
{
    dbf::Status status;          // a failed append or read; the rows so far go with the run
    long long appended = 0;      // rows written to the work table
    QList<RefusedDebit> refused; // debits left out, with their reasons
    // The member run's counts, to tell why it found nobody: members paying by bank debit,
    // and of them those due in the billing year.
    long long bankDebitMembers = 0;
    long long dueMembers = 0;
};

// Appends `record` to `work` when its debit passes the checks of `version`, else lists it
// in `selection`. False (with the status in `selection`) when the append failed.
bool appendCheckedDebit(DBSERVER &work, const SepaWorkRecord &record, PainVersion version, SepaSelection &selection);
// The same into a batch: the record is queued, and the caller flushes the batch at the end.
bool appendCheckedDebit(SepaWorkBatch &work, const SepaWorkRecord &record, PainVersion version,
                        SepaSelection &selection);

// The box text of the debits a search left out: how many, and each with its reason (the
// first 20, then how many more).
QString refusedDebitsText(const QList<RefusedDebit> &refused);

// The creditor identifier of the organisation record (GLAEUID, trimmed); empty when it
// cannot be read.
QString readCreditorId();

// The year text of a run window: four digits after trimming, 1000 or later, else nothing.
std::optional<int> billingYear(const QString &text);

// The member run's due test: a member is due in `year` unless he joined in a later year
// (an empty entry date counts as due).
bool memberDueInYear(const rt::Date &entry, int year);

// Why the member run's search found nobody, in German: no member pays by bank debit, none
// of them is due in the year, or none of those has a yearly amount above zero.
QString memberNobodyFoundText(const SepaSelection &selection, const SepaSearchInput &input);

// The member run's search: every member of `members` (MITGLIED, walked in the order Miname)
// whose cashier code is BLA (trimmed, any case), who is due in the billing year and whose
// yearly BEITRAG is above zero becomes one debit work record in `work`; names
// transliterated, the period text "Jahresbeitrag " + the year text.
SepaSelection selectMemberDebits(DBSERVER &members, DBSERVER &work, const SepaSearchInput &input,
                                 const SepaProgressStep &step = {});

} // namespace debits
