// Record-hook side of index maintenance: one exclusive CDX lock from before the record
// write until its keys are in every tag.
#include "platform/dbf/cdx/tablehook.h"

namespace dbf::cdx {

std::vector<FieldDef> keyFields(const std::vector<TableField> &fields)
{
    std::vector<FieldDef> out;
    out.reserve(fields.size());
    for (const TableField &f : fields)
        out.push_back({f.name, f.type, static_cast<int>(f.offset), f.length, f.decimals});
    return out;
}

RecordReader tableReader(Table &table)
{
    auto buffer = std::make_shared<std::string>();
    return [&table, buffer](uint32_t recno, const uint8_t *&record) -> Status {
        if (dbf::Status failed = table.readRecordAhead(recno, *buffer); !failed.isOk())
            return failed;
        record = reinterpret_cast<const uint8_t *>(buffer->data());
        return {};
    };
}

BlockReader tableBlockReader(const Table &table)
{
    return [&table](uint32_t first, uint32_t count, uint8_t *out) { return table.readRecords(first, count, out); };
}

Status BagMaintenance::beforeWrite(const RecordChange &)
{
    m_guard.reset();
    auto guard = m_bag->lock(LockMode::Exclusive);
    if (!guard)
        return guard.status();
    m_guard.emplace(std::move(*guard));
    return {};
}

Status BagMaintenance::afterWrite(const RecordChange &change)
{
    if (change.kind == ChangeKind::AppendBatch) {
        Status st =
            m_bag->insertRecords(change.recno, change.count, reinterpret_cast<const uint8_t *>(change.newBytes.data()),
                                 change.newBytes.size() / change.count);
        m_guard.reset();
        return st;
    }
    const auto *oldRecord =
        change.oldBytes.empty() ? nullptr : reinterpret_cast<const uint8_t *>(change.oldBytes.data());
    const auto *newRecord = reinterpret_cast<const uint8_t *>(change.newBytes.data());
    Status st = m_bag->updateRecord(change.recno, oldRecord, newRecord);
    m_guard.reset();
    return st;
}

Status BagMaintenance::writeAborted(const RecordChange &change)
{
    if (m_guard) {
        // The record was not written: nothing to take back.
        m_guard.reset();
        return {};
    }
    // The keys are in (or some of them, when a key insert failed), the record is not counted:
    // take them back (the old keys return). A key that is not there is no failure.
    if (change.kind == ChangeKind::AppendBatch) {
        const size_t length = change.newBytes.size() / change.count;
        Status first;
        for (uint32_t i = 0; i < change.count; ++i) {
            Status st = m_bag->updateRecord(
                change.recno + i, reinterpret_cast<const uint8_t *>(change.newBytes.data()) + i * length, nullptr);
            if (!st && first)
                first = st;
        }
        return first;
    }
    const auto *oldRecord =
        change.oldBytes.empty() ? nullptr : reinterpret_cast<const uint8_t *>(change.oldBytes.data());
    return m_bag->updateRecord(change.recno, reinterpret_cast<const uint8_t *>(change.newBytes.data()), oldRecord);
}

Status BagMaintenance::tableRewritten()
{
    m_stale = true;
    return {};
}

} // namespace dbf::cdx
