// The hover button's state and geometry as data, free of widgets: which look a state
// takes, the frame a frame style draws, and where bitmap, caption and icon go. The
// paint routine of HOVERBUTTON draws what these functions compute.
#pragma once

namespace controls {

struct BRect
{
    int left = 0, top = 0, right = 0, bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    BRect shrunk(int n) const { return {left + n, top + n, right - n, bottom - n}; }
    BRect moved(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
    friend bool operator==(const BRect &, const BRect &) = default;
};

// Windows MulDiv: a * b / c rounded half away from zero; c = 0 gives -1.
int mulDiv(int a, int b, int c);

// --- State -------------------------------------------------------------------------------
// What the button does on a mouse message, a capture loss and a push-state change.
struct HoverActions
{
    bool takeCapture = false;
    bool releaseCapture = false;
    bool notify = false; // NOTIFYBUTTONSTATE
    bool setCursor = false;
    bool repaint = false;
};

class HoverState
{
public:
    // A mouse move, press or release; inside: the cursor is in the client rectangle;
    // leftHeld: the left button is down; hasCapture: the button holds the capture.
    HoverActions mouseMessage(bool inside, bool leftHeld, bool hasCapture);
    // Another window took the capture.
    HoverActions captureLost();
    // BM_SETSTATE.
    HoverActions pushState(bool pushed);

    bool mouseOver = false;
    bool buttonDown = false;
};

// --- Looks -------------------------------------------------------------------------------
enum class FrameKind { None, Raised, Pushed, ThinRaised, ThinSunken };
// Frame style bits: 1 the 2-pixel push frame, 2 the thin soft edge, 4 its pressed variant.
FrameKind frameKind(unsigned frameStyle);
int frameWidth(FrameKind k);

enum class IconLook { Normal, Hover, Tinted, Disabled, Embossed };
enum class CaptionLook { Normal, Hover, Embossed };

struct ButtonLookInput
{
    bool pressed = false, hover = false, enabled = true;
    unsigned frameNormal = 2, frameHover = 1, framePushed = 5;
    bool hasHoverBrush = false, hasHoverIcon = false, hasDisabledIcon = false;
};
struct ButtonLook
{
    unsigned frameStyle = 2;
    bool hoverBrush = false; // the face takes BACKGROUNDHOVER
    CaptionLook caption = CaptionLook::Normal;
    IconLook icon = IconLook::Normal;
    int offset = 0; // pressed: caption, icon and bitmap 1 pixel right and down
};
ButtonLook buttonLook(const ButtonLookInput &in);

// The rectangle inside default outline and frame (step 4 and 6 of the frame drawing).
BRect innerRect(const BRect &item, bool isDefault, unsigned frameStyle);

// --- Bitmap --------------------------------------------------------------------------
struct BitmapPlacement
{
    int x = 0, y = 0, width = 0, height = 0;             // target
    int srcX = 0, srcY = 0, srcWidth = 0, srcHeight = 0; // part of the bitmap
    BRect picture;                                       // the area the face fill leaves out
};
BitmapPlacement placeBitmap(int W, int H, int bw, int bh, const BRect &inner, bool stretch, bool ratio, bool pressed);

// --- Caption and icon ----------------------------------------------------------------
// Style bits of the caption alignment.
constexpr unsigned kBsLeft = 0x100, kBsRight = 0x200, kBsCenter = 0x300;
constexpr unsigned kBsTop = 0x400, kBsBottom = 0x800, kBsVCenter = 0xC00;

// The caption rectangle for a text of tw x th on a W x H button.
BRect captionRect(int W, int H, int tw, int th, unsigned style);
// The rectangle an empty caption gives the icon (W/2 + 1, H/2 + 1).
BRect emptyCaptionRect(int W, int H);

struct IconPlacement
{
    int x = 0, y = 0;
    BRect caption; // the caption rectangle after the icon made room
};
// iconAlign 1 left, 2 right, 3 above, 4 below the caption, other: at the left edge.
IconPlacement placeIcon(const BRect &caption, int iw, int ih, unsigned iconAlign, unsigned style, int W, int H,
                        bool pressed);

// --- Image helpers ---------------------------------------------------------------------
struct Rgb
{
    int red = 0, green = 0, blue = 0;
    friend bool operator==(const Rgb &, const Rgb &) = default;
};
// RGB2COLOR's channels of a Windows colour value (red in the lowest byte).
Rgb rgbOf(unsigned colorRef);
unsigned short BITCOUNT(unsigned value);
int SETINLIMITS(int value, int lower, int upper);
// Grey by the BT.601 weights, at most 255.
int grayOf(int red, int green, int blue);
// A 16-bit 5-6-5 pixel widened to 0..255 per channel.
Rgb rgbOf565(unsigned pixel);
// Bytes per row of an 8-bit grey image (rows padded to 4 bytes).
int grayRowLength(int width);

} // namespace controls
