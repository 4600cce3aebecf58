// The dues list forms laid out over real tables and read back from the recorded pages and
// from the PDF.
#include "dues/dueslistforms.h"

#include "core/globalstore.h"
#include "data/duestables.h"
#include "data/geblist.h"
#include "data/membertables.h"
#include "data/wir.h"
#include "platform/printing/recorder.h"
#include "support/apptest.h"
#include "support/printtesting.h"

#include <QFile>
#include <QTemporaryDir>

#include <functional>

using apptest::text;

namespace {

// Parses a literal such as "12.50" into an exact decimal, so the sums can be compared to the cent.
// The parse result is dereferenced unchecked, so callers must pass valid numbers with a decimal
// point; the printed pages show a comma instead.
rt::Value amount(const char *value)
{
    return rt::Value(*rt::Decimal::parse(value));
}

// Gives the tests one organisation record, a fixed date and a list title. A test then adds its own
// table rows and reads the form back in one of two ways: pdf() goes through the print dialog to a
// real file, while layout() records the document directly, which keeps coordinates and page setup.
class DuesListFormsTest : public apptest::AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // The dunning list prints the current date, so it is pinned here; the expected "Stand:
        // 18.12.2026" depends on it.
        rt::Date::setToday(rt::Date::fromYmd(2026, 12, 18));
        // Two of these fields are checked in the label tests: LIZ6 is the sender line printed on a
        // label, and LIZ34 is the number of label rows that ETIKZEILEN() answers.
        addRecord<WIR>({{"LIZ2", text("Kreisverband Nord")},
                        {"LIZ3", text("Hauptstr. 1")},
                        {"LIZ4", text("56130 Bad Ems")},
                        {"LIZ6", text("KV Nord, Hauptstr. 1, 56130 Bad Ems")},
                        {"LIZ34", rt::Value(7)}});
        SETGLOBAL(rt::Symbol("LISTENTITEL"), rt::Value(QStringLiteral("Testliste")));
    }
    // Globals outlive a test, so the ones set here or in a test are emptied again. Otherwise a
    // DRUCKVEREIN of "Sued" left by the year list would still filter the club forms of a later
    // test.
    void TearDown() override
    {
        for (const char *name : {"LISTENTITEL", "LISTJAHR", "DRUCKVEREIN"})
            SETGLOBAL(rt::Symbol(name), rt::Value());
        AppTest::TearDown();
    }
    // Prints the form to a PDF file and answers its pages as pdftotext reads them.
    template <class Form> QStringList pdf()
    {
        // The directory and the PDF vanish when this function returns, so the pages are read
        // before that and handed back as text.
        QTemporaryDir out;
        const QString file = out.filePath(QStringLiteral("liste.pdf"));
        // The reply has to be queued before printForm() runs, because the print dialog is answered
        // from this queue while the form prints.
        m_ui->dialogReplies.push_back(printtest::confirmed(opl::kOutputFile, 1, {}, file));
        // EXPECT is used because the function returns a value; the ASSERT macros return without
        // one and work only in void functions.
        EXPECT_TRUE(printForm<Form>(QStringLiteral("Liste"), m_shell));
        EXPECT_TRUE(m_ui.boxTexts().isEmpty());
        return printtest::pdfPages(file, true);
    }
    // Builds the form without a print dialog or an output file. Use it where a test needs
    // positions or paper orientation, which the text read from a PDF does not carry.
    template <class Form> std::vector<opl::RecordedPage> layout()
    {
        auto form = createPrintForm<Form>(QStringLiteral("Liste"), nullptr, kPrintDialogOptions);
        return opl::recordDocument(form->DOCUMENT_HANDLE());
    }
    printtest::UiGuard m_ui;
};

// Uses one row more than a page holds, so that the page sum and the running total differ on the
// second page. The names are padded to two digits, which keeps them distinct in a text search.
TEST_F(DuesListFormsTest, DunningListSumsEveryPageAndRunsATotal)
{
    // 45 rows: 44 on the first page, one on the second.
    for (int i = 1; i <= 45; ++i)
        addRecord<BEITHILF>({{"NAME", rt::Value(QStringLiteral("Name%1").arg(i, 2, 10, QLatin1Char('0')))},
                             {"VORNAME", text("Eva")},
                             {"BEITJAHR", text("Beitr. Januar-Maerz 26")},
                             {"BEITOFFEN", amount(i == 45 ? "1000.05" : "12.50")}});
    const QStringList pages = pdf<PRNMAHNLISTE>();
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Testliste")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Stand: 18.12.2026")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Name01, Eva")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Name44, Eva")));
    EXPECT_FALSE(pages[0].contains(QStringLiteral("Name45")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("12,50 €")));
    // 44 rows of 12.50 make 550.00. On the first page the page sum and the running total are still
    // equal. The pattern allows any run of blanks, since the gap between label and amount depends
    // on the layout.
    EXPECT_TRUE(pages[0].contains(QRegularExpression(QStringLiteral("Seitensumme\\s+550,00 €"))));
    EXPECT_TRUE(pages[0].contains(QRegularExpression(QStringLiteral("Gesamtsumme\\s+550,00 €"))));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Seite: 1 von 2")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("1000,05 €")));
    // The page sum starts again from zero on the second page and holds just the last row, while
    // the running total carries on: 550.00 + 1000.05 = 1550.05.
    EXPECT_TRUE(pages[1].contains(QRegularExpression(QStringLiteral("Seitensumme\\s+1000,05 €"))));
    EXPECT_TRUE(pages[1].contains(QRegularExpression(QStringLiteral("Gesamtsumme\\s+1550,05 €"))));
    // Printing also leaves the grand total in the global STATWERT2, as a number and not as
    // formatted text.
    EXPECT_EQ(GETGLOBAL(rt::Symbol("STATWERT2")).toNumber(), *rt::Decimal::parse("1550.05"));
}

// Without rows the form still has to output a page, with its sum line at zero and a page count of
// one.
TEST_F(DuesListFormsTest, AnEmptyDunningListIsOnePageWithZeroSums)
{
    const QStringList pages = pdf<PRNMAHNLISTE>();
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains(QRegularExpression(QStringLiteral("Seitensumme\\s+0,00 €"))));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Seite: 1 von 1")));
}

TEST_F(DuesListFormsTest, CashierListsInNameAndStreetOrder)
{
    // Only name, street and amount vary. The rows are added as Zander, Adler, Berg, so Adler
    // printed before Zander shows that the name list sorts and does not follow record order.
    auto row = [&](const char *name, const char *street, const char *owed) {
        addRecord<MITHILF>({{"NAME", text(name)},
                            {"VORNAME", text("Max")},
                            {"STRASSE", text(street)},
                            {"PLZ", text("56130")},
                            {"ORT", text("Bad Ems")},
                            {"EINTR", rt::Value(rt::Date::fromYmd(2019, 3, 1))},
                            {"ZAHLWEISE", text("4")},
                            {"BEITRAG", amount(owed)}});
    };
    row("Zander", "Am Markt 1", "22.50");
    row("Adler", "Weg 2", "0");
    row("Berg", "Bachweg 3", "7.50");

    const QStringList byName = pdf<PRNKASSLI04>();
    ASSERT_EQ(byName.size(), 1);
    // The name list keeps Adler although the amount is 0; the street list below leaves such a
    // member out. Both sums are therefore the same, 22.50 + 7.50 = 30.00.
    EXPECT_LT(byName[0].indexOf(QStringLiteral("Adler, Max")), byName[0].indexOf(QStringLiteral("Zander, Max")));
    EXPECT_TRUE(byName[0].contains(QRegularExpression(QStringLiteral("4 x\\s+jährlich"))));
    EXPECT_TRUE(byName[0].contains(QStringLiteral("01.03.2019")));
    EXPECT_TRUE(byName[0].contains(QRegularExpression(QStringLiteral("Seitensumme:\\s+30,00"))));

    const QStringList byStreet = pdf<PRNKASSLI02>();
    ASSERT_EQ(byStreet.size(), 1);
    EXPECT_FALSE(byStreet[0].contains(QStringLiteral("Adler"))); // owes nothing
    // Street order reverses the name order of these two: "Am Markt 1" comes before "Bachweg 3", so
    // Zander precedes Berg.
    EXPECT_LT(byStreet[0].indexOf(QStringLiteral("Zander")), byStreet[0].indexOf(QStringLiteral("Berg")));
    EXPECT_TRUE(byStreet[0].contains(QRegularExpression(QStringLiteral("Gesamtsumme:\\s+30,00"))));

    // Landscape A4 with 23 rows a page.
    const auto pages = layout<PRNKASSLI01>();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_GT(pages[0].setup.width, pages[0].setup.height);
}

TEST_F(DuesListFormsTest, BankDebitListsFilterByCashierAndClub)
{
    // The values vary in blanks and case on purpose: "Nord " must still match the club "Nord", and
    // "bla" must count as the bank debit cashier just like "BLA".
    auto member = [&](const char *name, const char *club, const char *cashier) {
        addMember({{"NAME", text(name)}, {"VEREIN", text(club)}, {"KASSIERER", text(cashier)}});
    };
    member("Adler", "Nord ", "bla");
    member("Berg", "Sued", "BLA");
    member("Christ", "Nord", "ABC");
    member("Dorn", "Nord", "");
    // The club stays set for all four forms. PRNBEITLIST01 and PRNBEITLIST02 must ignore it, which
    // is why Berg of "Sued" still appears in the first case; the forms ending in V apply it.
    SETGLOBAL(rt::Symbol("DRUCKVEREIN"), rt::Value(QStringLiteral("Nord")));
    // The 01 forms take the members with cashier BLA and the 02 forms the remaining ones,
    // including Dorn, whose cashier is empty. The text "Kas." and the cashier "ABC" are expected
    // on PRNBEITLIST02, while PRNBEITLIST01 must not show "Kas.".
    const struct
    {
        QStringList (DuesListFormsTest::*print)();
        QStringList shown;
        QStringList hidden;
    } cases[] = {
        {&DuesListFormsTest::pdf<PRNBEITLIST01>, {"Adler", "Berg"}, {"Christ", "Dorn", "Kas."}},
        {&DuesListFormsTest::pdf<PRNBEITLIST01V>, {"Adler"}, {"Berg", "Christ", "Dorn"}},
        {&DuesListFormsTest::pdf<PRNBEITLIST02>, {"Christ", "Dorn", "Kas.", "ABC"}, {"Adler", "Berg"}},
        {&DuesListFormsTest::pdf<PRNBEITLIST02V>, {"Christ", "Dorn"}, {"Adler", "Berg"}},
    };
    for (const auto &c : cases) {
        const QStringList pages = (this->*c.print)();
        ASSERT_EQ(pages.size(), 1);
        for (const QString &name : c.shown)
            EXPECT_TRUE(pages[0].contains(name)) << name.toStdString();
        for (const QString &name : c.hidden)
            EXPECT_FALSE(pages[0].contains(name)) << name.toStdString();
    }
}

TEST_F(DuesListFormsTest, YearListShowsThePaymentsOfTheYearWithSums)
{
    // BEITEURO and BEITBEZ differ so that the sums tell which one is added: 42 rows give 945.00
    // from the paid amount, but would give 315.00 from 7.50.
    auto booking = [&](const char *name, const char *klient2, const char *beitjahr, const char *paid) {
        addRecord<BEITRAG>({{"NAME", text(name)},
                            {"VORNAME", text("Eva")},
                            {"VEREIN", text("Nord")},
                            {"KLIENT2", text(klient2)},
                            {"BEITJAHR", text(beitjahr)},
                            {"BEITEURO", amount("7.50")},
                            {"BEITBEZ", amount(paid)}});
    };
    for (int i = 1; i <= 43; ++i)
        booking("Zahler", "Beitrag 1.2026", "Beitr. Januar-Maerz 26", "22.50");
    // These two rows must stay off the list for different reasons: one has the right year but
    // nothing paid, the other is paid but belongs to 2025.
    booking("Offen", "Beitrag 1.2026", "Beitr. Januar-Maerz 26", "0");
    booking("Vorjahr", "Beitrag 4.2025", "Beitr. Oktober-Dezember 25", "22.50");
    SETGLOBAL(rt::Symbol("LISTJAHR"), rt::Value(QStringLiteral("2026")));
    const QStringList pages = pdf<PRNBEITLIST03>();
    ASSERT_EQ(pages.size(), 2); // 42 rows a page
    EXPECT_FALSE(pages.join(QString()).contains(QStringLiteral("Offen")));
    EXPECT_FALSE(pages.join(QString()).contains(QStringLiteral("Vorjahr")));
    EXPECT_TRUE(pages[0].contains(QRegularExpression(QStringLiteral("Seitensumme\\s+945,00 EUR"))));
    // The grand total belongs on the last page alone. There it is 43 times 22.50 = 967.50, made of
    // 945.00 from the first page and 22.50 from the second.
    EXPECT_FALSE(pages[0].contains(QStringLiteral("Gesamtsumme")));
    EXPECT_TRUE(pages[1].contains(QRegularExpression(QStringLiteral("Seitensumme\\s+22,50 EUR"))));
    EXPECT_TRUE(pages[1].contains(QRegularExpression(QStringLiteral("Gesamtsumme\\s+967,50 EUR"))));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Seite: 2 von 2")));

    // No booking belongs to this club, so the club form falls back to a single page with a zero
    // sum. It prints the euro sign where PRNBEITLIST03 prints EUR.
    SETGLOBAL(rt::Symbol("DRUCKVEREIN"), rt::Value(QStringLiteral("Sued")));
    const QStringList none = pdf<PRNBEITLIST03V>();
    ASSERT_EQ(none.size(), 1);
    EXPECT_TRUE(none[0].contains(QRegularExpression(QStringLiteral("Seitensumme\\s+0,00 €"))));
}

// Checks the label grid by coordinates. With seven rows and 21 labels a sheet there are three
// columns, filled from left to right before the next row starts. The blanks around " Ida " must be
// gone in the printed name.
TEST_F(DuesListFormsTest, DebitLabelsFillZweckform3490RowByRow)
{
    for (int i = 1; i <= 22; ++i)
        addRecord<GEBLIST>({{"NAME", rt::Value(QStringLiteral("Name%1").arg(i, 2, 10, QLatin1Char('0')))},
                            {"VORNAME", text(" Ida ")},
                            {"STRASSE", text("Weg 1")},
                            {"PLZ", text("56130")},
                            {"ORT", text("Bad Ems")}});
    auto form =
        createPrintForm<PRNQUARTETIK3490>(QStringLiteral("Etikett Zweckform 3490"), nullptr, kPrintDialogOptions);
    EXPECT_EQ(form->ETIKZEILEN(), 7);
    const auto pages = opl::recordDocument(form->DOCUMENT_HANDLE());
    ASSERT_EQ(pages.size(), 2u); // 21 labels a sheet, the 22nd on the second
    const auto *first = pages[0].findText(QStringLiteral("Ida Name01"));
    const auto *fourth = pages[0].findText(QStringLiteral("Ida Name04"));
    const auto *third = pages[0].findText(QStringLiteral("Ida Name03"));
    const auto *last = pages[1].findText(QStringLiteral("Ida Name22"));
    // The positions below dereference these pointers, so a text that was not found has to end the
    // test here.
    ASSERT_TRUE(first && third && fourth && last);
    // The third label is two columns to the right of the first, so one column is 675 wide. The
    // fourth opens the next row, 360 further down, and the 22nd sits at the height of the first on
    // a new sheet.
    EXPECT_EQ(third->x1 - first->x1, 1350);
    EXPECT_EQ(fourth->y1 - first->y1, 360);
    EXPECT_EQ(last->y1, first->y1);
    EXPECT_TRUE(pages[0].findText(QStringLiteral("56130  Bad Ems"))); // six-character postcode field
    EXPECT_TRUE(pages[0].findText(QStringLiteral("KV Nord, Hauptstr. 1, 56130 Bad Ems")));
}

// LIZ34 is set to 0 in the stored record before the form is created, and the form must answer
// seven rows instead of working with none.
TEST_F(DuesListFormsTest, ALabelRowCountOfZeroUsesSevenRows)
{
    {
        WIR wir;
        ASSERT_TRUE(wir.GOTOP());
        ASSERT_FALSE(wir.FIELDPUT(apptest::sym("LIZ34"), rt::Value(0)).isNil());
        // The change is written and the table closed before the form is created, so that the form
        // finds the new value in the file.
        ASSERT_TRUE(wir.COMMIT());
        ASSERT_TRUE(wir.CLOSE());
    }
    for (int i = 1; i <= 3; ++i)
        addRecord<GEBLIST>({{"NAME", text("Name")}, {"VORNAME", text("Ida")}});
    auto form = createPrintForm<PRNQUARTETIK3490>(QStringLiteral("Etiketten"), nullptr, kPrintDialogOptions);
    EXPECT_EQ(form->ETIKZEILEN(), 7);
    EXPECT_EQ(opl::recordDocument(form->DOCUMENT_HANDLE()).size(), 1u);
}

// Each form must give up when the organisation table cannot be read: printing answers false, no
// PDF appears and the user sees a message naming the table.
TEST_F(DuesListFormsTest, ADamagedOrganisationTableOutputsNothing)
{
    {
        // A header that claims more records than the file holds.
        QFile file(dataPath(QStringLiteral("Wir.dbf")));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // A dBase file keeps its record count in the first 32 bytes. Cutting at 40 leaves that
        // count in place but removes the records and most of the field descriptions.
        ASSERT_TRUE(file.resize(40));
    }
    // The year list gets its year, so that the damaged table is the reason it fails and not a
    // missing choice.
    SETGLOBAL(rt::Symbol("LISTJAHR"), rt::Value(QStringLiteral("2026")));
    const struct
    {
        const char *form;
        std::function<bool()> print;
    } cases[] = {
        {"PRNMAHNLISTE", [&] { return printForm<PRNMAHNLISTE>(QStringLiteral("Liste"), m_shell); }},
        {"PRNKASSLI04", [&] { return printForm<PRNKASSLI04>(QStringLiteral("Liste"), m_shell); }},
        {"PRNBEITLIST02", [&] { return printForm<PRNBEITLIST02>(QStringLiteral("Liste"), m_shell); }},
        {"PRNBEITLIST03", [&] { return printForm<PRNBEITLIST03>(QStringLiteral("Liste"), m_shell); }},
        {"PRNQUARTETIK3490", [&] { return printForm<PRNQUARTETIK3490>(QStringLiteral("Liste"), m_shell); }},
    };
    QTemporaryDir out;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.form);
        // Every form gets a file name of its own, so the check that no file exists cannot be upset
        // by another form's output.
        const QString file = out.filePath(QString::fromLatin1(c.form) + QStringLiteral(".pdf"));
        m_ui->dialogReplies.push_back(printtest::confirmed(opl::kOutputFile, 1, {}, file));
        // The reply is tied to a box that mentions Wir.dbf and must be registered before printing
        // opens that box.
        m_ui.replies().boxContaining(QStringLiteral("Wir.dbf"), BOXREPLYOK);
        EXPECT_FALSE(c.print());
        EXPECT_FALSE(QFile::exists(file));
        ASSERT_FALSE(m_ui.boxTexts().isEmpty());
        EXPECT_TRUE(m_ui.boxTexts().back().startsWith(QStringLiteral("Die Datei Wir.dbf ist beschädigt")));
    }
}

} // namespace
