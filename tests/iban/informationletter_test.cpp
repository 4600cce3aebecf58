// The SEPA information letter: one page per bank-debit payer in name order, the address
// block by sex, the data block with the IBAN in groups of four, the donor wording; printed
// from its window to PDF.
#include "iban/prnibanlist06.h"

#include "controls/edits/datesle.h"
#include "core/globalstore.h"
#include "data/donortables.h"
#include "data/wir.h"
#include "iban/dtaibanschreiben.h"
#include "platform/printing/recorder.h"
#include "support/apptest.h"
#include "support/printtesting.h"

#include <QTemporaryDir>

using apptest::text;

namespace {

// Prints the SEPA information letter for test people and compares its pages with fixed texts and
// positions. One test lays out the form directly and reads the recorded pages; the other goes
// through the two windows and reads the PDFs back. Both need the club record and the pinned date
// from SetUp, and must add their people before the form is built. The letter date travels through
// the global DRUCKDATUM, which the first test sets itself and the window sets in the second.
class LetterTest : public apptest::AppTest
{
protected:
    // The base set-up runs first, then the date is pinned, so that today() gives 18.12.2026 in the
    // expected letter text. The club record supplies the place in the date line, the sender line
    // and the creditor number; the & in LIZ6 is there for the ampersand check on the PDF.
    void SetUp() override
    {
        AppTest::SetUp();
        rt::Date::setToday(rt::Date::fromYmd(2026, 12, 18));
        addRecord<WIR>({{"LIZ4", text("56130 Bad Ems")},
                        {"LIZ6", text("Verband & Co, Hauptstr. 1, 56130 Bad Ems")},
                        {"GLAEUID", text("DE98ZZZ09999999999")}});
    }
    // Members and donors take the same fields, so one template fills either table. Only name, sex
    // and cashier vary, because those decide order, salutation and whether a letter is written at
    // all; the rest is constant, so the expected table can name it literally.
    template <class Server> void person(const char *name, const char *sex, const char *kassierer)
    {
        addRecord<Server>({{"NAME", text(name)},
                           {"VORNAME", text("Kim")},
                           {"STRASSE", text("Weg 2")},
                           {"PLZ", text("56130")},
                           {"ORT", text("Bad Ems")},
                           {"SEX", text(sex)},
                           {"KASSIERER", text(kassierer)},
                           {"IBAN", text("DE89370400440532013000")},
                           {"BIC", text("COBADEFFXXX")},
                           {"MANDATSID", text("M-0042")}});
    }
    // Builds a new form on each call, so people added since the last call are seen. The form stays
    // alive in the local until its document has been recorded.
    template <class Form> std::vector<opl::RecordedPage> layout()
    {
        auto form = createPrintForm<Form>(QStringLiteral("Anschreiben"), nullptr, kPrintDialogOptions);
        return opl::recordDocument(form->DOCUMENT_HANDLE());
    }
    // Holds the answers queued for print dialogs, plus the dialogs and message boxes that came up.
    // An answer has to be queued before the button press that needs it.
    printtest::UiGuard m_ui;
};

// Four people give three pages: Kern is left out for his cashier K01, while "bla" counts like
// "BLA". Zorn is entered first but printed last, which shows that the pages follow the name and
// not the order of entry.
TEST_F(LetterTest, OnePagePerDebtorWithAddressSalutationAndData)
{
    // Differs from the pinned 18.12. on purpose: the letter has to show 01.12.2026, so its date
    // must come from this global and not from today.
    SETGLOBAL(rt::Symbol("DRUCKDATUM"), rt::Value(rt::Date::fromYmd(2026, 12, 1)));
    EXPECT_EQ(layout<PRNIBANLIST06>().size(), 1u); // nobody to write to: one empty page
    EXPECT_TRUE(layout<PRNIBANLIST06>()[0].items.empty());

    person<MITGLIED>("Zorn", "w", "bla");
    person<MITGLIED>("Adam", "M", "BLA");
    person<MITGLIED>("Kern", "M", "K01"); // pays his cashier
    person<MITGLIED>("Otto", "", "BLA");
    const auto pages = layout<PRNIBANLIST06>();
    ASSERT_EQ(pages.size(), 3u);
    const auto *sender = pages[0].findText(QStringLiteral("Verband & Co, Hauptstr. 1, 56130 Bad Ems"));
    ASSERT_TRUE(sender);
    // The sender line belongs at 100/470 in the letter's own coordinates, so subtracting that
    // gives the origin. The positions below are thus distances from the sender line: "Herrn" at
    // 550 has to stand 80 units under it.
    const int x0 = sender->x1 - 100, y0 = sender->y1 - 470;
    EXPECT_EQ(sender->font, (opl::FontSpec{QStringLiteral("Arial"), 25, 4}));
    const struct
    {
        // Index into the recorded pages in name order: 0 is Adam, 1 is Otto, 2 is Zorn.
        int page;
        const char *text;
        int x, y;
    } expected[] = {
        {0, "Herrn", 100, 550},
        {0, "Kim Adam", 100, 590},
        {0, "56130 Bad Ems", 100, 670},
        {0, "Neues Einzugsverfahren", 100, 870},
        {0, "56130 Bad Ems, den 01.12.2026", 1000, 870},
        {0, "Sehr geehrter Herr Adam,", 100, 950},
        {0, "eindeutige Mandatsreferenz zwischen Ihnen als Mitglied und uns festzulegen. Ferner wird bei den", 100,
         1550},
        {0, "DE89 3704 0044 0532 0130 00", 600, 1710},
        {0, "COBADEFFXXX", 600, 1750},
        {0, "M-0042", 600, 1790},
        {0, "DE98ZZZ09999999999", 600, 1830},
        {0, "Mit freundlichen Grüßen", 100, 2190},
        {1, "Kim Otto", 100, 590},
        {2, "Frau", 100, 550},
        {2, "Sehr geehrte Frau Zorn,", 100, 950},
    };
    for (const auto &e : expected) {
        const auto *item = pages[size_t(e.page)].findText(QString::fromUtf8(e.text));
        // Stops the test before the missing item is dereferenced, and names the text that was not
        // found.
        ASSERT_TRUE(item) << e.text;
        EXPECT_EQ(item->x1 - x0, e.x) << e.text;
        EXPECT_EQ(item->y1 - y0, e.y) << e.text;
    }
    // Neither "Herrn" nor "Frau" nor a salutation without a sex.
    for (const QString &t : pages[1].texts())
        EXPECT_FALSE(t == QStringLiteral("Herrn") || t == QStringLiteral("Frau") ||
                     t.startsWith(QStringLiteral("Sehr ")))
            << t.toStdString();
    EXPECT_TRUE(pages[0].findText(QStringLiteral("IBAN"))->font.style == 1);
}

// Runs the whole path from window to PDF, first for members, then for donors. The second donor is
// left out for the cashier K01, so each file should hold a single page.
TEST_F(LetterTest, TheWindowsPrintTheLettersToPdf)
{
    person<MITGLIED>("Adam", "M", "BLA");
    person<SPENDER>("Spindler", "W", "BLA");
    person<SPENDER>("Kasse", "W", "K01");
    // The directory goes away with its files at the end of the test, so the PDFs are read back
    // before then.
    QTemporaryDir out;

    auto *members = open<DTAIBANSCHREIBEN>("PSHDTAIBANSCHREIBEN");
    ASSERT_TRUE(members);
    EXPECT_EQ(members->CAPTION(), QStringLiteral("Mitglieder über SEPA-Verfahren informieren"));
    EXPECT_EQ(members->CURRENTVIEW(), rt::Symbol("FORMVIEW"));
    // A date that is no date prints nothing.
    auto *date = testsupport::findControl<DATESLE>(*members, QStringLiteral("DATUM"));
    // Entered as text, because the point is what the window does with a day that does not exist.
    date->TEXTVALUE(QStringLiteral("31.02.2026"));
    {
        testsupport::ScriptedReplies replies;
        // Scripted before the press, since the box comes up while the button is being handled.
        replies.box(QStringLiteral("Bitte geben Sie ein gültiges Datum des Schreibens ein."), BOXREPLYOK);
        testsupport::pressButton(*members, QStringLiteral("PSHLISTE"));
    }
    // No print dialog was recorded, so the window stopped at the date check before it began to
    // print.
    EXPECT_TRUE(m_ui->dialogRecords.empty());
    date->VALUE(rt::Value(rt::Date::today()));
    const QString file = out.filePath(QStringLiteral("mitglieder.pdf"));
    m_ui->dialogReplies.push_back(printtest::confirmed(opl::kOutputFile, 1, {}, file));
    testsupport::pressButton(*members, QStringLiteral("PSHLISTE"));
    // The window hands the date to the form through this global; the value is the pinned day
    // entered above.
    EXPECT_EQ(GETGLOBAL(rt::Symbol("DRUCKDATUM")).toDate(), rt::Date::fromYmd(2026, 12, 18));
    const QStringList pages = printtest::pdfPages(file);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("56130 Bad Ems, den 18.12.2026"))) << pages[0].toStdString();
    EXPECT_TRUE(pages[0].contains(QStringLiteral("DE89 3704 0044 0532 0130 00")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Verband & Co")));
    // The sender's single & must not come out doubled on the page.
    EXPECT_FALSE(pages[0].contains(QStringLiteral("&&")));
    EXPECT_FALSE(members->isClosed()); // stays open for another print
    testsupport::pressButton(*members, QStringLiteral("PSHCANCEL"));

    auto *donors = open<DTASPENDIBANSCHREIBEN>("PSHDTASPENDIBANSCHREIBEN");
    ASSERT_TRUE(donors);
    EXPECT_EQ(donors->CAPTION(), QStringLiteral("Spender über SEPA-Verfahren informieren"));
    EXPECT_EQ(testsupport::findControl<CONTROL>(*donors, QStringLiteral("GROUPBOX1"))->CAPTION(),
              QStringLiteral("Schreiben an alle Spender mit Banklastverfahren"));
    const QString donorFile = out.filePath(QStringLiteral("spender.pdf"));
    // No date is entered in this window, yet the print has to go through without a box.
    m_ui->dialogReplies.push_back(printtest::confirmed(opl::kOutputFile, 1, {}, donorFile));
    testsupport::pressButton(*donors, QStringLiteral("PSHLISTE"));
    const QStringList donorPages = printtest::pdfPages(donorFile);
    ASSERT_EQ(donorPages.size(), 1);
    EXPECT_TRUE(donorPages[0].contains(QStringLiteral("Sehr geehrte Frau Spindler,")));
    EXPECT_TRUE(donorPages[0].contains(QStringLiteral("als Spender und uns festzulegen")));
    // The date warning was answered through ScriptedReplies, so this list is expected to be empty
    // even after it.
    EXPECT_TRUE(m_ui.boxTexts().isEmpty());
    testsupport::pressButton(*donors, QStringLiteral("PSHCANCEL"));
}

} // namespace
