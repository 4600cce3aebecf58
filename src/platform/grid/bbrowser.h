// BBROWSER: the browse grid of the task windows. It shows a table server's records in
// the server's current order (scope, relation and hidden deleted records included) and
// follows the server's record pointer both ways: a click or a key moves the server, and
// a move of the server (SEEK, SKIP, another client) moves the grid's current row.
//
// Rows are read lazily: only the visible ones, by skipping from the current record (see
// RowWindow); the vertical scroll bar is proportional and needs no row count. Server
// notifications mark the rows stale and a re-read follows from the event loop, so a
// program that walks the server with notifications on is never disturbed; REFRESH reads
// at once. The grid is the server's client from USE until it lets go of the server
// (another USE or its end), which closes the server when it was its last client.
//
// Events to the owner window: CAPTIONCLICK (grid::CaptionClickEvent, when enabled) and
// ROWSELECT (a CONTROLEVENT) when the user moves to a row.
#pragma once

#include "platform/dbf/dbserver.h"
#include "platform/grid/bdatacolumn.h"
#include "platform/grid/rowwindow.h"
#include "platform/gui/control.h"
#include "platform/gui/event.h"

#include <QStringList>

#include <memory>
#include <vector>

class QTimer;

namespace grid {
class GridView;

// A click on a column caption: the column and its caption as shown.
class CaptionClickEvent : public CONTROLEVENT
{
public:
    CaptionClickEvent() = default;
    CaptionClickEvent(::CONTROL *grid, ColumnRef column)
        : CONTROLEVENT(rt::Symbol("CAPTIONCLICK"), grid), m_column(std::move(column))
    {
    }
    QString className() const override { return QStringLiteral("BCAPTIONCLICKEVENT"); }
    BDATACOLUMN *COLUMN() const { return m_column.get(); }
    QString CAPTION() const { return m_column ? m_column->CAPTION() : QString(); }

private:
    ColumnRef m_column;
};
// A column the user resized or moved.
class ColumnEvent : public CONTROLEVENT
{
public:
    ColumnEvent() = default;
    ColumnEvent(rt::Symbol name, ::CONTROL *grid, ColumnRef column)
        : CONTROLEVENT(name, grid), m_column(std::move(column))
    {
    }
    QString className() const override { return QStringLiteral("BCOLUMNEVENT"); }
    BDATACOLUMN *COLUMN() const { return m_column.get(); }

private:
    ColumnRef m_column;
};
} // namespace grid

// CURRENTMODE value every browse window of the system sets: the whole current row is
// highlighted.
constexpr int BCURRENTMODE_ROW = 49;

class BBROWSER : public CONTROL, public dbf::Client
{
public:
    BBROWSER(WINDOW *owner, int id);
    ~BBROWSER() override;
    QString className() const override { return QStringLiteral("BBROWSER"); }
    static const gui::HandlerTable &classHandlers();
    const gui::HandlerTable &handlers() const override { return classHandlers(); }

    // --- binding
    // Attaches the server with one open column per field, named after the field, in list
    // order (an empty list: every field). The second argument is the kit's and unused.
    // Answers FALSE (and attaches nothing) for a closed server or an unknown field.
    bool USE(std::shared_ptr<DBSERVER> server, const rt::Value &unused = {}, const QStringList &fields = {});
    DBSERVER *SERVER() const { return m_server.get(); }
    std::shared_ptr<DBSERVER> serverRef() const { return m_server; }
    // TRUE while a server is attached and open.
    bool ISACTIVE() const;

    // --- columns (numbers count from 1)
    // The column of that name, compared without case; null when there is none.
    BDATACOLUMN *GETCOLUMN(const QString &name) const;
    BDATACOLUMN *GETCOLUMN(rt::Symbol name) const { return GETCOLUMN(QString::fromStdString(name.name())); }
    BDATACOLUMN *GETCOLUMN(int n) const;
    BDATACOLUMN *GETCOLUMN(const char *name) const { return GETCOLUMN(QString::fromUtf8(name)); }
    // The n-th column on display; null outside 1..COLUMNCOUNT.
    BDATACOLUMN *GETOPENCOLUMN(int n) const;
    std::vector<BDATACOLUMN *> COLUMNLIST() const;
    int COLUMNCOUNT() const { return int(m_columns.size()); }
    ColumnRef columnRef(int n) const;
    // Appends a column of the attached server (a column class of one's own); FALSE without
    // a server or for a field position the server does not have.
    bool ADDCOLUMN(ColumnRef column);

    // --- look and selection
    int CURRENTMODE() const { return m_currentMode; }
    void CURRENTMODE(int mode);
    GridLinesRef GRID() const { return m_gridLines; }
    void GRID(GridLinesRef lines);
    // #SINGLE: at most one row (the current one) is selected; #NONE: none. The other
    // arguments are the kit's and unused.
    void SELECTIONSET(rt::Symbol mode, int = 0, int = 1, const rt::Value & = {});
    rt::Symbol SELECTIONMODE() const { return m_selectionMode; }
    // The selected records: the current row's in #SINGLE, none otherwise.
    std::vector<long long> SELECTEDRECNOS();
    void ENABLECAPTIONCLICK(bool on) { m_captionClick = on; }
    bool captionClickEnabled() const { return m_captionClick; }
    // The record number of the current row (the server's); 0 without a server.
    long long CURRENTRECNO() const;

    // Re-reads the visible rows from the server now.
    void REFRESH();
    // Repaints (re-reading first when the rows are stale).
    void REDRAW();

    // --- in-place editing of the current cell
    // Opens an edit on the current row's cell of the current column (the first editable
    // column when the current one is not); FALSE when no column is editable or there is
    // no current row. An open edit stays open.
    bool EDIT();
    // The open edit; null when none.
    CONTROL *EDITCONTROL() const { return m_editor.get(); }
    // Closes the edit; with `write` its value goes to the server's field (FIELDPUT) when
    // it changed. FALSE when nothing was open or the server refused the value.
    bool EDITCLOSE(bool write = true);
    BDATACOLUMN *CURRENTCOLUMN() const { return GETCOLUMN(m_currentColumn); }
    void CURRENTCOLUMN(int n);
    int currentColumnNumber() const { return m_currentColumn; }
    // The grid whose cell edit `editor` is; null for any other control.
    static BBROWSER *gridOf(const CONTROL *editor);

    // --- what the user does (the widget calls these; tests drive the grid through them)
    // A click on visible row `row` (from 0), column n: moves the server there, ROWSELECT.
    void clickRow(int row, int column = 0);
    // A click on the caption of column n: CAPTIONCLICK when enabled.
    void clickCaption(int column);
    // Moves the current row by n (a line or page step); keepRow keeps its place on screen.
    void moveBy(int rows, bool keepRow = false);
    void goTop();
    void goBottom();
    // Moves to the fraction (0..1) of the order, as a drag of the scroll bar's thumb.
    void scrollToFraction(double fraction);

    // --- the rows on display (re-read first when stale)
    const grid::RowWindow &rows();
    int visibleRowCount() { return rows().rowCount(); }
    // Text of visible row `row` (from 0) in column n.
    QString cellText(int row, int column);
    long long rowRecno(int row) { return rows().recno(row); }
    // The position of the scroll bar's thumb, 0..1.
    double scrollFraction() const { return m_scrollFraction; }
    grid::GridView *view() const;
    int rowHeight() const;
    // Rows that fit on the widget.
    int capacity() const;

    // After the user resized or moved a column (by its caption); the defaults do nothing.
    virtual void COLUMNRESIZE(grid::ColumnEvent &event);
    virtual void COLUMNMOVED(grid::ColumnEvent &event);
    void userResizedColumn(int column);
    void userMovedColumn(int column);

    // dbf::Client
    rt::Value NOTIFY(int kind, const rt::Value &description) override;

    // Column changes (captions, widths, styles) reach the widget through here.
    void columnChanged(const BDATACOLUMN *column);
    // Font and colours of the columns' cells.
    void applySetting(const QString &name, const QJsonValue &value) override;

private:
    void release();
    void markStale(int preferredRow = kKeepRow);
    // Re-reads stale rows. Unless forced it does not move a server whose buffer holds
    // changes not yet written (a dialog's FIELDPUT): a move would write them.
    void syncNow(bool force = false);
    void afterUserMove();
    void updateScrollFraction();
    QRect cellRect(int row, int column) const;
    void retireEditor();

    static constexpr int kKeepRow = -1;
    std::shared_ptr<DBSERVER> m_server;
    std::vector<ColumnRef> m_columns;
    grid::RowWindow m_rows;
    bool m_stale = true;
    int m_preferredRow = kKeepRow;
    bool m_ownMove = false;
    bool m_bufferChanged = false; // a FIELDPUT since the server last moved
    std::unique_ptr<QTimer> m_syncTimer;
    std::unique_ptr<QTimer> m_exactTimer; // the exact thumb place after an estimated one
    int m_currentMode = 0;
    GridLinesRef m_gridLines;
    rt::Symbol m_selectionMode;
    bool m_captionClick = false;
    int m_currentColumn = 1;
    double m_scrollFraction = 0;
    std::unique_ptr<CONTROL> m_editor;
    ColumnRef m_editColumn;
    long long m_editRecno = 0;
    std::vector<std::unique_ptr<CONTROL>> m_retired;
};
