// The single payment window: presets, the caption that names the member shown, the surname
// search, the dues kind bound to the member, and "Abbrechen".
#include "dues/dtabeitzahl.h"

#include "dues/duestest.h"

#include <QRadioButton>

using duestest::date;
using duestest::text;
using testsupport::findControl;

namespace {

// Walks the single payment window from its opening presets through the surname search to a changed
// dues kind. The member found by the search drives the rest: caption, name field and radio buttons
// show that record, and COMMIT writes the changed kind back to it.
class SinglePaymentTest : public duestest::DuesTest
{
};

TEST_F(SinglePaymentTest, ShowsTheMemberFoundAndItsDuesKind)
{
    // The fixed day decides both presets: 15 May lies in the second quarter, hence 2.2016.
    rt::Date::setToday(rt::Date::fromYmd(2016, 5, 15));
    member("Adler", "Axel", "Nord", "K1", "M", "4", "2.50", date(2010, 1, 1), 1);
    // The blanks around the first name are deliberate; the caption must show it trimmed.
    const int mueller = member("Müller", "  Jörg ", "Nord", "K1", "M", "4", "2.50", date(2010, 1, 1), 2);
    auto *w = openDialogOfClass<DTABEITZAHL>("DTABEITZAHL");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(findControl<CONTROL>(*w, QStringLiteral("MBEZDAT"))->TEXTVALUE(), QStringLiteral("15.05.2016"));
    EXPECT_EQ(findControl<CONTROL>(*w, QStringLiteral("MONAT"))->TEXTVALUE(), QStringLiteral("2.2016"));
    EXPECT_EQ(w->CAPTION(), QStringLiteral("Einzelne Zahlung eingeben - Axel Adler"));

    auto *search = findControl<SINGLELINEEDIT>(*w, QStringLiteral("SLESUCHE"));
    testsupport::typeText(search->lineEdit(), QStringLiteral("MÜ"));
    apptest::processEvents();
    EXPECT_EQ(w->CAPTION(), QStringLiteral("Einzelne Zahlung eingeben - Jörg Müller"));
    EXPECT_EQ(findControl<CONTROL>(*w, QStringLiteral("NAME"))->TEXTVALUE().trimmed(), QStringLiteral("Müller"));
    // A search without a hit keeps the last member found, and booking stays possible for that
    // member.
    testsupport::typeText(search->lineEdit(), QStringLiteral("X"));
    apptest::processEvents();
    EXPECT_EQ(w->CAPTION(), QStringLiteral("Einzelne Zahlung eingeben - Jörg Müller"));
    EXPECT_TRUE(findControl<CONTROL>(*w, QStringLiteral("PSHBUCHEN"))->ISENABLED());

    // The dues kind is the member's field.
    EXPECT_TRUE(apptest::pressed(*w, "RADIOBUTTON1"));
    findControl<RADIOBUTTON>(*w, QStringLiteral("RADIOBUTTON2"))->radioButton()->click();
    // The click alone changes the window; the stored field is read after COMMIT.
    ASSERT_TRUE(w->COMMIT());
    EXPECT_EQ(stored(mueller, "BEITFRIS").toString(), QStringLiteral("J"));

    testsupport::pressButton(*w, QStringLiteral("PSHCANCEL"));
    EXPECT_TRUE(w->isClosed());
}

} // namespace
