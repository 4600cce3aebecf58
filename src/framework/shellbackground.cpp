/*
 * Takes over the painting of an MDI area's viewport through an event filter and draws from one
 * shared state. sendClientMessage writes that state, and paintClient reads it at the next paint
 * event and picks the drawing routine by mode. SUBCLASSWINDOW has to run once for an area before
 * anything shows; until a message sets a mode, Qt paints the area itself. The geometry (grey
 * steps, tile origins, centred rectangle) is computed apart from the drawing.
 */
#include "framework/shellbackground.h"

#include <QEvent>
#include <QMdiArea>
#include <QPaintEvent>

namespace framework {

ShellPainterState &shellPainterState()
{
    // Built on the first call and then shared, so the message side and the paint side see the same
    // object.
    static ShellPainterState state;
    return state;
}

namespace {

class ClientPainter : public QObject
{
public:
    explicit ClientPainter(QMdiArea *area) : m_area(area) {}

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        // The cast holds because SUBCLASSWINDOW installs this filter on a viewport only.
        auto *viewport = static_cast<QWidget *>(watched);
        if (e->type() == QEvent::Resize) {
            // The gradient steps and the centred position depend on the whole client size, so the
            // whole viewport is redrawn, not just the newly exposed strip.
            viewport->update();
            return false;
        }
        if (e->type() != QEvent::Paint || shellPainterState().mode == 0)
            return false;
        QPainter p(viewport);
        paintClient(p, viewport->rect(), m_area->background());
        // Answering true stops the event here; otherwise the viewport's own painting would follow
        // and cover this one.
        return true;
    }

private:
    QMdiArea *m_area;
};

} // namespace

void SUBCLASSWINDOW(QMdiArea *area)
{
    // The property marks a viewport that already has its painter, so a second call adds no second
    // filter.
    if (!area || area->viewport()->property("framework_painter").toBool())
        return;
    auto *painter = new ClientPainter(area);
    // The area owns the painter and deletes it, so m_area stays valid for as long as the filter
    // can run.
    painter->setParent(area);
    area->viewport()->installEventFilter(painter);
    area->viewport()->setProperty("framework_painter", true);
}

// A message replaces only the fields it carries. A caption set by kMsgGradientText therefore
// survives a later kMsgTiledBitmap and is drawn over the tiles. Unknown messages change nothing.
int sendClientMessage(int message, const QString &text, const QPixmap &bitmap)
{
    ShellPainterState &s = shellPainterState();
    switch (message) {
    case kMsgGradientText:
        s.caption = text;
        s.mode = 1;
        break;
    case kMsgTiledBitmap:
        s.bitmap = bitmap;
        s.mode = 2;
        break;
    case kMsgTiledText:
        s.caption = text;
        s.mode = 2;
        break;
    case kMsgCentredBitmap:
        s.bitmap = bitmap;
        s.mode = 3;
        break;
    default:
        break;
    }
    return 0;
}

void paintClient(QPainter &p, const QRect &client, const QBrush &classBackground)
{
    const ShellPainterState &s = shellPainterState();
    switch (s.mode) {
    case 1:
        GRADIENTFILL(p, client);
        if (!s.caption.isEmpty())
            PEDRAWTEXT(p, client, s.caption);
        break;
    case 2:
        DRAWSHELLBITMAP(p, client, s.bitmap);
        if (!s.caption.isEmpty())
            PEDRAWTEXT(p, client, s.caption);
        break;
    case 3:
        // The class background clears the area around the bitmap.
        p.fillRect(client, classBackground);
        CENTREBITMAP(p, client, s.bitmap);
        break;
    default:
        break;
    }
}

int gradientGrey(int i, int h)
{
    // At least 1 is taken off, so the first band is never pure white. With h = 300, band 1 gives
    // 255 / 300 = 0, raised to 1, so grey 254; band 300 gives 255, so black. h must not be 0;
    // GRADIENTFILL's loop does not run for an empty client.
    const int s = std::max(i * 255 / h, 1);
    return 255 - s;
}

void GRADIENTFILL(QPainter &p, const QRect &client)
{
    const int h = client.height();
    const int w = client.width();
    for (int i = 1; i <= h; ++i) {
        const int g = gradientGrey(i, h);
        p.fillRect(QRect(client.left(), client.top() + i - 1, w, 1), QColor(g, g, g));
    }
}

void PEDRAWTEXT(QPainter &p, const QRect &client, const QString &text, int dpiY)
{
    QFont font(QStringLiteral("Liberation Sans"));
    // Points to pixels in whole numbers: 96 * 40 / 72 = 53.
    font.setPixelSize(dpiY * 40 / 72);
    font.setBold(true);
    font.setItalic(true);
    p.save();
    p.setFont(font);
    p.setPen(Qt::black);
    // The shadow goes first so that the white text lies over it.
    p.drawText(client.translated(6, 6), Qt::AlignCenter | Qt::TextSingleLine, text);
    p.setPen(Qt::white);
    p.drawText(client, Qt::AlignCenter | Qt::TextSingleLine, text);
    p.restore();
}

std::vector<QPoint> tilePositions(const QRect &client, const QSize &bitmap)
{
    std::vector<QPoint> out;
    if (bitmap.width() <= 0 || bitmap.height() <= 0)
        return out;
    // The count is rounded down but the loops include it, which covers a partly visible last tile.
    // A client 640 wide with a bitmap 100 wide gives 6, so columns 0 to 6, the last starting at
    // 600. Origins count from 0,0, which is where a viewport's rectangle starts.
    const int columns = (client.right() + 1) / bitmap.width();
    const int rows = (client.bottom() + 1) / bitmap.height();
    for (int j = 0; j <= columns; ++j)
        for (int i = 0; i <= rows; ++i)
            out.emplace_back(j * bitmap.width(), i * bitmap.height());
    return out;
}

void DRAWSHELLBITMAP(QPainter &p, const QRect &client, const QPixmap &bitmap)
{
    for (const QPoint &pt : tilePositions(client, bitmap.size()))
        p.drawPixmap(pt, bitmap);
}

QRect centredPlacement(const QRect &client, const QSize &bitmap)
{
    const int cw = client.width();
    const int ch = client.height();
    if (cw < bitmap.width() || ch < bitmap.height())
        return client; // shrunk onto the whole client, proportions not kept
    // A 300x200 bitmap in an 800x600 client gets x = 250 and y = 200.
    const int x = bitmap.width() < cw ? (cw - bitmap.width()) / 2 : 0;
    const int y = bitmap.height() < ch ? (ch - bitmap.height()) / 2 : 0;
    return QRect(client.left() + x, client.top() + y, bitmap.width(), bitmap.height());
}

void CENTREBITMAP(QPainter &p, const QRect &client, const QPixmap &bitmap)
{
    if (bitmap.isNull() || bitmap.width() == 0 || bitmap.height() == 0)
        return;
    p.drawPixmap(centredPlacement(client, bitmap.size()), bitmap);
}

} // namespace framework
