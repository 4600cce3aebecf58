// Recording backend for layout tests: renders a document like every other output, but
// keeps what would be drawn (absolute coordinates, fonts, resolved texts) instead.
#pragma once

#include "platform/printing/renderer.h"

#include <QString>

#include <vector>

namespace opl {

struct RecordedItem
{
    enum Kind { Text, TextBox, Line, Rect, Ellipse, Image } kind = Text;
    // Text: top-left corner in (x1, y1). Line: both ends. Boxes: corners (x2, y2 inclusive
    // edge + 1, so x2 - x1 is the width). Absolute on the paper, tenths of a millimetre.
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int alignment = kAlignLeft;
    QString text; // as printed: placeholders filled, "&&" once
    FontSpec font;
    PenSpec pen;
    BrushSpec brush;
    QColor color;
};

struct RecordedPage
{
    PageSetup setup;
    std::vector<RecordedItem> items;
    // The texts of the page in drawing order (handy for assertions).
    std::vector<QString> texts() const;
    // The first text item whose text equals `text`, or null.
    const RecordedItem *findText(const QString &text) const;
};

class RecordingCanvas : public Canvas
{
public:
    void beginPage(const PageSetup &setup) override;
    void text(int x, int y, const QString &text, const FontSpec &font, QColor color) override;
    void textBox(const QRect &box, int alignment, const QString &text, const FontSpec &font, QColor color) override;
    void line(int x1, int y1, int x2, int y2, const PenSpec &pen) override;
    void rect(const QRect &r, const PenSpec &pen, const BrushSpec &brush) override;
    void ellipse(const QRect &r, const PenSpec &pen, const BrushSpec &brush) override;
    void image(const QRect &r, const QImage &image) override;

    std::vector<RecordedPage> pages;
};

// Every page of the document behind the handle; empty for an unknown handle.
std::vector<RecordedPage> recordDocument(int doc);

} // namespace opl
