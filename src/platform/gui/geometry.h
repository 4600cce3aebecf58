// Points, sizes and rectangles of the GUI layer. Window coordinates run y-up from the
// bottom-left corner of the owner's canvas, as the class library gives origins; the
// conversion to Qt's y-down pixels lives here and nowhere else.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class POINT
{
public:
    POINT() = default;
    POINT(int x, int y) : m_x(x), m_y(y) {}
    int X() const { return m_x; }
    int Y() const { return m_y; }
    void X(int x) { m_x = x; }
    void Y(int y) { m_y = y; }
    friend bool operator==(const POINT &, const POINT &) = default;

private:
    int m_x = 0;
    int m_y = 0;
};

class DIMENSION
{
public:
    DIMENSION() = default;
    DIMENSION(int width, int height) : m_width(width), m_height(height) {}
    int WIDTH() const { return m_width; }
    int HEIGHT() const { return m_height; }
    void WIDTH(int w) { m_width = w; }
    void HEIGHT(int h) { m_height = h; }
    QSize toQSize() const { return QSize(m_width, m_height); }
    static DIMENSION from(QSize s) { return DIMENSION(s.width(), s.height()); }
    friend bool operator==(const DIMENSION &, const DIMENSION &) = default;

private:
    int m_width = 0;
    int m_height = 0;
};

// Origin (bottom-left, y-up) and extent.
class BOUNDINGBOX
{
public:
    BOUNDINGBOX() = default;
    BOUNDINGBOX(POINT origin, DIMENSION extent) : m_origin(origin), m_extent(extent) {}
    POINT ORIGIN() const { return m_origin; }
    DIMENSION EXTENT() const { return m_extent; }
    int LEFT() const { return m_origin.X(); }
    int BOTTOM() const { return m_origin.Y(); }
    int RIGHT() const { return m_origin.X() + m_extent.WIDTH(); }
    int TOP() const { return m_origin.Y() + m_extent.HEIGHT(); }
    int WIDTH() const { return m_extent.WIDTH(); }
    int HEIGHT() const { return m_extent.HEIGHT(); }
    bool PointInside(POINT p) const { return p.X() >= LEFT() && p.X() < RIGHT() && p.Y() >= BOTTOM() && p.Y() < TOP(); }
    friend bool operator==(const BOUNDINGBOX &, const BOUNDINGBOX &) = default;

private:
    POINT m_origin;
    DIMENSION m_extent;
};

namespace gui {

// y-up origin of a rectangle inside a canvas of the given height, and back.
inline POINT toYUp(const QRect &r, int canvasHeight)
{
    return POINT(r.x(), canvasHeight - r.y() - r.height());
}
inline QPoint fromYUp(POINT origin, int height, int canvasHeight)
{
    return QPoint(origin.X(), canvasHeight - origin.Y() - height);
}

} // namespace gui
