// The progress dialogs: bar widths and percent texts per step, the text line, the cancel
// question and the cancel request, and the window that started a run taking no commands.
#include "frameworktest.h"

#include "framework/dtawindow.h"
#include "framework/progressdialog.h"
#include "platform/gui/textbox.h"
#include "support/guifind.h"
#include "support/scriptedreplies.h"

#include <QElapsedTimer>
#include <QProgressBar>
#include <QThread>
#include <QTimer>

using testsupport::findControl;

namespace {

class ProgressTest : public fwtest::FrameworkTest
{
};

// Counts the paint events a widget gets.
class PaintCounter : public QObject
{
public:
    PaintCounter(QWidget *widget, int *count) : m_count(count) { widget->installEventFilter(this); }

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            ++*m_count;
        return false;
    }

private:
    int *m_count;
};

TEST_F(ProgressTest, BarWidthAndPercentPerStep)
{
    const struct
    {
        long long total;
        std::vector<int> widths;
        std::vector<const char *> percents;
    } cases[] = {
        {4, {75, 150, 225, 300, 300}, {"25 %", "50 %", "75 %", "100 %", "100 %"}},
        {3, {100, 200, 300}, {"33 %", "66 %", "100 %"}},
        {0, {300, 300}, {"100 %", "100 %"}}, // an empty table: done, no division by zero
    };
    for (const auto &c : cases) {
        PROGRESSDIALOG p(nullptr, QStringLiteral("Vereine suchen "), c.total);
        EXPECT_TRUE(p.buildProblems().isEmpty());
        p.SHOW();
        EXPECT_EQ(p.doneWidth(), 0);
        EXPECT_EQ(p.percentText(), QString()) << "no percent text before the first step";
        for (size_t i = 0; i < c.widths.size(); ++i) {
            p.ADVANCE(QStringLiteral("Schritt %1").arg(i + 1));
            EXPECT_EQ(p.doneWidth(), c.widths[i]) << c.total << " step " << i + 1;
            EXPECT_EQ(p.percentText(), QString::fromLatin1(c.percents[i])) << c.total << " step " << i + 1;
        }
        p.ADVANCE();
        EXPECT_EQ(p.lineText(), QStringLiteral("Schritt %1").arg(c.widths.size())) << "no text keeps the last line";
        EXPECT_EQ(p.CAPTION(), QStringLiteral("Vereine suchen "));
        p.ENDPROGRESS();
        EXPECT_TRUE(p.hasEnded());
    }
}

// A run may step once per record: the screen follows at most every interval, always with
// the latest step, and at the end with the final count and text.
TEST_F(ProgressTest, StepsPerRecordRepaintAtMostEveryIntervalAndEndOnTheLastStep)
{
    constexpr long long kRecords = 200000;
    PROGRESSDIALOG p(nullptr, QStringLiteral("Geburtstage der Mitglied suchen "), kRecords);
    p.SHOW();
    auto *line = findControl<FIXEDTEXT>(p, "UPDATETEXT");
    int painted = 0;
    PaintCounter counter(p.surface(), &painted);
    bool timerSeen = false;
    QTimer::singleShot(0, [&] { timerSeen = true; });
    QElapsedTimer clock;
    clock.start();
    p.ADVANCE(QStringLiteral("Mitglied 1 wird überprüft"));
    EXPECT_EQ(p.repaints(), 1) << "the first step is shown at once";
    EXPECT_EQ(line->CAPTION(), QStringLiteral("Mitglied 1 wird überprüft"));
    // At least a few intervals long, however fast the steps are.
    long long n = 1;
    while (n < kRecords - 1 || clock.elapsed() < 4 * PROGRESSDIALOG::kRepaintIntervalMs)
        p.ADVANCE(QStringLiteral("Mitglied %1 wird überprüft").arg(++n % (kRecords - 1) + 1));
    const qint64 ms = clock.elapsed();
    EXPECT_LE(p.repaints(), 2 + ms / PROGRESSDIALOG::kRepaintIntervalMs) << n << " steps in " << ms << " ms";
    EXPECT_GE(p.repaints(), 2) << "the screen follows during the run";
    EXPECT_TRUE(timerSeen) << "the dialog's events are taken during the run";
    EXPECT_GT(painted, 0);
    // Paints follow the repaints, a few more where the platform repaints by itself; one a
    // step would be thousands.
    EXPECT_LE(painted, 4 * (2 + ms / PROGRESSDIALOG::kRepaintIntervalMs)) << "not one paint per step";
    // What the dialog holds is the latest step's, whether shown yet or not.
    EXPECT_EQ(p.count(), n);
    p.ADVANCE(QStringLiteral("Mitglied Ende wird überprüft"));
    EXPECT_EQ(p.lineText(), QStringLiteral("Mitglied Ende wird überprüft"));
    EXPECT_EQ(p.percentText(), QStringLiteral("%1 %").arg(std::min(100LL, (n + 1) * 100 / kRecords)));
    // The end repaints only when the last step is not on the screen yet (a step after a long
    // pause, as on a loaded machine, is shown at once).
    const int before = p.repaints();
    const bool shownAlready = line->CAPTION() == QStringLiteral("Mitglied Ende wird überprüft");
    p.ENDPROGRESS();
    EXPECT_EQ(p.repaints(), before + (shownAlready ? 0 : 1));
    EXPECT_EQ(line->CAPTION(), QStringLiteral("Mitglied Ende wird überprüft")) << "the end shows the last step";
}

// After a pause longer than the interval the next step is on the screen at once.
TEST_F(ProgressTest, AStepAfterAPauseIsShownAtOnce)
{
    PROGRESSDIALOG p(nullptr, QStringLiteral("Jubilare suchen "), 10);
    p.SHOW();
    auto *line = findControl<FIXEDTEXT>(p, "UPDATETEXT");
    p.ADVANCE(QStringLiteral("eins"));
    p.ADVANCE(QStringLiteral("zwei"));
    EXPECT_EQ(line->CAPTION(), QStringLiteral("eins")) << "within the interval the screen waits";
    QElapsedTimer pause;
    pause.start();
    while (pause.elapsed() <= PROGRESSDIALOG::kRepaintIntervalMs)
        QThread::msleep(5);
    p.ADVANCE(QStringLiteral("drei"));
    EXPECT_EQ(line->CAPTION(), QStringLiteral("drei"));
    EXPECT_EQ(p.doneWidth(), 90);
    EXPECT_EQ(p.percentText(), QStringLiteral("30 %"));
    p.ENDPROGRESS();
}

TEST_F(ProgressTest, TheCancelQuestionSetsTheRequestOnYes)
{
    PROGRESSDIALOG p(nullptr, QStringLiteral("Beitrag berechnen für ein Quartal "), 10);
    p.SHOW();
    testsupport::ScriptedReplies replies;
    replies.box(QStringLiteral("Möchten Sie wirklich abbrechen?"), BOXREPLYNO)
        .box(QStringLiteral("Möchten Sie wirklich abbrechen?"), BOXREPLYYES);
    p.CANCELBUTTON();
    EXPECT_FALSE(p.CANCELREQUESTED());
    p.CANCELBUTTON();
    EXPECT_TRUE(p.CANCELREQUESTED());
    ASSERT_EQ(replies.boxesShown().size(), 2u);
    EXPECT_EQ(replies.boxesShown()[0].caption, QStringLiteral("Beitrag berechnen für ein Quartal "));
    EXPECT_EQ(replies.boxesShown()[0].style, 36u);
    p.ENDPROGRESS();
}

class RunWindow : public DTAWINDOW
{
public:
    RunWindow() : DTAWINDOW(nullptr, fwtest::templatePath("_fwMitglied.json")) {}
    QString className() const override { return QStringLiteral("RUNWINDOW"); }
    const gui::HandlerTable &handlers() const override
    {
        static const gui::HandlerTable t(&DTAWINDOW::classHandlers(),
                                         {
                                             {"PSHSAVE",
                                              [](rt::Object &self, const std::vector<rt::Value> &) -> rt::Value {
                                                  ++dynamic_cast<RunWindow &>(self).runs;
                                                  return rt::Value();
                                              }},
                                         });
        return t;
    }
    int runs = 0;
};

TEST_F(ProgressTest, TheStartingWindowTakesNoCommandsWhileTheRunGoesOn)
{
    RunWindow w;
    w.SHOW();
    auto *save = findControl<PUSHBUTTON>(w, "PSHSAVE");
    {
        PROGRESSDIALOG p(&w, QStringLiteral("Offene Beiträge suchen "), 2);
        p.SHOW();
        p.ADVANCE(QStringLiteral("Mitglied Anna Meier wird überprüft"));
        save->CLICK();
        EXPECT_EQ(w.runs, 0) << "no second run from the same window";
        w.ENDWINDOW();
        EXPECT_FALSE(w.isClosed()) << "no close under the running job";
        p.ENDPROGRESS();
    }
    save->CLICK();
    EXPECT_EQ(w.runs, 1);
    EXPECT_TRUE(w.ENDWINDOW());
}

TEST_F(ProgressTest, DlgProgressPercentTextLineAndCancel)
{
    DLGPROGRESS d(nullptr);
    EXPECT_TRUE(d.buildProblems().isEmpty()) << d.buildProblems().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(d.CAPTION(), QStringLiteral("Feedback"));
    d.CAPTION(QStringLiteral("Öffne 4 Datenbanken..."));
    d.CANCEL(false);
    d.COUNT(4);
    d.SHOW();
    auto *percent = findControl<FIXEDTEXT>(d, "TXTPERCENT");
    auto *line = findControl<FIXEDTEXT>(d, "TXTFEEDBACK");
    EXPECT_FALSE(findControl<PUSHBUTTON>(d, "PSHCANCEL")->ISENABLED());
    EXPECT_FALSE(findControl<FIXEDTEXT>(d, "TXTAVI")->ISVISIBLE());
    const char *expected[] = {"25 %", "50 %", "75 %", "100 %"};
    for (int step = 1; step <= 4; ++step) {
        EXPECT_TRUE(d.UPDATE(step, QStringLiteral("Öffne Datei %1").arg(step)));
        EXPECT_EQ(percent->CAPTION(), QString::fromLatin1(expected[step - 1]));
        EXPECT_EQ(line->CAPTION(), QStringLiteral("Öffne Datei %1").arg(step));
    }
    // The same step again changes neither the percent nor the line.
    EXPECT_TRUE(d.UPDATE(4, QStringLiteral("anders")));
    EXPECT_EQ(line->CAPTION(), QStringLiteral("Öffne Datei 4"));
    EXPECT_TRUE(d.UPDATETEXT(QStringLiteral("Mitglied, Index Miname")));
    EXPECT_EQ(line->CAPTION(), QStringLiteral("Mitglied, Index Miname"));

    d.CANCELCOMMAND(); // Esc or the close box
    EXPECT_FALSE(d.UPDATE(1));
    EXPECT_FALSE(d.UPDATEBAR(2));
    EXPECT_FALSE(d.UPDATETEXT(QStringLiteral("x")));
    d.ENDDIALOG();
    EXPECT_EQ(d.RESULT(), 99);
    d.ENDDIALOG();
    EXPECT_EQ(d.RESULT(), 99);
}

TEST_F(ProgressTest, DlgProgressWithoutStepsShowsDone)
{
    DLGPROGRESS d(nullptr);
    d.COUNT(0);
    d.SHOW();
    EXPECT_TRUE(d.UPDATEBAR(0));
    EXPECT_EQ(findControl<FIXEDTEXT>(d, "TXTPERCENT")->CAPTION(), QStringLiteral("100 %"));
    findControl<PUSHBUTTON>(d, "PSHCANCEL")->CLICK();
    EXPECT_FALSE(d.UPDATEBAR(0)) << "the button asks to stop";
    d.ENDDIALOG();
}

} // namespace

namespace {

// A run that steps once per record takes the waiting events a few times a second, not once
// per step, while the bar still follows every step; "&Abbruch" is still heard.
TEST_F(ProgressTest, DlgProgressTakesEventsAtMostEveryFiftyMilliseconds)
{
    DLGPROGRESS d(nullptr);
    d.COUNT(20000);
    d.SHOW();
    int passes = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { ++passes; });
    tick.start(0); // fires once per pass over the events
    QElapsedTimer clock;
    clock.start();
    for (long long step = 1; step <= 20000; ++step)
        ASSERT_TRUE(d.UPDATEBAR(step));
    const qint64 elapsed = clock.elapsed();
    EXPECT_LE(passes, 2 + int(elapsed / 50)) << elapsed << " ms";
    EXPECT_EQ(findControl<FIXEDTEXT>(d, "TXTPERCENT")->CAPTION(), QStringLiteral("100 %"));
    findControl<PUSHBUTTON>(d, "PSHCANCEL")->CLICK();
    EXPECT_FALSE(d.UPDATEBAR(20000));
    d.ENDDIALOG();
}

} // namespace
