// The address list of the member work table: layout read back from the recorded document
// and from the PDF, over real tables in a temporary data directory.
#include "lists/prnadressen2.h"

#include "core/globalstore.h"
#include "data/wir.h"
#include "platform/printing/recorder.h"
#include "platform/runtime/date.h"
#include "platform/runtime/strings.h"
#include "support/apptest.h"
#include "support/printtesting.h"

#include <QTemporaryDir>

using apptest::text;

namespace {

// Checks the address list printed from the work table MITHILF, first as recorded pages with exact
// positions and then as text read back from a PDF. SetUp pins the date, sets the list title as a
// global and writes the organisation record that supplies the headline, after which each test adds
// its rows with addRow. Tests of the layout go through layout(), which has no owner and so no
// dialog. The PDF and cancel tests pass m_shell as owner and must queue a dialog reply first.
class Prnadressen2Test : public apptest::AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        rt::Date::setToday(rt::Date::fromYmd(2026, 12, 18));
        SETGLOBAL(rt::Symbol("LISTENTITEL"),
                  rt::Value(QStringLiteral("Adressliste aller Mitglieder für ein Suchwort")));
        addRecord<WIR>(
            {{"LIZ2", text("Kreisverband Nord")}, {"LIZ3", text("Hauptstr. 1")}, {"LIZ4", text("56130 Bad Ems")}});
    }
    void TearDown() override
    {
        // The title lives in a global and not in the fixture, so it is emptied here to keep it out
        // of later tests in the same process.
        SETGLOBAL(rt::Symbol("LISTENTITEL"), rt::Value());
        AppTest::TearDown();
    }
    void addRow(const QString &name, const QString &street, const char *plz = "56130", const char *ort = "Bad Ems")
    {
        addRecord<MITHILF>({{"NAME", rt::Value(name)},
                            {"VORNAME", text("Anna")},
                            {"STRASSE", rt::Value(street)},
                            {"PLZ", text(plz)},
                            {"ORT", text(ort)}});
    }
    // Lays the list out without a dialog (no owner) and answers its recorded pages.
    std::vector<opl::RecordedPage> layout(const QString &title = QStringLiteral("Dokument"))
    {
        // The form has to stay alive until recordDocument has returned, because the pages are
        // taken from its document handle.
        auto form = createPrintForm<PRNADRESSEN2>(title, nullptr, kPrintDialogOptions);
        return opl::recordDocument(form->DOCUMENT_HANDLE());
    }
    printtest::UiGuard m_ui;
};

TEST_F(Prnadressen2Test, HeaderFooterAndRowsInStreetOrder)
{
    // The three orders differ on purpose: added as Zander, Adler, Meier, by name Adler, Meier,
    // Zander, by street Zander, Meier, Adler. Only street order can meet the row positions below.
    addRow(QStringLiteral("Zander"), QStringLiteral("Am Markt 1"));
    addRow(QStringLiteral("Adler"), QStringLiteral("Weg 2"));
    addRow(QStringLiteral("Meier & Co"), QStringLiteral("Bachweg 3"), "5613", "Ems");
    const auto pages = layout(QStringLiteral("Nicht dieser Titel"));
    ASSERT_EQ(pages.size(), 1u);
    const opl::RecordedPage &page = pages[0];

    const auto *head = page.findText(QStringLiteral("Kreisverband Nord, Hauptstr. 1, 56130 Bad Ems"));
    ASSERT_TRUE(head);
    // Positions below are measured from the headline's corner, so they hold whatever margins the
    // page has.
    const int x0 = head->x1, y0 = head->y1;
    EXPECT_EQ(head->font, (opl::FontSpec{QStringLiteral("Arial"), 45, 0}));
    // The title comes from LISTENTITEL, not from the document name.
    const auto *title = page.findText(QStringLiteral("Adressliste aller Mitglieder für ein Suchwort"));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->font.style, 1);
    EXPECT_FALSE(page.findText(QStringLiteral("Nicht dieser Titel")));
    EXPECT_TRUE(page.findText(QStringLiteral("Stand: 18.12.2026")));
    const struct
    {
        const char *text;
        int x;
    } heads[] = {{"Name", 0}, {"Vorname", 300}, {"Strasse", 600}, {"Ort", 1100}};
    for (const auto &h : heads) {
        const auto *item = page.findText(QString::fromUtf8(h.text));
        ASSERT_TRUE(item) << h.text;
        EXPECT_EQ(item->x1 - x0, h.x) << h.text;
        EXPECT_EQ(item->y1 - y0, 140) << h.text;
    }
    EXPECT_TRUE(page.findText(QStringLiteral("Seite: 1 von 1")));

    // Street order: Am Markt, Bachweg, Weg; fields as stored, trailing blanks included;
    // a five-digit postcode keeps its blank, so two blanks stand before the town.
    const QString zander = rt::PADR(QStringLiteral("Zander"), 50);
    const QString meier = rt::PADR(QStringLiteral("Meier & Co"), 50);
    const QString adler = rt::PADR(QStringLiteral("Adler"), 50);
    const auto *r1 = page.findText(zander);
    const auto *r2 = page.findText(meier);
    const auto *r3 = page.findText(adler);
    ASSERT_TRUE(r1 && r2 && r3);
    // Rows start 210 below the headline and step by 50, giving 210, 260 and 310.
    EXPECT_EQ(r1->y1 - y0, 210);
    EXPECT_EQ(r2->y1 - y0, 260);
    EXPECT_EQ(r3->y1 - y0, 310);
    EXPECT_EQ(r1->font, (opl::FontSpec{QStringLiteral("Arial"), 35, 0}));
    const auto *town = page.findText(QStringLiteral("56130  ") + rt::PADR(QStringLiteral("Bad Ems"), 50));
    ASSERT_TRUE(town);
    EXPECT_EQ(town->x1 - x0, 1100);
    // A four-digit code gets three blanks where a five-digit one gets two, so both prefixes are
    // seven characters long.
    EXPECT_TRUE(page.findText(QStringLiteral("5613   ") + rt::PADR(QStringLiteral("Ems"), 50)));
}

TEST_F(Prnadressen2Test, FortyFourRowsAPageAndNoEmptyLastPage)
{
    const struct
    {
        int rows;
        // No rows still give one page. 44 rows fill a page and row 45 opens the second, while 88
        // rows fill two pages exactly and must not start a third.
        size_t pages;
    } cases[] = {{0, 1}, {44, 1}, {45, 2}, {88, 2}};
    int made = 0;
    for (const auto &c : cases) {
        // The counter is kept across the cases, so the table grows by 44, 1 and 43 rows instead of
        // being refilled. Zero-padded numbers make the text order of the streets equal the order
        // of adding.
        for (; made < c.rows; ++made)
            addRow(QStringLiteral("Name %1").arg(made + 1, 3, 10, QLatin1Char('0')),
                   QStringLiteral("Strasse %1").arg(made + 1, 3, 10, QLatin1Char('0')));
        const auto pages = layout();
        ASSERT_EQ(pages.size(), c.pages) << c.rows << " rows";
        // arg() replaces both %1 marks, so 45 rows look for "Seite: 2 von 2" on the last page.
        const QString count = QStringLiteral("Seite: %1 von %1").arg(c.pages);
        EXPECT_TRUE(pages.back().findText(count)) << c.rows;
        // At the page break, row 44 has to stay on page one and row 45 has to take the first row
        // position, 210, under a repeated headline.
        if (c.rows == 45) {
            const auto *head = pages[1].findText(QStringLiteral("Kreisverband Nord, Hauptstr. 1, 56130 Bad Ems"));
            const auto *row45 = pages[1].findText(rt::PADR(QStringLiteral("Name 045"), 50));
            ASSERT_TRUE(head && row45);
            EXPECT_EQ(row45->y1 - head->y1, 210);
            EXPECT_TRUE(pages[0].findText(rt::PADR(QStringLiteral("Name 044"), 50)));
        }
    }
}

TEST_F(Prnadressen2Test, DeletedRowsAreNotPrintedAndThePdfReadsBack)
{
    addRow(QStringLiteral("Meier & Co"), QStringLiteral("Am Markt 1"));
    addRow(QStringLiteral("Geloescht"), QStringLiteral("Bachweg 3"));
    {
        MITHILF work;
        // Record 2 is "Geloescht", the second row added. The block closes the table again before
        // the form reads it.
        EXPECT_TRUE(work.GOTO(2));
        ASSERT_TRUE(work.DELETE());
        EXPECT_TRUE(work.CLOSE());
    }
    QTemporaryDir out;
    const QString file = out.filePath(QStringLiteral("adressen.pdf"));
    m_ui->dialogReplies.push_back(printtest::confirmed(opl::kOutputFile, 1, {}, file));
    EXPECT_TRUE(printForm<PRNADRESSEN2>(QStringLiteral("Adressen"), m_shell));
    const QStringList pages = printtest::pdfPages(file);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Meier & Co")));
    // The stored name has a single ampersand, so a doubled one would mean that an escaped text had
    // reached the paper.
    EXPECT_FALSE(pages[0].contains(QStringLiteral("&&")));
    EXPECT_FALSE(pages[0].contains(QStringLiteral("Geloescht")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Adressliste aller Mitglieder für ein Suchwort")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Seite: 1 von 1")));
    EXPECT_TRUE(m_ui.boxTexts().isEmpty());
}

TEST_F(Prnadressen2Test, CancelledDialogReadsNothingAndOutputsNothing)
{
    addRow(QStringLiteral("Adler"), QStringLiteral("Weg 2"));
    m_ui->dialogReplies.push_back(printtest::cancelled());
    // A row exists, so the page count of 0 below comes from the cancelled dialog; an empty table
    // would still lay out one page.
    auto form = createPrintForm<PRNADRESSEN2>(QStringLiteral("Adressen"), m_shell, kPrintDialogOptions);
    EXPECT_FALSE(form->DOC_DRUCKEN_TRUE());
    EXPECT_EQ(form->DOC_ANZAHL_SEITEN(), 0);
}

} // namespace
