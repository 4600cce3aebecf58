// DBSERVER orders: bags and tags over the CDX engine (opening, selection, scopes, seek,
// direction, relations, builds and rebuilds under exclusive use).
#include "platform/dbf/dbserver_orders.h"
#include "platform/dbf/dbserver.h"

#include "platform/dbf/engine/format.h"
#include "platform/runtime/cp1252.h"
#include "platform/runtime/settings.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <utility>

using namespace dbf::orders;

using dbf::Code;
using dbf::Status;

namespace dbf {

// ---------------------------------------------------------------- BagHook

Status keysOfRecordIn(cdx::Bag &bag, uint32_t recno, const std::string &record)
{
    const auto *bytes = reinterpret_cast<const uint8_t *>(record.data());
    for (size_t t = 0; t < bag.tagCount(); ++t) {
        const cdx::Tag &tag = bag.tag(t);
        uint8_t key[cdx::kMaxKeyLength];
        if (!tag.key || !tag.keyOf(bytes, key))
            continue; // not in the tag by its FOR clause
        cdx::Cursor probe(bag, t);
        // A unique tag holds a key once, for the first record that has it.
        auto has = tag.unique ? probe.seek(key, static_cast<size_t>(tag.keyLength)) : probe.goTo(key, recno);
        if (!has)
            return has.status();
        if (!*has)
            return corruption(bag.path(), 0,
                              "tag " + tag.name + " lacks the key of record " + std::to_string(recno) +
                                  ": the bag is stale");
    }
    return {};
}

static bool isAppend(const RecordChange &change)
{
    return change.kind == ChangeKind::Append || change.kind == ChangeKind::AppendBatch;
}

Status BagHook::appendedElsewhere(uint32_t first, bool &atEnd)
{
    // Records another writer appended since ours: each writer of ours puts its keys in before
    // the next append, so a record among them without its keys came from a program that keeps
    // no bag. Nothing known yet: the last record, as the open looks at it.
    const uint32_t last = first - 1;
    const uint32_t from = m_keyedKnown ? m_keyedUpTo + 1 : last;
    if (last == 0 || from > last)
        return {};
    // Another workstation of ours may have appended many: the last and the first ones are
    // looked at, the last first (another program's appends lie at the end, since ours stop
    // at them).
    constexpr uint32_t kLooked = 32;
    std::string record;
    for (uint32_t r = last; r >= from; --r) {
        if (last - from >= 2 * kLooked && r == last - kLooked)
            r = from + kLooked - 1;
        Status st = m_table.readRecord(r, record);
        if (st.code() == Code::NotFound)
            continue;
        if (!st)
            return st;
        if (st = keysOfRecordIn(*m_inner.bag(), r, record); !st) {
            if (st.code() == Code::Corrupt && ownRecordUnrepaired(r))
                continue; // a killed writer's of ours: the next open puts its keys in
            atEnd = r == last;
            return st;
        }
    }
    return {};
}

bool BagHook::ownRecordUnrepaired(uint32_t recno) const
{
    // Under the bag's lock no live writer of ours stands between a record and its keys, so an
    // entry naming the record is a killed one's.
    auto entries = Journal::peek(m_table.path());
    if (!entries)
        return false;
    return std::any_of(entries->begin(), entries->end(), [&](const JournalEntry &e) {
        switch (e.kind) {
        case IntentKind::Record:
        case IntentKind::BlankAppend:
            return e.recno == recno;
        case IntentKind::AppendBatch:
            return recno >= e.recno && recno - e.recno < e.count;
        default:
            return false;
        }
    });
}

Status BagHook::beforeWrite(const RecordChange &change)
{
    m_keysFailed = false;
    if (m_damaged)
        return m_table.writable();
    Status st = m_inner.beforeWrite(change);
    bool staleAtEnd = false;
    if (st && isAppend(change)) {
        st = appendedElsewhere(change.recno, staleAtEnd);
        if (!st)
            static_cast<void>(m_inner.writeAborted(change)); // nothing written: this only unlocks
    }
    if (st.code() == Code::Corrupt) {
        // The write is not made: its keys would have nowhere to go. A stale end of the table
        // needs no journal entry: every open looks at the last record (and the program's start
        // builds such a bag anew).
        markDamaged(st, !staleAtEnd);
        m_reported = true;
        return m_table.writable();
    }
    return st;
}

Status BagHook::afterWrite(const RecordChange &change)
{
    if (m_damaged)
        return {};
    Status st = m_inner.afterWrite(change);
    if (st && isAppend(change)) {
        m_keyedUpTo = change.recno + change.count - 1;
        m_keyedKnown = true;
    }
    if (!st) {
        // The record is written; the index lost track of it, so no further write is made (the
        // refusal keeps the write's journal entry: the next open mends the keys it lacks, and
        // checks the tags, so that entry remembers the damage too).
        markDamaged(st, false);
        if (st.code() == Code::Corrupt)
            return {};
        m_keysFailed = true;
    }
    return st;
}

Status BagHook::writeAborted(const RecordChange &change)
{
    if (isAppend(change))
        m_keyedKnown = false; // taken back: the last record is looked at again
    // An append taken back after its own keys failed takes back those that went in.
    if (!m_damaged || std::exchange(m_keysFailed, false))
        return m_inner.writeAborted(change);
    return m_damage; // the bag is not written any more: what is left waits for the repair
}

void BagHook::markDamaged(const Status &status, bool remember)
{
    if (m_damaged)
        return;
    m_damaged = true;
    m_damage = status;
    m_table.refuseWrites(bagRefusal(m_table, m_inner.bag()->path(), status));
    // Only damage met in the bag itself: a failed key write leaves its record's journal
    // entry, whose repair checks the tags anyway.
    if (!remember || status.code() != Code::Corrupt || m_table.isReadOnly())
        return;
    if (auto journal = m_table.journal(); journal) {
        JournalEntry e;
        e.kind = IntentKind::Damaged;
        auto slot = (*journal)->begin(e);
        // Without the entry the next open meets the damage where a walk reaches it.
        m_damageSlot = slot ? *slot : -1;
    }
}

void BagHook::markDamagedBefore(const Status &status, Journal::Abandoned entry)
{
    markDamaged(status, false);
    m_reported = true;
    m_damageBefore.push_back(std::move(entry));
}

void BagHook::forgetDamage()
{
    auto journal = m_table.journal();
    if (!journal)
        return;
    // One left set makes the next open report damage the reindex mended: a reindex clears it.
    if (m_damageSlot >= 0)
        static_cast<void>((*journal)->finish(m_damageSlot));
    for (const Journal::Abandoned &a : m_damageBefore)
        static_cast<void>((*journal)->clearAbandoned(a));
    m_damageSlot = -1;
    m_damageBefore.clear();
}

Status BagHook::takeReport()
{
    if (!m_damaged || m_reported)
        return {};
    m_reported = true;
    return m_table.writeRefusal().isOk() ? m_damage : m_table.writeRefusal();
}

// ---------------------------------------------------------------- TagCursor

TagCursor::TagCursor(Table &table, std::shared_ptr<cdx::Bag> bag, size_t tag, std::shared_ptr<BagHook> hook)
    : m_table(table), m_bag(std::move(bag)), m_tag(tag), m_hook(std::move(hook)), m_cursor(*m_bag, tag),
      m_natural(table)
{
}

Status TagCursor::fail(Status status)
{
    if (status.code() == Code::Corrupt) {
        m_broken = true;
        m_hook->markDamaged(status);
        (void)m_hook->takeReport(); // reported here, through the failing move
    }
    return status;
}

void TagCursor::keyOf(std::string_view record, std::string &out) const
{
    const cdx::Tag &t = m_bag->tag(m_tag);
    out.resize(static_cast<size_t>(t.keyLength));
    t.key->evaluate(reinterpret_cast<const uint8_t *>(record.data()), reinterpret_cast<uint8_t *>(out.data()));
}

// Stands the cursor on the entry of this record; false when the tag (or the scope) lacks it.
Result<bool> TagCursor::placeOn(uint32_t recno, std::string_view record)
{
    keyOf(record, m_key);
    const cdx::Tag &t = m_bag->tag(m_tag);
    const bool inOrder = !t.condition || t.condition->matches(reinterpret_cast<const uint8_t *>(record.data()));
    const bool stoodHere = m_cursor.onEntry() && !m_cursor.eof() && m_cursor.recno() == recno;
    if (stoodHere && inOrder && std::memcmp(m_key.data(), m_cursor.key(), m_key.size()) == 0)
        return true;
    if (stoodHere) {
        // The record no longer has the key it was found under (or its FOR clause leaves it
        // out now): a change moved it, or the entry is out of place (then stepping on from
        // its new key could run in a circle).
        const std::string stood(reinterpret_cast<const char *>(m_cursor.key()), m_key.size());
        bool stoodRight = false;
        if (dbf::Status failed = checkPlace(recno, &stood, &stoodRight); !failed.isOk())
            return failed;
        if (stoodRight)
            return true; // the server's copy of the record is older than the disk's
    }
    if (!inOrder)
        return false;
    auto on = m_cursor.goTo(reinterpret_cast<const uint8_t *>(m_key.data()), recno);
    if (on && !*on && !stoodHere) {
        if (dbf::Status failed = checkPlace(recno, nullptr); !failed.isOk())
            return failed;
    }
    return on;
}

Status TagCursor::checkPlace(uint32_t recno, const std::string *stood, bool *stoodRight)
{
    auto guard = m_bag->lock(cdx::LockMode::Shared); // no writer between a record and its keys
    if (!guard)
        return guard.status();
    std::string record;
    Status st = m_table.readRecord(recno, record);
    if (st.code() == Code::NotFound)
        return {}; // cut off by another program: nothing to compare
    if (dbf::Status failed = st; !failed.isOk())
        return failed;
    const cdx::Tag &t = m_bag->tag(m_tag);
    std::string key;
    keyOf(record, key);
    const bool inOrder = !t.condition || t.condition->matches(reinterpret_cast<const uint8_t *>(record.data()));
    if (stood && *stood == key && inOrder) {
        if (stoodRight)
            *stoodRight = true;
        return {};
    }
    cdx::Cursor probe(*m_bag, m_tag);
    bool stale = false, missing = false;
    if (stood && m_cursor.standsAsFound()) {
        // The bag did not change since the cursor found the entry there, so it is in the tag
        // although its record does not give it: a search by its key may miss it (a damaged
        // tree), and going on from the record's own entry could then run in a circle.
        stale = true;
    } else if (stood) {
        auto old = probe.goTo(reinterpret_cast<const uint8_t *>(stood->data()), recno);
        if (!old)
            return old.status();
        stale = *old;
    }
    if (inOrder) {
        // A unique tag holds a key once, for the first record that has it.
        auto has = t.unique ? probe.seek(key) : probe.goTo(reinterpret_cast<const uint8_t *>(key.data()), recno);
        if (!has)
            return has.status();
        missing = !*has;
    }
    if (stale || missing)
        return corruption(m_bag->path(), 0,
                          "tag " + t.name + ": the entry of record " + std::to_string(recno) +
                              (stale ? " does not match the record" : " is missing"));
    return {};
}

Status TagCursor::recordZero() const
{
    return corruption(m_bag->path(), 0, "tag " + m_bag->tag(m_tag).name + ": an entry names record 0");
}

Status TagCursor::checkLanding(std::string *landed)
{
    if (namesRecordZero())
        return recordZero();
    const uint32_t recno = here();
    if (recno == 0)
        return {};
    std::string own;
    std::string &record = landed ? *landed : own;
    // A single read by a call, not from the mapping: a SEEK lands anywhere in the file, and
    // in a fresh mapping of a large table nearly every landing would be a first touch, whose
    // fault costs many times the read. A SEEK hands these bytes on instead of reading again.
    Status st = m_table.readRecord(recno, record);
    if (st.code() == Code::NotFound) {
        record.clear();
        return entryPastTheEnd(recno);
    }
    if (dbf::Status failed = st; !failed.isOk())
        return failed;
    keyOf(record, m_key);
    const cdx::Tag &t = m_bag->tag(m_tag);
    if (std::memcmp(m_key.data(), m_cursor.key(), m_key.size()) == 0 &&
        (!t.condition || t.condition->matches(reinterpret_cast<const uint8_t *>(record.data()))))
        return {};
    const std::string stood(reinterpret_cast<const char *>(m_cursor.key()), m_key.size());
    return checkPlace(recno, &stood);
}

Status TagCursor::entryPastTheEnd(uint32_t recno)
{
    if (!m_cursor.onEntry() || m_cursor.eof() || m_cursor.recno() != recno)
        return {};
    const std::string stood(reinterpret_cast<const char *>(m_cursor.key()),
                            static_cast<size_t>(m_bag->tag(m_tag).keyLength));
    auto guard = m_bag->lock(cdx::LockMode::Shared); // a failed append of ours is taken back under it
    if (!guard)
        return guard.status();
    auto count = m_table.refreshRecordCount();
    if (!count)
        return count.status();
    if (recno <= *count)
        return {};
    // Where the bag did not change since the cursor found the entry, it is still there, even
    // where a search by its key would miss it (a damaged tree).
    if (!m_cursor.standsAsFound()) {
        cdx::Cursor probe(*m_bag, m_tag);
        auto still = probe.goTo(reinterpret_cast<const uint8_t *>(stood.data()), recno);
        if (!still)
            return still.status();
        if (!*still)
            return {};
    }
    return corruption(m_bag->path(), 0,
                      "tag " + m_bag->tag(m_tag).name + ": an entry names record " + std::to_string(recno) +
                          ", the table ends at " + std::to_string(*count));
}

Status TagCursor::pastTheEnd(uint32_t recno)
{
    if (broken())
        return {};
    if (Status st = entryPastTheEnd(recno); !st)
        return fail(st);
    return {};
}

Result<uint32_t> TagCursor::first()
{
    if (broken())
        return m_natural.first();
    Status st = m_cursor.first();
    if (st)
        st = checkLanding();
    if (!st)
        return fail(st);
    return here();
}

Result<uint32_t> TagCursor::last()
{
    if (broken())
        return m_natural.last();
    Status st = m_cursor.last();
    if (st)
        st = checkLanding();
    if (!st)
        return fail(st);
    return here();
}

Status TagCursor::checkMovedOn(const std::string &fromKey, uint32_t fromRecno, int direction, bool strict) const
{
    if (namesRecordZero())
        return recordZero();
    if (here() == 0)
        return {};
    int c = std::memcmp(m_cursor.key(), fromKey.data(), fromKey.size());
    if (c == 0 && strict)
        c = m_cursor.recno() < fromRecno ? -1 : m_cursor.recno() > fromRecno ? 1 : 0;
    const int forward = (m_cursor.descending() ? -direction : direction) * c;
    if (forward > 0 || (!strict && forward == 0))
        return {};
    return corruption(m_bag->path(), 0,
                      "tag " + m_bag->tag(m_tag).name + ": a step from record " + std::to_string(fromRecno) +
                          " went back in key order to record " + std::to_string(m_cursor.recno()));
}

Result<uint32_t> TagCursor::next(uint32_t recno, std::string_view record)
{
    if (broken())
        return m_natural.next(recno, record);
    auto placed = placeOn(recno, record);
    if (!placed)
        return fail(placed.status());
    // Every move goes on from the record's key, or the walk could run in a circle on a
    // damaged tree (a seek that lands before its key, a step back).
    const std::string from =
        *placed ? std::string(reinterpret_cast<const char *>(m_cursor.key()), m_key.size()) : m_key;
    if (!*placed) {
        // Not in the order (GOTO outside the scope or the FOR clause): go on from its key.
        auto found = m_cursor.seek(m_key);
        if (!found)
            return fail(found.status());
        if (m_cursor.eof() || m_cursor.recno() != recno) {
            if (Status moved = checkMovedOn(from, recno, +1, false); !moved)
                return fail(moved);
            return here();
        }
    }
    Status st = m_cursor.next();
    if (st)
        st = checkMovedOn(from, recno, +1, true);
    if (!st)
        return fail(st);
    return here();
}

Result<uint32_t> TagCursor::prev(uint32_t recno, std::string_view record)
{
    if (broken())
        return m_natural.prev(recno, record);
    auto placed = placeOn(recno, record);
    if (!placed)
        return fail(placed.status());
    const std::string from =
        *placed ? std::string(reinterpret_cast<const char *>(m_cursor.key()), m_key.size()) : m_key;
    if (!*placed) {
        auto found = m_cursor.seek(m_key);
        if (!found)
            return fail(found.status());
        if (m_cursor.eof()) {
            Status st = m_cursor.last();
            if (st)
                st = checkMovedOn(from, recno, -1, false);
            if (!st)
                return fail(st);
            return here();
        }
    }
    Status st = m_cursor.prev();
    if (st && !m_cursor.bof())
        st = checkMovedOn(from, recno, -1, *placed);
    if (!st)
        return fail(st);
    return m_cursor.bof() ? 0u : here();
}

bool TagCursor::contains(uint32_t, std::string_view record)
{
    if (broken())
        return true;
    const cdx::Tag &t = m_bag->tag(m_tag);
    if (t.condition && !t.condition->matches(reinterpret_cast<const uint8_t *>(record.data())))
        return false;
    keyOf(record, m_key);
    auto cmp = [&](const std::string &bound) {
        const size_t n = std::min(bound.size(), m_key.size());
        return std::string_view(m_key).substr(0, n).compare(std::string_view(bound).substr(0, n));
    };
    const std::string &top = m_cursor.topScope(), &bottom = m_cursor.bottomScope();
    const bool desc = m_cursor.descending();
    if (!top.empty() && (desc ? cmp(top) > 0 : cmp(top) < 0))
        return false;
    if (!bottom.empty() && (desc ? cmp(bottom) < 0 : cmp(bottom) > 0))
        return false;
    return true;
}

Result<bool> TagCursor::seek(const std::string &key, uint32_t &recno, std::string *record)
{
    recno = 0;
    if (record)
        record->clear();
    if (broken())
        return Status(Code::Corrupt, m_bag->path(), "index damaged");
    auto found = m_cursor.seek(key);
    if (!found)
        return fail(found.status());
    if (Status st = checkLanding(record); !st)
        return fail(st);
    recno = here();
    return *found && recno != 0;
}

bool TagCursor::standsOnPrefix(const std::string &prefix) const
{
    if (here() == 0 || prefix.size() > static_cast<size_t>(m_cursor.keyLength()))
        return false;
    return std::memcmp(prefix.data(), m_cursor.key(), prefix.size()) == 0;
}

// ---------------------------------------------------------------- OrderList

int OrderList::findBag(const std::string &path) const
{
    for (size_t i = 0; i < bags.size(); ++i) {
        if (bags[i].path == path)
            return static_cast<int>(i);
    }
    return -1;
}

} // namespace dbf

namespace dbf::orders {

std::string upperAscii(std::string s)
{
    for (char &c : s) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return s;
}

std::string trimmed(const std::string &s)
{
    const size_t b = s.find_first_not_of(' ');
    if (b == std::string::npos)
        return {};
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

} // namespace dbf::orders

namespace dbf {

int OrderList::find(const rt::Value &order) const
{
    if (order.isNumber()) {
        const long long n = order.toNumber().toLongLong();
        return n >= 1 && n <= static_cast<long long>(orders.size()) ? static_cast<int>(n) : 0;
    }
    std::string name;
    if (order.isString())
        name = rt::toAnsi(order.toString());
    else if (order.isSymbol())
        name = order.toSymbol().name();
    else
        return 0;
    name = upperAscii(trimmed(name));
    if (name.empty())
        return 0;
    for (size_t i = 0; i < orders.size(); ++i) {
        if (upperAscii(tagOf(orders[i]).name) == name)
            return static_cast<int>(i + 1);
    }
    return 0;
}

// DtoS() of a date: "yyyymmdd", blanks when empty.
static std::string dateText(const rt::Date &d)
{
    if (d.isEmpty())
        return std::string(8, ' ');
    char text[16];
    std::snprintf(text, sizeof text, "%04d%02d%02d", d.year(), d.month(), d.day());
    return text;
}

Result<std::string> keyForValue(const cdx::Tag &tag, const rt::Value &value, const std::string &file)
{
    auto wrongType = [&] {
        return Status(Code::InvalidArgument, file, "seek value does not fit the key of tag " + tag.name);
    };
    std::string out;
    uint8_t eight[8];
    switch (tag.type) {
    case KeyType::Character:
        if (value.isString())
            out = rt::toAnsi(value.toString());
        else if (value.isSymbol())
            out = value.toSymbol().name();
        else if (value.isNumber())
            out = value.toNumber().toString();
        else if (value.isDate())
            out = dateText(value.toDate());
        else if (value.isLogic())
            out.assign(1, value.toLogic() ? 'T' : 'F');
        else
            return wrongType();
        if (out.size() > static_cast<size_t>(tag.keyLength))
            out.resize(static_cast<size_t>(tag.keyLength));
        return out;
    case KeyType::Numeric: {
        double d = 0;
        if (value.isNumber())
            d = value.toNumber().toDouble();
        else if (value.isString())
            d = std::strtod(rt::toAnsi(value.toString()).c_str(), nullptr); // as Val() reads it
        else
            return wrongType();
        encodeDoubleKey(d, eight);
        return std::string(reinterpret_cast<const char *>(eight), 8);
    }
    case KeyType::Date:
        if (!value.isDate())
            return wrongType();
        encodeDoubleKey(static_cast<double>(value.toDate().julianDay()), eight);
        return std::string(reinterpret_cast<const char *>(eight), 8);
    case KeyType::Logical:
        if (!value.isLogic())
            return wrongType();
        return std::string(value.toLogic() ? "T" : "F");
    case KeyType::Integer:
        if (!value.isNumber())
            return wrongType();
        encodeIntegerKey(static_cast<int32_t>(value.toNumber().toLongLong()), eight);
        return std::string(reinterpret_cast<const char *>(eight), 4);
    }
    return wrongType();
}

} // namespace dbf

// ---------------------------------------------------------------- helpers

namespace {

constexpr int kInfoCondition = 1, kInfoExpression = 2, kInfoPosition = 3, kInfoRecno = 4, kInfoName = 5,
              kInfoNumber = 6, kInfoBagName = 7, kInfoBagExt = 8, kInfoOrderCount = 9, kInfoDescending = 12,
              kInfoUnique = 13, kInfoKeyCount = 26;

const char *const kBagExtension = ".cdx";

} // namespace

namespace dbf::orders {

std::string fileNameOf(const std::string &path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string directoryOf(const std::string &path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

std::string stemOf(const std::string &fileName)
{
    const size_t dot = fileName.find_last_of('.');
    return dot == std::string::npos ? fileName : fileName.substr(0, dot);
}

bool sameNoCase(const std::string &a, const std::string &b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// The table to itself for a build: the open-mode byte every open holds shared, taken
// exclusively, so no other workstation or server has the table (and its bags) open
// meanwhile and none can open it until the build is done.

// ---------------------------------------------------------------- bags

// Opens a bag and adds its orders; the first becomes controlling when none is.
Status addBag(dbf::Table &table, dbf::OrderList &list, const std::string &path)
{
    dbf::cdx::Bag::Options o;
    o.fields = dbf::cdx::keyFields(table.fields());
    o.readOnly = table.isReadOnly();
    o.keepUnkeyableTags = true;
    auto opened = dbf::cdx::Bag::open(path, o);
    if (!opened)
        return opened.status();
    dbf::OpenBag b;
    b.path = path;
    b.bag = std::move(*opened);
    b.hook = std::make_shared<dbf::BagHook>(b.bag, table);
    table.addHook(b.hook);
    // A tag we cannot key (another program's expression) could not be kept right: no
    // writes, but the other tags are offered for reading.
    if (const Status &unkeyable = b.bag->unkeyable(); !unkeyable.isOk())
        table.refuseWrites(dbf::bagRefusal(table, path, unkeyable));
    const size_t index = list.bags.size();
    for (size_t t = 0; t < b.bag->tagCount(); ++t) {
        if (!b.bag->tag(t).key)
            continue;
        dbf::Order ord;
        ord.bag = index;
        ord.tag = t;
        ord.descending = b.bag->tag(t).descending;
        list.orders.push_back(std::move(ord));
    }
    list.bags.push_back(std::move(b));
    return {};
}

// Rebuilds the order list after bags changed, keeping scope and direction of the orders
// that remain (found by bag path and tag name).
void renumber(dbf::OrderList &list, std::vector<dbf::Order> old, std::vector<std::string> oldBagPaths,
              std::vector<std::string> oldTagNames)
{
    list.orders.clear();
    for (size_t b = 0; b < list.bags.size(); ++b) {
        const auto &bag = *list.bags[b].bag;
        for (size_t t = 0; t < bag.tagCount(); ++t) {
            if (!bag.tag(t).key)
                continue; // not offered (addBag)
            dbf::Order ord;
            ord.bag = b;
            ord.tag = t;
            ord.descending = bag.tag(t).descending;
            for (size_t i = 0; i < old.size(); ++i) {
                if (oldBagPaths[i] == list.bags[b].path && oldTagNames[i] == bag.tag(t).name) {
                    ord.top = old[i].top;
                    ord.bottom = old[i].bottom;
                    ord.topValue = old[i].topValue;
                    ord.bottomValue = old[i].bottomValue;
                    ord.descending = old[i].descending;
                }
            }
            list.orders.push_back(std::move(ord));
        }
    }
}

// Resolves a bag name as SETINDEX and CREATEORDER take it: the table's directory when none
// is given, ".cdx" when the name has no extension, the spelling on disk when one exists.
std::string bagPath(const dbf::Table &table, const QString &name)
{
    std::string p = rt::toAnsi(QString(name).replace(QLatin1Char('\\'), QLatin1Char('/')).trimmed());
    if (p.empty())
        p = stemOf(fileNameOf(table.path()));
    if (p.find('/') == std::string::npos)
        p = directoryOf(table.path()) + "/" + p;
    if (fileNameOf(p).find('.') == std::string::npos)
        p += kBagExtension;
    const std::string found = dbf::findFileNoCase(directoryOf(p), fileNameOf(p));
    return found.empty() ? p : found;
}

} // namespace dbf::orders

void DBSERVER::openProductionBag()
{
    if (!m_orders)
        m_orders = std::make_unique<dbf::OrderList>();
    const std::string &tablePath = m_table->path();
    const std::string found =
        dbf::findFileNoCase(directoryOf(tablePath), stemOf(fileNameOf(tablePath)) + kBagExtension);
    if (found.empty())
        return;
    Status st = addBag(*m_table, *m_orders, found);
    if (!st) {
        // Without its production bag the table takes no writes until a rebuild (reported
        // after the first GOTOP; the table opens in record order).
        m_table->refuseWrites(dbf::bagRefusal(*m_table, found, st));
        m_status = m_table->writeRefusal();
        m_orders->unopened.push_back(found);
        return;
    }
    if (!m_orders->bags.back().bag->unkeyable().isOk()) {
        // Record order, as without the bag; its other tags are there for SETORDER.
        m_status = m_table->writeRefusal();
        return;
    }
    installOrder(1);
}

// Another program's appends (it keeps no bag of ours) leave the bag without their keys:
// each tag is asked for the last record's key, under the bag's read lock, so no writer of
// ours stands between a record and its keys. Corrupt when a tag lacks it; `checked` gets the
// count the bag was found fresh for.
static Status staleness(dbf::Table &table, dbf::cdx::Bag &bag, uint32_t &checked)
{
    auto guard = bag.lock(dbf::cdx::LockMode::Shared);
    if (!guard)
        return guard.status();
    auto count = table.refreshRecordCount();
    if (!count)
        return count.status();
    if (*count == 0)
        return {};
    std::string record;
    if (Status st = table.readRecord(*count, record); !st)
        return st.code() == Code::NotFound ? Status() : st;
    if (Status st = dbf::keysOfRecordIn(bag, *count, record); !st)
        return st;
    checked = *count;
    return {};
}

static bool isProductionBag(const dbf::Table &table, const std::string &path)
{
    return sameNoCase(fileNameOf(path), stemOf(fileNameOf(table.path())) + kBagExtension) &&
           directoryOf(path) == directoryOf(table.path());
}

bool DBSERVER::setStaleBagAside()
{
    if (!m_orders || m_orders->bags.empty() || m_orders->bags.back().hook->damaged())
        return true;
    const size_t index = m_orders->bags.size() - 1;
    dbf::OpenBag &b = m_orders->bags[index];
    uint32_t fresh = 0;
    const Status st = staleness(*m_table, *b.bag, fresh);
    if (st.code() != Code::Corrupt) {
        if (st)
            b.hook->keyedUpTo(fresh);
        return true; // a bag locked for long or unreadable now is met by the next move
    }
    // Kept as a bag that would not open: built anew at the program's start, and until
    // then its orders are not offered and the table takes no writes.
    if (m_orders->current > 0 && m_orders->orders[size_t(m_orders->current - 1)].bag == index)
        installOrder(0);
    const std::string path = b.path;
    m_table->removeHook(b.hook);
    m_orders->bags.pop_back();
    std::erase_if(m_orders->orders, [&](const dbf::Order &o) { return o.bag == index; });
    if (!unopenedBag(path))
        m_orders->unopened.push_back(path);
    m_table->refuseWrites(dbf::bagRefusal(*m_table, path, st));
    m_status = st;
    return false;
}

void DBSERVER::checkProductionBagFresh()
{
    if (m_orders && m_orders->bags.size() == 1)
        static_cast<void>(setStaleBagAside()); // a stale one is reported through m_status
}

bool DBSERVER::installOrder(int number)
{
    if (!m_orders || number < 0 || number > static_cast<int>(m_orders->orders.size()))
        return false;
    m_orders->keyCount.valid = m_orders->keyNo.valid = false;
    if (number == 0) {
        m_orders->cursor = nullptr;
        m_orders->current = 0;
        setCursor(nullptr);
        return true;
    }
    dbf::Order &o = m_orders->orders[number - 1];
    dbf::OpenBag &b = m_orders->bags[o.bag];
    if (b.hook->damaged()) {
        m_status = b.hook->damage();
        return false;
    }
    auto c = std::make_unique<dbf::TagCursor>(*m_table, b.bag, o.tag, b.hook);
    c->tagCursor().setDescending(o.descending);
    c->tagCursor().setScope(o.top, o.bottom);
    m_orders->cursor = c.get();
    m_orders->current = number;
    setCursor(std::move(c));
    return true;
}

void DBSERVER::reportIndexDamage()
{
    if (!m_orders)
        return;
    for (auto &b : m_orders->bags) {
        Status st = b.hook->takeReport();
        if (!st.isOk() && m_status.isOk())
            m_status = st;
    }
}

bool DBSERVER::SETINDEX(const QString &bag)
{
    if (!ensureOpen())
        return false;
    if (!m_orders)
        m_orders = std::make_unique<dbf::OrderList>();
    const std::string path = bagPath(*m_table, bag);
    if (m_orders->findBag(path) >= 0)
        return true;
    if (!std::filesystem::exists(path)) {
        m_status = Status(Code::NotFound, path, "index bag does not exist");
        return false;
    }
    const size_t before = m_orders->orders.size();
    Status st = addBag(*m_table, *m_orders, path);
    if (!st) {
        m_status = st;
        if (st.code() == Code::Corrupt &&
            std::find(m_orders->unopened.begin(), m_orders->unopened.end(), path) == m_orders->unopened.end())
            m_orders->unopened.push_back(path);
        return false;
    }
    // The production bag (which other programs' drivers keep too) is set aside as at the open
    // when their appends left it without their keys: the open may have set it aside already,
    // and it takes no writes until built anew. Another bag may lag behind; REINDEX mends it.
    if ((unopenedBag(path) || isProductionBag(*m_table, path)) && !setStaleBagAside())
        return false;
    liftBagRefusal(path);
    if (m_orders->current == 0 && m_orders->orders.size() > before) {
        installOrder(static_cast<int>(before) + 1);
        return GOTOP();
    }
    return true;
}

bool DBSERVER::SETORDER(const rt::Value &order)
{
    if (!ensureOpen() || !writePending())
        return false;
    if (!m_orders)
        m_orders = std::make_unique<dbf::OrderList>();
    if (order.isNumber() && order.toNumber().toLongLong() == 0)
        return installOrder(0);
    const int n = m_orders->find(order);
    if (n == 0)
        return false; // an unknown order keeps the current one
    return installOrder(n);
}

int DBSERVER::INDEXORD() const
{
    // A cursor that met a damaged bag walks record order.
    if (!m_orders || !m_orders->cursor || m_orders->cursor->broken())
        return 0;
    return m_orders->current;
}

QString DBSERVER::ORDERNAME() const
{
    if (INDEXORD() == 0)
        return {};
    return rt::fromAnsi(m_orders->tagOf(m_orders->orders[m_orders->current - 1]).name);
}

rt::Value DBSERVER::ORDERINFO(int kind, const rt::Value &order)
{
    if (kind == kInfoBagExt)
        return QString::fromLatin1(kBagExtension);
    if (!m_table || !m_orders)
        return {};
    if (kind == kInfoOrderCount)
        return static_cast<int>(m_orders->orders.size());
    const int n = order.isNil() ? INDEXORD() : m_orders->find(order);
    if (n == 0) {
        switch (kind) {
        case kInfoName:
        case kInfoExpression:
        case kInfoCondition:
        case kInfoBagName:
            return QString();
        case kInfoNumber:
            return 0;
        default:
            return {};
        }
    }
    const dbf::Order &o = m_orders->orders[n - 1];
    const dbf::cdx::Tag &t = m_orders->tagOf(o);
    switch (kind) {
    case kInfoCondition:
        return rt::fromAnsi(t.forExpr);
    case kInfoExpression:
        return rt::fromAnsi(t.keyExpr);
    case kInfoPosition:
        return n == m_orders->current ? ORDERKEYNO() : rt::Value();
    case kInfoRecno:
        return RECNO();
    case kInfoName:
        return rt::fromAnsi(t.name);
    case kInfoNumber:
        return n;
    case kInfoBagName:
        return rt::fromAnsi(fileNameOf(m_orders->bags[o.bag].path));
    case kInfoDescending:
        return o.descending;
    case kInfoUnique:
        return t.unique;
    case kInfoKeyCount:
        return n == m_orders->current ? ORDERKEYCOUNT() : rt::Value();
    default:
        return {};
    }
}

// ---------------------------------------------------------------- key count and number

// Walks the current order inside its scope under one shared CDX lock; stop(recno) ends the
// walk early. Answers the keys passed (the stopping one included), -1 with STATUS on error.
// Counts the keys of the controlling order in its scope (stopAt 0), or the place of record
// stopAt's entry (key) among them; the count goes by the tag's leaves, not key by key.
dbf::cdx::Cursor &dbf::OrderList::counterFor(const Order &o)
{
    const std::shared_ptr<cdx::Bag> &bag = bags[o.bag].bag;
    if (!counter.cursor || counter.bag.lock() != bag || counter.tag != o.tag) {
        counter.cursor = std::make_unique<cdx::Cursor>(*bag, o.tag);
        counter.bag = bag;
        counter.tag = o.tag;
    }
    counter.cursor->setDescending(o.descending);
    counter.cursor->setScope(o.top, o.bottom);
    return *counter.cursor;
}

static long long walkOrder(dbf::OrderList &list, dbf::Status &status, uint32_t stopAt, const std::string &key = {})
{
    const dbf::Order &o = list.orders[list.current - 1];
    dbf::cdx::Bag &bag = *list.bags[o.bag].bag;
    auto guard = bag.lock(dbf::cdx::LockMode::Shared);
    if (!guard) {
        status = guard.status();
        return -1;
    }
    dbf::cdx::Cursor &c = list.counterFor(o); // its leaf count stays while the bag does
    dbf::Result<uint64_t> n = uint64_t(0);
    if (stopAt == 0) {
        n = c.keyCount();
    } else {
        auto on = c.goTo(reinterpret_cast<const uint8_t *>(key.data()), stopAt);
        if (!on) {
            status = on.status();
            return -1;
        }
        if (!*on)
            return 0; // not in the order (its FOR clause or the scope leaves it out)
        n = c.keyNo();
    }
    if (!n) {
        status = n.status();
        return -1;
    }
    return static_cast<long long>(*n);
}

// Same order, scope, direction and bag state as when the cache was filled.
static bool stateFits(const dbf::OrderList::CountCache &c, const dbf::OrderList &list)
{
    const dbf::Order &o = list.orders[list.current - 1];
    const auto &bag = *list.bags[o.bag].bag;
    return c.valid && c.order == list.current && c.counter == bag.changeCounter() && c.generation == bag.generation() &&
           c.top == o.top && c.bottom == o.bottom && c.descending == o.descending;
}

static bool cacheFits(const dbf::OrderList::CountCache &c, const dbf::OrderList &list, uint32_t recno)
{
    return stateFits(c, list) && c.recno == recno;
}

static void fillCache(dbf::OrderList::CountCache &c, const dbf::OrderList &list, uint32_t recno, long long value,
                      std::string key = {})
{
    const dbf::Order &o = list.orders[list.current - 1];
    const auto &bag = *list.bags[o.bag].bag;
    c = {true,           list.current, bag.changeCounter(), bag.generation(), o.top, o.bottom, o.descending, recno,
         std::move(key), value};
}

// The key number of the entry (key, recno) counted from the cached one near it (a grid
// moving a few rows) instead of from the top; -1 when that is not within reach.
static long long keyNoNear(const dbf::OrderList &list, const std::string &key, uint32_t recno)
{
    constexpr int kReach = 4096;
    const dbf::OrderList::CountCache &c = list.keyNo;
    const dbf::Order &o = list.orders[list.current - 1];
    dbf::cdx::Bag &bag = *list.bags[o.bag].bag;
    auto atCached = [&](dbf::cdx::Cursor &cur) {
        return !cur.eof() && cur.onEntry() && cur.recno() == c.recno &&
               std::memcmp(c.key.data(), cur.key(), c.key.size()) == 0;
    };
    for (int direction : {-1, 1}) {
        dbf::cdx::Cursor cur(bag, o.tag);
        cur.setDescending(o.descending);
        cur.setScope(o.top, o.bottom);
        auto on = cur.goTo(reinterpret_cast<const uint8_t *>(key.data()), recno);
        if (!on || !*on)
            return -1;
        for (int steps = 1; steps <= kReach; ++steps) {
            Status st = direction < 0 ? cur.prev() : cur.next();
            if (!st || cur.eof())
                break;
            if (atCached(cur))
                return c.value - direction * steps;
            if (direction < 0 && cur.bof())
                break;
        }
    }
    return -1;
}

long long DBSERVER::ORDERKEYCOUNT()
{
    if (!ensureOpen())
        return 0;
    if (!m_orders || m_orders->current == 0 || !m_orders->cursor || m_orders->cursor->broken())
        return LASTREC();
    // The lock refreshes the bag's counter: another workstation's write shows in it.
    auto &bag = *m_orders->bags[m_orders->orders[m_orders->current - 1].bag].bag;
    {
        auto guard = bag.lock(dbf::cdx::LockMode::Shared);
        if (guard && cacheFits(m_orders->keyCount, *m_orders, 0))
            return m_orders->keyCount.value;
    }
    const long long n = walkOrder(*m_orders, m_status, 0);
    if (n < 0)
        return 0;
    fillCache(m_orders->keyCount, *m_orders, 0, n);
    return n;
}

long long DBSERVER::ORDERKEYNO()
{
    if (!ensureOpen() || m_eof)
        return 0;
    if (!m_orders || m_orders->current == 0 || !m_orders->cursor || m_orders->cursor->broken())
        return m_recno;
    const dbf::Order &o = m_orders->orders[m_orders->current - 1];
    auto &bag = *m_orders->bags[o.bag].bag;
    const dbf::cdx::Tag &tag = m_orders->tagOf(o);
    std::string key(static_cast<size_t>(tag.keyLength), '\0');
    tag.key->evaluate(reinterpret_cast<const uint8_t *>(m_buffer.data()), reinterpret_cast<uint8_t *>(key.data()));
    long long n = -1;
    {
        auto guard = bag.lock(dbf::cdx::LockMode::Shared);
        if (guard && cacheFits(m_orders->keyNo, *m_orders, m_recno))
            return m_orders->keyNo.value;
        if (guard && stateFits(m_orders->keyNo, *m_orders))
            n = keyNoNear(*m_orders, key, m_recno);
    }
    if (n < 0)
        n = walkOrder(*m_orders, m_status, m_recno, key);
    if (n == 0) {
        // A change of the key fields not written yet: the entry is still where the record
        // as stored puts it.
        std::string stored;
        if (m_table->readRecord(m_recno, stored).isOk()) {
            std::string storedKey(key.size(), '\0');
            tag.key->evaluate(reinterpret_cast<const uint8_t *>(stored.data()),
                              reinterpret_cast<uint8_t *>(storedKey.data()));
            if (storedKey != key) {
                n = walkOrder(*m_orders, m_status, m_recno, storedKey);
                key = std::move(storedKey);
            }
        }
    }
    if (n < 0)
        return 0;
    fillCache(m_orders->keyNo, *m_orders, m_recno, n, std::move(key));
    return n;
}

bool DBSERVER::orderKeyCountStep(int budgetMs)
{
    if (orderKeyCountKnown())
        return true;
    const dbf::Order &o = m_orders->orders[m_orders->current - 1];
    auto done =
        m_orders->counterFor(o).countLeaves(std::chrono::steady_clock::now() + std::chrono::milliseconds(budgetMs));
    if (!done) {
        m_status = done.status();
        return true; // nothing more to count: the place stays the estimate
    }
    if (*done)
        static_cast<void>(ORDERKEYCOUNT()); // from the finished count: no walk
    return *done;
}

bool DBSERVER::orderKeyCountKnown()
{
    if (!ensureOpen() || !m_orders || m_orders->current == 0 || !m_orders->cursor || m_orders->cursor->broken())
        return true; // record order: LASTREC is at hand
    auto &bag = *m_orders->bags[m_orders->orders[m_orders->current - 1].bag].bag;
    auto guard = bag.lock(dbf::cdx::LockMode::Shared);
    return guard && cacheFits(m_orders->keyCount, *m_orders, 0);
}

std::optional<double> DBSERVER::orderPlaceEstimate()
{
    if (!ensureOpen() || m_eof || !m_orders || m_orders->current == 0 || !m_orders->cursor ||
        m_orders->cursor->broken())
        return std::nullopt;
    const dbf::Order &o = m_orders->orders[m_orders->current - 1];
    auto &bag = *m_orders->bags[o.bag].bag;
    const dbf::cdx::Tag &tag = m_orders->tagOf(o);
    std::string key(static_cast<size_t>(tag.keyLength), '\0');
    tag.key->evaluate(reinterpret_cast<const uint8_t *>(m_buffer.data()), reinterpret_cast<uint8_t *>(key.data()));
    dbf::cdx::Cursor c(bag, o.tag);
    c.setDescending(o.descending);
    c.setScope(o.top, o.bottom);
    auto on = c.goTo(reinterpret_cast<const uint8_t *>(key.data()), m_recno);
    if (!on || !*on)
        return std::nullopt;
    auto place = c.placeEstimate();
    if (!place)
        return std::nullopt;
    return *place;
}

// ---------------------------------------------------------------- direction and scopes

bool DBSERVER::ORDERDESCEND(const rt::Value &order, const rt::Value &, const rt::Value &newValue)
{
    if (!m_table || !m_orders)
        return false;
    const int n = order.isNil() ? m_orders->current : m_orders->find(order);
    if (n == 0)
        return false;
    dbf::Order &o = m_orders->orders[n - 1];
    const bool previous = o.descending;
    if (newValue.isLogic()) {
        o.descending = newValue.toLogic();
        if (n == m_orders->current && m_orders->cursor)
            m_orders->cursor->tagCursor().setDescending(o.descending);
    }
    return previous;
}

rt::Value DBSERVER::ORDERSCOPE(int which, const rt::Value &value)
{
    if (!ensureOpen() || !m_orders || m_orders->current == 0 || (which != 0 && which != 1))
        return {};
    dbf::Order &o = m_orders->orders[m_orders->current - 1];
    rt::Value &slot = which == 0 ? o.topValue : o.bottomValue;
    std::string &bound = which == 0 ? o.top : o.bottom;
    const rt::Value previous = slot;
    if (value.isNil()) {
        slot = {};
        bound.clear();
    } else {
        auto key = dbf::keyForValue(m_orders->tagOf(o), value, m_orders->bags[o.bag].path);
        if (!key) {
            m_status = key.status();
            return previous;
        }
        slot = value;
        bound = *key;
    }
    if (m_orders->cursor)
        m_orders->cursor->tagCursor().setScope(o.top, o.bottom);
    return previous;
}

// ---------------------------------------------------------------- seek

bool DBSERVER::SEEK(const rt::Value &key, const rt::Value &softSeek)
{
    m_found = false;
    if (!ensureOpen() || !intentToMove() || !writePending())
        return false;
    const bool soft = softSeek.isLogic() ? softSeek.toLogic() : rt::settings().softSeek;
    if (!m_orders || m_orders->current == 0 || !m_orders->cursor || m_orders->cursor->broken()) {
        m_status = Status(Code::InvalidArgument, m_table->path(), "seek without an index order");
        return false;
    }
    const dbf::Order &o = m_orders->orders[m_orders->current - 1];
    auto bytes = dbf::keyForValue(m_orders->tagOf(o), key, m_orders->bags[o.bag].path);
    if (!bytes) {
        m_status = bytes.status();
        return false;
    }
    dbf::TagCursor &tc = *m_orders->cursor;
    uint32_t rec = 0;
    std::string buf;
    auto found = tc.seek(*bytes, rec, &buf);
    if (!found) {
        m_status = found.status();
        return false;
    }
    bool hit = *found;
    // The record the seek's check read is the one found: not read again.
    bool landed = !buf.empty();
    const bool hide = rt::settings().deletedHidden;
    while (rec != 0) {
        Status st = std::exchange(landed, false) ? Status() : m_table->readRecord(rec, buf);
        if (st.code() == Code::NotFound) { // the key of a record another program cut off
            rec = 0;
            break;
        }
        if (!st) {
            m_status = st;
            return false;
        }
        if (!hide || !dbf::Table::isDeleted(buf))
            break;
        auto next = tc.next(rec, buf);
        if (!next) {
            m_status = next.status();
            return false;
        }
        rec = *next;
        hit = hit && rec != 0 && tc.standsOnPrefix(*bytes);
    }
    if (rec == 0 || (!hit && !soft)) {
        positionPhantom();
        m_bof = false;
    } else {
        m_buffer.swap(buf);
        positionOn(rec);
    }
    m_found = hit && rec != 0;
    NOTIFY(dbf::notify::kRecordChange);
    return m_found;
}

// ---------------------------------------------------------------- relations

bool DBSERVER::SETSELECTIVERELATION(const rt::ObjectRef &child, const rt::Value &field)
{
    if (!ensureOpen())
        return false;
    auto *server = dynamic_cast<DBSERVER *>(child.get());
    const int pos = FIELDPOS(field);
    if (!server || server == this || pos == 0) {
        m_status = Status(Code::InvalidArgument, m_table->path(), "relation needs a child server and a field");
        return false;
    }
    if (!m_orders)
        m_orders = std::make_unique<dbf::OrderList>();
    auto &rel = m_orders->relations;
    std::erase_if(rel, [&](const dbf::OrderList::Relation &r) { return r.server == server || r.child.expired(); });
    rel.push_back({child, server, pos});
    server->applyRelation(FIELDGET(pos), m_eof);
    return true;
}

bool DBSERVER::CLEARRELATION()
{
    if (m_orders)
        m_orders->relations.clear();
    return true;
}

void DBSERVER::updateRelations()
{
    if (!m_orders || m_orders->relations.empty() || m_orders->relating || !m_table)
        return;
    m_orders->relating = true;
    const auto relations = m_orders->relations; // a child may change ours while told
    for (const auto &r : relations) {
        auto alive = r.child.lock();
        if (alive && r.server->USED())
            r.server->applyRelation(FIELDGET(r.field), m_eof);
    }
    std::erase_if(m_orders->relations, [](const dbf::OrderList::Relation &r) { return r.child.expired(); });
    m_orders->relating = false;
}

void DBSERVER::applyRelation(const rt::Value &value, bool parentAtEnd)
{
    if (!m_table || !m_orders || m_orders->current == 0)
        return;
    dbf::Order &o = m_orders->orders[m_orders->current - 1];
    auto key = dbf::keyForValue(m_orders->tagOf(o), value, m_orders->bags[o.bag].path);
    if (!key) {
        m_status = key.status();
        return;
    }
    o.top = o.bottom = *key;
    o.topValue = o.bottomValue = value;
    if (m_orders->cursor)
        m_orders->cursor->tagCursor().setScope(o.top, o.bottom);
    // A failed move of the child leaves its reason in the child's STATUS().
    if (parentAtEnd)
        static_cast<void>(GOTO(0));
    else
        static_cast<void>(GOTOP());
}
