// The print library: texts and placeholders, page selections, page set-up and layout
// through the recording backend, error codes, fonts.
#include "platform/printing/document.h"
#include "platform/printing/opl.h"
#include "platform/printing/pageselection.h"
#include "platform/printing/recorder.h"
#include "platform/printing/renderer.h"
#include "support/printtesting.h"

#include <QFontInfo>

#include <gtest/gtest.h>

using namespace opl;

namespace {

// A document handle freed at the end of the test.
struct Doc
{
    int h = NewDocument(QStringLiteral("Test"));
    // Runs as well when an ASSERT leaves the test early, so no document stays behind in the
    // library's table of handles.
    ~Doc() { FreeDocument(h); }
    // Lets a Doc stand wherever the library takes an int handle.
    operator int() const { return h; }
};

} // namespace

struct ResolveCase
{
    const char *raw;
    const char *printed;
};

class ResolveText : public ::testing::TestWithParam<ResolveCase>
{
};

// Each case is resolved as page 2 of 5, so "%s" becomes 2 and "%g" becomes 5.
TEST_P(ResolveText, PrintsPlaceholdersAndEscapes)
{
    EXPECT_EQ(resolveText(QString::fromUtf8(GetParam().raw), 2, 5), QString::fromUtf8(GetParam().printed));
}

// Escapes are read from the left in pairs: in "Club %%s" the "%%" is used up first and the "s"
// stays a plain letter, so the result is "Club %s" and not "Club %2". A lone "&" or "%" with no
// known letter after it is kept. "%s%g%s" gives 2, 5 and 2 with nothing between: "252".
INSTANTIATE_TEST_SUITE_P(Texts, ResolveText,
                         ::testing::Values(ResolveCase{"Seite: %s von %g", "Seite: 2 von 5"},
                                           ResolveCase{"Meier && Co", "Meier & Co"},
                                           ResolveCase{"Meier & Co", "Meier & Co"}, ResolveCase{"&&&&", "&&"},
                                           ResolveCase{"100%%", "100%"}, ResolveCase{"Club %%s", "Club %s"},
                                           ResolveCase{"50 % Rabatt", "50 % Rabatt"}, ResolveCase{"%x%", "%x%"},
                                           ResolveCase{"%s%g%s", "252"}, ResolveCase{"Müller", "Müller"}));

// With false as the last argument "%s" stays as it is, while "&&" and "%%" still shrink to one
// character each.
TEST(ResolveText, MeasuringKeepsPlaceholders)
{
    EXPECT_EQ(resolveText(QStringLiteral("Seite %s && %%"), 1, 1, false), QStringLiteral("Seite %s & %"));
    EXPECT_TRUE(hasPlaceholders(QStringLiteral("Seite: %s")));
    // The percent sign before the "s" belongs to the escape "%%", so there is no placeholder here.
    EXPECT_FALSE(hasPlaceholders(QStringLiteral("100%%s")));
}

struct SelectionCase
{
    const char *text;
    // False means the text is refused; the page list is then not looked at.
    bool valid;
    std::vector<int> pages; // 0-based, of a 5-page document
};

class PageSelection : public ::testing::TestWithParam<SelectionCase>
{
};

// The parser and CheckPageString must agree on what is valid, although only the parser is told the
// number of pages.
TEST_P(PageSelection, Parses)
{
    const auto result = parsePageSelection(QString::fromUtf8(GetParam().text), 5);
    // Has to end the test on a mismatch: the page list below may only be read from a result that
    // has a value.
    ASSERT_EQ(result.has_value(), GetParam().valid);
    if (result) {
        EXPECT_EQ(*result, GetParam().pages);
    }
    EXPECT_EQ(CheckPageString(QString::fromUtf8(GetParam().text)) == kOk, GetParam().valid);
}

// Empty or blank text selects every page. An open range runs to the end of the document: "4-" of
// five pages gives the indices 3 and 4. A repeated page counts once, as in "2, 2". "9" is well
// formed and so valid, but selects nothing in five pages, whereas page 0, a backward range, an
// empty entry or a lone "-" is refused.
INSTANTIATE_TEST_SUITE_P(
    Selections, PageSelection,
    ::testing::Values(SelectionCase{"", true, {0, 1, 2, 3, 4}}, SelectionCase{"        ", true, {0, 1, 2, 3, 4}},
                      SelectionCase{"1-3,5", true, {0, 1, 2, 4}}, SelectionCase{"4-", true, {3, 4}},
                      SelectionCase{"-2", true, {0, 1}}, SelectionCase{"2, 2", true, {1}}, SelectionCase{"9", true, {}},
                      SelectionCase{"0", false, {}}, SelectionCase{"3-1", false, {}}, SelectionCase{"a", false, {}},
                      SelectionCase{"1,,2", false, {}}, SelectionCase{"-", false, {}}));

// Positions are in tenths of a millimetre, A4 being 2100 wide, and are given relative to the
// margins; the recorded ones are relative to the edge of the paper.
TEST(OplLayout, TextCountsFromTheMarginsAndAlignsBetweenThem)
{
    Doc d;
    ASSERT_EQ(NewPage(d), kOk);
    // The order is left, top, right, bottom. Left 100 and top 200 are therefore the offset that
    // the recorded positions below show.
    ASSERT_EQ(SetMargins(d, 100, 200, 150, 100), kOk);
    ASSERT_EQ(SelectFont(d, QStringLiteral("Arial"), 35, 48, 0), kOk);
    ASSERT_EQ(TextAbsolute(d, 0, 0, QStringLiteral("Links")), kOk);
    ASSERT_EQ(TextFormatted(d, 60, kAlignRight, QStringLiteral("Rechts")), kOk);
    ASSERT_EQ(TextFormatted(d, 60, kAlignCenter, QStringLiteral("Mitte")), kOk);
    ASSERT_EQ(Line(d, 0, 130, 1700, 130), kOk);

    const auto pages = recordDocument(d);
    ASSERT_EQ(pages.size(), 1u);
    const RecordedPage &p = pages[0];
    const RecordedItem *left = p.findText(QStringLiteral("Links"));
    ASSERT_TRUE(left);
    EXPECT_EQ(left->x1, 100);
    EXPECT_EQ(left->y1, 200);
    EXPECT_EQ(left->font, (FontSpec{QStringLiteral("Arial"), 35, 0}));
    const RecordedItem *right = p.findText(QStringLiteral("Rechts"));
    ASSERT_TRUE(right);
    EXPECT_EQ(right->y1, 260);
    EXPECT_NEAR(right->x2, 2100 - 150, 1); // ends at the right margin
    const RecordedItem *mid = p.findText(QStringLiteral("Mitte"));
    ASSERT_TRUE(mid);
    // The middle of the space between the margins, not of the paper: 2100 - 100 - 150 = 1850 wide,
    // half of it 925, plus the left margin gives 1025. The tolerance leaves room for rounding the
    // text's width.
    EXPECT_NEAR((mid->x1 + mid->x2) / 2.0, 100 + (2100 - 100 - 150) / 2.0, 1.5);
    // The line was drawn last and the document has no footer, so it is the last item. Both ends
    // move by the margins: 0 to 100, 1700 to 1800, and y from 130 to 330.
    const RecordedItem &line = p.items.back();
    EXPECT_EQ(line.kind, RecordedItem::Line);
    EXPECT_EQ(std::vector<int>({line.x1, line.y1, line.x2, line.y2}), std::vector<int>({100, 330, 1800, 330}));
}

// Header and footer are drawn once, before there is a page, and are repeated on each page when the
// document is rendered. That is why "%s" and "%g" are resolved only then and not when the text is
// added.
TEST(OplLayout, HeaderAndFooterRepeatWithPageNumbers)
{
    Doc d;
    HeaderMode(d);
    TextAbsolute(d, 0, 0, QStringLiteral("Kopf"));
    FooterMode(d);
    TextFormatted(d, 2480, kAlignRight, QStringLiteral("Seite: %s von %g"));
    // Leaves the footer; without this the lines below would be added to it instead of to the
    // pages.
    PageMode(d);
    for (int i = 0; i < 3; ++i) {
        NewPage(d);
        TextAbsolute(d, 0, 210, QStringLiteral("Zeile %1").arg(i + 1));
    }
    ASSERT_EQ(CountPages(d), 3);
    const auto pages = recordDocument(d);
    ASSERT_EQ(pages.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        // The header comes first, then the page's own text, then the footer, in the order the page
        // is rendered.
        const std::vector<QString> expected = {QStringLiteral("Kopf"), QStringLiteral("Zeile %1").arg(i + 1),
                                               QStringLiteral("Seite: %1 von 3").arg(i + 1)};
        EXPECT_EQ(pages[size_t(i)].texts(), expected);
    }
    // Default frame of the lists: margins 200, 100, 200, 100 on A4 portrait.
    EXPECT_EQ(pages[0].setup, (PageSetup{}));
    EXPECT_EQ(pages[0].findText(QStringLiteral("Kopf"))->x1, 200);
}

// A new page starts with the set-up of the page before it, but each page keeps its own copy:
// changing the second leaves the first as it was.
TEST(OplLayout, PageSetupAppliesToTheCurrentPageAndTheOnesAfter)
{
    Doc d;
    NewPage(d);
    // Orientation 2 is landscape and swaps the sides of A4 to 2970 by 2100.
    ASSERT_EQ(SelectPaperformat(d, 9, 2), kOk);
    ASSERT_EQ(SetMargins(d, 100, 200, 100, 100), kOk);
    HideHeader(d);
    NewPage(d);
    // Page 1 has taken over the hidden header, so it must be switched on again; page 0 stays
    // without one.
    ShowHeader(d);
    const Document *doc = document(d);
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->page(0).setup.width, 2970);
    EXPECT_EQ(doc->page(0).setup.height, 2100);
    EXPECT_FALSE(doc->page(0).setup.showHeader);
    EXPECT_EQ(doc->page(1).setup.left, 100);
    EXPECT_EQ(doc->page(1).setup.width, 2970);
    EXPECT_TRUE(doc->page(1).setup.showHeader);
    // The width between the side margins of the current page: 2970 - 100 - 100 = 2770.
    EXPECT_EQ(GetWidth(d), 2970 - 200);
}

TEST(OplLayout, FontHeightFitsTheListRowPitch)
{
    // 35 is body text at 50 per row, 44 rows a page: a row must not reach into the next.
    Doc d;
    SelectFont(d, QStringLiteral("Arial"), 35, 48, 0);
    const int h = GetTextHeight(d, QStringLiteral("Ägypten"));
    // The height covers the whole line of the font and so is more than the 35 asked for; up to 50
    // it still fits the row.
    EXPECT_GT(h, 35);
    EXPECT_LE(h, 50);
    // The face is found whatever its case. QFontInfo names the font really used, so this needs
    // Liberation Sans on the machine, the one that stands for Arial.
    EXPECT_EQ(QFontInfo(qtFont(FontSpec{QStringLiteral("ARIAL"), 35, 0})).family(), QStringLiteral("Liberation Sans"));
    // Measuring counts "&&" once.
    EXPECT_EQ(GetTextWidth(d, QStringLiteral("A && B")), GetTextWidth(d, QStringLiteral("A & B")));
}

// The bits combine freely: bold with italic must not switch on underline. The bare numbers 4 and 8
// pin the values that callers pass without the constants.
TEST(OplLayout, StylesAreBitsOfBoldStrikeUnderlineItalic)
{
    const QFont f = qtFont(FontSpec{QStringLiteral("Arial"), 50, kStyleBold | kStyleItalic});
    EXPECT_TRUE(f.bold());
    EXPECT_TRUE(f.italic());
    EXPECT_FALSE(f.underline());
    EXPECT_TRUE(qtFont(FontSpec{QStringLiteral("Arial"), 20, 4}).underline());
    EXPECT_TRUE(qtFont(FontSpec{QStringLiteral("Arial"), 50, 8}).italic());
    // The height of a FontSpec is taken as the pixel size one to one.
    EXPECT_EQ(qtFont(FontSpec{QStringLiteral("Arial"), 35, 0}).pixelSize(), 35);
}

// Rows and columns count from 1. The size queries answer in the coordinates given to Table,
// without the margins, while the recorded cell has them added.
TEST(OplLayout, TableCellsAndBorders)
{
    Doc d;
    NewPage(d);
    const int t = Table(d, 100, 100, 2, 2);
    ASSERT_GT(t, 0);
    EXPECT_EQ(SetCellWidth(d, t, 1, 300), kOk);
    EXPECT_EQ(SetCellWidth(d, t, 2, 500), kOk);
    EXPECT_EQ(SetCellHeight(d, t, 2, 80), kOk);
    EXPECT_EQ(SetCell(d, t, 2, 2, kAlignRight, QStringLiteral("Meier & Co"), 1), kOk);
    // The table has two rows and two columns, so an index of 3 is refused and the cell's text is
    // not drawn.
    EXPECT_EQ(SetCell(d, t, 3, 1, kAlignLeft, QStringLiteral("x"), 0), kErrorArgument);
    EXPECT_EQ(GetTableRight(d, t), 100 + 800);
    // The first row was given no height and keeps the default of 50, the second has 80: 100 + 50 +
    // 80 = 230.
    EXPECT_EQ(GetTableBottom(d, t), 100 + 50 + 80);
    const auto pages = recordDocument(d);
    const RecordedItem *cell = pages[0].findText(QStringLiteral("Meier & Co"));
    ASSERT_TRUE(cell);
    // Left margin 200, table at 100, first column 300 and 10 of space inside the cell: 610.
    EXPECT_EQ(cell->x1, 200 + 100 + 300 + 10);
    // Top margin 100, table at 100 and the first row of 50: 250.
    EXPECT_EQ(cell->y1, 100 + 100 + 50);
    EXPECT_EQ(cell->font.style, 1);
    EXPECT_EQ(cell->alignment, kAlignRight);
}

struct ErrorCase
{
    const char *what;
    // Gets the handle of a new document without pages and returns the library's code; the case of
    // the unknown handle ignores it.
    std::function<int(int)> call;
    int code;
};

// No case has a page, so those expecting another code than kErrorNoPage also show that this check
// comes first: alignment 0 is an argument error even where there is no page to write on. Margins
// of 1200 on both sides make 2400, more than the 2100 of the paper.
TEST(OplErrors, CodesOfTheLibrary)
{
    const std::vector<ErrorCase> cases = {
        {"text before the first page", [](int d) { return TextAbsolute(d, 0, 0, QStringLiteral("x")); }, kErrorNoPage},
        {"line before the first page", [](int d) { return Line(d, 0, 0, 1, 1); }, kErrorNoPage},
        {"unknown handle", [](int) { return TextAbsolute(987654, 0, 0, QStringLiteral("x")); }, kErrorHandle},
        {"paper code", [](int d) { return SelectPaperformat(d, 77, 1); }, kErrorArgument},
        {"orientation", [](int d) { return SelectPaperformat(d, 9, 3); }, kErrorArgument},
        {"alignment", [](int d) { return TextFormatted(d, 0, 0, QStringLiteral("x")); }, kErrorArgument},
        {"margins wider than the paper", [](int d) { return SetMargins(d, 1200, 0, 1200, 0); }, kErrorArgument},
        {"font height", [](int d) { return SelectFont(d, QStringLiteral("Arial"), 0, 48, 0); }, kErrorFont},
        {"pen style", [](int d) { return SelectPen(d, 9, 1); }, kErrorArgument},
        {"bitmap handle", [](int d) { return Bitmap(d, 0, 0, 42); }, kErrorUnsupported},
        {"bitmap file", [](int d) { return DIBitmap(d, 0, 0, QStringLiteral("/nonexistent.bmp")); }, kErrorBitmap},
        {"printing an empty document",
         [](int d) { return PrintToFile(d, QStringLiteral("/tmp/x.pdf"), {}, 1, nullptr); }, kErrorEmpty},
    };
    for (const ErrorCase &c : cases) {
        // A new document for each case, so that no call depends on what the one before it left
        // behind.
        Doc d;
        EXPECT_EQ(c.call(d), c.code) << c.what;
        EXPECT_FALSE(GetErrorMsg(c.code).isEmpty());
    }
    EXPECT_EQ(GetErrorMsg(kErrorCancelled), QStringLiteral("Abbruch durch den Benutzer."));
}

TEST(OplErrors, InjectedFaultHitsTheNamedCallOnce)
{
    Doc d;
    NewPage(d);
    // The last argument is the number of calls let through before the fault: the first succeeds,
    // the second returns 7, and the fault is then used up.
    faults::inject("TextAbsolute", 7, 1);
    EXPECT_EQ(TextAbsolute(d, 0, 0, QStringLiteral("a")), kOk);
    EXPECT_EQ(TextAbsolute(d, 0, 0, QStringLiteral("b")), 7);
    EXPECT_EQ(TextAbsolute(d, 0, 0, QStringLiteral("c")), kOk);
    // The call that failed must have drawn nothing.
    EXPECT_EQ(recordDocument(d)[0].texts(), (std::vector<QString>{QStringLiteral("a"), QStringLiteral("c")}));
    faults::inject("NewDocument", 1);
    // NewDocument returns a handle and not an error code, so its failure shows as 0, which is no
    // valid handle.
    EXPECT_EQ(NewDocument(QStringLiteral("x")), 0);
    // Faults belong to the library and not to a document; one left over would strike a later test.
    faults::clear();
}

TEST(OplDocuments, HandlesAreFreedOnce)
{
    const int h = NewDocument(QStringLiteral("Einmal"));
    ASSERT_GT(h, 0);
    EXPECT_EQ(document(h)->name(), QStringLiteral("Einmal"));
    EXPECT_EQ(FreeDocument(h), kOk);
    // A freed handle is treated like an unknown one, so freeing twice is an error code and not a
    // second delete.
    EXPECT_EQ(FreeDocument(h), kErrorHandle);
    EXPECT_EQ(document(h), nullptr);
    // The count has no error code for an unknown handle and answers 0, the same as for a document
    // without pages.
    EXPECT_EQ(CountPages(h), 0);
}

// A finished page is kept packed: it reads back op for op as drawn, whatever the text
// (Latin-1, beyond it, empty, placeholders), the colours, positions and drawing state.
TEST(OplDocuments, AFinishedPageReadsBackAsDrawn)
{
    // Puts every compared field of an op into one line, so a difference shows the whole op. The
    // text goes in last: QString::arg replaces the lowest marker left, and an earlier text with
    // "%1" in it would be changed by the arguments after it.
    const auto describe = [](const Page &page) {
        QStringList out;
        for (const Op &op : page.ops)
            out << QStringLiteral("%1 %2,%3,%4,%5 a%6 f%7 p%8 b%9 c%10 i%11 t%12 %13 [%14]")
                       .arg(int(op.kind))
                       .arg(op.x1)
                       .arg(op.y1)
                       .arg(op.x2)
                       .arg(op.y2)
                       .arg(op.alignment)
                       .arg(op.fontIndex)
                       .arg(op.penIndex)
                       .arg(op.brushIndex)
                       .arg(op.textColor.isValid() ? op.textColor.name(QColor::HexArgb) : QStringLiteral("-"))
                       .arg(op.imageIndex)
                       .arg(op.tableIndex)
                       .arg(op.hasPlaceholder)
                       .arg(op.text);
        return out;
    };
    Doc d;
    NewPage(d);
    TextAbsolute(d, 0, 0, QStringLiteral("Müller & Söhne"));
    SelectFont(d, QStringLiteral("Arial"), 50, 48, kStyleBold | kStyleItalic);
    SelectColorRGB(d, 200, 10, 30);
    TextAbsolute(d, -40, 2400, QStringLiteral("12,29 € – Łódź"));
    TextFormatted(d, 60, kAlignRight, QStringLiteral("Seite: %s von %g"));
    SelectPen(d, kPenDash, 3);
    Line(d, 0, 130, 1700, 130);
    SelectColor(d, 0);
    Ellipse(d, 1700, 300, 100, 50);
    // An empty text still makes an op of its own, which must not get lost in packing.
    TextArea(d, 10, 20, 300, 400, kAlignLeft, QString());
    TextAbsolute(d, 123456, 7, QString(3000, QLatin1Char('x')));
    const Document *doc = document(d);
    ASSERT_TRUE(doc);
    // Taken while the page is still open, as the measure for the packed one.
    const QStringList drawn = describe(doc->page(0));
    // Seven drawing calls make seven ops; choosing a font, pen or colour adds none and shows only
    // in the fields of the ops that follow.
    ASSERT_EQ(drawn.size(), 7) << drawn.join(QLatin1Char('\n')).toStdString();
    // Starting the next page finishes the first one and packs it.
    NewPage(d);
    TextAbsolute(d, 0, 0, QStringLiteral("zweite"));
    NewPage(d);
    EXPECT_EQ(describe(doc->page(0)), drawn);
    ASSERT_EQ(doc->page(1).ops.size(), 1u);
    EXPECT_EQ(doc->page(1).ops[0].text, QStringLiteral("zweite"));
    // The last page is still open and has nothing drawn on it, so nothing of the earlier pages may
    // show up there.
    EXPECT_TRUE(doc->page(2).ops.empty());
}
