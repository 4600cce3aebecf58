// Moving a member to the former members: the member's record is copied into Aust.dbf
// with today as exit date and then marked deleted in Mitglied.dbf. The record stays
// locked from before the copy until after the delete, and the member is deleted only
// after the former-members record is written, so a member is never lost nor kept twice.
#pragma once

#include "framework/personrecords.h"
#include "platform/dbf/dbserver.h"
#include "platform/runtime/date.h"

#include <QString>

#include <memory>

class WINDOW;

namespace members {

// The fields copied from MITGLIED into AUST, in the order they are written; AUSTR, the
// exit date, comes between EINTR and FUNKTION.
extern const char *const kFormerMemberFields[22];

using MoveOutcome = framework::MoveOutcome;

// Moves the current member of `mitglied` to Aust.dbf. Moved: the AUST record is written,
// the member marked deleted and the server stands on the member before it in the current
// order (on the first one when the first went). Locked: another holder has the record;
// Gone: the member was deleted meanwhile; Failed: the copy could not be written. On
// anything but Moved neither table has changed. The record lock is released in all cases.
// REQUIRES: the server stands on a live record.
MoveOutcome moveCurrentMember(DBSERVER &mitglied, rt::Date today);

// The question before the move: "Mitglied <Vorname> <Name> wirklich löschen?".
QString moveQuestion(DBSERVER &mitglied);

// Asks, moves and reports to the user (lock message, German error) for the browser.
void moveToFormerMembers(WINDOW &browser, DBSERVER &mitglied);

// After a record went: one back in the current order, or the first record when the first
// one went (shared with the donor browsers).
using framework::standAfterDelete;

} // namespace members
