// Index repair after a killed record write (see repair.h).
#include "platform/dbf/cdx/repair.h"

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
    case IntentKind::AppendBatch:
    case IntentKind::Damaged:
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
    if (dbf::Status failed = st; !failed.isOk())
        return failed;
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

// An update a kill cut at a page boundary (half new, half old) gets its old bytes back:
// its entry is still there, so it was never committed (J2). Under the record's lock, and
// only while the record shows that cut exactly (J4): one a live writer holds, or that
// another writer has written since, stays as it is.
Status undoCutUpdate(Table &table, const JournalEntry &e, bool &restored)
{
    if (e.kind != IntentKind::Record || e.append || !e.checksCut() || e.bytes.size() != table.recordLength())
        return {};
    const bool held = table.holdsRecordLock(e.recno);
    Status st = table.lockRecord(e.recno);
    if (st.code() == Code::Locked)
        return {}; // a live writer has taken the record over
    if (dbf::Status failed = st; !failed.isOk())
        return failed;
    std::string now;
    st = table.readRecord(e.recno, now); // under the lock: no writer changes it now
    if (st && isCutUpdate(e, now)) {
        st = table.writeRecord(e.recno, e.bytes, ChangeKind::Update);
        restored = restored || st.isOk();
    }
    if (!held)
        table.unlockRecord(e.recno);
    return st.code() == Code::NotFound ? Status() : st;
}

// The full check of one tag, and one entry per record where the tag has neither a FOR
// clause nor uniqueness (a split written half loses entries without breaking the order).
Status checkTag(Bag &bag, size_t tag, uint32_t records)
{
    auto keys = bag.verify(tag);
    if (!keys)
        return keys.status();
    const Tag &t = bag.tag(tag);
    if (t.forExpr.empty() && !t.unique && *keys != records)
        return corruption(bag.path(), -1, "tag " + t.name + " does not hold every record");
    return {};
}

// Could the killed write have been changing this tag? An append puts a key into every
// tag; an update or delete only into those whose key (or FOR clause) it changed, and
// only once the record was written (now is the record as it is).
bool mayHaveTouched(const Tag &t, const JournalEntry &e, const std::string *now, size_t recordLength)
{
    if (e.kind == IntentKind::AppendBatch)
        return true;
    if (e.kind != IntentKind::Record)
        return false; // a finished append: its keys were all in
    if (e.append || !now || e.bytes.size() != recordLength)
        return true;
    uint8_t before[kMaxKeyLength], after[kMaxKeyLength];
    const bool had = t.keyOf(reinterpret_cast<const uint8_t *>(e.bytes.data()), before);
    const bool has = t.keyOf(reinterpret_cast<const uint8_t *>(now->data()), after);
    return had != has || (had && std::memcmp(before, after, static_cast<size_t>(t.keyLength)) != 0);
}

} // namespace

Status repairRecords(Table &table, Bag *bag, const std::vector<JournalEntry> &entries)
{
    auto count = table.refreshRecordCount();
    if (!count)
        return count.status();
    const std::string blank = table.blankRecord();
    // A repair killed in its own restore leaves a second entry for that write, whose undo
    // brings back the first cut: so the entries are looked at again while one restores.
    for (size_t pass = 0; pass <= entries.size(); ++pass) {
        bool restored = false;
        for (const JournalEntry &e : entries) {
            if (e.recno != 0 && e.recno <= *count) {
                if (dbf::Status failed = undoCutUpdate(table, e, restored); !failed.isOk())
                    return failed;
            }
        }
        if (!restored)
            break;
    }
    for (const JournalEntry &e : entries) {
        if (e.recno != 0 && e.recno <= *count && namesBlankAppend(e, blank)) {
            if (dbf::Status failed = markDeletedIfBlank(table, e.recno, blank); !failed.isOk())
                return failed;
        }
    }
    if (!bag)
        return {};
    auto guard = bag->lock(LockMode::Exclusive);
    if (!guard)
        return guard.status();
    std::string now;
    std::vector<bool> touched(bag->tagCount(), false);
    for (const JournalEntry &e : entries) {
        if (e.kind == IntentKind::Rewrite || e.recno == 0)
            continue;
        if (e.kind == IntentKind::AppendBatch) {
            // The whole records of the batch stay (those its write did not reach are not
            // counted and never had keys): each one's keys go in as it is now. A key of the
            // batch that is already there stays once; one of a record a live writer changed
            // since was taken out by that writer's own key update.
            std::fill(touched.begin(), touched.end(), true);
            for (uint32_t r = e.recno; r < e.recno + e.count && r <= *count; ++r) {
                if (dbf::Status failed = table.readRecord(r, now); !failed.isOk())
                    return failed;
                if (dbf::Status failed = bag->updateRecord(r, nullptr, reinterpret_cast<const uint8_t *>(now.data()));
                    !failed.isOk())
                    return failed;
            }
            continue;
        }
        Status st = table.readRecord(e.recno, now);
        if (st.code() != Code::NotFound) {
            if (dbf::Status failed = st; !failed.isOk())
                return failed;
        }
        const bool present = st.isOk();
        for (size_t t = 0; t < bag->tagCount(); ++t) {
            if (mayHaveTouched(bag->tag(t), e, present ? &now : nullptr, table.recordLength()))
                touched[t] = true;
        }
        if (e.bytes.size() == table.recordLength()) {
            if (dbf::Status failed =
                    bag->updateRecord(e.recno, reinterpret_cast<const uint8_t *>(e.bytes.data()), nullptr);
                !failed.isOk())
                return failed;
        }
        if (present) // else an append that never reached the file
        {
            if (dbf::Status failed = bag->updateRecord(e.recno, nullptr, reinterpret_cast<const uint8_t *>(now.data()));
                !failed.isOk())
                return failed;
        }
    }
    // A kill inside a key update can leave a tree out of shape (a leaf written, its parent
    // not yet): the tags it was changing are checked, and the caller builds the bag again
    // when one fails.
    for (size_t t = 0; t < bag->tagCount(); ++t) {
        if (touched[t] && bag->tag(t).key) { // a tag we cannot key was never changed
            if (dbf::Status failed = checkTag(*bag, t, *count); !failed.isOk())
                return failed;
        }
    }
    return {};
}

} // namespace dbf::cdx
