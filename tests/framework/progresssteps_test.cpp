// The progress of a long run in at most about a thousand dialog steps: the stride, the
// dialog's total, and a real dialog that ends full after the last record.
#include "framework/progresssteps.h"

#include "frameworktest.h"

#include "framework/progressdialog.h"

namespace {

class ProgressStepsTest : public fwtest::FrameworkTest
{
};

TEST_F(ProgressStepsTest, StrideAndDialogTotal)
{
    const struct
    {
        long long total, stride, steps;
    } cases[] = {{0, 1, 0},      {1, 1, 1},           {999, 1, 999},     {1000, 1, 1000},
                 {1001, 2, 501}, {100000, 100, 1000}, {100001, 101, 991}};
    for (const auto &c : cases) {
        EXPECT_EQ(framework::ProgressSteps::stride(c.total), c.stride) << c.total;
        EXPECT_EQ(framework::ProgressSteps::dialogTotal(c.total), c.steps) << c.total;
    }
}

TEST_F(ProgressStepsTest, TheBarIsFullAfterTheLastRecord)
{
    for (long long total : {7LL, 2500LL}) {
        PROGRESSDIALOG p(nullptr, QStringLiteral("Spender "), framework::ProgressSteps::dialogTotal(total));
        p.SHOW();
        framework::ProgressSteps steps(p, total);
        for (long long i = 0; i < total; ++i)
            steps.step(QStringLiteral("Spender %1 wird überprüft").arg(i));
        EXPECT_EQ(p.count(), framework::ProgressSteps::dialogTotal(total)) << total;
        EXPECT_EQ(p.doneWidth(), 300) << total;
        p.ENDPROGRESS();
    }
}

// A search names only every so many records: a step without a text keeps the line, and
// the dialog's next step shows the latest text given since its last one.
TEST_F(ProgressStepsTest, AStepWithoutATextKeepsTheLatestText)
{
    const long long total = 5000; // a stride of 5
    PROGRESSDIALOG p(nullptr, QStringLiteral("Mitglied "), framework::ProgressSteps::dialogTotal(total));
    p.SHOW();
    framework::ProgressSteps steps(p, total);
    steps.step(QStringLiteral("Mitglied 0 wird überprüft"));
    EXPECT_EQ(p.lineText(), QStringLiteral("Mitglied 0 wird überprüft"));
    for (int i = 1; i < 5; ++i)
        steps.step(i == 2 ? QStringLiteral("Mitglied 2 wird überprüft") : QString());
    EXPECT_EQ(p.lineText(), QStringLiteral("Mitglied 0 wird überprüft")) << "no dialog step inside a stride";
    steps.step(QString());
    EXPECT_EQ(p.count(), 2);
    EXPECT_EQ(p.lineText(), QStringLiteral("Mitglied 2 wird überprüft"));
    for (int i = 6; i < 11; ++i)
        steps.step(QString());
    EXPECT_EQ(p.count(), 3);
    EXPECT_EQ(p.lineText(), QStringLiteral("Mitglied 2 wird überprüft")) << "an empty text keeps the line";
    p.ENDPROGRESS();
}

} // namespace
