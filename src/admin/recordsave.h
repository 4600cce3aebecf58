// The one save path of the organisation record and the reference records: the record is
// locked before anything is written, the fields go into the buffer, the record is
// committed, and a refused step leaves the file as it was (a new record is taken back, an
// existing one gets its old values back). The dialogs show the result in one place.
#pragma once

#include "framework/tablewrite.h"

#include <QString>

#include <functional>

class DBSERVER;
class WINDOW;

namespace admin {

inline constexpr const char *kLockedCaption = "Achtung";
inline constexpr const char *kLockedText = "Datensatz wird gerade bearbeitet";

// Puts the dialog's values into the server's record buffer; a refusal stops the save.
using RecordWriter = std::function<framework::WriteResult(DBSERVER &)>;

// Writes into record `recno` of `server` (0: a record appended for it) under that record's
// lock and commits. On failure nothing of the write stays in the file and the answer says
// why: kLockedText while another holder has the record, a gone record, a refused field or
// commit with the table's reason. The record's lock is given back in every case, unless
// `lockHeld` says the caller holds it already (a dialog that locked its record when it
// showed it): then the caller keeps it.
framework::WriteResult saveRecord(DBSERVER &server, long long recno, const RecordWriter &write, bool lockHeld = false);

// True when the failure is the record lock of another holder.
bool isLockConflict(const framework::WriteResult &result);

// Shows a refused save: the lock box ("Achtung", kLockedText) for a lock conflict, else a
// warning with `caption`, `text` and the reason on the next line.
void reportSaveFailure(WINDOW *owner, const framework::WriteResult &result, const QString &caption,
                       const QString &text);

} // namespace admin

namespace admin {

// Has the sender's owner (the shell) pass `message` to its other registered windows.
void broadcastToOwner(WINDOW &sender, const char *message);

} // namespace admin
