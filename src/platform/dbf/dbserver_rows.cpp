// DBSERVER: whole rows encoded by FIELDPUT's rules and appended in batches of the engine.
#include "platform/dbf/dbserver.h"

using dbf::Code;
using dbf::Status;

// Starts from the table's blank record and lets encodeFields write over it, so a field missing
// from `values` keeps its blank bytes. Without a table the record is left as it came, and
// encodeFields answers with the error.
dbf::Status DBSERVER::encodeRow(const std::vector<RowValue> &values, std::string &record) const
{
    if (m_table)
        record = m_table->blankRecord();
    return encodeFields(values, record);
}

// Changes `record` in place, one value after another, and stops at the first refusal. Fields
// written before that keep their new bytes, so a record that failed is half filled and must not be
// appended.
dbf::Status DBSERVER::encodeFields(const std::vector<RowValue> &values, std::string &record) const
{
    // An error already held in m_status says more than "table not open", so it goes first.
    if (!m_table)
        return m_status.isOk()
                   ? Status(Code::Closed, m_fileSpec ? m_fileSpec->FULLPATH().toStdString() : "", "table not open")
                   : m_status;
    const std::string &path = m_table->path();
    if (record.size() != m_table->recordLength())
        return Status(Code::InvalidArgument, path, "row does not match the record length");
    for (const RowValue &v : values) {
        // FIELDPOS counts from 1, the table's fields from 0: position 3 becomes index 2, and an
        // answer of 0 becomes -1 and is refused below.
        const int i = FIELDPOS(v.field) - 1;
        if (i < 0) {
            const std::string label = v.field.isString()   ? v.field.toString().toStdString()
                                      : v.field.isSymbol() ? v.field.toSymbol().name()
                                                           : std::string("?");
            return Status(Code::NotFound, path, "no field " + label).withSubject(label);
        }
        const dbf::TableField &f = m_table->fields()[size_t(i)];
        // A memo needs its blocks written first; a whole row has no place for that.
        if (f.type == 'M')
            return Status(Code::Unsupported, path, "memo field in a whole row: " + f.name).withSubject(f.name);
        dbf::FieldValue converted;
        if (Status refused = fieldValueOf(f, path, v.value, converted); !refused.isOk())
            return refused;
        if (Status failed = m_table->encode(i, converted, record); !failed.isOk())
            return failed.withSubject(f.name);
    }
    return {};
}

size_t DBSERVER::rowBatchLimit()
{
    return dbf::Table::kMaxBatchRecords;
}

dbf::Result<long long> DBSERVER::appendRows(std::string_view records, size_t count)
{
    // An empty batch succeeds without opening the table or touching m_status.
    if (count == 0)
        return 0LL;
    if (!ensureOpen() || !writable())
        return m_status;
    // Three rows of 50 bytes must come as exactly 150 bytes; one byte more or less would shift the
    // fields of the rows behind it.
    if (count > rowBatchLimit() || records.size() != count * m_table->recordLength()) {
        m_status = Status(Code::InvalidArgument, m_table->path(), "rows of a batch do not match the record length");
        return m_status;
    }
    auto first = m_table->appendBatch(records);
    if (!first) {
        m_status = first.status();
        return m_status;
    }
    // The rows are in the table by now, so index damage is reported here without turning the
    // append into a failure.
    reportIndexDamage();
    return static_cast<long long>(*first);
}
