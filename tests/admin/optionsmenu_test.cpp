// The items of "&Optionen" that this subsystem serves open their windows (the banks and the
// SEPA conversion come with their own subsystems).
#include "admintest.h"

#include "admin/dtawir.h"
#include "admin/dtawirside.h"
#include "admin/packdialog.h"

namespace {

using OptionsMenuTest = admintest::AdminTest;

// Menu events are sent to the shell and the window that appears is identified by its class name,
// so one loop can cover windows of unrelated types. The modal dialog needs a scripted reply
// instead, since it must be answered while the menu call is still running.
TEST_F(OptionsMenuTest, EachItemOpensItsWindow)
{
    const struct
    {
        const char *event;
        const char *windowClass;
    } items[] = {
        {"PSHDTAKASSIERERBROWSER", "DTAKASSIERERBROWSER"},       {"PSHDTAORTEBROWSER", "DTAORTEBROWSER"},
        {"PSHDTAVEREINEBROWSER", "DTAVEREINEBROWSER"},           {"PSHDTAWIR", "DTAWIR"},
        {"PSHDTAMITARBEITERBROWSER", "SUCHENWINDOWMITARBEITER"},
    };
    for (const auto &item : items) {
        choose(item.event);
        auto *w = lastChild<WINDOW>();
        ASSERT_NE(w, nullptr) << item.event;
        EXPECT_EQ(w->className(), QString::fromLatin1(item.windowClass)) << item.event;
        // Each window is closed and its events are run before the next item, so that lastChild
        // cannot return a leftover.
        w->ENDWINDOW();
        apptest::processEvents();
    }
    // The pack dialog is modal and not entered in the registry.
    bool shown = false;
    testsupport::ScriptedReplies r;
    r.dialog(QStringLiteral("PACKDIALOG"), [&shown](DIALOGWINDOW &d) {
        shown = true;
        // Cancelling proves that the dialog came up without packing the tables.
        static_cast<PACKDIALOG &>(d).CANCELBUTTON();
    });
    choose("PACKDIALOG");
    r.verify();
    EXPECT_TRUE(shown);
}

// The side dialogs belong to the shell, not to the organisation dialog, which stays open and
// usable while they come and go.
TEST_F(OptionsMenuTest, OrganisationDialogOpensItsSideDialogsOnTheShell)
{
    choose("PSHDTAWIR");
    auto *wir = lastChild<DTAWIR>();
    ASSERT_NE(wir, nullptr);
    wir->PSHESSEN();
    auto *prices = lastChild<DTAWIRPREISE>();
    ASSERT_NE(prices, nullptr);
    EXPECT_EQ(prices->OWNER(), m_shell);
    EXPECT_EQ(prices->CAPTION(), QStringLiteral("Preise der Gerichte bearbeiten"));
    press(*prices, "PSHCANCEL");
    wir->PSHLIEFER();
    auto *firm = lastChild<DTAWIRFIRMA>();
    ASSERT_NE(firm, nullptr);
    EXPECT_EQ(firm->CAPTION(), QStringLiteral("Daten der Lieferfirma bearbeiten"));
    press(*firm, "PSHCANCEL");
    press(*wir, "PSHCANCEL");
    EXPECT_TRUE(wir->isClosed());
}

} // namespace
