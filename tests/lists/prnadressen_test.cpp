// The address lists of members and donors: selections by club, dues kind and payment
// interval, the amount and membership-number rows, the frames, and the footer-only forms.
#include "lists/prnadressen.h"

#include "listtest.h"

#include <functional>

using namespace liststest;

namespace {

// Checks the member and donor address lists: which records each form selects, how amounts and
// membership numbers are written, where heads, rows and footers stand, and how many rows fit on a
// page. SetUp adds the organisation record, and each test then writes its own members or donors
// before it runs a form. Most checks go through layout() and the recorded pages, with rows()
// reducing them to the first column, while the dues list is printed to a PDF and read back as
// text.
class PrnadressenTest : public ListTest
{
protected:
    void SetUp() override
    {
        ListTest::SetUp();
        organisation();
    }
    // The names (trimmed) of the rows at x 0 below the column heads, in drawing order.
    static QStringList rows(const std::vector<opl::RecordedPage> &pages)
    {
        // The band from 210 up to 2450 leaves out the column heads at 140 and the footers at 2480
        // and 2580. It suits short lists only: row 46 of PRNADRESSEN5 stands at 2460 and would not
        // be collected.
        QStringList out;
        for (const auto &page : pages)
            for (const auto &item : page.items)
                if (item.x1 == page.setup.left && item.y1 - page.setup.top >= 210 && item.y1 - page.setup.top < 2450)
                    out << item.text.trimmed();
        return out;
    }
    // The parse result is dereferenced unchecked, so the text must be a valid decimal number with
    // a point. Starting from text keeps the amount exact.
    static rt::Value amount(const char *text) { return rt::Value(*rt::Decimal::parse(text)); }
};

TEST_F(PrnadressenTest, DuesKindListReadsBackWithAmounts)
{
    // Kinds alternate between M and m, and the selection M has to take both. These 44 rows fill
    // page one, so Zander & Co, as the 45th selected row, lands on page two, while Yearly with
    // kind J is left out.
    for (int i = 1; i <= 44; ++i)
        member({numbered(i)}, {{"BEITFRIS", text(i % 2 ? "M" : "m")}, {"BEITEURO", amount("12.5")}});
    member({QStringLiteral("Yearly")}, {{"BEITFRIS", text("J")}, {"BEITEURO", amount("60")}});
    member({QStringLiteral("Zander & Co")}, {{"BEITFRIS", text("M")}, {"BEITEURO", amount("1234.5")}});
    const QStringList pages = pdf<PRNADRESSEN1>(
        QStringLiteral("Beitragsliste"),
        lists::ListChoice{.title = QStringLiteral("Mitglieder mit Monatsbeitrag"), .selection = QStringLiteral("M")});
    ASSERT_EQ(pages.size(), 2);
    for (const char *t :
         {"Kreisverband Nord, Hauptstr. 1, 56130 Bad Ems", "Mitglieder mit Monatsbeitrag", "Stand: 18.12.2026", "Name",
          "Vorname", "Strasse", "Ort", "Beitrag", "Name 001", "12,50 €", "Name 044", "Seite: 1 von 2"})
        EXPECT_TRUE(pages[0].contains(QString::fromUtf8(t))) << t;
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Zander & Co")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("1234,50 €"))); // too wide for six: printed whole
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Seite: 2 von 2")));
    EXPECT_FALSE(pages[0].contains(QStringLiteral("Yearly")) || pages[1].contains(QStringLiteral("Yearly")));
}

TEST_F(PrnadressenTest, EachFormSelectsItsRecords)
{
    const struct
    {
        // Each person tests one rule of the club match for "Nord": A is equal, B differs only by
        // outer blanks, C merely begins with it, D differs in case and E has no club.
        const char *name, *club, *kind;
    } people[] = {
        {"A", "Nord", "M"}, {"B", " Nord  ", "J"}, {"C", "Nordstadt", "M"}, {"D", "nord", "m"}, {"E", "", "J"}};
    for (const auto &p : people) {
        const Person person{QString::fromLatin1(p.name), QStringLiteral("Anna"), QStringLiteral("Weg"),
                            QStringLiteral("1"),         QStringLiteral("Ort"),  QString::fromLatin1(p.club)};
        member(person, {{"BEITFRIS", text(p.kind)}});
        // Maps M to Q, m to q and J to S, so donors split into the same groups as members and the
        // donor forms expect the same names.
        donor(person, {{"ZAHLWEISE", text(p.kind[0] == 'M' ? "Q" : p.kind[0] == 'm' ? "q" : "S")}});
    }
    // The trailing blank and the small m show that the choice's club is trimmed as well and that
    // the kind is compared without regard to case.
    const lists::ListChoice nord{.club = QStringLiteral("Nord "), .selection = QStringLiteral("m")};
    const lists::ListChoice quarter{.club = QStringLiteral("Nord"), .selection = QStringLiteral("Q")};
    const struct
    {
        const char *form;
        std::function<std::vector<opl::RecordedPage>()> run;
        // PRNADRESSEN lists all five whatever the choice says. The forms ending in V match the
        // club exactly after trimming, so "nord" is not "Nord", and an empty club selects the
        // person without a club instead of everyone.
        QStringList listed;
    } cases[] = {
        {"PRNADRESSEN", [&] { return layout<PRNADRESSEN>(nord); }, {"A", "B", "C", "D", "E"}},
        {"PRNADRESSENV", [&] { return layout<PRNADRESSENV>(nord); }, {"A", "B"}},
        {"PRNADRESSEN1", [&] { return layout<PRNADRESSEN1>(nord); }, {"A", "C", "D"}},
        {"PRNADRESSEN1V", [&] { return layout<PRNADRESSEN1V>(nord); }, {"A"}},
        {"PRNADRESSENSP1", [&] { return layout<PRNADRESSENSP1>(quarter); }, {"A", "C", "D"}},
        {"PRNADRESSENSP1V", [&] { return layout<PRNADRESSENSP1V>(quarter); }, {"A"}},
        {"PRNADRESSENV empty club", [&] { return layout<PRNADRESSENV>(lists::ListChoice{}); }, {"E"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(rows(c.run()), c.listed) << c.form;
}

TEST_F(PrnadressenTest, MembershipNumberListsKeepTheirLastDigits)
{
    const struct
    {
        const char *number;
        // The expected texts fit four zeros set before the number, of which the last eight
        // characters are kept here and the last seven for the club form. 12 becomes 000012 in
        // both, while 12345 becomes 000012345 and is cut to 00012345 or 0012345.
        const char *all;  // PRNADRESSEN5
        const char *club; // PRNADRESSEN5V
    } cases[] = {
        {"12", "000012", "000012"},
        {"12345", "00012345", "0012345"},
        {"1234567890123", "67890123", "7890123"},
    };
    for (const auto &c : cases)
        member({QStringLiteral("Name ") + QString::fromLatin1(c.number)},
               {{"MITNUMMER", text(c.number)}, {"KASSIERER", text("BLA")}, {"ZAHLWEISE", text("4")}});
    const auto all = layout<PRNADRESSEN5>(lists::ListChoice{.title = QStringLiteral("Nicht gedruckt")});
    const auto club = layout<PRNADRESSEN5V>(lists::ListChoice{.club = QStringLiteral("Nord")});
    ASSERT_EQ(all.size(), 1u);
    // By the number's value: 12, 12345, 1234567890123.
    EXPECT_EQ(rows(all), (QStringList{"000012", "00012345", "67890123"}));
    EXPECT_EQ(rows(club), (QStringList{"000012", "0012345", "7890123"}));
    const auto &p = all[0];
    EXPECT_EQ(p.setup.left, 100);
    EXPECT_EQ(p.setup.top, 100);
    EXPECT_FALSE(p.findText(QStringLiteral("Nicht gedruckt")));
    EXPECT_EQ(at(p, QStringLiteral("Stand: 18.12.2026")).second, 60);
    EXPECT_EQ(p.findText(QStringLiteral("Stand: 18.12.2026"))->font, (opl::FontSpec{QStringLiteral("Arial"), 50, 1}));
    for (const auto &[x, head] : std::vector<std::pair<int, const char *>>{
             {0, "Nmr."}, {120, "Name, Vorname"}, {600, "Kassierung"}, {900, "Strasse"}, {1400, "Ort"}})
        EXPECT_EQ(at(p, QString::fromUtf8(head)), std::make_pair(x, 140)) << head;
    EXPECT_EQ(at(p, QStringLiteral("Name 12, Anna")), std::make_pair(120, 210));
    EXPECT_TRUE(hasAt(p, QStringLiteral("BLA"), 600, 210));
    // The payment interval is drawn as a text of its own, 100 to the right of the cashier code and
    // under the same head, with the stored "4" written out.
    EXPECT_TRUE(hasAt(p, QStringLiteral("4x jährlich"), 700, 210));
    EXPECT_EQ(at(p, QStringLiteral("Seite: 1 von 1")).second, 2580);
}

TEST_F(PrnadressenTest, MembershipNumberPagesHoldFortySixRows)
{
    // The numbers carry no leading zeros, so the page break below also depends on sorting by
    // value: as text, 10 would come before 2.
    for (int i = 1; i <= 47; ++i)
        member({numbered(i)}, {{"MITNUMMER", rt::Value(QString::number(i))}});
    const auto pages = layout<PRNADRESSEN5>();
    ASSERT_EQ(pages.size(), 2u);
    // Row 46 stands at 210 + 45 * 50 = 2460, the last position on the page, and row 47 starts
    // again at 210.
    EXPECT_TRUE(hasAt(pages[0], QStringLiteral("000046"), 0, 2460));
    EXPECT_TRUE(hasAt(pages[1], QStringLiteral("000047"), 0, 210));
}

TEST_F(PrnadressenTest, DonorListHasItsDateInTheFooter)
{
    donor({QStringLiteral("Adler")}, {{"ZAHLWEISE", text("P")}, {"BEITRAG", amount("5")}});
    const auto pages = layout<PRNADRESSENSP1>(
        lists::ListChoice{.title = QStringLiteral("Spender monatlich"), .selection = QStringLiteral("P")});
    ASSERT_EQ(pages.size(), 1u);
    const auto &p = pages[0];
    EXPECT_EQ(at(p, QStringLiteral("Spender monatlich")).second, 60);
    EXPECT_EQ(at(p, QStringLiteral("Betrag")), std::make_pair(1600, 140));
    // The amount is padded to six characters, so 5 becomes two blanks and "5,00". The text starts
    // at 1550, left of its head at 1600.
    EXPECT_EQ(at(p, QStringLiteral("  5,00 €")), std::make_pair(1550, 210));
    EXPECT_EQ(at(p, QStringLiteral("Stand: 18.12.2026")), std::make_pair(0, 2480));
    // One match on the page means that the date stands in the footer alone and is not repeated in
    // the header.
    EXPECT_EQ(textsWith(p, QStringLiteral("Stand:")).size(), 1);
}

TEST_F(PrnadressenTest, FooterOnlyFormsBeginNoPage)
{
    member({QStringLiteral("Adler")});
    // A member exists, so the missing pages are due to the forms themselves and not to an empty
    // table.
    EXPECT_TRUE(layout<PRNADRESSEN4>().empty());
    EXPECT_TRUE(layout<PRNADRESSEN6>().empty());
    // An empty table: one page with header and footer.
    const auto empty = layout<PRNADRESSENSP1>();
    ASSERT_EQ(empty.size(), 1u);
    EXPECT_TRUE(empty[0].findText(QStringLiteral("Seite: 1 von 1")));
}

} // namespace
