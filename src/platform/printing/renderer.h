// Renders recorded pages onto a canvas: a QPainter (printer, PDF, preview) or a recorder
// for layout tests. Margins, alignment and the page placeholders are resolved here, so
// every output of one document shows the same page.
#pragma once

#include "platform/printing/document.h"

#include <QFont>
#include <QRect>
#include <QString>

class QPainter;

namespace opl {

// Output text of a recorded text: "&&" prints as "&", "%%" as "%", and with placeholders
// "%s" as the page number and "%g" as the page count. Any other character, a lone "&" or
// "%" included, prints as it stands.
QString resolveText(const QString &raw, int page, int pageCount, bool placeholders = true);
// True when the text holds "%s" or "%g" that resolveText would replace.
bool hasPlaceholders(const QString &raw);

// The Qt font for a selected font: "Arial" is drawn with the metric-compatible
// Liberation Sans (Times New Roman and Courier New likewise); the pixel size is the
// height in tenths of a millimetre, so it is drawn at that height in our page units.
QFont qtFont(const FontSpec &spec);
// Width and height of the output text in tenths of a millimetre (placeholders kept as
// written, "&&" counted once).
int textWidth(const FontSpec &spec, const QString &raw);
int textHeight(const FontSpec &spec, const QString &raw);
// Number of leading characters of the output text that fit into the width.
int textFit(const FontSpec &spec, const QString &raw, int width);

// Where rendering goes. Coordinates are absolute on the paper, tenths of a millimetre.
class Canvas
{
public:
    virtual ~Canvas() = default;
    virtual void beginPage(const PageSetup &setup) = 0;
    virtual void endPage() {}
    // Text with its top-left corner at (x, y).
    virtual void text(int x, int y, const QString &text, const FontSpec &font, QColor color) = 0;
    // Text wrapped into a box with its alignment (kAlignLeft...).
    virtual void textBox(const QRect &box, int alignment, const QString &text, const FontSpec &font, QColor color) = 0;
    virtual void line(int x1, int y1, int x2, int y2, const PenSpec &pen) = 0;
    virtual void rect(const QRect &r, const PenSpec &pen, const BrushSpec &brush) = 0;
    virtual void ellipse(const QRect &r, const PenSpec &pen, const BrushSpec &brush) = 0;
    virtual void image(const QRect &r, const QImage &image) = 0;
};

// Draws page `index` (0-based) of the document with its header and footer.
void renderPage(const Document &doc, int index, Canvas &canvas);

// A canvas over a painter whose logical unit is a tenth of a millimetre.
class PainterCanvas : public Canvas
{
public:
    explicit PainterCanvas(QPainter &painter) : m_painter(painter) {}
    void beginPage(const PageSetup &) override {}
    void text(int x, int y, const QString &text, const FontSpec &font, QColor color) override;
    void textBox(const QRect &box, int alignment, const QString &text, const FontSpec &font, QColor color) override;
    void line(int x1, int y1, int x2, int y2, const PenSpec &pen) override;
    void rect(const QRect &r, const PenSpec &pen, const BrushSpec &brush) override;
    void ellipse(const QRect &r, const PenSpec &pen, const BrushSpec &brush) override;
    void image(const QRect &r, const QImage &image) override;

private:
    QPainter &m_painter;
};

} // namespace opl
