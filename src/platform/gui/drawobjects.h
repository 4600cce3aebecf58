// Drawing objects of a window's canvas: rectangles, lines and texts placed in the
// window's y-up pixel coordinates. A window keeps what it was asked to DRAW and paints
// it after its background, so an object changed and drawn again shows its new state.
#pragma once

#include "platform/gui/geometry.h"
#include "platform/gui/graphics.h"

class QPainter;

class DRAWOBJECT : public rt::Object
{
public:
    DRAWOBJECT(POINT origin, DIMENSION size) : m_origin(origin), m_size(size) {}
    QString className() const override { return QStringLiteral("DRAWOBJECT"); }
    POINT ORIGIN() const { return m_origin; }
    void ORIGIN(POINT p) { m_origin = p; }
    DIMENSION SIZE() const { return m_size; }
    void SIZE(DIMENSION d) { m_size = d; }
    BOUNDINGBOX BOUNDINGBOX_() const { return ::BOUNDINGBOX(m_origin, m_size); }
    // Paints the object on a canvas of the given height (y-up to Qt's y-down).
    virtual void paint(QPainter &painter, int canvasHeight) const = 0;

protected:
    // The object's rectangle in Qt's coordinates.
    QRect qtRect(int canvasHeight) const;

private:
    POINT m_origin;
    DIMENSION m_size;
};
using DrawObjectRef = std::shared_ptr<DRAWOBJECT>;

class RECTANGLEOBJECT : public DRAWOBJECT
{
public:
    RECTANGLEOBJECT(POINT origin, DIMENSION size, std::shared_ptr<PEN> pen = {}, BrushRef brush = {})
        : DRAWOBJECT(origin, size), m_pen(std::move(pen)), m_brush(std::move(brush))
    {
    }
    QString className() const override { return QStringLiteral("RECTANGLEOBJECT"); }
    void PEN(std::shared_ptr<::PEN> pen) { m_pen = std::move(pen); }
    void BRUSH(BrushRef brush) { m_brush = std::move(brush); }
    void paint(QPainter &painter, int canvasHeight) const override;

private:
    std::shared_ptr<::PEN> m_pen;
    BrushRef m_brush;
};

class LINEOBJECT : public DRAWOBJECT
{
public:
    LINEOBJECT(POINT from, POINT to, std::shared_ptr<PEN> pen = {})
        : DRAWOBJECT(from, DIMENSION(to.X() - from.X(), to.Y() - from.Y())), m_pen(std::move(pen))
    {
    }
    QString className() const override { return QStringLiteral("LINEOBJECT"); }
    void paint(QPainter &painter, int canvasHeight) const override;

private:
    std::shared_ptr<::PEN> m_pen;
};

class TEXTOBJECT : public DRAWOBJECT
{
public:
    // `origin` is the bottom-left of the text's box.
    TEXTOBJECT(POINT origin, const QString &text, FontRef font = {}, std::shared_ptr<COLOR> color = {})
        : DRAWOBJECT(origin, DIMENSION()), m_text(text), m_font(std::move(font)), m_color(std::move(color))
    {
    }
    QString className() const override { return QStringLiteral("TEXTOBJECT"); }
    QString TEXT() const { return m_text; }
    void TEXT(const QString &text) { m_text = text; }
    void COLOR(std::shared_ptr<::COLOR> color) { m_color = std::move(color); }
    void FONT(FontRef font) { m_font = std::move(font); }
    void paint(QPainter &painter, int canvasHeight) const override;

private:
    QString m_text;
    FontRef m_font;
    std::shared_ptr<::COLOR> m_color;
};
