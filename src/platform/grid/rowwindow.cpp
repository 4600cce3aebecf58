// Reading the visible rows by skipping from the server's current record.
#include "platform/grid/rowwindow.h"

#include "platform/dbf/dbserver.h"
#include "platform/runtime/datefunctions.h"
#include "platform/runtime/numbers.h"
#include "platform/runtime/settings.h"

#include <algorithm>

namespace grid {

namespace {

// Where the server stood, so a read can put it back exactly.
struct SavedPosition
{
    long long recno = 0;
    bool bof = false;
    bool eof = false;
};

SavedPosition savePosition(DBSERVER &s)
{
    return {s.RECNO(), s.BOF(), s.EOF_()};
}

// Best effort: a move that fails here leaves the server where the read left it, with the
// reason in its STATUS(); the rows read are right either way.
void restorePosition(DBSERVER &s, const SavedPosition &p)
{
    if (p.eof) {
        // Record 0 names no record: the phantom, whatever another workstation appended.
        static_cast<void>(s.GOTO(0));
        return;
    }
    if (!s.GOTO(p.recno))
        return;
    if (p.bof) {
        // On the first record of the order: stays there and sets BOF again.
        if (s.SKIP(-1) && (!s.BOF() || s.RECNO() != p.recno))
            static_cast<void>(s.GOTO(p.recno)); // it was not the first (the scope changed): the record matters more
    }
}

// Keeps the server's notifications suspended for a scope.
class Suspension
{
public:
    explicit Suspension(DBSERVER &s) : m_s(s) { m_s.SUSPENDNOTIFICATION(); }
    ~Suspension() { m_s.RESETNOTIFICATION(); }
    Suspension(const Suspension &) = delete;
    Suspension &operator=(const Suspension &) = delete;

private:
    DBSERVER &m_s;
};

} // namespace

void RowWindow::setFields(std::vector<int> fieldPositions)
{
    m_fields = std::move(fieldPositions);
    m_texts.assign(size_t(m_capacity) * m_fields.size(), QString());
    m_count = 0;
    m_current = -1;
}

void RowWindow::setCapacity(int rows)
{
    m_capacity = std::max(1, rows);
    m_recnos.assign(size_t(m_capacity), 0);
    m_texts.assign(size_t(m_capacity) * m_fields.size(), QString());
    m_count = std::min(m_count, m_capacity);
    if (m_current >= m_count)
        m_current = -1;
}

void RowWindow::clear()
{
    m_count = 0;
    m_current = -1;
    m_atTop = m_atBottom = true;
}

int RowWindow::rowOf(long long recno) const
{
    for (int i = 0; i < m_count; ++i)
        if (m_recnos[size_t(i)] == recno)
            return i;
    return -1;
}

QString RowWindow::displayText(DBSERVER &server, int fieldPosition)
{
    const rt::Value v = server.FIELDGET(rt::Value(fieldPosition));
    switch (v.type()) {
    case rt::Type::String: {
        QString s = v.toString();
        const int nl = s.indexOf(QLatin1Char('\n'));
        if (nl >= 0) // memo text: its first line
            s.truncate(nl > 0 && s[nl - 1] == QLatin1Char('\r') ? nl - 1 : nl);
        return s;
    }
    case rt::Type::Number: {
        const int length = int(server.FIELDINFO(3, rt::Value(fieldPosition)).toNumber().toLongLong());
        const int decimals = int(server.FIELDINFO(4, rt::Value(fieldPosition)).toNumber().toLongLong());
        QString s = rt::STR(v.toNumber(), length > 0 ? length : -1, decimals);
        if (decimals > 0)
            s.replace(QLatin1Char('.'), QLatin1Char(rt::settings().decimalSeparator));
        return s;
    }
    case rt::Type::Date:
        return rt::DTOC(v.toDate());
    case rt::Type::Logic:
        return v.toLogic() ? QStringLiteral("T") : QStringLiteral("F");
    default:
        return {};
    }
}

int RowWindow::skipBack(DBSERVER &server, int rows)
{
    int moved = 0;
    m_atTop = false;
    for (; moved < rows; ++moved) {
        if (!server.SKIP(-1))
            break; // it would count the same record again
        if (server.BOF()) {
            m_atTop = true;
            break;
        }
    }
    return moved;
}

void RowWindow::readRows(DBSERVER &server)
{
    const size_t columns = m_fields.size();
    m_count = 0;
    m_atBottom = false;
    while (m_count < m_capacity) {
        if (server.EOF_()) {
            m_atBottom = true;
            break;
        }
        m_recnos[size_t(m_count)] = server.RECNO();
        for (size_t c = 0; c < columns; ++c)
            m_texts[size_t(m_count) * columns + c] = displayText(server, m_fields[c]);
        ++m_count;
        if (m_count < m_capacity && !server.SKIP(1))
            break; // it would show the same record again
    }
}

void RowWindow::read(DBSERVER &server, int preferredRow)
{
    const SavedPosition saved = savePosition(server);
    Suspension quiet(server);
    m_current = -1;
    if (saved.eof) {
        if (!server.GOBOTTOM() || server.EOF_()) {
            clear();
        } else {
            skipBack(server, m_capacity - 1);
            readRows(server);
        }
    } else {
        // The current record as the file now holds it: another server of this workstation
        // may have written it, and a short order never moves off it to read it anew.
        if (!server.GOTO(saved.recno)) {
            clear();
            restorePosition(server, saved);
            return;
        }
        const int wanted = std::clamp(preferredRow, 0, m_capacity - 1);
        const int above = skipBack(server, wanted);
        readRows(server);
        m_current = above;
        // Near the end of the order: take more rows from above so the page is full.
        if (m_count < m_capacity && !m_atTop && m_count > 0 && server.GOTO(m_recnos[0])) {
            const int more = skipBack(server, m_capacity - m_count);
            if (more > 0) {
                readRows(server);
                m_current += more;
            }
        }
        if (m_current >= m_count)
            m_current = m_count - 1;
    }
    restorePosition(server, saved);
}

void RowWindow::readCurrent(DBSERVER &server)
{
    if (m_current < 0 || m_current >= m_count || server.EOF_() || server.RECNO() != m_recnos[size_t(m_current)])
        return;
    const size_t columns = m_fields.size();
    for (size_t c = 0; c < columns; ++c)
        m_texts[size_t(m_current) * columns + c] = displayText(server, m_fields[c]);
}

} // namespace grid
