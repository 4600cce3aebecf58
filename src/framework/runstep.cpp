/*
 * Carries a run from its input check to its closing boxes, with the helpers that keep and tell the
 * note of begun runs. runStep checks the inputs without a lock, then runLocked takes the run lock,
 * settles the rerun question, writes the note, claims what the run fills and calls the service or
 * its steps. The outcome travels back in a LockedRun, and runStep shows it once the lock, the
 * input block and the progress dialog are gone. The note line is written before the work and taken
 * off after it, so a line that stays marks a run that was cut off or failed.
 */
#include "framework/runstep.h"

#include "data/worktablelock.h"
#include "framework/busyguard.h"
#include "framework/progressdialog.h"
#include "framework/progresssteps.h"
#include "platform/dbf/dbserver.h"
#include "platform/gui/control.h"
#include "platform/gui/textbox.h"
#include "platform/gui/window.h"

#include <optional>

namespace framework {

namespace {

// Disables the step's buttons while it works. On every way out they are enabled again once
// the service ran; when nothing ran they are as they were.
class ButtonsOff
{
public:
    explicit ButtonsOff(const std::vector<CONTROL *> &buttons) : m_buttons(buttons)
    {
        for (CONTROL *b : m_buttons) {
            // A null button gets an entry too, so index i means the same button in both vectors.
            // The state must be read before DISABLE changes it.
            m_wereEnabled.push_back(b && b->ISENABLED());
            if (b)
                b->DISABLE();
        }
    }
    ~ButtonsOff()
    {
        // After a service ran, even a button that was disabled before is enabled. For one enabled
        // and one disabled button, a declined run gives back exactly that pair, a finished run
        // leaves both enabled.
        for (size_t i = 0; i < m_buttons.size(); ++i)
            if (m_buttons[i] && (m_ran || m_wereEnabled[i]))
                m_buttons[i]->ENABLE();
    }
    // A copy would enable the buttons in its own destructor while the step is still working.
    ButtonsOff(const ButtonsOff &) = delete;
    ButtonsOff &operator=(const ButtonsOff &) = delete;
    void serviceRuns() { m_ran = true; }

private:
    std::vector<CONTROL *> m_buttons;
    std::vector<bool> m_wereEnabled;
    bool m_ran = false;
};

} // namespace

QString onlyMissingButtonText()
{
    return QStringLiteral("Nur &fehlende buchen");
}

QString unfinishedRunText(const QString &what, data::RunKind kind)
{
    return data::unfinishedRunText(kind, {what, data::RunStage::Begun});
}

RunProgress::RunProgress(PROGRESSDIALOG &dialog, long long total, data::RunCore *core)
    : m_steps(std::make_unique<ProgressSteps>(dialog, total)), m_core(core)
{
}

// m_steps stays null here, which is what makes step() drop its text.
RunProgress::RunProgress(data::RunCore *core) : m_core(core) {}

// Defined here because the header only forward-declares ProgressSteps, and unique_ptr needs the
// complete type to delete it.
RunProgress::~RunProgress() = default;

void RunProgress::step(const QString &text)
{
    if (m_steps)
        m_steps->step(text);
}

std::function<void(const QString &)> RunProgress::callback()
{
    // The callback holds `this`, so it must not outlive the RunProgress.
    return [this](const QString &text) { step(text); };
}

dbf::Status RunProgress::reached(data::RunStage stage)
{
    return m_core ? m_core->reached(stage) : dbf::Status();
}

QStringList unfinishedRuns(const QString &lockPath, const QString &runName)
{
    const dbf::Result<QList<data::RunNoteEntry>> note = data::readRunNote(lockPath, runName);
    if (!note) // the lines as they stand, for a step that refuses its own damaged lines
        return data::runNoteLines(lockPath, runName);
    QStringList runs;
    for (const data::RunNoteEntry &entry : *note)
        runs << entry.what;
    return runs;
}

dbf::Status noteRunBegun(const QString &lockPath, const QString &runName, const QString &what)
{
    return data::noteRun(lockPath, runName, what, data::RunStage::Begun);
}

void noteRunFinished(const QString &lockPath, const QString &runName, const QString &what)
{
    static_cast<void>(data::noteRun(lockPath, runName, what, std::nullopt)); // a note left over only repeats the hint
}

void tellUnfinishedRuns(WINDOW &window, const QString &caption, const QString &lockPath, const QString &runName,
                        data::RunKind kind, bool forgetTold)
{
    const dbf::Result<QList<data::RunNoteEntry>> note = data::readRunNote(lockPath, runName);
    if (!note) {
        WARNINGBOX(&window, caption, data::unreadableRunNoteText(lockPath, runName)).SHOW();
        return;
    }
    // With the lock held elsewhere, an entry may belong to a run that is still working, so nothing
    // is told of it as cut off.
    if (note->isEmpty() || data::WorkTableLock::heldElsewhere(lockPath.toStdString()))
        return;
    QList<data::RunNoteEntry> told = *note;
    if (forgetTold) {
        // Taken off under the run lock and before any box waits for its answer, so a run
        // another workstation begins meanwhile keeps its own line.
        auto runLock = data::WorkTableLock::acquire(lockPath.toStdString());
        if (!runLock)
            return; // a run began meanwhile: it is not cut off
        // Read again under the lock, because the list read above may be out of date: a run may
        // have ended or begun between that read and the lock.
        const dbf::Result<QList<data::RunNoteEntry>> now = data::readRunNote(lockPath, runName);
        if (!now)
            return;
        told = *now;
        for (const data::RunNoteEntry &entry : told)
            static_cast<void>(data::noteRun(lockPath, runName, entry.what, std::nullopt)); // left: told again
    }
    for (const data::RunNoteEntry &entry : told)
        INFOBOX(&window, caption, data::unfinishedRunText(kind, entry)).SHOW();
}

namespace {

// What ran under the run lock; the report follows after the lock is given back, so a box
// left open keeps no other workstation waiting.
struct LockedRun
{
    // Refused is the default, so each `return {}` in runLocked reports that nothing ran.
    RunEnd end = RunEnd::Refused;
    RunOutcome outcome;
};

// The service, or its steps in order until one fails.
RunOutcome runService(const RunSpec &spec, RerunChoice choice, RunProgress &progress)
{
    if (spec.steps.empty())
        return spec.service(choice, progress);
    RunOutcome all;
    for (const RunPart &part : spec.steps) {
        RunOutcome one = part.service(choice, progress);
        // Notes and warnings are gathered before the failure is looked at, so the warnings of the
        // failing step still reach the user.
        all.notes << one.notes;
        all.warnings << one.warnings;
        if (!one.failure.isEmpty()) {
            all.failure = one.failure;
            all.leftNothing = one.leftNothing;
            break;
        }
    }
    return all;
}

long long progressTotalOf(const RunSpec &spec)
{
    // A total given in the spec wins over the sum. With progressTotal 0 and parts of 120 and 30
    // the result is 150; with 500 it stays 500.
    if (spec.progressTotal > 0 || spec.steps.empty())
        return spec.progressTotal;
    long long total = 0;
    for (const RunPart &part : spec.steps)
        total += part.total;
    return total;
}

LockedRun runLocked(WINDOW &window, const RunSpec &spec)
{
    // Declared first and so destroyed last: the buttons, the input block and the dialog below all
    // end before the core does, and `progress` may keep a pointer to it.
    data::RunCore core(spec.lockPath, spec.runName, spec.what);
    // One run at a time on every workstation: the count and the bookings it decides on must
    // not interleave with another run's.
    if (dbf::Status locked = core.lock(); !locked.isOk()) {
        // Locked means another run or a backup has the table, which is a matter of waiting; any
        // other code is a real failure and is shown with its reason.
        if (locked.code() == dbf::Code::Locked)
            WARNINGBOX(&window, QStringLiteral("Achtung"),
                       data::backupRunning(spec.lockPath.toStdString()) ? data::backupRunningText()
                                                                        : spec.busyElsewhere)
                .SHOW();
        else
            ERRORBOX(&window, dbf::germanMessage(locked)).SHOW();
        return {};
    }
    ButtonsOff buttons(spec.buttons);

    // Stays First when the run never asks or when the count is 0.
    RerunChoice choice = RerunChoice::First;
    if (spec.countDone) {
        std::optional<dbf::Result<long long>> done;
        {
            // The inner block ends the hourglass before the error box or the question opens.
            Hourglass hourglass(window);
            done.emplace(core.countDone(spec.countDone));
        }
        if (!*done) {
            ERRORBOX(&window, spec.countFailure + dbf::germanMessage(done->status())).SHOW();
            return {};
        }
        if (**done > 0) {
            // The second button, "Nein", is the default, and any reply other than the two booking
            // ones counts as declined. No note has been written by then.
            TEXTBOX box(&window, spec.caption, spec.question(**done), BOXYESNO | BOXICONQUESTIONMARK | BUTTONDEFAULT2);
            box.addButton(kReplyOnlyMissing, onlyMissingButtonText());
            const int reply = box.SHOW();
            if (reply == kReplyOnlyMissing)
                choice = RerunChoice::OnlyMissing;
            else if (reply == BOXREPLYYES)
                choice = RerunChoice::All;
            else
                return {RunEnd::Declined, {}};
        }
    }
    // The note has to be on disk before anything is claimed or written, otherwise a cut-off would
    // leave no trace; if it cannot be written, the run does not start.
    if (dbf::Status noted = core.begin(); !noted.isOk()) {
        ERRORBOX(&window, data::runNoteFailureText(noted, spec.lockPath, spec.runName)).SHOW();
        return {};
    }
    if (spec.beforeRun)
        spec.beforeRun();
    // beforeRun has already been called when the claim is refused. The note line is taken off
    // again, and the buttons return to their earlier state because serviceRuns() was not reached.
    if (spec.claim && !spec.claim()) {
        static_cast<void>(core.abandon()); // nothing of it ran
        return {};
    }

    buttons.serviceRuns();
    InputBlock block(&window);
    Hourglass hourglass(window);
    // The dialog is declared before the progress that refers to it, so it is destroyed after it.
    std::optional<PROGRESSDIALOG> dialog;
    std::optional<RunProgress> progress;
    const long long total = progressTotalOf(spec);
    if (!spec.progressCaption.isEmpty()) {
        dialog.emplace(&window, spec.progressCaption, ProgressSteps::dialogTotal(total));
        dialog->SHOW();
        progress.emplace(*dialog, total, &core);
    } else {
        progress.emplace(&core);
    }
    // A service that throws leaves from here without reaching finish(), so its line stays on the
    // note.
    LockedRun ran{RunEnd::Done, runService(spec, choice, *progress)};
    if (dialog)
        dialog->ENDPROGRESS();
    if (!ran.outcome.failure.isEmpty())
        ran.end = RunEnd::Failed;
    // A failure keeps the line for tellUnfinishedRuns unless the service reports that it took
    // everything back.
    if (ran.end == RunEnd::Done || ran.outcome.leftNothing)
        static_cast<void>(core.finish()); // a note left over only repeats the hint
    return ran;
}

} // namespace

RunEnd runStep(WINDOW &window, const RunSpec &spec)
{
    if (spec.check) {
        if (const QString problem = spec.check(); !problem.isEmpty()) {
            WARNINGBOX(&window, spec.caption, problem).SHOW();
            return RunEnd::Refused;
        }
    }
    const LockedRun ran = runLocked(window, spec);
    if (ran.end == RunEnd::Failed) {
        if (spec.showProblem)
            spec.showProblem(ran.outcome.failure);
        else
            ERRORBOX(&window, ran.outcome.failure).SHOW();
    }
    // Notes are shown only for Done, while the warnings below follow a failed run as well. After
    // Refused or Declined the outcome is empty, so neither loop shows a box.
    if (ran.end == RunEnd::Done)
        for (const QString &note : ran.outcome.notes)
            INFOBOX(&window, spec.caption, note).SHOW();
    for (const QString &warning : ran.outcome.warnings) {
        if (spec.showProblem)
            spec.showProblem(warning);
        else
            WARNINGBOX(&window, QStringLiteral("Achtung"), warning).SHOW();
    }
    return ran.end;
}

} // namespace framework
