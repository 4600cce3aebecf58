// The receipt form read back from its PDF and from the recorded pages: one page per
// receipt of the year (and club), the issuer from the organisation record, the amount in
// figures and words, dates and signature.
#include "donors/prnquittung.h"

#include "core/globalstore.h"
#include "donors/receiptamount.h"
#include "donors/yearlyreceipts.h"
#include "platform/printing/renderer.h"
#include "receipttesting.h"

namespace {

// Prints donation receipts and checks them from two sides: as text read out of a PDF, and as
// recorded pages whose items carry position and font. The forms take their choice from global
// variables, so a test first adds receipt records, then sets the globals, then prints or lays out.
// DRUCKAUSWAHL holds the year, QUITVEREIN the club and STATWERT8 a single record. The globals
// outlive a form and are therefore reset after each test. A second fixture covers the sample form,
// which is fed from globals without any receipt records being added.
class PrnQuittungTest : public receipttest::ReceiptTest
{
protected:
    void SetUp() override
    {
        ReceiptTest::SetUp();
        addIssuer();
    }
    void TearDown() override
    {
        // The global store is shared by the tests of one process; a year or record number left
        // behind would choose receipts in the next test.
        for (const char *name : {"DRUCKAUSWAHL", "QUITVEREIN", "STATWERT8"})
            SETGLOBAL(rt::Symbol(name), rt::Value());
        ReceiptTest::TearDown();
    }
    // Lays the form out without a print dialog, so no reply has to be queued as for printForm. The
    // form is kept in a local because its document handle is needed until recording is done; the
    // pages are returned by value and outlive it.
    template <class Form> std::vector<opl::RecordedPage> layout()
    {
        auto form = createPrintForm<Form>(QStringLiteral("Spendenbescheinigung"), nullptr, kPrintDialogOptions);
        return opl::recordDocument(form->DOCUMENT_HANDLE());
    }
    printtest::UiGuard m_ui;
};

TEST_F(PrnQuittungTest, PdfShowsDonorIssuerAmountDatesAndSignature)
{
    // With 61.66 both the euros and the cents need the shortened stem: SECHZIG and sechzig, not
    // sechszig.
    addReceipt("Adler", "2025", "61.66");
    SETGLOBAL(rt::Symbol("DRUCKAUSWAHL"), rt::Value(QStringLiteral("2025")));
    const QString pdf = dataPath(QStringLiteral("quittung.pdf"));
    // The answer to the print dialog is queued before printForm runs, because the test gets no
    // turn while the form prints. It sends the output to the PDF path read below.
    m_ui->dialogReplies.push_back(printtest::confirmed(opl::kOutputFile, 1, {}, pdf));
    EXPECT_TRUE(printForm<PRNQUITTUNG01>(QStringLiteral("Spendenbescheinigung"), m_shell));
    const QStringList pages = printtest::pdfPages(pdf);
    ASSERT_EQ(pages.size(), 1);
    // Line breaks become blanks so that an expected text is also found where the PDF text breaks
    // inside it.
    const QString page = QString(pages[0]).replace(QLatin1Char('\n'), QLatin1Char(' '));
    for (const char *expected : {
             "Förderkreis Lahn & Rhein e.V.",
             "Hauptstr. 1",
             "Spendenquittung: 20250001",
             "Fördermitgliedsbeitrag Nr.:0042",
             "Anna Adler",
             "Lindenweg 4",
             "56130 Bad Ems",
             "61,66 € --------",
             "EINUNDSECHZIG EUR sechsundsechzig",
             "31.12.2025",
             "Quirnsfelde, 20.01.2026",
             "Falkenrot, Vorstand",
             "Finanzamt Koblenz",
             "22/650/1234",
             "Bestätigung",
             "X Mitgliedsbeitrag",
         })
        EXPECT_TRUE(page.contains(QString::fromUtf8(expected))) << expected << "\n" << page.toStdString();
    EXPECT_FALSE(page.contains(QStringLiteral("Kreisverband Nord"))); // LIZ2 is not on the receipt
    // The tens of 61 must not be built by simply appending ZIG to SECHS.
    EXPECT_FALSE(page.contains(QStringLiteral("SECHSZIG")));
}

TEST_F(PrnQuittungTest, LayoutOfThePage)
{
    addReceipt("Adler", "2025", "120");
    SETGLOBAL(rt::Symbol("DRUCKAUSWAHL"), rt::Value(QStringLiteral("2025")));
    const auto pages = layout<PRNQUITTUNG01>();
    // This has to be an ASSERT: pages[0] is taken next and would be out of range for an empty
    // result.
    ASSERT_EQ(pages.size(), 1u);
    const opl::RecordedPage &page = pages[0];
    const auto *caption = page.findText(QStringLiteral("Aussteller (Bezeichnung und Anschrift der Körperschaft o.ä.)"));
    ASSERT_TRUE(caption);
    // The caption stands 20 units right of and below the origin used here. Measuring from it keeps
    // the expected positions valid if the whole page content shifts, for example with another
    // margin.
    const int x0 = caption->x1 - 20, y0 = caption->y1 - 20;
    const struct
    {
        const char *text;
        int x, y, height, style;
    } texts[] = {
        {"120,00 € --------", 20, 1010, 35, 0},    {"Bestätigung", 1050, 460, 50, 1},
        {"X   Mitgliedsbeitrag", 620, 900, 40, 1}, {"Quirnsfelde, 20.01.2026", 20, 2450, 35, 0},
        {"Falkenrot, Vorstand", 20, 2610, 35, 0},  {"31.12.2025", 1540, 1010, 35, 0},
    };
    for (const auto &t : texts) {
        const auto *item = page.findText(QString::fromUtf8(t.text));
        ASSERT_TRUE(item) << t.text;
        EXPECT_EQ(item->x1 - x0, t.x) << t.text;
        EXPECT_EQ(item->y1 - y0, t.y) << t.text;
        // Face, height and style are compared as one value, so a change of any of them fails here.
        EXPECT_EQ(item->font, (opl::FontSpec{QStringLiteral("Arial"), t.height, t.style})) << t.text;
    }
    // The words with their three blanks take 27 characters, and 34 hyphens make 61. LEFT cuts this
    // to 60, so 33 hyphens are expected on the page.
    const QString words = QStringLiteral("EINHUNDERTUNDZWANZIG EUR   ") + QString(34, QLatin1Char('-'));
    EXPECT_TRUE(page.findText(rt::LEFT(words, 60)));
    EXPECT_FALSE(page.findText(QStringLiteral("Seite: 1 von 1")));
}

// Long amounts: the words are whole on the page and stay inside their box, on a second
// line or smaller where one line at the usual size would run over "Tag der Zuwendung".
TEST_F(PrnQuittungTest, LongAmountWordsAreWholeInsideTheirBox)
{
    // The order matters: page i is compared with amount i below, so the pages must come in the
    // order in which the receipts were added.
    const char *const amounts[] = {"1777.77", "9999.99", "1234567.89"};
    for (const char *a : amounts)
        addReceipt("Adler", "2025", a);
    SETGLOBAL(rt::Symbol("DRUCKAUSWAHL"), rt::Value(QStringLiteral("2025")));
    const QString pdf = dataPath(QStringLiteral("quittung.pdf"));
    m_ui->dialogReplies.push_back(printtest::confirmed(opl::kOutputFile, 1, {}, pdf));
    ASSERT_TRUE(printForm<PRNQUITTUNG01>(QStringLiteral("Spendenbescheinigung"), m_shell));
    const QStringList pages = printtest::pdfPages(pdf);
    ASSERT_EQ(pages.size(), 3);
    const auto layoutPages = layout<PRNQUITTUNG01>();
    ASSERT_EQ(layoutPages.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        // Blanks are collapsed on both sides, so a break between two lines of words counts the
        // same as a single blank.
        const QString words = donors::amountWords(*rt::Decimal::parse(amounts[i])).simplified();
        const QString page = QString(pages[i]).replace(QLatin1Char('\n'), QLatin1Char(' ')).simplified();
        EXPECT_TRUE(page.contains(words)) << words.toStdString() << "\n" << page.toStdString();

        const opl::RecordedPage &p = layoutPages[size_t(i)];
        const auto *caption =
            p.findText(QStringLiteral("Aussteller (Bezeichnung und Anschrift der Körperschaft o.ä.)"));
        ASSERT_TRUE(caption);
        const int x0 = caption->x1 - 20, y0 = caption->y1 - 20;
        QString printed;
        for (const opl::RecordedItem &item : p.items) {
            // The lines of the amount in words are recognised by their left edge at 370. Moving
            // them on the form means changing this number too, or nothing is collected and the
            // last comparison fails.
            if (item.kind != opl::RecordedItem::Text || item.x1 - x0 != 370)
                continue;
            // The added blank stands for the one at which the words were split, so two lines join
            // to the original text.
            printed += item.text + QLatin1Char(' ');
            // Inside the box from 350 to 1520 across, below its caption and above 1060.
            EXPECT_LE(item.x1 - x0 + opl::textWidth(item.font, item.text), 1520) << item.text.toStdString();
            // The band from 1000 to 1060 is 60 high: one line of 35 fits, but two stacked lines
            // only if their heights add up to 60 or less.
            EXPECT_GE(item.y1 - y0, 1000) << item.text.toStdString();
            EXPECT_LE(item.y1 - y0 + item.font.height, 1060) << item.text.toStdString();
        }
        // With the filling hyphens removed, equality shows that no word was lost, cut or printed
        // twice.
        EXPECT_EQ(printed.remove(QLatin1Char('-')).simplified(), words) << amounts[i];
    }
}

TEST_F(PrnQuittungTest, WhichReceiptsGetAPage)
{
    addReceipt("Adler", "2025", "60");
    addReceipt("Berg", "2024", "60");
    // The blanks after the club name are deliberate: Czerny must still be found when the club is
    // given as plain "Nord".
    addReceipt("Czerny", "2025", "60", "Nord   ");
    // The record number is kept, as the single receipt is chosen by it further down.
    const int dorn = addReceipt("Dorn", "2025", "60", "Süd");
    // Names are gathered page by page, so comparing the lists checks the order of the receipts as
    // well as the choice.
    const auto surnames = [](const std::vector<opl::RecordedPage> &pages) {
        QStringList out;
        for (const auto &p : pages)
            for (const char *n : {"Adler", "Berg", "Czerny", "Dorn"})
                if (p.findText(QStringLiteral("Anna ") + QString::fromLatin1(n)))
                    out << QString::fromLatin1(n);
        return out;
    };
    SETGLOBAL(rt::Symbol("DRUCKAUSWAHL"), rt::Value(QStringLiteral("2025")));
    EXPECT_EQ(surnames(layout<PRNQUITTUNG01>()),
              QStringList({QStringLiteral("Adler"), QStringLiteral("Czerny"), QStringLiteral("Dorn")}));
    SETGLOBAL(rt::Symbol("QUITVEREIN"), rt::Value(QStringLiteral("Nord")));
    // The year is still set, so both conditions apply: Berg drops out by year, Dorn by club.
    EXPECT_EQ(surnames(layout<PRNQUITTUNG01V>()), QStringList({QStringLiteral("Adler"), QStringLiteral("Czerny")}));
    // The year is compared exactly: a year with a blank matches nothing.
    SETGLOBAL(rt::Symbol("DRUCKAUSWAHL"), rt::Value(QStringLiteral("25")));
    // "25" is the end of "2025" and still finds nothing, so a part of the year is no match.
    EXPECT_TRUE(layout<PRNQUITTUNG01>().empty());
    // The single receipt prints the record STATWERT8 names, and nothing for none.
    SETGLOBAL(rt::Symbol("STATWERT8"), rt::Value(dorn));
    // DRUCKAUSWAHL still holds "25" and QUITVEREIN "Nord", yet Dorn of club Süd is printed: this
    // form goes by the record number alone.
    EXPECT_EQ(surnames(layout<PRNQUITTUNG02>()), QStringList({QStringLiteral("Dorn")}));
    // Four receipts exist, so neither 0 nor 99 names one; the result is an empty document, not a
    // blank page.
    for (int none : {0, 99}) {
        SETGLOBAL(rt::Symbol("STATWERT8"), rt::Value(none));
        EXPECT_TRUE(layout<PRNQUITTUNG02>().empty()) << none;
    }
}

} // namespace

#include "donors/prnquittung01muster.h"

namespace {

class SampleReceiptTest : public receipttest::ReceiptTest
{
protected:
    void TearDown() override
    {
        // Some of these names serve other forms with another meaning: DRUCKAUSWAHL is a town here
        // but a year on the receipt form. A value left over would be taken for a choice there.
        for (const char *name : {"LISTZEITRAUM", "MUSTERVORNAME", "LISTJAHR", "DRUCKVEREIN", "DRUCKAUSWAHL",
                                 "QUITLISTJAHR", "MUSTERZUDATUM", "LISTDATUM"})
            SETGLOBAL(rt::Symbol(name), rt::Value());
        ReceiptTest::TearDown();
    }
    std::vector<opl::RecordedPage> layout()
    {
        auto form = createPrintForm<PRNQUITTUNG01MUSTER>(QStringLiteral("Muster"), nullptr, kPrintDialogOptions);
        return opl::recordDocument(form->DOCUMENT_HANDLE());
    }
    printtest::UiGuard m_ui;
};

TEST_F(SampleReceiptTest, OnePageFromTheHandOverValues)
{
    // The names do not tell what they carry here. LISTZEITRAUM brings the surname, LISTJAHR the
    // street, DRUCKVEREIN the postcode, DRUCKAUSWAHL the town and QUITLISTJAHR the amount. The
    // blank after "Adler " must not show up as a second blank in the printed line.
    const std::pair<const char *, rt::Value> values[] = {
        {"LISTZEITRAUM", apptest::text("Adler ")},
        {"MUSTERVORNAME", apptest::text("Anna")},
        {"LISTJAHR", apptest::text("Lindenweg 4")},
        {"DRUCKVEREIN", apptest::text("38517")},
        {"DRUCKAUSWAHL", apptest::text("Drelo")},
        {"QUITLISTJAHR", rt::Value(*rt::Decimal::parse("150.05"))},
        {"MUSTERZUDATUM", rt::Value(rt::Date::fromYmd(2025, 6, 1))},
        {"LISTDATUM", rt::Value(rt::Date::fromYmd(2026, 1, 20))},
    };
    for (const auto &[name, value] : values)
        SETGLOBAL(rt::Symbol(name), value);
    auto pages = layout();
    ASSERT_EQ(pages.size(), 1u);
    const opl::RecordedPage &p = pages[0];
    const auto *title = p.findText(QStringLiteral("Bestätigung"));
    ASSERT_TRUE(title);
    // The title is larger than on the receipt form, 60 against 50.
    EXPECT_EQ(title->font, (opl::FontSpec{QStringLiteral("Arial"), 60, 1}));
    const struct
    {
        const char *text;
        int dy;
    } lines[] = {
        {"1. Adler Anna, Lindenweg 4, 38517 Drelo", 430},
        {"hat am 01.06.2025 dem FORUM DRELO e.V.", 560},
        {"den Betrag von 150,05 EUR", 660},
        {"in Worten:  EINHUNDERTUNDFÜNFZIG   05/100  EUR zugewendet.", 760},
        {"38517 Drelo, den 20.01.2026", 1710},
        {"Hinweis:", 1970},
    };
    for (const auto &l : lines) {
        const auto *item = p.findText(QString::fromUtf8(l.text));
        ASSERT_TRUE(item) << l.text;
        // Heights are measured from the title. The cents are written with two digits, so 150.05
        // gives 05/100 and not 5/100.
        EXPECT_EQ(item->y1 - title->y1, l.dy) << l.text;
    }
    // The amount is now a whole number instead of a decimal, and must still be printed with its
    // cents, as 00/100.
    SETGLOBAL(rt::Symbol("QUITLISTJAHR"), rt::Value(60));
    pages = layout();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_TRUE(pages[0].findText(QStringLiteral("in Worten:  SECHZIG   00/100  EUR zugewendet.")));
    // An amount of 10 000 or more is printed whole, never as stars.
    SETGLOBAL(rt::Symbol("QUITLISTJAHR"), rt::Value(*rt::Decimal::parse("12345.67")));
    pages = layout();
    EXPECT_TRUE(pages[0].findText(QStringLiteral("den Betrag von 12345,67 EUR")));
    EXPECT_TRUE(pages[0].findText(
        QStringLiteral("in Worten:  ZWÖLFTAUSENDDREIHUNDERTUNDFÜNFUNDVIERZIG   67/100  EUR zugewendet.")));
    // Empty values leave their places empty, the separators stay.
    for (const char *name : {"LISTZEITRAUM", "MUSTERVORNAME", "LISTJAHR", "DRUCKVEREIN", "DRUCKAUSWAHL"})
        SETGLOBAL(rt::Symbol(name), rt::Value());
    pages = layout();
    // What remains is "1. ", the blank between the names, two commas each with a blank, and the
    // blank between postcode and town. Amount and dates are still set.
    EXPECT_TRUE(pages[0].findText(QStringLiteral("1.  , ,  ")));
}

} // namespace
