/*
 * Finds the image for a resource name, trying the embedded files in a fixed order of extensions
 * and painting a substitute when none fits. The icon and bitmap classes pass that image to their
 * base class and keep the name for className.
 */
#include "shell/resourceclasses.h"

#include <QFile>
#include <QPainter>

namespace shell {

namespace {

QIcon iconOf(const QString &name)
{
    // The file is checked first because a QIcon made from a missing file reports no error. With
    // several formats present, .png wins over .ico and .svg.
    for (const char *ext : {".png", ".ico", ".svg"})
        if (QFile::exists(QStringLiteral(":/icons/") + name + QLatin1String(ext)))
            return QIcon(QStringLiteral(":/icons/") + name + QLatin1String(ext));
    return QIcon(drawnIcon(name));
}

QColor colourOf(const QString &name)
{
    if (name.startsWith(QLatin1String("GREEN")))
        return QColor(0, 160, 0);
    if (name.startsWith(QLatin1String("RED")))
        return QColor(200, 0, 0);
    if (name.startsWith(QLatin1String("YELLOW")))
        return QColor(230, 200, 0);
    // A fixed walk over the name, so the same name always gets the same colour.
    unsigned h = 0;
    // Unsigned arithmetic wraps on long names without harm, and the remainder keeps the hue within
    // 0 to 359. "AB" gives 65 * 31 + 66 = 2081, hue 281.
    for (QChar c : name)
        h = h * 31u + c.unicode();
    return QColor::fromHsv(int(h % 360u), 150, 190);
}

QPixmap drawnLock(bool locked)
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1.5));
    // Angles count in sixteenths of a degree, so this is the upper half circle. The open lock's
    // bow sits two pixels higher.
    p.drawArc(QRectF(4, locked ? 1 : -1, 8, 9), 0, 180 * 16);
    p.fillRect(QRectF(2.5, 7, 11, 8), locked ? QColor(200, 160, 0) : QColor(120, 170, 90));
    p.drawRect(QRectF(2.5, 7, 11, 8));
    return pm;
}

} // namespace

QPixmap drawnIcon(const QString &resourceName)
{
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(colourOf(resourceName));
    p.setPen(QPen(Qt::black, 1));
    p.drawRoundedRect(QRectF(2.5, 2.5, 27, 27), 5, 5);
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(18);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, 32, 32), Qt::AlignCenter, resourceName.left(1));
    return pm;
}

ProgramIcon::ProgramIcon(const QString &resourceName) : ::ICON(iconOf(resourceName)), m_name(resourceName) {}

ProgramBitmap::ProgramBitmap(const QString &resourceName, bool locked)
    : ::BITMAP([&] {
          for (const char *ext : {".png", ".bmp"}) {
              QPixmap pm;
              if (pm.load(QStringLiteral(":/bitmaps/") + resourceName + QLatin1String(ext)))
                  return pm;
          }
          return drawnLock(locked);
      }()),
      m_name(resourceName)
{
}

} // namespace shell
