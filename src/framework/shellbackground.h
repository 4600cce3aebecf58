// Painting of the shell's MDI client area: a vertical gradient with a large caption, a
// tiled bitmap with the caption, or a centred bitmap. One painter state per process (there
// is one main window); the client takes the four private messages below and repaints on
// every size change. The drawing rules are plain functions so tests can check them.
#pragma once

#include <QPainter>
#include <QPixmap>
#include <QRect>
#include <QString>

#include <vector>

class QMdiArea;

namespace framework {

// Private messages of the client (WM_USER + 1 ... + 4).
constexpr int kMsgGradientText = 0x0401;  // caption; mode 1
constexpr int kMsgTiledBitmap = 0x0402;   // bitmap; mode 2
constexpr int kMsgTiledText = 0x0403;     // caption; mode 2
constexpr int kMsgCentredBitmap = 0x0404; // bitmap; mode 3

struct ShellPainterState
{
    int mode = 0; // 0 nothing, 1 gradient, 2 tiles, 3 centred bitmap
    QString caption;
    QPixmap bitmap;
};
ShellPainterState &shellPainterState();

// SUBCLASSWINDOW with MDICLIENTWINPROC: installs the painter on the MDI area's client.
void SUBCLASSWINDOW(QMdiArea *area);
// Sends one private message to the painter; answers 0.
int sendClientMessage(int message, const QString &text, const QPixmap &bitmap = {});
// Draws the client as the current mode says.
void paintClient(QPainter &p, const QRect &client, const QBrush &classBackground);

// Grey of band i (from 1) of a gradient h rows high: 255 - max(i*255/h, 1).
int gradientGrey(int i, int h);
void GRADIENTFILL(QPainter &p, const QRect &client);
// The caption in Arial bold italic 40 point, a black shadow 6 pixels right and down under
// white text, centred on one line.
void PEDRAWTEXT(QPainter &p, const QRect &client, const QString &text, int dpiY = 96);
// Tile origins: columns 0 .. right/bw and rows 0 .. bottom/bh from the top left; none for
// an empty bitmap.
std::vector<QPoint> tilePositions(const QRect &client, const QSize &bitmap);
void DRAWSHELLBITMAP(QPainter &p, const QRect &client, const QPixmap &bitmap);
// Where a centred bitmap goes: at its own size in the middle, or stretched over the
// whole client when it is wider or higher than the client.
QRect centredPlacement(const QRect &client, const QSize &bitmap);
void CENTREBITMAP(QPainter &p, const QRect &client, const QPixmap &bitmap);

} // namespace framework
