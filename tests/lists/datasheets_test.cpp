// The member data sheets and the full-data list: one sheet per member with its sections,
// the landscape list with two lines a member, club filters and running numbers, on
// recorded pages and read back from a PDF.
#include "lists/datasheets.h"

#include "listtest.h"

using namespace liststest;

namespace {

// Adds to the common list fixture one organisation record and a builder for fully filled members.
// Tests compare printed positions and texts, so the values in the builder and the expected texts
// below must be changed together.
class DataSheetsTest : public ListTest
{
protected:
    void SetUp() override
    {
        ListTest::SetUp();
        organisation();
    }
    // Only surname, club and sex vary. First name, member number 4711, dates and bank data are the
    // same for each member built here, so the tests tell members apart by surname. The result is
    // passed on from member().
    int fullMember(const QString &name, const QString &club, const char *sex = "W")
    {
        return member({name, QStringLiteral("Erika"), QStringLiteral("Lindenallee 4"), QStringLiteral("56130"),
                       QStringLiteral("Bad Ems"), club},
                      {{"ANREDE", text("Frau")},
                       {"TELEFON", text("02603 1234")},
                       {"GEBDAT", rt::Value(rt::Date::fromYmd(1950, 3, 7))},
                       {"GEBORT", text("Koblenz")},
                       {"SEX", text(sex)},
                       {"EINTR", rt::Value(rt::Date::fromYmd(2001, 1, 1))},
                       {"FUNKTION", text("Kassiererin")},
                       {"MITNUMMER", text("4711")},
                       {"BEITEURO", rt::Value(*rt::Decimal::parse("12.50"))},
                       {"KASSIERER", text("BLA")},
                       {"ZAHLWEISE", text("4")},
                       {"BLZ", text("57050120")},
                       {"KONTONR", text("1234567")},
                       {"KASSE", text("Sparkasse Koblenz")},
                       {"INHABER", text("J")}});
    }
};

TEST_F(DataSheetsTest, OneSheetPerMemberReadsBackFromThePdf)
{
    fullMember(QStringLiteral("Mustermann"), QStringLiteral("Nord"));
    fullMember(QStringLiteral("Zeller & Sohn"), QStringLiteral("Süd"));
    const QStringList pages = pdf<PRNDATEN02>(QStringLiteral("Datenblatt"));
    ASSERT_EQ(pages.size(), 2);
    // "4x" and "jährlich" are looked for separately: the form puts two blanks between them, and
    // text read back from a PDF need not keep that spacing.
    for (const char *t : {"Kreisverband Nord, Hauptstr. 1, 56130 Bad Ems", "Mitglied-Stammdatenblatt",
                          "Verein:", "Mitglied:", "Adressdaten:", "Vereins-Daten:", "Beitragsdaten:", "Anrede",
                          "Geburtstag", "07.03.1950", "01.01.2001", "Kassiererin", "12,50 EUR", "4x", "jährlich",
                          "Sparkasse Koblenz", "Stand: 18.12.2026"})
        EXPECT_TRUE(pages[0].contains(QString::fromUtf8(t))) << t;
    // simplified() folds runs of blanks into one. The form draws "4711,  Mustermann, Erika" with
    // two blanks after the comma, which the layout test below compares exactly.
    EXPECT_TRUE(pages[0].simplified().contains(QStringLiteral("4711, Mustermann, Erika")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Seite: 1 von 2")));
    EXPECT_TRUE(pages[1].simplified().contains(QStringLiteral("4711, Zeller & Sohn, Erika")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Seite: 2 von 2")));
}

TEST_F(DataSheetsTest, SheetLinesStandAtTheirPlaces)
{
    fullMember(QStringLiteral("Mustermann"), QStringLiteral("Nord"));
    const auto pages = layout<PRNDATEN02>();
    ASSERT_EQ(pages.size(), 1u);
    const auto &p = pages[0];
    EXPECT_EQ(p.setup.left, 100);
    EXPECT_EQ(p.setup.top, 200);
    // The title's height of 90 is less than the top margin of 200, so it belongs to the page
    // header, while the member's own lines begin at 210.
    EXPECT_EQ(at(p, QStringLiteral("Mitglied-Stammdatenblatt")), std::make_pair(100, 90));
    EXPECT_EQ(at(p, QStringLiteral("Nord")), std::make_pair(300, 210));
    EXPECT_EQ(at(p, QStringLiteral("4711,  Mustermann, Erika")), std::make_pair(860, 210));
    // Labels stand at x 100 and their values at x 500 on the same height. Character fields are
    // expected with the padding of their table field, for example the town filled up to 50
    // characters, because findText compares against the text as drawn.
    const struct
    {
        const char *label;
        int y;
        QString value; // empty: a heading
    } lines[] = {
        {"Adressdaten:", 410, {}},
        {"Anrede", 510, rt::PADR(QStringLiteral("Frau"), 15)},
        {"Plz/Ort", 750, QStringLiteral("56130  ") + rt::PADR(QStringLiteral("Bad Ems"), 50)},
        {"Geburtstag", 870, QStringLiteral("07.03.1950")},
        {"Vereins-Daten:", 1070, {}},
        {"Eintritt", 1190, QStringLiteral("01.01.2001")},
        {"Beitragsdaten:", 1450, {}},
        {"Kassierung", 1610, QStringLiteral("BLA")},
        {"Zahlweise", 1670, QStringLiteral("4x  jährlich")},
        {"Bank/Kasse", 1850, rt::PADR(QStringLiteral("Sparkasse Koblenz"), 27)},
    };
    for (const auto &l : lines) {
        const QString label = QString::fromUtf8(l.label);
        EXPECT_EQ(at(p, label), std::make_pair(100, l.y)) << l.label;
        // A heading has no value beside it, so its font is checked on the label itself and the
        // value checks are skipped.
        if (l.value.isEmpty()) {
            EXPECT_EQ(p.findText(label)->font, (opl::FontSpec{QStringLiteral("Arial"), 50, 4})) << l.label;
            continue;
        }
        EXPECT_EQ(at(p, l.value), std::make_pair(500, l.y)) << l.label;
        EXPECT_EQ(p.findText(l.value)->font, (opl::FontSpec{QStringLiteral("Arial"), 40, 1})) << l.label;
    }
    // The amount is found by its unit and compared trimmed, which keeps the test independent of
    // how many blanks the number is padded with.
    const QStringList dues = textsWith(p, QStringLiteral(" EUR"));
    ASSERT_EQ(dues.size(), 1);
    EXPECT_TRUE(dues[0].trimmed() == QStringLiteral("12,50 EUR")) << dues[0].toStdString();
    EXPECT_EQ(at(p, QStringLiteral("Seite: 1 von 1")), std::make_pair(1400, 2480));
}

TEST_F(DataSheetsTest, OneClubSheetsAndTheEmptyCases)
{
    // Blanks around the club name do not matter, but a longer name does: " Nord " and "Nord" both
    // belong to the chosen club, "Nordstadt" does not. So two of the three members get a sheet.
    fullMember(QStringLiteral("Adler"), QStringLiteral(" Nord "));
    fullMember(QStringLiteral("Berger"), QStringLiteral("Nordstadt"));
    fullMember(QStringLiteral("Cramer"), QStringLiteral("Nord"));
    const auto nord = layout<PRNDATEN02V>(lists::ListChoice{.club = QStringLiteral("Nord")});
    ASSERT_EQ(nord.size(), 2u);
    EXPECT_TRUE(nord[0].findText(QStringLiteral("4711,  Adler, Erika")));
    EXPECT_TRUE(nord[1].findText(QStringLiteral("4711,  Cramer, Erika")));
    // A club without members: one page with header and footer only.
    const auto none = layout<PRNDATEN02V>(lists::ListChoice{.club = QStringLiteral("Ost")});
    ASSERT_EQ(none.size(), 1u);
    EXPECT_TRUE(none[0].findText(QStringLiteral("Mitglied-Stammdatenblatt")));
    EXPECT_FALSE(none[0].findText(QStringLiteral("Verein:")));
    // The frame alone begins no page.
    EXPECT_TRUE(layout<PRNDATEN01>().empty());
}

TEST_F(DataSheetsTest, FullDataListReadsBackWithSeventeenMembersAPage)
{
    // The sex codes cover three cases: a lower-case "m" for the first member, an unknown "X" for
    // the second and "W" for the other sixteen.
    for (int i = 1; i <= 18; ++i)
        fullMember(numbered(i), QStringLiteral("Nord"), i == 1 ? "m" : i == 2 ? "X" : "W");
    const QStringList pages =
        pdf<PRNADRESSEN3>(QStringLiteral("Liste mit allen Mitgliedsdaten "),
                          lists::ListChoice{.title = QStringLiteral("Liste mit allen Mitgliedsdaten ")});
    ASSERT_EQ(pages.size(), 2);
    for (const char *t :
         {"Liste mit allen Mitgliedsdaten", "Nr.", "Name, Vorname", "geboren", "Geburtsort", "Geschl.", "Eintritt",
          "Funktion", "Kassierer", "Zahlweise", "Kontonr.", "Kontoinhaber", "Name 001, Erika", "Männlich", "Weiblich",
          "4 x jährlich", "Name 017, Erika", "Seite: 1 von 2", "Stand: 18.12.2026"})
        EXPECT_TRUE(pages[0].contains(QString::fromUtf8(t))) << t;
    EXPECT_FALSE(pages[0].contains(QStringLiteral("Name 018")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Name 018, Erika")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Seite: 2 von 2")));

    // The same 18 members once more, now as recorded positions. A member takes 90 units of height,
    // so the one with running number n on the first page stands at 240 + (n - 1) * 90: number 2 at
    // 330, number 17 at 1680.
    const auto recorded = layout<PRNADRESSEN3>();
    ASSERT_EQ(recorded.size(), 2u);
    const auto &p = recorded[0];
    EXPECT_EQ(p.setup.width, 2970); // landscape
    EXPECT_EQ(p.setup.top, 200);
    EXPECT_TRUE(hasAt(p, QStringLiteral("  1"), 0, 240));
    EXPECT_EQ(at(p, QStringLiteral("Name 001, Erika")), std::make_pair(70, 240));
    EXPECT_TRUE(hasAt(p, QStringLiteral("Männlich"), 1750, 240));
    EXPECT_TRUE(hasAt(p, QStringLiteral(""), 1750, 330)); // "X": nothing
    // The second line of a member lies 40 below the first, here 240 + 40 = 280.
    EXPECT_EQ(at(p, QStringLiteral("12,50")), std::make_pair(520, 280));
    EXPECT_TRUE(hasAt(p, QStringLiteral(" 17"), 0, 1680));
    // The running number goes on across the page break, while the height starts again at 240.
    EXPECT_TRUE(hasAt(recorded[1], QStringLiteral(" 18"), 0, 240));
    EXPECT_EQ(at(p, QStringLiteral("Seite: 1 von 2")).second, 1810);
}

TEST_F(DataSheetsTest, OneClubFullDataListCountsOnlyTheClub)
{
    // The club gets the even numbers 2 to 34 and "Nordstadt" the odd numbers 3 to 9, so members to
    // be skipped lie between members to be printed.
    for (int i = 1; i <= 17; ++i)
        fullMember(numbered(i * 2), QStringLiteral("Nord"));
    for (int i = 1; i <= 4; ++i)
        fullMember(numbered(i * 2 + 1), QStringLiteral("Nordstadt")); // between and after them
    fullMember(numbered(99), QStringLiteral("Süd"));
    const auto pages =
        layout<PRNADRESSEN3V>(lists::ListChoice{.title = QStringLiteral("T"), .club = QStringLiteral("Nord")});
    ASSERT_EQ(pages.size(), 1u); // 17 club members fill the page; the others add none
    // Name 004 is the second member of the club, since Name 003 is left out. It must get number 2
    // and the second place at 330, which shows that skipped members use up neither a number nor a
    // line.
    EXPECT_TRUE(hasAt(pages[0], QStringLiteral("  2"), 0, 330));
    EXPECT_EQ(at(pages[0], QStringLiteral("Name 004, Erika")), std::make_pair(70, 330));
    EXPECT_TRUE(hasAt(pages[0], QStringLiteral(" 17"), 0, 1680));
    EXPECT_FALSE(pages[0].findText(QStringLiteral("Name 003, Erika")));
}

} // namespace
