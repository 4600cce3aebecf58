// DBSERVER: navigation, field access, record writes, locks and client notifications.
#include "platform/dbf/dbserver.h"
#include "platform/dbf/dbserver_orders.h"
#include "platform/dbf/engine/codepages.h"

#include "platform/runtime/ansi.h"
#include "platform/runtime/cp1252.h"
#include "platform/runtime/settings.h"

#include <QRegularExpression>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>

using dbf::Code;
using dbf::Status;
using dbf::Table;

// Runs one open table as a work area: it moves in a cursor's order, buffers field edits of the
// current record and writes them back under locks. INIT opens the table and sets up the cursor and
// field specs. A move asks the clients, writes pending edits, reads through the cursor, then tells
// clients and related children. m_recno, m_buffer, m_eof and m_bof together describe the position,
// while m_dirty, m_pendingMemos and m_anyDirty describe edits not yet on disk, so each group must
// change together.
DBSERVER::DBSERVER() = default;

DBSERVER::DBSERVER(const QString &file, const rt::Value &share, const rt::Value &readOnly, const QString &driver)
{
    static_cast<void>(INIT(file, share, readOnly, driver)); // the answer is USED()
}

DBSERVER::~DBSERVER()
{
    if (m_table) {
        writePending(); // no one left to tell: callers that must know CLOSE() first
        // NaturalCursor keeps a reference to the table, so the cursor is released before the table
        // closes. The pending write above still needs both.
        m_cursor.reset();
        m_orders.reset();
        m_table->close();
    }
}

// Opens the table once; a second call on an open server changes nothing and answers true. After a
// successful open the answer stays true even when STATUS holds an error, for instance from the
// index bag, because the table itself can be used. Only a failed Table::open gives false, and
// m_fileSpec then still names the path that was tried.
bool DBSERVER::INIT(const QString &file, const rt::Value &share, const rt::Value &readOnly, const QString &driver)
{
    if (m_table)
        return true;
    if (!driver.isEmpty())
        m_driver = driver;
    QString path = normalisedTablePath(file);
    // Only the part after the last slash is searched for a dot, so "data.old/Orte" still gets
    // ".dbf", while "Orte.tmp" stays as it is.
    if (!path.mid(path.lastIndexOf(QLatin1Char('/')) + 1).contains(QLatin1Char('.')))
        path += QStringLiteral(".dbf");
    dbf::OpenOptions options;
    // A share argument that is not a logic value leaves the choice to the run-time's exclusive
    // setting. A readOnly argument that is not logic means false.
    options.shared = share.isLogic() ? share.toLogic() : !rt::settings().exclusive;
    options.readOnly = readOnly.isLogic() && readOnly.toLogic();
    auto opened = Table::open(path.toStdString(), options);
    if (!opened) {
        m_status = opened.status();
        m_fileSpec = std::make_shared<DBFILESPEC>(path, m_driver);
        return false;
    }
    m_table = std::move(*opened);
    m_fileSpec = std::make_shared<DBFILESPEC>(QString::fromStdString(m_table->path()), m_driver);
    m_cursor = std::make_unique<dbf::NaturalCursor>(*m_table);
    // One flag for each field, at the same index as in fields(). The loops over m_dirty rely on
    // the two having the same length.
    m_dirty.assign(m_table->fields().size(), false);
    m_buffer = m_table->blankRecord();
    buildFieldSpecs();
    openProductionBag();
    repairFromJournal();
    if (m_status.isOk())
        checkProductionBagFresh();
    // (14): once what killed writers left is repaired, the header counts what is kept, so
    // another program appends behind it.
    if (m_status.isOk()) {
        if (Status counted = m_table->countKeptRecords(); !counted)
            m_status = counted;
    }
    // GOTOP begins with ensureOpen, which wipes m_status, so the result of opening and repairing
    // the bag is put aside here and restored below unless GOTOP reports an error of its own.
    const Status bagStatus = m_status;
    static_cast<void>(GOTOP()); // a failure stays in m_status, looked at below
    if (m_status.isOk() && m_table->repairedOnOpen())
        m_status = Status(); // the count was taken from the file size; nothing to report
    if (m_status.isOk() && !bagStatus.isOk())
        m_status = bagStatus; // a bag that would not open: record order, reported
    // Tested last so that it replaces whatever status was left above: a damaged header decides
    // whether the table can be written at all.
    if (m_table->headerDamaged())
        m_status = m_table->writeRefusal(); // read-only, told first
    return true;
}

// Builds both lists in the table's field order, so index i means the same field in fields(),
// m_fieldSpecs and m_dataFields. Each data field shares its spec object with m_fieldSpecs instead
// of having a copy.
void DBSERVER::buildFieldSpecs()
{
    m_fieldSpecs.clear();
    m_dataFields.clear();
    for (const dbf::TableField &f : m_table->fields()) {
        const rt::Symbol sym(f.name);
        auto spec =
            std::make_shared<::FIELDSPEC>(nullptr, sym, QString(QChar::fromLatin1(f.type)), f.length, f.decimals);
        m_fieldSpecs.push_back(spec);
        m_dataFields.push_back(std::make_shared<::DATAFIELD>(sym, spec));
    }
}

bool DBSERVER::USED() const
{
    return m_table != nullptr;
}
bool DBSERVER::SHARED() const
{
    return m_table && m_table->isShared();
}
bool DBSERVER::READONLY() const
{
    // A table opened for writing also counts as read-only here once it refuses writes, for example
    // after index damage was met.
    return m_table && (m_table->isReadOnly() || !m_table->writeRefusal().isOk());
}

bool DBSERVER::writable()
{
    Status st = m_table->writable();
    if (!st)
        m_status = st;
    return st.isOk();
}

// Clears the status of the previous call, so STATUS afterwards speaks only of the current one.
// Code that needs an earlier status must save it before calling a method that starts here, as INIT
// does. On a closed server it sets Code::Closed, with the path when one is known.
bool DBSERVER::ensureOpen()
{
    if (!m_status.isOk())
        m_status = Status();
    if (m_table)
        return true;
    m_status =
        Status(Code::Closed, m_fileSpec ? m_fileSpec->FULLPATH().toStdString() : std::string(), "server is closed");
    return false;
}

// Takes ownership of the cursor; null brings back record order. The current record does not
// change, only where the next step leads. On a closed server the call has no effect and the cursor
// passed in is destroyed.
void DBSERVER::setCursor(std::unique_ptr<dbf::Cursor> cursor)
{
    if (!m_table)
        return;
    // Compared before the move below, which would leave cursor empty. When the new cursor is not
    // the one the orders handed out, they forget their current tag, so that they do not report an
    // order no longer in use.
    if (m_orders && m_orders->cursor != cursor.get()) { // a cursor of a derived class's own
        m_orders->cursor = nullptr;
        m_orders->current = 0;
    }
    m_cursor = cursor ? std::move(cursor) : std::make_unique<dbf::NaturalCursor>(*m_table);
}

void DBSERVER::registerMethod(rt::Symbol name, Method method)
{
    m_methods[name] = std::move(method);
}

// ---------------------------------------------------------------- navigation

bool DBSERVER::intentToMove()
{
    // Only a logic false vetoes the move. NIL, which NOTIFY returns when there are no clients or
    // they are suspended, lets it go ahead.
    const rt::Value reply = NOTIFY(dbf::notify::kIntentToMove);
    return !(reply.isLogic() && !reply.toLogic());
}

void DBSERVER::positionPhantom()
{
    // The phantom record stands one past the last: with 10 records m_recno is 11. m_bof is left
    // alone because the callers differ: goToEnd sets it, while GOTO sets it only for an empty
    // table.
    m_recno = m_table->recordCount() + 1;
    m_buffer = m_table->blankRecord();
    m_eof = true;
}

// Walks from recno in the cursor's direction past records hidden by the deleted setting;
// recno becomes 0 when none is left. False (with STATUS) on a read error. A pass over the
// whole order (WHOLEPASS, a copy, a lock of the selection) says so: over a large table it
// keeps to the mapping's budget. WHOLEPASS reads each record once: the mapping keeps little
// of the table resident.
static bool visibleFrom(Table &table, dbf::Cursor &cursor, uint32_t &recno, std::string &buf, bool forward,
                        Status &status, bool inRecordOrder = false, bool walk = false, bool readsOnce = false)
{
    const bool hide = rt::settings().deletedHidden;
    // On return either recno is not 0 and buf holds that record's bytes, or recno is 0 and buf
    // means nothing. With records 5 and 6 deleted and hidden, a forward walk from 5 reads 5, 6 and
    // 7 and stops on 7.
    while (recno != 0) {
        Status st = table.readRecordMapped(recno, buf, inRecordOrder, walk && !inRecordOrder, readsOnce);
        if (st.code() == Code::NotFound) { // the count was read again: past the end now
            if (Status why = cursor.pastTheEnd(recno); !why) {
                status = why; // an index entry for no record: damage, never a silent end
                return false;
            }
            recno = 0;
            break;
        }
        if (!st) {
            status = st;
            return false;
        }
        if (!hide || !Table::isDeleted(buf))
            return true;
        // The bytes just read go along with the number, since an index cursor may need them to
        // compute the key it stands on.
        auto r = forward ? cursor.next(recno, buf) : cursor.prev(recno, buf);
        if (!r) {
            status = r.status();
            return false;
        }
        recno = *r;
    }
    return true;
}

// Sets the position flags only. The caller puts the record's bytes into m_buffer, and sets m_bof
// afterwards if it is wanted, because it is cleared here.
bool DBSERVER::positionOn(uint32_t recno)
{
    m_recno = recno;
    m_eof = false;
    m_bof = false;
    return true;
}

bool DBSERVER::GOTOP()
{
    return goToEnd(true);
}

bool DBSERVER::GOBOTTOM()
{
    return goToEnd(false);
}

// GOTOP and GOBOTTOM: the first visible record from that end of the order, or the phantom
// record when there is none.
bool DBSERVER::goToEnd(bool top)
{
    // The order matters: a client may veto before anything is written, and the edits must reach
    // their own record before m_recno changes. Each failure here leaves the server where it was. A
    // veto leaves STATUS Ok, so false with an Ok status means a client refused.
    if (!ensureOpen() || !intentToMove() || !writePending())
        return false;
    auto end = top ? m_cursor->first() : m_cursor->last();
    if (!end) {
        m_status = end.status();
        return false;
    }
    uint32_t rec = *end;
    // The target is read into a local string and swapped in only after success, so a read error
    // keeps the old record current.
    std::string buf;
    if (!visibleFrom(*m_table, *m_cursor, rec, buf, top, m_status))
        return false;
    // No visible record: EOF and BOF are then both true, which is how an empty order shows itself.
    if (rec == 0) {
        positionPhantom();
        m_bof = true;
    } else {
        m_buffer.swap(buf);
        positionOn(rec);
    }
    NOTIFY(top ? dbf::notify::kGoTop : dbf::notify::kGoBottom);
    return true;
}

// Moves by record number without asking the cursor, so it can land on a deleted record even while
// those are hidden. A number that does not exist is no error: the server goes to the phantom
// record and answers true with EOF set. Only a real read failure gives false.
bool DBSERVER::GOTO(long long recno)
{
    if (!ensureOpen() || !intentToMove() || !writePending())
        return false;
    std::string buf;
    // A single read by a call, as SEEK's (see TagCursor::checkLanding).
    Status st = recno >= 1 && recno <= 0xFFFFFFFFll ? m_table->readRecord(static_cast<uint32_t>(recno), buf)
                                                    : Status(Code::NotFound, m_table->path(), "no such record");
    if (st) {
        m_buffer.swap(buf);
        positionOn(static_cast<uint32_t>(recno));
    } else if (st.code() == Code::NotFound) {
        positionPhantom();
        m_bof = m_table->recordCount() == 0;
    } else {
        m_status = st;
        return false;
    }
    cursorMoved();
    NOTIFY(dbf::notify::kRecordChange);
    return true;
}

// Moves n visible records along the order. Running off an end is no error: forward ends on the
// phantom record with EOF, backward on the first visible record with BOF, both answering true.
bool DBSERVER::SKIP(long long n)
{
    if (!ensureOpen() || !intentToMove() || !writePending())
        return false;
    if (n == 0) {
        // SKIP(0) stays in place but reads the record again, which picks up what other
        // workstations wrote. Replacing the buffer loses no edits, as writePending has already
        // run. If the record has gone from the table, the position becomes the phantom.
        if (!m_eof) {
            std::string buf;
            Status st = m_table->readRecord(m_recno, buf);
            if (st)
                m_buffer.swap(buf);
            else if (st.code() == Code::NotFound)
                positionPhantom();
            else {
                m_status = st;
                return false;
            }
        }
        NOTIFY(dbf::notify::kRecordChange);
        return true;
    }
    // A member string is reused, so that scanning with SKIP need not allocate a buffer for every
    // record. The swap below trades it with m_buffer.
    std::string &buf = m_scratch;
    if (n > 0) {
        if (m_eof) {
            NOTIFY(dbf::notify::kRecordChange);
            return true;
        }
        m_bof = false;
        uint32_t rec = m_recno;
        for (long long i = 0; i < n && rec != 0; ++i) {
            // The first step starts from the current record, whose bytes are in m_buffer. Later
            // steps start from the record visibleFrom has just put in buf.
            auto next = m_cursor->next(rec, i == 0 ? m_buffer : buf);
            if (!next) {
                m_status = next.status();
                return false;
            }
            rec = *next;
            if (!visibleFrom(*m_table, *m_cursor, rec, buf, true, m_status, m_cursor->sequential(), m_wholePass,
                             m_wholePass))
                return false;
        }
        if (rec == 0)
            positionPhantom();
        else {
            m_buffer.swap(buf);
            positionOn(rec);
        }
    } else {
        buf = m_buffer;
        uint32_t rec = m_recno;
        long long steps = -n;
        bool ok = true;
        // From the phantom record, reaching the last visible record already counts as one step.
        // With 10 visible records SKIP(-1) lands on 10, and SKIP(-3) lands on 10 and then takes
        // the two remaining steps to 8.
        if (m_eof) {
            auto last = m_cursor->last();
            if (!last) {
                m_status = last.status();
                return false;
            }
            rec = *last;
            ok = visibleFrom(*m_table, *m_cursor, rec, buf, false, m_status);
            --steps;
        }
        for (long long i = 0; ok && i < steps && rec != 0; ++i) {
            auto prev = m_cursor->prev(rec, buf);
            if (!prev) {
                m_status = prev.status();
                return false;
            }
            // Kept because rec becomes 0 when nothing visible lies before it, and the server then
            // has to stand on the record it came from.
            const uint32_t from = rec;
            rec = *prev;
            ok = visibleFrom(*m_table, *m_cursor, rec, buf, false, m_status, false, m_wholePass);
            // With records 1 to 3 visible and 2 current, SKIP(-5) goes to 1, gets 0 from the next
            // step, returns to 1 and sets BOF. The remaining steps are dropped.
            if (ok && rec == 0) { // before the first record: stand on the first, BOF
                rec = from;
                ok = m_table->readRecord(rec, buf).isOk();
                // The record stepped from can itself be hidden, since GOTO may land on a deleted
                // one. In that case the first visible record of the order is taken instead, or the
                // phantom when there is none.
                if (ok && rt::settings().deletedHidden && Table::isDeleted(buf)) {
                    auto first = m_cursor->first();
                    rec = first ? *first : 0;
                    ok = visibleFrom(*m_table, *m_cursor, rec, buf, true, m_status);
                }
                if (ok) {
                    if (rec == 0) {
                        positionPhantom();
                        m_bof = true;
                    } else {
                        m_buffer.swap(buf);
                        positionOn(rec);
                        // Must follow positionOn, which clears the flag.
                        m_bof = true;
                    }
                }
                NOTIFY(dbf::notify::kRecordChange);
                return ok;
            }
        }
        if (!ok)
            return false;
        // Reached only when the walk began on the phantom record and the order has no visible last
        // record; inside the loop a 0 has already returned.
        if (rec == 0) { // empty order
            positionPhantom();
            m_bof = true;
        } else {
            m_buffer.swap(buf);
            positionOn(rec);
        }
    }
    NOTIFY(dbf::notify::kRecordChange);
    return true;
}

// Asks the file again, so records appended by other workstations count. If that fails, the last
// known count is returned and STATUS tells why. A closed server answers 0 without setting STATUS.
long long DBSERVER::LASTREC()
{
    if (!m_table)
        return 0;
    auto c = m_table->refreshRecordCount();
    if (!c) {
        m_status = c.status();
        return m_table->recordCount();
    }
    return *c;
}

// Brings in other workstations' changes to the current record without moving or writing. Pending
// edits stay pending. On the phantom record there is nothing to read, and only the notification
// goes out.
bool DBSERVER::REFRESH()
{
    if (!ensureOpen())
        return false;
    if (!m_eof) {
        std::string fresh;
        Status st = m_table->readRecord(m_recno, fresh);
        if (!st) {
            m_status = st;
            return false;
        }
        // Changes not yet written stay on top of what is on disk now.
        const auto &fields = m_table->fields();
        for (size_t i = 0; i < fields.size(); ++i) {
            if (m_dirty[i])
                fresh.replace(fields[i].offset, fields[i].length, m_buffer, fields[i].offset, fields[i].length);
        }
        m_buffer.swap(fresh);
    }
    NOTIFY(dbf::notify::kRecordChange);
    return true;
}

// ---------------------------------------------------------------- fields

int DBSERVER::FCOUNT() const
{
    return m_table ? static_cast<int>(m_table->fields().size()) : 0;
}

// Turns a number, symbol or name into a position from 1 to FCOUNT, with 0 for no such field.
// Callers subtract 1 to index fields(), so -1 is their sign of an unknown field. A closed server
// gives 0, which also keeps such callers from reaching the null m_table.
int DBSERVER::FIELDPOS(const rt::Value &field) const
{
    if (!m_table)
        return 0;
    const int n = FCOUNT();
    switch (field.type()) {
    case rt::Type::Number: {
        const long long p = field.toNumber().toLongLong();
        return p >= 1 && p <= n ? static_cast<int>(p) : 0;
    }
    case rt::Type::Symbol: {
        // Symbols are interned; the names of a table's fields are looked up once.
        const rt::Symbol sym = field.toSymbol();
        const uint32_t id = sym.id();
        // The table is indexed by symbol id: -1 means not looked up yet, 0 means looked up and not
        // a field here, and a larger value is the position. Unknown names are thus remembered too.
        // The entries hold only for this table's layout, so CLOSE empties them.
        if (id < m_fieldBySymbol.size() && m_fieldBySymbol[id] >= 0)
            return m_fieldBySymbol[id];
        const int pos = m_table->fieldIndex(sym.name()) + 1;
        if (id >= m_fieldBySymbol.size())
            m_fieldBySymbol.resize(size_t(id) + 1, -1);
        m_fieldBySymbol[id] = pos;
        return pos;
    }
    case rt::Type::String:
        return m_table->fieldIndex(rt::toAnsi(field.toString())) + 1;
    default:
        return 0;
    }
}

QString DBSERVER::FIELDNAME(int position) const
{
    if (position < 1 || position > FCOUNT())
        return {};
    return rt::fromAnsi(m_table->fields()[position - 1].name).toUpper();
}

rt::Symbol DBSERVER::FIELDSYM(int position) const
{
    if (position < 1 || position > FCOUNT())
        return {};
    return rt::Symbol(m_table->fields()[position - 1].name);
}

// Names the field in a status message in the form the caller used, so that a failed look-up can
// still be described: position 7 becomes "#7".
static std::string fieldLabel(const rt::Value &field)
{
    switch (field.type()) {
    case rt::Type::Symbol:
        return field.toSymbol().name();
    case rt::Type::String:
        return rt::toAnsi(field.toString());
    case rt::Type::Number:
        return "#" + field.toNumber().toString();
    default:
        return "?";
    }
}

// Field text to QString: ASCII directly, the other bytes through the code-page table.
// (Every field read of a scan goes through here.)
static QString fieldText(std::string_view bytes)
{
    // Windows-1252 is Latin-1 but for 0x80..0x9F: the fast Latin-1 conversion, then those
    // few bytes put right.
    QString s = QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
    // Eight bytes at a time: most texts have no byte above 0x7F at all.
    size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        uint64_t word;
        std::memcpy(&word, bytes.data() + i, 8);
        // The mask tests the top bit of all eight bytes at once. At the first block with a high
        // byte the loop stops and the one below goes on from that block byte by byte. memcpy is
        // used because the text need not be aligned for a 64-bit read.
        if (word & 0x8080808080808080ull)
            break;
    }
    for (; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        // For example 0x80 is the euro sign in Windows-1252 but a control character in Latin-1, so
        // it is replaced, while 0xFC is 'ü' in both and stays.
        if (b >= 0x80 && b < 0xA0)
            s[static_cast<qsizetype>(i)] = QChar(static_cast<char16_t>(rt::ansiToUnicode(b)));
    }
    return s;
}

// Text of a table's bytes: Windows-1252 (no mark, 0x03, 0x57 and marks not known), else the
// code page the header marks (engine/codepages.h).
static QString tableText(uint8_t codePage, std::string_view bytes)
{
    // Null stands for Windows-1252, either because the table is marked so or because the mark has
    // no table of its own.
    const char16_t *high = codePage == dbf::kCodePageWindows1252 ? nullptr : dbf::codePageHighHalf(codePage);
    if (!high)
        return fieldText(bytes);
    QString s(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    for (size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        // The table covers only the upper half, so byte 0x84 is entry 4. Bytes below 0x80 are
        // taken as ASCII.
        s[static_cast<qsizetype>(i)] = QChar(b < 0x80 ? char16_t(b) : high[b - 0x80]);
    }
    return s;
}

// A datetime as the run-time shows it, which has no datetime value of its own:
// "dd.mm.yyyy hh:mm:ss", milliseconds behind a comma when there are any, "" when empty.
// Text keeps the time of day; FIELDPUT reads the same form back.
static QString dateTimeText(const dbf::DateTime &dt)
{
    if (dt.date.isEmpty())
        return QString();
    // msec counts from midnight: 45296007 gives 45296 whole seconds, shown as "12:34:56", and the
    // remaining 7 ms are added below as ",007".
    const int s = dt.msec / 1000;
    QString text = QStringLiteral("%1 %2:%3:%4")
                       .arg(QString::fromStdString(dt.date.toText()))
                       .arg(s / 3600, 2, 10, QLatin1Char('0'))
                       .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
                       .arg(s % 60, 2, 10, QLatin1Char('0'));
    if (dt.msec % 1000 != 0)
        text += QStringLiteral(",%1").arg(dt.msec % 1000, 3, 10, QLatin1Char('0'));
    return text;
}

// "dd.mm.yyyy", optionally followed by "hh:mm", ":ss" and ",mmm"; blank: the empty datetime.
static std::optional<dbf::DateTime> dateTimeFromText(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return dbf::DateTime{};
    const qsizetype blank = t.indexOf(QLatin1Char(' '));
    const QString day = blank < 0 ? t : t.left(blank);
    const rt::Date date = rt::Date::fromText(day.toStdString());
    if (date.isEmpty())
        return std::nullopt;
    dbf::DateTime dt{date, 0};
    // A date without a time means midnight.
    if (blank < 0)
        return dt;
    // Seconds may be left out, and a fraction needs seconds before it: "8:05" and "08:05:30,5"
    // match, "8:5" and "08:05,5" do not.
    static const QRegularExpression kTime(QStringLiteral("^(\\d{1,2}):(\\d{2})(?::(\\d{2})(?:[,.](\\d{1,3}))?)?$"));
    const QRegularExpressionMatch m = kTime.match(t.mid(blank + 1).trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const int h = m.captured(1).toInt(), min = m.captured(2).toInt(), sec = m.captured(3).toInt();
    const QString frac = m.captured(4);
    // The fraction is filled up on the right because it is a decimal part: "5" means 500 ms and
    // "05" means 50 ms.
    const int ms = frac.isEmpty() ? 0 : QString(frac).leftJustified(3, QLatin1Char('0')).toInt();
    if (h > 23 || min > 59 || sec > 59)
        return std::nullopt;
    // The reverse of dateTimeText: "12:34:56,5" gives 45296 seconds times 1000 plus 500, which is
    // 45296500.
    dt.msec = ((h * 60 + min) * 60 + sec) * 1000 + ms;
    return dt;
}

// What FIELDGET answers on the phantom record: a blank of the type the field otherwise yields.
// Character fields give spaces in their full width, as a stored blank does, and a datetime gives
// an empty text because datetimes are shown as text.
rt::Value DBSERVER::emptyValue(int field) const
{
    switch (m_table->fields()[field].type) {
    case 'C':
        return rt::fromAnsi(std::string(m_table->fields()[field].length, ' '));
    case 'M':
        return QString();
    case 'N':
    case 'F':
    case 'I':
    case 'Y':
    case 'B':
        return rt::Decimal(0);
    case 'D':
        return rt::Date();
    case 'T':
        return QString();
    case 'L':
        return false;
    default:
        return {};
    }
}

// Reads from the record buffer, so edits made with FIELDPUT show up at once, before they are
// written. An unknown field gives NIL with STATUS set. A memo that cannot be read gives an empty
// string with STATUS set.
rt::Value DBSERVER::FIELDGET(const rt::Value &field)
{
    if (!ensureOpen())
        return {};
    // A scan reads a few fields of every record by name: a symbol's field straight from the
    // table of names already looked up.
    int i = -1;
    if (field.type() == rt::Type::Symbol) {
        const uint32_t id = field.toSymbol().id();
        // An entry of -1, or an id beyond the table, goes through FIELDPOS, which fills the entry
        // for the next record. An entry of 0 is already the answer and ends up as -1 here.
        i = (id < m_fieldBySymbol.size() && m_fieldBySymbol[id] >= 0 ? m_fieldBySymbol[id] : FIELDPOS(field)) - 1;
    } else {
        i = FIELDPOS(field) - 1;
    }
    if (i < 0) {
        m_status =
            Status(Code::NotFound, m_table->path(), "no field " + fieldLabel(field)).withSubject(fieldLabel(field));
        return {};
    }
    const dbf::TableField &f = m_table->fields()[i];
    if (f.type == 'M' || f.type == 'G' || f.type == 'W') {
        // Edited memo text waits outside the record buffer until writePending stores it, and the
        // buffer still holds the old memo reference. Without this look-up the caller would read
        // back the text from before the edit.
        auto pending = m_pendingMemos.find(i);
        if (pending != m_pendingMemos.end())
            return rt::fromAnsi(pending->second);
        if (m_eof)
            return QString();
        auto text = m_table->readMemo(i, m_buffer);
        if (!text) {
            m_status = text.status();
            return QString();
        }
        return tableText(m_table->codePage(), *text);
    }
    if (m_eof)
        return emptyValue(i);
    // The common types straight from the bytes, without the engine's value variant.
    const std::string_view raw = std::string_view(m_buffer).substr(f.offset, f.length);
    if (f.type == 'C')
        return tableText(m_table->codePage(), raw);
    if (f.type == 'N' || f.type == 'F')
        return Table::numberOf(raw);
    if (f.type == 'D')
        return rt::Date::fromDtos(raw);
    const dbf::FieldValue v = m_table->decode(i, m_buffer);
    if (const auto *s = std::get_if<std::string>(&v))
        return tableText(m_table->codePage(), *s);
    if (const auto *d = std::get_if<rt::Decimal>(&v))
        return *d;
    if (const auto *d = std::get_if<rt::Date>(&v))
        return *d;
    if (const auto *b = std::get_if<bool>(&v))
        return *b;
    if (const auto *t = std::get_if<dbf::DateTime>(&v))
        return dateTimeText(*t);
    // Reached when the decoded value holds none of the kinds above: a logic field then reads as
    // false and others as NIL.
    return f.type == 'L' ? rt::Value(false) : rt::Value();
}

// Makes sure the record may be written, taking a record lock only when the locks already held do
// not allow it. autoLocked tells the caller that a new lock was taken here, which it must release
// or note in m_autoLocked. After a false answer there is nothing to release.
bool DBSERVER::lockForWrite(uint32_t recno, bool &autoLocked)
{
    autoLocked = false;
    if (m_table->mayWrite(recno))
        return true;
    Status st = m_table->lockRecord(recno);
    if (!st) {
        m_status = st.withSubject(std::to_string(recno));
        return false;
    }
    autoLocked = true;
    return true;
}

// Checks the run-time value against the field type and converts it for the engine. It takes no
// lock and touches no record, so FIELDPUT and WRITEBATCH can call it before they change anything.
// out may be used only when the status is Ok. The engine's encode comes later and may still refuse
// the value.
Status DBSERVER::fieldValueOf(const dbf::TableField &f, const std::string &path, const rt::Value &value,
                              dbf::FieldValue &out)
{
    bool typeOk = true;
    switch (f.type) {
    case 'C':
    case 'M':
        if (value.isString()) {
            // A character the code page lacks would be stored as '?': refused, not lost.
            bool ansi = true;
            out = rt::toAnsi(value.toString(), &ansi);
            if (!ansi) {
                return Status(Code::InvalidArgument, path, "no code page byte for a character of field " + f.name)
                    .withSubject(f.name);
            }
        } else {
            typeOk = false;
        }
        break;
    case 'N':
    case 'F':
    case 'I':
    case 'Y':
    case 'B':
        if (value.isNumber())
            out = value.toNumber();
        else
            typeOk = false;
        break;
    case 'T':
        // A plain date is stored as midnight of that day. Text must have the form dateTimeText
        // produces, so a value read with FIELDGET can be put back unchanged; blank text stores the
        // empty datetime.
        if (value.isDate()) {
            out = dbf::DateTime{value.toDate(), 0};
        } else if (value.isString()) {
            const auto dt = dateTimeFromText(value.toString());
            if (dt)
                out = *dt;
            else
                typeOk = false;
        } else {
            typeOk = false;
        }
        break;
    case 'D':
        if (value.isDate())
            out = value.toDate();
        else
            typeOk = false;
        break;
    case 'L':
        if (value.isLogic())
            out = value.toLogic();
        else
            typeOk = false;
        break;
    default:
        return Status(Code::Unsupported, path, std::string("writing field type ") + f.type).withSubject(f.name);
    }
    if (!typeOk) {
        return Status(Code::InvalidArgument, path, "value of the wrong type for field " + f.name).withSubject(f.name);
    }
    return {};
}

Status DBSERVER::convertPut(int i, const rt::Value &value, dbf::FieldValue &converted) const
{
    return fieldValueOf(m_table->fields()[i], m_table->path(), value, converted);
}

// Changes only the buffers; the disk write comes with the next writePending, called for instance
// by a move, COMMIT or CLOSE. The record is locked from the first change on, so no other
// workstation can alter it in between. The value is returned on success and NIL on refusal, with
// the reason in STATUS.
rt::Value DBSERVER::FIELDPUT(const rt::Value &field, const rt::Value &value)
{
    if (!ensureOpen())
        return {};
    const int i = FIELDPOS(field) - 1;
    const std::string label = fieldLabel(field);
    if (i < 0) {
        m_status = Status(Code::NotFound, m_table->path(), "no field " + label).withSubject(label);
        return {};
    }
    const dbf::TableField &f = m_table->fields()[i];
    if (!writable())
        return {};
    if (m_eof) {
        m_status = Status(Code::InvalidArgument, m_table->path(), "no current record").withSubject(f.name);
        return {};
    }
    dbf::FieldValue converted;
    // Converted before the lock is taken, so a value of the wrong type leaves no lock behind.
    if (Status refused = fieldValueOf(f, m_table->path(), value, converted); !refused.isOk()) {
        m_status = refused;
        return {};
    }
    bool autoLocked = false;
    if (!lockForWrite(m_recno, autoLocked))
        return {};
    // A memo does not fit in the record itself, so its text is kept by field index until
    // writePending stores it. Other types are encoded straight into their bytes of m_buffer.
    if (f.type == 'M') {
        m_pendingMemos[i] = std::get<std::string>(converted);
    } else {
        Status st = m_table->encode(i, converted, m_buffer);
        if (!st) {
            // Gives back only a lock taken by this call; one held by an earlier edit or by RLOCK
            // stays.
            if (autoLocked)
                m_table->unlockRecord(m_recno);
            m_status = st.withSubject(f.name);
            return {};
        }
    }
    // Remembered so that writePending releases the lock after the write. A second FIELDPUT on the
    // same record finds it already locked, gets autoLocked false and so leaves this note in place.
    if (autoLocked)
        m_autoLocked = m_recno;
    m_dirty[i] = true;
    m_anyDirty = true;
    NOTIFY(dbf::notify::kFieldChange, rt::Symbol(f.name));
    return value;
}

// The kinds are 1 name, 2 type letter, 3 length and 4 decimals; others give NIL. A closed server
// also gives NIL, because FIELDPOS answers 0 before the table is touched.
rt::Value DBSERVER::FIELDINFO(int kind, const rt::Value &field) const
{
    const int i = FIELDPOS(field) - 1;
    if (i < 0)
        return {};
    const dbf::TableField &f = m_table->fields()[i];
    switch (kind) {
    case 1:
        return FIELDNAME(i + 1);
    case 2:
        return QString(QChar::fromLatin1(f.type));
    case 3:
        return static_cast<int>(f.length);
    case 4:
        return static_cast<int>(f.decimals);
    default:
        return {};
    }
}

// Rows of {name, type, length, decimals} in field order, the form DBFILESPEC::CREATE reads, so the
// result can serve to create an empty table of the same layout.
rt::Value DBSERVER::DBSTRUCT() const
{
    rt::Array rows;
    for (int p = 1; p <= FCOUNT(); ++p) {
        rows.push_back(rt::Value::array({FIELDINFO(1, p), FIELDINFO(2, p), FIELDINFO(3, p), FIELDINFO(4, p)}));
    }
    return rt::Value::array(std::move(rows));
}

FieldSpecRef DBSERVER::FIELDSPEC(const rt::Value &field) const
{
    const int i = FIELDPOS(field) - 1;
    // Goes through the data field and not m_fieldSpecs, so a field replaced with SETDATAFIELD
    // brings its own spec along.
    return i < 0 ? nullptr : m_dataFields[i]->FIELDSPEC();
}

DataFieldRef DBSERVER::DATAFIELD(int position) const
{
    if (position < 1 || position > static_cast<int>(m_dataFields.size()))
        return nullptr;
    return m_dataFields[position - 1];
}

bool DBSERVER::SETDATAFIELD(int position, DataFieldRef field)
{
    if (position < 1 || position > static_cast<int>(m_dataFields.size()) || !field)
        return false;
    m_dataFields[position - 1] = std::move(field);
    return true;
}

// ---------------------------------------------------------------- writes

bool DBSERVER::writePending()
{
    // Nothing to write counts as success, so callers can put this ahead of every move. A false
    // answer means that a write failed and the caller must not leave the record.
    if (!m_table)
        return true;
    if (!m_anyDirty)
        return true;
    const uint32_t rec = m_recno;
    bool autoLocked = false;
    // If another holder has the record, the edits stay pending and can be tried again later.
    if (!lockForWrite(rec, autoLocked))
        return false;
    std::string fresh;
    auto fail = [&](Status st) {
        // The first write of a record just appended has failed, so the blank record is taken back
        // where possible instead of being left in the table.
        if (rec == m_freshAppend)
            dropFreshAppend(rec, fresh);
        if (autoLocked)
            m_table->unlockRecord(rec);
        m_status = st;
        return false;
    };
    // Only the fields this server changed go over what is on disk now.
    Status st = m_table->readRecord(rec, fresh);
    if (!st)
        return fail(st);
    const auto &fields = m_table->fields();
    for (size_t i = 0; i < fields.size(); ++i) {
        // Memo fields are passed over because m_buffer still holds their old reference. putMemo
        // below stores the text and updates the field's bytes in fresh, so it has to run before
        // writeRecord.
        if (m_dirty[i] && fields[i].type != 'M')
            fresh.replace(fields[i].offset, fields[i].length, m_buffer, fields[i].offset, fields[i].length);
    }
    for (const auto &[i, text] : m_pendingMemos) {
        st = m_table->putMemo(i, text, fresh);
        if (!st)
            return fail(st.withSubject(fields[i].name));
    }
    st = m_table->writeRecord(rec, fresh, dbf::ChangeKind::Update);
    if (!st) {
        // Written but without all its keys (a bag found damaged on the way): the record holds
        // the changes now, and the next open puts its keys right.
        std::string now;
        // Reading the record back and finding the same bytes shows that the changes did arrive, so
        // they are no longer pending and will not be written twice. The call still fails, to
        // report the keys that are missing.
        if (!m_table->writeRefusal().isOk() && m_table->readRecord(rec, now).isOk() && now == fresh) {
            m_buffer = fresh;
            std::fill(m_dirty.begin(), m_dirty.end(), false);
            m_pendingMemos.clear();
            m_anyDirty = false;
            reportIndexDamage();
        }
        return fail(st);
    }
    if (rec == m_freshAppend)
        m_freshAppend = 0;
    m_buffer.swap(fresh);
    std::fill(m_dirty.begin(), m_dirty.end(), false);
    m_pendingMemos.clear();
    m_anyDirty = false;
    // Releases a lock taken just now or by an earlier FIELDPUT. A lock the caller asked for with
    // RLOCK is not noted in m_autoLocked and stays held.
    if (autoLocked || m_autoLocked == rec) {
        m_table->unlockRecord(rec);
        m_autoLocked = 0;
    }
    reportIndexDamage();
    return true;
}

// Takes back an appended record whose first write failed. The mark in m_freshAppend is cleared
// first, so this is tried once at most. written is what the failed write meant to store and may be
// empty if it failed before that.
void DBSERVER::dropFreshAppend(uint32_t recno, const std::string &written)
{
    m_freshAppend = 0;
    // The record as it is now: still blank (the write never reached it), or what the write
    // left standing without all its keys (a bag found damaged on the way). Anything else is
    // another writer's since, and stays.
    std::string now;
    if (!m_table->readRecord(recno, now).isOk() || (now != m_table->blankRecord() && now != written))
        return;
    if (!m_table->takeBackAppended(recno).isOk())
        return; // the journal's entry of the append or of the write marks it for the repair
    // The edits belonged to the record just taken back; left pending, they would be written into
    // it by the next move.
    std::fill(m_dirty.begin(), m_dirty.end(), false);
    m_pendingMemos.clear();
    m_anyDirty = false;
    if (m_recno == recno && m_table->readRecord(recno, now).isOk())
        m_buffer.swap(now);
}

// Writes the pending edits without moving, which also releases the lock FIELDPUT took for them. It
// answers true when nothing is pending.
bool DBSERVER::COMMIT()
{
    if (!ensureOpen())
        return false;
    return writePending();
}

// Works in two passes: the first converts all values, the second hands the records to the table in
// one call. If the second pass fails part of the way, *written tells how many rows from the front
// of the list were settled. Pending edits are written first, so the buffer can be read again
// afterwards without losing any.
bool DBSERVER::WRITEBATCH(const std::vector<BatchRow> &rows, size_t *written)
{
    if (written)
        *written = 0;
    if (!ensureOpen() || !writable() || !writePending())
        return false;
    // Every value converted and every record checked first: a refusal writes nothing.
    struct Put
    {
        int field;
        dbf::FieldValue value;
    };
    // puts, recnos and rows run in parallel: entry r of each belongs to the same row. The edit
    // function below depends on that.
    std::vector<std::vector<Put>> puts(rows.size());
    std::vector<uint32_t> recnos;
    recnos.reserve(rows.size());
    for (size_t r = 0; r < rows.size(); ++r) {
        const BatchRow &row = rows[r];
        if (row.recno < 1 || row.recno > 0xFFFFFFFFll) {
            m_status = Status(Code::NotFound, m_table->path(), "no such record").withSubject(std::to_string(row.recno));
            return false;
        }
        for (const auto &[field, value] : row.values) {
            const int i = FIELDPOS(field) - 1;
            const std::string label = fieldLabel(field);
            if (i < 0) {
                m_status = Status(Code::NotFound, m_table->path(), "no field " + label).withSubject(label);
                return false;
            }
            if (m_table->fields()[i].type == 'M') {
                m_status = Status(Code::Unsupported, m_table->path(), "memo field in a batch write").withSubject(label);
                return false;
            }
            Put put{i, {}};
            if (Status refused = convertPut(i, value, put.value); !refused.isOk()) {
                m_status = refused;
                return false;
            }
            puts[r].push_back(std::move(put));
        }
        recnos.push_back(static_cast<uint32_t>(row.recno));
    }
    size_t row = 0;
    // Takes its values from puts[row] and moves on by one after each record, so it has to be
    // called once for each record, in the order of recnos.
    const auto edit = [&](uint32_t, std::string &record) -> Status {
        for (const Put &put : puts[row]) {
            if (Status st = m_table->encode(put.field, put.value, record); !st.isOk())
                return st.withSubject(m_table->fields()[put.field].name);
        }
        ++row;
        return {};
    };
    size_t settled = 0;
    const Status st = m_table->writeRecords(recnos, edit, &settled);
    if (written)
        *written = settled;
    // The buffer of the record we stand on follows what was written there.
    if (!m_eof && std::find(recnos.begin(), recnos.begin() + static_cast<ptrdiff_t>(settled), m_recno) !=
                      recnos.begin() + static_cast<ptrdiff_t>(settled)) {
        std::string fresh;
        if (m_table->readRecord(m_recno, fresh).isOk())
            m_buffer.swap(fresh);
    }
    if (!st) {
        m_status = st;
        return false;
    }
    reportIndexDamage();
    return true;
}

bool DBSERVER::APPEND(bool releaseLocks)
{
    if (!ensureOpen() || !writable())
        return false;
    if (!intentToMove() || !writePending())
        return false;
    // Comes after writePending, which still relies on the lock of the edited record.
    if (releaseLocks) {
        m_table->unlockAllRecords();
        m_autoLocked = 0;
    }
    const std::string blank = m_table->blankRecord();
    auto recno = m_table->append(blank);
    if (!recno) {
        m_status = recno.status();
        return false;
    }
    if (!m_table->writeRefusal().isOk()) {
        // Appended without all its keys (a bag found damaged on the way): no new record for
        // the caller. It is marked deleted; the append's entry puts its keys right.
        m_status = m_table->writeRefusal();
        static_cast<void>(m_table->takeBackAppended(*recno)); // else that entry's repair marks it
        m_table->unlockRecord(*recno);
        reportIndexDamage();
        return false;
    }
    m_buffer = blank;
    // Lets writePending take the blank record back if its first real write fails. After a
    // successful write it returns to 0.
    m_freshAppend = *recno;
    positionOn(*recno);
    cursorMoved();
    reportIndexDamage();
    NOTIFY(dbf::notify::kAppend);
    return true;
}

// Sets the deletion mark in the first byte of the record. It works on bytes read anew under the
// lock, so other workstations' changes to the fields survive.
bool DBSERVER::writeFlag(char flag, dbf::ChangeKind kind)
{
    if (m_eof) {
        m_status = Status(Code::InvalidArgument, m_table->path(), "no current record");
        return false;
    }
    if (!writable())
        return false;
    bool autoLocked = false;
    if (!lockForWrite(m_recno, autoLocked))
        return false;
    std::string fresh;
    Status st = m_table->readRecord(m_recno, fresh);
    // A record that already carries the flag is not written again, and the call still succeeds.
    if (st && fresh[0] != flag) {
        fresh[0] = flag;
        st = m_table->writeRecord(m_recno, fresh, kind);
    }
    // Replaces the whole buffer; DELETE and RECALL call writePending beforehand, so no edits are
    // lost here.
    if (st)
        m_buffer.swap(fresh);
    if (autoLocked)
        m_table->unlockRecord(m_recno);
    if (!st) {
        m_status = st;
        return false;
    }
    reportIndexDamage();
    return true;
}

bool DBSERVER::DELETE()
{
    if (!ensureOpen() || !writePending() || !writeFlag(dbf::format::kRecordDeleted, dbf::ChangeKind::Delete))
        return false;
    NOTIFY(dbf::notify::kDelete);
    return true;
}

bool DBSERVER::RECALL()
{
    if (!ensureOpen() || !writePending())
        return false;
    return writeFlag(dbf::format::kRecordLive, dbf::ChangeKind::Recall);
}

// Looks at the buffer, not at the disk. The phantom record never counts as deleted.
bool DBSERVER::DELETED() const
{
    return m_table && !m_eof && Table::isDeleted(m_buffer);
}

bool DBSERVER::DELETEALL()
{
    if (!ensureOpen() || !writePending() || !writable())
        return false;
    // All or nothing at the lock: no record is marked while another holder has one.
    const bool hadFileLock = m_table->holdsFileLock();
    Status st = m_table->lockFile();
    if (!st) {
        m_status = st;
        return false;
    }
    auto first = m_cursor->first();
    if (!first)
        st = first.status();
    uint32_t rec = first ? *first : 0;
    std::string buf;
    while (st && rec != 0) {
        st = m_table->readRecord(rec, buf);
        if (!st)
            break;
        // The walk steps with the cursor directly and so meets deleted records too, even while
        // those are hidden. They are passed over without a write.
        if (!Table::isDeleted(buf)) {
            std::string marked = buf;
            marked[0] = dbf::format::kRecordDeleted;
            st = m_table->writeRecord(rec, marked, dbf::ChangeKind::Delete);
            if (!st)
                break;
        }
        auto next = m_cursor->next(rec, buf);
        if (!next)
            st = next.status();
        rec = next ? *next : 0;
    }
    if (!hadFileLock)
        m_table->unlockFile();
    if (!st) {
        m_status = st;
        return false;
    }
    NOTIFY(dbf::notify::kFileChange);
    return GOTOP();
}

// Adds up one or more fields over the visible records and returns an array with one sum for each
// field asked for. A block as condition is evaluated on each record, and only a logic true lets it
// count; without a block every record counts.
rt::Value DBSERVER::SUM(const rt::Value &fields, const rt::Value &condition)
{
    if (!ensureOpen() || !writePending())
        return rt::Value::array();
    std::vector<rt::Value> list;
    if (const rt::ArrayRef a = fields.toArray())
        list = *a;
    else if (!fields.isNil())
        list.push_back(fields);
    std::vector<int> positions;
    // An unknown field gives position 0 and is skipped below. Its sum stays 0, so the results
    // still line up with the list asked for.
    for (const rt::Value &f : list)
        positions.push_back(FIELDPOS(f));
    std::vector<rt::Decimal> sums(positions.size());
    // The position is saved as plain values and put back without a GOTO, so returning needs no
    // disk read and no client can refuse it.
    const uint32_t savedRecno = m_recno;
    const bool savedEof = m_eof, savedBof = m_bof;
    const std::string savedBuffer = m_buffer;
    // While suspended, NOTIFY does not ask the clients, so none can veto a step or is told of
    // moves the caller never sees.
    SUSPENDNOTIFICATION();
    bool ok = GOTOP();
    // SKIP answers true when it runs past the last record, so m_eof ends the loop and ok turns
    // false only on an error.
    while (ok && !m_eof) {
        const rt::Value take = condition.isBlock() ? condition.eval() : rt::Value(true);
        if (take.isLogic() && take.toLogic()) {
            for (size_t i = 0; i < positions.size(); ++i) {
                if (positions[i] > 0)
                    sums[i] += FIELDGET(positions[i]).toNumber();
            }
        }
        ok = SKIP();
    }
    const dbf::Status scanStatus = m_status;
    m_recno = savedRecno;
    m_eof = savedEof;
    m_bof = savedBof;
    m_buffer = savedBuffer;
    RESETNOTIFICATION();
    if (!ok)
        m_status = scanStatus;
    rt::Array out;
    for (const rt::Decimal &d : sums)
        out.push_back(d);
    return rt::Value::array(std::move(out));
}

// Copies the visible records in the cursor's order to a new table of the same layout. It walks
// with its own record number and buffer, so the server's position stays as it is. On failure the
// new files are removed and STATUS tells why.
bool DBSERVER::COPYDB(const QString &target, const rt::Value &fields, const rt::Value &scope, const rt::Value &block)
{
    if (!ensureOpen() || !writePending())
        return false;
    const std::string path = normalisedTablePath(target).toStdString();
    if (!fields.isNil() || !scope.isNil()) {
        m_status = Status(Code::Unsupported, path, "COPYDB with a field list or scope");
        return false;
    }
    // Table::create refuses a file that already exists, so an empty placeholder of that name is
    // removed first. A file with content is kept and makes the creation fail.
    if (auto existing = dbf::File::open(path, false)) {
        auto size = existing->size();
        existing->close();
        if (size && *size == 0)
            std::remove(path.c_str()); // the reserved temporary name
    }
    std::vector<dbf::TableField> layout = m_table->fields();
    Status st = Table::create(path, layout);
    if (!st) {
        m_status = st;
        return false;
    }
    // Memo pointers stay as they are, over a byte copy of the memo file: the copy reads
    // the same memos, and so does the copied table when only its DBF is later renamed
    // over the original, beside the original memo file (as the pack of the shell does).
    const bool sameMemoBlocks = m_table->hasFptMemo();
    std::string memoPath;
    if (sameMemoBlocks) {
        // Opened only to learn the name of the memo file, and closed again so that the memo copy
        // can take that file's place before the table is opened for the records.
        auto created = Table::open(path, {.shared = false});
        if (!created) {
            m_status = created.status();
            std::remove(path.c_str());
            return false;
        }
        memoPath = (*created)->memoPath();
        (*created)->close();
        st = m_table->copyMemoFileTo(memoPath);
        if (!st) {
            std::remove(path.c_str());
            std::remove(memoPath.c_str());
            m_status = st;
            return false;
        }
    }
    auto opened = Table::open(path, {.shared = false});
    if (!opened) {
        m_status = opened.status();
        std::remove(path.c_str());
        if (!memoPath.empty())
            std::remove(memoPath.c_str());
        return false;
    }
    Table &out = **opened;
    memoPath = out.memoPath();
    // Every failure from here on goes through this, which closes the target before deleting it and
    // its memo file, so no half-filled copy remains.
    auto fail = [&](Status why) {
        out.close();
        std::remove(path.c_str());
        if (!memoPath.empty())
            std::remove(memoPath.c_str());
        m_status = why;
        return false;
    };
    const auto &src = m_table->fields();
    const auto &dst = out.fields();
    auto first = m_cursor->first();
    if (!first)
        return fail(first.status());
    uint32_t rec = *first;
    std::string buf;
    std::string copy;
    while (true) {
        Status readStatus;
        if (!visibleFrom(*m_table, *m_cursor, rec, buf, true, readStatus, false, true))
            return fail(readStatus);
        if (rec == 0)
            break;
        copy = out.blankRecord();
        // Takes over the deletion mark: when deleted records are not hidden they are copied too,
        // and stay deleted in the copy.
        copy[0] = buf[0];
        for (size_t i = 0; i < src.size(); ++i) {
            const char type = src[i].type;
            // Without the byte copy of the memo file the old references would mean nothing in the
            // new one, so each text is read and stored again.
            if ((type == 'M' || type == 'G' || type == 'W') && !sameMemoBlocks) {
                auto text = m_table->readMemo(static_cast<int>(i), buf);
                if (!text)
                    return fail(text.status());
                st = out.putMemo(static_cast<int>(i), *text, copy);
                if (!st)
                    return fail(st);
            } else {
                copy.replace(dst[i].offset, dst[i].length, buf, src[i].offset, src[i].length);
            }
        }
        auto appended = out.append(copy);
        if (!appended)
            return fail(appended.status());
        if (block.isBlock()) {
            const rt::Value more = block.eval();
            // Only a logic false from the block cancels, and the copy made so far is then removed.
            if (more.isLogic() && !more.toLogic())
                return fail(Status(Code::InvalidArgument, path, "copy cancelled"));
        }
        auto next = m_cursor->next(rec, buf);
        if (!next)
            return fail(next.status());
        rec = *next;
    }
    out.close();
    return true;
}

// Empties the table. Pending edits are thrown away and not written, since their record is about to
// vanish.
bool DBSERVER::ZAP()
{
    if (!ensureOpen())
        return false;
    std::fill(m_dirty.begin(), m_dirty.end(), false);
    m_pendingMemos.clear();
    m_anyDirty = false;
    auto rewrite = beginRewrite();
    if (!rewrite) {
        m_status = rewrite.status();
        return false;
    }
    Status st = m_table->zap();
    if (!st) {
        m_status = st;
        return false;
    }
    dbf::faults::crashPoint("zap.done");
    // The keys named the old records: the open bags are built again (we have the table
    // to ourselves, as zap requires).
    if (m_orders && !m_orders->bags.empty() && !rebuildOpenBags())
        return false;
    endRewrite(*rewrite);
    // With no records left the phantom is record 1, and EOF and BOF are both true.
    positionPhantom();
    m_bof = true;
    NOTIFY(dbf::notify::kFileChange);
    return true;
}

bool DBSERVER::PACK()
{
    // Unlike ZAP, the edits are written first, because their record may survive the pack.
    if (!ensureOpen() || !writePending())
        return false;
    auto rewrite = beginRewrite();
    if (!rewrite) {
        m_status = rewrite.status();
        return false;
    }
    Status st = m_table->pack();
    if (!st) {
        m_status = st;
        return false;
    }
    dbf::faults::crashPoint("pack.packed");
    if (m_orders && !m_orders->bags.empty() && !rebuildOpenBags())
        return false;
    endRewrite(*rewrite);
    NOTIFY(dbf::notify::kFileChange);
    // Packing closes the gaps left by deleted records, so the old m_recno may now name another
    // record. The server therefore starts again at the top.
    return GOTOP();
}

// Closes the table even when the last write fails; the answer tells whether that write succeeded,
// and STATUS tells why not. Closing a closed server answers true.
bool DBSERVER::CLOSE()
{
    if (!m_table)
        return true;
    m_status = Status();
    const bool written = writePending();
    // Sent while the table is still open, so clients can read from it one last time.
    NOTIFY(dbf::notify::kClose);
    m_cursor.reset();
    m_orders.reset();
    m_table->close();
    m_table.reset();
    // Positions are remembered for this table's layout only; with another table opened later they
    // would point to the wrong fields.
    m_fieldBySymbol.clear();
    m_eof = m_bof = true;
    m_recno = 0;
    std::fill(m_dirty.begin(), m_dirty.end(), false);
    m_pendingMemos.clear();
    m_anyDirty = false;
    m_autoLocked = 0;
    m_freshAppend = 0;
    return written;
}

// ---------------------------------------------------------------- locks

// The record as it is on disk now, with this server's changes not yet written on top.
static Status rereadKeepingChanges(Table &table, uint32_t recno, const std::vector<bool> &dirty, std::string &buffer,
                                   std::string &fresh)
{
    // On a failed read the buffer is left as it was, so no pending edit is lost.
    if (dbf::Status failed = table.readLockedRecord(recno, fresh); !failed.isOk())
        return failed;
    const auto &fields = table.fields();
    for (size_t i = 0; i < fields.size() && i < dirty.size(); ++i) {
        if (dirty[i])
            fresh.replace(fields[i].offset, fields[i].length, buffer, fields[i].offset, fields[i].length);
    }
    buffer.swap(fresh);
    return {};
}

bool DBSERVER::RLOCK(const rt::Value &recno)
{
    if (!ensureOpen())
        return false;
    // NIL means the current record. The phantom gives 0, which the test below refuses.
    const long long rec = recno.isNil() ? (m_eof ? 0 : m_recno) : recno.toNumber().toLongLong();
    // The count is looked up in the file only past what is known (a run locks many records).
    if (rec < 1 || (rec > static_cast<long long>(m_table->recordCount()) && rec > LASTREC())) {
        m_status = Status(Code::NotFound, m_table->path(), "no record to lock").withSubject(std::to_string(rec));
        return false;
    }
    // Noted before locking, so that settleRecordLock, if it fails, releases only a lock this call
    // has added.
    const bool heldBefore = m_table->holdsRecordLock(static_cast<uint32_t>(rec));
    Status st = m_table->lockRecord(static_cast<uint32_t>(rec));
    if (!st) {
        m_status = st.withSubject(std::to_string(rec));
        return false;
    }
    return settleRecordLock(rec, heldBefore);
}

// Finishes a lock the caller asked for. If it is the current record, its bytes are read again
// under the lock. From then on the lock belongs to the caller, and writePending no longer releases
// it.
bool DBSERVER::settleRecordLock(long long rec, bool heldBefore)
{
    // A read-modify-write under the lock must start from what other workstations committed.
    if (!m_eof && rec == m_recno) {
        if (Status st = rereadKeepingChanges(*m_table, m_recno, m_dirty, m_buffer, m_reread); !st) {
            if (!heldBefore)
                m_table->unlockRecord(m_recno);
            m_status = st.withSubject(std::to_string(rec));
            return false;
        }
    }
    if (m_autoLocked == rec)
        m_autoLocked = 0; // now held on purpose
    return true;
}

// Locks count records from first on and returns one flag for each, so single records may fail
// while others are locked. first 11 and count 5 cover 11 to 15, and the flag of record 13 is entry
// 2. If the range runs past the table, none is locked and all flags are false.
std::vector<bool> DBSERVER::RLOCKRECORDS(long long first, long long count)
{
    if (count <= 0 || !ensureOpen())
        return std::vector<bool>(size_t(std::max(count, 0LL)), false);
    const long long last = first + count - 1;
    if (first < 1 || (last > static_cast<long long>(m_table->recordCount()) && last > LASTREC())) {
        m_status = Status(Code::NotFound, m_table->path(), "no record to lock").withSubject(std::to_string(last));
        return std::vector<bool>(size_t(count), false);
    }
    const bool currentIn = !m_eof && m_recno >= first && m_recno <= last;
    const bool currentHeld = currentIn && m_table->holdsRecordLock(static_cast<uint32_t>(m_recno));
    std::vector<bool> locked;
    if (Status st = m_table->lockRecords(static_cast<uint32_t>(first), static_cast<uint32_t>(count), locked); !st)
        m_status = st;
    // A current record that was locked but could not be read again counts as not locked.
    if (currentIn && locked[size_t(m_recno - first)] && !settleRecordLock(m_recno, currentHeld))
        locked[size_t(m_recno - first)] = false;
    if (m_autoLocked >= first && m_autoLocked <= last && locked[size_t(m_autoLocked - first)])
        m_autoLocked = 0; // now held on purpose
    return locked;
}

bool DBSERVER::UNLOCK(const rt::Value &recno)
{
    if (!ensureOpen())
        return false;
    // Written while the lock is still held. If the write fails the locks are released all the
    // same, and the answer is false.
    const bool written = writePending();
    if (recno.isNil()) {
        m_table->unlockAllRecords();
        m_table->unlockFile();
        m_autoLocked = 0;
    } else {
        const long long rec = recno.toNumber().toLongLong();
        // Checked before the cast: 4294967297 would otherwise release record 1.
        if (rec >= 1 && rec <= 0xFFFFFFFFll)
            m_table->unlockRecord(static_cast<uint32_t>(rec));
        if (m_autoLocked == rec)
            m_autoLocked = 0;
    }
    return written;
}

// Like UNLOCK for a list of records: edits are written first, numbers out of range are passed
// over, and the rest go to the table in one call.
bool DBSERVER::UNLOCKRECORDS(const std::vector<long long> &recnos)
{
    if (!ensureOpen())
        return false;
    const bool written = writePending();
    std::vector<uint32_t> records;
    records.reserve(recnos.size());
    for (long long rec : recnos) {
        if (rec >= 1 && rec <= 0xFFFFFFFFll)
            records.push_back(static_cast<uint32_t>(rec));
        if (m_autoLocked == rec)
            m_autoLocked = 0;
    }
    m_table->unlockRecords(records);
    return written;
}

bool DBSERVER::FLOCK()
{
    if (!ensureOpen())
        return false;
    Status st = m_table->lockFile();
    if (!st)
        m_status = st;
    return st.isOk();
}

// Locks the visible records of the order one by one, without moving the server. It stops at the
// first one refused, named in STATUS, and the locks taken up to then stay held until they are
// released. An empty selection answers true.
bool DBSERVER::LOCKSELECTION()
{
    if (!ensureOpen())
        return false;
    auto first = m_cursor->first();
    if (!first) {
        m_status = first.status();
        return false;
    }
    uint32_t rec = *first;
    std::string buf;
    while (true) {
        if (!visibleFrom(*m_table, *m_cursor, rec, buf, true, m_status, false, true))
            return false;
        if (rec == 0)
            return true;
        Status st = m_table->lockRecord(rec);
        if (!st) {
            m_status = st.withSubject(std::to_string(rec));
            return false;
        }
        auto next = m_cursor->next(rec, buf);
        if (!next) {
            m_status = next.status();
            return false;
        }
        rec = *next;
    }
}

std::vector<long long> DBSERVER::DBRLOCKLIST() const
{
    std::vector<long long> list;
    if (m_table) {
        for (uint32_t r : m_table->lockedRecords())
            list.push_back(r);
    }
    return list;
}

// ---------------------------------------------------------------- clients

bool DBSERVER::REGISTERCLIENT(const rt::ObjectRef &client)
{
    if (!client)
        return false;
    // Clients are held by weak reference, so registering does not keep them alive. A second
    // registration of the same client adds nothing, and it is told only once.
    for (const auto &c : m_clients) {
        if (c.lock() == client)
            return true;
    }
    m_clients.push_back(client);
    return true;
}

bool DBSERVER::REGISTERCLIENT(dbf::Client *client)
{
    if (!client)
        return false;
    // Held as a bare pointer, so the client must unregister before it is destroyed; NOTIFY would
    // otherwise call an object that is gone.
    if (std::find(m_nativeClients.begin(), m_nativeClients.end(), client) == m_nativeClients.end())
        m_nativeClients.push_back(client);
    return true;
}

bool DBSERVER::UNREGISTERCLIENT(const rt::ObjectRef &client, bool allowClose)
{
    const auto before = m_clients.size();
    m_clients.erase(std::remove_if(m_clients.begin(), m_clients.end(),
                                   [&](const std::weak_ptr<rt::Object> &c) {
                                       auto locked = c.lock();
                                       // Clients that no longer exist are cleared out as well, so
                                       // they do not keep the server open in the test below.
                                       return !locked || locked == client;
                                   }),
                    m_clients.end());
    const bool removed = m_clients.size() != before;
    if (allowClose && m_clients.empty() && m_nativeClients.empty())
        static_cast<void>(CLOSE()); // a failed last write stays in STATUS(); the answer is about the client
    return removed;
}

bool DBSERVER::UNREGISTERCLIENT(dbf::Client *client, bool allowClose)
{
    auto it = std::find(m_nativeClients.begin(), m_nativeClients.end(), client);
    const bool removed = it != m_nativeClients.end();
    if (removed)
        m_nativeClients.erase(it);
    std::erase_if(m_clients, [](const std::weak_ptr<rt::Object> &c) { return c.expired(); });
    // With allowClose the server closes once neither list has a client left, so a shared server
    // ends with its last user.
    if (allowClose && m_clients.empty() && m_nativeClients.empty())
        static_cast<void>(CLOSE()); // a failed last write stays in STATUS(); the answer is about the client
    return removed;
}

// The strong references returned keep the clients alive while the caller holds the list, which
// NOTIFY relies on during its loop. Native clients are not included.
std::vector<rt::ObjectRef> DBSERVER::CLIENTS() const
{
    std::vector<rt::ObjectRef> list;
    for (const auto &c : m_clients) {
        if (auto locked = c.lock())
            list.push_back(locked);
    }
    return list;
}

// Tells every registered client of an event. Only kIntentToMove has an answer, true or false; for
// other kinds the replies are ignored and NIL is returned.
rt::Value DBSERVER::NOTIFY(int kind, const rt::Value &description)
{
    // Related children follow every move, told or not.
    if (kind == dbf::notify::kRecordChange || kind == dbf::notify::kGoTop || kind == dbf::notify::kGoBottom ||
        kind == dbf::notify::kAppend || kind == dbf::notify::kFileChange)
        updateRelations();
    if (m_suspended > 0 || (m_clients.empty() && m_nativeClients.empty()))
        return {};
    bool refused = false;
    static const rt::Symbol kNotify("NOTIFY");
    // Copies: a client may unregister (or close us) while it is told.
    const std::vector<rt::ObjectRef> clients = CLIENTS();
    const std::vector<dbf::Client *> natives = m_nativeClients;
    for (const auto &c : clients) {
        const rt::Value reply = c->send(kNotify, {rt::Value(kind), description});
        // One refusal is enough, but the loop goes on so that the remaining clients are asked too.
        if (reply.isLogic() && !reply.toLogic())
            refused = true;
    }
    for (dbf::Client *c : natives) {
        const rt::Value reply = c->NOTIFY(kind, description);
        if (reply.isLogic() && !reply.toLogic())
            refused = true;
    }
    if (kind == dbf::notify::kIntentToMove)
        return !refused;
    return {};
}
