// The run core: what every run (a booking, a file, a conversion, a search) does below its
// window. It takes the run lock on the run's table, so one run at a time works on every
// workstation; it calls the rerun count under that lock; and it keeps the note of the run
// beside the table (`<runName>.lauf`) from its start until it ran through, so a run cut off
// (a killed workstation) is told at the next open of its window.
//
// One line per run not run through: its `what` alone while it is only begun (the line of
// every note written so far), "gebucht: <what>" once its bookings are written and
// "übergeben: <what>" once its file is handed over. Finished runs leave the note; the last
// one removes the file. The note is written whole under a temporary name, so a cut-off write
// leaves the old one, and a note that cannot be read is refused, never taken as empty.
#pragma once

#include "data/worktablelock.h"
#include "platform/dbf/status.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace data {

// What a run does, for the words its note is told in.
enum class RunKind {
    Booking,    // books dues, donations or receipts: a rerun books only the missing ones
    File,       // writes a file for a bank or another program
    Conversion, // changes stored values in place
    Search,     // fills a work table
};

// How far a run not run through came.
enum class RunStage {
    Begun,
    Booked,    // its bookings are written
    Delivered, // its file is handed over
};

struct RunNoteEntry
{
    QString what;
    RunStage stage = RunStage::Begun;
    bool operator==(const RunNoteEntry &) const = default;
};

// The note of `runName` beside the table `lockPath`.
QString runNotePath(const QString &lockPath, const QString &runName);
// The runs of the note, in the order they were begun; none when there is no note. Io when the
// note is there but cannot be read, Corrupt when its text is not UTF-8.
dbf::Result<QList<RunNoteEntry>> readRunNote(const QString &lockPath, const QString &runName);
// The note's lines as far as they can be read, for the steps that keep check-marked lines
// of their own in a run note and refuse a damaged one themselves.
QStringList runNoteLines(const QString &lockPath, const QString &runName);
// Puts `what` on the note at `stage`, in place of its line when it has one; a run noted
// further than `stage` keeps its line unless `stage` is forced. nullopt takes it off (the file
// goes with its last line). An unreadable note stays as it is and fails.
dbf::Status noteRun(const QString &lockPath, const QString &runName, const QString &what, std::optional<RunStage> stage,
                    bool force = false);

// What the user of the window is told of a run cut off, worded for its kind and stage.
QString unfinishedRunText(RunKind kind, const RunNoteEntry &entry);
// What the user is told when the note of `runName` beside `lockPath` cannot be read.
QString unreadableRunNoteText(const QString &lockPath, const QString &runName);
// What the user is told when the note refused `status`: unreadable, or not written.
QString runNoteFailureText(const dbf::Status &status, const QString &lockPath, const QString &runName);

class RunCore
{
public:
    // No run lock for an empty `lockPath` (a search whose work table the window holds), no
    // note for an empty `runName` (a run that a cut-off cannot leave half done).
    RunCore(QString lockPath, QString runName, QString what);
    ~RunCore();
    RunCore(const RunCore &) = delete;
    RunCore &operator=(const RunCore &) = delete;

    // Takes the run lock at once, without waiting: Locked while another window or
    // workstation holds it. Held until the core goes or unlock().
    dbf::Status lock();
    void unlock();
    // The bookings of the period the run finds already; REQUIRES the lock, so no other run
    // books between the count and the run it decides on. 0 when there is no count.
    dbf::Result<long long> countDone(const std::function<dbf::Result<long long>()> &count) const;

    // Notes the run as begun; when the note cannot be written nothing may run.
    dbf::Status begin();
    // Notes how far the begun run came (booked, delivered).
    dbf::Status reached(RunStage stage);
    // Takes the run off the note: it ran through.
    dbf::Status finish();
    // Nothing of the begun run ran: takes off what begin() put on the note, and leaves the
    // line of an earlier run of the same `what` that was cut off.
    dbf::Status abandon();

    // The whole run without a window: lock, begin, the service, finish when it answers OK
    // (else its note stays). Locked when the run lock is held elsewhere.
    dbf::Status run(const std::function<dbf::Status(RunCore &)> &service);

    const QString &lockPath() const { return m_lockPath; }
    const QString &runName() const { return m_runName; }
    const QString &what() const { return m_what; }

private:
    QString m_lockPath;
    QString m_runName;
    QString m_what;
    std::optional<WorkTableLock> m_lock;
    bool m_notedBefore = false; // begin() found the run on the note already
};

} // namespace data
