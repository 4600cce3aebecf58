// The print library's document: header, footer and pages recorded as display lists in
// tenths of a millimetre. Nothing is rendered while a form lays out; the renderer walks
// the lists afterwards, so "%s" and "%g" can take page number and page count.
#pragma once

#include "platform/printing/opl.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace opl {

// Paper and margins of one page. Margins are left, top, right, bottom; every position
// counts from the top-left corner inside the margins.
struct PageSetup
{
    int width = 2100; // A4 portrait, tenths of a millimetre
    int height = 2970;
    int left = 200; // the lists' frame: 1700 usable between the margins
    int top = 100;
    int right = 200;
    int bottom = 100;
    bool showHeader = true;
    bool showFooter = true;

    int innerWidth() const { return width - left - right; }
    int innerHeight() const { return height - top - bottom; }
    friend bool operator==(const PageSetup &, const PageSetup &) = default;
};

// Font style bits of SelectFont.
enum FontStyle : int {
    kStyleBold = 1,
    kStyleStrikeOut = 2,
    kStyleUnderline = 4,
    kStyleItalic = 8,
};

// A selected font. The height is the character (em) height in tenths of a millimetre.
struct FontSpec
{
    QString face = QStringLiteral("Arial");
    int height = 35;
    int style = 0;
    friend bool operator==(const FontSpec &, const FontSpec &) = default;
};

// Pen styles of SelectPen, as the Windows pen codes.
enum PenStyle : int { kPenSolid = 0, kPenDash = 1, kPenDot = 2, kPenDashDot = 3, kPenDashDotDot = 4, kPenNull = 5 };

struct PenSpec
{
    int style = kPenSolid;
    int width = 1; // tenths of a millimetre; 0 draws the thinnest line the device has
    QColor color = Qt::black;
    friend bool operator==(const PenSpec &, const PenSpec &) = default;
};

enum class BrushKind { Hollow, Solid, Pattern };
struct BrushSpec
{
    BrushKind kind = BrushKind::Hollow;
    int pattern = 0; // Windows hatch code 0..5 for Pattern
    QColor color = Qt::black;
    friend bool operator==(const BrushSpec &, const BrushSpec &) = default;
};

// A table placed on a page; cells may still change after it was placed.
struct TableCell
{
    QString text;
    int alignment = kAlignLeft;
    int fontIndex = -1; // the font in force when the cell was set
    QColor color = Qt::black;
};
struct TableData
{
    int x = 0;
    int y = 0;
    int columns = 0;
    int rows = 0;
    std::vector<int> widths;      // per column
    std::vector<int> heights;     // per row
    std::vector<TableCell> cells; // row-major
    // Border pen widths: outer left, top, right, bottom, inner horizontal, inner vertical.
    int border[6] = {1, 1, 1, 1, 1, 1};
    int penStyle = kPenSolid;
    int right() const;
    int bottom() const;
    TableCell &cell(int column, int row) { return cells[size_t(row) * size_t(columns) + size_t(column)]; }
    const TableCell &cell(int column, int row) const { return cells[size_t(row) * size_t(columns) + size_t(column)]; }
};

enum class OpKind { Text, TextFormatted, TextArea, Line, Rect, Ellipse, Image, Table };

// One drawing operation. Coordinates are relative to the inner corner of the page.
// Invariant: fontIndex, penIndex and brushIndex index the document's state tables.
struct Op
{
    OpKind kind = OpKind::Text;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int alignment = kAlignLeft;
    QString text; // still holds "%s", "%g", "%%" and "&&"
    bool hasPlaceholder = false;
    int fontIndex = 0;
    int penIndex = 0;
    int brushIndex = 0;
    QColor textColor = Qt::black;
    int imageIndex = -1; // Image
    int tableIndex = -1; // Table
};

struct Page
{
    PageSetup setup;
    std::vector<Op> ops;
};

enum class Mode { Page, Header, Footer };

class Document
{
public:
    explicit Document(QString name) : m_name(std::move(name)) {}

    const QString &name() const { return m_name; }
    Mode mode() const { return m_mode; }
    void setMode(Mode mode) { m_mode = mode; }

    // The setup new pages start with; changed with the current page's setup.
    PageSetup &pendingSetup() { return m_setup; }
    // The page drawing in page mode goes to; null before the first NewPage.
    Page *currentPage() { return m_setups.empty() ? nullptr : &m_open; }
    void newPage();
    int pageCount() const { return int(m_setups.size()); }
    // A finished page is kept packed, so a long list does not hold a display list per page:
    // this unpacks it (the current page comes as it stands).
    Page page(int index) const;
    // The bytes the finished pages are kept in.
    size_t finishedPageBytes() const { return m_packedBytes; }
    const PageSetup &pageSetup(int index) const
    {
        return size_t(index) + 1 == m_setups.size() ? m_open.setup : m_setups[size_t(index)];
    }

    // Appends to the list of the current mode. False in page mode before the first page.
    bool append(Op op);
    const std::vector<Op> &header() const { return m_header; }
    const std::vector<Op> &footer() const { return m_footer; }

    // Drawing state; the index forms are what Op stores.
    void setFont(const FontSpec &font);
    const FontSpec &font() const { return m_fonts[size_t(m_font)]; }
    int fontIndex() const { return m_font; }
    const FontSpec &fontAt(int index) const { return m_fonts[size_t(index)]; }
    void setPen(const PenSpec &pen);
    const PenSpec &pen() const { return m_pens[size_t(m_pen)]; }
    int penIndex() const { return m_pen; }
    const PenSpec &penAt(int index) const { return m_pens[size_t(index)]; }
    void setBrush(const BrushSpec &brush);
    const BrushSpec &brush() const { return m_brushes[size_t(m_brush)]; }
    int brushIndex() const { return m_brush; }
    const BrushSpec &brushAt(int index) const { return m_brushes[size_t(index)]; }
    QColor color() const { return m_color; }
    void setColor(QColor color) { m_color = color; }

    int addImage(QImage image);
    const QImage &imageAt(int index) const { return m_images[size_t(index)]; }
    int addTable(TableData table);
    TableData &tableAt(int index) { return m_tables[size_t(index)]; }
    const TableData &tableAt(int index) const { return m_tables[size_t(index)]; }
    int tableCount() const { return int(m_tables.size()); }

    // Printer chosen in the print dialog or by LoadDriver; empty means the default one.
    QString printerName;
    unsigned printerOptions[2] = {0, 0};
    bool driverFreed = false;

private:
    template <class T> static int intern(std::vector<T> &table, const T &value);

    QString m_name;
    Mode m_mode = Mode::Page;
    PageSetup m_setup;
    std::vector<PageSetup> m_setups; // per page; the last one's is m_open.setup
    // The ops of every page before the last, packed into m_blocks.
    struct PackedPage
    {
        uint32_t block = 0;
        uint32_t offset = 0;
        uint32_t size = 0;
    };
    void keep(const QByteArray &packed);
    std::vector<PackedPage> m_packed;
    std::vector<std::unique_ptr<char[]>> m_blocks;
    size_t m_blockSize = 0, m_blockUsed = 0;
    size_t m_packedBytes = 0;
    QByteArray m_scratch; // a page's ops before they are deflated
    Page m_open;
    std::vector<Op> m_header;
    std::vector<Op> m_footer;
    std::vector<FontSpec> m_fonts{FontSpec{}};
    std::vector<PenSpec> m_pens{PenSpec{}};
    std::vector<BrushSpec> m_brushes{BrushSpec{}};
    int m_font = 0, m_pen = 0, m_brush = 0;
    QColor m_color = Qt::black;
    std::vector<QImage> m_images;
    std::vector<TableData> m_tables;
};

} // namespace opl
