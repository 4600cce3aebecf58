// The payment lists and their dialogs over a real donation table: which donations a list
// selects, its lines, page sums and running total, the default period texts and the
// hand-over from the dialogs, read back from the recorded pages and from the PDF.
#include "donors/prnzahllist.h"

#include "core/globalstore.h"
#include "donors/dtazahltag.h"
#include "donors/periodchoice.h"
#include "receipttesting.h"

using receipttest::Donation;

namespace {

// Runs a print form against real tables and reads the result from recorded pages. The selection
// travels through global values: LISTZEITRAUM or LISTDATUM picks the donations, DRUCKAUSWAHL the
// club and LISTENTITEL the heading, so a test sets them before it calls layout or lets a dialog
// set them.
class PaymentListTest : public receipttest::ReceiptTest
{
protected:
    void SetUp() override
    {
        ReceiptTest::SetUp();
        // Fixes the date printed after "Stand:" and the day the day dialog starts with.
        rt::Date::setToday(rt::Date::fromYmd(2026, 12, 16));
        addIssuer();
        SETGLOBAL(rt::Symbol("LISTENTITEL"), rt::Value(QStringLiteral("Liste der Buchungen für den Monat 03.2015")));
    }
    void TearDown() override
    {
        // Global values outlive a test, so they are emptied here; a club left in DRUCKAUSWAHL
        // could otherwise narrow the list of a later test.
        for (const char *name : {"LISTENTITEL", "LISTDATUM", "LISTZEITRAUM", "DRUCKAUSWAHL"})
            SETGLOBAL(rt::Symbol(name), rt::Value());
        ReceiptTest::TearDown();
    }
    // Builds the form and records its document without going through a dialog. Each call makes a
    // new form, so a changed global value or an added donation shows up in the next call.
    template <class Form> std::vector<opl::RecordedPage> layout()
    {
        auto form = createPrintForm<Form>(QStringLiteral("Liste"), nullptr, kPrintDialogOptions);
        return opl::recordDocument(form->DOCUMENT_HANDLE());
    }
    // Position of a text relative to the letterhead at (0, 0); {-1, -1} when missing.
    static std::pair<int, int> at(const opl::RecordedPage &page, const QString &text)
    {
        // The first item of the page serves as origin until a text beginning with the letterhead's
        // name is found. Positions are thus independent of the page margins, and an empty page
        // gives no origin at all.
        const auto *head = page.items.empty() ? nullptr : &page.items.front();
        for (const auto &item : page.items)
            if (item.kind == opl::RecordedItem::Text && item.text.startsWith(QStringLiteral("Förderkreis")))
                head = &item;
        const auto *item = page.findText(text);
        if (!item || !head)
            return {-1, -1};
        return {item->x1 - head->x1, item->y1 - head->y1};
    }
    // Counts items whose whole text is equal, padding included, so "      1,00" is not found
    // inside a longer amount.
    static int count(const opl::RecordedPage &page, const QString &text)
    {
        int n = 0;
        for (const auto &item : page.items)
            n += item.text == text;
        return n;
    }
    // Holds the scripted answers to print dialogs; a test that calls PSHPRINT must queue one
    // first.
    printtest::UiGuard m_ui;
};

TEST_F(PaymentListTest, PeriodListSelectsTheExactPeriodAndClub)
{
    addDonor(1, "Adler", "Anna", "Nord");
    addDonor(2, "Berg", "Bernd", "Süd");
    // The club is stored with trailing blanks here and asked for with a leading one further down,
    // so that the match by trimmed text is covered.
    addDonation({1, "12.50", "03.2015", "", "", "", rt::Date::fromYmd(2015, 3, 20), "Nord   "});
    addDonation({2, "7.25", "03.2015", "", "", "", rt::Date::fromYmd(2015, 3, 2), "Süd"});
    addDonation({1, "99.00", "04.2015", "", "", "", rt::Date::fromYmd(2015, 4, 2), "Nord"});
    addDonation({9, "5.00", "03.2015", "", "", "", rt::Date::fromYmd(2015, 3, 25), "Nord"}); // donor gone

    SETGLOBAL(rt::Symbol("LISTZEITRAUM"), rt::Value(QStringLiteral("03.2015")));
    auto pages = layout<PRNZAHLLIST02>();
    ASSERT_EQ(pages.size(), 1u);
    const opl::RecordedPage &p = pages[0];
    // The letterhead is its own origin, which shows that the helper found it and did not fall back
    // on another item.
    EXPECT_EQ(at(p, QStringLiteral("Förderkreis Lahn & Rhein e.V.  Kreisverband Nord, Hauptstr. 1, 56130 Bad Ems")),
              std::make_pair(0, 0));
    EXPECT_EQ(at(p, QStringLiteral("Liste der Buchungen für den Monat 03.2015")).second, 60);
    EXPECT_EQ(at(p, QStringLiteral("Vorname Name")), std::make_pair(500, 140));
    // A period list has no "für" column, since all its lines belong to the one period in the
    // title.
    EXPECT_EQ(count(p, QStringLiteral("für")), 0);
    // Booking-day order: Berg (2 March), Adler (20 March), the donation without donor.
    EXPECT_EQ(at(p, QStringLiteral("001")), std::make_pair(0, 210));
    EXPECT_EQ(at(p, QStringLiteral("02.03.2015")), std::make_pair(200, 210));
    // Lines start at 210 and are 50 apart: Berg at 210, Adler at 260 and the donation without a
    // donor at 310, which puts the page sum at 360.
    EXPECT_EQ(at(p, QStringLiteral("Bernd Berg")), std::make_pair(500, 210));
    EXPECT_EQ(at(p, QStringLiteral("Anna Adler")), std::make_pair(500, 260));
    EXPECT_EQ(at(p, QStringLiteral("25.03.2015")).second, 310);
    EXPECT_EQ(at(p, QStringLiteral("      7,25")).second, 210);
    EXPECT_EQ(at(p, QStringLiteral("Seitensumme")), std::make_pair(0, 360));
    // 7.25 + 12.50 + 5.00; the donation whose donor is gone still counts.
    EXPECT_TRUE(p.findText(QStringLiteral("     24,75")));
    // A list of a single page ends with its page sum and prints no grand total.
    EXPECT_FALSE(p.findText(QStringLiteral("Gesamtsumme")));
    EXPECT_FALSE(p.findText(QStringLiteral("99,00")));
    EXPECT_TRUE(p.findText(QStringLiteral("Seite: 1 von 1")));
    EXPECT_TRUE(p.findText(QStringLiteral("Stand: 16.12.2026")));

    // The comparison is exact: "3.2015" and "03.2015 " select nothing.
    for (const char *other : {"3.2015", "03.2015 "}) {
        SETGLOBAL(rt::Symbol("LISTZEITRAUM"), rt::Value(QString::fromLatin1(other)));
        pages = layout<PRNZAHLLIST02>();
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_FALSE(pages[0].findText(QStringLiteral("001"))) << other;
        // A list without lines is still one page, with a sum of zero.
        EXPECT_TRUE(pages[0].findText(QStringLiteral("      0,00"))) << other;
    }
    // One club: trimmed on both sides.
    SETGLOBAL(rt::Symbol("LISTZEITRAUM"), rt::Value(QStringLiteral("03.2015")));
    SETGLOBAL(rt::Symbol("DRUCKAUSWAHL"), rt::Value(QStringLiteral(" Nord")));
    pages = layout<PRNZAHLLIST02V>();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(at(pages[0], QStringLiteral("Anna Adler")).second, 210);
    EXPECT_FALSE(pages[0].findText(QStringLiteral("Bernd Berg")));
    // 12.50 + 5.00: both donations of Nord, again including the one without a donor.
    EXPECT_TRUE(pages[0].findText(QStringLiteral("     17,50")));
}

TEST_F(PaymentListTest, EachPeriodListReadsItsOwnField)
{
    // Each donation fills a different period field, and the amounts 1, 2, 4 and 8 add up
    // differently for every combination, so a list that read a wrong or an additional field would
    // show another sum.
    addDonor(1, "Adler", "Anna");
    addDonation({1, "1.00", "07.2026"});
    addDonation({1, "2.00", "", "3.2026"});
    addDonation({1, "4.00", "", "", "2.2026"});
    addDonation({1, "8.00", "", "", "", "2026"});
    const struct
    {
        const char *period;
        // Pointers to the instantiated layout functions let one loop run four different form
        // types.
        std::vector<opl::RecordedPage> (PaymentListTest::*layout)();
        const char *sum;
    } cases[] = {
        {"07.2026", &PaymentListTest::layout<PRNZAHLLIST02>, "      1,00"},
        {"3.2026", &PaymentListTest::layout<PRNZAHLLIST03>, "      2,00"},
        {"2.2026", &PaymentListTest::layout<PRNZAHLLIST04>, "      4,00"},
        {"2026", &PaymentListTest::layout<PRNZAHLLIST05>, "      8,00"},
    };
    for (const auto &c : cases) {
        SETGLOBAL(rt::Symbol("LISTZEITRAUM"), rt::Value(QString::fromLatin1(c.period)));
        const auto pages = (this->*c.layout)();
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_EQ(count(pages[0], QStringLiteral("001")), 1) << c.period;
        // The amount must stand on the first line, at 210, and not only in the page sum below it.
        EXPECT_EQ(at(pages[0], QString::fromLatin1(c.sum)).second, 210) << c.period;
        EXPECT_EQ(count(pages[0], QString::fromLatin1(c.sum)), 2) << c.period; // the line and its page sum
    }
}

TEST_F(PaymentListTest, DayListShowsThePeriodsOfEachDonation)
{
    addDonor(1, "Adler", "Anna", "Nord");
    const rt::Date day = rt::Date::fromYmd(2026, 12, 16);
    // Quarter and half-year are both set, and the day list prints both in the "für" column at the
    // same position of the one line.
    addDonation({1, "10.00", "", "4.2026", "2.2026", "", day, "Nord"});
    // Booked one day earlier, so it must not appear as a second line.
    addDonation({1, "20.00", "", "", "", "2026", rt::Date::fromYmd(2026, 12, 15), "Nord"});
    SETGLOBAL(rt::Symbol("LISTDATUM"), rt::Value(day));
    auto pages = layout<PRNZAHLLIST01>();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(at(pages[0], QStringLiteral("für")), std::make_pair(1300, 140));
    EXPECT_EQ(at(pages[0], QStringLiteral("4.2026")), std::make_pair(1300, 210));
    EXPECT_EQ(at(pages[0], QStringLiteral("2.2026")), std::make_pair(1300, 210));
    EXPECT_FALSE(pages[0].findText(QStringLiteral("002")));
    // The only donation of the day belongs to Nord, so the list for Süd has no line.
    SETGLOBAL(rt::Symbol("DRUCKAUSWAHL"), rt::Value(QStringLiteral("Süd")));
    pages = layout<PRNZAHLLIST01V>();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_FALSE(pages[0].findText(QStringLiteral("001")));
}

TEST_F(PaymentListTest, PageSumsAndRunningTotal)
{
    addDonor(1, "Adler", "Anna");
    SETGLOBAL(rt::Symbol("LISTZEITRAUM"), rt::Value(QStringLiteral("2026")));
    // Days run from 1 to 28 and start over, so each date is valid: i = 27 gives 28 January and i =
    // 28 the 1st again.
    for (int i = 0; i < 43; ++i)
        addDonation({1, "1.00", "", "", "", "2026", rt::Date::fromYmd(2026, 1, 1 + i % 28)});
    // 43 lines and the last record of the table among them: one page.
    auto pages = layout<PRNZAHLLIST05>();
    ASSERT_EQ(pages.size(), 1u);
    // 43 lines fill a page: the first is at 210, so the sum follows at 210 + 43 * 50 = 2360.
    EXPECT_EQ(at(pages[0], QStringLiteral("Seitensumme")).second, 2360);
    // A record of another year after them begins no page: no page holds only sums.
    addDonation({1, "5.00", "", "", "", "2025", rt::Date::fromYmd(2026, 12, 31)});
    pages = layout<PRNZAHLLIST05>();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(at(pages[0], QStringLiteral("Seitensumme")).second, 2360);
    EXPECT_EQ(at(pages[0], QStringLiteral("     43,00")).second, 2360);
    EXPECT_FALSE(pages[0].findText(QStringLiteral("Gesamtsumme")));
    EXPECT_TRUE(pages[0].findText(QStringLiteral("Seite: 1 von 1")));
    // A 44th line goes to the second page with its number.
    addDonation({1, "1.00", "", "", "", "2026", rt::Date::fromYmd(2026, 2, 1)});
    pages = layout<PRNZAHLLIST05>();
    ASSERT_EQ(pages.size(), 2u);
    // The grand total is printed on the last page only.
    EXPECT_FALSE(pages[0].findText(QStringLiteral("Gesamtsumme")));
    EXPECT_EQ(at(pages[1], QStringLiteral("044")).second, 210);
    EXPECT_EQ(at(pages[1], QStringLiteral("Seitensumme")).second, 260);
    EXPECT_EQ(count(pages[1], QStringLiteral("      1,00")), 2); // the line and its page sum
    EXPECT_EQ(at(pages[1], QStringLiteral("Gesamtsumme")).second, 310);
    // 43.00 from the first page and 1.00 from the second make the grand total.
    EXPECT_TRUE(pages[1].findText(QStringLiteral("     44,00")));
    EXPECT_TRUE(pages[1].findText(QStringLiteral("Seite: 2 von 2")));
}

TEST_F(PaymentListTest, TheThousandthLineKeepsItsNumber)
{
    // A booking run of a large association fills a day list with thousands of lines: their
    // numbers go on in full, never as stars.
    addDonor(1, "Adler", "Anna");
    SETGLOBAL(rt::Symbol("LISTZEITRAUM"), rt::Value(QStringLiteral("2026")));
    for (int i = 0; i < 1000; ++i)
        addDonation({1, "1.00", "", "", "", "2026", rt::Date::fromYmd(2026, 1, 1)});
    const auto pages = layout<PRNZAHLLIST05>();
    ASSERT_EQ(pages.size(), 24u); // 23 pages of 43 lines and 11 on the last
    EXPECT_EQ(at(pages.back(), QStringLiteral("999")).second, 210 + 9 * 50);
    EXPECT_EQ(at(pages.back(), QStringLiteral("1000")).second, 210 + 10 * 50);
    EXPECT_FALSE(pages.back().findText(QStringLiteral("***")));
}

TEST(PaymentPeriodTest, DefaultTextsFromToday)
{
    // The month text changes over on the second day: 1 March 2026 still gives "02.2026" and 2
    // March "03.2026". Quarter, half-year and year follow the day itself, so 31 July gives
    // "3.2026" and "2.2026".
    const struct
    {
        rt::Date today;
        const char *month, *quarter, *half, *year;
    } cases[] = {
        {rt::Date::fromYmd(2026, 1, 15), "01.2025", "1.2026", "1.2026", "2026"},
        {rt::Date::fromYmd(2026, 1, 1), "01.2025", "1.2026", "1.2026", "2026"},
        {rt::Date::fromYmd(2026, 3, 1), "02.2026", "1.2026", "1.2026", "2026"},
        {rt::Date::fromYmd(2026, 3, 2), "03.2026", "1.2026", "1.2026", "2026"},
        {rt::Date::fromYmd(2026, 7, 31), "07.2026", "3.2026", "2.2026", "2026"},
        {rt::Date::fromYmd(2026, 12, 1), "11.2026", "4.2026", "2.2026", "2026"},
    };
    for (const auto &c : cases) {
        const donors::PeriodDefaults d = donors::periodDefaults(c.today);
        EXPECT_EQ(d.month, QString::fromLatin1(c.month)) << c.today.day() << "." << c.today.month();
        EXPECT_EQ(d.quarter, QString::fromLatin1(c.quarter));
        EXPECT_EQ(d.halfYear, QString::fromLatin1(c.half));
        EXPECT_EQ(d.year, QString::fromLatin1(c.year));
    }
}

TEST_F(PaymentListTest, PeriodDialogHandsOverAndPrints)
{
    // Replaces the fixture's December date, so the quarter proposed further down is the first of
    // 2026.
    rt::Date::setToday(rt::Date::fromYmd(2026, 1, 15));
    addClub("Süd");
    addClub("Nord");
    addDonor(1, "Adler", "Anna", "Nord");
    addDonation({1, "30.00", "", "3.2026", "", "", rt::Date::fromYmd(2026, 8, 1), "Nord"});
    auto *w = open<DTAZAHLMONAT>("PSHDTAZAHLMONAT");
    ASSERT_NE(w, nullptr);
    const auto textOf = [w](const char *name) {
        return testsupport::findControl<CONTROL>(*w, QString::fromLatin1(name))->TEXTVALUE();
    };
    EXPECT_EQ(textOf("MONAT"), QStringLiteral("01.2025"));
    // A blanked edit keeps only its picture's point.
    const auto blank = [&textOf](const char *name) {
        return textOf(name).remove(QLatin1Char('.')).trimmed().isEmpty();
    };
    EXPECT_TRUE(blank("QUARTAL"));
    auto *quarter = testsupport::findControl<RADIOBUTTON>(*w, QStringLiteral("QUARTALBUTTON"));
    // The button is set and the event handed to the window directly, so the handler runs without a
    // mouse click. It fills the edit of the chosen period and blanks the other.
    quarter->PRESSED(true);
    CONTROLEVENT click(rt::Symbol("BUTTONCLICK"), quarter);
    w->BUTTONCLICK(click);
    EXPECT_EQ(textOf("QUARTAL"), QStringLiteral("1.2026"));
    EXPECT_TRUE(blank("MONAT"));
    // Has to come after the click, because the click writes the proposed quarter into this edit.
    apptest::setText(*w, "QUARTAL", QStringLiteral("3.2026"));
    auto *club = testsupport::findControl<RADIOBUTTON>(*w, QStringLiteral("VEREINBUTTON"));
    club->PRESSED(true);
    CONTROLEVENT clubClick(rt::Symbol("BUTTONCLICK"), club);
    w->BUTTONCLICK(clubClick);
    // Süd was added first, but entry 1 is Nord, as the selection handed over below shows.
    testsupport::findControl<COMBOBOX>(*w, QStringLiteral("MVEREIN"))->CURRENTITEMNO(1);

    const QString pdf = dataPath(QStringLiteral("liste.pdf"));
    // The answer is queued before PSHPRINT, which asks for it; it sends the output to a file that
    // can be read back.
    m_ui->dialogReplies.push_back(printtest::confirmed(opl::kOutputFile, 1, {}, pdf));
    w->PSHPRINT();
    // The title, the period and the club are read from the global values the forms use, so this
    // checks the hand-over itself and the PDF text below checks its result.
    EXPECT_EQ(GETGLOBAL(rt::Symbol("LISTENTITEL")).toString(),
              QStringLiteral("Liste der Buchungen für das Quartal 3.2026 Nord"));
    EXPECT_EQ(GETGLOBAL(rt::Symbol("LISTZEITRAUM")).toString(), QStringLiteral("3.2026"));
    EXPECT_EQ(GETGLOBAL(rt::Symbol("DRUCKAUSWAHL")).toString(), QStringLiteral("Nord"));
    const QString text = printtest::pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Liste der Buchungen für das Quartal 3.2026 Nord")));
    EXPECT_TRUE(text.contains(QStringLiteral("Anna Adler")));
    EXPECT_TRUE(text.contains(QStringLiteral("30,00")));
    EXPECT_FALSE(w->isClosed()); // stays open for the next list
    w->PSHCANCEL();
}

TEST_F(PaymentListTest, DayDialogTitlesTheDay)
{
    auto *w = open<DTAZAHLTAG>("PSHDTAZAHLTAG");
    ASSERT_NE(w, nullptr);
    // Even a cancelled print dialog leaves the title and the day set, so the hand-over is checked
    // here without any output.
    m_ui->dialogReplies.push_back(printtest::cancelled());
    w->PSHPRINT();
    // Takes the place of the title that SetUp stored, with the day the dialog proposed from
    // today's date.
    EXPECT_EQ(GETGLOBAL(rt::Symbol("LISTENTITEL")).toString(), QStringLiteral("Liste der Buchungen am 16.12.2026"));
    EXPECT_EQ(GETGLOBAL(rt::Symbol("LISTDATUM")).toDate(), rt::Date::fromYmd(2026, 12, 16));
    w->PSHCANCEL();
}

} // namespace
