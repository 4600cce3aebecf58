/*
 * Turns the recorded operations of a page into drawing calls on a Canvas. renderPage opens the
 * page, sends header, body and footer through renderOps and closes it. renderOps shifts
 * margin-relative coordinates onto the paper, resolves the texts and fetches fonts, pens, brushes,
 * images and tables from the Document by index. PainterCanvas turns each call into painter
 * settings followed by one draw. Measuring and drawing both build their fonts with qtFont, so a
 * width measured for alignment belongs to the font that is drawn.
 */
#include "platform/printing/renderer.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>
#include <memory>
#include <unordered_map>

namespace opl {

// Scans left to right and consumes a recognised pair whole, so its second character cannot start
// another pair: "%%s" gives "%s", not "%" and a page number. On page 3 of 12, "%s/%g" gives
// "3/12".
QString resolveText(const QString &raw, int page, int pageCount, bool placeholders)
{
    QString out;
    out.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw[i];
        // After the last character this is a null QChar, which matches no pair, so a trailing "&"
        // or "%" is copied as it stands.
        const QChar next = i + 1 < raw.size() ? raw[i + 1] : QChar();
        if (c == u'&' && next == u'&') {
            out += u'&';
            ++i;
        } else if (c == u'%' && next == u'%') {
            out += u'%';
            ++i;
        } else if (placeholders && c == u'%' && next == u's') {
            out += QString::number(page);
            ++i;
        } else if (placeholders && c == u'%' && next == u'g') {
            out += QString::number(pageCount);
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}

bool hasPlaceholders(const QString &raw)
{
    for (qsizetype i = 0; i + 1 < raw.size(); ++i) {
        if (raw[i] != u'%')
            continue;
        const QChar next = raw[i + 1];
        if (next == u's' || next == u'g')
            return true;
        // Steps over the escaped pair just as resolveText does; otherwise the second "%" of "%%s"
        // would be taken for the start of a placeholder.
        if (next == u'%')
            ++i;
    }
    return false;
}

namespace {

// The comparison uses a trimmed lower-case copy, but a face without a mapping is returned exactly
// as given. An empty face gets the sans family.
QString mappedFamily(const QString &face)
{
    const QString f = face.trimmed().toLower();
    if (f.isEmpty() || f == u"arial" || f == u"helvetica" || f == u"ms sans serif")
        return QStringLiteral("Liberation Sans");
    if (f == u"times new roman" || f == u"times")
        return QStringLiteral("Liberation Serif");
    if (f == u"courier new" || f == u"courier")
        return QStringLiteral("Liberation Mono");
    if (f == u"arial narrow")
        return QStringLiteral("Liberation Sans Narrow");
    return face;
}

struct SpecHash
{
    // Specs that compare equal must hash equal, so a member may be mixed in here only if
    // FontSpec's == compares it too. Collisions cost time but do no harm, as the map then compares
    // the specs themselves.
    size_t operator()(const FontSpec &s) const noexcept
    {
        return qHash(s.face) ^ (size_t(s.height) << 8) ^ size_t(s.style);
    }
};

// Metrics are asked for every aligned text; building QFontMetricsF each time is the cost.
const QFontMetricsF &metrics(const FontSpec &spec)
{
    // No entry is removed and the metrics live on the heap, so a returned reference stays valid
    // while the map grows.
    static std::unordered_map<FontSpec, std::unique_ptr<QFontMetricsF>, SpecHash> cache;
    auto it = cache.find(spec);
    if (it == cache.end())
        it = cache.emplace(spec, std::make_unique<QFontMetricsF>(qtFont(spec))).first;
    return *it->second;
}

Qt::PenStyle qtPenStyle(int style)
{
    switch (style) {
    case kPenDash:
        return Qt::DashLine;
    case kPenDot:
        return Qt::DotLine;
    case kPenDashDot:
        return Qt::DashDotLine;
    case kPenDashDotDot:
        return Qt::DashDotDotLine;
    case kPenNull:
        return Qt::NoPen;
    default:
        return Qt::SolidLine;
    }
}

QPen qtPen(const PenSpec &spec)
{
    QPen pen(spec.color);
    pen.setStyle(qtPenStyle(spec.style));
    pen.setWidthF(spec.width <= 0 ? 0.0 : spec.width); // 0 is Qt's cosmetic hairline
    // A flat cap ends the stroke at its end point. Qt's default square cap would lengthen it by
    // half the pen width at both ends, 2 units each for a width of 4.
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

QBrush qtBrush(const BrushSpec &spec)
{
    switch (spec.kind) {
    case BrushKind::Hollow:
        return Qt::NoBrush;
    case BrushKind::Solid:
        return QBrush(spec.color);
    case BrushKind::Pattern: {
        // Windows hatch codes: horizontal, vertical, fdiagonal, bdiagonal, cross, diagcross.
        static const Qt::BrushStyle kHatch[] = {Qt::HorPattern,   Qt::VerPattern,   Qt::FDiagPattern,
                                                Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
        // A code outside 0 to 5 becomes the horizontal hatch, which keeps the index inside the
        // table.
        const int p = spec.pattern >= 0 && spec.pattern < 6 ? spec.pattern : 0;
        return QBrush(spec.color, kHatch[p]);
    }
    }
    return Qt::NoBrush;
}

int qtAlign(int alignment)
{
    switch (alignment) {
    case kAlignRight:
        return Qt::AlignRight;
    case kAlignCenter:
        return Qt::AlignHCenter;
    default:
        return Qt::AlignLeft;
    }
}

} // namespace

QFont qtFont(const FontSpec &spec)
{
    QFont font(mappedFamily(spec.face));
    // Qt accepts only pixel sizes above zero, so a zero or negative height is raised to 1.
    font.setPixelSize(std::max(1, spec.height));
    font.setBold(spec.style & kStyleBold);
    font.setItalic(spec.style & kStyleItalic);
    font.setUnderline(spec.style & kStyleUnderline);
    font.setStrikeOut(spec.style & kStyleStrikeOut);
    // Layout positions must not depend on the device the page is drawn on.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::PreferOutline);
    return font;
}

int textWidth(const FontSpec &spec, const QString &raw)
{
    // Page and count are unused while placeholders are off: "%s" is measured as two characters,
    // while "50%%" is measured as "50%".
    return int(std::lround(metrics(spec).horizontalAdvance(resolveText(raw, 0, 0, false))));
}

int textHeight(const FontSpec &spec, const QString &)
{
    // The font alone decides the height of one line; the text, and line breaks in it, play no
    // part.
    return int(std::lround(metrics(spec).height()));
}

int textFit(const FontSpec &spec, const QString &raw, int width)
{
    const QString text = resolveText(raw, 0, 0, false);
    const QFontMetricsF &m = metrics(spec);
    int n = 0;
    // Measures each prefix as a whole instead of adding up single characters, so kerning is
    // included. The result counts resolved characters: "A&&B" yields at most 3, so it must not be
    // used as an index into the raw text.
    while (n < text.size() && m.horizontalAdvance(text.left(n + 1)) <= width)
        ++n;
    return n;
}

namespace {

void renderOps(const Document &doc, const std::vector<Op> &ops, const PageSetup &setup, int page, int count,
               Canvas &canvas)
{
    // Recorded positions are relative to the margins; adding these offsets makes them absolute on
    // the paper.
    const int ox = setup.left;
    const int oy = setup.top;
    for (const Op &op : ops) {
        switch (op.kind) {
        case OpKind::Text:
        case OpKind::TextFormatted: {
            const FontSpec &font = doc.fontAt(op.fontIndex);
            const QString text = resolveText(op.text, page, count, op.hasPlaceholder);
            int x = op.x1;
            // Formatted text ignores its recorded x and is placed across the inner width. With an
            // inner width of 1900 and a text 300 wide, right alignment gives x = 1600 and centring
            // 800. The resolved text is measured, so the real page number counts.
            if (op.kind == OpKind::TextFormatted) {
                const int w = int(std::lround(metrics(font).horizontalAdvance(text)));
                if (op.alignment == kAlignRight)
                    x = setup.innerWidth() - w;
                else if (op.alignment == kAlignCenter)
                    x = (setup.innerWidth() - w) / 2;
                else
                    x = 0;
            }
            canvas.text(ox + x, oy + op.y1, text, font, op.textColor);
            break;
        }
        case OpKind::TextArea: {
            // x2 and y2 are the far corner. QRect includes its bottom-right point, hence the -1:
            // x1 = 100 and x2 = 300 give a right edge of 299 and a width of 200. Rectangles and
            // ellipses below follow the same rule.
            const QRect box(QPoint(ox + op.x1, oy + op.y1), QPoint(ox + op.x2 - 1, oy + op.y2 - 1));
            canvas.textBox(box, op.alignment, resolveText(op.text, page, count, op.hasPlaceholder),
                           doc.fontAt(op.fontIndex), op.textColor);
            break;
        }
        case OpKind::Line:
            canvas.line(ox + op.x1, oy + op.y1, ox + op.x2, oy + op.y2, doc.penAt(op.penIndex));
            break;
        case OpKind::Rect:
            canvas.rect(QRect(QPoint(ox + op.x1, oy + op.y1), QPoint(ox + op.x2 - 1, oy + op.y2 - 1)),
                        doc.penAt(op.penIndex), doc.brushAt(op.brushIndex));
            break;
        case OpKind::Ellipse:
            canvas.ellipse(QRect(QPoint(ox + op.x1, oy + op.y1), QPoint(ox + op.x2 - 1, oy + op.y2 - 1)),
                           doc.penAt(op.penIndex), doc.brushAt(op.brushIndex));
            break;
        case OpKind::Image:
            // Here x2 and y2 hold width and height, not a corner, so nothing is subtracted.
            canvas.image(QRect(ox + op.x1, oy + op.y1, op.x2, op.y2), doc.imageAt(op.imageIndex));
            break;
        case OpKind::Table: {
            const TableData &t = doc.tableAt(op.tableIndex);
            const PenSpec basePen = doc.penAt(op.penIndex);
            // Table rules take their colour from the operation's pen, their style from the table
            // and their width from the border entry being drawn.
            auto penOf = [&](int width) {
                PenSpec p = basePen;
                p.width = width;
                p.style = t.penStyle;
                return p;
            };
            const int x0 = ox + t.x, y0 = oy + t.y;
            const int x1 = ox + t.right(), y1 = oy + t.bottom();
            int cy = y0;
            for (int r = 0; r < t.rows; ++r) {
                int cx = x0;
                for (int c = 0; c < t.columns; ++c) {
                    const TableCell &cell = t.cell(c, r);
                    if (!cell.text.isEmpty()) {
                        constexpr int kPad = 10; // one millimetre inside the cell borders
                        const QRect box(cx + kPad, cy, t.widths[size_t(c)] - 2 * kPad, t.heights[size_t(r)]);
                        // A negative font index in a cell means the font of the table operation.
                        const FontSpec &font = doc.fontAt(cell.fontIndex < 0 ? op.fontIndex : cell.fontIndex);
                        // Placeholders are off for cells, so "%s" prints as written, while "&&"
                        // and "%%" still shrink to one character.
                        canvas.textBox(box, cell.alignment, resolveText(cell.text, page, count, false), font,
                                       cell.color);
                    }
                    cx += t.widths[size_t(c)];
                    // cx has already moved on, so the rule lies on the right edge of the column
                    // just handled. The last column draws none, as its edge belongs to the outer
                    // border.
                    if (c + 1 < t.columns && t.border[5] > 0)
                        canvas.line(cx, y0, cx, y1, penOf(t.border[5]));
                }
                cy += t.heights[size_t(r)];
                if (r + 1 < t.rows && t.border[4] > 0)
                    canvas.line(x0, cy, x1, cy, penOf(t.border[4]));
            }
            // The outer borders come after the cells and inner rules and so lie on top of them.
            // Entries 0 to 3 are left, top, right and bottom, 4 the rules between rows and 5 those
            // between columns; a width of 0 leaves the rule out.
            if (t.border[0] > 0)
                canvas.line(x0, y0, x0, y1, penOf(t.border[0]));
            if (t.border[1] > 0)
                canvas.line(x0, y0, x1, y0, penOf(t.border[1]));
            if (t.border[2] > 0)
                canvas.line(x1, y0, x1, y1, penOf(t.border[2]));
            if (t.border[3] > 0)
                canvas.line(x0, y1, x1, y1, penOf(t.border[3]));
            break;
        }
        }
    }
}

} // namespace

void renderPage(const Document &doc, int index, Canvas &canvas)
{
    const Page &page = doc.page(index);
    // The document counts pages from 0, the printed number from 1.
    const int number = index + 1;
    const int count = doc.pageCount();
    canvas.beginPage(page.setup);
    if (page.setup.showHeader)
        renderOps(doc, doc.header(), page.setup, number, count, canvas);
    renderOps(doc, page.ops, page.setup, number, count, canvas);
    if (page.setup.showFooter)
        renderOps(doc, doc.footer(), page.setup, number, count, canvas);
    canvas.endPage();
}

void PainterCanvas::text(int x, int y, const QString &text, const FontSpec &font, QColor color)
{
    m_painter.setFont(qtFont(font));
    m_painter.setPen(color);
    // drawText at a point expects the baseline, while the Canvas passes the top edge; the ascent
    // is the distance between them.
    m_painter.drawText(QPointF(x, y + metrics(font).ascent()), text);
}

void PainterCanvas::textBox(const QRect &box, int alignment, const QString &text, const FontSpec &font, QColor color)
{
    m_painter.setFont(qtFont(font));
    m_painter.setPen(color);
    m_painter.drawText(box, qtAlign(alignment) | Qt::AlignTop | Qt::TextWordWrap, text);
}

void PainterCanvas::line(int x1, int y1, int x2, int y2, const PenSpec &pen)
{
    m_painter.setPen(qtPen(pen));
    m_painter.drawLine(QPointF(x1, y1), QPointF(x2, y2));
}

void PainterCanvas::rect(const QRect &r, const PenSpec &pen, const BrushSpec &brush)
{
    m_painter.setPen(qtPen(pen));
    m_painter.setBrush(qtBrush(brush));
    // Built from width and height, so the outline ends on the recorded far corner again: left 100
    // and width 200 reach 300, although the QRect's right() is 299.
    m_painter.drawRect(QRectF(r.x(), r.y(), r.width(), r.height()));
}

void PainterCanvas::ellipse(const QRect &r, const PenSpec &pen, const BrushSpec &brush)
{
    m_painter.setPen(qtPen(pen));
    m_painter.setBrush(qtBrush(brush));
    m_painter.drawEllipse(QRectF(r.x(), r.y(), r.width(), r.height()));
}

void PainterCanvas::image(const QRect &r, const QImage &image)
{
    // The image is scaled to fill the rectangle, whatever its own proportions.
    m_painter.drawImage(QRectF(r), image);
}

} // namespace opl
