/*
 * Supplies the small pictures for buttons, taking a PNG from the Qt resources when there is one
 * and painting a substitute when there is not. editButtonBitmap falls back to drawnBitmap, which
 * picks a painter by name prefix; buttonIcon falls back to the kIcons table, whose painters run on
 * a transparent 16 x 16 canvas through paintIcon. The calendar, magnifier and folder painters take
 * a rectangle, so bitmaps and icons share them. A name that neither source knows gives a null
 * pixmap or icon. Nothing is cached, so each call loads or paints again.
 */
#include "controls/buttons/images.h"

#include <QFile>
#include <QPainter>
#include <QPainterPath>

namespace controls {

namespace {

// A new QPixmap has undefined content, so it is filled before anything is painted on it.
QPixmap canvas(int w, int h, QColor fill = Qt::transparent)
{
    QPixmap p(w, h);
    p.fill(fill);
    return p;
}

// Resource paths are case-sensitive, so the name is tried as given, in upper case and in lower
// case. The first existing file decides; a null pixmap tells the caller to paint a substitute.
QPixmap resourcePixmap(const QString &folder, const QString &name)
{
    for (const QString &n : {name, name.toUpper(), name.toLower()}) {
        const QString path = QStringLiteral(":/%1/%2.png").arg(folder, n);
        if (QFile::exists(path))
            return QPixmap(path);
    }
    return {};
}

// A calendar sheet: a frame with a red top band and a grid of days.
void drawCalendar(QPainter &g, QRect r)
{
    g.setPen(Qt::black);
    g.setBrush(Qt::white);
    // An outline drawn with a pen reaches one pixel past the rectangle's width and height, so the
    // rectangle is reduced to keep the frame inside r.
    g.drawRect(r.adjusted(0, 0, -1, -1));
    g.fillRect(QRect(r.left() + 1, r.top() + 1, r.width() - 2, 4), QColor(200, 0, 0));
    g.setPen(QColor(64, 64, 64));
    // The dots start below the band and stay clear of the frame: a 14 x 14 sheet gets columns at
    // 2, 5, 8 and 11 and rows at 7 and 10.
    for (int y = r.top() + 7; y < r.bottom() - 1; y += 3)
        for (int x = r.left() + 2; x < r.right() - 1; x += 3)
            g.drawPoint(x, y);
}

// The lens takes three fifths of the width, 8 pixels for a width of 14, and the handle runs from
// its lower right to the corner. Height does not affect the lens, so r should be about square.
// Antialiasing stays switched on in the painter afterwards.
void drawMagnifier(QPainter &g, QRect r)
{
    g.setRenderHint(QPainter::Antialiasing);
    const int d = r.width() * 3 / 5;
    g.setPen(QPen(Qt::black, 2));
    g.setBrush(QColor(200, 230, 255));
    g.drawEllipse(QRect(r.left() + 1, r.top() + 1, d, d));
    g.setPen(QPen(QColor(120, 60, 0), 3, Qt::SolidLine, Qt::RoundCap));
    g.drawLine(r.left() + d, r.top() + d, r.right() - 1, r.bottom() - 1);
}

// One closed outline forms the folder and its tab: the tab spans a third of the width, then slopes
// down 2 pixels to the body's top edge. The top 3 pixels of r stay free.
void drawFolder(QPainter &g, QRect r)
{
    g.setPen(QColor(128, 96, 0));
    g.setBrush(QColor(255, 214, 90));
    QPainterPath p;
    p.moveTo(r.left(), r.top() + 3);
    p.lineTo(r.left() + r.width() / 3, r.top() + 3);
    p.lineTo(r.left() + r.width() / 3 + 2, r.top() + 5);
    p.lineTo(r.right(), r.top() + 5);
    p.lineTo(r.right(), r.bottom());
    p.lineTo(r.left(), r.bottom());
    p.closeSubpath();
    g.drawPath(p);
}

void drawCalculator(QPainter &g, QRect r)
{
    g.setPen(Qt::black);
    g.setBrush(QColor(220, 220, 220));
    g.drawRect(r.adjusted(0, 0, -1, -1));
    g.fillRect(QRect(r.left() + 2, r.top() + 2, r.width() - 4, 4), QColor(160, 200, 160));
    // Multiplying before dividing spreads the key columns over the width: for a width of 14 they
    // start at offsets 0, 2, 5 and 7, where a step rounded first would give 0, 2, 4 and 6.
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 4; ++col)
            g.fillRect(QRect(r.left() + 2 + col * (r.width() - 4) / 4, r.top() + 8 + row * 3, 2, 2), Qt::black);
}

// Expects an upper-case name, since prefix and suffix are compared with case. The ending DN
// selects the pressed variant, whose picture sits one pixel further right and down.
QPixmap drawnBitmap(const QString &upper)
{
    const bool down = upper.endsWith(QLatin1String("DN"));
    QSize size;
    void (*draw)(QPainter &, QRect) = nullptr;
    // The longer prefix has to be tested first, because a name starting with RSLE_CALC also starts
    // with RSLE_CAL and would get the calendar.
    if (upper.startsWith(QLatin1String("RSLE_CALC"))) {
        size = {30, 20};
        draw = drawCalculator;
    } else if (upper.startsWith(QLatin1String("RSLE_CAL"))) {
        size = {26, 21};
        draw = drawCalendar;
    } else if (upper.startsWith(QLatin1String("RSLE_FOLD"))) {
        size = {22, 21};
        draw = drawFolder;
    } else if (upper.startsWith(QLatin1String("RSLE_MAGNIF"))) {
        size = {22, 21};
        draw = drawMagnifier;
    } else {
        return {};
    }
    QPixmap p = canvas(size.width(), size.height(), QColor(192, 192, 192));
    QPainter g(&p);
    // Centres a 14 x 14 picture: on 26 x 21 it starts at (6, 3), or at (7, 4) for the pressed
    // variant.
    const QRect inner(size.width() / 2 - 7 + (down ? 1 : 0), size.height() / 2 - 7 + (down ? 1 : 0), 14, 14);
    draw(g, inner);
    return p;
}

using IconPainter = void (*)(QPainter &);

// Like the other icon painters, this uses fixed coordinates for a 16 x 16 canvas; the 3-pixel
// round pen needs the margin left at the edges.
void icoCancel(QPainter &g)
{
    g.setPen(QPen(QColor(200, 0, 0), 3, Qt::SolidLine, Qt::RoundCap));
    g.drawLine(3, 3, 12, 12);
    g.drawLine(12, 3, 3, 12);
}
void icoOk(QPainter &g)
{
    g.setPen(QPen(QColor(0, 150, 0), 3, Qt::SolidLine, Qt::RoundCap));
    g.drawLine(2, 8, 6, 12);
    g.drawLine(6, 12, 13, 3);
}
// The order matters: the grey body covers the lower edge of the paper going in, and the printed
// sheet is painted over the body.
void icoPrint(QPainter &g)
{
    g.setPen(Qt::black);
    g.setBrush(Qt::white);
    g.drawRect(4, 1, 7, 5);
    g.setBrush(QColor(160, 160, 160));
    g.drawRect(1, 6, 13, 6);
    g.setBrush(Qt::white);
    g.drawRect(4, 10, 7, 4);
}
void icoDelete(QPainter &g)
{
    g.setPen(QColor(90, 0, 0));
    g.setBrush(QColor(210, 0, 0));
    g.drawRect(3, 4, 9, 10);
    g.drawLine(1, 3, 14, 3);
    g.drawLine(6, 1, 9, 1);
}
// The thick stroke is the pen's shaft; the thin black line added at its lower left end is the tip.
void icoEdit(QPainter &g)
{
    g.setPen(QPen(QColor(0, 0, 160), 3, Qt::SolidLine, Qt::RoundCap));
    g.drawLine(3, 12, 12, 3);
    g.setPen(Qt::black);
    g.drawLine(1, 14, 3, 12);
}
void icoAdd(QPainter &g)
{
    g.setPen(QPen(QColor(0, 0, 160), 3, Qt::SolidLine, Qt::RoundCap));
    g.drawLine(8, 2, 8, 13);
    g.drawLine(2, 8, 13, 8);
}
void icoPerson(QPainter &g)
{
    g.setPen(Qt::black);
    g.setBrush(QColor(0, 150, 10));
    g.drawEllipse(5, 1, 6, 6);
    g.drawRoundedRect(2, 8, 12, 7, 3, 3);
}
void icoTool(QPainter &g)
{
    g.setPen(QPen(QColor(90, 90, 90), 3, Qt::SolidLine, Qt::RoundCap));
    g.drawLine(3, 13, 10, 6);
    g.setBrush(Qt::NoBrush);
    g.drawEllipse(9, 2, 5, 5);
}
void icoList(QPainter &g)
{
    g.setPen(Qt::black);
    g.setBrush(Qt::white);
    g.drawRect(2, 1, 11, 14);
    for (int y = 4; y <= 12; y += 3)
        g.drawLine(4, y, 11, y);
}
// A list with a blue square painted over its lower right corner, so it has to come after icoList.
void icoSheet(QPainter &g)
{
    icoList(g);
    g.fillRect(9, 10, 5, 5, QColor(0, 0, 200));
}
void icoMoney(QPainter &g)
{
    g.setPen(QColor(120, 90, 0));
    g.setBrush(QColor(230, 190, 40));
    g.drawEllipse(2, 2, 12, 12);
    g.drawText(QRect(2, 2, 12, 12), Qt::AlignCenter, QStringLiteral("€"));
}
void icoCalendar(QPainter &g)
{
    drawCalendar(g, QRect(1, 1, 14, 14));
}
void icoFind(QPainter &g)
{
    drawMagnifier(g, QRect(1, 1, 14, 14));
}
void icoFont(QPainter &g)
{
    // The size is set in pixels, so the letter fits the 16-pixel canvas whatever the screen's
    // resolution.
    QFont f = g.font();
    f.setBold(true);
    f.setPixelSize(14);
    g.setFont(f);
    g.setPen(Qt::black);
    g.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("A"));
}
void icoFolder(QPainter &g)
{
    drawFolder(g, QRect(1, 1, 14, 13));
}

struct NamedIcon
{
    const char *name;
    IconPainter paint;
};

// Names must be in upper case, because buttonIcon compares them with the upper-cased request.
// Several names share one painter, so changing a painter changes all of their icons.
const NamedIcon kIcons[] = {
    {"ICO_CANCEL", icoCancel},   {"ICO_OK", icoOk},          {"ICO_PRINT", icoPrint},  {"ICO_DELETE", icoDelete},
    {"ICO_EDIT", icoEdit},       {"ICO_ADD", icoAdd},        {"ICO_ADR", icoPerson},   {"ICO_MED", icoAdd},
    {"ICO_ANGEH", icoPerson},    {"ICO_GERICHT", icoSheet},  {"ICO_TOOL", icoTool},    {"ICO_KOSTEN", icoMoney},
    {"ICO_UNTERB", icoMoney},    {"ICO_BFA", icoSheet},      {"ICO_RENTE", icoMoney},  {"ICO_VERMERK", icoEdit},
    {"ICO_TERMIN", icoCalendar}, {"ICO_BOG1", icoSheet},     {"ICO_BOG2", icoSheet},   {"ICO_BOG3", icoSheet},
    {"ICO_EINK", icoMoney},      {"ICO_ALLEK", icoMoney},    {"ICO_ANSEHEN", icoFind}, {"ICO_LIST", icoList},
    {"ICO_ALLERECH", icoList},   {"ICO_EINERECH", icoSheet}, {"ICO_SAMRECH", icoList}, {"BMP_FOLDER", icoFolder},
    {"BMP_FILE", icoList},
};

QIcon paintIcon(IconPainter paint)
{
    QPixmap p = canvas(16, 16);
    QPainter g(&p);
    paint(g);
    // Painting is finished before the pixmap is handed to the icon.
    g.end();
    return QIcon(p);
}

} // namespace

// The resource lookup gets the name as written, while the painted fallback needs it in upper case.
QPixmap editButtonBitmap(const QString &name)
{
    const QPixmap res = resourcePixmap(QStringLiteral("bitmaps"), name);
    if (!res.isNull())
        return res;
    return drawnBitmap(name.toUpper());
}

QIcon buttonIcon(const QString &name)
{
    const QPixmap res = resourcePixmap(QStringLiteral("icons"), name);
    // Scaling keeps the proportions, so a 32 x 16 resource becomes 16 x 8 and is not distorted to
    // a square.
    if (!res.isNull())
        return QIcon(res.scaled(16, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    const QString upper = name.toUpper();
    for (const NamedIcon &i : kIcons)
        if (upper == QLatin1String(i.name))
            return paintIcon(i.paint);
    return {};
}

// Painted directly, without looking in the resources or the name table, so a resource file cannot
// replace it; fontIcon works the same way.
QIcon findIcon()
{
    return paintIcon(icoFind);
}
QIcon fontIcon()
{
    return paintIcon(icoFont);
}

} // namespace controls
