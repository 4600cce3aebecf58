// The document's finished pages: packed as they finish, they read back and render exactly as
// the open page did, on every kind of operation and across the blocks they are kept in; and
// a page of an address list stays small.
#include "platform/printing/document.h"
#include "platform/printing/recorder.h"
#include "platform/printing/renderer.h"

#include <QImage>

#include <gtest/gtest.h>

#include <climits>
#include <random>

using namespace opl;

namespace {

QString describe(const Op &op)
{
    return QStringLiteral("%1 %2,%3,%4,%5 a%6 f%7 p%8 b%9 c%10 i%11 t%12 %13 [%14]")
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
}

QStringList describe(const std::vector<Op> &ops)
{
    QStringList out;
    for (const Op &op : ops)
        out << describe(op);
    return out;
}

// What a canvas is given for a page, item by item.
QStringList rendered(const Document &doc, int page)
{
    RecordingCanvas canvas;
    renderPage(doc, page, canvas);
    QStringList out;
    for (const RecordedItem &item : canvas.pages.at(0).items)
        out << QStringLiteral("%1 %2,%3,%4,%5 a%6 [%7] %8/%9/%10 pen %11/%12/%13 brush %14/%15 %16")
                   .arg(int(item.kind))
                   .arg(item.x1)
                   .arg(item.y1)
                   .arg(item.x2)
                   .arg(item.y2)
                   .arg(item.alignment)
                   .arg(item.text, item.font.face)
                   .arg(item.font.height)
                   .arg(item.font.style)
                   .arg(item.pen.style)
                   .arg(item.pen.width)
                   .arg(item.pen.color.name(QColor::HexArgb))
                   .arg(int(item.brush.kind))
                   .arg(item.brush.color.name(QColor::HexArgb))
                   .arg(item.color.isValid() ? item.color.name(QColor::HexArgb) : QStringLiteral("-"));
    return out;
}

Op op(OpKind kind, int x1, int y1, int x2, int y2, const QString &text = {})
{
    Op o;
    o.kind = kind;
    o.x1 = x1, o.y1 = y1, o.x2 = x2, o.y2 = y2;
    o.text = text;
    o.hasPlaceholder = hasPlaceholders(text);
    return o;
}

// Every kind of operation with the values a packing could get wrong: negative and extreme
// positions, each state index, colours with alpha and none, texts beyond Latin-1, empty and
// long, placeholders, and a run of ops that repeat the one before.
std::vector<Op> everyKindOfOp(Document &doc)
{
    doc.setFont(FontSpec{QStringLiteral("Times New Roman"), 50, kStyleBold | kStyleItalic});
    const int bold = doc.fontIndex();
    doc.setPen(PenSpec{kPenDash, 3, QColor(10, 20, 30)});
    const int dashed = doc.penIndex();
    doc.setBrush(BrushSpec{BrushKind::Pattern, 4, QColor(200, 0, 0)});
    const int hatched = doc.brushIndex();
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::green);
    const int picture = doc.addImage(image);
    TableData table;
    table.x = 100, table.y = 1000, table.columns = 2, table.rows = 2;
    table.widths = {300, 400};
    table.heights = {60, 60};
    table.cells.resize(4);
    table.cells[0].text = QStringLiteral("Name");
    table.cells[3].text = QStringLiteral("12,29 €");
    table.cells[3].alignment = kAlignRight;
    const int grid = doc.addTable(table);

    std::vector<Op> ops;
    ops.push_back(op(OpKind::Text, 0, 0, 0, 0, QStringLiteral("Müller & Söhne")));
    ops.push_back(op(OpKind::Text, 0, 0, 0, 0, QStringLiteral("Müller & Söhne"))); // the same again
    ops.push_back(op(OpKind::Text, -40, 2400, 0, 0, QStringLiteral("12,29 € – Łódź 𝄞")));
    ops.back().fontIndex = bold;
    ops.back().textColor = QColor(200, 10, 30, 128);
    ops.push_back(op(OpKind::TextFormatted, 0, 2480, 0, 0, QStringLiteral("Seite: %s von %g")));
    ops.back().alignment = kAlignRight;
    ops.back().textColor = QColor(); // none: the canvas gets the invalid colour
    ops.push_back(op(OpKind::TextFormatted, 0, 60, 0, 0, QStringLiteral("100 %% sicher")));
    ops.back().alignment = kAlignCenter;
    ops.push_back(op(OpKind::TextArea, 10, 20, 300, 400, QString()));
    ops.push_back(op(OpKind::TextArea, 10, 500, 900, 800, QString(3000, QLatin1Char('x'))));
    ops.back().alignment = kAlignCenter;
    ops.push_back(op(OpKind::Line, 0, 130, 1700, 130));
    ops.back().penIndex = dashed;
    // The widest differences (beyond an int's range), with room for the page's origin the
    // renderer adds.
    constexpr int kFar = INT_MAX - 1000000;
    ops.push_back(op(OpKind::Line, kFar, -kFar, -kFar, kFar));
    ops.push_back(op(OpKind::Line, 0, 0, 0, 0));
    ops.push_back(op(OpKind::Rect, 100, 200, 700, 400));
    ops.back().penIndex = dashed;
    ops.back().brushIndex = hatched;
    ops.push_back(op(OpKind::Ellipse, 1700, 300, 1800, 350));
    ops.back().brushIndex = hatched;
    ops.push_back(op(OpKind::Image, 50, 60, 400, 300));
    ops.back().imageIndex = picture;
    ops.push_back(op(OpKind::Table, 0, 0, 0, 0));
    ops.back().tableIndex = grid;
    ops.back().fontIndex = bold;
    ops.push_back(op(OpKind::Text, 123456, 7, 0, 0, QStringLiteral("zurück auf Anfang")));
    for (Op &o : ops)
        EXPECT_TRUE(doc.append(o));
    return ops;
}

TEST(PackedPages, EveryKindOfOpReadsBackAndRendersAsOnTheOpenPage)
{
    Document doc(QStringLiteral("Packen"));
    doc.newPage();
    const std::vector<Op> drawn = everyKindOfOp(doc);
    ASSERT_EQ(doc.page(0).ops.size(), drawn.size());
    const QStringList open = rendered(doc, 0);
    ASSERT_GT(open.size(), int(drawn.size())); // the table draws cells and borders
    doc.newPage();
    doc.append(op(OpKind::Text, 5, 5, 0, 0, QStringLiteral("zweite Seite")));
    doc.newPage();

    EXPECT_EQ(describe(doc.page(0).ops).join(u'\n').toStdString(), describe(drawn).join(u'\n').toStdString());
    // The same items; only "%g" now counts three pages.
    QStringList expected = open;
    ASSERT_EQ(expected.filter(QStringLiteral("[Seite: 1 von 1]")).size(), 1);
    expected.replaceInStrings(QStringLiteral("[Seite: 1 von 1]"), QStringLiteral("[Seite: 1 von 3]"));
    EXPECT_EQ(rendered(doc, 0).join(u'\n').toStdString(), expected.join(u'\n').toStdString());
    ASSERT_EQ(doc.page(1).ops.size(), 1u);
    EXPECT_EQ(doc.page(1).ops[0].text, QStringLiteral("zweite Seite"));
    EXPECT_TRUE(doc.page(2).ops.empty());
    EXPECT_EQ(doc.pageCount(), 3);
}

// An address-list page: the rows of one page with the count lines under them.
void listPage(Document &doc, int first)
{
    static const char *const towns[] = {"56130 Bad Ems", "50667 Köln", "53111 Bonn", "40213 Düsseldorf"};
    doc.newPage();
    int y = 230;
    for (int row = 0; row < 43; ++row, y += 50) {
        const int n = first + row;
        doc.append(op(OpKind::Text, 100, y, 0, 0, QStringLiteral("Erika Mustermann-%1").arg(n)));
        doc.append(op(OpKind::Text, 600, y, 0, 0, QStringLiteral("Hauptstraße %1").arg(1 + n % 200)));
        doc.append(op(OpKind::Text, 1200, y, 0, 0, QString::fromUtf8(towns[n % 4])));
    }
    doc.append(op(OpKind::Text, 100, y + 50, 0, 0, QStringLiteral("Mitglieder auf dieser Seite:")));
    doc.append(op(OpKind::Text, 1560, y + 50, 0, 0, QStringLiteral("          43")));
}

TEST(PackedPages, PagesReadBackAcrossTheBlocksTheyAreKeptIn)
{
    // Enough pages to fill more than one block, then one page larger than a block (texts
    // that deflate does not shrink), then list pages again.
    Document doc(QStringLiteral("Liste"));
    std::vector<std::vector<Op>> expected;
    const auto finish = [&] { expected.push_back(doc.page(doc.pageCount() - 1).ops); };
    for (int page = 0; page < 3000; ++page) {
        if (page > 0)
            finish();
        listPage(doc, page * 43);
    }
    finish();
    doc.newPage();
    std::mt19937 random(7);
    for (int i = 0; i < 6000; ++i) {
        QString text(250, Qt::Uninitialized);
        for (QChar &c : text)
            c = QChar(char16_t(0x20 + random() % 0x5f));
        doc.append(op(OpKind::Text, i % 1700, i, 0, 0, text));
    }
    finish();
    listPage(doc, 0);
    finish();
    listPage(doc, 1);

    const size_t packed = doc.finishedPageBytes();
    EXPECT_GT(packed, size_t(2) << 20) << "the pages cross more than one block";
    ASSERT_EQ(size_t(doc.pageCount()), expected.size() + 1);
    for (int page : {0, 1, 1499, 2998, 2999, 3000, 3001})
        EXPECT_TRUE(describe(doc.page(page).ops) == describe(expected[size_t(page)])) << "page " << page;
    EXPECT_EQ(doc.page(3002).ops.size(), 43u * 3 + 2) << "the open page";
}

TEST(PackedPages, AFinishedListPageIsKeptInFewBytes)
{
    // A million members are 23,256 such pages: at 2 KB a page that is 46 MB.
    Document doc(QStringLiteral("Liste"));
    for (int page = 0; page < 101; ++page)
        listPage(doc, 100000 + page * 43);
    const double perPage = double(doc.finishedPageBytes()) / 100;
    EXPECT_LE(perPage, 2048.0);
    EXPECT_GT(perPage, 0.0);
}

} // namespace
