// The grid control: binding, columns, following the server, user moves, cell edits.
#include "platform/grid/bbrowser.h"

#include "platform/grid/gridcontrols.h"
#include "platform/grid/gridview.h"
#include "platform/gui/edits.h"
#include "platform/gui/window.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// Binds a grid widget to a database server and keeps a window of rows in step with it. USE()
// registers the grid as a client and builds the columns; moves of the server then arrive in
// NOTIFY(), which marks the rows stale until a timer or the next rows() call reads them through
// syncNow(). User moves run the other way: they close the cell edit, move the server with
// m_ownMove set and finish in afterUserMove(). One cell edit is open at a time, tied to the record
// it began on, and EDITCLOSE() writes it back only while the server still stands there.
const rt::Symbol kSingle("SINGLE");

// Enter and Escape in a cell edit close it (with and without writing).
class EditorKeys : public QObject
{
public:
    EditorKeys(BBROWSER *grid, QObject *parent) : QObject(parent), m_grid(grid) {}

protected:
    // Returning true swallows the key, so the edit control itself does not see the Enter or Escape
    // that closes it. This filter is a child of the editor's widget and survives the call because
    // retireEditor() puts off the deletion.
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent *>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            m_grid->EDITCLOSE(true);
            return true;
        }
        if (key == Qt::Key_Escape) {
            m_grid->EDITCLOSE(false);
            return true;
        }
        return false;
    }

private:
    BBROWSER *m_grid;
};

QString trimmedRight(const QString &s)
{
    int n = int(s.size());
    while (n > 0 && s[n - 1] == QLatin1Char(' '))
        --n;
    return s.left(n);
}

// Blanks at the right end do not count, so field text padded to "AB  " equals "AB" from an editor.
// EDITCLOSE() relies on this to avoid writing a value that differs only in padding.
bool sameValue(const rt::Value &a, const rt::Value &b)
{
    if (a.isString() && b.isString())
        return trimmedRight(a.toString()) == trimmedRight(b.toString());
    return a == b;
}

// Any program that uses the grid links this file, so templates find "BBROWSER" even
// before registerGridControls() is called.
const bool kRegistered = (grid::registerGridControls(), true);

} // namespace

BBROWSER::BBROWSER(WINDOW *owner, int id)
    : CONTROL(owner, id, new grid::GridView), m_syncTimer(new QTimer), m_exactTimer(new QTimer)
{
    m_exactTimer->setSingleShot(true);
    // An interval of 0 fires as soon as the event loop is reached again, not inside the call that
    // starts the timer.
    m_exactTimer->setInterval(0);
    QObject::connect(m_exactTimer.get(), &QTimer::timeout, [this] {
        if (!ISACTIVE())
            return;
        // Counted a slice at a time, input handled between the slices; then the exact place.
        if (!m_server->orderKeyCountStep()) {
            m_exactTimer->start();
            return;
        }
        // A finished count can still be unknown. Without this test updateScrollFraction() could
        // take the estimate again and restart this timer without end.
        if (m_server->orderKeyCountKnown())
            updateScrollFraction();
    });
    view()->setGrid(this);
    // Several notifications before the event loop runs again end in a single read, because
    // starting a running timer only restarts it.
    m_syncTimer->setSingleShot(true);
    m_syncTimer->setInterval(0);
    QObject::connect(m_syncTimer.get(), &QTimer::timeout, [this] {
        // A rows() call, from cellText() for instance, may have read the rows before the timer
        // fired; then nothing is left to do.
        if (m_stale) {
            syncNow();
            if (view())
                view()->viewport()->update();
        }
    });
}

BBROWSER::~BBROWSER()
{
    // The timers go first because their handlers use this object. The columns are shared and may
    // live on elsewhere, so their pointer back to the grid is cleared, as is the view's.
    m_syncTimer->stop();
    m_exactTimer->stop();
    retireEditor();
    m_retired.clear();
    release();
    for (auto &c : m_columns)
        c->setGrid(nullptr);
    if (grid::GridView *v = view())
        v->setGrid(nullptr);
}

const gui::HandlerTable &BBROWSER::classHandlers()
{
    using Args = std::vector<rt::Value>;
    // Methods that can be called by name, chained to the table of CONTROL. The lambdas turn loose
    // argument lists into typed calls and supply defaults for missing arguments.
    static const gui::HandlerTable table(
        &CONTROL::classHandlers(),
        {
            {"USE",
             [](rt::Object &o, const Args &a) -> rt::Value {
                 auto &g = dynamic_cast<BBROWSER &>(o);
                 // An object that is not a DBSERVER becomes a null pointer here, which USE()
                 // answers with false.
                 auto server = std::dynamic_pointer_cast<DBSERVER>(a.empty() ? rt::ObjectRef() : a[0].toObject());
                 QStringList fields;
                 if (a.size() > 2 && a[2].isArray())
                     for (const rt::Value &f : *a[2].toArray())
                         fields << (f.isSymbol() ? QString::fromStdString(f.toSymbol().name()) : f.toString());
                 return g.USE(server, {}, fields);
             }},
            {"SERVER",
             [](rt::Object &o, const Args &) -> rt::Value {
                 return rt::ObjectRef(dynamic_cast<BBROWSER &>(o).serverRef());
             }},
            {"GETCOLUMN",
             [](rt::Object &o, const Args &a) -> rt::Value {
                 auto &g = dynamic_cast<BBROWSER &>(o);
                 const rt::Value v = a.empty() ? rt::Value() : a[0];
                 BDATACOLUMN *c = v.isNumber()   ? g.GETCOLUMN(int(v.toNumber().toLongLong()))
                                  : v.isSymbol() ? g.GETCOLUMN(v.toSymbol())
                                                 : g.GETCOLUMN(v.toString());
                 // GETCOLUMN() gives a plain pointer, while the caller needs a shared reference
                 // that keeps the column alive. The loop finds the column's number so that
                 // columnRef() can supply it.
                 for (int i = 1; c && i <= g.COLUMNCOUNT(); ++i)
                     if (g.GETCOLUMN(i) == c)
                         return rt::ObjectRef(g.columnRef(i));
                 return {};
             }},
            {"GETOPENCOLUMN",
             [](rt::Object &o, const Args &a) -> rt::Value {
                 auto &g = dynamic_cast<BBROWSER &>(o);
                 const BDATACOLUMN *c = g.GETOPENCOLUMN(a.empty() ? 0 : int(a[0].toNumber().toLongLong()));
                 for (int i = 1; c && i <= g.COLUMNCOUNT(); ++i)
                     if (g.GETCOLUMN(i) == c)
                         return rt::ObjectRef(g.columnRef(i));
                 return {};
             }},
            {"COLUMNCOUNT",
             [](rt::Object &o, const Args &) -> rt::Value { return dynamic_cast<BBROWSER &>(o).COLUMNCOUNT(); }},
            {"REFRESH", gui::on(&BBROWSER::REFRESH)},
            {"REDRAW", gui::on(&BBROWSER::REDRAW)},
            {"ISACTIVE",
             [](rt::Object &o, const Args &) -> rt::Value { return dynamic_cast<BBROWSER &>(o).ISACTIVE(); }},
            {"CURRENTRECNO",
             [](rt::Object &o, const Args &) -> rt::Value { return dynamic_cast<BBROWSER &>(o).CURRENTRECNO(); }},
            {"EDIT", gui::on(&BBROWSER::EDIT)},
            {"EDITCLOSE",
             [](rt::Object &o, const Args &a) -> rt::Value {
                 // A missing or nil argument means write; only an explicit false drops the edit.
                 return dynamic_cast<BBROWSER &>(o).EDITCLOSE(a.empty() || a[0].isNil() || a[0].toLogic());
             }},
            {"EDITCONTROL",
             [](rt::Object &o, const Args &) -> rt::Value {
                 CONTROL *c = dynamic_cast<BBROWSER &>(o).EDITCONTROL();
                 return c ? rt::Value(c->ref()) : rt::Value();
             }},
            {"ENABLECAPTIONCLICK", gui::on(&BBROWSER::ENABLECAPTIONCLICK)},
        });
    return table;
}

grid::GridView *BBROWSER::view() const
{
    return static_cast<grid::GridView *>(widget());
}

int BBROWSER::rowHeight() const
{
    return view() ? view()->rowHeight() : 16;
}

int BBROWSER::capacity() const
{
    return view() ? view()->rowCapacity() : 1;
}

// --- binding

bool BBROWSER::USE(std::shared_ptr<DBSERVER> server, const rt::Value &, const QStringList &fields)
{
    if (!server || !server->USED())
        return false;
    // The fields are resolved before anything is changed, so an unknown name returns false and
    // leaves the old binding as it was.
    std::vector<int> positions;
    if (fields.isEmpty()) {
        for (int i = 1; i <= server->FCOUNT(); ++i)
            positions.push_back(i);
    } else {
        for (const QString &f : fields) {
            const int pos = server->FIELDPOS(rt::Value(f.trimmed()));
            if (pos <= 0)
                return false;
            positions.push_back(pos);
        }
    }
    // The open edit belongs to the old server and columns, so it is dropped unwritten before
    // either is replaced.
    EDITCLOSE(false);
    // Binding the same server again keeps the registration and only rebuilds the columns.
    if (m_server != server) {
        release();
        m_server = std::move(server);
        m_server->REGISTERCLIENT(static_cast<dbf::Client *>(this));
    }
    for (auto &c : m_columns)
        c->setGrid(nullptr);
    m_columns.clear();
    const QFontMetrics fm = view() ? view()->fontMetrics() : QFontMetrics(QFont());
    for (int pos : positions) {
        const QString type = m_server->FIELDINFO(2, rt::Value(pos)).toString();
        const int length = int(m_server->FIELDINFO(3, rt::Value(pos)).toNumber().toLongLong());
        auto column = std::make_shared<BDATACOLUMN>(nullptr, pos, m_server->FIELDNAME(pos),
                                                    type.isEmpty() ? 'C' : type[0].toLatin1(), length);
        // The width allows for 4 to 40 characters and at least the caption. With an average
        // character of 7 pixels and a caption of 50, a field of length 2 gets max(28, 50) + 8 = 58
        // pixels.
        const int chars = std::clamp(length, 4, 40);
        column->WIDTH(std::max(fm.averageCharWidth() * chars, fm.horizontalAdvance(column->CAPTION())) + 8);
        m_columns.push_back(std::move(column));
    }
    // Bound to the grid only now, so building them repaints nothing.
    for (auto &c : m_columns)
        c->setGrid(this);
    m_rows.setFields(positions);
    m_currentColumn = 1;
    m_preferredRow = kKeepRow;
    m_stale = true;
    if (view())
        view()->columnsChanged();
    return true;
}

void BBROWSER::release()
{
    if (!m_server)
        return;
    // The local reference keeps the server alive through the unregistering, while m_server is
    // already empty, so anything that calls back into the grid meanwhile finds it inactive.
    auto server = std::move(m_server);
    m_server.reset();
    server->UNREGISTERCLIENT(static_cast<dbf::Client *>(this), true);
    m_rows.clear();
}

bool BBROWSER::ISACTIVE() const
{
    return m_server && m_server->USED() && widget() != nullptr;
}

// --- columns

BDATACOLUMN *BBROWSER::GETCOLUMN(const QString &name) const
{
    const QString wanted = name.trimmed();
    for (const auto &c : m_columns)
        if (c->NAME().compare(wanted, Qt::CaseInsensitive) == 0)
            return c.get();
    return nullptr;
}

BDATACOLUMN *BBROWSER::GETCOLUMN(int n) const
{
    // Column numbers start at 1; 0, negative numbers and numbers past the end give nullptr.
    return n >= 1 && n <= COLUMNCOUNT() ? m_columns[size_t(n - 1)].get() : nullptr;
}

BDATACOLUMN *BBROWSER::GETOPENCOLUMN(int n) const
{
    // Here n counts the columns as displayed, and the view translates it into the number in
    // m_columns. Without a view the two are taken as equal.
    return GETCOLUMN(view() ? view()->logicalAt(n) : n);
}

bool BBROWSER::ADDCOLUMN(ColumnRef column)
{
    if (!column || !m_server || !m_server->USED() || column->FIELDPOS() < 1 || column->FIELDPOS() > m_server->FCOUNT())
        return false;
    EDITCLOSE(false);
    column->setGrid(this);
    m_columns.push_back(std::move(column));
    std::vector<int> positions;
    for (const auto &c : m_columns)
        positions.push_back(c->FIELDPOS());
    // The field list must keep the order of m_columns, because cellText() reads column n from
    // field index n - 1.
    m_rows.setFields(positions);
    m_stale = true;
    if (view())
        view()->columnsChanged();
    return true;
}

void BBROWSER::COLUMNRESIZE(grid::ColumnEvent &) {}
void BBROWSER::COLUMNMOVED(grid::ColumnEvent &) {}

void BBROWSER::userResizedColumn(int column)
{
    grid::ColumnEvent e(rt::Symbol("COLUMNRESIZE"), this, columnRef(column));
    COLUMNRESIZE(e);
}

void BBROWSER::userMovedColumn(int column)
{
    grid::ColumnEvent e(rt::Symbol("COLUMNMOVED"), this, columnRef(column));
    COLUMNMOVED(e);
}

ColumnRef BBROWSER::columnRef(int n) const
{
    return n >= 1 && n <= COLUMNCOUNT() ? m_columns[size_t(n - 1)] : nullptr;
}

std::vector<BDATACOLUMN *> BBROWSER::COLUMNLIST() const
{
    std::vector<BDATACOLUMN *> list;
    for (const auto &c : m_columns)
        list.push_back(c.get());
    return list;
}

void BBROWSER::columnChanged(const BDATACOLUMN *)
{
    if (view())
        view()->columnsChanged();
}

void BBROWSER::applySetting(const QString &name, const QJsonValue &value)
{
    if (name.compare(QStringLiteral("ENABLECAPTIONCLICK"), Qt::CaseInsensitive) == 0)
        ENABLECAPTIONCLICK(value.toBool());
    else
        CONTROL::applySetting(name, value);
}

// --- look and selection

void BBROWSER::CURRENTMODE(int mode)
{
    m_currentMode = mode;
    REDRAW();
}

void BBROWSER::GRID(GridLinesRef lines)
{
    m_gridLines = std::move(lines);
    REDRAW();
}

void BBROWSER::SELECTIONSET(rt::Symbol mode, int, int, const rt::Value &)
{
    m_selectionMode = mode;
    REDRAW();
}

std::vector<long long> BBROWSER::SELECTEDRECNOS()
{
    const grid::RowWindow &r = rows();
    // Only SINGLE mode reports a record. Other modes, and a server with no current row in the
    // window, give an empty list.
    if (m_selectionMode == kSingle && r.currentRow() >= 0)
        return {r.recno(r.currentRow())};
    return {};
}

long long BBROWSER::CURRENTRECNO() const
{
    return m_server && m_server->USED() ? m_server->RECNO() : 0;
}

void BBROWSER::CURRENTCOLUMN(int n)
{
    // With three columns, 5 becomes 3 and 0 becomes 1. The inner max keeps the upper bound at 1
    // when there are no columns, as std::clamp needs a range that is not reversed.
    m_currentColumn = std::clamp(n, 1, std::max(1, COLUMNCOUNT()));
    REDRAW();
}

// --- reading

void BBROWSER::markStale(int preferredRow)
{
    m_stale = true;
    // During the grid's own move the flag is enough: the moving method picks the preferred row
    // itself and reads at once in afterUserMove(). Going on would overwrite that row and start a
    // needless timer.
    if (m_ownMove)
        return;
    m_preferredRow = preferredRow;
    m_syncTimer->start();
}

void BBROWSER::syncNow(bool force)
{
    // A resized view needs another number of rows, so a changed capacity forces a read even when
    // no data changed.
    if (!m_stale && m_rows.capacity() == capacity())
        return;
    m_stale = false;
    if (!ISACTIVE()) {
        m_rows.clear();
        updateScrollFraction();
        return;
    }
    // When the latest notification was a field change, only the current row is read again and the
    // other rows stay as they are. REFRESH() and the user moves pass force to get the whole
    // window.
    if (m_bufferChanged && !force && m_rows.rowCount() > 0) {
        m_rows.readCurrent(*m_server);
        return;
    }
    int preferred = m_preferredRow;
    // With no row asked for, the record stays where it is already shown. If it is not in the
    // window, or the server is at the end of file, the former current row is used, and row 0 if
    // there was none.
    if (preferred == kKeepRow) {
        preferred = m_server->EOF_() ? -1 : m_rows.rowOf(m_server->RECNO());
        if (preferred < 0)
            preferred = std::max(0, m_rows.currentRow());
    }
    m_preferredRow = kKeepRow;
    if (m_rows.capacity() != capacity())
        m_rows.setCapacity(capacity());
    m_rows.read(*m_server, preferred);
    updateScrollFraction();
}

const grid::RowWindow &BBROWSER::rows()
{
    syncNow();
    return m_rows;
}

QString BBROWSER::cellText(int row, int column)
{
    const grid::RowWindow &r = rows();
    if (row < 0 || row >= r.rowCount() || column < 1 || column > r.fieldCount())
        return {};
    return r.text(row, column - 1);
}

void BBROWSER::updateScrollFraction()
{
    double f = 0;
    // The top is tested first, so a table that fits the window completely, with both ends visible,
    // puts the thumb at 0.
    if (m_rows.rowCount() == 0 || m_rows.atTop()) {
        f = 0;
    } else if (m_rows.atBottom()) {
        f = 1;
    } else {
        static const rt::Symbol keyNo("ORDERKEYNO"), keyCount("ORDERKEYCOUNT");
        double pos = 0, count = 0;
        const bool keyNumbers = m_server->respondsTo(keyNo) && m_server->respondsTo(keyCount);
        // Counting a large order takes long: the thumb goes to the place the tree gives
        // first, and to the exact one once the rows are on screen.
        std::optional<double> estimate;
        // The estimate is asked for only while the count is unknown. If the server has none to
        // give, the exact numbers are fetched below right away, however long the counting takes.
        if (keyNumbers && !m_server->orderKeyCountKnown())
            estimate = m_server->orderPlaceEstimate();
        if (estimate) {
            f = *estimate;
            m_exactTimer->start();
        } else if (keyNumbers) {
            pos = double(m_server->send(keyNo, {}).toNumber().toLongLong());
            count = double(m_server->send(keyCount, {}).toNumber().toLongLong());
        } else {
            pos = double(m_server->RECNO());
            count = double(m_server->LASTREC());
        }
        // Key 26 of 101 gives 25 / 100 = 0.25. A count of 0 or 1 gives 0 and avoids dividing by
        // zero.
        if (!estimate)
            f = count > 1 ? std::clamp((pos - 1) / (count - 1), 0.0, 1.0) : 0.0;
    }
    m_scrollFraction = f;
    if (view())
        view()->setVerticalFraction(f);
}

void BBROWSER::REFRESH()
{
    // Marking the rows stale and forcing the read gets past both early ways out of syncNow(), so
    // the whole window is read even after a field change.
    m_stale = true;
    syncNow(true);
    if (view())
        view()->viewport()->update();
}

void BBROWSER::REDRAW()
{
    // A repaint alone reads no data, but rows that no longer match the height of the view must be
    // read again when they are next asked for.
    if (m_rows.capacity() != capacity())
        m_stale = true;
    if (view())
        view()->viewport()->update();
}

rt::Value BBROWSER::NOTIFY(int kind, const rt::Value &)
{
    namespace n = dbf::notify;
    // Holds for the latest notification only: any other kind clears it, so the next read covers
    // the whole window again.
    m_bufferChanged = kind == n::kFieldChange;
    switch (kind) {
    case n::kIntentToMove:
        // The edit has to be written while the server still stands on its record; after the move
        // EDITCLOSE() would find another record number and write nothing. In the grid's own moves
        // it was closed beforehand.
        if (m_editor && !m_ownMove)
            EDITCLOSE(true);
        return rt::Value(true);
    case n::kFieldChange:
        // Stale rows are left alone here, since the pending read will bring in the changed field
        // as well.
        if (!m_stale && m_server) {
            m_rows.readCurrent(*m_server);
            REDRAW();
        }
        return {};
    case n::kClose:
        // The server is closing under us; it stays referenced (it may be inside CLOSE).
        retireEditor();
        m_rows.clear();
        m_stale = true;
        m_syncTimer->start();
        return {};
    case n::kGoTop:
        markStale(0);
        return {};
    case n::kGoBottom:
        // The last record belongs in the bottom row: with a capacity of 20 that is row 19.
        markStale(capacity() - 1);
        return {};
    default:
        markStale();
        return {};
    }
}

// --- user moves

void BBROWSER::afterUserMove()
{
    m_stale = true;
    syncNow(true);
    if (view())
        view()->viewport()->update();
    // Sent after the read, so a handler of ROWSELECT finds the new current row already in the
    // window.
    notifyOwner(std::make_shared<CONTROLEVENT>(rt::Symbol("ROWSELECT"), this));
}

void BBROWSER::clickRow(int row, int column)
{
    if (!ISACTIVE())
        return;
    EDITCLOSE(true);
    // Fetched after the edit is closed, because writing a field can change or reorder the rows.
    // The row number is looked up in the window as it stands now.
    const grid::RowWindow &r = rows();
    if (row < 0 || row >= r.rowCount())
        return;
    if (column >= 1 && column <= COLUMNCOUNT())
        m_currentColumn = column;
    const long long recno = r.recno(row);
    // A click on the current record skips the GOTO but still reaches afterUserMove(), so the owner
    // gets ROWSELECT for it too.
    if (m_server->EOF_() || m_server->RECNO() != recno) {
        m_ownMove = true;
        const bool moved = m_server->GOTO(recno);
        m_ownMove = false;
        if (!moved)
            return; // refused or failed: the row stays, the server's STATUS() tells why
    }
    // The clicked record stays in the row where it was clicked, so the window does not jump.
    m_preferredRow = row;
    afterUserMove();
}

void BBROWSER::clickCaption(int column)
{
    const ColumnRef c = columnRef(column);
    if (!c || !m_captionClick)
        return;
    notifyOwner(std::make_shared<grid::CaptionClickEvent>(this, c));
}

void BBROWSER::moveBy(int n, bool keepRow)
{
    if (!ISACTIVE() || n == 0)
        return;
    EDITCLOSE(true);
    const grid::RowWindow &r = rows();
    const int last = r.capacity() - 1;
    const int cur = r.currentRow();
    int preferred = 0;
    m_ownMove = true;
    if (cur < 0) {
        // On the phantom record: only upwards, from the last record.
        if (n > 0) {
            m_ownMove = false;
            return;
        }
        if (!m_server->GOBOTTOM()) {
            m_ownMove = false;
            return; // refused or failed: nothing moved
        }
        // GOBOTTOM() already counts as the first step up from the phantom record. For n = -3 only
        // SKIP(-2) remains, and with a capacity of 10 the preferred row is 9 - 3 + 1 = 7.
        if (n + 1 < 0)
            static_cast<void>(m_server->SKIP(n + 1)); // a failed step stays on the last record, shown below
        preferred = last + n + 1;
    } else {
        // From row 4 a move by 3 prefers row 7, and one by 8 gives 12, which is clamped to the
        // last row below. With keepRow the highlight stays in row 4 and the records scroll past
        // it, as scrollToFraction() wants.
        preferred = keepRow ? cur : cur + n;
        if (!m_server->SKIP(n)) {
            m_ownMove = false;
            return; // refused or failed: nothing moved
        }
        // A step past the end lands on the phantom record, so the server is brought back to the
        // last real one, shown in the bottom row.
        if (m_server->EOF_()) {
            static_cast<void>(m_server->GOBOTTOM()); // a failure stays on the phantom record, shown below
            preferred = last;
        } else if (m_server->BOF()) {
            preferred = 0;
        }
    }
    m_ownMove = false;
    m_preferredRow = std::clamp(preferred, 0, last);
    afterUserMove();
}

void BBROWSER::goTop()
{
    if (!ISACTIVE())
        return;
    EDITCLOSE(true);
    // The flag must be up while the server moves, so that its notification leaves m_preferredRow
    // alone, and down again before the early return; otherwise later moves from outside would not
    // start the timer.
    m_ownMove = true;
    const bool moved = m_server->GOTOP();
    m_ownMove = false;
    if (!moved)
        return; // refused or failed: the row stays
    m_preferredRow = 0;
    afterUserMove();
}

void BBROWSER::goBottom()
{
    if (!ISACTIVE())
        return;
    EDITCLOSE(true);
    m_ownMove = true;
    const bool moved = m_server->GOBOTTOM();
    m_ownMove = false;
    if (!moved)
        return; // refused or failed: the row stays
    m_preferredRow = std::max(0, capacity() - 1);
    afterUserMove();
}

void BBROWSER::scrollToFraction(double fraction)
{
    if (!ISACTIVE())
        return;
    if (fraction <= 0) {
        goTop();
        return;
    }
    if (fraction >= 1) {
        goBottom();
        return;
    }
    static const rt::Symbol keyNo("ORDERKEYNO"), keyCount("ORDERKEYCOUNT");
    long long pos = 0, count = 0;
    const bool exact = m_server->respondsTo(keyNo) && m_server->respondsTo(keyCount);
    if (exact) {
        pos = m_server->send(keyNo, {}).toNumber().toLongLong();
        count = m_server->send(keyCount, {}).toNumber().toLongLong();
    } else {
        // Without key numbers the thumb's own place stands for the position.
        count = m_server->LASTREC();
        pos = 1 + std::llround(m_scrollFraction * double(std::max(0ll, count - 1)));
    }
    // Turns the thumb's place into a position from 1 to count: 0.25 of 201 records gives 1 + 50 =
    // 51. From position 101 the grid then moves by -50.
    const long long target = 1 + std::llround(fraction * double(std::max(0ll, count - 1)));
    if (target != pos)
        moveBy(int(std::clamp(target - pos, -(1ll << 30), 1ll << 30)), true);
    // Set after moveBy(), whose read recalculates the fraction from the record number and would
    // overwrite it.
    if (!exact)
        m_scrollFraction = fraction; // the next drag step counts from where the user put the thumb
}

// --- cell edits

QRect BBROWSER::cellRect(int row, int column) const
{
    if (!view() || !GETCOLUMN(column))
        return {};
    // In viewport coordinates, with rows counted from 0: at a row height of 16, row 3 starts at y
    // = 48.
    return QRect(view()->columnX(column), row * rowHeight(), GETCOLUMN(column)->WIDTH(), rowHeight());
}

bool BBROWSER::EDIT()
{
    // An edit that is already open is kept as it is and counts as success.
    if (m_editor)
        return true;
    if (!ISACTIVE() || !view())
        return false;
    const grid::RowWindow &r = rows();
    if (r.currentRow() < 0 || m_server->EOF_())
        return false;
    int column = m_currentColumn;
    // If the current column cannot be edited, the first editable one in column order takes over
    // and becomes current. With none, no edit opens.
    if (!GETCOLUMN(column) || !GETCOLUMN(column)->EDITABLE()) {
        column = 0;
        for (int c = 1; c <= COLUMNCOUNT() && !column; ++c)
            if (GETCOLUMN(c)->EDITABLE())
                column = c;
        if (!column)
            return false;
        m_currentColumn = column;
    }
    view()->ensureColumnVisible(column);
    const ColumnRef col = columnRef(column);
    const QRect cell = cellRect(r.currentRow(), column);
    std::unique_ptr<CONTROL> editor;
    // The column may supply an editor of its own; the plain line edit is only the fallback and
    // needs an owner window.
    editor = col->GETEDITOBJECT(*this, cell);
    if (!editor && OWNER()) {
        auto sle = std::make_unique<SINGLELINEEDIT>(OWNER(), -1);
        if (FieldSpecRef spec = m_server->FIELDSPEC(rt::Value(col->FIELDPOS())))
            sle->FIELDSPEC(spec);
        rt::Value v = m_server->FIELDGET(rt::Value(col->FIELDPOS()));
        if (v.isString())
            v = v.toString().trimmed();
        sle->VALUE(v);
        // Filling the control is not a change by the user, so the flag is reset after VALUE().
        sle->VALUECHANGED(false);
        editor = std::move(sle);
    }
    if (!editor || !editor->widget())
        return false;
    // Named and labelled like its column: the window's edit handlers see a proper control.
    if (editor->NAMESYM().isEmpty())
        editor->NAMESYM(col->NAMESYM());
    if (!editor->HYPERLABEL())
        editor->HYPERLABEL(std::make_shared<::HYPERLABEL>(col->NAMESYM(), col->CAPTION()));
    QWidget *w = editor->widget();
    w->setParent(view()->viewport());
    w->setGeometry(cell);
    w->installEventFilter(new EditorKeys(this, w));
    w->show();
    w->setFocus(Qt::OtherFocusReason);
    m_editor = std::move(editor);
    // The shared reference keeps the column alive during the edit. The record number lets
    // EDITCLOSE() notice that the server has moved on.
    m_editColumn = col;
    m_editRecno = m_server->RECNO();
    return true;
}

// Returns false when no edit was open or the server refused the value. A dropped or unchanged edit
// returns true, and so does one whose record is no longer current, although nothing is written
// then.
bool BBROWSER::EDITCLOSE(bool write)
{
    if (!m_editor)
        return false;
    bool ok = true;
    if (write && m_server && m_server->USED() && !m_server->EOF_() && m_server->RECNO() == m_editRecno &&
        m_editColumn) {
        if (auto *sle = dynamic_cast<SINGLELINEEDIT *>(m_editor.get()))
            sle->UPDATE();
        const rt::Value value = m_editor->VALUE();
        const int field = m_editColumn->FIELDPOS();
        // An untouched value is not put, so opening and closing an edit does not write to the
        // record. A nil result from FIELDPUT() means refusal; the editor closes even then.
        if (!sameValue(value, m_server->FIELDGET(rt::Value(field))))
            ok = !m_server->FIELDPUT(rt::Value(field), value).isNil();
    }
    retireEditor();
    if (view()) {
        view()->setFocus(Qt::OtherFocusReason);
        view()->viewport()->update();
    }
    return ok;
}

void BBROWSER::retireEditor()
{
    if (!m_editor)
        return;
    // The edit may be running one of its own methods (a calendar pop-up that ends the
    // edit): it is hidden now and deleted from the event loop.
    if (m_editor->widget())
        m_editor->widget()->hide();
    // From here m_editor is empty: a second EDITCLOSE() does nothing, and EDIT() may open a new
    // editor while the old one waits to be deleted.
    m_retired.push_back(std::move(m_editor));
    m_editColumn.reset();
    if (view())
        QTimer::singleShot(0, view(), [this] { m_retired.clear(); });
}

BBROWSER *BBROWSER::gridOf(const CONTROL *editor)
{
    if (!editor)
        return nullptr;
    // Climbs from the editor's widget to the nearest grid view around it. The grid is returned
    // only if this control is its open edit, so a retired editor, still a child of the viewport,
    // gives nullptr.
    for (QWidget *w = editor->widget(); w; w = w->parentWidget())
        if (auto *v = dynamic_cast<grid::GridView *>(w))
            return v->grid() && v->grid()->EDITCONTROL() == editor ? v->grid() : nullptr;
    return nullptr;
}
