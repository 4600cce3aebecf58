// The six items of "Umstellung auf das SEPA-Verfahren" open their windows with their
// captions, the donor windows with the donor texts.
#include "iban/dtaibankontrollliste.h"
#include "iban/dtaibanschreiben.h"
#include "iban/dtaibanumsetz.h"
#include "support/apptest.h"

namespace {

using SepaMenuTest = apptest::AppTest;

// Opens each window by its menu event, compares class and caption, and closes it again before the
// next one. The event names are the class names with PSH in front, so a wrongly wired item shows
// up as a class mismatch.
TEST_F(SepaMenuTest, TheSixSepaItemsOpenTheirWindows)
{
    const struct
    {
        const char *event;
        const char *className;
        const char *caption;
    } items[] = {
        {"PSHDTAIBANUMSETZ", "DTAIBANUMSETZ", "SEPA-Nummern aus den Kontodaten erstellen"},
        {"PSHDTASPENDIBANUMSETZ", "DTASPENDIBANUMSETZ", "SEPA-Nummern aus den Kontodaten erstellen"},
        {"PSHDTAIBANKONTROLLLISTE", "DTAIBANKONTROLLLISTE",
         "Liste der Mitglieder mit IBANNUmmer ohne Kontrollziffer oder unrichtiger BIC"},
        {"PSHDTASPENDIBANKONTROLLLISTE", "DTASPENDIBANKONTROLLLISTE",
         "Liste der Spender mit IBANNUmmer ohne Kontrollziffer oder unrichtiger BIC"},
        {"PSHDTAIBANSCHREIBEN", "DTAIBANSCHREIBEN", "Mitglieder über SEPA-Verfahren informieren"},
        {"PSHDTASPENDIBANSCHREIBEN", "DTASPENDIBANSCHREIBEN", "Spender über SEPA-Verfahren informieren"},
    };
    for (const auto &item : items) {
        auto *w = open<DTAWINDOW>(item.event);
        // A window that did not open ends the test here, before the pointer is used, and the
        // message names the event.
        ASSERT_TRUE(w) << item.event;
        // The two conversion windows share one caption, so only the class name tells the member
        // window from the donor window.
        EXPECT_EQ(w->className(), QString::fromLatin1(item.className));
        EXPECT_EQ(w->CAPTION(), QString::fromUtf8(item.caption)) << item.event;
        testsupport::pressButton(*w, QStringLiteral("PSHCANCEL"));
        EXPECT_TRUE(w->isClosed()) << item.event;
    }
}

} // namespace
