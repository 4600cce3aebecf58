// The SEPA mandate lists and their two windows: the menu opens them, "Drucken" prints the
// list of the chosen order (read back from the PDF), only direct-debit payers are listed,
// also without mandate or date, and the pages carry their counts at the fixed heights.
#include "debits/dtasepamandat.h"
#include "debits/prnsepaliste.h"

#include "core/globalstore.h"
#include "data/donortables.h"
#include "data/membertables.h"
#include "data/wir.h"
#include "platform/gui/textcontrols.h"
#include "platform/printing/recorder.h"
#include "platform/runtime/date.h"
#include "print/countedlist.h"
#include "support/apptest.h"
#include "support/printtesting.h"

#include <QTemporaryDir>

using apptest::text;

namespace {

// Fills the tables, answers the print dialog and reads the result in one of two ways: printed()
// goes through a window to a real PDF, layout() records a form's pages with their coordinates and
// needs no window.
class MandateListsTest : public apptest::AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // Pins the day after the base has set up, so that the page foot reads "Stand: 19.12.2026"
        // whenever the test runs.
        rt::Date::setToday(rt::Date::fromYmd(2026, 12, 19));
        // The page head joins the two fields with a comma; the "&" in the second must come through
        // to the page unchanged.
        addRecord<WIR>({{"LIZ1", text("Kreisverband Nord")}, {"LIZ2", text("Mitglieder & Spender")}});
    }
    void TearDown() override
    {
        // The title is a global that printing leaves set, so it is emptied here, before the base
        // tears down, and cannot reach the next test.
        SETGLOBAL(rt::Symbol("LISTENTITEL"), rt::Value());
        AppTest::TearDown();
    }
    // Adds one person to the table given as Table, members or donors. The cashier "BLA" marks
    // someone who pays by direct debit. The defaults stand for a payer without mandate, date, bank
    // code or number, who must still be listed.
    template <class Table>
    void person(const char *name, const char *first, const char *cashier, const char *mandate = "", rt::Date since = {},
                const char *blz = "", int number = 0)
    {
        addRecord<Table>({{"NAME", text(name)},
                          {"VORNAME", text(first)},
                          {"KASSIERER", text(cashier)},
                          {"MANDATSID", text(mandate)},
                          {"MANDATAB", rt::Value(since)},
                          {"BLZ", text(blz)},
                          {"LFD_NR_PER", rt::Value(rt::Decimal(number))}});
    }
    // Presses "Drucken" with the print dialog writing a PDF; answers its pages' texts.
    QStringList printed(WINDOW &w)
    {
        // The directory is deleted when this function returns, so the PDF has to be read before
        // that; only the texts leave.
        QTemporaryDir out;
        const QString file = out.filePath(QStringLiteral("mandate.pdf"));
        // The answer is queued before the button is pressed, because the dialog opens during the
        // press and takes its reply from this queue.
        m_ui->dialogReplies.push_back(printtest::confirmed(opl::kOutputFile, 1, {}, file));
        testsupport::pressButton(w, QStringLiteral("PSHLISTE"));
        return printtest::pdfPages(file, true);
    }
    // The lines of the page that hold one of `names`, in page order.
    static QStringList linesWith(const QString &page, const QStringList &names)
    {
        // Collects the names found and not the lines, so a test can compare the order of persons
        // without caring for the other columns. A name that is missing from the page is missing
        // from the result.
        QStringList out;
        for (const QString &line : page.split(u'\n'))
            for (const QString &n : names)
                if (line.contains(n))
                    out << n;
        return out;
    }
    template <class Form> std::vector<opl::RecordedPage> layout()
    {
        // No window has set the title here, so it is given a plain value before the form is
        // created.
        SETGLOBAL(rt::Symbol("LISTENTITEL"), rt::Value(QStringLiteral("Titel")));
        auto form = createPrintForm<Form>(QStringLiteral("Mandatsliste"), nullptr, kPrintDialogOptions);
        return opl::recordDocument(form->DOCUMENT_HANDLE());
    }
    printtest::UiGuard m_ui;
};

TEST_F(MandateListsTest, MemberWindowPrintsByNameOrByBankCode)
{
    // Zander is stored before Adler, so the list by name cannot come out right just by keeping the
    // order of the records. By bank code 10020030 stands before 57050120, which turns the two
    // around again.
    person<MITGLIED>("Zander", "Anna", "BLA", "MANDAT-0007", rt::Date::fromYmd(2020, 2, 1), "10020030");
    person<MITGLIED>("Adler", "", "bla", "", {}, "57050120"); // lower case; no first name, mandate or date
    person<MITGLIED>("Berg", "Bernd", "BL", "M-3");           // a cashier, not the bank
    person<MITGLIED>("Christ", "Clara", "", "M-4");
    choose("PSHDTASEPAMANDAT");
    auto *w = lastChild<DTASEPAMANDAT>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->CAPTION(), QStringLiteral("Sepaliste drucken"));
    auto *alpha = testsupport::findControl<RADIOBUTTON>(*w, QStringLiteral("ALPHA"));
    auto *mandat = testsupport::findControl<RADIOBUTTON>(*w, QStringLiteral("MANDAT"));
    EXPECT_TRUE(alpha->PRESSED());
    EXPECT_FALSE(mandat->PRESSED());
    // The group's value follows the pressed button: "M" goes with ALPHA, "S" with MANDAT. The
    // letters do not match the buttons' names, so take care not to swap them.
    EXPECT_EQ(w->RADIOBUTTONGROUP1(), QStringLiteral("M"));

    // Holds the two who do not pay by direct debit as well: if Berg or Christ were printed,
    // linesWith would return them and the comparison would fail.
    const QStringList names{QStringLiteral("Anna Zander"), QStringLiteral("Adler"), QStringLiteral("Berg"),
                            QStringLiteral("Christ")};
    const QStringList byName = printed(*w);
    ASSERT_EQ(byName.size(), 1);
    const QString &page = byName[0];
    for (const char *expected :
         {"Kreisverband Nord, Mitglieder & Spender", "Mandatsliste aller Mitglieder mit Banklast", "Vorname, Name",
          "MandatsID", "Mandat ab", "MANDAT-0007", "01.02.2020", "Stand: 19.12.2026", "Seite: 1 von 1"})
        EXPECT_TRUE(page.contains(QString::fromUtf8(expected))) << expected << "\n" << page.toStdString();
    // The gap between label and number may be several blanks in the text read from the PDF, hence
    // the pattern. Both counts are 2, because Berg and Christ are not counted either.
    EXPECT_TRUE(page.contains(QRegularExpression(QStringLiteral("Mitglieder auf dieser Seite:\\s+2"))));
    EXPECT_TRUE(page.contains(QRegularExpression(QStringLiteral("Mitglieder in dieser Liste:\\s+2"))));
    EXPECT_EQ(linesWith(page, names), (QStringList{QStringLiteral("Adler"), QStringLiteral("Anna Zander")}))
        << page.toStdString();
    EXPECT_FALSE(page.contains(QStringLiteral("Spender auf")));
    EXPECT_FALSE(w->isClosed());

    // "Mandaten": bank-code order, Zander's code first.
    mandat->CLICK();
    EXPECT_EQ(w->RADIOBUTTONGROUP1(), QStringLiteral("S"));
    const QStringList byBank = printed(*w);
    ASSERT_EQ(byBank.size(), 1);
    EXPECT_EQ(linesWith(byBank[0], names), (QStringList{QStringLiteral("Anna Zander"), QStringLiteral("Adler")}));
    EXPECT_EQ(GETGLOBAL(rt::Symbol("LISTENTITEL")).toString(),
              QStringLiteral("Mandatsliste aller Mitglieder mit Banklast"));

    // A cancelled print dialog prints nothing and says nothing; the window stays.
    m_ui->dialogReplies.push_back(printtest::cancelled());
    // The queued reply cancels the dialog; neither a message box nor a closed window may follow.
    testsupport::pressButton(*w, QStringLiteral("PSHLISTE"));
    EXPECT_TRUE(m_ui.boxTexts().isEmpty());
    EXPECT_FALSE(w->isClosed());
    testsupport::pressButton(*w, QStringLiteral("PSHCANCEL"));
    EXPECT_TRUE(w->isClosed());
}

TEST_F(MandateListsTest, DonorWindowPrintsDonorsByNameOrByPersonNumber)
{
    // Name and person number run in opposite directions: Adler has 20 and Zeller 10, so each order
    // gives a different list.
    person<SPENDER>("Adler", "Arno", "BLA", "SP-2", rt::Date::fromYmd(2021, 3, 4), "", 20);
    person<SPENDER>("Zeller", "Zoe", "BLA", "SP-1", rt::Date::fromYmd(2019, 1, 2), "", 10);
    // Meier has the lowest number, 5, and would head the second list if the cashier "K01" were let
    // through.
    person<SPENDER>("Meier", "Max", "K01", "SP-9", {}, "", 5);
    // A member who does pay by direct debit, but from the other table; the donor list must not
    // pick her up.
    person<MITGLIED>("Mitglied", "Mia", "BLA", "M-1");
    choose("PSHDTASPENDMANDAT");
    auto *w = lastChild<DTASPENDMANDAT>();
    ASSERT_NE(w, nullptr);
    const QStringList names{QStringLiteral("Arno Adler"), QStringLiteral("Zoe Zeller"), QStringLiteral("Max Meier"),
                            QStringLiteral("Mia Mitglied")};
    const QStringList byName = printed(*w);
    ASSERT_EQ(byName.size(), 1);
    EXPECT_EQ(linesWith(byName[0], names), (QStringList{QStringLiteral("Arno Adler"), QStringLiteral("Zoe Zeller")}));
    EXPECT_TRUE(byName[0].contains(QStringLiteral("Mandatsliste aller Spender mit Banklast")));
    EXPECT_TRUE(byName[0].contains(QRegularExpression(QStringLiteral("Spender auf dieser Seite:\\s+2"))));
    EXPECT_TRUE(byName[0].contains(QRegularExpression(QStringLiteral("Spender in dieser Liste:\\s+2"))));

    // Sets the group's value directly instead of clicking the button; the next print has to follow
    // it all the same.
    w->RADIOBUTTONGROUP1(QStringLiteral("S"));
    const QStringList byNumber = printed(*w);
    ASSERT_EQ(byNumber.size(), 1);
    EXPECT_EQ(linesWith(byNumber[0], names), (QStringList{QStringLiteral("Zoe Zeller"), QStringLiteral("Arno Adler")}));
}

// The count of the page moves with its lines: 280 below the head for none, then 50 more for each
// line, so 330 for one and 280 + 43 * 50 = 2430 for a full page. The count of the list stays at
// 2480, which is where a 44th line would push the page count.
TEST_F(MandateListsTest, PagesHoldFortyThreeLinesWithCountsAtFixedHeights)
{
    // Gives the distance from the page head down to a label, but only if the expected count stands
    // beside it. A missing head, label or count and a wrong number all give -1, so one comparison
    // checks both value and place.
    const auto yOf = [](const opl::RecordedPage &page, const QString &label, long long count) {
        const opl::RecordedItem *head = page.findText(QStringLiteral("Kreisverband Nord, Mitglieder & Spender"));
        const opl::RecordedItem *l = page.findText(label);
        if (!head || !l)
            return -1;
        // The count stands on the label's line, 1460 to its right.
        for (const opl::RecordedItem &n : page.items)
            if (n.text == print::CountedList::countText(count, 12) && n.y1 == l->y1 && n.x1 - l->x1 == 1460)
                return l->y1 - head->y1;
        return -1;
    };
    const QString onPage = QStringLiteral("Mitglieder auf dieser Seite:");
    const QString inList = QStringLiteral("Mitglieder in dieser Liste:");

    // Nobody pays by bank: one page with both counts 0.
    auto pages = layout<PRNSEPALISTE>();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(yOf(pages[0], onPage, 0), 280);
    EXPECT_EQ(yOf(pages[0], inList, 0), 2480);

    // 43 payers and then only others: one full page, no empty page after it.
    for (int i = 1; i <= 43; ++i)
        person<MITGLIED>(qPrintable(QStringLiteral("A%1").arg(i, 2, 10, QLatin1Char('0'))), "", "BLA");
    // "Z" sorts behind A01 to A43 and is no payer. Reading on to this record must not open a
    // second page.
    person<MITGLIED>("Z", "", "K01");
    pages = layout<PRNSEPALISTE>();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(yOf(pages[0], onPage, 43), 2430);
    EXPECT_EQ(yOf(pages[0], inList, 43), 2480);

    // The 44th goes onto page two at the first line; page one has no running total.
    person<MITGLIED>("B44", "", "BLA");
    pages = layout<PRNSEPALISTE>();
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(yOf(pages[0], onPage, 43), 2430);
    EXPECT_FALSE(pages[0].findText(inList));
    const opl::RecordedItem *head = pages[1].findText(QStringLiteral("Kreisverband Nord, Mitglieder & Spender"));
    // The leading blank is part of the text: first name and name are joined with a blank, and the
    // first name is empty.
    const opl::RecordedItem *line = pages[1].findText(QStringLiteral(" B44"));
    ASSERT_TRUE(head && line);
    EXPECT_EQ(line->y1 - head->y1, 230);
    EXPECT_EQ(line->font, (opl::FontSpec{QStringLiteral("Arial"), 40, 0}));
    // The page count starts again on each page, here at 1, while the count of the list runs on to
    // 43 + 1 = 44.
    EXPECT_EQ(yOf(pages[1], onPage, 1), 330);
    EXPECT_EQ(yOf(pages[1], inList, 44), 2480);
    EXPECT_TRUE(pages[1].findText(QStringLiteral("Seite: 2 von 2")));
}

} // namespace
