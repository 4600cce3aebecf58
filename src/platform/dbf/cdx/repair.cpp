// Index repair after a killed record write (see repair.h).
#include "platform/dbf/cdx/repair.h"

#include "platform/dbf/cdx/cursor.h"

#include <cstring>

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

// One walk along the leaves: every entry after the one before it, never more entries
// than records, and one per record in a tag without FOR clause and uniqueness. Cheaper
// than Bag::verify, which holds every page of the tag at once.
Status checkTag(Bag &bag, size_t tag, uint32_t records)
{
    const Tag &t = bag.tag(tag);
    const auto length = static_cast<size_t>(t.keyLength);
    Cursor c(bag, tag);
    c.setDescending(false);
    DBF_RETURN_IF_ERROR(c.first());
    std::string previous;
    uint32_t previousRecno = 0;
    uint64_t entries = 0;
    while (!c.eof()) {
        if (++entries > records)
            return corruption(bag.path(), -1, "tag " + t.name + " holds more entries than the table has records");
        const int order = entries == 1 ? 1 : std::memcmp(c.key(), previous.data(), length);
        if (order < 0 || (order == 0 && c.recno() <= previousRecno))
            return corruption(bag.path(), -1, "tag " + t.name + " has an entry out of order");
        previous.assign(reinterpret_cast<const char *>(c.key()), length);
        previousRecno = c.recno();
        DBF_RETURN_IF_ERROR(c.next());
    }
    if (t.forExpr.empty() && !t.unique && entries != records)
        return corruption(bag.path(), -1, "tag " + t.name + " does not hold every record");
    return {};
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
    // A kill inside a key update can leave a tree out of shape (a leaf written, its parent
    // not yet); that is found here, and the bag is then built again by the caller.
    for (size_t t = 0; t < bag->tagCount(); ++t)
        DBF_RETURN_IF_ERROR(checkTag(*bag, t, *count));
    return {};
}

} // namespace dbf::cdx
