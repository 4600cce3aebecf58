// The pre-list of the SEPA runs over a real work table: header with the organisation's
// account, the lines with their running number across pages, and the page sum and the
// grand total under each page.
#include "debits/prnsepa01liste.h"

#include "core/globalstore.h"
#include "data/duestables.h"
#include "data/wir.h"
#include "platform/printing/recorder.h"
#include "support/apptest.h"
#include "support/printtesting.h"

using apptest::text;

namespace {

class SepaPreListTest : public apptest::AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // The list prints the current date in its header; with the day fixed the test can expect
        // "Stand: 19.03.2016" whenever it runs.
        rt::Date::setToday(rt::Date::fromYmd(2016, 3, 19));
        SETGLOBAL(rt::Symbol("LISTENTITEL"), rt::Value(QStringLiteral("Einziehungsliste")));
        addRecord<WIR>({{"IBAN", text("DE89370400440532013000")}, {"BIC", text("COBADEFF")}});
    }
    void TearDown() override
    {
        // The title is a global value and would reach the tests that run after this one, so it is
        // emptied before the base class tears down.
        SETGLOBAL(rt::Symbol("LISTENTITEL"), rt::Value());
        AppTest::TearDown();
    }
    void addRow(const QString &name, const char *first, const char *amount)
    {
        // The amount is written with a decimal point and has to parse, since value() is taken
        // unchecked. All rows share mandate, date and status; tests tell them apart by name and
        // amount.
        addRecord<BEITKASS>({{"NAME", rt::Value(name)},
                             {"VORNAME", text(first)},
                             {"MANDATSID", text("M-0001")},
                             {"MANDATAB", rt::Value(rt::Date::fromYmd(2014, 2, 1))},
                             {"MANFRIST", text(" Folgelastschrift")},
                             {"BEITOFFEN", rt::Value(rt::Decimal::parse(amount).value())}});
    }
    std::vector<opl::RecordedPage> layout()
    {
        // The form lives only until this function returns. The pages are handed back by value, so
        // the tests can go on reading them.
        auto form = createPrintForm<PRNSEPA01LISTE>(QStringLiteral("Einziehungsliste"), nullptr, kPrintDialogOptions);
        return opl::recordDocument(form->DOCUMENT_HANDLE());
    }
    // The top margin: the form's y 110 of the column heads on the paper.
    static int top(const opl::RecordedPage &page)
    {
        const opl::RecordedItem *head = page.findText(QStringLiteral("Name, Vorname"));
        return head ? head->y1 - 110 : 0;
    }
    // The text flush right on the form's line y.
    static QString rightAt(const opl::RecordedPage &page, int y)
    {
        // The y must match exactly, and the x limit is there because label and sum share a line:
        // "Seitensumme " stands at 2500 just like its amount. Without a match the text is empty
        // and the comparison in the test fails.
        for (const opl::RecordedItem &i : page.items)
            if (i.kind == opl::RecordedItem::Text && i.y1 == y + top(page) && i.x1 > 1400)
                return i.text;
        return {};
    }
    printtest::UiGuard m_ui;
};

TEST_F(SepaPreListTest, AnEmptyTablePrintsOnePageWithZeroSums)
{
    const auto pages = layout();
    ASSERT_EQ(pages.size(), 1u);
    const opl::RecordedPage &p = pages[0];
    for (const char *head :
         {"Einziehungsliste", "Stand: 19.03.2016", "Konto: DE89370400440532013000  COBADEFF   ", "Name, Vorname",
          "MandatsID", "Mandat ab", "Status", "Betrag", "Seitensumme ", "Gesamtsumme "})
        EXPECT_TRUE(p.findText(QString::fromUtf8(head))) << head;
    // Sums are padded to ten characters before the currency sign, so the blanks in the expected
    // text count: six before "0,00", four before "441,50".
    EXPECT_EQ(rightAt(p, 2500), QStringLiteral("      0,00  € "));
    EXPECT_EQ(rightAt(p, 2550), QStringLiteral("      0,00  € "));
    EXPECT_EQ(rightAt(p, 2620), QStringLiteral("Seite: 1 von 1"));
    EXPECT_EQ(p.findText(QStringLiteral("Seitensumme "))->y1, 2500 + top(p));
}

TEST_F(SepaPreListTest, FortySixLinesGoOnTwoPagesWithPageAndGrandTotals)
{
    addRow(QStringLiteral("Adler"), "", "1.50"); // first in name order, without a first name
    for (int i = 2; i <= 46; ++i)
        addRow(QStringLiteral("Zimmer%1").arg(i, 2, 10, QLatin1Char('0')), "Hans", "10");
    const auto pages = layout();
    ASSERT_EQ(pages.size(), 2u);
    const opl::RecordedPage &first = pages[0];
    const auto *adler = first.findText(QStringLiteral("Adler, "));
    ASSERT_TRUE(adler);
    EXPECT_EQ(adler->y1 - first.findText(QStringLiteral("Name, Vorname"))->y1, 70); // line 1 at 180
    // The blank in front keeps the name "Zimmer45" from being taken for the running number.
    EXPECT_TRUE(first.findText(QStringLiteral(" 45")));
    EXPECT_FALSE(first.findText(QStringLiteral(" 46")));
    EXPECT_TRUE(first.findText(QStringLiteral("Folgelastschrift")));
    EXPECT_TRUE(first.findText(QStringLiteral("01.02.2014")));
    EXPECT_TRUE(first.findText(QStringLiteral("   1,50  € ")));
    // Adler's 1.50 and 44 lines of 10 make 441.50. On the first page both sums agree, as the grand
    // total counts only what is printed so far.
    EXPECT_EQ(rightAt(first, 2500), QStringLiteral("    441,50  € "));
    EXPECT_EQ(rightAt(first, 2550), QStringLiteral("    441,50  € "));
    const opl::RecordedPage &second = pages[1];
    EXPECT_TRUE(second.findText(QStringLiteral(" 46")));
    EXPECT_TRUE(second.findText(QStringLiteral("Zimmer46, Hans")));
    EXPECT_EQ(rightAt(second, 2500), QStringLiteral("     10,00  € "));
    EXPECT_EQ(rightAt(second, 2550), QStringLiteral("    451,50  € "));
    EXPECT_TRUE(second.findText(QStringLiteral("Seite: 2 von 2")));
}

} // namespace
