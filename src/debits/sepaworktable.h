// The debit work record of the SEPA runs (a row of BEITKASS) and the organisation's data
// the file names, read into the values the pain.008 writer takes. The runs' searches
// append the records; the file step and the pre-list read them back in the table's first
// order (upper-case surname, then first name).
#pragma once

#include "data/records.h"
#include "debits/sepadebit.h"
#include "framework/tablewrite.h"

#include <functional>

class DBSERVER;

namespace debits {

// What a search puts into one work record besides the fixed blanks.
struct SepaWorkRecord
{
    SepaDebit debit;      // names already transliterated (sepaSurname, sepaFirstName)
    rt::Decimal euro;     // BEITEURO, copied
    rt::Date collection;  // ZAHLTAG
    QString sequenceText; // MANFRIST, the combo text at the search
    QString periodText;   // KLIENT2 ("Jahresbeitrag 2016")
};

// Appends and commits one work record. On failure the record appended so far stays (the
// next search empties the table) and the result says why.
framework::WriteResult appendSepaWorkRecord(DBSERVER &work, const SepaWorkRecord &record);

// The fields of a work record with their values, the fixed blanks included.
std::vector<data::RowBatch::Put> workRecordFields(const SepaWorkRecord &record);

// Work records appended whole in batches of the table layer, for a search of many rows:
// a full batch goes out when the next record is added, the rest by flush(). A batch that
// fails appends none of its rows.
class SepaWorkBatch
{
public:
    // REQUIRES: `work` outlives the batch.
    explicit SepaWorkBatch(DBSERVER &work) : m_rows(work) {}
    dbf::Status add(const SepaWorkRecord &record);
    dbf::Status flush();

private:
    data::RowBatch m_rows;
    std::vector<DBSERVER::RowValue> m_row;
    std::vector<const char *> m_names; // the literals m_row's symbols were made from
};

// Every live row of `work` in its first order (record order without its bag); `step`, when
// given, hears of each row read. A table that is not open or cannot be read to its end sets
// `status` (when given) to the failure; the rows read so far are then no whole run.
QList<SepaDebit> readSepaDebits(DBSERVER &work, const std::function<void(const SepaDebit &)> &step = {},
                                dbf::Status *status = nullptr);

// The same rows walked where they lie, one at a time, instead of held: the member run's file
// step walks them twice (checkDebits, then the file) rather than keep a million.
// REQUIRES: `work` outlives it.
class WorkTableDebits : public DebitWalk
{
public:
    explicit WorkTableDebits(DBSERVER &work) : m_work(work) {}
    dbf::Status walk(const std::function<bool(const SepaDebit &)> &visit) const override;
    DBSERVER &table() const { return m_work; }

private:
    DBSERVER &m_work;
};

// DILEIMIN: the sum of BEITOFFEN over the work records whose BEZDAT lies between `from`
// and `to`, both included, read through a BEITKASS server of its own. Nothing in the
// program asks for it.
rt::Decimal DILEIMIN(const rt::Date &from, const rt::Date &to);

// The organisation record WIR: LIZ1, IBAN, BIC as stored. Empty values when it cannot be
// read (creditorProblem then names what is missing).
Creditor readCreditor();

} // namespace debits
