// The parts the donor SEPA runs' files share (donorsepa.cpp, donorsepasearch.cpp,
// donorsepabooking.cpp, donorsepanote.cpp, donorsepatakeback.cpp): the run's fields and
// codes, one pass over the donations, taking bookings back, and the step's note.
// Internal to the debits folder; the public interface is donorsepa.h.
#pragma once

#include "data/runjournal.h"
#include "debits/donorsepa.h"

#include <QByteArray>

#include <functional>
#include <optional>
#include <string_view>
#include <unordered_set>
#include <vector>

class DBSERVER;

namespace debits::donorsepa {

core::PeriodKind kindOf(DonorSepaRun run);
// MONAT or VIERTEL.
const char *periodField(DonorSepaRun run);
// ZAHLWEISE "P" or "Q".
QString codeOf(DonorSepaRun run);
// The digits of a text as a number, whatever stands around them.
long long digitsValue(std::string_view text);

// One pass over Spenden.dbf: `visit` gets each donation of the period text (in the run's
// period field) with its person number and its date as stored.
dbf::Status
forEachDonationOf(DonorSepaRun run, const QString &periodText,
                  const std::function<void(long long recno, long long person, std::string_view day)> &visit);
// The person numbers holding a donation of the period.
dbf::Result<std::unordered_set<long long>> personsBooked(const DonorSepaPeriod &period);
// Deletes the donations a failed file step booked; answers whether all of them went.
bool takeBack(DBSERVER &donations, const std::vector<long long> &records);
// "eine Spendenbuchung", "3 Spendenbuchungen".
QString bookingsText(long long n);

// The note of a file step under way, beside Spenden.dbf (a run journal): written before the
// first donation is booked, so a step cut off (a killed workstation) leaves what it may have
// booked; the lines of its file follow before the file is written anywhere. The step takes
// the note off once its file is delivered or its bookings are taken back.
struct Journal
{
    QString periodText;
    rt::Date day;
    long long after = 0; // the donations booked before the step
    std::unordered_set<long long> persons;
    // The file, once its line is there.
    bool hasFile = false;
    NotedSepaFile file; // path, debits, sum and time only from a note of this version
    QByteArray fileHash;
    // The copy reached the transfer directory: the bank's program may take it away from there.
    bool handedOver = false;
};

data::RunJournal journalOf(DonorSepaRun run);
// "Die Notiz … des Laufs kann nicht geschrieben werden. …"
QString journalUnwritten(const QString &path);
// The note's head: period, day, donations before and persons. Empty when written, else why not.
QString writeJournal(const data::RunJournal &note, const Journal &j);
// The file's lines, in one write before the file is written: what it holds, then its mark.
QString noteFile(const data::RunJournal &note, const NotedSepaFile &file, const QByteArray &mark);
// The copy is in the transfer directory.
QString noteHandOver(const data::RunJournal &note);
// The note as read; nothing when it is missing. `damaged` is set when it is there but
// unreadable or does not check.
std::optional<Journal> readJournal(const data::RunJournal &note, bool &damaged);
// The file's mark as the note holds it: this step's, or an earlier version's digest.
QByteArray markOf(QIODevice &file, const QByteArray &asNoted);

} // namespace debits::donorsepa
