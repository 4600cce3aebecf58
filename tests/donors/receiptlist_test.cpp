// The yearly receipt list and the reprint dialog: rows of the year (and club), 42 a page,
// page sums at the foot and the running total on line 2400, and the hand-over variables.
#include "donors/prnquitlist01.h"

#include "core/globalstore.h"
#include "donors/dtaquitdruck.h"
#include "receipttesting.h"

namespace {

// Lays out the yearly receipt list from stored receipts and checks where its rows and sums stand,
// then drives the reprint dialog and checks what it hands to the print forms. Title and year reach
// the list through globals set before each layout; the club form also reads DRUCKAUSWAHL. Heights
// are measured from the issuer's headline, so the issuer record has to exist before a list is laid
// out. The dialog writes the same globals, which are therefore reset after each test.
class ReceiptListTest : public receipttest::ReceiptTest
{
protected:
    void SetUp() override
    {
        ReceiptTest::SetUp();
        addIssuer();
        SETGLOBAL(rt::Symbol("LISTENTITEL"), rt::Value(QStringLiteral("Liste der Spendenquittungen für 2025")));
        SETGLOBAL(rt::Symbol("QUITLISTJAHR"), rt::Value(QStringLiteral("2025")));
    }
    void TearDown() override
    {
        // Two of these are not set in SetUp: DRUCKAUSWAHL comes from a test or from the dialog,
        // and a club left in it would narrow a later list.
        for (const char *name : {"LISTENTITEL", "QUITLISTJAHR", "DRUCKAUSWAHL", "QUITVEREIN"})
            SETGLOBAL(rt::Symbol(name), rt::Value());
        ReceiptTest::TearDown();
    }
    template <class Form> std::vector<opl::RecordedPage> layout()
    {
        auto form = createPrintForm<Form>(QStringLiteral("Bescheinigungsliste"), nullptr, kPrintDialogOptions);
        return opl::recordDocument(form->DOCUMENT_HANDLE());
    }
    // Gives the distance of a text below the issuer's headline, or -1 when either of them is not
    // on the page. Comparing with -1 is how the tests say that a text must be absent.
    static int yOf(const opl::RecordedPage &page, const QString &text)
    {
        const auto *head = page.findText(QStringLiteral("Kreisverband Nord, Hauptstr. 1, 56130 Bad Ems"));
        const auto *item = page.findText(text);
        return head && item ? item->y1 - head->y1 : -1;
    }
    printtest::UiGuard m_ui;
};

TEST_F(ReceiptListTest, RowsOfTheYearAndClub)
{
    // The receipt number is stored with blanks around it and looked up below without them.
    addReceipt("Adler", "2025", "60", "Nord", " 20250001 ");
    addReceipt("Berg", "2024", "70", "Nord");
    addReceipt("Czerny", "2025", "1234.5", "Süd", "20250002");
    auto pages = layout<PRNQUITLIST01>();
    ASSERT_EQ(pages.size(), 1u);
    const opl::RecordedPage &p = pages[0];
    EXPECT_EQ(yOf(p, QStringLiteral("Liste der Spendenquittungen für 2025")), 60);
    EXPECT_EQ(yOf(p, QStringLiteral("Spende Nr.")), 140);
    // Rows start at 200 and follow every 50, so the second stands at 250. The page sum comes 100
    // below the last row, here at 350.
    EXPECT_EQ(yOf(p, QStringLiteral("Adler, Anna Lindenweg 4, 56130 Bad Ems")), 200);
    EXPECT_EQ(yOf(p, QStringLiteral("20250001")), 200);
    // Row amounts are filled with blanks on the left to 7 characters, sums to 8, which keeps the
    // decimal commas in line.
    EXPECT_EQ(yOf(p, QStringLiteral("  60,00")), 200);
    EXPECT_EQ(yOf(p, QStringLiteral("Czerny, Anna Lindenweg 4, 56130 Bad Ems")), 250);
    EXPECT_EQ(yOf(p, QStringLiteral("1234,50")), 250);
    EXPECT_EQ(yOf(p, QStringLiteral("Seitensumme:")), 350);
    // 60.00 + 1234.50 = 1294.50; Berg's 70 of 2024 must not be counted.
    EXPECT_EQ(yOf(p, QStringLiteral(" 1294,50")), 350);
    EXPECT_EQ(yOf(p, QStringLiteral("Gesamtsumme:")), -1);
    EXPECT_FALSE(p.findText(QStringLiteral("Berg, Anna Lindenweg 4, 56130 Bad Ems")));

    // For the list DRUCKAUSWAHL is the club, while the year stays in QUITLISTJAHR. The blank after
    // "Süd" must not prevent the match.
    SETGLOBAL(rt::Symbol("DRUCKAUSWAHL"), rt::Value(QStringLiteral("Süd ")));
    pages = layout<PRNQUITLIST01V>();
    ASSERT_EQ(pages.size(), 1u);
    // Czerny moves up to the first row, as receipts of other clubs leave no gap.
    EXPECT_EQ(yOf(pages[0], QStringLiteral("Czerny, Anna Lindenweg 4, 56130 Bad Ems")), 200);
    EXPECT_EQ(yOf(pages[0], QStringLiteral("Adler, Anna Lindenweg 4, 56130 Bad Ems")), -1);
}

TEST_F(ReceiptListTest, FortyTwoRowsAPageWithTheRunningTotal)
{
    for (int i = 0; i < 42; ++i)
        addReceipt("Adler", "2025", "1");
    auto pages = layout<PRNQUITLIST01>();
    ASSERT_EQ(pages.size(), 1u);
    // The 42nd row stands at 200 + 41 x 50 = 2250, and the sum 100 below it.
    EXPECT_EQ(yOf(pages[0], QStringLiteral("Seitensumme:")), 2350);
    // A receipt of a later year after them begins no page: no page holds only sums.
    addReceipt("Berg", "2026", "5");
    pages = layout<PRNQUITLIST01>();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(yOf(pages[0], QStringLiteral("Seitensumme:")), 2350);
    EXPECT_EQ(yOf(pages[0], QStringLiteral("   42,00")), 2350);
    EXPECT_EQ(yOf(pages[0], QStringLiteral("Gesamtsumme:")), -1);
    // The 43rd receipt of the year stands on the second page.
    addReceipt("Adler", "2025", "1");
    pages = layout<PRNQUITLIST01>();
    ASSERT_EQ(pages.size(), 2u);
    // The running total belongs to the second page only.
    EXPECT_EQ(yOf(pages[0], QStringLiteral("Gesamtsumme:")), -1);
    EXPECT_EQ(yOf(pages[1], QStringLiteral("Adler, Anna Lindenweg 4, 56130 Bad Ems")), 200);
    // The second page holds one row at 200, so its sum follows at 300. The total at 2400 does not
    // move with the rows and counts both pages: 42 + 1 = 43.
    EXPECT_EQ(yOf(pages[1], QStringLiteral("Seitensumme:")), 300);
    EXPECT_EQ(yOf(pages[1], QStringLiteral("   43,00")), 2400);
}

TEST_F(ReceiptListTest, AmountsBeyondTheirColumnArePrintedWhole)
{
    // A row holds 7 characters and a sum 8: larger ones are printed whole, not as stars.
    addReceipt("Adler", "2025", "12345.67");
    addReceipt("Czerny", "2025", "90000");
    auto pages = layout<PRNQUITLIST01>();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(yOf(pages[0], QStringLiteral("12345,67")), 200);
    EXPECT_EQ(yOf(pages[0], QStringLiteral("90000,00")), 250);
    // 12345.67 + 90000 = 102345.67 takes 9 characters, one more than the column of the sum.
    EXPECT_EQ(yOf(pages[0], QStringLiteral("102345,67")), 350);
    for (const QString &t : pages[0].texts())
        EXPECT_FALSE(t.contains(QLatin1Char('*'))) << t.toStdString();
}

TEST_F(ReceiptListTest, ReprintDialogHandsOverTheChoice)
{
    // The club is added before the dialog opens. The test never picks one itself, yet "Nord" is
    // expected in the hand-over below.
    addClub("Nord");
    addReceipt("Adler", "2025", "60", "Nord");
    auto *w = open<DTAQUITDRUCK>("PSHDTAQUITDRUCK");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(testsupport::findControl<CONTROL>(*w, QStringLiteral("SPENDJAHR"))->TEXTVALUE(), QStringLiteral("2025"));
    EXPECT_TRUE(apptest::pressed(*w, "BESCHEINIGUNGBUTTON"));

    // Receipts of the year again, on the receipt form.
    const QString pdf = dataPath(QStringLiteral("nochmal.pdf"));
    // The reply must be waiting before PSHPRINT, which prints within the call.
    m_ui->dialogReplies.push_back(printtest::confirmed(opl::kOutputFile, 1, {}, pdf));
    w->PSHPRINT();
    EXPECT_TRUE(printtest::pdfText(pdf).contains(QStringLiteral("Anna Adler")));

    // The list of one club.
    testsupport::findControl<RADIOBUTTON>(*w, QStringLiteral("LISTEBUTTON"))->PRESSED(true);
    testsupport::findControl<RADIOBUTTON>(*w, QStringLiteral("VEREINBUTTON"))->PRESSED(true);
    // Cancelling is enough here: the globals are read after the call, and no list has to be
    // printed for them to be set.
    m_ui->dialogReplies.push_back(printtest::cancelled());
    w->PSHPRINT();
    EXPECT_EQ(GETGLOBAL(rt::Symbol("LISTENTITEL")).toString(),
              QStringLiteral("Liste der SpendenQuitlisten für 2025 Nord"));
    EXPECT_EQ(GETGLOBAL(rt::Symbol("DRUCKAUSWAHL")).toString(), QStringLiteral("Nord"));
    EXPECT_EQ(GETGLOBAL(rt::Symbol("QUITLISTJAHR")).toString(), QStringLiteral("2025"));
    w->PSHCANCEL();
}

} // namespace
