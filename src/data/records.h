// How services read and write records: field names interned once, typed reads, a work row
// copied from a source record, one failure status for a refused step, a close for servers
// with nothing left to write, whole rows appended in batches through the table server,
// existing records written in batches, runs of record locks, and a read of a whole table
// file in large blocks. No task subsystem reaches past these into
// the engine.
#pragma once

#include "platform/dbf/dbserver.h"
#include "platform/dbf/status.h"
#include "platform/runtime/date.h"
#include "platform/runtime/decimal.h"
#include "platform/runtime/value.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dbf {
class Table;
}

namespace data {

// --- fields

// The field name as the value FIELDGET and FIELDPUT take, interned once per thread: a run
// over a million records does not make the symbol again for every read.
const rt::Value &field(const char *name);

// A field's value as FIELDGET gives it; its text as stored (padded to the width), a numeric
// field's value, a date field's day; the empty value when the field is missing (STATUS()
// then says NotFound).
rt::Value value(DBSERVER &server, const char *name);
QString text(DBSERVER &server, const char *name);
rt::Decimal number(DBSERVER &server, const char *name);
rt::Date date(DBSERVER &server, const char *name);

// --- failures

// The status of a step `server` refused: the server's own when it kept one, else a plain
// one of `code` on the server's file that names the step (`what`), so a refusal without a
// status still never reads as a success.
dbf::Status failureOf(const DBSERVER &server, std::string_view what, dbf::Code code = dbf::Code::Io);

// --- writes of single fields and work rows

// FIELDPUT of `value` into `name`; the refusal as failureOf says it.
dbf::Status put(DBSERVER &target, const char *name, const rt::Value &value);
// Copies the named fields (same names in both) from the current record of `source` into the
// record buffer of `target`; stops at the first refusal.
dbf::Status copyFields(DBSERVER &target, DBSERVER &source, std::span<const char *const> names);
dbf::Status copyFields(DBSERVER &target, DBSERVER &source, std::initializer_list<const char *> names);
// Copies every field `target` has that `source` has too (by name), as stored.
dbf::Status copyCommonFields(DBSERVER &target, DBSERVER &source);
// Appends a work row to `target` (APPEND) and copies the named fields into it from the
// current record of `source`. The row stays current and locked as APPEND leaves it.
dbf::Status appendCopy(DBSERVER &target, DBSERVER &source, std::span<const char *const> names);
dbf::Status appendCopy(DBSERVER &target, DBSERVER &source, std::initializer_list<const char *> names);

// --- closing

// Closes a server that has nothing left to write: it only read, or every change was
// committed or reported where it was made. Such a close has no result to look at.
// REQUIRES: no field change of `server` is pending.
void closeRead(DBSERVER &server);

// --- paths

// The full path of the file `server` has open; empty when it has none.
std::string pathOf(const DBSERVER &server);
// The file of table class `Table` in the data directory, as a run lock names it: the table
// is opened for its path only.
template <class Table> QString tablePath()
{
    Table table;
    const QString path = QString::fromStdString(pathOf(table));
    closeRead(table);
    return path;
}
// The records of table class `Table` (the deleted ones too), as a run's progress counts them;
// 0 for a table that does not open (the run itself then says why). Opened for the count only.
template <class Table> long long recordCount()
{
    Table table;
    const long long total = table.USED() ? table.LASTREC() : 0;
    closeRead(table);
    return total;
}

// --- whole rows in batches

// A run's rows appended whole (every key once, no empty record filled after) through the
// table server, by FIELDPUT's type rules. Rows are queued and go out in batches of the
// table layer's limit; a batch that fails appends none of its rows.
class RowBatch
{
public:
    struct Put
    {
        const char *field; // REQUIRES: a literal or a name that outlives the batch
        rt::Value value;
    };

    // REQUIRES: `table` outlives the batch.
    explicit RowBatch(DBSERVER &table);

    // Appends one row with these fields set and every other blank, on its own (queued rows
    // stay queued). Answers its record number; on failure nothing is appended.
    dbf::Result<long long> appendRow(const std::vector<Put> &puts);
    // Checks and encodes a row as appendRow does and keeps it (nothing kept on failure).
    // A queue holds at most DBSERVER::rowBatchLimit() rows: one more is refused (DoesNotFit)
    // until appendQueued, so every batch is one append whose rows follow one another.
    dbf::Status queueRow(const std::vector<Put> &puts);
    // The same for a row whose fields are named already (symbols made once for many rows).
    dbf::Status queueValues(const std::vector<DBSERVER::RowValue> &row);
    // The same again, encoding only the values that differ from the row queued before when
    // that one named the same fields in the same order (a run's rows share many values).
    dbf::Status queueNext(const std::vector<DBSERVER::RowValue> &row);
    int queuedRows() const { return m_queued; }
    // Appends every queued row in one batch of the table layer, in queue order, and answers
    // the first one's record number (the others follow it one by one; 0 for none). On
    // failure none of them is appended. Either way the queue is empty afterwards.
    dbf::Result<long long> appendQueued();

private:
    // The puts with their fields' symbols, in m_values.
    const std::vector<DBSERVER::RowValue> &named(const std::vector<Put> &puts);
    dbf::Status full() const; // DoesNotFit when the queue holds a batch
    DBSERVER &m_table;
    std::vector<DBSERVER::RowValue> m_values;
    std::string m_queue;
    std::string m_record; // the row last encoded
    // The values m_record holds when m_lastValid, for queueNext; m_changed is its buffer.
    std::vector<DBSERVER::RowValue> m_last, m_changed;
    bool m_lastValid = false;
    int m_queued = 0;
};

// --- existing records written in batches

// A run's writes over existing records it holds locked (marks, converted values): each
// record's values are queued, and write() puts them all in one write of the table layer
// (FIELDPUT's type rules, no memo field, over the bytes on disk; a record whose keys stay
// asks nothing of the bags) and gives the written records' locks back together. The
// server's position does not change.
class RecordBatch
{
public:
    using Put = std::pair<rt::Value, rt::Value>; // field (a name or symbol), value

    // REQUIRES: `table` outlives the batch.
    explicit RecordBatch(DBSERVER &table);
    RecordBatch(const RecordBatch &) = delete;
    RecordBatch &operator=(const RecordBatch &) = delete;
    // Gives back the locks of the records still queued.
    ~RecordBatch();

    // REQUIRES: `table` holds record `recno` locked (RLOCK); the batch gives the lock back.
    void queue(long long recno, std::vector<Put> values);
    size_t size() const { return m_rows.size(); }
    bool empty() const { return m_rows.empty(); }
    // The record numbers queued, in queue order.
    long long recnoAt(size_t i) const { return m_rows[i].recno; }

    struct Written
    {
        size_t count = 0;   // records written from the front of the queue
        dbf::Status status; // failureOf naming `what` when not all were written
    };
    // Writes every queued record in one batch and gives back the locks of those written;
    // they leave the queue. Nothing is written when a record is not locked or a value is
    // refused; a failure on the way leaves the records after `count` as they were (the one
    // at `count` perhaps as a failed COMMIT leaves its record), queued and locked.
    Written write(std::string_view what, dbf::Code code = dbf::Code::Io);
    // Gives back the locks of the records still queued, unwritten, and empties the queue.
    void release();

private:
    DBSERVER &m_table;
    std::vector<DBSERVER::BatchRow> m_rows;
};

// --- lock runs

// RLOCK of the records first..first+count-1 (a run's neighbouring records) in as few system
// calls as the lock scheme allows; answers which of them are locked. One another user holds
// is left out alone; the server's ERRORMESSAGE tells the last refusal.
std::vector<bool> lockRecords(DBSERVER &server, long long first, long long count);
// Gives back these record locks together (those not held passed over); the server's other
// locks stay. REQUIRES: no field change of `server` is pending (a run's batch wrote it).
void unlockRecords(DBSERVER &server, const std::vector<long long> &recnos);

// --- a whole table file read in large blocks

// One read-only pass over a table's records in file order, in blocks of many records, for
// runs that read every record once (a seek or skip per record reads a block each). Sees
// what was committed when each block is read. Records marked deleted are passed over.
class FileScan
{
public:
    // Opens the file of `server` (an open table class) a second time, read-only.
    static dbf::Result<FileScan> open(const DBSERVER &server);
    FileScan(FileScan &&) noexcept;
    FileScan &operator=(FileScan &&) noexcept;
    ~FileScan();

    // The field's position for raw(), found without case; -1 for none.
    int fieldIndex(std::string_view name) const;
    const std::string &path() const;

    // A record of the pass: a field's bytes as stored.
    class Record
    {
    public:
        std::string_view raw(int field) const;
        // The bytes without leading and trailing blanks (and NULs).
        std::string_view trimmed(int field) const;
        // The record's number in the file (RECNO).
        long long recno() const { return m_recno; }
        // A number or date field as FIELDGET reads it.
        rt::Decimal number(int field) const;
        rt::Date date(int field) const;

    private:
        friend class FileScan;
        const FileScan *m_scan = nullptr;
        const uint8_t *m_bytes = nullptr;
        long long m_recno = 0;
    };
    // Calls `visit` for every record not marked deleted; a failed read stops the pass.
    dbf::Status forEach(const std::function<void(const Record &)> &visit) const;
    // The same pass, offering `take` only the records that `server`'s order `order` (a tag
    // name of the scanned table's bags) lists, and then answers the places of the records
    // taken (0 for the first taken, and so on) in the order a walk of that order from its
    // top would meet them: by the key the tag computes from each record, equal keys in
    // record order (reversed for a descending order), only the first record of a key for a
    // unique tag. `take` answers whether it keeps the record. The order is computed from the
    // records, so a damaged tag cannot change it; the server's scopes are not applied.
    // NotFound for an order the server does not have.
    dbf::Result<std::vector<uint32_t>> forEachInOrder(DBSERVER &server, const QString &order,
                                                      const std::function<bool(const Record &)> &take) const;

private:
    FileScan();
    std::unique_ptr<dbf::Table> m_table;
};

} // namespace data
