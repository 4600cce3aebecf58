// Index repair after a killed record write (see repair.h).
#include "platform/dbf/cdx/repair.h"

namespace dbf::cdx {

namespace {

// Did the entry come from an append of a blank record that was never filled in?
bool namesBlankAppend(const JournalEntry &e, const std::string &blank)
{
    switch (e.kind) {
    case IntentKind::BlankAppend:
        return true;
    case IntentKind::Record:
        return e.afterBlankAppend || (e.append && e.bytes == blank);
    case IntentKind::Rewrite:
        break;
    }
    return false;
}

Status markDeletedIfBlank(Table &table, uint32_t recno, const std::string &blank)
{
    const bool held = table.holdsRecordLock(recno);
    Status st = table.lockRecord(recno);
    if (st.code() == Code::Locked)
        return {}; // a live writer has taken the record over
    DBF_RETURN_IF_ERROR(st);
    std::string now;
    st = table.readRecord(recno, now);
    if (st && now == blank) {
        now[0] = static_cast<char>(format::kRecordDeleted);
        st = table.writeRecord(recno, now, ChangeKind::Delete);
    }
    if (!held)
        table.unlockRecord(recno);
    return st.code() == Code::NotFound ? Status() : st;
}

} // namespace

Status repairRecords(Table &table, Bag *bag, const std::vector<JournalEntry> &entries)
{
    auto count = table.refreshRecordCount();
    if (!count)
        return count.status();
    const std::string blank = table.blankRecord();
    for (const JournalEntry &e : entries) {
        if (e.recno != 0 && e.recno <= *count && namesBlankAppend(e, blank))
            DBF_RETURN_IF_ERROR(markDeletedIfBlank(table, e.recno, blank));
    }
    if (!bag)
        return {};
    auto guard = bag->lock(LockMode::Exclusive);
    if (!guard)
        return guard.status();
    std::string now;
    for (const JournalEntry &e : entries) {
        if (e.kind == IntentKind::Rewrite || e.recno == 0)
            continue;
        if (e.bytes.size() == table.recordLength()) {
            DBF_RETURN_IF_ERROR(bag->updateRecord(e.recno, reinterpret_cast<const uint8_t *>(e.bytes.data()), nullptr));
        }
        Status st = table.readRecord(e.recno, now);
        if (st.code() == Code::NotFound)
            continue; // an append that never reached the file
        DBF_RETURN_IF_ERROR(st);
        DBF_RETURN_IF_ERROR(bag->updateRecord(e.recno, nullptr, reinterpret_cast<const uint8_t *>(now.data())));
    }
    // A kill inside a key update can leave a tree that is out of shape (a split written
    // half); that is found here, and the bag is then built again by the caller.
    for (size_t t = 0; t < bag->tagCount(); ++t) {
        auto checked = bag->verify(t);
        if (!checked)
            return checked.status();
    }
    return {};
}

} // namespace dbf::cdx
