// Glue between a table and its bag: keeps every tag right on each record write of the
// table (through the table's record hook seam), and reads a table's records for builds.
//
// How to use (DBSERVER side):
//   Bag::Options o; o.fields = keyFields(table->fields());
//   std::shared_ptr<Bag> bag = std::move(*Bag::open(cdxPath, o));
//   auto hook = std::make_shared<BagMaintenance>(bag);
//   table->addHook(hook);                 // appends, field writes, delete and recall keep the tags right
//   writeBagFile(cdxPath, tags, o.fields, table->recordCount(), tableReader(*table), progress);
// After zap or pack the record numbers changed: stale() turns true and the bag must be built again.
#pragma once

#include "platform/dbf/cdx/bag.h"
#include "platform/dbf/cdx/rebuild.h"
#include "platform/dbf/engine/table.h"

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace dbf::cdx {

// The evaluator's view of a table's fields.
std::vector<FieldDef> keyFields(const std::vector<TableField> &fields);

// Reads records of the table in order for builds (read-ahead, raw bytes).
RecordReader tableReader(Table &table);
// Reads runs of records for builds on several threads (Table::readRecords).
BlockReader tableBlockReader(const Table &table);

class BagMaintenance : public RecordHook
{
public:
    explicit BagMaintenance(std::shared_ptr<Bag> bag) : m_bag(std::move(bag)) {}

    const std::shared_ptr<Bag> &bag() const { return m_bag; }
    // True after the table was zapped or packed: the keys no longer fit the records.
    bool stale() const { return m_stale; }

    // Takes the exclusive CDX lock: a bag that cannot be locked refuses the write.
    Status beforeWrite(const RecordChange &change) override;
    // Updates every tag under that lock and releases it.
    Status afterWrite(const RecordChange &change) override;
    // Releases the lock, or takes the keys of an append back that is taken back (its keys or
    // its header count failed); the failure of a key removal is answered.
    Status writeAborted(const RecordChange &change) override;
    Status tableRewritten() override;
    // An update, delete or recall that leaves every tag's key (and FOR clause) as it was has
    // nothing to do here.
    bool hasWork(const RecordChange &change) override;
    // The bag's exclusive lock, once taken by a write of the batch, is kept to its end, so the
    // batch bumps the change counter once.
    void beginBatch() override { m_inBatch = true; }
    void endBatch() override;

private:
    std::shared_ptr<Bag> m_bag;
    std::optional<Bag::LockGuard> m_guard;
    std::optional<Bag::LockGuard> m_batchGuard;
    bool m_inBatch = false;
    // The record bytes some tag's key or FOR clause reads (1: read), for the bag as of
    // m_inputsGeneration: a write that changes none of them needs no key evaluated.
    std::vector<uint8_t> m_inputs;
    std::vector<std::pair<size_t, size_t>> m_inputSpans; // (offset, length) of the runs in m_inputs
    uint64_t m_inputsGeneration = ~uint64_t(0);
    bool m_stale = false;
};

} // namespace dbf::cdx
