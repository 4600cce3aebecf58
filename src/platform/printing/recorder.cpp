/*
 * Implements a canvas that stores each drawing call as an item instead of painting it.
 * recordDocument passes one such canvas to renderPage for page after page and returns the
 * collected pages. beginPage opens a page and the other calls append to the last one, so it must
 * come before any of them: back() on an empty vector is undefined.
 */
#include "platform/printing/recorder.h"

#include "platform/printing/opl.h"

namespace opl {

std::vector<QString> RecordedPage::texts() const
{
    std::vector<QString> out;
    for (const RecordedItem &item : items)
        if (item.kind == RecordedItem::Text || item.kind == RecordedItem::TextBox)
            out.push_back(item.text);
    return out;
}

// Compares the whole string, case included. The result points into items, so it is valid only
// while that vector stays unchanged.
const RecordedItem *RecordedPage::findText(const QString &text) const
{
    for (const RecordedItem &item : items)
        if ((item.kind == RecordedItem::Text || item.kind == RecordedItem::TextBox) && item.text == text)
            return &item;
    return nullptr;
}

void RecordingCanvas::beginPage(const PageSetup &setup)
{
    pages.push_back(RecordedPage{setup, {}});
}

void RecordingCanvas::text(int x, int y, const QString &text, const FontSpec &font, QColor color)
{
    RecordedItem item;
    item.kind = RecordedItem::Text;
    item.x1 = x, item.y1 = y;
    // A plain text call carries no size, so the far corner is measured from font and text.
    item.x2 = x + textWidth(font, text), item.y2 = y + textHeight(font, text);
    item.text = text;
    item.font = font;
    item.color = color;
    pages.back().items.push_back(std::move(item));
}

void RecordingCanvas::textBox(const QRect &box, int alignment, const QString &text, const FontSpec &font, QColor color)
{
    RecordedItem item;
    item.kind = RecordedItem::TextBox;
    // QRect::right() is left + width - 1, so a box at 100 with width 50 has right 149 and is
    // stored with x2 = 150.
    item.x1 = box.left(), item.y1 = box.top(), item.x2 = box.right() + 1, item.y2 = box.bottom() + 1;
    item.alignment = alignment;
    item.text = text;
    item.font = font;
    item.color = color;
    pages.back().items.push_back(std::move(item));
}

void RecordingCanvas::line(int x1, int y1, int x2, int y2, const PenSpec &pen)
{
    RecordedItem item;
    item.kind = RecordedItem::Line;
    item.x1 = x1, item.y1 = y1, item.x2 = x2, item.y2 = y2;
    item.pen = pen;
    pages.back().items.push_back(std::move(item));
}

static RecordedItem boxItem(RecordedItem::Kind kind, const QRect &r, const PenSpec &pen, const BrushSpec &brush)
{
    RecordedItem item;
    item.kind = kind;
    item.x1 = r.left(), item.y1 = r.top(), item.x2 = r.right() + 1, item.y2 = r.bottom() + 1;
    item.pen = pen;
    item.brush = brush;
    return item;
}

void RecordingCanvas::rect(const QRect &r, const PenSpec &pen, const BrushSpec &brush)
{
    pages.back().items.push_back(boxItem(RecordedItem::Rect, r, pen, brush));
}

void RecordingCanvas::ellipse(const QRect &r, const PenSpec &pen, const BrushSpec &brush)
{
    pages.back().items.push_back(boxItem(RecordedItem::Ellipse, r, pen, brush));
}

// Keeps only the target rectangle; the pixels are dropped.
void RecordingCanvas::image(const QRect &r, const QImage &)
{
    pages.back().items.push_back(boxItem(RecordedItem::Image, r, PenSpec{}, BrushSpec{}));
}

std::vector<RecordedPage> recordDocument(int doc)
{
    const Document *d = document(doc);
    if (!d)
        return {};
    RecordingCanvas canvas;
    for (int i = 0; i < d->pageCount(); ++i)
        renderPage(*d, i, canvas);
    // A member of a local object is not moved implicitly on return; without std::move all pages
    // would be copied.
    return std::move(canvas.pages);
}

} // namespace opl
