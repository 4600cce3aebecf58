// The presenter over the run core for every kind of run: input blocked while the service
// works, every box over a free window (the rerun question, a question on the way, the
// report, the warning, the failure), and a run cut off (its service threw) told at the next
// open in the words of its kind. Also a run of two steps on one button.
#include "framework/runstep.h"

#include "frameworktest.h"

#include "data/runcore.h"
#include "data/worktablelock.h"
#include "framework/busyguard.h"
#include "framework/dtawindow.h"
#include "platform/gui/textbox.h"
#include "support/boxwatch.h"
#include "support/guifind.h"
#include "support/scriptedreplies.h"

#include <QApplication>
#include <QFile>

#include <stdexcept>

using testsupport::BoxWatch;
using testsupport::ScriptedReplies;

namespace {

class RunStepKindsTest : public fwtest::DataDirTest
{
protected:
    void SetUp() override
    {
        DataDirTest::SetUp();
        QFile table(lockPath());
        ASSERT_TRUE(table.open(QIODevice::WriteOnly));
    }
    QString lockPath() const { return dataPath(QStringLiteral("Lauf.dbf")); }
};

bool busyNow(DTAWINDOW &w)
{
    return framework::isBusy(&w) && w.widget()->cursor().shape() == Qt::WaitCursor;
}

struct KindCase
{
    data::RunKind kind;
    const char *runName;
    const char *what;
    bool asksRerun; // a booking asks how many are booked already
    std::optional<data::RunStage> reached;
};

// A run of each kind goes through once, reported over a free window, and is then cut off
// (its service throws after it noted how far it came): the next open tells it for its kind,
// and a run that goes through takes it off the note.
TEST_F(RunStepKindsTest, EachKindIsPresentedAndItsCutOffToldAtTheNextOpen)
{
    const KindCase cases[] = {
        {data::RunKind::Booking, "Probebuch", "1.2026 (Verein Nord)", true, data::RunStage::Booked},
        {data::RunKind::File, "ProbeDatei", "2.2026 (Verein Nord)", false, data::RunStage::Delivered},
        {data::RunKind::Conversion, "ProbeUmsetz", "IBAN-Nummern für Mitglied erstellen", false, std::nullopt},
        {data::RunKind::Search, "ProbeSuche", "Lastschriften 2026", false, std::nullopt},
    };
    for (const KindCase &c : cases) {
        SCOPED_TRACE(c.runName);
        const QString runName = QString::fromLatin1(c.runName);
        const QString what = QString::fromUtf8(c.what);
        DTAWINDOW w(nullptr, fwtest::templatePath("_fwMitglied.json"));
        w.SHOW();
        PUSHBUTTON *button = testsupport::findControl<PUSHBUTTON>(w, "PSHSAVE");
        bool cutOff = false;
        int visited = 0;
        bool blockedThroughout = true;
        framework::RunSpec spec;
        spec.caption = QStringLiteral("Probe");
        spec.lockPath = lockPath();
        spec.busyElsewhere = QStringLiteral("Die Probe läuft an einem anderen Platz.");
        spec.runName = runName;
        spec.what = what;
        if (c.asksRerun) {
            spec.countDone = [&]() -> dbf::Result<long long> { return visited > 0 ? 3LL : 0LL; };
            spec.question = [](long long n) { return QStringLiteral("Schon %1 gebucht. Weitere buchen?").arg(n); };
        }
        spec.progressCaption = QStringLiteral("Probe ");
        spec.progressTotal = 3;
        spec.buttons = {button};
        spec.service = [&](framework::RerunChoice, framework::RunProgress &progress) {
            for (int i = 1; i <= 3; ++i) {
                blockedThroughout = blockedThroughout && busyNow(w) && !button->ISENABLED();
                progress.step(QStringLiteral("Satz %1").arg(i));
                ++visited;
            }
            {
                const framework::FreeWindow free(w); // a question on its way
                TEXTBOX(&w, spec.caption, QStringLiteral("Weiter?"), BOXYESNO).SHOW();
            }
            blockedThroughout = blockedThroughout && busyNow(w);
            if (c.reached)
                EXPECT_TRUE(progress.reached(*c.reached).isOk());
            EXPECT_TRUE(QFile::exists(data::runNotePath(lockPath(), runName)));
            if (cutOff)
                throw std::runtime_error("cut off");
            framework::RunOutcome outcome;
            outcome.notes << QStringLiteral("3 erledigt.");
            outcome.warnings << QStringLiteral("1 ausgelassen.");
            return outcome;
        };

        {
            ScriptedReplies replies;
            replies.box(QStringLiteral("Weiter?"), BOXREPLYYES);
            replies.box(QStringLiteral("3 erledigt."), BOXREPLYOK);
            replies.box(QStringLiteral("1 ausgelassen."), BOXREPLYOK);
            BoxWatch watch(w);
            EXPECT_EQ(framework::runStep(w, spec), framework::RunEnd::Done);
            EXPECT_EQ(watch.overBusyWindow, QStringList());
            replies.verify();
        }
        EXPECT_TRUE(blockedThroughout);
        EXPECT_FALSE(QFile::exists(data::runNotePath(lockPath(), runName)));

        cutOff = true;
        {
            ScriptedReplies replies;
            if (c.asksRerun)
                replies.box(QStringLiteral("Schon 3 gebucht. Weitere buchen?"), framework::kReplyOnlyMissing);
            replies.box(QStringLiteral("Weiter?"), BOXREPLYYES);
            BoxWatch watch(w);
            EXPECT_THROW(framework::runStep(w, spec), std::runtime_error);
            EXPECT_EQ(watch.overBusyWindow, QStringList());
            replies.verify();
        }
        // What the throw left: no busy window, no lock, the buttons back, the note.
        EXPECT_FALSE(framework::isBusy(&w));
        EXPECT_NE(w.widget()->cursor().shape(), Qt::WaitCursor);
        EXPECT_TRUE(button->ISENABLED());
        EXPECT_FALSE(data::WorkTableLock::heldElsewhere(lockPath().toStdString()));

        DTAWINDOW next(nullptr, fwtest::templatePath("_fwMitglied.json"));
        next.SHOW();
        const QString told = data::unfinishedRunText(c.kind, {what, c.reached.value_or(data::RunStage::Begun)});
        {
            ScriptedReplies replies;
            replies.box(told, BOXREPLYOK);
            BoxWatch watch(next);
            framework::tellUnfinishedRuns(next, spec.caption, lockPath(), runName, c.kind);
            EXPECT_EQ(watch.overBusyWindow, QStringList());
            replies.verify();
        }
        if (c.kind == data::RunKind::Booking)
            EXPECT_TRUE(told.contains(QStringLiteral("„Nur fehlende buchen“")));

        cutOff = false;
        {
            ScriptedReplies replies;
            if (c.asksRerun)
                replies.box(QStringLiteral("Schon 3 gebucht. Weitere buchen?"), framework::kReplyOnlyMissing);
            replies.box(QStringLiteral("Weiter?"), BOXREPLYYES);
            replies.box(QStringLiteral("3 erledigt."), BOXREPLYOK);
            replies.box(QStringLiteral("1 ausgelassen."), BOXREPLYOK);
            EXPECT_EQ(framework::runStep(w, spec), framework::RunEnd::Done);
            replies.verify();
        }
        framework::tellUnfinishedRuns(next, spec.caption, lockPath(), runName, c.kind); // tells nothing
    }
}

// A note that cannot be read is told at the open and keeps the run from starting: nothing is
// noted over it and the service never runs.
TEST_F(RunStepKindsTest, ANoteThatCannotBeReadIsToldAndStopsTheRun)
{
    const QString note = data::runNotePath(lockPath(), QStringLiteral("Probe"));
    {
        QFile f(note);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("1.2026\n\xc3\x28\n");
    }
    DTAWINDOW w(nullptr, fwtest::templatePath("_fwMitglied.json"));
    w.SHOW();
    const QString unreadable = data::unreadableRunNoteText(lockPath(), QStringLiteral("Probe"));
    {
        ScriptedReplies replies;
        replies.box(unreadable, BOXREPLYOK);
        framework::tellUnfinishedRuns(w, QStringLiteral("Probe"), lockPath(), QStringLiteral("Probe"));
        replies.verify();
    }
    framework::RunSpec spec;
    spec.caption = QStringLiteral("Probe");
    spec.lockPath = lockPath();
    spec.runName = QStringLiteral("Probe");
    spec.what = QStringLiteral("2.2026");
    bool ran = false;
    spec.service = [&](framework::RerunChoice, framework::RunProgress &) {
        ran = true;
        return framework::RunOutcome();
    };
    {
        ScriptedReplies replies;
        replies.box(unreadable, BOXREPLYOK);
        BoxWatch watch(w);
        EXPECT_EQ(framework::runStep(w, spec), framework::RunEnd::Refused);
        EXPECT_EQ(watch.overBusyWindow, QStringList());
        replies.verify();
    }
    EXPECT_FALSE(ran);
    QFile f(note);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("1.2026\n\xc3\x28\n"));
}

// A search, then the file of what it found, on one button: one lock, one progress over both
// (their totals added), one report; a failing step ends the run and keeps its note.
TEST_F(RunStepKindsTest, TwoStepsOnOneButtonRunAsOne)
{
    DTAWINDOW w(nullptr, fwtest::templatePath("_fwMitglied.json"));
    w.SHOW();
    QStringList order;
    bool fileFails = false;
    framework::RunSpec spec;
    spec.caption = QStringLiteral("Probe");
    spec.lockPath = lockPath();
    spec.runName = QStringLiteral("Probe");
    spec.what = QStringLiteral("1.2026");
    spec.progressCaption = QStringLiteral("Probe ");
    const auto step = [&](const QString &name, long long records) {
        framework::RunPart part;
        part.total = records;
        part.service = [&, name, records](framework::RerunChoice, framework::RunProgress &progress) {
            EXPECT_TRUE(busyNow(w));
            EXPECT_TRUE(data::WorkTableLock::heldElsewhere(lockPath().toStdString()));
            for (long long i = 0; i < records; ++i)
                progress.step(name);
            order << name;
            framework::RunOutcome outcome;
            if (name == QLatin1String("Datei") && fileFails)
                outcome.failure = QStringLiteral("Die Datei wurde nicht geschrieben.");
            else
                outcome.notes << name + QStringLiteral(" fertig.");
            outcome.warnings << name + QStringLiteral(": 1 ausgelassen.");
            return outcome;
        };
        return part;
    };
    spec.steps = {step(QStringLiteral("Suche"), 4), step(QStringLiteral("Datei"), 2)};
    {
        ScriptedReplies replies;
        replies.box(QStringLiteral("Suche fertig."), BOXREPLYOK);
        replies.box(QStringLiteral("Datei fertig."), BOXREPLYOK);
        replies.box(QStringLiteral("Suche: 1 ausgelassen."), BOXREPLYOK);
        replies.box(QStringLiteral("Datei: 1 ausgelassen."), BOXREPLYOK);
        BoxWatch watch(w);
        EXPECT_EQ(framework::runStep(w, spec), framework::RunEnd::Done);
        EXPECT_EQ(watch.overBusyWindow, QStringList());
        replies.verify();
    }
    EXPECT_EQ(order, (QStringList{QStringLiteral("Suche"), QStringLiteral("Datei")}));
    EXPECT_TRUE(framework::unfinishedRuns(lockPath(), spec.runName).isEmpty());

    fileFails = true;
    spec.steps.push_back(step(QStringLiteral("Liste"), 1)); // never reached
    order.clear();
    {
        ScriptedReplies replies;
        replies.box(QStringLiteral("Die Datei wurde nicht geschrieben."), BOXREPLYOK);
        replies.box(QStringLiteral("Suche: 1 ausgelassen."), BOXREPLYOK);
        replies.box(QStringLiteral("Datei: 1 ausgelassen."), BOXREPLYOK);
        EXPECT_EQ(framework::runStep(w, spec), framework::RunEnd::Failed);
        replies.verify();
    }
    EXPECT_EQ(order, (QStringList{QStringLiteral("Suche"), QStringLiteral("Datei")}));
    EXPECT_EQ(framework::unfinishedRuns(lockPath(), spec.runName), QStringList{QStringLiteral("1.2026")});
}

} // namespace
