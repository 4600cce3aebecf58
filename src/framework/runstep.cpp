#include "framework/runstep.h"

#include "data/worktablelock.h"
#include "framework/busyguard.h"
#include "framework/progressdialog.h"
#include "framework/progresssteps.h"
#include "platform/dbf/dbserver.h"
#include "platform/gui/control.h"
#include "platform/gui/textbox.h"
#include "platform/gui/window.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <optional>

namespace framework {

namespace {

// The note lives beside the run's table, so every workstation of the data directory sees it.
QString notePath(const QString &lockPath, const QString &runName)
{
    return QFileInfo(lockPath).dir().filePath(runName + QStringLiteral(".lauf"));
}

QStringList readNote(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList runs;
    for (const QString &line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty())
            runs << line;
    return runs;
}

// Written whole under a temporary name, so a cut-off write leaves the old note.
bool writeNote(const QString &path, const QStringList &runs)
{
    if (runs.isEmpty())
        return !QFile::exists(path) || QFile::remove(path);
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(runs.join(QLatin1Char('\n')).toUtf8() + '\n');
    return f.commit();
}

// Enables the step's buttons again on every way out.
class ButtonsOff
{
public:
    explicit ButtonsOff(const std::vector<CONTROL *> &buttons) : m_buttons(buttons)
    {
        for (CONTROL *b : m_buttons)
            if (b)
                b->DISABLE();
    }
    ~ButtonsOff()
    {
        for (CONTROL *b : m_buttons)
            if (b)
                b->ENABLE();
    }
    ButtonsOff(const ButtonsOff &) = delete;
    ButtonsOff &operator=(const ButtonsOff &) = delete;

private:
    std::vector<CONTROL *> m_buttons;
};

} // namespace

QString onlyMissingButtonText()
{
    return QStringLiteral("Nur &fehlende buchen");
}

QString unfinishedRunText(const QString &what)
{
    return QStringLiteral("Die Buchung für %1 wurde nicht beendet.\n"
                          "Starten Sie sie noch einmal und wählen Sie bei der Frage „Nur fehlende buchen“: "
                          "dann wird jeder genau einmal gebucht.")
        .arg(what);
}

RunProgress::RunProgress(PROGRESSDIALOG &dialog, long long total)
    : m_steps(std::make_unique<ProgressSteps>(dialog, total))
{
}

RunProgress::RunProgress() = default;

RunProgress::~RunProgress() = default;

void RunProgress::step(const QString &text)
{
    if (m_steps)
        m_steps->step(text);
}

std::function<void(const QString &)> RunProgress::callback()
{
    return [this](const QString &text) { step(text); };
}

QStringList unfinishedRuns(const QString &lockPath, const QString &runName)
{
    if (runName.isEmpty())
        return {};
    return readNote(notePath(lockPath, runName));
}

dbf::Status noteRunBegun(const QString &lockPath, const QString &runName, const QString &what)
{
    if (runName.isEmpty())
        return {};
    const QString path = notePath(lockPath, runName);
    QStringList runs = readNote(path);
    if (runs.contains(what))
        return {};
    runs << what;
    if (!writeNote(path, runs))
        return dbf::Status(dbf::Code::Io, path.toStdString(), "run note not written");
    return {};
}

void noteRunFinished(const QString &lockPath, const QString &runName, const QString &what)
{
    if (runName.isEmpty())
        return;
    const QString path = notePath(lockPath, runName);
    QStringList runs = readNote(path);
    if (runs.removeAll(what) > 0)
        static_cast<void>(writeNote(path, runs)); // a note left over only repeats the hint
}

void tellUnfinishedRuns(WINDOW &window, const QString &caption, const QString &lockPath, const QString &runName)
{
    const QStringList runs = unfinishedRuns(lockPath, runName);
    if (runs.isEmpty() || data::WorkTableLock::heldElsewhere(lockPath.toStdString()))
        return;
    for (const QString &what : runs)
        INFOBOX(&window, caption, unfinishedRunText(what)).SHOW();
}

namespace {

// What ran under the run lock; the report follows after the lock is given back, so a box
// left open keeps no other workstation waiting.
struct LockedRun
{
    RunEnd end = RunEnd::Refused;
    RunOutcome outcome;
};

LockedRun runLocked(WINDOW &window, const RunSpec &spec)
{
    // One run at a time on every workstation: the count and the bookings it decides on must
    // not interleave with another run's.
    std::optional<dbf::Result<data::WorkTableLock>> runLock;
    if (!spec.lockPath.isEmpty())
        runLock.emplace(data::WorkTableLock::acquire(spec.lockPath.toStdString()));
    if (runLock && !*runLock) {
        if (runLock->status().code() == dbf::Code::Locked)
            WARNINGBOX(&window, QStringLiteral("Achtung"),
                       data::backupRunning(spec.lockPath.toStdString()) ? data::backupRunningText()
                                                                        : spec.busyElsewhere)
                .SHOW();
        else
            ERRORBOX(&window, dbf::germanMessage(runLock->status())).SHOW();
        return {};
    }
    ButtonsOff buttons(spec.buttons);

    RerunChoice choice = RerunChoice::First;
    if (spec.countDone) {
        std::optional<dbf::Result<long long>> done;
        {
            Hourglass hourglass(window);
            done.emplace(spec.countDone());
        }
        if (!*done) {
            ERRORBOX(&window, spec.countFailure + dbf::germanMessage(done->status())).SHOW();
            return {};
        }
        if (**done > 0) {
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
    if (dbf::Status noted = noteRunBegun(spec.lockPath, spec.runName, spec.what); !noted.isOk()) {
        ERRORBOX(&window, dbf::germanMessage(noted)).SHOW();
        return {};
    }
    if (spec.beforeRun)
        spec.beforeRun();
    if (spec.claim && !spec.claim()) {
        noteRunFinished(spec.lockPath, spec.runName, spec.what); // nothing of it ran
        return {};
    }

    InputBlock block(&window);
    Hourglass hourglass(window);
    std::optional<PROGRESSDIALOG> dialog;
    std::optional<RunProgress> progress;
    if (!spec.progressCaption.isEmpty()) {
        dialog.emplace(&window, spec.progressCaption, ProgressSteps::dialogTotal(spec.progressTotal));
        dialog->SHOW();
        progress.emplace(*dialog, spec.progressTotal);
    } else {
        progress.emplace();
    }
    LockedRun ran{RunEnd::Done, spec.service(choice, *progress)};
    if (dialog)
        dialog->ENDPROGRESS();
    if (!ran.outcome.failure.isEmpty())
        ran.end = RunEnd::Failed;
    else
        noteRunFinished(spec.lockPath, spec.runName, spec.what);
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
    if (ran.end == RunEnd::Failed)
        ERRORBOX(&window, ran.outcome.failure).SHOW();
    if (ran.end == RunEnd::Done)
        for (const QString &note : ran.outcome.notes)
            INFOBOX(&window, spec.caption, note).SHOW();
    for (const QString &warning : ran.outcome.warnings)
        WARNINGBOX(&window, QStringLiteral("Achtung"), warning).SHOW();
    return ran.end;
}

} // namespace framework
