/*
 * Presents an array of row arrays as a table with a current record, named fields and clients that
 * are told of changes. Field reads and writes go to a row buffer. In a table with rows, a move
 * first asks the clients, then stores the buffer under the old position, sets the new position and
 * flags, fetches the new row and notifies. The place behind the last row is m_count + 1 with m_eof
 * set; there reads give the field defaults and writes store nothing. Rows marked as deleted stay
 * in the array; the filter only makes GOTOP, GOBOTTOM and SKIP pass over them.
 */
#include "data/arrayserver.h"

#include "data/fieldpicture.h"
#include "platform/runtime/numbers.h"
#include "platform/runtime/settings.h"
#include "platform/runtime/transform.h"

#include <algorithm>

namespace {

// A missing array or an index past its end gives an empty value, so short field descriptions and
// short rows need no checks by the callers.
rt::Value element(const rt::ArrayRef &array, size_t index)
{
    return array && index < array->size() ? (*array)[index] : rt::Value();
}

} // namespace

using namespace dbf::notify;

// The row array is shared with the caller, not copied, so stored rows appear in the caller's array
// as well. A missing array is replaced by an empty one.
ARRAYSERVER::ARRAYSERVER(rt::ArrayRef aStructure, rt::ArrayRef aRows)
    : m_structure(aStructure ? std::move(aStructure) : std::make_shared<rt::Array>()),
      m_rows(aRows ? std::move(aRows) : std::make_shared<rt::Array>())
{
    for (const rt::Value &item : *m_structure) {
        const rt::ArrayRef desc = item.toArray();
        Field f;
        // Names are kept trimmed and in upper case, the form FIELDPOS gives to the text it looks
        // up.
        f.name = element(desc, 0).toString().trimmed().toUpper();
        f.symbol = rt::Symbol(f.name.toStdString());
        const QString type = element(desc, 1).toString().toUpper();
        // Only the first letter of the type counts.
        f.type = type.isEmpty() ? ' ' : type.at(0).toLatin1();
        f.length = static_cast<int>(element(desc, 2).toNumber().toLongLong());
        f.decimals = static_cast<int>(element(desc, 3).toNumber().toLongLong());
        m_fields.push_back(f);
    }
    // Must follow the loop above: DEFAULTVALUE finds the type of each field through m_fields.
    for (int i = 1; i <= FCOUNT(); ++i)
        m_defaults.push_back(DEFAULTVALUE(rt::Value(i)));

    m_count = static_cast<uint32_t>(m_rows->size());
    m_recno = 1;
    if (m_count > 0) {
        m_buffer = copyOfRow(1);
    } else {
        m_buffer = std::make_shared<rt::Array>(m_defaults);
        m_eof = true;
        m_bof = true;
    }
    // One mark per row, at index record number - 1; APPEND has to extend this list together with
    // the rows.
    m_deleted.assign(m_count, false);
    m_filter = rt::settings().deletedHidden;
}

// REQUIRES: recno from 1 to m_count. Although const, it repairs the shared row array: a row
// shorter than the field list is lengthened so that every field has an element.
rt::ArrayRef ARRAYSERVER::rowArray(uint32_t recno) const
{
    rt::ArrayRef row = (*m_rows)[recno - 1].toArray();
    if (!row) {
        // A row that is not an array reads as defaults; it becomes one on the next commit.
        row = std::make_shared<rt::Array>(m_defaults);
        (*m_rows)[recno - 1] = rt::Value(row);
    }
    if (row->size() < m_fields.size())
        row->resize(m_fields.size());
    return row;
}

// The copy lets FIELDPUT change the buffer while the row keeps its values until storeBuffer runs.
rt::ArrayRef ARRAYSERVER::copyOfRow(uint32_t recno) const
{
    return std::make_shared<rt::Array>(*rowArray(recno));
}

// At the end there is no row to copy. The old buffer stays, but the field reads check m_eof first
// and do not show it.
void ARRAYSERVER::loadBuffer()
{
    if (!m_eof)
        m_buffer = copyOfRow(m_recno);
}

// While notifications are suspended NOTIFY gives an empty value instead of a logic one; that
// counts as agreement, so moves go on unasked.
bool ARRAYSERVER::intentAgreed()
{
    const rt::Value reply = NOTIFY(kIntentToMove);
    return !reply.isLogic() || reply.toLogic();
}

void ARRAYSERVER::passMarkedForward()
{
    while (m_recno <= m_count && marked(m_recno))
        ++m_recno;
    if (m_recno > m_count) {
        m_recno = m_count + 1;
        m_eof = true;
    }
}

// Record number 0 is the sign that the search ran out at the front. When every row is marked, the
// forward search that follows reaches the end, and both m_bof and m_eof are set.
void ARRAYSERVER::passMarkedBackward()
{
    while (m_recno >= 1 && marked(m_recno))
        --m_recno;
    if (m_recno < 1) {
        // Nothing visible before: the first visible row, or the end when there is none.
        m_recno = 1;
        passMarkedForward();
        m_bof = true;
    }
}

bool ARRAYSERVER::GOTOP()
{
    if (m_count == 0)
        return true;
    if (!intentAgreed())
        return false; // the position stays; the caller must not take it for a move
    // Has to run before m_recno changes, since storeBuffer writes to the row m_recno names; the
    // same order holds in the other moves.
    storeBuffer();
    m_recno = 1;
    m_eof = false;
    m_bof = false;
    if (m_filter)
        passMarkedForward();
    loadBuffer();
    NOTIFY(kGoTop);
    return true;
}

bool ARRAYSERVER::GOBOTTOM()
{
    if (m_count == 0)
        return true;
    if (!intentAgreed())
        return false; // the position stays; the caller must not take it for a move
    storeBuffer();
    m_recno = m_count;
    m_eof = false;
    m_bof = false;
    if (m_filter)
        passMarkedBackward();
    loadBuffer();
    NOTIFY(kGoBottom);
    return true;
}

// Goes to the record even when it is marked and the filter is on; the deletion filter is not
// consulted here.
bool ARRAYSERVER::GOTO(int64_t nRecord)
{
    if (m_count == 0)
        return true;
    if (!intentAgreed())
        return false; // the position stays; the caller must not take it for a move
    storeBuffer();
    if (nRecord <= 0) {
        m_recno = 1;
        m_bof = true;
        m_buffer = copyOfRow(1);
    } else if (nRecord > m_count) {
        m_recno = m_count + 1;
        m_eof = true;
    } else {
        m_recno = static_cast<uint32_t>(nRecord);
        m_buffer = copyOfRow(m_recno);
        m_eof = false;
        m_bof = false;
    }
    NOTIFY(kRecordChange);
    return true;
}

// With 5 records, RECNO(99) moves to the end and gives 6, RECNO(0) gives 1. On a refusal the old
// number comes back.
uint32_t ARRAYSERVER::RECNO(int64_t nRecord)
{
    static_cast<void>(GOTO(nRecord)); // the answer is where it stands, moved or refused
    return m_recno;
}

bool ARRAYSERVER::SKIP(int64_t nRecords)
{
    if (m_count == 0)
        return true;
    if (!intentAgreed())
        return false; // the position stays; the caller must not take it for a move
    storeBuffer();
    m_eof = false;
    m_bof = false;
    if (nRecords == 0) {
        // The flags were cleared above, so the end position has to be recognised again by its
        // number.
        if (m_recno > m_count)
            m_eof = true;
        // The buffer was stored above, so fetching the row again keeps values put just before.
        static_cast<void>(REFRESH()); // in memory: cannot fail
        return true;
    }
    if (nRecords > 0) {
        if (!m_filter) {
            const int64_t target = static_cast<int64_t>(m_recno) + nRecords;
            if (target > m_count) {
                m_recno = m_count + 1;
                m_eof = true;
            } else {
                m_recno = static_cast<uint32_t>(target);
            }
        } else {
            // Each step counts one visible row. With row 3 marked, SKIP(1) from record 2 steps to
            // 3 and is carried on to 4. Reaching the end stops the loop, however many steps
            // remain.
            for (int64_t i = 0; i < nRecords && !m_eof; ++i) {
                ++m_recno;
                passMarkedForward();
            }
        }
    } else {
        const int64_t steps = -nRecords;
        if (!m_filter) {
            const int64_t target = static_cast<int64_t>(m_recno) - steps;
            if (target < 1) {
                m_recno = 1;
                m_bof = true;
            } else {
                m_recno = static_cast<uint32_t>(target);
            }
        } else {
            if (m_recno > m_count)
                m_recno = m_count + 1;
            // From the end position the first step lands on the last row. With row 3 marked,
            // SKIP(-1) from record 4 gives 2; running out at the front sets m_bof and ends the
            // loop.
            for (int64_t i = 0; i < steps && !m_bof; ++i) {
                --m_recno;
                passMarkedBackward();
            }
        }
    }
    loadBuffer();
    NOTIFY(kRecordChange);
    return true;
}

// Gives the position counted from 1, or 0 for no such field. The other field methods test for 0
// before they index with position - 1.
int ARRAYSERVER::FIELDPOS(const rt::Value &uField) const
{
    switch (uField.type()) {
    case rt::Type::Number: {
        const long long n = uField.toNumber().toLongLong();
        // The comparison with the whole number refuses fractions: 2.5 names no field.
        return n >= 1 && n <= FCOUNT() && uField.toNumber() == rt::Decimal(n) ? static_cast<int>(n) : 0;
    }
    case rt::Type::Symbol: {
        const rt::Symbol sym = uField.toSymbol();
        for (size_t i = 0; i < m_fields.size(); ++i)
            if (m_fields[i].symbol == sym)
                return static_cast<int>(i) + 1;
        return 0;
    }
    case rt::Type::String: {
        // Whole names only: a prefix or an empty text names no field.
        const QString name = uField.toString().trimmed().toUpper();
        if (name.isEmpty())
            return 0;
        for (size_t i = 0; i < m_fields.size(); ++i)
            if (m_fields[i].name == name)
                return static_cast<int>(i) + 1;
        return 0;
    }
    default:
        return 0;
    }
}

rt::Value ARRAYSERVER::FIELDGET(const rt::Value &uField) const
{
    const int pos = FIELDPOS(uField);
    if (pos == 0)
        return {};
    if (m_eof)
        return m_defaults[pos - 1];
    return element(m_buffer, static_cast<size_t>(pos - 1));
}

rt::Value ARRAYSERVER::FIELDGETFORMATTED(const rt::Value &uField) const
{
    const int pos = FIELDPOS(uField);
    if (pos == 0)
        return {};
    if (m_eof)
        return m_defaults[pos - 1];
    const Field &f = m_fields[pos - 1];
    const rt::Value value = element(m_buffer, static_cast<size_t>(pos - 1));
    switch (f.type) {
    case 'N': {
        const auto picture = data::defaultPicture('N', f.length, f.decimals);
        return rt::TRANSFORM(value.toNumber(), QString::fromStdString(picture.value_or(std::string())));
    }
    case 'D':
        return rt::TRANSFORM(value.toDate(), QString());
    case 'L':
        return rt::transformLogic(value.toLogic(), QString());
    default:
        return rt::TRANSFORM(value, QString());
    }
}

bool ARRAYSERVER::FIELDVALIDATE(int nPosition, const rt::Value &uValue) const
{
    if (nPosition < 1 || nPosition > FCOUNT())
        return false;
    const Field &f = m_fields[nPosition - 1];
    switch (f.type) {
    case 'C':
        return uValue.isString() && uValue.toString().size() <= f.length;
    case 'M':
        return uValue.isString();
    case 'N':
        // STR fills the width with asterisks when a number does not fit: 123.45 needs six
        // characters and fails in a field of length 5 with 2 decimals.
        return uValue.isNumber() && !rt::STR(uValue.toNumber(), f.length, f.decimals).contains(QLatin1Char('*'));
    case 'D':
        return uValue.isDate();
    case 'L':
        return uValue.isLogic();
    default:
        return !uValue.isNil();
    }
}

// Changes the buffer only when the value passes FIELDVALIDATE. A refused value, or a write at the
// end position, gives the field's default back and notifies no one.
rt::Value ARRAYSERVER::FIELDPUT(const rt::Value &uField, const rt::Value &uValue)
{
    const int pos = FIELDPOS(uField);
    if (pos == 0)
        return {};
    if (m_eof || !FIELDVALIDATE(pos, uValue))
        return m_defaults[pos - 1];
    if (m_buffer->size() < m_fields.size())
        m_buffer->resize(m_fields.size());
    (*m_buffer)[pos - 1] = uValue;
    NOTIFY(kFieldChange, rt::Value(m_fields[pos - 1].symbol));
    return uValue;
}

// A field of another type has an empty value as its default. The constructor collects these
// results in m_defaults, which fills new rows and answers reads at the end.
rt::Value ARRAYSERVER::DEFAULTVALUE(const rt::Value &uField) const
{
    const int pos = FIELDPOS(uField);
    if (pos == 0)
        return {};
    switch (m_fields[pos - 1].type) {
    case 'C':
    case 'M':
        return rt::Value(QString());
    case 'N':
        return rt::Value(0);
    case 'D':
        return rt::Value(rt::Date());
    case 'L':
        return rt::Value(false);
    default:
        return {};
    }
}

void ARRAYSERVER::storeBuffer()
{
    // The test keeps the end position, m_count + 1, from writing past the last row.
    if (!m_eof && m_recno >= 1 && m_recno <= m_count)
        (*m_rows)[m_recno - 1] = rt::Value(m_buffer);
}

bool ARRAYSERVER::COMMIT()
{
    storeBuffer();
    return true;
}

bool ARRAYSERVER::APPEND()
{
    if (!intentAgreed())
        return false;
    // The current row must be stored first, because the buffer is replaced by the new row's
    // defaults.
    storeBuffer();
    m_buffer = std::make_shared<rt::Array>(m_defaults);
    m_rows->emplace_back(m_buffer);
    m_deleted.push_back(false);
    ++m_count;
    m_recno = m_count;
    m_eof = false;
    m_bof = false;
    NOTIFY(kAppend);
    return true;
}

// Only sets the mark. The record stays current and readable, even under the filter, until a move
// passes over it.
bool ARRAYSERVER::DELETE()
{
    if (!m_eof && m_recno <= m_count) {
        m_deleted[m_recno - 1] = true;
        NOTIFY(kDelete);
    }
    return true;
}

bool ARRAYSERVER::RECALL()
{
    if (!m_eof && m_recno <= m_count)
        m_deleted[m_recno - 1] = false;
    return true;
}

bool ARRAYSERVER::RECALLALL()
{
    std::fill(m_deleted.begin(), m_deleted.end(), false);
    return true;
}

bool ARRAYSERVER::DELETED() const
{
    return !m_eof && m_recno <= m_count && m_deleted[m_recno - 1];
}

bool ARRAYSERVER::REFRESH()
{
    if (!m_eof && m_recno <= m_count) {
        m_buffer = rowArray(m_recno);
        NOTIFY(kRecordChange);
    }
    return true;
}

// Keeps rows and fields in memory; closing only stores the buffer and tells the clients.
bool ARRAYSERVER::CLOSE()
{
    storeBuffer();
    NOTIFY(kClose);
    return true;
}

void ARRAYSERVER::SETDELETED(const rt::Value &lValue)
{
    if (!lValue.isLogic())
        return;
    // Set before GOTOP, so that the move to the top already follows the new filter.
    m_filter = lValue.toLogic();
    static_cast<void>(GOTOP()); // a client that refuses keeps the position; the filter holds all the same
    NOTIFY(kFileChange);
}

rt::Value ARRAYSERVER::NOTIFY(int nKind, const rt::Value &uDescription)
{
    if (m_suspended != 0)
        return {};
    bool agreed = true;
    static const rt::Symbol kNotifyMethod("NOTIFY");
    // Copies: a client may unregister itself while it is notified.
    std::vector<rt::ObjectRef> objects;
    // Locking gives strong references that keep these clients alive until the round is over;
    // clients that no longer exist are left out.
    for (const auto &weak : m_objectClients)
        if (auto client = weak.lock())
            objects.push_back(client);
    const std::vector<dbf::Client *> natives = m_clients;
    for (const auto &client : objects) {
        const rt::Value reply = client->send(kNotifyMethod, {rt::Value(nKind), uDescription});
        // A refusal does not end the round, so the remaining clients still hear of the event. Only
        // an explicit false refuses; another kind of reply counts as agreement.
        if (reply.isLogic() && !reply.toLogic())
            agreed = false;
    }
    for (dbf::Client *client : natives) {
        const rt::Value reply = client->NOTIFY(nKind, uDescription);
        if (reply.isLogic() && !reply.toLogic())
            agreed = false;
    }
    // Only the question before a move passes a refusal on; for all other events the answer is
    // true.
    return nKind == kIntentToMove ? rt::Value(agreed) : rt::Value(true);
}

// Suspensions nest: after two calls, two calls of RESETNOTIFICATION are needed before clients hear
// anything again. Events in between are dropped, not kept for later.
ARRAYSERVER &ARRAYSERVER::SUSPENDNOTIFICATION()
{
    ++m_suspended;
    return *this;
}

ARRAYSERVER &ARRAYSERVER::RESETNOTIFICATION()
{
    // REQUIRES: an earlier SUSPENDNOTIFICATION to match, because NOTIFY works only while the count
    // is exactly zero.
    --m_suspended;
    return *this;
}

void ARRAYSERVER::REGISTERCLIENT(const rt::ObjectRef &client)
{
    if (!client)
        return;
    for (const auto &weak : m_objectClients)
        if (weak.lock() == client)
            return;
    // Held weakly, so registering does not keep the client alive. The search above prevents a
    // second entry, which would notify it twice.
    m_objectClients.push_back(client);
}

void ARRAYSERVER::UNREGISTERCLIENT(const rt::ObjectRef &client)
{
    m_objectClients.erase(std::remove_if(m_objectClients.begin(), m_objectClients.end(),
                                         [&](const std::weak_ptr<rt::Object> &weak) {
                                             auto locked = weak.lock();
                                             // Entries of clients that no longer exist are swept
                                             // out on the same pass.
                                             return !locked || locked == client;
                                         }),
                          m_objectClients.end());
}

void ARRAYSERVER::REGISTERCLIENT(dbf::Client *client)
{
    if (client && std::find(m_clients.begin(), m_clients.end(), client) == m_clients.end())
        m_clients.push_back(client);
}

void ARRAYSERVER::UNREGISTERCLIENT(dbf::Client *client)
{
    m_clients.erase(std::remove(m_clients.begin(), m_clients.end(), client), m_clients.end());
}
