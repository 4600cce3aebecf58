// The busy guard in its two uses: a run that lets the event loop go on blocks the window;
// work inside one handler shows the hourglass and disables its button, and may still close
// the window it runs in.
#include "framework/busyguard.h"

#include "frameworktest.h"

#include "framework/dtawindow.h"
#include "support/guifind.h"

#include <QWidget>

using testsupport::findControl;

namespace {

class BusyGuardTest : public fwtest::FrameworkTest
{
};

TEST_F(BusyGuardTest, HandlerWorkShowsTheHourglassOverADisabledButtonUntilItEnds)
{
    DTAWINDOW w(nullptr, fwtest::templatePath("_fwMitglied.json"));
    w.SHOW();
    auto *save = findControl<PUSHBUTTON>(w, "PSHSAVE");
    ASSERT_NE(save, nullptr);
    {
        framework::Hourglass busy(w, save);
        EXPECT_FALSE(save->ISENABLED());
        EXPECT_EQ(w.widget()->cursor().shape(), Qt::WaitCursor);
        // Not a blocking run: the handler may still route and close.
        EXPECT_FALSE(framework::isBusy(&w));
        busy.release();
        EXPECT_TRUE(save->ISENABLED());
        EXPECT_EQ(w.widget()->cursor().shape(), Qt::ArrowCursor);
        save->DISABLE();
    }
    // A released guard does not enable the button a second time.
    EXPECT_FALSE(save->ISENABLED());
    save->ENABLE();
    {
        framework::Hourglass busy(w, nullptr);
        EXPECT_EQ(w.widget()->cursor().shape(), Qt::WaitCursor);
        EXPECT_TRUE(save->ISENABLED());
    }
    EXPECT_EQ(w.widget()->cursor().shape(), Qt::ArrowCursor);
    {
        framework::InputBlock run(&w);
        EXPECT_TRUE(framework::isBusy(&w));
        w.ENDWINDOW();
        EXPECT_FALSE(w.isClosed()) << "no close under a running job";
    }
    EXPECT_FALSE(framework::isBusy(&w));
    {
        framework::Hourglass busy(w, save);
        w.ENDWINDOW();
        EXPECT_TRUE(w.isClosed()) << "the handler's own close goes through";
    }
}

// A box a running step shows stands over a free window: blocks and hourglass are lifted for
// it and back afterwards, nested blocks (the progress dialog's beside the run's) as well.
TEST_F(BusyGuardTest, AFreeWindowLiftsBlocksAndHourglassForABoxAndGivesThemBack)
{
    DTAWINDOW w(nullptr, fwtest::templatePath("_fwMitglied.json"));
    w.SHOW();
    auto *save = findControl<PUSHBUTTON>(w, "PSHSAVE");
    {
        framework::InputBlock run(&w);
        framework::InputBlock dialog(&w);
        framework::Hourglass hourglass(w, save);
        {
            framework::FreeWindow free(w);
            EXPECT_FALSE(framework::isBusy(&w));
            EXPECT_EQ(w.widget()->cursor().shape(), Qt::ArrowCursor);
            EXPECT_TRUE(w.widget()->isEnabled());
        }
        EXPECT_TRUE(framework::isBusy(&w));
        EXPECT_EQ(w.widget()->cursor().shape(), Qt::WaitCursor);
        dialog.release();
        EXPECT_TRUE(framework::isBusy(&w)) << "both blocks came back";
    }
    EXPECT_FALSE(framework::isBusy(&w));
    EXPECT_EQ(w.widget()->cursor().shape(), Qt::ArrowCursor);
    {
        framework::FreeWindow free(w); // nothing to lift
        EXPECT_FALSE(framework::isBusy(&w));
    }
    EXPECT_FALSE(framework::isBusy(&w));
    EXPECT_TRUE(w.ENDWINDOW());
}

} // namespace
