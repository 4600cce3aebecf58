// The run step: the presenter of every run window (bookings, files, conversions, searches)
// over the run core (data/runcore.h), which holds the run lock, the rerun count and the
// note. The window gives its texts and callbacks; the step checks the inputs, takes the run
// lock, asks about a rerun, notes the run as begun, blocks input and shows throttled
// progress while the service (or each of its steps) runs, and reports over a free window.
// Every lock and busy state it takes is scoped to the step.
//
// A run that was begun stays on its note until it has run through, so a run cut off (a
// killed workstation, a service that threw) is told at the next start of its window, in the
// words of its kind; for a booking the rerun question then offers to book only what is
// missing.
#pragma once

#include "data/runcore.h"
#include "platform/dbf/status.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class CONTROL;
class PROGRESSDIALOG;
class WINDOW;

namespace framework {

class ProgressSteps;

// What a confirmed run books.
enum class RerunChoice {
    First,       // no booking of the period yet (or the run never asks): everyone
    All,         // "Ja" to the rerun question: everyone again
    OnlyMissing, // "Nur fehlende buchen": only those the period has no booking of yet
};

// The reply of the rerun question's own button.
constexpr int kReplyOnlyMissing = 100;
// Its caption.
QString onlyMissingButtonText();

// The run's progress, throttled to at most about a thousand dialog steps.
// The service also notes through it how far the run came.
class RunProgress
{
public:
    RunProgress(PROGRESSDIALOG &dialog, long long total, data::RunCore *core = nullptr);
    // A run without a progress dialog: steps go nowhere.
    explicit RunProgress(data::RunCore *core = nullptr);
    ~RunProgress();
    RunProgress(const RunProgress &) = delete;
    RunProgress &operator=(const RunProgress &) = delete;
    // One record visited, with its text.
    void step(const QString &text);
    // The same as a plain callback for the services.
    std::function<void(const QString &)> callback();
    // Notes on the run's note that its bookings are written or its file handed over, so a
    // cut-off after it is told so; OK for a run without a note.
    dbf::Status reached(data::RunStage stage);

private:
    std::unique_ptr<ProgressSteps> m_steps;
    data::RunCore *m_core = nullptr;
};

// What the service answers.
struct RunOutcome
{
    // Set when the run stopped: the German text of the error box (the run did not run
    // through, so its note stays for the next start).
    QString failure;
    // Told after a run that ran through: what it wrote, or why it wrote nothing.
    QStringList notes;
    // Warned of after the run either way ("Achtung"): records it had to leave out.
    QStringList warnings;
    // With a failure: the run took back all it began (a file refused before it was
    // written, its rows emptied), so there is nothing to tell at the next start.
    bool leftNothing = false;
};

// One step of a run of several on one button (a search, then the file of what it found).
struct RunPart
{
    long long total = 0; // the progress steps it reports
    std::function<RunOutcome(RerunChoice, RunProgress &)> service;
    // Instead of `service`: steps run in order under the one run lock and the one progress
    // dialog (a progressTotal of 0 adds up their totals); the first failure ends the run, and
    // the notes and warnings of every step that ran are told together.
    std::vector<RunPart> steps;
};

struct RunSpec
{
    QString caption; // caption of every box of the step
    // The table whose run lock keeps to one run at a time on every workstation; empty for a
    // step that takes no run lock (a search whose work table the window holds, see claim).
    QString lockPath;
    QString busyElsewhere; // told when another window or workstation holds the run lock
    // Names the note of a run begun ("Quartbuch"), one per window; empty for a run that
    // changes nothing a cut-off could leave half done (a search, a list): then no note.
    QString runName;
    QString what; // the run in the note's words: "2.2016, Verein Nord, Kassierer K1"
    // The German problem of the inputs, empty when they can run. Nothing is locked or read
    // before it is empty.
    std::function<QString()> check;
    // How many bookings of this period are there already; null when the run never asks.
    std::function<dbf::Result<long long>()> countDone;
    // The rerun question for that count; its "Ja" books all again, "Nein" books nothing.
    std::function<QString(long long)> question;
    // Text before the reason when the count fails ("Die Spenden wurden nicht gebucht.\n").
    QString countFailure;
    // Takes what the run fills before progress shows (a work table the window then holds,
    // framework::HeldBy); it tells its own failure and answers FALSE, and nothing runs.
    std::function<bool()> claim;
    // No progress dialog for an empty caption.
    QString progressCaption;
    long long progressTotal = 0;
    // Disabled while the step works, enabled again when it ends (the window then sets them
    // for after the run); as they were when nothing ran (refused, declined, not claimed).
    std::vector<CONTROL *> buttons;
    // Called once the question is answered, before progress shows (hand-over variables).
    std::function<void()> beforeRun;
    // The run itself; it tells through its outcome, and a question it must ask on its way
    // goes under a FreeWindow (busyguard.h).
    std::function<RunOutcome(RerunChoice, RunProgress &)> service;
    // Instead of `service`: steps run in order under the one run lock and the one progress
    // dialog (a progressTotal of 0 adds up their totals); the first failure ends the run, and
    // the notes and warnings of every step that ran are told together.
    std::vector<RunPart> steps;
    // Shows the failure and the warnings of a window whose boxes have their own caption and
    // icon; null: ERRORBOX and "Achtung". Called over the free window, like the default boxes.
    std::function<void(const QString &text)> showProblem;
};

enum class RunEnd {
    Refused,  // inputs wrong, the run lock held elsewhere or the count failed: nothing ran
    Declined, // "Nein" to the rerun question
    Failed,   // the service stopped; its failure was shown
    Done,     // the service ran through; its notes were shown
};

// Runs `spec` for `window`. REQUIRES: `window` and the buttons outlive the call.
RunEnd runStep(WINDOW &window, const RunSpec &spec);

// Tells, at a window's start, of runs of `runName` begun beside `lockPath` that did not run
// through, worded for `kind` ("Die Buchung für … wurde nicht beendet …" for a booking), and
// of a note that cannot be read; says nothing while one of them may still be running (its
// run lock held elsewhere). `forgetTold` takes what was told off the note, for a run whose
// every later run writes its one file anew, so the note of an older one would only repeat.
void tellUnfinishedRuns(WINDOW &window, const QString &caption, const QString &lockPath, const QString &runName,
                        data::RunKind kind = data::RunKind::Booking, bool forgetTold = false);

// The note of begun runs (data::RunCore's), for steps that keep lines of their own in it and
// for tests that cut a run off themselves.
// The runs of `runName` begun beside `lockPath` and not run through, as their `what`.
QStringList unfinishedRuns(const QString &lockPath, const QString &runName);
// Notes `what` as begun; fails when the note cannot be written (then nothing may run).
dbf::Status noteRunBegun(const QString &lockPath, const QString &runName, const QString &what);
// Takes `what` off the note once it has run through.
void noteRunFinished(const QString &lockPath, const QString &runName, const QString &what);
// "Die Buchung für %1 wurde nicht beendet. …", or the text of another kind of run.
QString unfinishedRunText(const QString &what, data::RunKind kind = data::RunKind::Booking);

} // namespace framework
