/*
 * Reads, copies and writes records through a DBSERVER, singly or in batches, and scans table files
 * past the server. Field names become cached symbols that the access helpers share. RecordBatch
 * collects changes to existing records and gives their locks back once written; RowBatch encodes
 * new rows into one buffer and appends them together. FileScan opens its own read-only view of a
 * server's file, so its passes leave the server's position alone; the ordered scan builds on the
 * plain one and sorts by the key of a server order.
 */
#include "data/records.h"

#include "platform/dbf/cdx/tablehook.h"
#include "platform/dbf/dbfilespec.h"
#include "platform/dbf/engine/table.h"
#include "platform/dbf/keyexpr.h"
#include "platform/runtime/cp1252.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <optional>
#include <unordered_map>

namespace data {

std::string pathOf(const DBSERVER &server)
{
    const std::shared_ptr<DBFILESPEC> spec = server.FILESPEC();
    return spec ? spec->FULLPATH().toStdString() : std::string();
}

const rt::Value &field(const char *name)
{
    // Keyed by the address, checked by the text: a name that is not a literal and whose
    // storage was reused for another name still gets its own symbol.
    struct Entry
    {
        std::string name;
        rt::Value symbol;
    };
    static thread_local std::unordered_map<const char *, Entry> cache;
    // References into an unordered_map survive later insertions, so a returned symbol stays usable
    // while other names are added. The cache is per thread and therefore needs no lock.
    auto it = cache.find(name);
    if (it == cache.end() || it->second.name != name)
        it = cache.insert_or_assign(name, Entry{name, rt::Value(rt::Symbol(name))}).first;
    return it->second.symbol;
}

rt::Value value(DBSERVER &server, const char *name)
{
    return server.FIELDGET(field(name));
}

QString text(DBSERVER &server, const char *name)
{
    return server.FIELDGET(field(name)).toString();
}

rt::Decimal number(DBSERVER &server, const char *name)
{
    return server.FIELDGET(field(name)).toNumber();
}

rt::Date date(DBSERVER &server, const char *name)
{
    return server.FIELDGET(field(name)).toDate();
}

// The server's own status wins because it names the real cause; `what` and `code` only serve when
// the server reports none.
dbf::Status failureOf(const DBSERVER &server, std::string_view what, dbf::Code code)
{
    if (!server.STATUS().isOk())
        return server.STATUS();
    return dbf::Status(code, pathOf(server), std::string(what));
}

dbf::Status put(DBSERVER &target, const char *name, const rt::Value &value)
{
    if (target.FIELDPUT(field(name), value).isNil())
        return failureOf(target, std::string("field not written: ") + name, dbf::Code::InvalidArgument);
    return {};
}

// Stops at the first refused field; the fields before it have already been put into the target.
dbf::Status copyFields(DBSERVER &target, DBSERVER &source, std::span<const char *const> names)
{
    for (const char *name : names)
        if (dbf::Status refused = put(target, name, source.FIELDGET(field(name))); !refused.isOk())
            return refused;
    return {};
}

dbf::Status copyFields(DBSERVER &target, DBSERVER &source, std::initializer_list<const char *> names)
{
    return copyFields(target, source, std::span<const char *const>(names.begin(), names.size()));
}

dbf::Status copyCommonFields(DBSERVER &target, DBSERVER &source)
{
    // Field numbers start at 1. The target's fields lead: those the source does not have are
    // skipped and keep their value.
    for (int i = 1; i <= target.FCOUNT(); ++i) {
        const rt::Value name(target.FIELDSYM(i));
        if (source.FIELDPOS(name) <= 0)
            continue;
        if (target.FIELDPUT(name, source.FIELDGET(name)).isNil())
            return failureOf(target, "field not written: " + target.FIELDNAME(i).toStdString(),
                             dbf::Code::InvalidArgument);
    }
    return {};
}

dbf::Status appendCopy(DBSERVER &target, DBSERVER &source, std::initializer_list<const char *> names)
{
    return appendCopy(target, source, std::span<const char *const>(names.begin(), names.size()));
}

dbf::Status appendCopy(DBSERVER &target, DBSERVER &source, std::span<const char *const> names)
{
    if (!target.APPEND())
        return failureOf(target, "row not appended");
    // A refused field is reported, but the row appended above is not taken back here.
    return copyFields(target, source, names);
}

void closeRead(DBSERVER &server)
{
    // A change still pending here is one whose refusal its own step reported already; the
    // close only gives the file back.
    static_cast<void>(server.CLOSE());
}

// ---------------------------------------------------------------- RecordBatch

RecordBatch::RecordBatch(DBSERVER &table) : m_table(table) {}

// Rows still queued are dropped unwritten here, and the locks on their records are given back.
RecordBatch::~RecordBatch()
{
    release();
}

void RecordBatch::queue(long long recno, std::vector<Put> values)
{
    m_rows.push_back({recno, std::move(values)});
}

// Writes the queued rows from the front and reports how many got through. If three of five are
// written, those three are unlocked and leave the queue, while the other two stay queued and
// locked for another write or for release.
RecordBatch::Written RecordBatch::write(std::string_view what, dbf::Code code)
{
    Written done;
    if (m_rows.empty())
        return done;
    const bool ok = m_table.WRITEBATCH(m_rows, &done.count);
    // The count is used as an index and an erase length below, so it must not exceed the queue.
    done.count = std::min(done.count, m_rows.size());
    if (!ok)
        done.status = failureOf(m_table, what, code);
    // The record numbers are gathered before the erase, which removes the rows they come from.
    std::vector<long long> written;
    written.reserve(done.count);
    for (size_t i = 0; i < done.count; ++i)
        written.push_back(m_rows[i].recno);
    unlockRecords(m_table, written);
    m_rows.erase(m_rows.begin(), m_rows.begin() + static_cast<ptrdiff_t>(done.count));
    return done;
}

void RecordBatch::release()
{
    if (m_rows.empty())
        return;
    std::vector<long long> held;
    held.reserve(m_rows.size());
    for (const DBSERVER::BatchRow &row : m_rows)
        held.push_back(row.recno);
    m_rows.clear();
    unlockRecords(m_table, held);
}

std::vector<bool> lockRecords(DBSERVER &server, long long first, long long count)
{
    return server.RLOCKRECORDS(first, count);
}

void unlockRecords(DBSERVER &server, const std::vector<long long> &recnos)
{
    if (!recnos.empty())
        static_cast<void>(server.UNLOCKRECORDS(recnos)); // a lock not held is passed over
}

// ---------------------------------------------------------------- RowBatch

RowBatch::RowBatch(DBSERVER &table) : m_table(table) {}

// Returns the shared buffer m_values, so the result holds only until the next call.
const std::vector<DBSERVER::RowValue> &RowBatch::named(const std::vector<Put> &puts)
{
    m_values.clear();
    for (const Put &p : puts)
        m_values.push_back({field(p.field), p.value});
    return m_values;
}

dbf::Result<long long> RowBatch::appendRow(const std::vector<Put> &puts)
{
    // A local record is used so that m_record, the base for queueNext, and the queued rows stay
    // untouched.
    std::string record;
    if (dbf::Status failed = m_table.encodeRow(named(puts), record); !failed.isOk())
        return failed;
    return m_table.appendRows(record, 1);
}

dbf::Status RowBatch::queueRow(const std::vector<Put> &puts)
{
    return queueValues(named(puts));
}

dbf::Status RowBatch::full() const
{
    if (size_t(m_queued) < DBSERVER::rowBatchLimit())
        return {};
    return dbf::Status(dbf::Code::DoesNotFit, pathOf(m_table), "row batch full");
}

dbf::Status RowBatch::queueValues(const std::vector<DBSERVER::RowValue> &row)
{
    if (dbf::Status refused = full(); !refused.isOk())
        return refused;
    // m_record is about to be overwritten, so m_last no longer describes it. Only queueNext sets
    // the flag again, once both agree.
    m_lastValid = false;
    if (dbf::Status failed = m_table.encodeRow(row, m_record); !failed.isOk())
        return failed;
    m_queue += m_record;
    ++m_queued;
    return {};
}

// Queues a row by patching the previous encoded one when it has the same fields in the same order.
// If only one of ten values differs, just that one is encoded into m_record, and the whole record
// is then added to the queue. Otherwise the row is encoded in full and becomes the new base.
dbf::Status RowBatch::queueNext(const std::vector<DBSERVER::RowValue> &row)
{
    const bool sameFields = m_lastValid && std::equal(row.begin(), row.end(), m_last.begin(), m_last.end(),
                                                      [](const DBSERVER::RowValue &a, const DBSERVER::RowValue &b) {
                                                          return a.field == b.field;
                                                      });
    if (!sameFields) {
        if (dbf::Status queued = queueValues(row); !queued.isOk())
            return queued;
        m_last = row;
        m_lastValid = true;
        return {};
    }
    if (dbf::Status refused = full(); !refused.isOk())
        return refused;
    m_changed.clear();
    for (size_t i = 0; i < row.size(); ++i)
        if (!(row[i].value == m_last[i].value)) {
            m_changed.push_back(row[i]);
            m_last[i].value = row[i].value;
        }
    // A refused value leaves m_record and m_last apart: the next row is encoded whole.
    m_lastValid = false;
    if (dbf::Status failed = m_table.encodeFields(m_changed, m_record); !failed.isOk())
        return failed;
    m_lastValid = true;
    m_queue += m_record;
    ++m_queued;
    return {};
}

dbf::Result<long long> RowBatch::appendQueued()
{
    if (m_queued == 0)
        return 0LL;
    // The queue is emptied before the append, so after a failure the rows are gone from it and
    // must be queued again. m_record and m_last are kept, so queueNext can go on patching.
    const std::string rows = std::move(m_queue);
    const size_t count = size_t(m_queued);
    m_queue.clear();
    m_queued = 0;
    return m_table.appendRows(rows, count);
}

// ---------------------------------------------------------------- FileScan

FileScan::FileScan() = default;
// Defined here rather than in the header because destroying or moving the table needs its full
// type.
FileScan::FileScan(FileScan &&) noexcept = default;
FileScan &FileScan::operator=(FileScan &&) noexcept = default;
FileScan::~FileScan() = default;

dbf::Result<FileScan> FileScan::open(const DBSERVER &server)
{
    if (!server.USED())
        return failureOf(server, "table not open", dbf::Code::Closed);
    // A second, shared handle on the same file: reading through it moves no record pointer of the
    // server.
    auto opened = dbf::Table::open(pathOf(server), {.shared = true, .readOnly = true});
    if (!opened)
        return opened.status();
    FileScan scan;
    scan.m_table = std::move(*opened);
    return scan;
}

int FileScan::fieldIndex(std::string_view name) const
{
    return m_table->fieldIndex(name);
}

const std::string &FileScan::path() const
{
    return m_table->path();
}

std::string_view FileScan::Record::raw(int field) const
{
    const dbf::TableField &f = m_scan->m_table->fields()[size_t(field)];
    // The view points into the block buffer of forEach and is valid only during the visit; text
    // kept longer must be copied.
    return {reinterpret_cast<const char *>(m_bytes) + f.offset, f.length};
}

std::string_view FileScan::Record::trimmed(int field) const
{
    std::string_view s = raw(field);
    // NUL bytes count as padding like blanks, at both ends, so an unfilled field gives an empty
    // view.
    while (!s.empty() && (s.front() == ' ' || s.front() == '\0'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0'))
        s.remove_suffix(1);
    return s;
}

rt::Decimal FileScan::Record::number(int field) const
{
    return dbf::Table::numberOf(raw(field));
}

rt::Date FileScan::Record::date(int field) const
{
    return rt::Date::fromDtos(raw(field));
}

// Visits the records that are not deleted in record order, reading blocks of up to 4096. With
// 10000 records the blocks start at 1, 4097 and 8193, and the last holds 1808. A read error ends
// the pass after earlier blocks have been visited.
dbf::Status FileScan::forEach(const std::function<void(const Record &)> &visit) const
{
    constexpr uint32_t kBlock = 4096;
    const dbf::Table &t = *m_table;
    const uint32_t count = t.recordCount();
    const size_t length = t.recordLength();
    std::vector<uint8_t> block(size_t(kBlock) * length);
    Record record;
    record.m_scan = this;
    // The counter has 64 bits so that adding a block near the top of the 32-bit range cannot wrap
    // round and loop forever.
    for (uint64_t from = 1; from <= count; from += kBlock) {
        const auto first = uint32_t(from);
        const uint32_t n = std::min(kBlock, count - first + 1);
        if (dbf::Status failed = t.readRecords(first, n, block.data()); !failed.isOk())
            return failed;
        for (uint32_t k = 0; k < n; ++k) {
            const uint8_t *r = block.data() + size_t(k) * length;
            if (dbf::Table::isDeleted({reinterpret_cast<const char *>(r), 1}))
                continue;
            // One Record is reused for all visits, so the visitor must not keep a reference to it.
            record.m_bytes = r;
            record.m_recno = static_cast<long long>(first) + k;
            visit(record);
        }
    }
    return {};
}

// Returns positions among the taken records, not record numbers: position 0 is the first record
// for which `take` gave true. Keys C, A, B in record order give 1, 2, 0. The caller can thus
// collect its data in `take` and read it back through these positions.
dbf::Result<std::vector<uint32_t>> FileScan::forEachInOrder(DBSERVER &server, const QString &order,
                                                            const std::function<bool(const Record &)> &take) const
{
    constexpr int kCondition = 1, kExpression = 2, kDescending = 12, kUnique = 13; // ORDERINFO kinds
    const rt::Value tag(order);
    const QString keyText = server.ORDERINFO(kExpression, tag).toString();
    if (keyText.isEmpty())
        return dbf::Status(dbf::Code::NotFound, path(), "no order " + order.toStdString());
    const std::vector<dbf::FieldDef> fields = dbf::cdx::keyFields(m_table->fields());
    auto key = dbf::KeyExpr::compile(rt::toAnsi(keyText), fields);
    if (!key)
        return key.status();
    std::optional<dbf::KeyExpr> condition;
    if (const QString forText = server.ORDERINFO(kCondition, tag).toString(); !forText.isEmpty()) {
        auto compiled = dbf::KeyExpr::compileCondition(rt::toAnsi(forText), fields);
        if (!compiled)
            return compiled.status();
        condition = std::move(*compiled);
    }
    const size_t length = size_t(key->keyLength());
    std::string keys;
    uint32_t taken = 0;
    if (dbf::Status read = forEach([&](const Record &r) {
            // The order's condition comes first, so `take` sees only records that belong to the
            // order.
            if ((condition && !condition->matches(r.m_bytes)) || !take(r))
                return;
            keys.resize(keys.size() + length);
            // Keys of equal length lie end to end in one string, so key i starts at i * length.
            // The address is formed after the resize, which may move the buffer.
            key->evaluate(r.m_bytes, reinterpret_cast<uint8_t *>(keys.data()) + size_t(taken) * length);
            ++taken;
        });
        !read.isOk())
        return read;
    const auto keyAt = [&](uint32_t i) { return keys.data() + size_t(i) * length; };
    std::vector<uint32_t> places(taken);
    std::iota(places.begin(), places.end(), 0u);
    // Taken in record order, so a stable sort keeps equal keys in it, as the tag does.
    std::stable_sort(places.begin(), places.end(),
                     [&](uint32_t a, uint32_t b) { return std::memcmp(keyAt(a), keyAt(b), length) < 0; });
    // Duplicates are adjacent after the sort, and the stable order keeps the earliest record of
    // each key. This must precede the reversal, which would otherwise leave the last one in front.
    if (server.ORDERINFO(kUnique, tag).toLogic())
        places.erase(std::unique(places.begin(), places.end(),
                                 [&](uint32_t a, uint32_t b) { return std::memcmp(keyAt(a), keyAt(b), length) == 0; }),
                     places.end());
    if (server.ORDERINFO(kDescending, tag).toLogic())
        std::reverse(places.begin(), places.end());
    return places;
}

} // namespace data
