// The donor SEPA runs as services: the monthly run collects the monthly donors ("P"), the
// quarterly run the quarterly ones ("Q"), each the donors who pay by bank debit ("BLA") and
// hold no donation for the period yet. The search selects them into debit work records; the
// donations are booked only when the file is written, so a run whose file is never made books
// nothing, and a file that fails (or a step cut off) takes its bookings back. Windows and
// benchmarks call these.
#pragma once

#include "core/periodtext.h"
#include "debits/sepafile.h"
#include "debits/sepasearch.h"
#include "platform/dbf/status.h"

#include <functional>
#include <optional>
#include <vector>

namespace debits {

enum class DonorSepaRun {
    Monthly,   // ZAHLWEISE "P", booked under MONAT
    Quarterly, // ZAHLWEISE "Q", booked under VIERTEL
};

// The period of a run with its text as stored ("07.2025" in MONAT, "3.2016" in VIERTEL).
struct DonorSepaPeriod
{
    DonorSepaRun run = DonorSepaRun::Monthly;
    core::Period period;
    QString text;
};

// The period of the typed text; nothing when it is no month ("mm.yyyy") or quarter
// ("q.yyyy") as the run needs.
std::optional<DonorSepaPeriod> donorSepaPeriod(DonorSepaRun run, const QString &typed);
// The German message for a text donorSepaPeriod refuses; empty when it is fine.
QString donorSepaPeriodProblem(DonorSepaRun run, const QString &typed);

// KLIENT2 of the monthly run: "Spende Juli 2025".
QString monthlyDonationText(const core::Period &month);

// The share of a quarter a quarterly donor who entered on `entry` (empty: long ago) is due
// for: all three months when he entered before the quarter, the months from his entry month
// to the quarter's end when he entered within it, none when he entered after it. `period`
// names the months ("Januar-Maerz", "Juni"); empty when none is due.
struct QuarterShare
{
    int months = 0;
    QString period;
};
QuarterShare quarterShare(int year, int quarter, const rt::Date &entry);

// What a donor search did besides the rows and refusals of every SEPA search.
struct DonorSepaSelection
{
    SepaSelection selection;
    long long donorsRead = 0;
    long long alreadyBooked = 0; // due, but holding the period's donation
    long long notYetEntered = 0; // of the run's code, but entered after the period
};

// The search over every donor of Spender.dbf in name order (progress text per donor:
// "Spender <Name> wird überprüft") into the work table `work` (open, held and empty).
// Selected: KASSIERER "BLA" and ZAHLWEISE "P" or "Q" (trimmed, in any case), BEITRAG above
// zero, no donation of the period in MONAT or VIERTEL (compared trimmed), no entry date after
// the period. Names are transliterated for the bank; a debit the file of `input.version`
// could not hold is listed, not appended (appendCheckedDebit). Books nothing.
DonorSepaSelection selectDonorDebits(DBSERVER &work, const DonorSepaPeriod &period, const SepaSearchInput &input,
                                     const SepaProgressStep &progress = {});

// What a file step booked and what it left out.
struct DonorSepaFileResult
{
    SepaFileResult file;            // the file step; `file.error` set when it failed
    QList<RefusedDebit> leftOut;    // not written and not booked: data, booked meanwhile, locked
    long long booked = 0;           // donations booked (and kept) for the file
    bool bookingsTakenBack = false; // the file failed after booking: the donations were deleted again
    bool bookingsLeft = false;      // the step failed and some of its donations could not be deleted
    QString error;                  // the German reason when nothing was written
    QString earlierRun;             // what finishing a step cut off before did, to be told

    bool ok() const { return error.isEmpty(); }
};

// Where a file step stands, told to its `reached` callback (a test stops it there).
enum class DonorSepaStep {
    BatchBooked, // a batch of donations is on disk
    Booked,      // every donation is booked, the file not yet written
    Copied,      // the file is in the transfer directory, its hand-over not yet noted
    Delivered,   // the hand-over is noted, the counter not yet moved
    Counted,     // the counter moved on, the step not yet closed
};
using DonorSepaSteps = std::function<void(DonorSepaStep)>;

// The file step of a donor run: the debits the version may carry are booked as donations
// (one per donor, by person number, each while the donor's record is locked; a donor booked
// for the period meanwhile or locked by another user is left out), then the file is written
// through createSepaFile. When the file fails, the donations of this step are deleted again,
// so a period is booked exactly when its file exists; a file delivered to the transfer
// directory whose next number alone could not be stored keeps them (the bank collects it).
// What the step may book is noted beside Spenden.dbf before the first booking, and its file
// before the file is written, so a step cut off is finished by finishCutOffDonorSepaRun (the
// step itself calls it first, asking `request.askDelivered`).
// REQUIRES: the caller holds the donation run lock, so no other run books in between.
DonorSepaFileResult createDonorSepaFile(const DonorSepaPeriod &period, const SepaFileRequest &request,
                                        const QList<SepaDebit> &debits, const DonorSepaSteps &reached = {});

// What finishing a file step cut off did.
struct DonorSepaRecovery
{
    bool found = false;     // a step of the run had been cut off
    bool delivered = false; // its file had reached the bank (or the user says so): its bookings stay
    bool takenBack = false; // its bookings were deleted
    bool undecided = false; // its file may have reached the bank, the user decides later: all stays
    long long bookings = 0; // taken back, or kept
    QString periodText;
    QString message; // the German report of what was done; empty when there is nothing to tell
    QString error;   // why it could not be finished; its note stays for the next try

    bool ok() const { return error.isEmpty(); }
};

// Finishes the file step of `run` that was cut off: its file reached the transfer directory
// (the note says so, or the very bytes noted lie there), then its donations stay and a
// counter it did not move yet is moved past the file's number. A file written beside
// MITGLIED.INI but not in the transfer directory may have been taken away by the bank's
// program: `ask` decides (delivered: as above; not delivered: the file is made void and the
// donations are deleted; undecided, or no `ask`: everything stays, `error` says why). A file
// never written: the donations it booked are deleted, so a new search selects their donors
// again. A note that does not check is refused with nothing changed. Nothing to do when no
// step was cut off.
// REQUIRES: the caller holds the donation run lock, so the step is not running elsewhere.
DonorSepaRecovery finishCutOffDonorSepaRun(DonorSepaRun run, const AskDelivered &ask = {});

// Why no file of `number` may be written while a donor step cut off holds a file of that
// number still to be decided on (it may have gone to the bank), or while a donor note that
// may name it cannot be read; empty when none does. The file numbers of all SEPA runs are
// one counter, so every file step asks before it writes.
QString donorSepaNumberWaiting(int number);

} // namespace debits
