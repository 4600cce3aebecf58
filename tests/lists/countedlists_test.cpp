// The counted address lists (members by order, telephone, bank debit, donors): frame,
// tests and orders on recorded pages, and the whole list read back from its PDF.
#include "lists/countedlists.h"

#include "listtest.h"

#include <QFile>

#include <functional>

using namespace liststest;

namespace {

// Checks the counted lists in two ways: recorded pages for positions, selection and order, and
// PDFs for the text that finally comes out. The tests add their people first and then build a
// form, either with a ListChoice or, in the last test, from global variables. Names are chosen so
// that the expected order can be read off them, and the first name is "Anna" wherever rows() has
// to pick out the entries.
class CountedListsTest : public ListTest
{
protected:
    // The base set-up comes first; organisation() then supplies what the head line of the lists is
    // checked against.
    void SetUp() override
    {
        ListTest::SetUp();
        organisation();
    }
    // The "Vorname Name" lines of the recorded rows, in drawing order.
    static QStringList rows(const std::vector<opl::RecordedPage> &pages)
    {
        // A row is recognised by its place and its start: 100 from the left margin, 230 or more
        // below the top margin, beginning with "Anna ". The margins are subtracted because
        // recorded coordinates include them. Count captions also stand at 100 but fail the text
        // test. Cutting five characters turns "Anna Adler" into "Adler"; a person with another
        // first name would be missed.
        QStringList out;
        for (const auto &page : pages)
            for (const auto &item : page.items)
                if (item.x1 - page.setup.left == 100 && item.y1 - page.setup.top >= 230 &&
                    item.text.startsWith(QStringLiteral("Anna ")))
                    out << item.text.mid(5);
        return out;
    }
};

// 45 members break into 43 on the first page and 2 on the second.
TEST_F(CountedListsTest, MemberListReadsBackWithPagesAndCounts)
{
    members(44);
    // Sorts behind the numbered names and so lands on the last page. The ampersand, the blanks
    // around the street and the four-digit postcode are there to be read back from the PDF.
    member({QStringLiteral("Zimmer & Sohn"), QStringLiteral("Anna"), QStringLiteral("  Am Markt 3 "),
            QStringLiteral("5613"), QStringLiteral("Ems")});
    const QStringList pages = pdf<PRNKUNDLIST01>(
        QStringLiteral("Mitgliederliste"),
        lists::ListChoice{.title = QStringLiteral("Liste aller Mitglieder"), .sort = QStringLiteral("Name")});
    ASSERT_EQ(pages.size(), 2);
    // The head, the column captions and the date have to repeat on both pages.
    for (const QString &captions :
         {QStringLiteral("Sozialverband, Kreisverband Nord"), QStringLiteral("Liste aller Mitglieder"),
          QStringLiteral("Vorname, Name"), QStringLiteral("Straße"), QStringLiteral("Plz/Ort"),
          QStringLiteral("Stand: 18.12.2026")})
        EXPECT_TRUE(pages[0].contains(captions) && pages[1].contains(captions)) << captions.toStdString();
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Anna Name 001")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Anna Name 043")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Mitglieder auf dieser Seite:")));
    // The list total belongs on the last page alone, whereas the page count stands on each page.
    EXPECT_FALSE(pages[0].contains(QStringLiteral("Mitglieder in dieser Liste:")));
    // The first page already names the total, so the number of pages has to be known by the time
    // its footer is written.
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Seite: 1 von 2")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Anna Name 044")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Anna Zimmer & Sohn")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("5613")) && pages[1].contains(QStringLiteral("Ems")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Mitglieder in dieser Liste:")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("45")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Seite: 2 von 2")));
}

// One title and sort order serve three forms with different page breaks: 20 telephone entries need
// two pages, 20 bank-debit members fit on one, and 44 donors run one over the 43 rows of a page.
TEST_F(CountedListsTest, TelephoneBankAndDonorListsReadBackFromThePdf)
{
    members(20); // all with a telephone number and bank direct debit
    // Padded to two digits so that the name order equals the number order; unpadded, "10" would
    // sort before "2".
    for (int i = 1; i <= 44; ++i)
        donor({QStringLiteral("Spender %1").arg(i, 2, 10, QLatin1Char('0'))});
    const lists::ListChoice choice{.title = QStringLiteral("Die Liste & ihr Titel"), .sort = QStringLiteral("Name")};
    // Each form is a type of its own, so a lambda wraps the template call and the loop can treat
    // them alike. The first text is looked for on the first page, the last one and both captions
    // on the last page.
    const struct
    {
        const char *form;
        std::function<QStringList()> print;
        const char *first, *last, *count, *total;
        int pages;
    } cases[] = {
        {"PRNTELEFON01", [&] { return pdf<PRNTELEFON01>(QStringLiteral("Telefonliste"), choice); }, "02603 1",
         "Anna Name 020", "Mitglieder auf dieser Seite:", "Mitglieder in dieser Liste:", 2},
        {"PRNBANKLIST01", [&] { return pdf<PRNBANKLIST01>(QStringLiteral("Bankeinzugsliste"), choice); },
         "Anna Name 001", "Anna Name 020", "Mitglieder auf dieser Seite:", "Mitglieder in dieser Liste:", 1},
        {"PRNSPENDLIST01", [&] { return pdf<PRNSPENDLIST01>(QStringLiteral("Spenderliste"), choice); },
         "Anna Spender 01", "Anna Spender 44", "Spender auf dieser Seite:", "Spender in dieser Liste:", 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.form);
        const QStringList pages = c.print();
        // Also keeps first() and last() below from being called on an empty list.
        ASSERT_EQ(pages.size(), c.pages);
        for (const QString &page : pages)
            for (const char *t : {"Sozialverband, Kreisverband Nord", "Die Liste & ihr Titel", "Vorname, Name",
                                  "Straße", "Plz/Ort", "Stand: 18.12.2026"})
                EXPECT_TRUE(page.contains(QString::fromUtf8(t))) << t;
        EXPECT_TRUE(pages.first().contains(QString::fromUtf8(c.first)));
        EXPECT_TRUE(pages.last().contains(QString::fromUtf8(c.last)));
        EXPECT_TRUE(pages.last().contains(QString::fromUtf8(c.count)));
        EXPECT_TRUE(pages.last().contains(QString::fromUtf8(c.total)));
        // arg() replaces both %1, so two pages give "Seite: 2 von 2": the last page's number has
        // to equal the total.
        EXPECT_TRUE(pages.last().contains(QStringLiteral("Seite: %1 von %1").arg(c.pages)));
    }
}

// Damage to the table has to end in one message box, a false result and no PDF, although the print
// dialog was confirmed.
TEST_F(CountedListsTest, ATableThatCannotBeReadOutputsNothing)
{
    members(3);
    {
        // A header that claims more records than the file holds.
        QFile file(dataPath(QStringLiteral("Mitglied.dbf")));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // A dBASE header takes 32 bytes before the field descriptions, so 40 bytes end inside the
        // first of them and no record is left. The block closes the file again before the form
        // opens the table.
        ASSERT_TRUE(file.resize(40));
    }
    const QString pdfFile = m_out.filePath(QStringLiteral("kaputt.pdf"));
    m_ui->dialogReplies.push_back(printtest::confirmed(opl::kOutputFile, 1, {}, pdfFile));
    m_ui.replies().boxContaining(QStringLiteral("Mitglied.dbf"), BOXREPLYOK);
    // printForm is called directly because its result is what matters here.
    EXPECT_FALSE(printForm<PRNKUNDLIST01>(QStringLiteral("Mitgliederliste"), m_shell,
                                          lists::ListChoice{.sort = QStringLiteral("Name")}));
    EXPECT_FALSE(QFile::exists(pdfFile));
    // Exactly one box, checked before its text is indexed.
    ASSERT_EQ(m_ui.boxTexts().size(), 1);
    EXPECT_TRUE(m_ui.boxTexts()[0].startsWith(QStringLiteral("Die Datei Mitglied.dbf ist beschädigt")));
}

// Pins the frame with a single, mostly empty member, so the positions of row, page count and list
// total can be checked on one page.
TEST_F(CountedListsTest, FrameStandsWhereTheListsPutIt)
{
    member(
        {QStringLiteral("Adler"), QStringLiteral(""), QStringLiteral("Weg 2"), QStringLiteral(""), QStringLiteral("")});
    const auto pages = layout<PRNBANKLIST02>(lists::ListChoice{.title = QStringLiteral("Liste aller Kunden")});
    ASSERT_EQ(pages.size(), 1u);
    const auto &p = pages[0];
    // The positions that follow count from these margins, which is why the head line stands at
    // height 0.
    EXPECT_EQ(p.setup.left, 100);
    EXPECT_EQ(p.setup.top, 200);
    EXPECT_EQ(at(p, QStringLiteral("Sozialverband, Kreisverband Nord")), std::make_pair(100, 0));
    EXPECT_EQ(p.findText(QStringLiteral("Sozialverband, Kreisverband Nord"))->font,
              (opl::FontSpec{QStringLiteral("Arial"), 45, 1}));
    EXPECT_EQ(at(p, QStringLiteral("Liste aller Kunden")), std::make_pair(100, 70));
    EXPECT_EQ(at(p, QStringLiteral("Straße")), std::make_pair(600, 150));
    EXPECT_EQ(at(p, QStringLiteral("Plz/Ort")), std::make_pair(1200, 150));
    EXPECT_EQ(at(p, QStringLiteral("Stand: 18.12.2026")), std::make_pair(100, 2580));
    EXPECT_EQ(at(p, QStringLiteral("Seite: 1 von 1")), std::make_pair(1420, 2580));
    // An empty first name leaves its blank; empty postcode and town leave two.
    EXPECT_EQ(at(p, QStringLiteral(" Adler")), std::make_pair(100, 230));
    EXPECT_EQ(at(p, QStringLiteral("Weg 2")), std::make_pair(600, 230));
    EXPECT_EQ(at(p, QStringLiteral("  ")), std::make_pair(1200, 230));
    // The page count follows the rows: one row of 50 from 230 ends at 280, and a further 50 gives
    // 330. The list total stays at 2480 however many rows there are.
    EXPECT_EQ(at(p, QStringLiteral("Mitglieder auf dieser Seite:")), std::make_pair(100, 330));
    // Counts are padded to twelve characters. Page count and list total read the same here, so
    // hasAt checks the text at a given place.
    EXPECT_TRUE(hasAt(p, QStringLiteral("           1"), 1560, 330));
    EXPECT_EQ(at(p, QStringLiteral("Mitglieder in dieser Liste:")), std::make_pair(100, 2480));
    EXPECT_TRUE(hasAt(p, QStringLiteral("           1"), 1560, 2480));
}

// Six people cover the edge cases of the tests on club, cashier and telephone. Clubs are compared
// without outer blanks but with case: " Nord" finds "  Nord " and neither "nord" nor "Nordstadt".
// The cashier matches BLA in either case, and a telephone number of blanks counts as none.
TEST_F(CountedListsTest, EachFormListsTheMembersItsTestPasses)
{
    const struct
    {
        // The leading letters make the name order equal the order of this table.
        const char *name, *club, *cashier, *phone;
    } people[] = {
        {"A-Nord", "Nord", "BLA", "0261 1"},
        {"B-Blanks", "  Nord ", "bla", "  "},
        {"C-Nordstadt", "Nordstadt", "BLA", "0261 3"},
        {"D-Lower", "nord", "KAS", "0261 4"},
        {"E-NoClub", "", "", "0261 5"},
        {"F-Cashier", "Nord", "KAS", ""},
    };
    for (const auto &p : people)
        member({QString::fromLatin1(p.name), QStringLiteral("Anna"), QStringLiteral("Weg"), QStringLiteral("1"),
                QStringLiteral("Ort"), QString::fromLatin1(p.club)},
               {{"KASSIERER", text(p.cashier)}, {"TELEFON", text(p.phone)}});
    // The blank in front shows that the chosen club is trimmed as well as the stored one.
    const lists::ListChoice nord{
        .title = QStringLiteral("T"), .sort = QStringLiteral("Name"), .club = QStringLiteral(" Nord")};
    // An empty club selects the members without a club; it does not lift the restriction.
    const lists::ListChoice none{.title = QStringLiteral("T"), .sort = QStringLiteral("Name"), .club = {}};
    // The forms ending in V apply the club, the others ignore it although it is passed:
    // PRNBANKLIST01 still lists C-Nordstadt. PRNTELEFON01V keeps A-Nord alone, since B-Blanks and
    // F-Cashier have no number and D-Lower differs in case.
    const struct
    {
        const char *form;
        std::function<std::vector<opl::RecordedPage>()> run;
        QStringList listed;
    } cases[] = {
        {"PRNKUNDLIST01V", [&] { return layout<PRNKUNDLIST01V>(nord); }, {"A-Nord", "B-Blanks", "F-Cashier"}},
        {"PRNKUNDLIST01V empty club", [&] { return layout<PRNKUNDLIST01V>(none); }, {"E-NoClub"}},
        {"PRNTELEFON01", [&] { return layout<PRNTELEFON01>(nord); }, {"A-Nord", "C-Nordstadt", "D-Lower", "E-NoClub"}},
        {"PRNTELEFON01V", [&] { return layout<PRNTELEFON01V>(nord); }, {"A-Nord"}},
        {"PRNBANKLIST01", [&] { return layout<PRNBANKLIST01>(nord); }, {"A-Nord", "B-Blanks", "C-Nordstadt"}},
        {"PRNBANKLIST02", [&] { return layout<PRNBANKLIST02>(nord); }, {"D-Lower", "E-NoClub", "F-Cashier"}},
        {"PRNBANKLIST01V", [&] { return layout<PRNBANKLIST01V>(nord); }, {"A-Nord", "B-Blanks"}},
        {"PRNBANKLIST02V", [&] { return layout<PRNBANKLIST02V>(nord); }, {"F-Cashier"}},
        {"PRNBANKLIST02V empty club", [&] { return layout<PRNBANKLIST02V>(none); }, {"E-NoClub"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(rows(c.run()), c.listed) << c.form;
}

// Entered as Cramer, Adler, Berger, so an alphabetical result cannot come from the order of entry.
// Streets and towns are spread so that sorting by them puts Adler last instead of first.
TEST_F(CountedListsTest, SortTextsChooseTheOrder)
{
    member({QStringLiteral("Cramer"), QStringLiteral("Anna"), QStringLiteral("Bachweg"), QStringLiteral("1"),
            QStringLiteral("Altdorf")});
    member({QStringLiteral("Adler"), QStringLiteral("Anna"), QStringLiteral("Zeile"), QStringLiteral("2"),
            QStringLiteral("Zell")});
    member({QStringLiteral("Berger"), QStringLiteral("Anna"), QStringLiteral(""), QStringLiteral("3"),
            QStringLiteral("Altdorf")});
    const struct
    {
        // The sort text is trimmed, as " Straße " shows. For "Ort", Berger and Cramer share
        // Altdorf and are then ordered by name, while Adler in Zell follows.
        const char *sort;
        QStringList order;
    } cases[] = {
        {"Name", {"Adler", "Berger", "Cramer"}},
        {" Straße ", {"Berger", "Cramer", "Adler"}},     // without a street first
        {"Ort", {"Berger", "Cramer", "Adler"}},          // by town, then name
        {"Kundennummer", {"Adler", "Berger", "Cramer"}}, // no such tag: the order after opening
        {"name", {"Adler", "Berger", "Cramer"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(rows(layout<PRNKUNDLIST01>(lists::ListChoice{.sort = QString::fromUtf8(c.sort)})), c.order) << c.sort;

    // Ulla alone lives in Zell, so she comes last by town and first by name; one donor tells the
    // two orders apart.
    for (const char *name : {"Xaver", "Ulla", "Vera"})
        donor({QString::fromLatin1(name), QStringLiteral("Anna"), QStringLiteral("Weg"), QStringLiteral("1"),
               QString::fromLatin1(name) == QStringLiteral("Ulla") ? QStringLiteral("Zell") : QStringLiteral("Au")});
    const auto byTown = layout<PRNSPENDLIST01>(lists::ListChoice{.sort = QStringLiteral("Ort")});
    EXPECT_EQ(rows(byTown).last(), QStringLiteral("Ulla"));
    EXPECT_EQ(rows(layout<PRNSPENDLIST01>(lists::ListChoice{.sort = QStringLiteral("Name")})),
              (QStringList{"Ulla", "Vera", "Xaver"}));
    EXPECT_TRUE(byTown[0].findText(QStringLiteral("Spender in dieser Liste:")));
}

// The 43 members of Nord fill the page exactly, and the five of Süd sort behind them. A page break
// may be caused only by the next listed member, not by the next record read, or an empty second
// page would follow.
TEST_F(CountedListsTest, RecordsPassedOverAfterAFullPageAddNoPage)
{
    members(43, QStringLiteral("Nord"));
    members(5, QStringLiteral("Süd"), 44);
    const auto pages =
        layout<PRNKUNDLIST01V>(lists::ListChoice{.sort = QStringLiteral("Name"), .club = QStringLiteral("Nord")});
    ASSERT_EQ(pages.size(), 1u);
    // 43 rows of 50 from 230 end at 2380, and 50 more put the page count at 2430, just above the
    // fixed list total at 2480. Both count listed members, not the 48 records read.
    EXPECT_TRUE(hasAt(pages[0], QStringLiteral("          43"), 1560, 2430));
    EXPECT_TRUE(hasAt(pages[0], QStringLiteral("          43"), 1560, 2480));
    EXPECT_TRUE(pages[0].findText(QStringLiteral("Seite: 1 von 1")));
}

// The twentieth member has a number of blanks and is neither printed nor counted, which leaves 18
// entries on the first page and one on the second.
TEST_F(CountedListsTest, TelephoneEntriesTakeTwoLinesEighteenAPage)
{
    members(19);
    member({QStringLiteral("Ohne"), QStringLiteral("Anna")}, {{"TELEFON", text("   ")}});
    const auto pages = layout<PRNTELEFON02>(lists::ListChoice{.title = QStringLiteral("Telefonliste")});
    ASSERT_EQ(pages.size(), 2u);
    const auto &p = pages[0];
    EXPECT_EQ(at(p, QStringLiteral("02603 1")), std::make_pair(100, 230));
    EXPECT_EQ(p.findText(QStringLiteral("02603 1"))->font, (opl::FontSpec{QStringLiteral("Arial"), 40, 1}));
    // The name stands 50 below its number in the plainer font; together they form one entry.
    EXPECT_EQ(at(p, QStringLiteral("Anna Name 001")), std::make_pair(100, 280));
    EXPECT_EQ(p.findText(QStringLiteral("Anna Name 001"))->font, (opl::FontSpec{QStringLiteral("Arial"), 40, 0}));
    // An entry takes 120: 18 of them from 230 end at 2390, and 50 more give 2440. A page that
    // fills up carries the singular caption, unlike the last page.
    EXPECT_EQ(at(p, QStringLiteral("Mitglied auf dieser Seite:")), std::make_pair(100, 2440));
    EXPECT_TRUE(hasAt(p, QStringLiteral("          18"), 1560, 2440));
    EXPECT_FALSE(p.findText(QStringLiteral("Anna Ohne")));
    // The last page closes with the plural caption and the list total.
    EXPECT_EQ(at(pages[1], QStringLiteral("Mitglieder auf dieser Seite:")), std::make_pair(100, 400));
    EXPECT_TRUE(hasAt(pages[1], QStringLiteral("          19"), 1560, 2480));
}

// Without a ListChoice the form takes its title, sort text and club from global variables, so they
// have to be set before layout() builds it. Adler is not in the club Süd and drops out.
TEST_F(CountedListsTest, AFormBuiltWithoutChoiceReadsTheHandOverVariables)
{
    member({QStringLiteral("Adler")});
    member({QStringLiteral("Berger"), QStringLiteral("Anna"), QStringLiteral("Weg"), QStringLiteral("1"),
            QStringLiteral("Ort"), QStringLiteral("Süd")});
    SETGLOBAL(rt::Symbol("LISTENTITEL"), rt::Value(QStringLiteral("Liste aller Mitglieder Süd")));
    // Carries the sort text, whatever its name suggests; the club goes into DRUCKAUSWAHL.
    SETGLOBAL(rt::Symbol("DRUCKVEREIN"), rt::Value(QStringLiteral("Name")));
    SETGLOBAL(rt::Symbol("DRUCKAUSWAHL"), rt::Value(QStringLiteral("Süd")));
    const auto pages = layout<PRNKUNDLIST01V>();
    EXPECT_EQ(rows(pages), QStringList{"Berger"});
    EXPECT_TRUE(pages[0].findText(QStringLiteral("Liste aller Mitglieder Süd")));
}

} // namespace
