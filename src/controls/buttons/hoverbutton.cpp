/*
 * Draws a push button by hand and changes its look as the mouse enters, leaves or presses it.
 * HoverFilter and the pressed and released signals report to m_state, which answers with a set of
 * HoverActions; apply carries these out, from the capture flag to the repaint. DRAWITEM then
 * paints from m_state and the bitmaps, icons and colours set so far. The capture is only a flag of
 * this class, m_hasCapture, which is passed back to m_state with each mouse report.
 */
#include "controls/buttons/hoverbutton.h"

#include "platform/gui/window.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

using namespace controls;

namespace {

constexpr unsigned kTabStop = 0x00010000;
// Fixed colours: frame and face do not follow the palette of the desktop.
const QColor kHighlight(255, 255, 255);
const QColor kLight(227, 227, 227);
const QColor kShadow(160, 160, 160);
const QColor kDarkShadow(105, 105, 105);
const QColor kButtonFace(240, 240, 240);
const QColor kButtonText(0, 0, 0);
const QColor kGrayText(109, 109, 109);

// A BRect ends one past its last pixel, while a QRect built from two points includes both. So 0,
// 0, 80, 24 becomes the points (0, 0) and (79, 23), again 80 by 24 pixels.
QRect qrect(const BRect &r)
{
    return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
}

void hline(QPainter &p, int x1, int x2, int y, const QColor &c)
{
    p.setPen(c);
    p.drawLine(x1, y, x2, y);
}

void vline(QPainter &p, int x, int y1, int y2, const QColor &c)
{
    p.setPen(c);
    p.drawLine(x, y1, x, y2);
}

} // namespace

namespace controls {

// Follows the mouse and the push state of the button's widget.
class HoverFilter : public QObject
{
public:
    // The filter belongs to the widget given as parent, not to the HOVERBUTTON it reports to.
    HoverFilter(HOVERBUTTON *b, QObject *parent) : QObject(parent), m_button(b) {}
    // Called when the HOVERBUTTON goes first: the filter may live on with the widget and must then
    // ignore its events.
    void detach() { m_button = nullptr; }

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (!m_button)
            return false;
        auto *w = static_cast<QWidget *>(watched);
        switch (e->type()) {
        case QEvent::Enter:
            m_button->mouseAt(true, false);
            break;
        case QEvent::Leave:
            m_button->mouseAt(false, false);
            break;
        case QEvent::MouseMove: {
            auto *m = static_cast<QMouseEvent *>(e);
            // While a mouse button is held, Qt keeps sending moves from outside the widget, so the
            // position has to be tested against its area.
            m_button->mouseAt(w->rect().contains(m->position().toPoint()), m->buttons() & Qt::LeftButton);
            break;
        }
        default:
            break;
        }
        // The events are only watched; the widget still has to handle them itself.
        return false;
    }

private:
    HOVERBUTTON *m_button;
};

} // namespace controls

// A null image gives a null image, and a one-bit image comes back as it is. Everything else
// becomes an 8-bit grey image, which has no alpha channel.
QImage controls::grayCopy(const QImage &image)
{
    if (image.isNull())
        return {};
    if (image.depth() == 1)
        return image;
    // In this format each pixel is one QRgb, which the cast of the scan line below relies on.
    const QImage src = image.convertToFormat(QImage::Format_ARGB32);
    QImage out(src.size(), QImage::Format_Grayscale8);
    for (int y = 0; y < src.height(); ++y) {
        const QRgb *in = reinterpret_cast<const QRgb *>(src.constScanLine(y));
        // Rows are fetched one by one because a scan line may be padded at its end.
        uchar *line = out.scanLine(y);
        for (int x = 0; x < src.width(); ++x)
            line[x] = uchar(grayOf(qRed(in[x]), qGreen(in[x]), qBlue(in[x])));
    }
    return out;
}

HOVERBUTTON::HOVERBUTTON(WINDOW *owner, int id, const QString &caption) : PUSHBUTTON(owner, id, caption)
{
    OWNERDRAW(true);
    TEXTCOLOR(std::make_shared<COLOR>(kButtonText));
    m_hoverText = std::make_shared<COLOR>(50, 50, 255);
    BACKGROUND(std::make_shared<BRUSH>(COLOR(kButtonFace)));
    m_cursor = std::make_shared<::POINTER>(PointerKind::Hand);
    if (button()) {
        // Without tracking Qt reports moves only while a mouse button is held, and plain hovering
        // would go unnoticed.
        button()->setMouseTracking(true);
        m_filter = new HoverFilter(this, button());
        button()->installEventFilter(m_filter);
        QObject::connect(button(), &QPushButton::pressed, button(), [this] { setPushed(true); });
        QObject::connect(button(), &QPushButton::released, button(), [this] {
            setPushed(false);
            // The control releases the capture after a click: the hover look ends.
            captureLost();
        });
    }
}

HOVERBUTTON::~HOVERBUTTON()
{
    // Our own filter only: a lookup by class would also match other children of the widget.
    if (m_filter)
        m_filter->detach();
}

// An explicit setting wins; without one, the focus rectangle shows when the button is a tab stop.
bool HOVERBUTTON::SHOWFOCUS() const
{
    return m_showFocus.value_or((STYLE() & kTabStop) != 0);
}

BrushRef HOVERBUTTON::BACKGROUNDHOVERCOLOR(const COLOR &color)
{
    m_hoverBrush = std::make_shared<BRUSH>(color);
    return m_hoverBrush;
}

// The base class gets every setting, including those handled here. A value of the wrong kind
// leaves the present alignment or colour alone.
void HOVERBUTTON::applySetting(const QString &name, const QJsonValue &value)
{
    if (name == QLatin1String("ICONALIGN") && value.isDouble()) {
        ICONALIGN(unsigned(value.toInt()));
    } else if (name == QLatin1String("TEXTCOLORHOVER")) {
        if (const auto color = gui::settingColor(value))
            TEXTCOLORHOVER(std::make_shared<COLOR>(*color));
    }
    PUSHBUTTON::applySetting(name, value);
}

void HOVERBUTTON::BACKGROUND(BrushRef brush)
{
    PUSHBUTTON::BACKGROUND(std::move(brush));
}

// A null or empty icon removes the present one and sets its size to 0 by 0. The size found here
// also applies to the hover and disabled icons, which DRAWITEM draws in its place.
void HOVERBUTTON::ICON(std::shared_ptr<::ICON> icon)
{
    if (icon && !icon->isEmpty()) {
        const QList<QSize> sizes = icon->toQIcon().availableSizes();
        // An icon may name no sizes at all; 16 by 16 then stands in.
        const QSize s = sizes.isEmpty() ? QSize(16, 16) : sizes.first();
        m_iconSize = DIMENSION(s.width(), s.height());
        m_icon = std::move(icon);
    } else {
        m_iconSize = DIMENSION(0, 0);
        m_icon.reset();
    }
    REDRAW();
}

void HOVERBUTTON::CURSOR(std::shared_ptr<::POINTER> pointer)
{
    // A null pointer is ignored, so the button always keeps a cursor, at first the hand.
    if (pointer)
        m_cursor = std::move(pointer);
}

void HOVERBUTTON::BITMAP(const QPixmap &bitmap)
{
    m_bitmap = bitmap;
    // The grey copy was made from the old bitmap, so it is dropped and made again when needed.
    // With a disabled bitmap of its own the button holds no grey copy, as grayBitmap returns
    // before making one.
    if (!m_hasDisabledBitmap)
        m_grayCopy = QPixmap();
}

// A null bitmap brings back the grey copy of the normal one.
void HOVERBUTTON::BITMAPDISABLED(const QPixmap &bitmap)
{
    m_grayCopy = QPixmap();
    m_bitmapDisabled = bitmap;
    m_hasDisabledBitmap = !bitmap.isNull();
}

// The grey copy is made at the first disabled painting and then kept, so repaints do not convert
// the image again. Without any bitmap the result is null and DRAWITEM draws none.
QPixmap HOVERBUTTON::grayBitmap()
{
    if (m_hasDisabledBitmap)
        return m_bitmapDisabled;
    if (m_grayCopy.isNull() && !m_bitmap.isNull())
        m_grayCopy = QPixmap::fromImage(grayCopy(m_bitmap.toImage()));
    return m_grayCopy;
}

void HOVERBUTTON::NOTIFYBUTTONSTATE()
{
    // Counts each change, whether or not an owner is there to hear of it.
    ++m_notifications;
    WINDOW *owner = OWNER();
    const rt::Symbol name("BUTTONSTATECHANGED");
    if (owner && owner->respondsTo(name))
        owner->send(name, {rt::Value(ref())});
}

// The capture flag is settled before the owner is notified, so a handler that causes more mouse
// reports meets the new state. If both capture actions are set, the release wins.
void HOVERBUTTON::apply(const HoverActions &a)
{
    if (a.takeCapture)
        m_hasCapture = true;
    if (a.releaseCapture)
        m_hasCapture = false;
    if (a.notify)
        NOTIFYBUTTONSTATE();
    if (a.setCursor && m_cursor && button())
        button()->setCursor(m_cursor->toQCursor());
    if (a.repaint && button()) {
        // The widget's own flag must be set first, because repaint draws at once.
        button()->hover = m_state.mouseOver;
        button()->repaint();
    }
}

void HOVERBUTTON::mouseAt(bool inside, bool leftHeld)
{
    apply(m_state.mouseMessage(inside, leftHeld, m_hasCapture));
}

void HOVERBUTTON::setPushed(bool pushed)
{
    apply(m_state.pushState(pushed));
}

void HOVERBUTTON::captureLost()
{
    // Nothing to end when there is neither capture nor hover: this saves the owner a needless
    // notification after a click that already left the button.
    if (!m_hasCapture && !m_state.mouseOver)
        return;
    m_hasCapture = false;
    apply(m_state.captureLost());
}

bool HOVERBUTTON::KEYDOWN(KEYEVENT &event)
{
    // Enter clicks the button itself. Shift is not tested, so it makes no difference; with Ctrl or
    // Alt the key goes to the base class.
    if (event.KEYCODE() == 13 && !event.CONTROLKEY() && !event.ALT()) {
        CLICK();
        return true;
    }
    return PUSHBUTTON::KEYDOWN(event);
}

// The flags tell buttonLook which brushes and icons exist. DRAWITEM uses the hover and disabled
// icons without testing them again, so buttonLook may choose those looks only when the matching
// flag is set.
ButtonLook HOVERBUTTON::currentLook() const
{
    ButtonLookInput in;
    in.pressed = m_state.buttonDown;
    in.hover = m_state.mouseOver;
    in.enabled = ISENABLED();
    in.frameNormal = m_frameNormal;
    in.frameHover = m_frameHover;
    in.framePushed = m_framePushed;
    in.hasHoverBrush = m_hoverBrush != nullptr;
    in.hasHoverIcon = m_iconHover && !m_iconHover->isEmpty();
    in.hasDisabledIcon = m_iconDisabled && !m_iconDisabled->isEmpty();
    return buttonLook(in);
}

// Later lines cover earlier ones at the corners, so the order of the calls decides which colour a
// corner gets. For a width of 80, rr is 79: the raised frame draws its light top edge from 0 to 78
// and leaves pixel 79 to the dark right edge.
void HOVERBUTTON::drawFrame(QPainter &p, const BRect &r, unsigned frameStyle) const
{
    const int l = r.left, t = r.top, rr = r.right - 1, b = r.bottom - 1;
    switch (frameKind(frameStyle)) {
    case FrameKind::Raised:
        hline(p, l, rr - 1, t, kHighlight), vline(p, l, t, b - 1, kHighlight);
        hline(p, l, rr, b, kDarkShadow), vline(p, rr, t, b, kDarkShadow);
        hline(p, l + 1, rr - 2, t + 1, kLight), vline(p, l + 1, t + 1, b - 2, kLight);
        hline(p, l + 1, rr - 1, b - 1, kShadow), vline(p, rr - 1, t + 1, b - 1, kShadow);
        break;
    case FrameKind::Pushed:
        hline(p, l, rr, t, kDarkShadow), vline(p, l, t, b, kDarkShadow);
        hline(p, l, rr, b, kHighlight), vline(p, rr, t, b, kHighlight);
        hline(p, l + 1, rr - 1, t + 1, kShadow), vline(p, l + 1, t + 1, b - 1, kShadow);
        hline(p, l + 1, rr - 1, b - 1, kLight), vline(p, rr - 1, t + 1, b - 1, kLight);
        break;
    // The thin frames have one ring of lines; the two above have a second one, a pixel further in.
    case FrameKind::ThinRaised:
        hline(p, l, rr, t, kHighlight), vline(p, l, t, b, kHighlight);
        hline(p, l, rr, b, kShadow), vline(p, rr, t, b, kShadow);
        break;
    case FrameKind::ThinSunken:
        hline(p, l, rr, t, kShadow), vline(p, l, t, b, kShadow);
        hline(p, l, rr, b, kHighlight), vline(p, rr, t, b, kHighlight);
        break;
    default:
        break;
    }
}

// Paints from back to front: frame, face, bitmap, icon, caption, focus rectangle. The geometry
// comes from helper functions, which get the pushed state so that the content can move with the
// button.
void HOVERBUTTON::DRAWITEM(QPainter &p, const gui::DrawItemState &state)
{
    const QRect wr = button() ? button()->rect() : state.rect;
    const int W = wr.width(), H = wr.height();
    const BRect item{0, 0, W, H};
    const ButtonLook look = currentLook();
    const bool enabled = ISENABLED();
    p.save();

    // Frame and face.
    BRect r = item;
    if (ISDEFAULT()) {
        p.setPen(Qt::black);
        p.setBrush(Qt::NoBrush);
        p.drawRect(0, 0, W - 1, H - 1);
        // The black border takes the outermost pixel, so the frame moves in by one.
        r = r.shrunk(1);
    }
    const BrushRef face = look.hoverBrush ? m_hoverBrush : BACKGROUND();
    drawFrame(p, r, look.frameStyle);
    // Gets the whole item and the default flag, not `r`, which is already shrunk.
    const BRect inner = innerRect(item, ISDEFAULT(), look.frameStyle);
    QPixmap bmp;
    // A pushed button uses the hover bitmap as well, and the normal one when no hover bitmap is
    // set.
    const bool active = m_state.buttonDown || m_state.mouseOver;
    if (active)
        bmp = m_bitmapHover.isNull() ? m_bitmap : m_bitmapHover;
    else
        bmp = enabled ? m_bitmap : grayBitmap();
    if (face)
        p.fillRect(qrect(inner), face->toQBrush());
    if (!bmp.isNull()) {
        const BitmapPlacement bp =
            placeBitmap(W, H, bmp.width(), bmp.height(), inner, m_stretch, m_ratio, m_state.buttonDown);
        // A bitmap larger than the face must not cover the frame; the clip is lifted again before
        // icon and caption are drawn.
        p.setClipRect(qrect(inner));
        p.drawPixmap(QRect(bp.x, bp.y, bp.width, bp.height), bmp, QRect(bp.srcX, bp.srcY, bp.srcWidth, bp.srcHeight));
        p.setClipping(false);
    }

    // Caption and icon.
    const QString caption = CAPTION();
    // The font has to be set before the caption is measured, or the metrics would belong to
    // another font.
    p.setFont(button() ? button()->font() : p.font());
    // Measured is the text as displayed, but drawn is the raw caption, because TextShowMnemonic
    // needs the & to underline the letter after it.
    const QString shown = gui::displayCaption(caption);
    const int iw = m_iconSize.WIDTH(), ih = m_iconSize.HEIGHT();
    const unsigned style = STYLE();
    BRect c;
    if (!caption.isEmpty()) {
        const QFontMetrics fm = p.fontMetrics();
        c = captionRect(W, H, fm.horizontalAdvance(shown), fm.height(), style);
    } else {
        c = emptyCaptionRect(W, H);
    }
    if (m_icon && !m_icon->isEmpty()) {
        const IconPlacement ip =
            placeIcon(c, iw, ih, m_iconAlign, caption.isEmpty() ? 0 : style, W, H, m_state.buttonDown);
        // Placing the icon may move the caption, so the text below uses the rectangle returned
        // here.
        c = ip.caption;
        QIcon icon = m_icon->toQIcon();
        QIcon::Mode mode = QIcon::Normal;
        if (look.icon == IconLook::Hover)
            icon = m_iconHover->toQIcon();
        else if (look.icon == IconLook::Disabled)
            icon = m_iconDisabled->toQIcon();
        else if (look.icon == IconLook::Embossed)
            mode = QIcon::Disabled;
        QPixmap pm = icon.pixmap(QSize(iw, ih), mode);
        if (look.icon == IconLook::Tinted) {
            // The icon's shape in the hover text colour.
            QPainter tint(&pm);
            // SourceIn replaces the colour but keeps the alpha of the pixmap, so transparent parts
            // stay transparent.
            tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
            tint.fillRect(pm.rect(), m_hoverText ? m_hoverText->toQColor() : QColor(50, 50, 255));
        }
        p.drawPixmap(ip.x, ip.y, pm);
    }
    if (!caption.isEmpty()) {
        if (m_state.buttonDown)
            c = c.moved(1, 1);
        const int flags = Qt::TextSingleLine | Qt::TextShowMnemonic | Qt::AlignLeft | Qt::AlignTop;
        if (enabled) {
            QColor color = TEXTCOLOR() ? TEXTCOLOR()->toQColor() : kButtonText;
            if (look.caption == CaptionLook::Hover && m_hoverText)
                color = m_hoverText->toQColor();
            p.setPen(color);
            // The 200 extra pixels keep the text from being cut off at its measured width.
            p.drawText(QRect(c.left, c.top, c.width() + 200, c.height()), flags, caption);
        } else {
            // The white copy lies one pixel down and to the right and must come first, so that the
            // grey text covers it and looks engraved.
            p.setPen(kHighlight);
            p.drawText(QRect(c.left + 1, c.top + 1, c.width() + 200, c.height()), flags, caption);
            p.setPen(kGrayText);
            p.drawText(QRect(c.left, c.top, c.width() + 200, c.height()), flags, caption);
        }
    }

    // Focus rectangle 3 pixels inside the edge.
    if (SHOWFOCUS() && button() && button()->hasFocus()) {
        QPen pen(Qt::black, 1, Qt::DotLine);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        // For a width of 80 the lines run from pixel 3 to pixel 76, which leaves 77 to 79 free on
        // the right, as 0 to 2 are on the left.
        p.drawRect(3, 3, W - 7, H - 7);
    }
    p.restore();
}
