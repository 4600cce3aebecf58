// The part of a search-and-list window that fills a work table and shows it in a grid
// (birthday and jubilee lists, dunning lists, cashier lists, members not collected, debit
// labels): the grid's own server of the table and the searches that fill it under the
// table's lock, through the run step. The window holds the lock from its first search until
// it closes (HeldBy), so another window or workstation that wants the table is told it is
// in use and changes nothing; "Zurück" empties the table, a close through the frame leaves
// the rows for the next run (a window may choose to empty it whichever way).
#pragma once

#include "framework/heldresource.h"
#include "framework/runstep.h"
#include "framework/searchbrowser.h"
#include "framework/worktablerun.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class BBROWSER;
class CONTROL;
class DBSERVER;
class DTAWINDOW;

namespace framework {

class WorkTableView
{
public:
    using TableFactory = std::function<std::shared_ptr<DBSERVER>()>;
    // A progress step with its text; an empty text keeps the line of the last step.
    using Step = std::function<void(const QString &text)>;
    // Appends a search's rows to `work`; null `step` when the search shows no progress.
    using Fill = std::function<dbf::Status(DBSERVER &work, const Step &step)>;
    // Which closings of the window empty the table it holds.
    enum class Emptying {
        ByZurueck,    // only after emptyOnClose() ("Zurück"); the frame's close keeps the rows
        WhicheverWay, // every closing
    };

    WorkTableView(DTAWINDOW &window, TableFactory makeTable, Emptying emptying = Emptying::ByZurueck);

    // Gives the grid a server of the table with the columns (captions, widths, none
    // editable, single-row selection) in `order` without scope. FALSE after an error box
    // when the table cannot be opened (the window then closes).
    bool open(BBROWSER &grid, BrowseColumns columns, const QString &order);

    // Sets `spec`'s claim and service for a search: the claim takes the table (its lock and
    // an empty table; a table held elsewhere is told, "... wird gerade benutzt"), the
    // service lets `fill` append through a server of its own and commits; a failed fill
    // leaves the table empty, and a lock this search took goes back with it. Set
    // progressCaption first: without one `fill` gets no step.
    void prepare(RunSpec &spec, Fill fill);
    // A search through the run step with the progress dialog `progressCaption` over `total`
    // records (none for an empty caption) and `buttons` disabled meanwhile; the grid is
    // refreshed after it. TRUE when the search went through.
    bool run(const QString &progressCaption, long long total, Fill fill, std::vector<CONTROL *> buttons = {});

    // TRUE when the table may be read for printing or counting: this window holds it, or
    // nobody does. Otherwise the in-use box is shown.
    bool mayRead();
    // A new choice: the rows of the last search go (when this window holds the table), and
    // the lock with them; the grid shows the empty table.
    void discard();
    // "Zurück": the closing that follows empties the table.
    void emptyOnClose() { m_emptyOnClose = true; }

    bool holdsTable() const { return m_run.held(); }
    DBSERVER *table() const { return m_shown.table.get(); }
    void refresh();

private:
    // The grid's server: read only, closed when the window closes so the table is free for
    // a pack as soon as the window is gone.
    struct ShownTable
    {
        std::shared_ptr<DBSERVER> table;
        bool held() const { return table != nullptr; }
        void release();
    };

    bool claim();
    RunOutcome fillClaimed(const Fill &fill, const Step &step);
    void emptyHeld(WorkTableRun &run);
    void showError(const QString &text);

    DTAWINDOW &m_window;
    TableFactory m_makeTable;
    BBROWSER *m_grid = nullptr;
    bool m_emptyOnClose;
    std::shared_ptr<DBSERVER> m_work; // the claimed table's server, from claim to the end of the fill
    bool m_freshLock = false;         // the claim took the lock
    HeldBy<WorkTableRun> m_run;
    HeldBy<ShownTable> m_shown;
};

} // namespace framework
