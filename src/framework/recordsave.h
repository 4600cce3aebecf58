// The one save path of a record a dialog shows (the organisation record, the reference
// records, and any dialog of a subsystem that stores one record): the record is locked
// before anything is written, the fields go into the buffer, the record is committed, and
// a refused step leaves the file as it was (a new record is blanked and taken back, an
// existing one gets its old values back). A refused lock says why: another holder's edit,
// or the table's own reason (a table opened read-only, a damaged file).
#pragma once

#include "framework/tablewrite.h"
#include "platform/runtime/symbol.h"
#include "platform/runtime/value.h"

#include <QString>

#include <functional>
#include <utility>
#include <vector>

class DBSERVER;
class WINDOW;

namespace framework {

inline constexpr const char *kLockedCaption = "Achtung";
inline constexpr const char *kLockedText = "Datensatz wird gerade bearbeitet";

// Field values of a record buffer, for putting the buffer back after a refused write
// before anything reaches the file.
class RecordSnapshot
{
public:
    // Every field of the record `server` stands on.
    static RecordSnapshot ofRecord(DBSERVER &server);
    // The fields `fields` of it.
    static RecordSnapshot ofFields(DBSERVER &server, const std::vector<rt::Symbol> &fields);
    // Puts the values back into the buffer; a field the server refuses is skipped (the
    // buffer is dropped by the caller's next move anyway).
    void restore(DBSERVER &server) const;

private:
    std::vector<std::pair<rt::Symbol, rt::Value>> m_values;
};

// The answer to a refused record lock of `server`, whose failed lock left `refusal`:
// kLockedText (status Locked) when another holder has the record, else the table's own
// reason.
WriteResult lockRefused(const dbf::Status &refusal);
// True when the failure is the record lock of another holder.
bool isLockConflict(const WriteResult &result);

// Puts the dialog's values into the server's record buffer; a refusal stops the save.
using RecordWriter = std::function<WriteResult(DBSERVER &)>;

// Writes into record `recno` of `server` (0: a record appended for it) under that record's
// lock and commits. On failure nothing of the write stays in the file and the answer says
// why: kLockedText while another holder has the record, a gone record, a refused lock,
// field or commit with the table's reason. An appended record that is refused is blanked
// before it is taken back, so no typed value stays in the file. The record's lock is given
// back in every case, unless `lockHeld` says the caller holds it already (a dialog that
// locked its record when it showed it): then the caller keeps it.
WriteResult saveRecord(DBSERVER &server, long long recno, const RecordWriter &write, bool lockHeld = false);

// Puts `blank` (the snapshot taken right after the append) back into the buffer, marks
// the record deleted and commits it: a refused new record leaves no typed value behind.
// Answers the first refusal.
WriteResult takeBackNewRecord(DBSERVER &server, const RecordSnapshot &blank);

// Shows a refused save: the lock box ("Achtung", kLockedText) for a lock conflict, else a
// warning with `caption`, `text` and the reason on the next line.
void reportSaveFailure(WINDOW *owner, const WriteResult &result, const QString &caption, const QString &text);

// Deletes the record `server` stands on under its lock (the lock goes back before the
// server moves on). A refused lock gets the box reportSaveFailure shows for it, a refused
// delete "Der Datensatz wurde nicht gelöscht." with the table's reason; FALSE then.
bool deleteCurrentRecord(WINDOW &window, DBSERVER &server);

// Has the sender's owner (the shell) pass `message` to its other registered windows.
void broadcastToOwner(WINDOW &sender, const char *message);

} // namespace framework
