// Moving a donor to the former donors: the donor's record is copied into ExSpende.dbf with
// today as exit date and then marked deleted in Spender.dbf. The record is locked through a
// server of its own (an edit dialog holds its donor through the browser's server, so that
// lock must count against it) from before the copy until after the delete, and the donor
// is deleted only after the former-donor record is written: never lost, never kept twice.
#pragma once

#include "framework/personrecords.h"
#include "platform/dbf/dbserver.h"
#include "platform/runtime/date.h"

#include <QString>

class WINDOW;

namespace donors {

// The fields copied from SPENDER into EXSPENDE, in the order they are written; AUSTR, the
// exit date, comes between EINTR and FUNKTION. BEITRAG, the donation of one period, comes
// last, so the former donor's view shows what he gave. IBAN, BIC and the mandate stay
// behind (ExSpende.dbf has no fields for them).
extern const char *const kFormerDonorFields[23];

using MoveOutcome = framework::MoveOutcome;

// Moves the donor on which `spender` stands. Moved: the EXSPENDE record is written, the donor
// marked deleted and `spender` stands on the donor before it in its order (on the first
// one when the first went). Locked: another holder has the record; Gone: deleted meanwhile;
// Failed: the copy could not be written. On anything but Moved neither table changed.
// REQUIRES: `spender` stands on a live record.
MoveOutcome moveCurrentDonor(DBSERVER &spender, rt::Date today);

// "Spender <Vorname> <Name> wirklich löschen?"
QString moveQuestion(DBSERVER &spender);

// Asks, moves and reports to the user, for the donor browser.
void moveToFormerDonors(WINDOW &browser, DBSERVER &spender);

} // namespace donors
