// The run step as a run window uses it (the sample of CONTRIBUTING's "Adding a run"): the
// inputs checked first, one run at a time, the rerun question with "Nur fehlende buchen",
// the report, and the note of a run cut off told at the next start.
#include "framework/runstep.h"

#include "frameworktest.h"

#include "data/worktablelock.h"
#include "framework/busyguard.h"
#include "framework/dtawindow.h"
#include "platform/gui/textbox.h"
#include "support/guifind.h"
#include "support/scriptedreplies.h"

#include <QFile>

#include <set>

using testsupport::ScriptedReplies;

namespace {

// Takes one sample run through its whole life: refused, carried out, repeated, cut off and
// finished. sampleRun builds the RunSpec, whose callbacks runStep calls for the input check, the
// count of earlier bookings and the work itself. The tests script the message boxes they expect
// and then compare the returned RunEnd with the contents of `booked`. That multiset is the state
// shared between runs of a test, so the order of the blocks matters: each starts from what the one
// before it left.
class RunStepTest : public fwtest::DataDirTest
{
protected:
    void SetUp() override
    {
        DataDirTest::SetUp();
        // Opening for writing creates an empty file, which is enough here: the tests use it as the
        // path for the lock and the run note and read no records from it.
        QFile table(dataPath(QStringLiteral("Lauf.dbf")));
        ASSERT_TRUE(table.open(QIODevice::WriteOnly));
    }
    // A run that books persons 1 to 5 into `booked`; "Nur fehlende" skips the booked ones.
    framework::RunSpec sampleRun(DTAWINDOW &w, std::multiset<int> &booked, const QString &period)
    {
        framework::RunSpec run;
        run.caption = QStringLiteral("Probe buchen");
        // The callbacks run after this function has returned, so `period` is captured by value.
        // `booked` and `w` are captured by reference further down and must outlive the spec. A
        // non-empty text refuses the run, an empty one lets it go on.
        run.check = [period] {
            return period.isEmpty() ? QStringLiteral("Bitte geben Sie den Zeitraum ein.") : QString();
        };
        run.lockPath = dataPath(QStringLiteral("Lauf.dbf"));
        run.busyElsewhere = QStringLiteral("Die Probe wird gerade gebucht.");
        run.runName = QStringLiteral("Probe");
        run.what = period;
        run.countDone = [&booked]() -> dbf::Result<long long> { return static_cast<long long>(booked.size()); };
        run.question = [period](long long n) {
            return QStringLiteral("Für %1 sind schon %2 gebucht, weitere buchen?").arg(period).arg(n);
        };
        run.progressCaption = QStringLiteral("Probe ");
        run.progressTotal = 5;
        run.buttons = {testsupport::findControl<PUSHBUTTON>(w, "PSHSAVE")};
        run.service = [&booked, &w](framework::RerunChoice choice, framework::RunProgress &progress) {
            EXPECT_TRUE(framework::isBusy(&w)); // no input while the run goes on
            int rows = 0;
            for (int person = 1; person <= 5; ++person) {
                // Stepping comes before the skip, so persons already booked also count and the
                // progress still reaches its total of 5.
                progress.step(QStringLiteral("Person %1").arg(person));
                if (choice == framework::RerunChoice::OnlyMissing && booked.count(person))
                    continue;
                // A multiset keeps duplicates, which makes double booking visible: a full rerun
                // over 5 entries gives 10, where a plain set would stay at 5.
                booked.insert(person);
                ++rows;
            }
            framework::RunOutcome outcome;
            outcome.notes << QStringLiteral("%1 gebucht.").arg(rows);
            return outcome;
        };
        return run;
    }
};

TEST_F(RunStepTest, ARunIsCheckedLockedAskedAndReported)
{
    DTAWINDOW w(nullptr, fwtest::templatePath("_fwMitglied.json"));
    w.SHOW();
    std::multiset<int> booked;
    {
        ScriptedReplies replies;
        replies.box(QStringLiteral("Bitte geben Sie den Zeitraum ein."), BOXREPLYOK);
        EXPECT_EQ(framework::runStep(w, sampleRun(w, booked, QString())), framework::RunEnd::Refused);
    }
    {
        // The period is valid this time, so the refusal can only come from the lock, which is held
        // until the block ends.
        auto other = data::WorkTableLock::acquire(dataPath(QStringLiteral("Lauf.dbf")).toStdString());
        ASSERT_TRUE(other);
        ScriptedReplies replies;
        replies.box(QStringLiteral("Die Probe wird gerade gebucht."), BOXREPLYOK);
        EXPECT_EQ(framework::runStep(w, sampleRun(w, booked, QStringLiteral("1.2026"))), framework::RunEnd::Refused);
    }
    {
        // A backup holds the run lock with its mark: the run says that a backup runs.
        const std::string lauf = dataPath(QStringLiteral("Lauf.dbf")).toStdString();
        data::FileByteLock mark = data::takeBackupMark(lauf);
        ASSERT_TRUE(mark.isOpen());
        auto backup = data::WorkTableLock::acquire(lauf);
        ASSERT_TRUE(backup);
        ScriptedReplies replies;
        replies.box(QStringLiteral("Gerade läuft eine Datensicherung. Bitte versuchen Sie es nach ihrem Ende noch "
                                   "einmal."),
                    BOXREPLYOK);
        EXPECT_EQ(framework::runStep(w, sampleRun(w, booked, QStringLiteral("1.2026"))), framework::RunEnd::Refused);
    }
    EXPECT_TRUE(booked.empty());
    {
        // Nothing is booked yet, so the count is 0 and no rerun question is scripted; the report
        // is the only box.
        ScriptedReplies replies;
        replies.box(QStringLiteral("5 gebucht."), BOXREPLYOK);
        EXPECT_EQ(framework::runStep(w, sampleRun(w, booked, QStringLiteral("1.2026"))), framework::RunEnd::Done);
    }
    const QString question = QStringLiteral("Für 1.2026 sind schon 5 gebucht, weitere buchen?");
    const struct
    {
        int reply;
        framework::RunEnd end;
        const char *told; // null: nothing
        size_t booked;
    } reruns[] = {
        {BOXREPLYNO, framework::RunEnd::Declined, nullptr, 5},
        {framework::kReplyOnlyMissing, framework::RunEnd::Done, "0 gebucht.", 5},
        {BOXREPLYYES, framework::RunEnd::Done, "5 gebucht.", 10},
    };
    // The rows build on each other: declining keeps 5, booking only the missing ones finds none
    // and keeps 5, and booking again adds 5 to make 10.
    for (const auto &r : reruns) {
        ScriptedReplies replies;
        replies.box(question, r.reply);
        if (r.told)
            replies.box(QString::fromLatin1(r.told), BOXREPLYOK);
        EXPECT_EQ(framework::runStep(w, sampleRun(w, booked, QStringLiteral("1.2026"))), r.end) << r.reply;
        EXPECT_EQ(booked.size(), r.booked) << r.reply;
        replies.verify();
    }
    EXPECT_FALSE(framework::isBusy(&w));
    EXPECT_TRUE(testsupport::findControl<PUSHBUTTON>(w, "PSHSAVE")->ISENABLED());
    EXPECT_TRUE(framework::unfinishedRuns(dataPath(QStringLiteral("Lauf.dbf")), QStringLiteral("Probe")).isEmpty());
}

// A run noted as begun and never finished (its process killed) is told at the next start
// of its window, until a run of the same period runs through; not while it may still run.
TEST_F(RunStepTest, ARunCutOffIsToldUntilItIsFinished)
{
    DTAWINDOW w(nullptr, fwtest::templatePath("_fwMitglied.json"));
    const QString table = dataPath(QStringLiteral("Lauf.dbf"));
    ASSERT_TRUE(framework::noteRunBegun(table, QStringLiteral("Probe"), QStringLiteral("1.2026")).isOk());
    {
        // While the lock is held the noted run may still be going on, so no box is scripted here.
        // The lock goes at the end of the block, and the same call then tells the note.
        auto running = data::WorkTableLock::acquire(table.toStdString());
        ASSERT_TRUE(running);
        framework::tellUnfinishedRuns(w, QStringLiteral("Probe buchen"), table, QStringLiteral("Probe"));
    }
    {
        ScriptedReplies replies;
        replies.box(framework::unfinishedRunText(QStringLiteral("1.2026")), BOXREPLYOK);
        framework::tellUnfinishedRuns(w, QStringLiteral("Probe buchen"), table, QStringLiteral("Probe"));
    }
    // The box above was scripted with this same function and would match any wording, so the
    // literal text is pinned here.
    EXPECT_EQ(framework::unfinishedRunText(QStringLiteral("1.2026")),
              QStringLiteral("Die Buchung für 1.2026 wurde nicht beendet.\nStarten Sie sie noch einmal und wählen Sie "
                             "bei der Frage „Nur fehlende buchen“: dann wird jeder genau einmal gebucht."));
    // Persons 1 and 2 stand for what the cut-off run had managed to book. The rerun skips them and
    // books 3, 4 and 5, hence "3 gebucht."
    std::multiset<int> booked{1, 2};
    {
        ScriptedReplies replies;
        replies.box(QStringLiteral("Für 1.2026 sind schon 2 gebucht, weitere buchen?"), framework::kReplyOnlyMissing);
        replies.box(QStringLiteral("3 gebucht."), BOXREPLYOK);
        EXPECT_EQ(framework::runStep(w, sampleRun(w, booked, QStringLiteral("1.2026"))), framework::RunEnd::Done);
    }
    // Comparing as multisets shows that each person is booked exactly once, with none missing and
    // none doubled.
    EXPECT_EQ(booked, (std::multiset<int>{1, 2, 3, 4, 5}));
    framework::tellUnfinishedRuns(w, QStringLiteral("Probe buchen"), table, QStringLiteral("Probe")); // tells nothing
}

} // namespace
