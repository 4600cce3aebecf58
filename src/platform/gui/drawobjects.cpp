// Painting the drawing objects.
#include "platform/gui/drawobjects.h"

#include <QFontMetrics>
#include <QPainter>

// Paints each object with the pen, brush, font or colour it holds, after turning its y-up position
// into Qt's y-down one. Rectangles go through qtRect, while lines and texts flip their own points.
// The flip depends on the canvas height passed in, so that must be the height of the surface being
// painted.
QRect DRAWOBJECT::qtRect(int canvasHeight) const
{
    const QPoint topLeft = gui::fromYUp(m_origin, m_size.HEIGHT(), canvasHeight);
    return QRect(topLeft, m_size.toQSize());
}

void RECTANGLEOBJECT::paint(QPainter &painter, int canvasHeight) const
{
    const QRect r = qtRect(canvasHeight);
    if (m_brush)
        painter.fillRect(r, m_brush->toQBrush());
    if (m_pen && r.width() > 0 && r.height() > 0) {
        painter.setPen(m_pen->toQPen());
        painter.setBrush(Qt::NoBrush);
        // Qt's outline with a one-pixel pen reaches one pixel past the rectangle's size, so a 10
        // by 10 box is drawn as 9 by 9 to stay inside.
        painter.drawRect(r.adjusted(0, 0, -1, -1));
    }
}

void LINEOBJECT::paint(QPainter &painter, int canvasHeight) const
{
    painter.setPen(m_pen ? m_pen->toQPen() : QPen(Qt::black));
    const POINT a = ORIGIN();
    const POINT b(a.X() + SIZE().WIDTH(), a.Y() + SIZE().HEIGHT());
    // Row 0 is the bottom pixel row: on a canvas 100 high, y 0 becomes 99.
    painter.drawLine(QPoint(a.X(), canvasHeight - 1 - a.Y()), QPoint(b.X(), canvasHeight - 1 - b.Y()));
}

void TEXTOBJECT::paint(QPainter &painter, int canvasHeight) const
{
    const QFont f = m_font ? m_font->toQFont() : painter.font();
    painter.setFont(f);
    painter.setPen(m_color ? m_color->toQColor() : QColor(Qt::black));
    const QFontMetrics fm(f);
    // The box's bottom sits at the origin; the baseline a descent above it.
    painter.drawText(QPoint(ORIGIN().X(), canvasHeight - ORIGIN().Y() - fm.descent()), m_text);
}
