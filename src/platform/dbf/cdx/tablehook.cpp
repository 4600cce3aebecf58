// Record-hook side of index maintenance: one exclusive CDX lock from before the record
// write until its keys are in every tag.
#include "platform/dbf/cdx/tablehook.h"

#include <cstring>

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

bool BagMaintenance::hasWork(const RecordChange &change)
{
    if (change.kind == ChangeKind::Append || change.kind == ChangeKind::AppendBatch || change.oldBytes.empty() ||
        change.oldBytes.size() != change.newBytes.size())
        return true;
    if (m_stale)
        return true; // the write goes to the bag as ever and meets what it meets there
    const auto *oldRecord = reinterpret_cast<const uint8_t *>(change.oldBytes.data());
    const auto *newRecord = reinterpret_cast<const uint8_t *>(change.newBytes.data());
    const size_t length = change.newBytes.size();
    if (m_inputsGeneration != m_bag->generation() || m_inputs.size() != length) {
        // Tags come and go with the bag's changes: the bytes they read are found again then.
        m_inputs.assign(length, 0);
        bool known = true;
        for (size_t i = 0; i < m_bag->tagCount() && known; ++i) {
            const Tag &t = m_bag->tag(i);
            if (!t.key) {
                known = false;
                break;
            }
            for (const KeyExpr *e : {t.key.get(), t.condition.get()}) {
                if (!e)
                    continue;
                for (auto [offset, bytes] : e->inputs()) {
                    for (int b = 0; b < bytes; ++b)
                        if (size_t(offset + b) < length)
                            m_inputs[size_t(offset + b)] = 1;
                }
            }
        }
        if (!known)
            m_inputs.assign(length, 1);
        m_inputsGeneration = m_bag->generation();
        // The runs of bytes read, so each write compares a few spans, not every byte.
        m_inputSpans.clear();
        for (size_t b = 0; b < length; ++b) {
            if (!m_inputs[b])
                continue;
            if (!m_inputSpans.empty() && m_inputSpans.back().first + m_inputSpans.back().second == b)
                ++m_inputSpans.back().second;
            else
                m_inputSpans.emplace_back(b, 1);
        }
    }
    bool touched = false;
    for (auto [from, bytes] : m_inputSpans) {
        if (std::memcmp(oldRecord + from, newRecord + from, bytes) != 0) {
            touched = true;
            break;
        }
    }
    if (!touched)
        return false;
    uint8_t oldKey[kMaxKeyLength], newKey[kMaxKeyLength];
    for (size_t i = 0; i < m_bag->tagCount(); ++i) {
        const Tag &t = m_bag->tag(i);
        if (!t.key)
            return true; // updateRecord answers that
        const bool had = t.keyOf(oldRecord, oldKey);
        const bool has = t.keyOf(newRecord, newKey);
        if (had != has || (had && std::memcmp(oldKey, newKey, static_cast<size_t>(t.keyLength)) != 0))
            return true;
    }
    return false;
}

void BagMaintenance::endBatch()
{
    m_inBatch = false;
    m_batchGuard.reset(); // nothing is written on release: the keys went out with each write
}

Status BagMaintenance::beforeWrite(const RecordChange &)
{
    m_guard.reset();
    if (m_inBatch && !m_batchGuard) {
        auto held = m_bag->lock(LockMode::Exclusive);
        if (!held)
            return held.status();
        m_batchGuard.emplace(std::move(*held));
    }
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
