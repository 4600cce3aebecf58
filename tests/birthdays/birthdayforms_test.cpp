// The birthday and jubilee print forms over GEBLIST: the list's blocks, pages and header
// variants on recorded pages, and the label sheets' positions.
#include "birthdays/jubileelabels.h"
#include "birthdays/prngeblist.h"
#include "lists/prngebzw3490.h"

#include "birthdaystest.h"

using namespace birthdaystest;

namespace {

// Lays out the birthday and jubilee print forms over GEBLIST and checks where their texts land on
// the recorded pages. A test writes the organisation record and the GEBLIST rows first and calls
// layout<Form>() last, because the pages show what the tables hold at that moment. The pages are
// then compared by text, position, font and number of matches, so a changed coordinate or field
// width in a form shows up here. The list tests share workRows(); the label test fills the tables
// itself because it needs rows whose name order and date order agree.
class BirthdayFormsTest : public BirthdaysTest
{
protected:
    // GEBLIST rows "Name 01" ... with a date and years, in record order.
    void workRows(int count, long long years = 5)
    {
        // Row i gets day 1 + i of month 1 + i % 12: row 1 is 2 February, row 11 is 12 December and
        // row 12 is 13 January. Record order and order by day of the year therefore differ, which
        // the list test relies on. Up to 30 rows give valid dates; row 31 would ask for day 32.
        for (int i = 1; i <= count; ++i)
            addPerson<GEBLIST>(
                {QStringLiteral("Name %1").arg(i, 2, 10, QLatin1Char('0'))},
                {{"DAT", date(1950, 1 + (i % 12), 1 + i)}, {"ALTER1", rt::Value(years)}, {"TELEFON", text("02603 7")}});
    }
    static const opl::RecordedItem *item(const opl::RecordedPage &page, const QString &text)
    {
        return page.findText(text);
    }
};

// Twelve rows are one more than a page takes, so the last one shows both the page break and that
// the blocks start again at the same height on the next page.
TEST_F(BirthdayFormsTest, ListBlocksFillElevenAPageUnderTheHeader)
{
    organisation();
    workRows(12);
    // The form takes its title from this global, so it has to be set before the layout runs.
    SETGLOBAL(rt::Symbol("LISTENTITEL"), rt::Value(QStringLiteral("Monatsgeburtstagsliste")));
    const auto pages = layout<PRNGEBLIST>();
    ASSERT_EQ(pages.size(), 2u);
    const auto &first = pages[0];
    EXPECT_TRUE(hasAt(first, QStringLiteral("Sozialverband Kreisverband Nord, Hauptstr. 1, 56130 Bad Ems"), 0, 0));
    ASSERT_TRUE(item(first, QStringLiteral("Monatsgeburtstagsliste")));
    EXPECT_EQ(item(first, QStringLiteral("Monatsgeburtstagsliste"))->font,
              (opl::FontSpec{QStringLiteral("Arial"), 50, 1}));
    for (const auto &[text, x, y] : {std::tuple{"Vorname Name", 0, 150}, std::tuple{"Geburtsdatum", 1350, 150},
                                     std::tuple{"Straße, Ort", 0, 200}, std::tuple{"Alter", 1350, 200}})
        EXPECT_TRUE(hasAt(first, QString::fromUtf8(text), x, y)) << text;
    EXPECT_TRUE(item(first, QStringLiteral("Stand: 18.12.2026"))) << "the date in the footer";
    // The first page already names the total, so the page count must be known before its footer
    // text is settled.
    EXPECT_TRUE(item(first, QStringLiteral("Seite: 1 von 2")));
    EXPECT_TRUE(item(pages[1], QStringLiteral("Seite: 2 von 2")));

    // Blocks of three lines, 200 apart; rows come by day of the year (GebList1).
    const QString name = QStringLiteral("Anna ") + rt::PADR(QStringLiteral("Name 12"), 50);
    // Row 12 was added last but leads the first page, because 13 January is the earliest day of
    // the twelve. The name is searched with its padding to 50 characters, as the form prints it.
    EXPECT_EQ(at(first, name), std::make_pair(0, 280)) << "12: 13 January";
    EXPECT_EQ(at(first, QStringLiteral("13.01.1950")), std::make_pair(1350, 280));
    EXPECT_EQ(at(first, rt::PADR(QStringLiteral("02603 7"), 40)), std::make_pair(1100, 330));
    // The years stand right-aligned in three places with two spaces after them: 5 gives "  5
    // Jahre", and 100 in the next test gives "100  Jahre".
    EXPECT_TRUE(hasAt(first, QStringLiteral("  5  Jahre"), 1350, 380));
    EXPECT_EQ(textsWith(first, QStringLiteral("  Jahre")).size(), 11);
    ASSERT_EQ(textsWith(pages[1], QStringLiteral("  Jahre")).size(), 1u);
    EXPECT_EQ(at(pages[1], QStringLiteral("Anna ") + rt::PADR(QStringLiteral("Name 11"), 50)), std::make_pair(0, 280))
        << "11: 12 December, the last of the year";
}

TEST_F(BirthdayFormsTest, VariantsDifferInLetterheadDateAndHeads)
{
    // The four lines are written directly, instead of through organisation(), to get a letterhead
    // longer than the 80 characters the first variant prints.
    addRecord<WIR>({{"LIZ1", text("Sozialverband Landesverband RLP")},
                    {"LIZ2", text("Kreisverband Rhein-Lahn Nord")},
                    {"LIZ3", text("Hauptstr. 1")},
                    {"LIZ4", text("56130 Bad Ems")}});
    workRows(1, 100);
    // LIZ1 and LIZ2 are joined by a space, the rest by commas, which makes 88 characters. Cut at
    // 80, the line loses " Bad Ems" and ends in "56130".
    const QString whole =
        QStringLiteral("Sozialverband Landesverband RLP Kreisverband Rhein-Lahn Nord, Hauptstr. 1, 56130 Bad Ems");
    const auto list = layout<PRNGEBLIST>();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_TRUE(item(list[0], whole.left(80))) << "cut at 80";
    EXPECT_TRUE(item(list[0], QStringLiteral("100  Jahre")));
    const auto second = layout<PRNGEBLIST2>();
    ASSERT_EQ(second.size(), 1u);
    EXPECT_TRUE(item(second[0], whole));
    ASSERT_TRUE(item(second[0], QStringLiteral("Stand: 18.12.2026")));
    EXPECT_EQ(item(second[0], QStringLiteral("Stand: 18.12.2026"))->font.height, 50) << "in the header";
    // The jubilee variant starts its letterhead with LIZ2, leaving LIZ1 out, and puts its own
    // column heads where the birthday list has "Geburtsdatum" and "Alter".
    const auto jubilees = layout<PRNGEBLIST4>();
    ASSERT_EQ(jubilees.size(), 1u);
    EXPECT_TRUE(item(jubilees[0], QStringLiteral("Kreisverband Rhein-Lahn Nord, Hauptstr. 1, 56130 Bad Ems")));
    EXPECT_TRUE(hasAt(jubilees[0], QStringLiteral("Eintrittsdatum"), 1350, 150));
    EXPECT_TRUE(hasAt(jubilees[0], QStringLiteral("Jahre"), 1350, 200));
    EXPECT_FALSE(item(jubilees[0], QStringLiteral("Geburtsdatum")));
}

TEST_F(BirthdayFormsTest, AnEmptyWorkTableGivesOnePageWithHeaderAndFooter)
{
    organisation();
    // No rows are written, so this shows that the header and footer don't depend on a first
    // record.
    const auto pages = layout<PRNGEBLIST3>();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_TRUE(item(pages[0], QStringLiteral("Vorname Name")));
    EXPECT_TRUE(item(pages[0], QStringLiteral("Seite: 1 von 1")));
    EXPECT_TRUE(textsWith(pages[0], QStringLiteral("Jahre")).isEmpty());
}

TEST_F(BirthdayFormsTest, LabelSheetsPlaceTheirRows)
{
    const QString sender = QStringLiteral("SoVD, Hauptstr. 1, 56130 Bad Ems");
    const auto name = [](int i) {
        return QStringLiteral("Anna ") + rt::PADR(QStringLiteral("Name %1").arg(i, 2, 10, QLatin1Char('0')), 50);
    };
    // Three labels stand side by side. With LIZ34 at 8 the first form takes 24 a sheet, with 0 it
    // takes 21, so 22 persons already need a second sheet. The two forms also differ in the gap
    // between postcode and town: two spaces against one.
    const struct
    {
        const char *form;
        long long liz34;
        int persons;
        size_t sheets;
        int firstY, pitch;
        QString town;
    } cases[] = {
        {"PRNGEBZW3490", 8, 24, 1, 40, 380, QStringLiteral("56130  ") + rt::PADR(QStringLiteral("Bad Ems"), 50)},
        {"PRNGEBZW3490", 8, 25, 2, 40, 380, QStringLiteral("56130  ") + rt::PADR(QStringLiteral("Bad Ems"), 50)},
        {"PRNGEBZW3490", 0, 22, 2, 40, 380, QStringLiteral("56130  ") + rt::PADR(QStringLiteral("Bad Ems"), 50)},
        {"PRNRUNDZW3490", 6, 24, 1, 80, 360, QStringLiteral("56130 ") + rt::PADR(QStringLiteral("Bad Ems"), 50)},
        {"PRNRUNDZW3490", 6, 25, 2, 80, 360, QStringLiteral("56130 ") + rt::PADR(QStringLiteral("Bad Ems"), 50)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.form << ", LIZ34 " << c.liz34 << ", " << c.persons << " persons");
        // The cases share one set of tables, so rows and the organisation record of the previous
        // case must go first; otherwise the label count and LIZ34 would be wrong.
        GEBLIST work;
        ASSERT_TRUE(work.DELETEALL());
        EXPECT_TRUE(work.CLOSE());
        WIR wir;
        ASSERT_TRUE(wir.DELETEALL());
        EXPECT_TRUE(wir.CLOSE());
        organisation(c.liz34);
        // Names and days in the same order, so both orders (name; day and month) agree.
        for (int i = 1; i <= c.persons; ++i)
            addPerson<GEBLIST>({QStringLiteral("Name %1").arg(i, 2, 10, QLatin1Char('0'))},
                               {{"DAT", date(1950, 1, i)}});
        // The form is a template argument of layout(), so the name in the table has to be turned
        // into a type here.
        const auto pages = QString::fromLatin1(c.form) == QLatin1String("PRNGEBZW3490") ? layout<PRNGEBZW3490>()
                                                                                        : layout<PRNRUNDZW3490>();
        ASSERT_EQ(pages.size(), c.sheets);
        const auto &p = pages[0];
        EXPECT_EQ(p.setup.left, 50);
        EXPECT_EQ(at(p, sender), std::make_pair(50, c.firstY));
        EXPECT_EQ(at(p, name(1)), std::make_pair(50, c.firstY + 60));
        EXPECT_EQ(at(p, name(3)), std::make_pair(1400, c.firstY + 60));
        // The fourth label opens the second row: 40 + 380 + 60 = 480 for the first form, 80 + 360
        // + 60 = 500 for the other.
        EXPECT_EQ(at(p, name(4)), std::make_pair(50, c.firstY + c.pitch + 60)) << "the second row";
        EXPECT_EQ(at(p, c.town), std::make_pair(50, c.firstY + 210));
        if (c.sheets == 2) {
            // The cases with two sheets have exactly one person too many, so a full sheet holds
            // persons - 1: 24 or 21. The next name must start the second sheet, alone.
            const int perSheet = c.persons - 1;
            EXPECT_EQ(at(pages[1], name(perSheet + 1)), std::make_pair(50, c.firstY + 60)) << "top left";
            EXPECT_EQ(textsWith(pages[1], QStringLiteral("SoVD")).size(), 1);
        }
    }
}

TEST_F(BirthdayFormsTest, SingleColumnLabelsTakeThreeAPage)
{
    organisation();
    workRows(4);
    const auto pages = layout<PRNETIKET>();
    ASSERT_EQ(pages.size(), 2u);
    const QStringList firsts = textsWith(pages[0], QStringLiteral("Anna "));
    ASSERT_EQ(firsts.size(), 3);
    EXPECT_EQ(at(pages[0], firsts[0]), std::make_pair(0, 10));
    // The third label at 310 means a step of 150 from the first at 10. The labels are taken in
    // printed order, so the test doesn't depend on how the form sorts them.
    EXPECT_EQ(at(pages[0], firsts[2]), std::make_pair(0, 310));
    EXPECT_EQ(at(pages[1], textsWith(pages[1], QStringLiteral("Anna "))[0]), std::make_pair(0, 10));
    EXPECT_TRUE(textsWith(pages[0], QStringLiteral("SoVD")).isEmpty()) << "no sender line";
}

} // namespace
