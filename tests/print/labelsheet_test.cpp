// The label-sheet layouter: place to position on every stock, row counts and start places
// that fall back, and sheets begun only for labels that are placed.
#include "print/labelsheet.h"

#include "platform/printing/recorder.h"
#include "testforms.h"

#include <gtest/gtest.h>

namespace {

using print::LabelStock;

// Checks the label layouter on two levels: first the plain arithmetic from place, row count and
// start place to a position, then whole sheets as they are drawn. For the second level, layout()
// feeds numbered labels to a LabelSheet inside a form's page hook and returns the recorded pages
// with the sheet count. at() takes the page margins off the recorded coordinates, so drawn texts
// can be compared with the same numbers that the arithmetic gives.
TEST(LabelSheet, PlacesLieOnTheirStocksRowByRow)
{
    const struct
    {
        const LabelStock &stock;
        // Places count from 1, left to right in three columns: row = (place - 1) / 3 + 1 and
        // column = (place - 1) % 3 + 1. Place 23 gives 22 / 3 + 1 = 8 and 22 % 3 + 1 = 2. x and y
        // are measured inside the margins; on zweckform3490 a row is 360 high, so row 8 stands at
        // 80 + 7 * 360 = 2600.
        int place, row, column, x, y;
    } cases[] = {
        {print::zweckform3490(), 1, 1, 1, 50, 80},     {print::zweckform3490(), 2, 1, 2, 700, 80},
        {print::zweckform3490(), 3, 1, 3, 1400, 80},   {print::zweckform3490(), 4, 2, 1, 50, 440},
        {print::zweckform3490(), 5, 2, 2, 700, 440},   {print::zweckform3490(), 21, 7, 3, 1400, 2240},
        {print::zweckform3490(), 23, 8, 2, 700, 2600}, {print::zweckform3490(), 24, 8, 3, 1400, 2600},
        {print::herma4615(), 1, 1, 1, 50, 40},         {print::herma4615(), 4, 2, 1, 50, 420},
        {print::herma4615(), 7, 3, 1, 50, 800},        {print::herma4615(), 21, 7, 3, 1400, 2320},
        {print::herma4615(), 24, 8, 3, 1400, 2700},    {print::kemsaDrelo(), 1, 1, 1, 50, 90},
        {print::kemsaDrelo(), 2, 1, 2, 750, 90},       {print::kemsaDrelo(), 3, 1, 3, 1450, 90},
        {print::kemsaDrelo(), 24, 8, 3, 1450, 2610},
    };
    for (const auto &c : cases) {
        const print::LabelPlace p = print::labelPlace(c.stock, c.place);
        EXPECT_EQ(p.row, c.row) << c.stock.name.toStdString() << " " << c.place;
        EXPECT_EQ(p.column, c.column) << c.stock.name.toStdString() << " " << c.place;
        EXPECT_EQ(p.x, c.x) << c.stock.name.toStdString() << " " << c.place;
        EXPECT_EQ(p.y, c.y) << c.stock.name.toStdString() << " " << c.place;
    }
}

TEST(LabelSheet, RowCountsFallBackToTheStockAndPlacesOffTheSheetAreRefused)
{
    for (const LabelStock *stock : {&print::zweckform3490(), &print::herma4615(), &print::kemsaDrelo()}) {
        // Eight is the limit that larger row counts are cut to further down. Row positions start
        // below the top margin, so the check after this one takes that margin off the page height
        // of 2970.
        EXPECT_EQ(stock->maxRows(), 8) << stock->name.toStdString();
        // The lowest row's last line stays on the paper.
        EXPECT_LE(stock->rowY(stock->maxRows()) + print::kTownLineOffset + print::kLabelTextHeight,
                  2970 - stock->margins[1]);
    }
    const struct
    {
        long long rowCount;
        // Zero and negative counts take the stock's default of 7, counts above the maximum become
        // 8, and counts from 1 to 8 stay as they are.
        int rows;
    } rowCases[] = {{0, 7}, {-3, 7}, {1, 1}, {5, 5}, {7, 7}, {8, 8}, {9, 8}, {99, 8}};
    for (const auto &c : rowCases)
        EXPECT_EQ(print::labelRows(print::zweckform3490(), c.rowCount), c.rows) << c.rowCount;

    // A place off the sheet is refused (0 here), never moved to the first place, where it
    // would print over a used label; no choice at all is the first place.
    const struct
    {
        const char *place;
        // The last valid place is rows * 3: with 7 rows 21 passes and 22 is refused, with 4 rows
        // 12 passes and 13 is refused. Blanks around the number do not matter, while text that is
        // no number is refused like a place off the sheet.
        int rows, start;
    } placeCases[] = {{"1", 7, 1},   {"5", 7, 5}, {" 21 ", 7, 21}, {"22", 7, 0}, {"24", 8, 24}, {"13", 4, 0},
                      {"12", 4, 12}, {"0", 7, 0}, {"25", 8, 0},    {"", 7, 1},   {"x", 7, 0},   {"-2", 7, 0}};
    // Valid places begin at 1, so 0 can stand for the empty optional without being mistaken for a
    // place.
    for (const auto &c : placeCases)
        EXPECT_EQ(print::labelStartPlace(QString::fromLatin1(c.place), c.rows).value_or(0), c.start)
            << c.place << " on " << c.rows << " rows";
    // The message quotes the place without its leading blank and works out the last one from the
    // rows, 7 * 3 = 21.
    EXPECT_EQ(print::labelPlaceOffSheetText(QStringLiteral(" 23"), 7),
              QStringLiteral("Die Position „23“ liegt nicht auf dem Etikettenbogen, der 7 Reihen und damit die "
                             "Positionen 1 bis 21 hat. Bitte eine dieser Positionen wählen."));
}

// Holds the pages found by the recorder next to the count kept by the LabelSheet itself, so that a
// test can see when the two disagree.
struct SheetRun
{
    std::vector<opl::RecordedPage> pages;
    int sheets = 0;
};

SheetRun layout(const LabelStock &stock, int rows, int start, int labels, bool blankNames = false)
{
    SheetRun run;
    auto form = std::make_shared<HookForm>();
    // The hook runs during INIT below, while the locals it captures by reference are still alive.
    // INIT gets no owner, so the form is laid out without a print dialog.
    form->pages = [&](HookForm &f) {
        print::LabelSheet sheet(f, stock, rows, start);
        for (int i = 1; i <= labels; ++i)
            sheet.add({QStringLiteral("Absender"), blankNames ? QStringLiteral(" ") : QStringLiteral("Name %1").arg(i),
                       QStringLiteral("Strasse %1").arg(i), QStringLiteral("Ort %1").arg(i)});
        sheet.finish();
        // The count has to be read inside the hook, because the LabelSheet is destroyed when the
        // hook returns.
        run.sheets = sheet.sheets();
    };
    form->INIT(QStringLiteral("Etiketten"), nullptr);
    run.pages = opl::recordDocument(form->DOCUMENT_HANDLE());
    return run;
}

// Position of a text inside the margins; {-1, -1} when absent.
std::pair<int, int> at(const opl::RecordedPage &page, const QString &text)
{
    const auto *item = page.findText(text);
    if (!item)
        return {-1, -1};
    return {item->x1 - page.setup.left, item->y1 - page.setup.top};
}

TEST(LabelSheet, SheetsFillRowByRowAndNoEmptySheetFollows)
{
    const struct
    {
        const LabelStock &stock;
        // The row count and start place go in unchecked, since the LabelSheet itself has to bring
        // them into range. The start place holds for the first sheet only; later sheets begin at
        // place 1.
        int rows, start, labels;
        size_t sheets;
        // Labels and sheets count from 1, and label 0 means there is no label to look for. With 8
        // rows from place 23, labels 1 and 2 take places 23 and 24, so label 3 opens sheet 2 at
        // place 1. With 7 rows from place 7 there are 21 - 6 = 15 places left, so label 16 is the
        // first on sheet 2.
        int label, sheet, x, y; // where label number `label` stands
    } cases[] = {
        {print::zweckform3490(), 7, 1, 0, 1, 0, 0, 0, 0},
        {print::zweckform3490(), 7, 1, 21, 1, 21, 1, 1400, 2240},
        {print::zweckform3490(), 7, 1, 22, 2, 22, 2, 50, 80},
        {print::zweckform3490(), 5, 1, 16, 2, 16, 2, 50, 80},
        {print::zweckform3490(), 7, 5, 3, 1, 3, 1, 50, 800},
        {print::zweckform3490(), 8, 23, 3, 2, 3, 2, 50, 80},
        {print::zweckform3490(), 8, 23, 2, 1, 2, 1, 1400, 2600},
        {print::zweckform3490(), 8, 24, 1, 1, 1, 1, 1400, 2600},
        {print::herma4615(), 7, 7, 4, 1, 4, 1, 50, 1180},
        {print::herma4615(), 7, 7, 16, 2, 16, 2, 50, 40},
        {print::kemsaDrelo(), 7, 1, 2, 1, 2, 1, 750, 90},
        // A start place beyond the sheet starts at place 1.
        {print::zweckform3490(), 4, 20, 1, 1, 1, 1, 50, 80},
        // More rows than the paper holds: the eight that fit, the rest on the next sheet;
        // no rows at all: the stock's seven.
        {print::zweckform3490(), 12, 1, 24, 1, 24, 1, 1400, 2600},
        {print::zweckform3490(), 12, 1, 25, 2, 25, 2, 50, 80},
        {print::herma4615(), 99, 1, 25, 2, 25, 2, 50, 40},
        {print::zweckform3490(), 0, 1, 22, 2, 22, 2, 50, 80},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.stock.name.toStdString() << ", " << c.rows << " rows from " << c.start
                                        << ", " << c.labels << " labels");
        const SheetRun run = layout(c.stock, c.rows, c.start, c.labels);
        // This must stop the test on a wrong count, since the pages are indexed further down.
        ASSERT_EQ(run.pages.size(), c.sheets);
        EXPECT_EQ(run.sheets, static_cast<int>(c.sheets));
        // Sheets that follow the first must carry the stock's margins too, or their labels would
        // be shifted against the paper.
        for (const auto &page : run.pages) {
            EXPECT_EQ(page.setup.left, c.stock.margins[0]);
            EXPECT_EQ(page.setup.top, c.stock.margins[1]);
            EXPECT_EQ(page.setup.height, 2970);
        }
        if (c.label == 0) {
            // A run without labels still yields one page, with nothing drawn on it.
            EXPECT_TRUE(run.pages[0].items.empty());
            continue;
        }
        const auto &page = run.pages[c.sheet - 1];
        EXPECT_EQ(at(page, QStringLiteral("Name %1").arg(c.label)), std::make_pair(c.x, c.y + print::kNameLineOffset));
        EXPECT_EQ(at(page, QStringLiteral("Strasse %1").arg(c.label)),
                  std::make_pair(c.x, c.y + print::kStreetLineOffset));
        EXPECT_EQ(at(page, QStringLiteral("Ort %1").arg(c.label)), std::make_pair(c.x, c.y + print::kTownLineOffset));
    }
}

TEST(LabelSheet, SenderLineOnlyAboveANameAndFontsPerRow)
{
    // Two labels from place 2 fill places 2 and 3, hence the x positions 700 and 1400 expected for
    // the sender lines.
    SheetRun named = layout(print::zweckform3490(), 7, 2, 2);
    ASSERT_EQ(named.pages.size(), 1u);
    const auto &page = named.pages[0];
    std::vector<std::pair<int, int>> senders;
    for (const auto &item : page.items)
        if (item.text == QStringLiteral("Absender")) {
            senders.emplace_back(item.x1 - page.setup.left, item.y1 - page.setup.top);
            EXPECT_EQ(item.font, (opl::FontSpec{QStringLiteral("ARIAL"), 20, 4}));
        }
    // Comparing the whole list also catches a sender line on the unused place 1, a missing one and
    // a doubled one.
    EXPECT_EQ(senders, (std::vector<std::pair<int, int>>{{700, 80}, {1400, 80}}));
    EXPECT_EQ(page.findText(QStringLiteral("Name 1"))->font, (opl::FontSpec{QStringLiteral("Arial"), 40, 0}));

    // The names are a single blank here, which counts as no name: the sender line is left out,
    // while the rest of the label is still drawn.
    SheetRun blank = layout(print::zweckform3490(), 7, 1, 2, true);
    EXPECT_FALSE(blank.pages[0].findText(QStringLiteral("Absender")));
    EXPECT_TRUE(blank.pages[0].findText(QStringLiteral("Strasse 2")));
}

} // namespace
