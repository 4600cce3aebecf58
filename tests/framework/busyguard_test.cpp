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

} // namespace
