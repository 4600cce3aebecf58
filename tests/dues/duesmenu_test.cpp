// Every item of "&Abrechnung / &Beiträge / B&uchen" and "Zeigen" opens its window (a
// "noch nicht implementiert" box would fail the strict message-box guard).
#include "dues/dtabeitragbrowser.h"
#include "dues/dtaoffenbeit.h"
#include "dues/quartbuch.h"

#include "support/apptest.h"

using apptest::AppTest;

TEST_F(AppTest, DuesMenuItemsOpenTheirWindows)
{
    const struct
    {
        const char *event;
        const char *className;
    } items[] = {
        {"PSHQUARTBUCH", "QUARTBUCH"},
        {"PSHQUARTNEUMITGLIED", "QUARTNEUMITGLIED"},
        {"PSHDTASTORNO", "DTASTORNO"},
        {"PSHDTAOFFENBEIT", "DTAOFFENBEIT"},
        {"PSHDTABEITRAGBROWSER", "DTABEITRAGBROWSER"},
    };
    for (const auto &item : items) {
        choose(item.event);
        DTAWINDOW *w = lastChild<DTAWINDOW>();
        ASSERT_NE(w, nullptr) << item.event;
        EXPECT_EQ(w->className(), QString::fromLatin1(item.className)) << item.event;
        EXPECT_FALSE(w->isClosed()) << item.event;
        w->ENDWINDOW();
        apptest::processEvents();
    }
}
