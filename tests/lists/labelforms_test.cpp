// The label forms: sheets of members, of the club extract, of the member work table and of
// donors on every stock, from a start place and single labels, on recorded pages and
// read back from a PDF.
#include "lists/labelforms.h"

#include "listtest.h"
#include "print/labelsheet.h"

#include <functional>

using namespace liststest;

namespace {

// Fixture for forms that place labels in three columns, at x 50, 700 and 1400. A label is
// recognised by its name line, and its sheet and position are compared with values worked out from
// the row height of the stock.
class LabelFormsTest : public ListTest
{
protected:
    // Where the name line `name` stands: the sheet (1-based) and its position; {0, {-1, -1}}
    // when no sheet has it.
    static std::pair<int, std::pair<int, int>> find(const std::vector<opl::RecordedPage> &pages, const QString &name)
    {
        for (size_t i = 0; i < pages.size(); ++i)
            if (pages[i].findText(name))
                return {static_cast<int>(i) + 1, at(pages[i], name)};
        return {0, {-1, -1}};
    }
    // The name lines in drawing order over all sheets.
    static QStringList names(const std::vector<opl::RecordedPage> &pages)
    {
        // This works for people whose first name is Anna: five characters, "Anna " with its blank,
        // are cut off and the padding at the end is removed. Sender, street and town lines fail
        // the prefix test and are passed over.
        QStringList out;
        for (const auto &page : pages)
            for (const auto &item : page.items)
                if (item.text.startsWith(QStringLiteral("Anna ")))
                    out << rt::RTRIM(item.text.mid(5));
        return out;
    }
    // Adds a person to GEBLIST, the work table that the label forms ending in V read in place of
    // the member table.
    void extract(const Person &p) { addPerson<GEBLIST>(p); }
};

TEST_F(LabelFormsTest, SheetOfMembersReadsBackFromThePdf)
{
    // Seven rows of three labels make 21 places a sheet, so the 22nd member is the first one to
    // need a second sheet.
    organisation(7);
    members(22);
    const QStringList pages = pdf<PRNKUNDETIK01>(QStringLiteral("Etiketten Zweckform 3490"),
                                                 lists::ListChoice{.sort = QStringLiteral("Name")});
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("SoVD, Hauptstr. 1, 56130 Bad Ems")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Anna Name 001")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Anna Name 021")));
    EXPECT_FALSE(pages[0].contains(QStringLiteral("Name 022")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Anna Name 022")));
    // The sender line stands once on each label, so counting it counts the labels.
    EXPECT_EQ(pages[0].count(QStringLiteral("SoVD")), 21);
    EXPECT_EQ(pages[1].count(QStringLiteral("SoVD")), 1);
    EXPECT_FALSE(pages[0].contains(QStringLiteral("Seite")));
}

TEST_F(LabelFormsTest, DonorLabelsAndASingleLabelReadBackFromThePdf)
{
    organisation(7);
    // The number is filled to two digits so that name order equals number order. Without the zero,
    // "Spender 10" would sort before "Spender 2" and other donors would stand at the sheet break.
    for (int i = 1; i <= 22; ++i)
        donor({QStringLiteral("Spender %1").arg(i, 2, 10, QLatin1Char('0'))});
    const QStringList donors = pdf<PRNSPENDETIK02>(QStringLiteral("Etiketten Herma SuperPrint No. 4615"),
                                                   lists::ListChoice{.sort = QStringLiteral("Name")});
    ASSERT_EQ(donors.size(), 2);
    EXPECT_TRUE(donors[0].contains(QStringLiteral("Anna Spender 01")));
    EXPECT_TRUE(donors[0].contains(QStringLiteral("Anna Spender 21")));
    EXPECT_TRUE(donors[1].contains(QStringLiteral("Anna Spender 22")));
    EXPECT_EQ(donors[1].count(QStringLiteral("SoVD, Hauptstr. 1")), 1);

    // The single label is chosen by LFD_NR_PER, which must equal personNumber in the choice below;
    // the name plays no part in the selection.
    member({QStringLiteral("Adler & Sohn")}, {{"LFD_NR_PER", rt::Value(7)}});
    const QStringList single =
        pdf<PRNKUNDETIK05>(QStringLiteral("Etiketten Zweckform 3490"),
                           lists::ListChoice{.startPlace = QStringLiteral("21"), .personNumber = 7});
    ASSERT_EQ(single.size(), 1);
    EXPECT_TRUE(single[0].contains(QStringLiteral("Anna Adler & Sohn")));
    EXPECT_TRUE(single[0].contains(QStringLiteral("Hauptstr. 1")));
    EXPECT_TRUE(single[0].contains(QStringLiteral("SoVD")));
}

TEST_F(LabelFormsTest, EachFormPrintsItsTableOnItsStock)
{
    organisation(7);
    const Person adler{QStringLiteral("Adler"), QStringLiteral("Anna"), QStringLiteral("Weg 2"),
                       QStringLiteral("56130"), QStringLiteral("Bad Ems")};
    // The same person goes into all four tables, so each form finds exactly one label to print
    // whichever table it reads, and one set of expectations serves them all.
    member(adler);
    extract(adler);
    addPerson<MITHILF>(adler);
    donor(adler);
    // The forms differ in how they build their lines: donors get a trimmed name, the others a
    // surname padded to 50, and the blanks between postcode and town are one or two. The exact
    // texts are needed because lines are found by full comparison.
    const QString name = QStringLiteral("Anna ") + rt::PADR(QStringLiteral("Adler"), 50);
    const QString trimmedName = QStringLiteral("Anna Adler");
    const QString twoBlanks = QStringLiteral("56130  ") + rt::PADR(QStringLiteral("Bad Ems"), 50);
    const QString oneBlank = QStringLiteral("56130 ") + rt::PADR(QStringLiteral("Bad Ems"), 50);
    const lists::ListChoice byName{.sort = QStringLiteral("Name")};
    const struct
    {
        const char *form;
        // The layout is wrapped in a function so that it runs inside the loop, under the trace
        // that names its form, and not while the table is being filled.
        std::function<std::vector<opl::RecordedPage>()> run;
        int left, x, y; // margin and the first label's place
        QString nameLine, town;
        const char *face;
    } cases[] = {
        {"PRNKUNDETIK01", [&] { return layout<PRNKUNDETIK01>(byName); }, 50, 50, 80, name, twoBlanks, "Arial"},
        {"PRNKUNDETIK02", [&] { return layout<PRNKUNDETIK02>(byName); }, 50, 50, 40, name, twoBlanks, "Arial"},
        {"PRNKUNDETIK01V", [&] { return layout<PRNKUNDETIK01V>(byName); }, 50, 50, 80, name, oneBlank, "ARIAL"},
        {"PRNKUNDETIK02V", [&] { return layout<PRNKUNDETIK02V>(byName); }, 50, 50, 40, name, twoBlanks, "Arial"},
        {"PRNKUNDETIK12", [&] { return layout<PRNKUNDETIK12>(byName); }, 0, 50, 90, name, twoBlanks, "Arial"},
        {"PRNMIZW3490", [&] { return layout<PRNMIZW3490>(); }, 50, 50, 80, name, oneBlank, "ARIAL"},
        {"PRNMIHIZW3490", [&] { return layout<PRNMIHIZW3490>(); }, 50, 50, 80, name, oneBlank, "ARIAL"},
        {"PRNSPENDETIK01", [&] { return layout<PRNSPENDETIK01>(byName); }, 50, 50, 80, trimmedName, twoBlanks, "Arial"},
        {"PRNSPENDETIK02", [&] { return layout<PRNSPENDETIK02>(byName); }, 50, 50, 40, trimmedName, twoBlanks, "Arial"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.form);
        const auto pages = c.run();
        ASSERT_EQ(pages.size(), 1u);
        const auto &p = pages[0];
        EXPECT_EQ(p.setup.left, c.left);
        EXPECT_EQ(p.setup.top, 0);
        EXPECT_EQ(p.setup.height, 2970);
        EXPECT_EQ(at(p, QStringLiteral("SoVD, Hauptstr. 1, 56130 Bad Ems")), std::make_pair(c.x, c.y));
        EXPECT_EQ(p.findText(QStringLiteral("SoVD, Hauptstr. 1, 56130 Bad Ems"))->font,
                  (opl::FontSpec{QStringLiteral("ARIAL"), 20, 4}));
        // The lines of a label hang on the sender line: the name 60 below it, the street 110 and
        // the town 210. Only the place of the sender line differs between the stocks.
        EXPECT_EQ(at(p, c.nameLine), std::make_pair(c.x, c.y + 60));
        ASSERT_TRUE(p.findText(c.nameLine));
        EXPECT_EQ(p.findText(c.nameLine)->font, (opl::FontSpec{QString::fromLatin1(c.face), 40, 0}));
        EXPECT_EQ(at(p, rt::PADR(QStringLiteral("Weg 2"), 50)), std::make_pair(c.x, c.y + 110));
        EXPECT_EQ(at(p, c.town), std::make_pair(c.x, c.y + 210));
    }
}

TEST_F(LabelFormsTest, RowsASheetComeFromTheOrganisationRecord)
{
    // LIZ34 gives the rows a sheet. Zero and negative values count as 7 and values above 8 as 8,
    // so 12 still means 24 labels. The pairs 21 and 22, 15 and 16, and 24 and 25 members test both
    // sides of the sheet break.
    const struct
    {
        long long liz34;
        int members;
        size_t sheets;
    } cases[] = {{7, 21, 1}, {7, 22, 2}, {0, 22, 2}, {-1, 21, 1}, {5, 15, 1}, {5, 16, 2}, {12, 24, 1}, {12, 25, 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "LIZ34 " << c.liz34 << ", " << c.members << " members");
        {
            WIR wir;
            // The table may still be empty in the first case. Later cases write over the same
            // record, so there is one organisation record throughout.
            if (wir.LASTREC() == 0) {
                ASSERT_TRUE(wir.APPEND());
            }
            ASSERT_TRUE(wir.RLOCK());
            ASSERT_FALSE(wir.FIELDPUT(apptest::sym("LIZ34"), rt::Value(c.liz34)).isNil());
            ASSERT_TRUE(wir.COMMIT());
            ASSERT_TRUE(wir.CLOSE());
        }
        {
            // A fresh set of members for each case: the earlier ones are deleted (hidden).
            MITGLIED m;
            // Deleted records of earlier cases remain in the file and are still met by record
            // number, so the loop passes over those already marked.
            for (long long r = 1; r <= m.LASTREC(); ++r) {
                ASSERT_TRUE(m.GOTO(r));
                if (!m.DELETED()) {
                    ASSERT_TRUE(m.DELETE());
                }
            }
            ASSERT_TRUE(m.CLOSE());
        }
        // The names are numbered from 001 again in each case, which makes the last place of the
        // first sheet the name with number rows * 3.
        members(c.members);
        const auto pages = layout<PRNMIZW3490>();
        ASSERT_EQ(pages.size(), c.sheets);
        // The last member of a full first sheet stands in its last row.
        const int rows = c.liz34 <= 0 ? 7 : std::min<long long>(c.liz34, 8);
        // That member is in the third column, x 1400. With 7 rows the name line is at 80 + 6 * 360
        // + 60 = 2300, with 8 rows at 2660.
        EXPECT_EQ(find(pages, QStringLiteral("Anna ") + rt::PADR(numbered(rows * 3), 50)),
                  std::make_pair(1, std::make_pair(1400, 80 + (rows - 1) * 360 + 60)));
    }
}

TEST_F(LabelFormsTest, SheetRunsBeginAtTheChosenPlace)
{
    // Eight rows open places 22 to 24, which the case starting at place 23 needs.
    organisation(8);
    members(3);
    const auto name = [](int i) { return QStringLiteral("Anna ") + rt::PADR(numbered(i), 50); };
    const struct
    {
        const char *form;
        const char *place;
        std::function<std::vector<opl::RecordedPage>(const lists::ListChoice &)> run;
        // Places are counted from left to right, three a row. Place 5 is the second row's middle
        // column: x 700, y 80 + 360 + 60 = 500. From place 23 two members fit on the first sheet
        // and the third begins the next one. PRNKUNDETIK04 has rows 380 apart and starts at 40, so
        // place 7 gives 40 + 760 + 60 = 860.
        std::vector<std::pair<int, std::pair<int, int>>> where; // sheet and name line of members 1..3
    } cases[] = {
        {"PRNKUNDETIK03 from 5",
         "5",
         [&](const auto &c) { return layout<PRNKUNDETIK03>(c); },
         {{1, {700, 500}}, {1, {1400, 500}}, {1, {50, 860}}}},
        {"PRNKUNDETIK03 from 23",
         "23",
         [&](const auto &c) { return layout<PRNKUNDETIK03>(c); },
         {{1, {700, 2660}}, {1, {1400, 2660}}, {2, {50, 140}}}},
        {"PRNKUNDETIK04 from 7",
         "7",
         [&](const auto &c) { return layout<PRNKUNDETIK04>(c); },
         {{1, {50, 860}}, {1, {700, 860}}, {1, {1400, 860}}}},
        {"PRNKUNDETIK04 from 4",
         "4",
         [&](const auto &c) { return layout<PRNKUNDETIK04>(c); },
         {{1, {50, 480}}, {1, {700, 480}}, {1, {1400, 480}}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.form);
        const auto pages =
            c.run(lists::ListChoice{.sort = QStringLiteral("Name"), .startPlace = QString::fromLatin1(c.place)});
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(find(pages, name(i + 1)), c.where[i]) << "member " << i + 1;
        // The last member's sheet number is also the number of sheets, so a blank sheet added at
        // the end would be noticed.
        EXPECT_EQ(pages.size(), static_cast<size_t>(c.where.back().first));
    }
    // A place off the sheet (25 of 24) is refused with a message, never moved to the first
    // place, where it would print over a used label.
    const QString offSheet = print::labelPlaceOffSheetText(QStringLiteral("25"), 8);
    // The answer to the message box is queued before the form is created, because the form is
    // already in its error state when createPrintForm returns.
    m_ui.replies().box(offSheet + QStringLiteral(" Fehler:Nr.:0000000000"), BOXREPLYOK);
    auto form = createPrintForm<PRNKUNDETIK03>(
        QStringLiteral("Dokument"), nullptr, kPrintDialogOptions,
        lists::ListChoice{.sort = QStringLiteral("Name"), .startPlace = QStringLiteral("25")});
    EXPECT_TRUE(form->LDOCFEHLER());
    // The form keeps the bare message; the error number at the end belongs to the box alone.
    EXPECT_EQ(form->DOC_GET_FEHLERTEXT(), offSheet);
}

TEST_F(LabelFormsTest, ClubExtractAndDonorsFollowTheSortText)
{
    // No members are added in this test, so what the V forms print can come from the club extract
    // alone.
    organisation();
    const struct
    {
        // The people are stored in the order Cramer, Adler, Berger, which is neither the name nor
        // the street order. By street it is "Am Markt", "Bachweg", "zeile", hence Berger, Cramer,
        // Adler.
        const char *name, *street, *town;
    } people[] = {{"Cramer", "Bachweg", "Zell"}, {"Adler", "zeile", "Au"}, {"Berger", "Am Markt", "Mayen"}};
    for (const auto &p : people) {
        const Person person{QString::fromLatin1(p.name), QStringLiteral("Anna"), QString::fromLatin1(p.street),
                            QStringLiteral("1"), QString::fromLatin1(p.town)};
        extract(person);
        donor(person);
    }
    const struct
    {
        const char *sort;
        QStringList order;
    } cases[] = {{"Name", {"Adler", "Berger", "Cramer"}},
                 {" Straße ", {"Berger", "Cramer", "Adler"}},
                 {"Ort", {"Adler", "Berger", "Cramer"}},
                 {"Konto", {"Cramer", "Adler", "Berger"}}}; // no such order: as the table opens
    for (const auto &c : cases) {
        const lists::ListChoice choice{.sort = QString::fromUtf8(c.sort), .startPlace = QStringLiteral("1")};
        EXPECT_EQ(names(layout<PRNKUNDETIK02V>(choice)), c.order) << c.sort;
        EXPECT_EQ(names(layout<PRNKUNDETIK04V>(choice)), c.order) << c.sort;
        if (QString::fromLatin1(c.sort) != QStringLiteral("Konto")) { // donors open in name order
            EXPECT_EQ(names(layout<PRNSPENDETIK01>(choice)), c.order) << c.sort;
        }
    }
}

TEST_F(LabelFormsTest, EmptyTablesGiveOneBlankSheet)
{
    organisation();
    for (const auto &pages :
         {layout<PRNKUNDETIK01>(), layout<PRNKUNDETIK01V>(), layout<PRNKUNDETIK04>(), layout<PRNSPENDETIK02>()}) {
        ASSERT_EQ(pages.size(), 1u);
        // Without a record not even the sender line is drawn, though the page itself exists.
        EXPECT_TRUE(pages[0].texts().empty());
    }
}

TEST_F(LabelFormsTest, SingleLabelStandsAtItsPlace)
{
    organisation(7);
    // The street ends in a blank and is expected below without it, since this form trims the
    // fields that the sheet forms print padded.
    member({QStringLiteral("Adler"), QStringLiteral("Anna"), QStringLiteral("Weg 2 "), QStringLiteral("56130"),
            QStringLiteral("Bad Ems")},
           {{"LFD_NR_PER", rt::Value(10)}});
    member({QStringLiteral("Berger"), QStringLiteral("Bert")}, {{"LFD_NR_PER", rt::Value(20)}});
    // The single-label forms begin the sender line with two blanks, unlike the sheet forms above,
    // so the text has to be compared with them.
    const QString sender = QStringLiteral("  SoVD, Hauptstr. 1, 56130 Bad Ems");
    const auto herma = layout<PRNKUNDETIK06>(lists::ListChoice{.startPlace = QStringLiteral("24"), .personNumber = 10});
    ASSERT_EQ(herma.size(), 1u);
    // Every place of the sheet is open to a single label, the eighth row too.
    EXPECT_EQ(at(herma[0], sender), std::make_pair(1400, 2700));
    EXPECT_EQ(at(herma[0], QStringLiteral("Anna Adler")), std::make_pair(1400, 2760));
    EXPECT_EQ(at(herma[0], QStringLiteral("Weg 2")), std::make_pair(1400, 2810));
    EXPECT_EQ(at(herma[0], QStringLiteral("56130 Bad Ems")), std::make_pair(1400, 2910));
    // Sender, name, street and town, and nothing for the other 23 places.
    EXPECT_EQ(herma[0].texts().size(), 4u);

    const struct
    {
        long long person;
        QString printed; // empty: only the sender line
    } cases[] = {{20, QStringLiteral("Bert Berger")}, {15, QStringLiteral("Bert Berger")}, {99, QString()}};
    for (const auto &c : cases) {
        const auto pages =
            layout<PRNKUNDETIK05>(lists::ListChoice{.startPlace = QStringLiteral("5"), .personNumber = c.person});
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_EQ(at(pages[0], sender), std::make_pair(700, 440)) << c.person;
        if (!c.printed.isEmpty()) {
            EXPECT_EQ(at(pages[0], c.printed), std::make_pair(700, 500)) << c.person;
        } else {
            EXPECT_TRUE(textsWith(pages[0], QStringLiteral("Adler")).isEmpty() &&
                        textsWith(pages[0], QStringLiteral("Berger")).isEmpty());
        }
    }
    // The dialogs' hand-over variables serve a form built without a choice.
    SETGLOBAL(rt::Symbol("ETIKSTART"), rt::Value(QStringLiteral("2")));
    SETGLOBAL(rt::Symbol("ETIKPERNUM"), rt::Value(10));
    EXPECT_EQ(at(layout<PRNKUNDETIK05>()[0], QStringLiteral("Anna Adler")), std::make_pair(700, 140));
}

} // namespace
