/*
 * Turns lists of field names and values into complete ledger records and appends them, singly or
 * as a batch. Both ways go through encodeRow, so a row is fully checked and encoded before the
 * table is written to. queueRow collects encoded records back to back in one string; appendQueued
 * hands that string to the engine in a single call, and the queue is empty afterwards whatever the
 * outcome.
 */
#include "dues/ledgerrows.h"

#include "platform/dbf/engine/table.h"
#include "platform/runtime/cp1252.h"

namespace dues {

dbf::Status LedgerRows::encodeRow(std::initializer_list<Put> puts, std::string &record)
{
    dbf::Table *t = table();
    if (!t)
        return dbf::Status(dbf::Code::Closed, "", "ledger is closed");
    record = t->blankRecord();
    for (const Put &p : puts) {
        auto known = m_positions.find(p.field);
        // A field's position is looked up once and then kept, even the negative answer for an
        // unknown name, so a long run does not search the field list for every row.
        if (known == m_positions.end())
            known = m_positions.emplace(p.field, t->fieldIndex(p.field)).first;
        const int i = known->second;
        if (i < 0)
            return dbf::Status(dbf::Code::NotFound, t->path(), std::string("no field ") + p.field);
        const dbf::TableField &f = t->fields()[std::size_t(i)];
        dbf::FieldValue v;
        if (f.type == 'C' && p.value.isString()) {
            bool ansi = true;
            v = rt::toAnsi(p.value.toString(), &ansi);
            if (!ansi)
                return dbf::Status(dbf::Code::InvalidArgument, t->path(),
                                   "no code page byte for a character of field " + f.name);
        } else if (f.type == 'N' && p.value.isNumber()) {
            v = p.value.toNumber();
        } else if (f.type == 'D' && p.value.isDate()) {
            v = p.value.toDate();
        } else {
            return dbf::Status(dbf::Code::InvalidArgument, t->path(), "value of the wrong type for field " + f.name);
        }
        if (dbf::Status st = t->encode(i, v, record); !st.isOk())
            return st;
    }
    return {};
}

dbf::Result<long long> LedgerRows::appendRow(std::initializer_list<Put> puts)
{
    std::string record;
    if (dbf::Status failed = encodeRow(puts, record); !failed.isOk())
        return failed;
    dbf::Table *t = table();
    auto recno = t->append(record);
    if (!recno)
        return recno.status();
    t->unlockRecord(*recno); // the row is complete: nobody is to wait for it
    return static_cast<long long>(*recno);
}

dbf::Status LedgerRows::queueRow(std::initializer_list<Put> puts)
{
    std::string record;
    if (dbf::Status failed = encodeRow(puts, record); !failed.isOk())
        return failed;
    m_queue += record;
    ++m_queued;
    return {};
}

dbf::Result<long long> LedgerRows::appendQueued()
{
    if (m_queued == 0)
        return 0;
    // Taken out and reset before anything can fail, so the rows of a failed batch are dropped and
    // not sent again with the next one. The clear() is needed because a moved-from string has no
    // guaranteed content.
    std::string rows = std::move(m_queue);
    m_queue.clear();
    m_queued = 0;
    dbf::Table *t = table();
    if (!t)
        return dbf::Status(dbf::Code::Closed, "", "ledger is closed");
    auto first = t->appendBatch(rows);
    if (!first)
        return first.status();
    return static_cast<long long>(*first);
}

} // namespace dues
