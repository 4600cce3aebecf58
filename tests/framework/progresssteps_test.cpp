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

} // namespace
