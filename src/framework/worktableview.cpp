#include "framework/worktableview.h"

#include "data/records.h"
#include "framework/busyguard.h"
#include "framework/dtawindow.h"
#include "platform/dbf/dbserver.h"
#include "platform/grid/bbrowser.h"
#include "platform/gui/textbox.h"

#include <QStringList>

#include <optional>

namespace framework {

WorkTableView::WorkTableView(DTAWINDOW &window, TableFactory makeTable, Emptying emptying)
    : m_window(window), m_makeTable(std::move(makeTable)), m_emptyOnClose(emptying == Emptying::WhicheverWay),
      m_run(window,
            [this](WorkTableRun &run) {
                if (m_emptyOnClose)
                    emptyHeld(run);
            }),
      m_shown(window)
{
}

void WorkTableView::ShownTable::release()
{
    if (table)
        data::closeRead(*table); // only read by the grid
}

bool WorkTableView::open(BBROWSER &grid, BrowseColumns columns, const QString &order)
{
    m_grid = &grid;
    std::shared_ptr<DBSERVER> table = m_makeTable();
    if (!table || !table->USED()) {
        showError(table ? table->ERRORMESSAGE() : QString());
        return false;
    }
    m_shown.table = table;
    table->SUSPENDNOTIFICATION();
    static_cast<void>(useColumns(grid, table, columns)); // a refused table shows no rows
    // Without the tag (a bag not yet built) the grid shows the table in record order.
    static_cast<void>(table->SETORDER(rt::Value(order)));
    table->ORDERSCOPE(0);
    table->ORDERSCOPE(1);
    static_cast<void>(table->GOTOP()); // an empty or unreadable table shows no rows
    table->RESETNOTIFICATION();
    grid.SELECTIONSET(rt::Symbol("SINGLE"), 0, 1);
    refresh();
    return true;
}

bool WorkTableView::claim()
{
    std::shared_ptr<DBSERVER> work = m_makeTable();
    if (!work || !work->USED()) {
        showError(work ? work->ERRORMESSAGE() : QString());
        return false;
    }
    if (m_run.inUseElsewhere(*work)) {
        WARNINGBOX(&m_window, QStringLiteral("Achtung"), WorkTableRun::inUseText(*work)).SHOW();
        data::closeRead(*work); // opened for the search only
        return false;
    }
    m_freshLock = !m_run.held();
    if (dbf::Status s = m_run.begin(*work); !s.isOk()) {
        data::closeRead(*work); // nothing of it was written
        showError(dbf::germanMessage(s));
        return false;
    }
    m_work = std::move(work);
    return true;
}

RunOutcome WorkTableView::fillClaimed(const Fill &fill, const Step &step)
{
    RunOutcome outcome;
    if (!m_work) {
        outcome.failure = dbf::germanMessage(dbf::Status(dbf::Code::Io, {}, "work table not claimed"));
        return outcome;
    }
    const std::shared_ptr<DBSERVER> work = std::move(m_work);
    const dbf::Status status = m_run.finish(*work, fill(*work, step));
    // A search that took the lock and failed leaves nothing to hold.
    if (!status.isOk() && m_freshLock)
        m_run.release();
    data::closeRead(*work); // the search committed or reported its rows
    if (!status.isOk())
        outcome.failure = dbf::germanMessage(status);
    return outcome;
}

void WorkTableView::prepare(RunSpec &spec, Fill fill)
{
    spec.claim = [this] { return claim(); };
    const bool stepped = !spec.progressCaption.isEmpty();
    spec.service = [this, fill = std::move(fill), stepped](RerunChoice, RunProgress &progress) {
        return fillClaimed(fill, stepped ? progress.callback() : Step());
    };
}

bool WorkTableView::run(const QString &progressCaption, long long total, Fill fill, std::vector<CONTROL *> buttons)
{
    RunSpec spec;
    spec.caption = QStringLiteral("Achtung");
    spec.progressCaption = progressCaption;
    spec.progressTotal = total;
    spec.buttons = std::move(buttons);
    prepare(spec, std::move(fill));
    const bool done = runStep(m_window, spec) == RunEnd::Done;
    refresh();
    return done;
}

bool WorkTableView::mayRead()
{
    // A window without a grid asks through a server of its own.
    std::shared_ptr<DBSERVER> table = m_shown.table ? m_shown.table : m_makeTable();
    const bool elsewhere = table && table->USED() && m_run.inUseElsewhere(*table);
    if (elsewhere)
        WARNINGBOX(&m_window, QStringLiteral("Achtung"), WorkTableRun::inUseText(*table)).SHOW();
    if (table != m_shown.table && table)
        data::closeRead(*table); // opened for the question only
    return !elsewhere;
}

void WorkTableView::emptyHeld(WorkTableRun &run)
{
    std::shared_ptr<DBSERVER> work = m_makeTable();
    std::optional<QString> failure;
    {
        Hourglass hourglass(m_window);
        if (work && work->USED()) {
            if (dbf::Status s = run.leave(*work); !s.isOk())
                failure = dbf::germanMessage(s); // what cannot be deleted goes with the next run
            data::closeRead(*work);              // emptied or reported
        } else {
            run.release();
        }
    }
    refresh();
    if (failure)
        showError(*failure);
}

void WorkTableView::discard()
{
    if (m_run.held())
        emptyHeld(m_run);
    refresh();
}

void WorkTableView::refresh()
{
    if (!m_grid)
        return;
    m_grid->REDRAW();
    m_grid->REFRESH();
}

void WorkTableView::showError(const QString &text)
{
    ERRORBOX(&m_window, text).SHOW();
}

} // namespace framework
