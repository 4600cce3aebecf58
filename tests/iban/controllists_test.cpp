// The IBAN and BIC control lists: which records each of the 24 forms lists, the counted and
// the numbered paging, and every kind chosen in the dialogs and read back from the PDF.
#include "iban/controllists.h"

#include "core/globalstore.h"
#include "data/donortables.h"
#include "data/wir.h"
#include "framework/listdialog.h"
#include "iban/dtaibankontrollliste.h"
#include "platform/printing/recorder.h"
#include "support/apptest.h"
#include "support/printtesting.h"

#include <QTemporaryDir>

using apptest::text;

namespace {

// Gives every test a fixed date, list title and letterhead, so the texts looked up on a page are
// known beforehand. Tests add their own persons, which leaves the tables free of them at the
// start.
class ControlListTest : public apptest::AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // The forms print the current day as "Stand: 18.12.2026"; without a fixed date that check
        // would hold on one day only.
        rt::Date::setToday(rt::Date::fromYmd(2026, 12, 18));
        // layout() builds a form without its dialog, and it is the dialog that hands the title
        // over in this global. It is set here so that forms laid out directly have a title to
        // print.
        SETGLOBAL(rt::Symbol("LISTENTITEL"), rt::Value(QStringLiteral("Kunden mit unrichtiger BIC")));
        // The letterhead joins both fields with a comma, giving "Kreisverband, Nord & Süd". The
        // ampersand and the umlaut must come through unchanged.
        addRecord<WIR>({{"LIZ1", text("Kreisverband")}, {"LIZ2", text("Nord & Süd")}});
    }
    void TearDown() override
    {
        // The global is emptied again so that this title does not carry over into a later test.
        SETGLOBAL(rt::Symbol("LISTENTITEL"), rt::Value());
        AppTest::TearDown();
    }
    // Server selects the table, MITGLIED for members or SPENDER for donors. The default account
    // and the bank code 37040044 are the ones contained in the IBAN DE89370400440532013000.
    template <class Server>
    void person(const QString &name, const char *kassierer, const char *iban, const char *bic,
                const char *konto = "532013000")
    {
        addRecord<Server>({{"NAME", rt::Value(name)},
                           {"VORNAME", text("Anna")},
                           {"STRASSE", text("Hauptstraße 1")},
                           {"PLZ", text("56130")},
                           {"ORT", text("Bad Ems")},
                           {"KASSIERER", text(kassierer)},
                           {"BLZ", text("37040044")},
                           {"KONTONR", text(konto)},
                           {"IBAN", text(iban)},
                           {"BIC", text(bic)}});
    }
    // Puts the same three persons into both tables, so one expectation serves the member forms and
    // the donor forms alike. They differ in what a form selects by: Adler has a placeholder IBAN,
    // Berger a placeholder BIC and a cashier other than BLA, and Cramer has both numbers filled
    // in.
    void fillBoth()
    {
        // The first pass fills the members, the second the donors.
        for (int donors = 0; donors < 2; ++donors) {
            const auto add = [&](const char *name, const char *k, const char *iban, const char *bic) {
                if (donors)
                    person<SPENDER>(QString::fromLatin1(name), k, iban, bic);
                else
                    person<MITGLIED>(QString::fromLatin1(name), k, iban, bic);
            };
            add("Adler", "BLA", "DEXXXXXXXXXX", "COBADEFFXXX");
            add("Berger", "K01", "DE89370400440532013000", "xxxxxxxx"); // a placeholder in lower case
            // The lower-case "bla" must count as bank debit just like Adler's "BLA". The BIC of
            // eight characters later shows how a short one is padded.
            add("Cramer", "bla", "DE89370400440532013000", "COBADEFF");
        }
    }
    // Lays a form out into recorded pages, with neither dialog nor printer. INIT comes first,
    // since the recording works on the document handle of the initialised form.
    std::vector<opl::RecordedPage> layout(const iban::ControlListVariant &variant)
    {
        auto form = std::make_shared<iban::ControlList>(variant);
        form->INIT(QStringLiteral("Liste"), nullptr, kPrintDialogOptions);
        return opl::recordDocument(form->DOCUMENT_HANDLE());
    }
    // Holds the scripted answers for the print dialogs, and records the dialogs and message boxes
    // that were shown.
    printtest::UiGuard m_ui;
};

TEST_F(ControlListTest, EachFormListsItsRecords)
{
    fillBoth();
    using Test = iban::ControlListVariant::Test;
    for (const iban::ControlListVariant &v : iban::controlLists()) {
        const auto pages = layout(v);
        // This has to stop the test rather than just report, because the next line takes the first
        // page.
        ASSERT_EQ(pages.size(), 1u) << v.name;
        const opl::RecordedPage &page = pages[0];
        QStringList listed;
        // The names are looked up in a fixed order, so the result tells which records are on the
        // page but not in what order they are printed.
        for (const char *name : {"Adler", "Berger", "Cramer"})
            if (page.findText(QString::fromLatin1(name) + QStringLiteral(", Anna")))
                listed << QString::fromLatin1(name);
        // The expectation follows from the variant's test. For BankDebit, Berger drops out because
        // his cashier is K01; a variant with none of the three tests lists everybody.
        const QStringList expected =
            v.test == Test::NoIban  ? QStringList{QStringLiteral("Adler")}
            : v.test == Test::NoBic ? QStringList{QStringLiteral("Berger")}
            : v.test == Test::BankDebit
                ? QStringList{QStringLiteral("Adler"), QStringLiteral("Cramer")}
                : QStringList{QStringLiteral("Adler"), QStringLiteral("Berger"), QStringLiteral("Cramer")};
        EXPECT_EQ(listed, expected) << v.name;
        EXPECT_TRUE(page.findText(QStringLiteral("Kreisverband, Nord & Süd"))) << v.name;
        EXPECT_TRUE(page.findText(QStringLiteral("Kunden mit unrichtiger BIC"))) << v.name;
        EXPECT_TRUE(page.findText(QStringLiteral("Stand: 18.12.2026"))) << v.name;
        EXPECT_TRUE(page.findText(QStringLiteral("Seite: 1 von 1"))) << v.name;
    }
    // The IBAN and BIC columns: grouped in fours, the plain BIC list as stored.
    const struct
    {
        const char *form;
        const char *shown;
    } columns[] = {
        {"PRNIBANLIST05", "DEXX XXXX XXXX"}, {"PRNIBANLIST15", "DE89 3704 0044 0532 0130 00"},
        {"PRNBICLIST05", "xxxx xxxx"},       {"PRNBICLIST15", "COBADEFFXXX"},
        {"PRNBICLIST15", "COBADEFF   "},     {"PRNSPENDIBANLIST05", "DE89 3704 0044 0532 0130 00"},
    };
    for (const auto &c : columns) {
        const auto pages = layout(*iban::controlList(QString::fromLatin1(c.form)));
        const auto *item = pages[0].findText(QString::fromLatin1(c.shown));
        ASSERT_TRUE(item) << c.form << " " << c.shown;
        EXPECT_EQ(item->font, (opl::FontSpec{QStringLiteral("Arial"), 35, 0})) << c.form;
    }
}

TEST_F(ControlListTest, CountedAndNumberedPaging)
{
    // Nothing to list: one page with the count 0 below the first row and the total at 2480.
    const auto empty = layout(*iban::controlList(QStringLiteral("PRNBICLIST03")));
    ASSERT_EQ(empty.size(), 1u);
    const auto *zero = empty[0].findText(QStringLiteral("Mitglieder auf dieser Seite:"));
    const auto *none = empty[0].findText(QStringLiteral("Mitglieder in dieser Liste:"));
    const auto *letterhead = empty[0].findText(QStringLiteral("Kreisverband, Nord & Süd"));
    ASSERT_TRUE(zero && none && letterhead);
    // Positions are measured from the letterhead, so the page's own top offset cancels out.
    EXPECT_EQ(zero->y1 - letterhead->y1, 280);
    EXPECT_EQ(none->y1 - letterhead->y1, 2480);
    // A form of kind 15 also gives one page for an empty table. This must run before the loop
    // below adds members.
    EXPECT_EQ(layout(*iban::controlList(QStringLiteral("PRNBICLIST15"))).size(), 1u);

    // Padding to three digits makes name order equal number order, so N043 is the 43rd row. With
    // 52 records both kinds need a second page: 43 + 9 for kind 01 and 51 + 1 for kind 05.
    for (int i = 1; i <= 52; ++i)
        person<MITGLIED>(QStringLiteral("N%1").arg(i, 3, 10, QLatin1Char('0')), "BLA", "DEXXXXXXXXXX", "COBADEFF");
    // Has a valid IBAN and must be left out; if it were listed, the counts below would be 10 and
    // 53 instead of 9 and 52.
    person<MITGLIED>(QStringLiteral("Zeh"), "BLA", "DE89370400440532013000", "COBADEFF"); // not listed

    // Kind 01: 43 rows a page; the page count at 2430, the running total below it from the
    // second page on, the list's total at 2480.
    const auto counted = layout(*iban::controlList(QStringLiteral("PRNIBANLIST01")));
    ASSERT_EQ(counted.size(), 2u);
    const auto *head = counted[0].findText(QStringLiteral("Kreisverband, Nord & Süd"));
    ASSERT_TRUE(head);
    // Kept for the numbered form further down as well, so that check relies on both forms placing
    // the letterhead at the same height.
    const int top = head->y1;
    const auto *last = counted[0].findText(QStringLiteral("N043, Anna"));
    ASSERT_TRUE(last);
    EXPECT_EQ(last->y1 - top, 2330);
    const auto *onPage = counted[0].findText(QStringLiteral("Mitglieder auf dieser Seite:"));
    ASSERT_TRUE(onPage);
    // On a full page the count stands 100 below the last row at 2330, whereas on the empty list it
    // moved up to 280.
    EXPECT_EQ(onPage->y1 - top, 2430);
    // Counts are right-aligned in twelve characters, so the number of leading blanks depends on
    // the digits.
    EXPECT_TRUE(counted[0].findText(QStringLiteral("          43")));
    // The list's total belongs to the last page alone.
    EXPECT_FALSE(counted[0].findText(QStringLiteral("Mitglieder in dieser Liste:")));
    const auto *total = counted[1].findText(QStringLiteral("Mitglieder in dieser Liste:"));
    ASSERT_TRUE(total);
    EXPECT_EQ(total->y1 - top, 2480);
    EXPECT_TRUE(counted[1].findText(QStringLiteral("           9")));
    EXPECT_TRUE(counted[1].findText(QStringLiteral("          52")));

    // Kind 05: 51 numbered rows a page, the number running on.
    const auto numbered = layout(*iban::controlList(QStringLiteral("PRNIBANLIST05")));
    ASSERT_EQ(numbered.size(), 2u);
    const auto *row51 = numbered[0].findText(QStringLiteral("N051, Anna"));
    ASSERT_TRUE(row51);
    EXPECT_EQ(row51->y1 - top, 2485);
    // The row number goes on from the first page instead of starting again at 1.
    EXPECT_TRUE(numbered[1].findText(QStringLiteral("  52")));
    EXPECT_TRUE(numbered[1].findText(QStringLiteral("N052, Anna")));
    EXPECT_FALSE(numbered[1].findText(QStringLiteral("Mitglieder auf dieser Seite:")));
}

TEST_F(ControlListTest, TheDialogsPrintEveryKindToPdf)
{
    fillBoth();
    auto *members = open<DTAIBANKONTROLLLISTE>("PSHDTAIBANKONTROLLLISTE");
    ASSERT_TRUE(members);
    // The buttons pressed when the window opens, checked before the loop presses others.
    EXPECT_TRUE(apptest::pressed(*members, "NAMENBUTTON"));
    EXPECT_TRUE(apptest::pressed(*members, "IBANBUTTON"));
    QTemporaryDir out;
    // Each of the six sort buttons occurs once, four with the IBAN and two with the BIC. The title
    // depends on both choices: ALLEBUTTON gives "Kundenliste mit", the others "Kunden mit
    // unrichtiger".
    const struct
    {
        const char *sort;
        const char *field;
        const char *title;
        const char *shows;  // a text of the kind
        const char *listed; // the record it lists
    } cases[] = {
        {"NAMENBUTTON", "IBANBUTTON", "Kunden mit unrichtiger IBAN-Kontrollziffer", "Plz/Ort", "Adler, Anna"},
        {"KONTOBUTTON", "IBANBUTTON", "Kunden mit unrichtiger IBAN-Kontrollziffer", "Kontonummer", "532013000"},
        {"BLZBUTTON", "BICBUTTON", "Kunden mit unrichtiger BIC", "Prüfziffer", "Berger, Anna"},
        {"PRUEFBUTTON", "BICBUTTON", "Kunden mit unrichtiger BIC", "__________", "Berger, Anna"},
        {"ALPHABUTTON", "IBANBUTTON", "Kunden mit unrichtiger IBAN-Kontrollziffer", "IBAN", "DEXX XXXX XXXX"},
        {"ALLEBUTTON", "IBANBUTTON", "Kundenliste mit IBAN-Kontrollziffer", "IBAN", "DE89 3704 0044 0532 0130 00"},
    };
    int n = 0;
    for (const auto &c : cases) {
        testsupport::findControl<RADIOBUTTON>(*members, QString::fromLatin1(c.sort))->PRESSED(true);
        testsupport::findControl<RADIOBUTTON>(*members, QString::fromLatin1(c.field))->PRESSED(true);
        // Every case writes a file of its own, so output of an earlier case cannot satisfy a later
        // check.
        const QString file = out.filePath(QStringLiteral("liste%1.pdf").arg(++n));
        // The answer must be queued before the button is pressed, because the print dialog comes
        // up during the press.
        m_ui->dialogReplies.push_back(printtest::confirmed(opl::kOutputFile, 1, {}, file));
        testsupport::pressButton(*members, QStringLiteral("PSHLISTE"));
        const QString pdf = printtest::pdfText(file);
        EXPECT_TRUE(pdf.contains(QString::fromUtf8(c.title))) << c.sort << pdf.toStdString();
        EXPECT_TRUE(pdf.contains(QString::fromUtf8(c.shows))) << c.sort << pdf.toStdString();
        EXPECT_TRUE(pdf.contains(QString::fromUtf8(c.listed))) << c.sort << pdf.toStdString();
        // The first case expects a title other than the one from SetUp, so the dialog must have
        // set the global itself.
        EXPECT_EQ(framework::handedOver("LISTENTITEL").toString(), QString::fromUtf8(c.title));
    }
    // One print dialog for each case. The count is taken here because the donor run below adds
    // another.
    ASSERT_EQ(m_ui->dialogRecords.size(), 6u);
    // One button of each group stays pressed.
    for (const char *released : {"NAMENBUTTON", "KONTOBUTTON", "BLZBUTTON", "PRUEFBUTTON", "ALPHABUTTON", "BICBUTTON"})
        EXPECT_FALSE(apptest::pressed(*members, released)) << released;
    testsupport::pressButton(*members, QStringLiteral("PSHCANCEL"));

    auto *donors = open<DTASPENDIBANKONTROLLLISTE>("PSHDTASPENDIBANKONTROLLLISTE");
    ASSERT_TRUE(donors);
    EXPECT_EQ(donors->CAPTION(),
              QStringLiteral("Liste der Spender mit IBANNUmmer ohne Kontrollziffer oder unrichtiger BIC"));
    EXPECT_EQ(testsupport::findControl<CONTROL>(*donors, QStringLiteral("ALLEBUTTON"))->CAPTION(),
              QStringLiteral("Liste für alle Spender"));
    EXPECT_EQ(testsupport::findControl<CONTROL>(*donors, QStringLiteral("GROUPBOX1"))->CAPTION(),
              QStringLiteral("Spenderliste mit unvollständigen IBAN-Nummern oder BIC"));
    testsupport::findControl<RADIOBUTTON>(*donors, QStringLiteral("ALLEBUTTON"))->PRESSED(true);
    testsupport::findControl<RADIOBUTTON>(*donors, QStringLiteral("BICBUTTON"))->PRESSED(true);
    // The table, the field and the sort button together make up the form's name: donors, BIC and
    // the list of all persons lead to PRNSPENDBICLIST15.
    EXPECT_EQ(donors->chosenForm(), QStringLiteral("PRNSPENDBICLIST15"));
    const QString file = out.filePath(QStringLiteral("spender.pdf"));
    m_ui->dialogReplies.push_back(printtest::confirmed(opl::kOutputFile, 1, {}, file));
    testsupport::pressButton(*donors, QStringLiteral("PSHLISTE"));
    const QString pdf = printtest::pdfText(file);
    EXPECT_TRUE(pdf.contains(QStringLiteral("Kundenliste mit BIC"))) << pdf.toStdString();
    // Adler's BIC from the donor table, printed ungrouped as this form shows it.
    EXPECT_TRUE(pdf.contains(QStringLiteral("COBADEFFXXX")));
    // Covers the whole test: neither the member runs nor the donor run may have shown a message
    // box.
    EXPECT_TRUE(m_ui.boxTexts().isEmpty());
}

} // namespace
