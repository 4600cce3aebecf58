#include "framework/worktablerun.h"

#include "data/records.h"
#include "framework/tablewrite.h"
#include "platform/dbf/dbserver.h"
#include "platform/gui/textbox.h"

#include <QFileInfo>

namespace framework {

dbf::Status deleteAllRows(DBSERVER &table)
{
    if (!table.USED())
        return failureOf(table, "work table not open");
    // In record order no scope applies, so every row is reached.
    const int order = table.INDEXORD();
    if (!table.SETORDER(rt::Value(0)))
        return failureOf(table, "record order not selected");
    const bool deleted = table.DELETEALL();
    dbf::Status status = deleted ? dbf::Status::ok() : failureOf(table, "rows not deleted");
    static_cast<void>(table.UNLOCK()); // the file lock of DELETEALL; nothing else is held
    if (order != 0 && !table.SETORDER(rt::Value(order)) && status.isOk())
        status = failureOf(table, "order not restored");
    if (!table.GOTOP() && !table.EOF_() && status.isOk())
        status = failureOf(table, "work table not read");
    return status;
}

dbf::Status WorkTableRun::begin(DBSERVER &table)
{
    if (!table.USED())
        return failureOf(table, "work table not open");
    const bool fresh = !held();
    if (fresh) {
        auto lock = data::WorkTableLock::acquire(data::pathOf(table));
        if (!lock)
            return lock.status();
        m_lock = std::move(lock.value());
    }
    // Rows of a taker that never closed, or of this guard's earlier run, go first.
    dbf::Status status = deleteAllRows(table);
    if (!status.isOk() && fresh)
        m_lock.release();
    return status;
}

dbf::Status WorkTableRun::finish(DBSERVER &table, const dbf::Status &fillStatus)
{
    dbf::Status status = fillStatus;
    if (status.isOk() && !table.COMMIT())
        status = failureOf(table, "work table not committed");
    static_cast<void>(table.UNLOCK()); // the appended rows' record locks
    if (!status.isOk()) {
        // A part of a result would pass for the whole: it goes. A refused delete is
        // answered by the first failure, which the caller reports.
        static_cast<void>(deleteAllRows(table));
        return status;
    }
    if (!table.GOTOP() && !table.EOF_())
        return failureOf(table, "work table not read");
    return status;
}

dbf::Status WorkTableRun::run(DBSERVER &table, const std::function<dbf::Status(DBSERVER &)> &fill)
{
    const bool fresh = !held();
    if (dbf::Status status = begin(table); !status.isOk())
        return status;
    dbf::Status status = finish(table, fill(table));
    if (!status.isOk() && fresh)
        m_lock.release();
    return status;
}

dbf::Status WorkTableRun::leave(DBSERVER &table)
{
    if (!held())
        return dbf::Status::ok();
    dbf::Status status = deleteAllRows(table);
    m_lock.release();
    return status;
}

bool WorkTableRun::inUseElsewhere(DBSERVER &table) const
{
    return !held() && data::WorkTableLock::heldElsewhere(data::pathOf(table));
}

QString WorkTableRun::inUseText(DBSERVER &table)
{
    return data::workTableInUseText(QFileInfo(QString::fromStdString(data::pathOf(table))).fileName());
}

bool takeWorkTable(WINDOW &window, data::WorkTableLock &lock, const std::string &path, const QString &inUseCaption,
                   const std::function<bool()> &empty)
{
    const bool fresh = !lock.held();
    if (fresh) {
        auto taken = data::WorkTableLock::acquire(path);
        if (!taken) {
            if (taken.status().code() == dbf::Code::Locked)
                WARNINGBOX(&window, inUseCaption,
                           data::workTableInUseText(QFileInfo(QString::fromStdString(path)).fileName()))
                    .SHOW();
            else
                ERRORBOX(&window, dbf::germanMessage(taken.status())).SHOW();
            return false;
        }
        lock = std::move(taken.value());
    }
    // Every run starts on an empty table, also after a run whose clean-up was refused.
    if (!empty()) {
        if (fresh)
            lock.release();
        return false;
    }
    return true;
}

std::string workTableFile(const DBSERVER *shown)
{
    return shown ? data::pathOf(*shown) : std::string();
}

std::optional<QString> emptyThrough(DBSERVER &work)
{
    const bool ok = work.USED() && work.DELETEALL();
    std::optional<QString> error;
    if (!ok)
        error = work.ERRORMESSAGE();
    data::closeRead(work); // DELETEALL wrote or reported already
    return error;
}

} // namespace framework
