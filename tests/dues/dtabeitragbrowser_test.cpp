// The dues payments browser from the menu: the members with their bookings newest first,
// the search, the caption sort and the hidden buttons.
#include "dues/dtabeitragbrowser.h"

#include "dues/duestest.h"

using duestest::amount;
using duestest::date;
using duestest::text;
using testsupport::findControl;

namespace {

// Opens the payments browser over a few members and bookings and follows how the two grids move
// together. The member grid leads: search and caption sort change its rows, and the payments grid
// then shows the bookings of the member it stands on. The person number joins the two tables.
// Typing takes effect through the event loop, so events are processed before the cells are read.
class PaymentsBrowserTest : public duestest::DuesTest
{
protected:
    // The name is a filler, because bookings are matched by person number. The period text tells
    // the rows apart in the grid.
    void booking(int person, const char *period, const char *open)
    {
        addRecord<BEITRAG>({{"NAME", text("x")},
                            {"LFD_NR_PER", rt::Value(person)},
                            {"BEITJAHR", text(period)},
                            {"BEITOFFEN", amount(open)},
                            {"BEITEURO", amount("2.50")}});
    }
    // Reads the visible rows from the top and trims the blanks, so a narrowed or empty grid gives
    // a short or empty list.
    static QStringList column(BBROWSER *grid, int n)
    {
        QStringList out;
        for (int r = 0; r < grid->visibleRowCount(); ++r)
            out << grid->cellText(r, n).trimmed();
        return out;
    }
};

TEST_F(PaymentsBrowserTest, MembersWithTheirBookingsNewestFirst)
{
    member("Meier", "Anna", "Nord", "K1", "M", "4", "2.50", date(2010, 1, 1), 1);
    member("Adler", "Axel", "Nord", "K1", "M", "4", "2.50", date(2010, 1, 1), 2);
    member("Meister", "Max", "Nord", "K1", "M", "4", "2.50", date(2010, 1, 1), 3);
    // Zander is the member without bookings, and the street gives the later search by street
    // something to find.
    addRecord<MITGLIED>({{"NAME", text("Zander")}, {"STRASSE", text("Am Bach 1")}, {"LFD_NR_PER", rt::Value(4)}});
    booking(1, "Beitr. Januar-Maerz 16", "7.50");
    booking(2, "Beitr. Januar-Maerz 16", "0.00");
    booking(1, "Beitr. April-Juni 16", "7.50");

    auto *w = open<DTABEITRAGBROWSER>("PSHDTABEITRAGBROWSER");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->CAPTION(), QStringLiteral("Beitragszahlungen zeigen"));
    for (const char *hidden : {"PSHEDIT", "PSHNEU", "PSHDELETE"})
        EXPECT_FALSE(findControl<CONTROL>(*w, QString::fromLatin1(hidden))->ISVISIBLE()) << hidden;
    EXPECT_TRUE(findControl<CONTROL>(*w, QStringLiteral("PSHCANCEL"))->ISVISIBLE());
    EXPECT_EQ(findControl<CONTROL>(*w, QStringLiteral("TXTINFO"))->CAPTION(), QStringLiteral("Sortiert nach Name!"));
    auto *members = findControl<BBROWSER>(*w, QStringLiteral("MITGLIEDBBROWSER"));
    auto *payments = findControl<BBROWSER>(*w, QStringLiteral("BEITRAGBBROWSER"));
    EXPECT_EQ(column(members, 1), (QStringList{"Adler", "Meier", "Meister", "Zander"}));
    EXPECT_EQ(column(payments, 5), QStringList{QStringLiteral("Beitr. Januar-Maerz 16")}); // Adler's

    // Typing narrows the members; the bookings follow, the newest first.
    testsupport::typeText(findControl<SINGLELINEEDIT>(*w, QStringLiteral("SLESUCHEN"))->lineEdit(),
                          QStringLiteral("mei"));
    apptest::processEvents();
    // Case does not matter: "mei" finds Meier and Meister. Meier comes first, so the two bookings
    // of person 1 are shown.
    EXPECT_EQ(column(members, 1), (QStringList{"Meier", "Meister"}));
    EXPECT_EQ(m_shell->STATUSBAR()->CONTROLTEXT(), QStringLiteral("Treffer"));
    EXPECT_EQ(column(payments, 5), (QStringList{"Beitr. April-Juni 16", "Beitr. Januar-Maerz 16"}));
    testsupport::typeText(findControl<SINGLELINEEDIT>(*w, QStringLiteral("SLESUCHEN"))->lineEdit(),
                          QStringLiteral("x"));
    apptest::processEvents();
    EXPECT_EQ(m_shell->STATUSBAR()->CONTROLTEXT(), QStringLiteral("Mitglied nicht gefunden!"));

    // A click on a caption of the payments grid changes nothing.
    payments->clickCaption(1);
    EXPECT_EQ(findControl<CONTROL>(*w, QStringLiteral("TXTINFO"))->CAPTION(), QStringLiteral("Sortiert nach Name!"));
    // A member without bookings: an empty payments grid.
    members->clickCaption(3);
    apptest::processEvents();
    EXPECT_EQ(findControl<CONTROL>(*w, QStringLiteral("TXTINFO"))->CAPTION(), QStringLiteral("Sortiert nach Strasse!"));
    // The caption click has also moved the search to the street: "am b" matches Am Bach 1, which
    // no name would.
    testsupport::typeText(findControl<SINGLELINEEDIT>(*w, QStringLiteral("SLESUCHEN"))->lineEdit(),
                          QStringLiteral("am b"));
    apptest::processEvents();
    EXPECT_EQ(column(members, 1), QStringList{QStringLiteral("Zander")});
    EXPECT_TRUE(column(payments, 5).isEmpty());

    testsupport::pressButton(*w, QStringLiteral("PSHCANCEL"));
    EXPECT_TRUE(w->isClosed());
}

} // namespace
