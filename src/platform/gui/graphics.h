// Graphic objects of the class library: colours, brushes, pens, fonts, pointers, icons
// and bitmaps. They are shared by reference (the forms hand the same brush to many
// controls), hence rt::Object and std::shared_ptr.
#pragma once

#include "platform/runtime/value.h"

#include <QBrush>
#include <QColor>
#include <QCursor>
#include <QFont>
#include <QIcon>
#include <QPen>
#include <QPixmap>

#include <memory>

// Predefined colour numbers of the class library, passed as the only constructor argument.
constexpr int COLORBLACK = 0;
constexpr int COLORBLUE = 1;
constexpr int COLORCYAN = 2;
constexpr int COLORGREEN = 3;
constexpr int COLORMAGENTA = 4;
constexpr int COLORRED = 5;
constexpr int COLORYELLOW = 6;
constexpr int COLORWHITE = 7;
constexpr int COLORDKGRAY = 8;
constexpr int COLORGRAY = 9;
constexpr int COLORLTGRAY = 10;

class COLOR : public rt::Object
{
public:
    COLOR() = default;
    // A predefined colour number (COLORBLACK ...); unknown numbers give black.
    explicit COLOR(int predefined);
    COLOR(int red, int green, int blue) : m_color(red, green, blue) {}
    explicit COLOR(QColor c) : m_color(c) {}
    QString className() const override { return QStringLiteral("COLOR"); }
    int RED() const { return m_color.red(); }
    int GREEN() const { return m_color.green(); }
    int BLUE() const { return m_color.blue(); }
    // The Windows COLORREF: 0x00BBGGRR.
    unsigned COLORREF() const;
    QColor toQColor() const { return m_color; }

private:
    QColor m_color = Qt::black;
};

class BRUSH : public rt::Object
{
public:
    BRUSH() : m_brush(Qt::NoBrush) {}
    explicit BRUSH(const COLOR &c) : m_brush(c.toQColor()) {}
    BRUSH(const COLOR &c, Qt::BrushStyle style) : m_brush(c.toQColor(), style) {}
    QString className() const override { return QStringLiteral("BRUSH"); }
    QBrush toQBrush() const { return m_brush; }
    QColor color() const { return m_brush.color(); }

private:
    QBrush m_brush;
};
using BrushRef = std::shared_ptr<BRUSH>;

class PEN : public rt::Object
{
public:
    PEN() = default;
    explicit PEN(const COLOR &c, int width = 1) : m_pen(c.toQColor(), width) {}
    QString className() const override { return QStringLiteral("PEN"); }
    QPen toQPen() const { return m_pen; }

private:
    QPen m_pen;
};

// A font as the class library names it: face, point size, bold, italic, underline.
class FONT : public rt::Object
{
public:
    FONT() = default;
    explicit FONT(const QString &face, int pointSize = 8, bool bold = false, bool italic = false);
    QString className() const override { return QStringLiteral("FONT"); }
    QString FACENAME() const { return m_face; }
    int POINTSIZE() const { return m_points; }
    bool BOLD() const { return m_bold; }
    bool ITALIC() const { return m_italic; }
    bool UNDERLINE() const { return m_underline; }
    void BOLD(bool on) { m_bold = on; }
    void ITALIC(bool on) { m_italic = on; }
    void UNDERLINE(bool on) { m_underline = on; }
    // The Qt font: the face mapped to an installed metric-compatible one, pixel size at 96 dpi.
    QFont toQFont() const;

private:
    QString m_face = QStringLiteral("MS Shell Dlg");
    int m_points = 8;
    bool m_bold = false;
    bool m_italic = false;
    bool m_underline = false;
};
using FontRef = std::shared_ptr<FONT>;

enum class PointerKind { Arrow, Hourglass, IBeam, Hand, Cross, Custom };

class POINTER : public rt::Object
{
public:
    POINTER() = default;
    explicit POINTER(PointerKind kind) : m_kind(kind) {}
    // A cursor from a resource image (":/cursors/<name>.png"); arrow when it is missing.
    POINTER(const QString &resourceName, QPoint hotSpot);
    QString className() const override { return QStringLiteral("POINTER"); }
    PointerKind kind() const { return m_kind; }
    QCursor toQCursor() const;

private:
    PointerKind m_kind = PointerKind::Arrow;
    QPixmap m_pixmap;
    QPoint m_hotSpot;
};

class ICON : public rt::Object
{
public:
    ICON() = default;
    // An icon from ":/icons/<name>.png" or ".ico"; empty when it is missing.
    explicit ICON(const QString &resourceName);
    explicit ICON(QIcon icon) : m_icon(std::move(icon)) {}
    QString className() const override { return QStringLiteral("ICON"); }
    bool isEmpty() const { return m_icon.isNull(); }
    QIcon toQIcon() const { return m_icon; }

private:
    QIcon m_icon;
};

class BITMAP : public rt::Object
{
public:
    BITMAP() = default;
    // A bitmap from ":/bitmaps/<name>.png" or ".bmp"; empty when it is missing.
    explicit BITMAP(const QString &resourceName);
    explicit BITMAP(QPixmap pixmap) : m_pixmap(std::move(pixmap)) {}
    QString className() const override { return QStringLiteral("BITMAP"); }
    bool isEmpty() const { return m_pixmap.isNull(); }
    QPixmap toQPixmap() const { return m_pixmap; }

private:
    QPixmap m_pixmap;
};

namespace gui {

// The installed face that stands in for a Windows face ("MS Shell Dlg" -> "Liberation Sans",
// "Courier New" -> "Liberation Mono" ...); unknown faces are returned unchanged.
QString mapFontFamily(const QString &windowsFace);
// A Qt font for a Windows face and point size, sized in pixels as at 96 dpi.
QFont windowsFont(const QString &face, int pointSize, bool bold = false, bool italic = false);

// The application's window brush that WINDOWS_XP_LOOK gives windows and controls; the
// application sets its own at start, before that it is a solid light grey (192, 192, 192).
void setWindowsXpBrush(BrushRef brush);
BrushRef windowsXpBrush();

} // namespace gui
