/*
 * Computes, as plain values and without drawing, how a hover button reacts to input and where its
 * parts go. HoverState keeps two flags and answers input with a HoverActions record that the
 * caller has to carry out. For painting, buttonLook picks a frame style, innerRect turns a style
 * into the space left inside the frame, and placeBitmap crops an unscaled bitmap to such a
 * rectangle. captionRect or emptyCaptionRect gives the rectangle that placeIcon shifts to make
 * room, so a caption beside an icon has its place only after placeIcon.
 */
#include "controls/buttons/hoverlogic.h"

#include <algorithm>
#include <cstdlib>

namespace controls {

int mulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    // The 64-bit product cannot overflow. Adding half the divisor before dividing does the
    // rounding: 1 * 5 / 2 becomes (5 + 1) / 2 = 3, and -5 / 2 becomes -3.
    const long long p = static_cast<long long>(a) * b;
    const bool negative = (p < 0) != (c < 0);
    const long long q =
        (std::llabs(p) + std::llabs(static_cast<long long>(c)) / 2) / std::llabs(static_cast<long long>(c));
    return static_cast<int>(negative ? -q : q);
}

// Reacts only when the cursor crosses the edge; further moves on the same side return no actions
// and so cause no repaint.
HoverActions HoverState::mouseMessage(bool inside, bool leftHeld, bool hasCapture)
{
    HoverActions a;
    if (inside && !mouseOver) {
        mouseOver = true;
        if (!hasCapture) {
            a.takeCapture = true;
            a.notify = true;
        }
        a.setCursor = true;
        a.repaint = true;
    } else if (!inside && mouseOver) {
        mouseOver = false;
        // While the left button is held the push-button control keeps the capture.
        a.releaseCapture = !leftHeld;
        a.repaint = true;
    }
    return a;
}

HoverActions HoverState::captureLost()
{
    HoverActions a;
    a.notify = true;
    // The notification is asked for even if the cursor had already left; the repaint is not.
    if (mouseOver) {
        mouseOver = false;
        a.repaint = true;
    }
    return a;
}

HoverActions HoverState::pushState(bool pushed)
{
    HoverActions a;
    buttonDown = pushed;
    a.notify = pushed;
    a.repaint = true;
    return a;
}

// Bit 1 wins over bit 2, and bit 4 only modifies them: 5 gives Pushed, 6 gives ThinSunken, 4 alone
// gives None.
FrameKind frameKind(unsigned s)
{
    if (s & 1)
        return (s & 4) ? FrameKind::Pushed : FrameKind::Raised;
    if (s & 2)
        return (s & 4) ? FrameKind::ThinSunken : FrameKind::ThinRaised;
    return FrameKind::None;
}

int frameWidth(FrameKind k)
{
    switch (k) {
    case FrameKind::Raised:
    case FrameKind::Pushed:
        return 2;
    case FrameKind::ThinRaised:
    case FrameKind::ThinSunken:
        return 1;
    default:
        return 0;
    }
}

ButtonLook buttonLook(const ButtonLookInput &in)
{
    ButtonLook l;
    const bool active = in.pressed || in.hover;
    l.frameStyle = in.pressed ? in.framePushed : in.hover ? in.frameHover : in.frameNormal;
    l.hoverBrush = active && in.hasHoverBrush;
    l.offset = in.pressed ? 1 : 0;
    // Disabled replaces only the caption and icon looks; frame, hover brush and offset still
    // follow pressed and hover.
    if (!in.enabled) {
        l.caption = CaptionLook::Embossed;
        l.icon = in.hasDisabledIcon ? IconLook::Disabled : IconLook::Embossed;
    } else if (active) {
        l.caption = CaptionLook::Hover;
        l.icon = in.hasHoverIcon ? IconLook::Hover : IconLook::Tinted;
    }
    return l;
}

// A default button loses one more pixel per side: 80 x 24 with style 2 gives {2, 2, 78, 22}.
BRect innerRect(const BRect &item, bool isDefault, unsigned frameStyle)
{
    BRect r = isDefault ? item.shrunk(1) : item;
    return r.shrunk(frameWidth(frameKind(frameStyle)));
}

BitmapPlacement placeBitmap(int W, int H, int bw, int bh, const BRect &r, bool stretch, bool ratio, bool pressed)
{
    BitmapPlacement p;
    int x = mulDiv(1, W - bw, 2);
    int y = mulDiv(1, H - bh, 2);
    if (stretch && ratio) {
        p.srcWidth = bw;
        p.srcHeight = bh;
        // Height-to-width ratios scaled by 1024 decide which side limits the size. A 32 x 32
        // bitmap on a 100 x 40 button has 1024 against 410, so the height becomes 36, the width 37
        // and x 31.
        const int qb = mulDiv(1024, bh, bw);
        const int qw = mulDiv(1024, H, W);
        if (qb > qw) {
            p.height = H - 4;
            p.width = mulDiv(p.height, 1024, qb) + 1;
            x = (W - p.width) / 2;
            y = 2;
        } else {
            p.width = W - 4;
            p.height = mulDiv(p.width, qb, 1024) + 1;
            x = 2;
            y = (H - p.height) / 2;
        }
    } else if (stretch) {
        p.srcWidth = bw;
        p.srcHeight = bh;
        x = 2;
        y = 2;
        p.width = W - 4;
        p.height = H - 4;
    } else {
        // A centred bitmap that starts before the inner rectangle loses the part outside it. With
        // W 20, bw 30 and an inner span of 2 to 18, x is -5, so srcX is 7, srcWidth 16 and x
        // becomes 2.
        p.srcX = std::max(r.left - x, 0);
        p.srcY = std::max(r.top - y, 0);
        p.srcWidth = std::min(bw, r.width());
        p.srcHeight = std::min(bh, r.height());
        x = std::max(x, r.left);
        y = std::max(y, r.top);
        p.width = p.srcWidth;
        p.height = p.srcHeight;
    }
    // Shifted last, so pressing moves the target without changing the source part chosen above.
    if (pressed) {
        ++x;
        ++y;
    }
    p.x = x;
    p.y = y;
    p.picture = stretch ? BRect{x, y, W - x, H - y} : BRect{x, y, x + bw, y + bh};
    return p;
}

BRect captionRect(int W, int H, int tw, int th, unsigned style)
{
    // Each two-bit field is compared whole, because the centre value contains both side bits; an
    // empty field centres too. A 40 x 13 text centred on 80 x 24 gives {20, 5, 61, 18}. Text that
    // is too wide starts at 2 and runs over on the right.
    const unsigned vt = style & 0xC00;
    const unsigned hz = style & 0x300;
    int top = vt == kBsBottom ? H - th - 3 : vt == kBsTop ? 3 : (H - th) / 2;
    int left = hz == kBsRight ? W - tw - 6 : hz == kBsLeft ? 4 : (W - tw) / 2;
    left = std::max(left, 2);
    return {left, top, left + tw + 1, top + th};
}

// With this empty rectangle placeIcon centres the icon: for W 80, a 16-pixel icon and align 1 with
// centred text, left moves from 41 to 50 and x is 32.
BRect emptyCaptionRect(int W, int H)
{
    return {W / 2 + 1, H / 2 + 1, W / 2 + 1, H / 2 + 1};
}

IconPlacement placeIcon(const BRect &caption, int iw, int ih, unsigned align, unsigned style, [[maybe_unused]] int W,
                        int H, bool pressed)
{
    IconPlacement p;
    BRect c = caption;
    const unsigned hz = style & 0x300;
    const unsigned vt = style & 0xC00;
    int x = 0, y = 0;
    // An explicit vertical centre style centres the icon on the button, otherwise on the caption's
    // own middle; it stays at least 2 pixels from the top.
    auto besideY = [&] {
        int yy = vt == kBsVCenter ? (H - ih) / 2 : (c.top + c.bottom - ih) / 2;
        return std::max(yy, 2);
    };
    switch (align) {
    case 1:
        if (hz == kBsRight) {
            x = c.left - (iw + 2);
        } else if (hz == kBsLeft) {
            x = c.left;
            c = c.moved(iw + 2, 0);
        } else {
            // A centred caption gives way by half the icon's space, so the pair stays centred:
            // left 20 with a 16-pixel icon moves to 29 and the icon goes to 11.
            c = c.moved((iw + 2) / 2, 0);
            x = c.left - (iw + 2);
        }
        y = besideY();
        break;
    case 2:
        if (hz == kBsRight)
            c = c.moved(-(iw + 2), 0);
        else if (hz != kBsLeft)
            c = c.moved(-((iw + 2) / 2), 0);
        x = c.right + 2;
        y = besideY();
        break;
    case 3:
        if (vt == kBsBottom) {
            y = c.top - ih;
        } else if (vt == kBsTop) {
            c = c.moved(0, ih + 2);
            y = 2;
        } else {
            c = c.moved(0, (ih + 2) / 2);
            y = c.top - ih;
        }
        x = (c.left + c.right - iw) / 2;
        y = SETINLIMITS(y, 2, H - ih - 2);
        break;
    case 4:
        if (vt == kBsBottom) {
            c = c.moved(0, -(ih + 2));
            y = H - ih - 2;
        } else if (vt == kBsTop) {
            y = c.bottom + 2;
        } else {
            c = c.moved(0, -((ih + 2) / 2));
            y = c.bottom;
        }
        x = (c.left + c.right - iw) / 2;
        y = SETINLIMITS(y, 2, H - ih - 2);
        break;
    default:
        x = 4;
        y = (H - ih) / 2;
        break;
    }
    // Only the icon is shifted here; the caption rectangle is returned unshifted.
    if (pressed) {
        ++x;
        ++y;
    }
    p.x = x;
    p.y = y;
    p.caption = c;
    return p;
}

Rgb rgbOf(unsigned v)
{
    return {int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF)};
}

unsigned short BITCOUNT(unsigned value)
{
    unsigned short n = 0;
    for (int i = 0; i < 32 && value != 0; ++i) {
        n += value & 1u;
        value >>= 1;
    }
    return n;
}

// The lower limit is tested first, so crossed limits still give a defined result: with limits 2
// and -2, 1 gives 2 and 5 gives -2.
int SETINLIMITS(int value, int lower, int upper)
{
    if (value < lower)
        return lower;
    if (value > upper)
        return upper;
    return value;
}

int grayOf(int red, int green, int blue)
{
    // The weights add up to 1000, so channels up to 255 stay within 255 and the cap matters only
    // for larger input. The division truncates: (200, 100, 50) gives 124.
    return std::min((299 * red + 587 * green + 114 * blue) / 1000, 255);
}

Rgb rgbOf565(unsigned p)
{
    // The low bits stay zero, so 0xFFFF gives (248, 252, 248) and not full white.
    return {int(((p & 0xF800u) >> 11) * 8), int(((p & 0x07E0u) >> 5) * 4), int((p & 0x001Fu) * 8)};
}

int grayRowLength(int width)
{
    // Rounds the row's bits up to whole 32-bit words: width 4 gives 4 bytes, width 5 gives 8.
    return ((width * 8 + 31) / 32) * 4;
}

} // namespace controls
