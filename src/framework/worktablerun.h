// The run guard of a work table (GEBLIST, MITHILF, BEITHILF, BEITKASS, SPENDERHILF): a run
// that fills one takes the table's work-table lock first, starts from an empty table and,
// when it fails, leaves the table empty again, never half filled. A window that shows what
// it filled keeps the guard as a member and so holds the lock until it closes; another
// window or workstation that wants the same table is told it is in use.
// Invariant: rows are deleted only while this guard holds the lock, so a window never
// empties a table that someone else is filling.
// REQUIRES: the holder keeps a server on the table open while the guard holds the lock, so
// a pack cannot replace the file beneath it (data/worktablelock.h).
#pragma once

#include "data/records.h"
#include "data/worktablelock.h"
#include "platform/dbf/status.h"

#include <QString>

#include <functional>
#include <optional>
#include <string>

class DBSERVER;
class WINDOW;

namespace framework {

class WorkTableRun
{
public:
    WorkTableRun() = default;
    WorkTableRun(WorkTableRun &&) noexcept = default;
    WorkTableRun &operator=(WorkTableRun &&) noexcept = default;
    // Gives the lock back; rows left in the table are emptied by the next taker.
    ~WorkTableRun() = default;

    // Claims the table `table` is open on: takes its lock unless this guard holds it
    // already, then marks every row deleted. Locked when another window or workstation
    // holds the table; on any failure a lock taken by this call is given back.
    [[nodiscard]] dbf::Status begin(DBSERVER &table);
    // Ends a run begun with begin(): commits `table` and gives its record locks back. When
    // `fillStatus` or the commit failed, every row goes again, so the table never holds a
    // part of a result; the lock stays held as before. Answers the first failure.
    [[nodiscard]] dbf::Status finish(DBSERVER &table, const dbf::Status &fillStatus);
    // begin, fill, finish. `fill` appends the rows and answers how it went. When the lock
    // was taken by this run and the run failed, it is given back.
    [[nodiscard]] dbf::Status run(DBSERVER &table, const std::function<dbf::Status(DBSERVER &)> &fill);
    // Empties the table and gives the lock back, when this guard holds it; otherwise does
    // nothing. The lock is given back also when the rows cannot be deleted.
    dbf::Status leave(DBSERVER &table);
    // Gives the lock back without touching the rows.
    void release() { m_lock.release(); }

    bool held() const { return m_lock.held(); }

    // TRUE when another holder than this guard has the lock of the table `table` is open on.
    bool inUseElsewhere(DBSERVER &table) const;
    // The message for a table in use elsewhere, naming its file (Mithilf.dbf).
    static QString inUseText(DBSERVER &table);

private:
    data::WorkTableLock m_lock;
};

// Marks every row of the table deleted, whatever its current order and scope (both are
// restored afterwards), and gives the record locks back. The caller holds the table's lock.
[[nodiscard]] dbf::Status deleteAllRows(DBSERVER &table);

// Takes the work table at `path` for a search window's run: its lock into `lock` unless
// `lock` holds it already, then `empty` (which reports its own failure) empties it. A table
// in use elsewhere gets the warning `inUseCaption` / "... wird gerade benutzt", another
// refused lock an error box; a lock taken here goes again when `empty` fails. TRUE when the
// table is held and empty.
bool takeWorkTable(WINDOW &window, data::WorkTableLock &lock, const std::string &path, const QString &inUseCaption,
                   const std::function<bool()> &empty);

// The file of the work table: that of `shown` (the grid's server) when it has one, else
// that of a server of `Table` opened for its path only; empty when neither has one.
std::string workTableFile(const DBSERVER *shown);
template <class Table> std::string workTablePathOf(const DBSERVER *shown)
{
    if (std::string path = workTableFile(shown); !path.empty())
        return path;
    Table work;
    const std::string path = workTableFile(&work);
    data::closeRead(work); // opened for its path only
    return path;
}

// Marks every row of the work table deleted (DELETEALL) through a server of `Table` of its
// own, which is closed again; nothing on success, else the German reason. The caller holds
// the table's lock, or nobody does.
std::optional<QString> emptyThrough(DBSERVER &work);
template <class Table> std::optional<QString> emptyWorkTable()
{
    Table work;
    return emptyThrough(work);
}

} // namespace framework
