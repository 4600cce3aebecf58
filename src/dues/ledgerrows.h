// LedgerRows: the dues ledger as the quarter bookings append to it. A row is written whole
// in one append (record, journal entry, each index key once, header count), where an empty
// append followed by field writes would write every key twice and the record three times.
// It goes through the table server's whole-row append (data::RowBatch: locks, journal, key
// maintenance, refusal of a table that takes no writes, FIELDPUT's type rules) and holds no
// record lock afterwards. A run queues its rows and appends them in batches, one header
// lock, journal entry, record write and count write for many rows.
#pragma once

#include "data/duestables.h"
#include "data/records.h"
#include "platform/dbf/status.h"
#include "platform/runtime/value.h"

#include <initializer_list>

namespace dues {

class LedgerRows : public BEITRAG
{
public:
    using Put = data::RowBatch::Put;
    // Appends a row with these fields set (texts cut to their width, as FIELDPUT does) and
    // every other field blank. On failure nothing is appended and the status says why: an
    // unknown field, a value of the wrong type, a character without a code-page byte, a
    // number that does not fit, or the engine's refusal. Other servers see the row at their
    // next move; this server's own position does not change.
    // Answers the new row's record number.
    dbf::Result<long long> appendRow(std::initializer_list<Put> puts) { return m_rows.appendRow(puts); }

    // A run's rows go out in batches: queueRow checks and encodes a row as appendRow does
    // (nothing is queued when it fails) and keeps it; appendQueued appends every queued row
    // in one batch of the engine, in queue order, and answers the first one's record number
    // (the others follow it one by one; 0 for an empty queue). On failure none of them is
    // appended. Either way the queue is empty afterwards.
    dbf::Status queueRow(std::initializer_list<Put> puts) { return m_rows.queueRow(puts); }
    int queuedRows() const { return m_rows.queuedRows(); }
    dbf::Result<long long> appendQueued() { return m_rows.appendQueued(); }

private:
    data::RowBatch m_rows{*this};
};

} // namespace dues
