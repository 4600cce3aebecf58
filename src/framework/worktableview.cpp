#include "framework/worktableview.h"

#include "data/records.h"
#include "framework/dtawindow.h"
#include "framework/progressdialog.h"
#include "platform/dbf/dbserver.h"
#include "platform/grid/bbrowser.h"
#include "platform/gui/graphics.h"
#include "platform/gui/textbox.h"

#include <QStringList>

namespace framework {

namespace {

void showPointer(DTAWINDOW &window, PointerKind kind)
{
    window.POINTER(std::make_shared<::POINTER>(kind));
}

} // namespace

bool WorkTableView::open(BBROWSER &grid, BrowseColumns columns, const QString &order)
{
    m_grid = &grid;
    m_table = m_makeTable();
    if (!m_table || !m_table->USED()) {
        showError(m_table ? m_table->ERRORMESSAGE() : QString());
        m_table.reset();
        return false;
    }
    m_table->SUSPENDNOTIFICATION();
    static_cast<void>(useColumns(grid, m_table, columns)); // a refused table shows no rows
    // Without the tag (a bag not yet built) the grid shows the table in record order.
    static_cast<void>(m_table->SETORDER(rt::Value(order)));
    m_table->ORDERSCOPE(0);
    m_table->ORDERSCOPE(1);
    static_cast<void>(m_table->GOTOP()); // an empty or unreadable table shows no rows
    m_table->RESETNOTIFICATION();
    grid.SELECTIONSET(rt::Symbol("SINGLE"), 0, 1);
    refresh();
    return true;
}

bool WorkTableView::run(const QString &progressCaption, long long total,
                        const std::function<dbf::Status(DBSERVER &work, const Step &step)> &fill)
{
    std::shared_ptr<DBSERVER> work = m_makeTable();
    if (!work || !work->USED()) {
        showError(work ? work->ERRORMESSAGE() : QString());
        return false;
    }
    if (m_run.inUseElsewhere(*work)) {
        WARNINGBOX(&m_window, QStringLiteral("Achtung"), WorkTableRun::inUseText(*work)).SHOW();
        data::closeRead(*work); // opened for the run only
        return false;
    }
    showPointer(m_window, PointerKind::Hourglass);
    dbf::Status status;
    if (progressCaption.isEmpty()) {
        status = m_run.run(*work, [&](DBSERVER &table) { return fill(table, Step()); });
    } else {
        PROGRESSDIALOG progress(&m_window, progressCaption, total);
        progress.SHOW();
        // A step without a text keeps the line of the last one.
        const Step step = [&progress](const QString &text) {
            if (text.isEmpty())
                progress.ADVANCE();
            else
                progress.ADVANCE(text);
        };
        status = m_run.run(*work, [&](DBSERVER &table) { return fill(table, step); });
        progress.ENDPROGRESS();
    }
    data::closeRead(*work); // the run committed or reported its rows
    showPointer(m_window, PointerKind::Arrow);
    refresh();
    if (!status.isOk()) {
        showError(dbf::germanMessage(status));
        return false;
    }
    return true;
}

bool WorkTableView::mayRead()
{
    // A window without a grid asks through a server of its own.
    std::shared_ptr<DBSERVER> table = m_table ? m_table : m_makeTable();
    const bool elsewhere = table && table->USED() && m_run.inUseElsewhere(*table);
    if (elsewhere)
        WARNINGBOX(&m_window, QStringLiteral("Achtung"), WorkTableRun::inUseText(*table)).SHOW();
    if (table != m_table && table)
        data::closeRead(*table); // opened for the question only
    return !elsewhere;
}

void WorkTableView::leave()
{
    if (!m_run.held())
        return;
    std::shared_ptr<DBSERVER> work = m_makeTable();
    showPointer(m_window, PointerKind::Hourglass);
    if (work && work->USED()) {
        if (dbf::Status s = m_run.leave(*work); !s.isOk())
            showError(dbf::germanMessage(s));
        data::closeRead(*work); // emptied or reported
    } else {
        m_run.release();
    }
    showPointer(m_window, PointerKind::Arrow);
    refresh();
}

void WorkTableView::close()
{
    m_run.release();
    // The table is free for a pack as soon as the window is gone.
    if (m_table)
        data::closeRead(*m_table); // only read by the grid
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
