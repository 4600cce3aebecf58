// The part of a search-and-list window that fills a work table and shows it in a grid
// (dunning lists, cashier lists, members not collected, debit labels): the grid's own
// server of the table, the runs that fill it under the table's lock, and the leaving that
// empties it. The window keeps the lock from its first run until it closes, so another
// window or workstation that wants the table is told it is in use and changes nothing;
// "Zurück" empties the table, a close through the frame leaves the rows for the next run.
#pragma once

#include "framework/searchbrowser.h"
#include "framework/worktablerun.h"

#include <QString>

#include <functional>
#include <memory>

class BBROWSER;
class DBSERVER;
class DTAWINDOW;

namespace framework {

class WorkTableView
{
public:
    using TableFactory = std::function<std::shared_ptr<DBSERVER>()>;
    // A progress step with its text; an empty text keeps the line of the last step.
    using Step = std::function<void(const QString &text)>;

    WorkTableView(DTAWINDOW &window, TableFactory makeTable) : m_window(window), m_makeTable(std::move(makeTable)) {}

    // Gives the grid a server of the table with the columns (captions, widths, none
    // editable, single-row selection) in `order` without scope. FALSE after an error box
    // when the table cannot be opened (the window then closes).
    bool open(BBROWSER &grid, BrowseColumns columns, const QString &order);

    // One run: hourglass and a progress dialog of `total` steps (none for an empty
    // caption; `fill` then gets an empty step); claims the table (its
    // lock and an empty table), lets `fill` append through a server of its own, commits,
    // and refreshes the grid. A table held elsewhere is reported and left alone; a failed
    // run is reported and leaves the table empty. TRUE when the run went through.
    bool run(const QString &progressCaption, long long total,
             const std::function<dbf::Status(DBSERVER &work, const Step &step)> &fill);

    // TRUE when the table may be read for printing or counting: this window holds it, or
    // nobody does. Otherwise the in-use box is shown.
    bool mayRead();
    // "Zurück": empties the table (when this window holds it) and gives the lock back.
    void leave();
    // A close through the frame: the lock goes, the rows stay; the grid lets go of its server.
    void close();

    bool holdsTable() const { return m_run.held(); }
    DBSERVER *table() const { return m_table.get(); }
    void refresh();

private:
    void showError(const QString &text);

    DTAWINDOW &m_window;
    TableFactory m_makeTable;
    std::shared_ptr<DBSERVER> m_table; // the grid's
    BBROWSER *m_grid = nullptr;
    WorkTableRun m_run;
};

} // namespace framework
