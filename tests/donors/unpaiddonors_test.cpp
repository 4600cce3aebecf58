// Donors without payment: which donors a search of each kind of period finds, the window
// over the shared work table (its lock, emptying, grid) and the printed list with page
// sums and running total.
#include "donors/unpaiddonors.h"

#include "core/globalstore.h"
#include "donors/dtazahlspender.h"
#include "donors/prnspenderliste01.h"
#include "platform/grid/bbrowser.h"
#include "receipttesting.h"

using apptest::text;
using receipttest::Donation;

namespace {

// Searches run either directly through findUnpaidDonors or through the window. The printed list is
// checked as PDF text or as recorded pages with positions.
class UnpaidDonorsTest : public receipttest::ReceiptTest
{
protected:
    void SetUp() override
    {
        ReceiptTest::SetUp();
        // Must follow the base SetUp, which sets 20 January. On 20 April 2026 the window proposes
        // month 04.2026 and quarter 2.2026, which the window test expects.
        rt::Date::setToday(rt::Date::fromYmd(2026, 4, 20));
        // The list head prints the issuer's address, and yOf needs that line as its reference
        // point.
        addIssuer();
    }
    void TearDown() override
    {
        // The list title is a global that outlives the window and the form, so it is cleared
        // before the next test.
        SETGLOBAL(rt::Symbol("LISTENTITEL"), rt::Value());
        ReceiptTest::TearDown();
    }
    // The surnames a search writes into a fresh work table, in name order.
    QStringList found(core::PeriodKind kind, const char *text, std::optional<QString> club = std::nullopt)
    {
        {
            // The block closes the work table before liveNames reads the names back.
            SPENDERHILF work;
            // Removes the hits of the search before, so that each call returns just its own
            // result.
            EXPECT_TRUE(work.DELETEALL());
            QString problem;
            auto period = donors::checkSearchPeriod(kind, QString::fromLatin1(text), &problem);
            EXPECT_TRUE(period) << problem.toStdString();
            // Without a club the search covers all donors; with one it is limited to that club.
            auto n = donors::findUnpaidDonors({*period, std::move(club)}, work);
            EXPECT_TRUE(n) << n.status().toString();
            EXPECT_TRUE(work.CLOSE());
        }
        return liveNames<SPENDERHILF>();
    }
    // Records the pages from the form's document instead of sending them to a printer, so that
    // tests can check page breaks and positions.
    template <class Form> std::vector<opl::RecordedPage> layout()
    {
        auto form = createPrintForm<Form>(QStringLiteral("Liste"), nullptr, kPrintDialogOptions);
        return opl::recordDocument(form->DOCUMENT_HANDLE());
    }
    // Gives the distance of a text from the address line in the page head, so the checks don't
    // depend on where the head itself sits. The result is -1 when either text is absent, which
    // also serves to prove that a text is not on the page.
    static int yOf(const opl::RecordedPage &page, const QString &text)
    {
        const auto *head = page.findText(QStringLiteral("Kreisverband Nord, Hauptstr. 1, 56130 Bad Ems"));
        const auto *item = page.findText(text);
        return head && item ? item->y1 - head->y1 : -1;
    }
};

TEST_F(UnpaidDonorsTest, OnlyDonorsOfTheKindWithoutADonationOfThePeriod)
{
    addDonor(1, "Monat", "Paul", "Nord", "P");
    addDonor(2, "Quartal", "Quirin", "Nord", "Q");
    addDonor(3, "Halbjahr", "Ruth", "Süd", "R");
    addDonor(4, "Jahr", "Susi", "", "S");
    // A small q counts as quarterly, and a contribution of 0.00 does not exempt the donor: Klein
    // is expected in both quarter searches.
    addDonor(5, "Klein", "Quentin", "Nord", "q", "0.00");
    // X belongs to none of the four kinds, so Anders must not turn up in a search.
    addDonor(6, "Anders", "Xaver", "Nord", "X");
    addDonor(7, "Null", "Nina", "Nord", "Q");
    // Ohne has no donation at all. With number 9 paid below, a lookup that settles for the next
    // higher number would wrongly take Ohne as paid.
    addDonor(8, "Ohne", "Otto", "Nord", "Q");
    addDonation({1, "10.00", "03.2026"});
    addDonation({2, "15.00", "", "2.2026"});
    addDonation({3, "30.00", "", "", "1.2026"});
    addDonation({4, "60.00", "", "", "", "2026"});
    addDonation({7, "0.00", "", "2.2026"});  // a zero amount counts as paid
    addDonation({9, "15.00", "", "2.2026"}); // the next higher number paid, not 8

    // The quarterly donations are all for 2.2026. That search therefore leaves Klein and Ohne,
    // while 1.2026 finds all four quarterly donors, including Null and Quartal. Names are expected
    // in name order, not in donor number order.
    const struct
    {
        core::PeriodKind kind;
        const char *period;
        QStringList names;
    } cases[] = {
        {core::PeriodKind::Month, "04.2026", {QStringLiteral("Monat")}},
        {core::PeriodKind::Month, "03.2026", {}},
        {core::PeriodKind::Quarter, "2.2026", {QStringLiteral("Klein"), QStringLiteral("Ohne")}},
        {core::PeriodKind::Quarter,
         "1.2026",
         {QStringLiteral("Klein"), QStringLiteral("Null"), QStringLiteral("Ohne"), QStringLiteral("Quartal")}},
        {core::PeriodKind::HalfYear, "1.2026", {}},
        {core::PeriodKind::HalfYear, "2.2026", {QStringLiteral("Halbjahr")}},
        {core::PeriodKind::Year, "2026", {}},
        {core::PeriodKind::Year, "2025", {QStringLiteral("Jahr")}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(found(c.kind, c.period), c.names) << c.period;
    // One club, trimmed; a donor without club is never found by a club search.
    EXPECT_EQ(found(core::PeriodKind::Quarter, "1.2026", QStringLiteral(" Nord ")),
              QStringList({QStringLiteral("Klein"), QStringLiteral("Null"), QStringLiteral("Ohne"),
                           QStringLiteral("Quartal")}));
    // Without a club this year finds Jahr, whose club is blank. Süd has just Halbjahr, who pays by
    // half-year, so nobody is left.
    EXPECT_EQ(found(core::PeriodKind::Year, "2025", QStringLiteral("Süd")), QStringList());

    // The work record carries the donor's data, telephone included.
    found(core::PeriodKind::Month, "04.2026");
    // The search for 04.2026 finds Monat alone, so record 1 must hold donor number 1 with
    // ZAHLWEISE P.
    EXPECT_EQ(stored<SPENDERHILF>(1, "TELEFON").toString().trimmed(), QStringLiteral("02603 1234"));
    EXPECT_EQ(stored<SPENDERHILF>(1, "ZAHLWEISE").toString(), QStringLiteral("P"));
    EXPECT_EQ(stored<SPENDERHILF>(1, "LFD_NR_PER").toNumber(), rt::Decimal(1));
}

TEST_F(UnpaidDonorsTest, WrongPeriodTextsAreRefused)
{
    // Each text lies just outside its range: month 13, quarter 5, half-year 3 and a year of two
    // digits. std::pair deduces const char * for the literals, so texts of different length still
    // give one element type for the list.
    for (const auto &[kind, text] :
         {std::pair{core::PeriodKind::Month, "13.2026"}, std::pair{core::PeriodKind::Quarter, "5.2026"},
          std::pair{core::PeriodKind::HalfYear, "3.2026"}, std::pair{core::PeriodKind::Year, "26"}}) {
        QString problem;
        EXPECT_FALSE(donors::checkSearchPeriod(kind, QString::fromLatin1(text), &problem)) << text;
        // A refusal must come with a text, since the window has to tell the user what to enter.
        EXPECT_FALSE(problem.isEmpty());
    }
}

TEST_F(UnpaidDonorsTest, WindowSearchesListsAndPrints)
{
    addClub("Nord");
    // Both donors pay monthly, but Mai has a donation for 04.2026, so the search must list Monat
    // alone.
    addDonor(1, "Monat", "Paul", "Nord", "P", "12.50");
    addDonor(2, "Mai", "Maria", "Nord", "P", "7.50");
    addDonation({2, "7.50", "04.2026"});
    auto *w = open<DTAZAHLSPENDER>("PSHDTAZAHLSPENDER");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(testsupport::findControl<CONTROL>(*w, QStringLiteral("MONAT"))->TEXTVALUE(), QStringLiteral("04.2026"));
    auto *print = testsupport::findControl<PUSHBUTTON>(*w, QStringLiteral("PSHPRINT"));
    EXPECT_TRUE(print->ISENABLED());

    w->PSHSUCHEN();
    // The window keeps its hold on the work table after the search, because grid and print still
    // read from it. PSHCANCEL at the end gives it up.
    EXPECT_TRUE(w->holdsWorkTable());
    EXPECT_EQ(liveNames<SPENDERHILF>(), QStringList({QStringLiteral("Monat")}));
    auto *grid = testsupport::findControl<BBROWSER>(*w, QStringLiteral("SPENDERBBROWSER"));
    EXPECT_EQ(grid->GETCOLUMN("TELEFON")->CAPTION(), QStringLiteral("Telefon"));

    // A second window finds the table in use and leaves it alone.
    auto *other = open<DTAZAHLSPENDER>("PSHDTAZAHLSPENDER");
    ASSERT_NE(other, nullptr);
    {
        // The scripted answer lives just for this one call, so it cannot answer a box of a later
        // step.
        testsupport::ScriptedReplies replies;
        replies.boxContaining(QStringLiteral("Die Arbeitstabelle SpendHil.dbf wird gerade"), BOXREPLYOK);
        other->PSHSUCHEN();
    }
    EXPECT_EQ(liveNames<SPENDERHILF>(), QStringList({QStringLiteral("Monat")}));
    // Cancelling a window that never got the table must not empty the list of the one that holds
    // it.
    other->PSHCANCEL();
    EXPECT_EQ(liveNames<SPENDERHILF>(), QStringList({QStringLiteral("Monat")}));

    printtest::UiGuard ui;
    const QString pdf = dataPath(QStringLiteral("offen.pdf"));
    // The reply is queued before PSHPRINT, because the print dialog asks for it during that call.
    ui->dialogReplies.push_back(printtest::confirmed(opl::kOutputFile, 1, {}, pdf));
    w->PSHPRINT();
    // The window passes the title to the print form through this global, built from the period
    // searched.
    EXPECT_EQ(GETGLOBAL(rt::Symbol("LISTENTITEL")).toString(), QStringLiteral("Keine Zahlung für den Monat 04.2026"));
    const QString text = printtest::pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Keine Zahlung für den Monat 04.2026")));
    EXPECT_TRUE(text.contains(QStringLiteral("Monat, Paul")));
    EXPECT_TRUE(text.contains(QStringLiteral("12,50")));

    // A radio click empties the list and disables printing until the next search.
    auto *quarter = testsupport::findControl<RADIOBUTTON>(*w, QStringLiteral("QUARTALBUTTON"));
    // The button is pressed before the handler is called directly, and the event names it as its
    // source.
    quarter->PRESSED(true);
    CONTROLEVENT click(rt::Symbol("BUTTONCLICK"), quarter);
    w->BUTTONCLICK(click);
    EXPECT_EQ(liveCount<SPENDERHILF>(), 0);
    EXPECT_FALSE(print->ISENABLED());
    // April lies in the second quarter, so the fixture's day gives 2.2026.
    EXPECT_EQ(testsupport::findControl<CONTROL>(*w, QStringLiteral("QUARTAL"))->TEXTVALUE(), QStringLiteral("2.2026"));

    w->PSHSUCHEN(); // no quarterly donor: an empty list, printing enabled
    EXPECT_TRUE(print->ISENABLED());
    apptest::setText(*w, "QUARTAL", QStringLiteral("5.2026"));
    {
        testsupport::ScriptedReplies replies;
        replies.box(QStringLiteral("Bitte geben Sie das Quartal in der Form q.jjjj ein (q von 1 bis 4)."), BOXREPLYOK);
        w->PSHSUCHEN();
    }
    w->PSHCANCEL();
    // Once the window is cancelled, the lock on the file must be free for others.
    EXPECT_FALSE(data::WorkTableLock::heldElsewhere(dataPath(QStringLiteral("SpendHil.dbf")).toStdString()));
}

TEST_F(UnpaidDonorsTest, ListPagesWithSumsAndTotal)
{
    // No window runs here, so the test sets the title that a search would have left.
    SETGLOBAL(rt::Symbol("LISTENTITEL"), rt::Value(QStringLiteral("Keine Zahlung für das Quartal 2.2026")));
    auto pages = layout<PRNSPENDERLISTE01>();
    // An empty work table still gives one page, with the page sum of 0,00 where the first row
    // would stand.
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(yOf(pages[0], QStringLiteral("Seitensumme")), 210);
    // Amounts are padded on the left to ten characters: six blanks before 0,00 here, four before
    // 110,00 below.
    EXPECT_EQ(yOf(pages[0], QStringLiteral("      0,00")), 210);
    EXPECT_EQ(yOf(pages[0], QStringLiteral("Name, Vorname")), 140);

    // The number is filled to two digits, Name 01 to Name 44, so that sorting by name keeps the
    // counting order.
    for (int i = 0; i < 44; ++i)
        addRecord<SPENDERHILF>({{"NAME", rt::Value(QStringLiteral("Name %1").arg(i + 1, 2, 10, QLatin1Char('0')))},
                                {"VORNAME", text("Eva")},
                                {"STRASSE", text("Weg 1")},
                                {"PLZ", text("56130")},
                                {"ORT", text("Bad Ems an der Lahn im Rhein-Lahn-Kreis")},
                                {"BEITRAG", rt::Value(*rt::Decimal::parse("2.50"))}});
    pages = layout<PRNSPENDERLISTE01>();
    ASSERT_EQ(pages.size(), 2u);
    // Rows start at 210 and are 50 apart, so row 43 stands at 210 + 42 * 50 = 2310 and the page
    // sum at 2360. Row 44 opens the second page at 210 again.
    EXPECT_EQ(yOf(pages[0], QStringLiteral("Name 43, Eva")), 2310);
    EXPECT_EQ(yOf(pages[0], QStringLiteral("Seitensumme")), 2360);
    // The grand total belongs on the last page alone. The checks above found the address line on
    // this page, so -1 here means that the total is absent.
    EXPECT_EQ(yOf(pages[0], QStringLiteral("Gesamtsumme")), -1);
    // The 25 characters include the postcode and the blank after it.
    EXPECT_EQ(yOf(pages[0], QStringLiteral("56130 Bad Ems an der Lahn")), 210); // cut at 25
    EXPECT_EQ(yOf(pages[1], QStringLiteral("Name 44, Eva")), 210);
    EXPECT_EQ(yOf(pages[1], QStringLiteral("Seitensumme")), 260);
    EXPECT_EQ(yOf(pages[1], QStringLiteral("Gesamtsumme")), 310);
    // The total runs across pages: 43 * 2.50 = 107.50 from the first and 2.50 from the second make
    // 110.00.
    EXPECT_EQ(yOf(pages[1], QStringLiteral("    110,00")), 310);
}

} // namespace
