// Internal to DBSERVER: the open bags of one server with their maintenance hooks, the
// order list with each order's scope and direction, and the Cursor that walks one tag.
// Not for users of DBSERVER; they see only the order operations of dbserver.h.
#pragma once

#include "platform/dbf/cdx/cursor.h"
#include "platform/dbf/cdx/rebuild.h"
#include "platform/dbf/cdx/tablehook.h"
#include "platform/dbf/cursor.h"
#include "platform/runtime/value.h"

#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class DBSERVER;

namespace dbf {

// Keeps a bag's tags right on every write of the table, until the bag is found damaged:
// from then on the table refuses writes (a write the bag cannot take is not made) and the
// hook holds the refusal for one report.
class BagHook final : public RecordHook
{
public:
    BagHook(std::shared_ptr<cdx::Bag> bag, Table &table) : m_inner(std::move(bag)), m_table(table) {}

    Status beforeWrite(const RecordChange &change) override;
    Status afterWrite(const RecordChange &change) override;
    Status writeAborted(const RecordChange &change) override;
    Status tableRewritten() override { return m_inner.tableRewritten(); }
    bool hasWork(const RecordChange &change) override { return m_damaged || m_inner.hasWork(change); }
    void beginBatch() override { m_inner.beginBatch(); }
    void endBatch() override { m_inner.endBatch(); }

    bool damaged() const { return m_damaged; }
    const Status &damage() const { return m_damage; }
    // remember: damage met in the bag (Corrupt) goes into the table's journal, so every open
    // knows it until a reindex clears it.
    void markDamaged(const Status &status, bool remember = true);
    // At open: the damage an earlier run found (its journal entry, held until a reindex
    // clears it or the table closes); reported by the open itself.
    void markDamagedBefore(const Status &status, Journal::Abandoned entry);
    // A reindex built the bag again: the journal forgets the damage.
    void forgetDamage();
    // The damage once, for the next status report; Ok afterwards.
    Status takeReport();
    // The open found every tag holding the keys of records up to n.
    void keyedUpTo(uint32_t n)
    {
        m_keyedUpTo = n;
        m_keyedKnown = true;
    }

private:
    // Before an append at `first`, under the bag's lock: Corrupt when a record appended since
    // ours (or, none known, the last record) lacks its keys; atEnd when that is the last one.
    Status appendedElsewhere(uint32_t first, bool &atEnd);
    // Does a journal entry of a writer of ours name the record (one killed before its keys)?
    bool ownRecordUnrepaired(uint32_t recno) const;

    cdx::BagMaintenance m_inner;
    Table &m_table;
    bool m_damaged = false;
    bool m_reported = false;
    // The damage came from this write's own keys: its take-back still goes to the bag.
    bool m_keysFailed = false;
    Status m_damage;
    int m_damageSlot = -1;
    std::vector<Journal::Abandoned> m_damageBefore;
    // Every tag holds the keys of the records up to here (our own appends, the open's check).
    uint32_t m_keyedUpTo = 0;
    bool m_keyedKnown = false;
};

// Corrupt when a tag that should hold record recno's key (by its FOR clause) lacks it.
// REQUIRES: the bag's lock is held, so no writer of ours stands between a record and its keys.
Status keysOfRecordIn(cdx::Bag &bag, uint32_t recno, const std::string &record);

// One tag as the server's navigation: the CDX cursor, re-placed on the record the server
// stands on when that is not where the cursor stands (GOTO, APPEND, a changed key). A move
// checks the record it leaves, and first/last/seek the record they find, against its entry:
// an entry whose key its record no longer gives is damage (stepping on from the record's
// own key could run in a circle). A bag found damaged turns this cursor into record order
// for good.
class TagCursor final : public Cursor
{
public:
    TagCursor(Table &table, std::shared_ptr<cdx::Bag> bag, size_t tag, std::shared_ptr<BagHook> hook);

    Result<uint32_t> first() override;
    Result<uint32_t> last() override;
    Result<uint32_t> next(uint32_t recno, std::string_view record) override;
    Result<uint32_t> prev(uint32_t recno, std::string_view record) override;
    bool contains(uint32_t recno, std::string_view record) override;
    Status pastTheEnd(uint32_t recno) override;

    cdx::Cursor &tagCursor() { return m_cursor; }
    bool broken() const { return m_broken || m_hook->damaged(); }
    // Soft seek; found when a key begins with `key`. recno 0: past the end.
    // `record` (when given) gets the bytes of the record found as the check read them (empty
    // when none was read), so the caller need not read it again.
    Result<bool> seek(const std::string &key, uint32_t &recno, std::string *record = nullptr);
    // Does the entry the cursor stands on begin with prefix?
    bool standsOnPrefix(const std::string &prefix) const;

private:
    Status fail(Status status);
    void keyOf(std::string_view record, std::string &out) const;
    Result<bool> placeOn(uint32_t recno, std::string_view record);
    // Under the bag's read lock, against the record as it is on disk now: Corrupt when the
    // entry `stood` (the key the cursor found the record under; null: none) is still there
    // although the record no longer gives it, or the record's own entry is missing.
    // Another workstation's finished change (key moved, entry gone) is no damage.
    // stoodRight: set when `stood` is the record's entry after all.
    Status checkPlace(uint32_t recno, const std::string *stood, bool *stoodRight = nullptr);
    // Does the entry the cursor stands on name record 0? Record numbers start at 1, and 0
    // would end a walk as if at the end of the order: recordZero() is the damage then.
    bool namesRecordZero() const { return !m_cursor.eof() && m_cursor.onEntry() && m_cursor.recno() == 0; }
    Status recordZero() const;
    // After first, last and seek: the entry found must be the record's own.
    Status checkLanding(std::string *landed = nullptr);
    // Corrupt when the entry of recno the cursor stands on is still in the tag, under the
    // bag's read lock, while the table ends before recno.
    Status entryPastTheEnd(uint32_t recno);
    // Corrupt when the entry the cursor stands on now does not come after (direction +1) or
    // before (-1) the record it moved from, by key and, strict, record number.
    Status checkMovedOn(const std::string &fromKey, uint32_t fromRecno, int direction, bool strict) const;
    uint32_t here() const { return m_cursor.eof() || !m_cursor.onEntry() ? 0 : m_cursor.recno(); }

    Table &m_table;
    std::shared_ptr<cdx::Bag> m_bag;
    size_t m_tag;
    std::shared_ptr<BagHook> m_hook;
    cdx::Cursor m_cursor;
    NaturalCursor m_natural;
    bool m_broken = false;
    mutable std::string m_key;
};

struct OpenBag
{
    std::string path;
    std::shared_ptr<cdx::Bag> bag;
    std::shared_ptr<BagHook> hook;
};

struct Order
{
    size_t bag = 0;
    size_t tag = 0;
    std::string top, bottom; // raw key bounds; empty: open
    rt::Value topValue, bottomValue;
    bool descending = false;
};

class OrderList
{
public:
    std::vector<OpenBag> bags;
    // Bags that exist but would not open (damaged): REINDEX builds them from their headers.
    std::vector<std::string> unopened;
    std::vector<Order> orders;   // bags in the order added, tags in creation order
    int current = 0;             // 1-based; 0: record order
    TagCursor *cursor = nullptr; // installed for `current` (owned by the server)

    // The condition of the next builds.
    std::string forExpr;
    bool descendNew = false;
    rt::Value evalBlock;
    cdx::Progress progress;

    struct Relation
    {
        std::weak_ptr<rt::Object> child;
        DBSERVER *server = nullptr;
        int field = 0;
    };
    std::vector<Relation> relations;
    bool relating = false;

    // Key count and key number of the current order, valid while the bag's counter,
    // the order and its scope stay.
    struct CountCache
    {
        bool valid = false;
        int order = 0;
        uint32_t counter = 0;
        uint64_t generation = 0;
        std::string top, bottom;
        bool descending = false;
        uint32_t recno = 0; // for the key number
        std::string key;    // that record's key
        long long value = 0;
    } keyCount, keyNo;
    // The cursor that counts the current order's keys, kept so that its count of the leaves
    // (made at once or in parts) serves every key number until the bag changes.
    struct Counter
    {
        std::weak_ptr<cdx::Bag> bag;
        size_t tag = 0;
        std::unique_ptr<cdx::Cursor> cursor;
    } counter;
    // That cursor for order o, set to its scope and direction.
    cdx::Cursor &counterFor(const Order &o);

    int findBag(const std::string &path) const;
    // 1-based order of that tag name (without case, blanks around ignored) or number; 0 none.
    int find(const rt::Value &order) const;
    const cdx::Tag &tagOf(const Order &o) const { return bags[o.bag].bag->tag(o.tag); }
};

// The refusal a table gives while the bag at bagPath cannot be opened or kept right for
// `cause` (a ReadOnly status naming the table, the bag as its subject).
Status bagRefusal(const Table &table, const std::string &bagPath, const Status &cause);

// The tags of a bag read from its directory and tag headers alone (for a bag whose tag
// pages are damaged); Corrupt when those are unreadable too.
Result<std::vector<cdx::TagDefinition>> salvageTagDefinitions(const std::string &path);

// The bytes a seek or scope value stands for in a tag's key encoding: texts as a prefix
// (cut to the key length), numbers and dates as whole keys.
Result<std::string> keyForValue(const cdx::Tag &tag, const rt::Value &value, const std::string &file);

// Shared by the order sources.
namespace orders {
std::string fileNameOf(const std::string &path);
std::string directoryOf(const std::string &path);
std::string stemOf(const std::string &fileName);
bool sameNoCase(const std::string &a, const std::string &b);
std::string upperAscii(std::string s);
std::string trimmed(const std::string &s);
// A bag name as SETINDEX and CREATEORDER take it, resolved to a path.
std::string bagPath(const Table &table, const QString &name);
// Opens a bag, puts its maintenance hook on the table and adds its orders.
Status addBag(Table &table, OrderList &list, const std::string &path);
// The order list after the bags changed; scope and direction stay with each remaining order.
void renumber(OrderList &list, std::vector<Order> old, std::vector<std::string> oldBagPaths,
              std::vector<std::string> oldTagNames);
} // namespace orders

} // namespace dbf
