// DBSERVER and the intent journal: the repair of what killed writers left when a table is
// opened, and the journal entry that spans a pack or zap and the bag builds after it.
#include "platform/dbf/cdx/repair.h"
#include "platform/dbf/dbserver.h"
#include "platform/dbf/dbserver_orders.h"

#include <algorithm>

using dbf::Code;
using dbf::Status;
using namespace dbf::orders;

namespace {

// The bag named like the table, when one lies beside it.
std::string productionBagFile(const dbf::Table &table)
{
    return dbf::findFileNoCase(directoryOf(table.path()), stemOf(fileNameOf(table.path())) + ".cdx");
}

} // namespace

void DBSERVER::repairFromJournal()
{
    if (m_table->isReadOnly())
        return;
    auto journal = m_table->journal(false);
    if (!journal) {
        if (journal.status().code() != Code::NotFound)
            m_status = journal.status();
        return;
    }
    auto taken = (*journal)->takeAbandoned();
    if (!taken) {
        m_status = taken.status();
        return;
    }
    if (taken->empty())
        return;
    // Damage an earlier run found stays until a reindex: it is taken apart from the
    // changes to repair and given to the bag once those are done.
    std::vector<dbf::Journal::Abandoned> damage;
    std::erase_if(*taken, [&](const dbf::Journal::Abandoned &a) {
        if (a.entry.kind != dbf::IntentKind::Damaged)
            return false;
        damage.push_back(a);
        return true;
    });
    const std::string bagFile = productionBagFile(*m_table);
    // Looked up anew after each build, which replaces the open bags.
    const auto production = [&]() -> dbf::OpenBag * {
        if (m_orders) {
            for (dbf::OpenBag &b : m_orders->bags) {
                if (!bagFile.empty() && b.path == bagFile)
                    return &b;
            }
        }
        return nullptr;
    };
    const bool unopened = m_orders && std::find(m_orders->unopened.begin(), m_orders->unopened.end(), bagFile) !=
                                          m_orders->unopened.end();
    const bool rewrite = std::any_of(taken->begin(), taken->end(), [](const dbf::Journal::Abandoned &a) {
        return a.entry.kind == dbf::IntentKind::Rewrite;
    });
    Status st;
    bool rebuilt = false; // every bag built anew here
    if (taken->empty()) {
        // only damage remembered: nothing to repair
    } else if (!bagFile.empty() && !production() && !unopened) {
        // Not open now (locked elsewhere): the entries wait for an open that can repair.
        st = Status(Code::Locked, bagFile, "index bag not open for the repair of an interrupted change");
    } else if (rewrite) {
        // The table was packed or zapped, its bags perhaps not yet built again: build them
        // now (exclusively; the entry waits when another workstation has the table open).
        rebuilt = !bagFile.empty() && REINDEX();
        if (!bagFile.empty() && !rebuilt)
            st = m_status.isOk() ? Status(Code::Corrupt, bagFile, "index rebuild failed") : m_status;
    } else {
        std::vector<dbf::JournalEntry> entries;
        for (const auto &a : *taken)
            entries.push_back(a.entry);
        // A damaged bag is built anew by its reindex; the blank records are marked anyway.
        st = dbf::cdx::repairRecords(*m_table, production() ? production()->bag.get() : nullptr, entries);
        if (st.code() == Code::Corrupt) { // a tree the kill left out of shape
            rebuilt = REINDEX();
            st = rebuilt ? Status() : m_status.isOk() ? st : m_status;
        }
    }
    for (const auto &a : *taken) {
        if (!st) {
            (*journal)->releaseAbandoned(a);
            continue;
        }
        Status cleared = (*journal)->clearAbandoned(a);
        if (!cleared && st)
            st = cleared;
    }
    if (!damage.empty()) {
        dbf::OpenBag *bag = production();
        if (bagFile.empty() || (!bag && unopened) || rebuilt) {
            // No bag any more, one built anew whatever it holds, or the build above
            // mended it.
            for (const auto &a : damage)
                static_cast<void>((*journal)->clearAbandoned(a));
        } else if (!bag) {
            for (const auto &a : damage)
                (*journal)->releaseAbandoned(a);
        } else {
            // Known damaged from the open on, reported by it: record order, no writes.
            const Status found = st ? dbf::corruption(bagFile, 0, "found damaged before and not yet rebuilt") : st;
            for (const auto &a : damage)
                bag->hook->markDamagedBefore(found, a);
            if (st) {
                m_status = found;
                installOrder(0);
                return;
            }
        }
    }
    if (st)
        return;
    m_status = st;
    // Keys that may be wrong are not used: record order, and the damage is reported.
    if (dbf::OpenBag *bag = production()) {
        bag->hook->markDamaged(st, false); // its entry stays in the journal
        installOrder(0);
    }
}

dbf::Result<int> DBSERVER::beginRewrite()
{
    if (!m_orders || (m_orders->bags.empty() && m_orders->unopened.empty()))
        return -1;
    auto journal = m_table->journal();
    if (!journal)
        return journal.status();
    dbf::JournalEntry e;
    e.kind = dbf::IntentKind::Rewrite;
    return (*journal)->begin(e);
}

void DBSERVER::endRewrite(int slot)
{
    if (slot < 0)
        return;
    auto journal = m_table->journal();
    if (journal)
        (void)(*journal)->finish(slot); // left set, the next open only builds the bags again
}
