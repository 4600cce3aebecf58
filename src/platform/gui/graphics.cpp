// Graphic objects over Qt's paint classes, and the mapping of Windows faces.
#include "platform/gui/graphics.h"

#include <QFile>
#include <QHash>
#include <cmath>

COLOR::COLOR(int predefined)
{
    // Indexed by the COLOR... constants of the header, so both must keep the same order: COLORRED
    // is 5 and entry 5 is (255, 0, 0).
    static const QColor table[] = {
        QColor(0, 0, 0),       QColor(0, 0, 255),     QColor(0, 255, 255),   QColor(0, 255, 0),
        QColor(255, 0, 255),   QColor(255, 0, 0),     QColor(255, 255, 0),   QColor(255, 255, 255),
        QColor(128, 128, 128), QColor(160, 160, 164), QColor(192, 192, 192),
    };
    // A number outside the table leaves the member's default black in place.
    if (predefined >= 0 && predefined < int(std::size(table)))
        m_color = table[predefined];
}

unsigned COLOR::COLORREF() const
{
    // Red goes into the lowest byte: (255, 128, 0) gives 0x000080FF. Alpha is dropped.
    return unsigned(m_color.red()) | (unsigned(m_color.green()) << 8) | (unsigned(m_color.blue()) << 16);
}

FONT::FONT(const QString &face, int pointSize, bool bold, bool italic)
    : m_face(face), m_points(pointSize), m_bold(bold), m_italic(italic)
{
}

QFont FONT::toQFont() const
{
    QFont f = gui::windowsFont(m_face, m_points, m_bold, m_italic);
    // windowsFont takes no underline argument, so it is added here.
    f.setUnderline(m_underline);
    return f;
}

POINTER::POINTER(const QString &resourceName, QPoint hotSpot) : m_kind(PointerKind::Custom), m_hotSpot(hotSpot)
{
    // A file that exists but does not load lets the search go on with the next extension.
    for (const char *ext : {".png", ".cur"}) {
        const QString path = QStringLiteral(":/cursors/") + resourceName + QLatin1String(ext);
        if (QFile::exists(path) && m_pixmap.load(path))
            break;
    }
    // Falling back to Arrow keeps kind() in step with the cursor shown and avoids building one
    // from a null pixmap.
    if (m_pixmap.isNull())
        m_kind = PointerKind::Arrow;
}

QCursor POINTER::toQCursor() const
{
    switch (m_kind) {
    case PointerKind::Hourglass:
        return QCursor(Qt::WaitCursor);
    case PointerKind::IBeam:
        return QCursor(Qt::IBeamCursor);
    case PointerKind::Hand:
        return QCursor(Qt::PointingHandCursor);
    case PointerKind::Cross:
        return QCursor(Qt::CrossCursor);
    case PointerKind::Custom:
        return QCursor(m_pixmap, m_hotSpot.x(), m_hotSpot.y());
    case PointerKind::Arrow:
        // Leaves the switch for the shared arrow return below.
        break;
    }
    return QCursor(Qt::ArrowCursor);
}

ICON::ICON(const QString &resourceName)
{
    for (const char *ext : {".png", ".ico", ".svg"}) {
        const QString path = QStringLiteral(":/icons/") + resourceName + QLatin1String(ext);
        // Existence alone ends the search here, unlike for bitmaps: an unreadable .png still hides
        // an .ico of the same name.
        if (QFile::exists(path)) {
            m_icon = QIcon(path);
            break;
        }
    }
}

BITMAP::BITMAP(const QString &resourceName)
{
    for (const char *ext : {".png", ".bmp"}) {
        const QString path = QStringLiteral(":/bitmaps/") + resourceName + QLatin1String(ext);
        // Needs a successful load, so a damaged .png still gives the .bmp a chance.
        if (QFile::exists(path) && m_pixmap.load(path))
            break;
    }
}

namespace gui {

namespace {
// Holds the one shared brush, created at first use and returned by reference so that the setter
// can replace it.
BrushRef &xpBrush()
{
    static BrushRef brush = std::make_shared<BRUSH>(COLOR(192, 192, 192));
    return brush;
}
} // namespace

// Swaps the pointer, not the brush behind it: whoever fetched the earlier brush keeps that one, so
// this must run before windows and controls take theirs.
void setWindowsXpBrush(BrushRef brush)
{
    xpBrush() = std::move(brush);
}

BrushRef windowsXpBrush()
{
    return xpBrush();
}

QString mapFontFamily(const QString &windowsFace)
{
    // Keys must be lower case without outer spaces, since the lookup trims and lowers the face
    // first; a key with a capital would never match. " Arial " finds "arial", while an unknown
    // face comes back with its own case and spaces.
    static const QHash<QString, QString> map = {
        {QStringLiteral("ms shell dlg"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("ms shell dlg 2"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("ms sans serif"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("microsoft sans serif"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("arial"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("helvetica"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("tahoma"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("segoe ui"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("arial narrow"), QStringLiteral("Liberation Sans Narrow")},
        {QStringLiteral("courier new"), QStringLiteral("Liberation Mono")},
        {QStringLiteral("courier"), QStringLiteral("Liberation Mono")},
        {QStringLiteral("times new roman"), QStringLiteral("Liberation Serif")},
        {QStringLiteral("times"), QStringLiteral("Liberation Serif")},
    };
    return map.value(windowsFace.trimmed().toLower(), windowsFace);
}

QFont windowsFont(const QString &face, int pointSize, bool bold, bool italic)
{
    // The size below is rounded to whole pixels: 8 points are 10.67 and become 11, 9 points become
    // 12. The lower bound of 1 covers zero or negative point sizes, as Qt needs a pixel size above
    // zero.
    QFont f(mapFontFamily(face));
    // Windows sizes dialog fonts at 96 dpi; fixing the pixel size keeps layouts identical
    // on every screen (Qt scales device-independent pixels on high-dpi screens itself).
    f.setPixelSize(std::max(1, int(std::lround(pointSize * 96.0 / 72.0))));
    f.setBold(bold);
    f.setItalic(italic);
    f.setStyleStrategy(QFont::PreferDefault);
    f.setKerning(false);
    return f;
}

} // namespace gui
