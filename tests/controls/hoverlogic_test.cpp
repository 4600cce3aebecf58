// The hover button's states, looks and drawing geometry, and the image helpers.
#include "controls/buttons/hoverlogic.h"

#include <gtest/gtest.h>

using namespace controls;

namespace {

// The three arguments say whether the mouse is inside, whether its button is held and whether the
// capture is already taken. Only a change from outside to inside notifies and repaints; further
// moves inside ask for nothing.
TEST(HoverStateTest, EnteringNotifiesOnceAndLeavingReleasesTheCapture)
{
    HoverState s;
    HoverActions a = s.mouseMessage(true, false, false);
    EXPECT_TRUE(a.takeCapture && a.notify && a.setCursor && a.repaint);
    EXPECT_TRUE(s.mouseOver);
    a = s.mouseMessage(true, false, true); // moving within: nothing more
    EXPECT_FALSE(a.notify || a.repaint || a.takeCapture);
    a = s.mouseMessage(false, false, true);
    EXPECT_TRUE(a.releaseCapture && a.repaint);
    EXPECT_FALSE(s.mouseOver);
    a = s.captureLost(); // the release ends in one more notification
    EXPECT_TRUE(a.notify);
}

// A button that is held must keep the capture, or the release outside it would go to another
// window and the button would stay down. Coming back in takes no second capture.
TEST(HoverStateTest, DraggingOffWithTheButtonHeldKeepsTheCapture)
{
    HoverState s;
    s.mouseMessage(true, false, false);
    s.pushState(true);
    HoverActions a = s.mouseMessage(false, true, true);
    EXPECT_FALSE(a.releaseCapture);
    EXPECT_TRUE(s.buttonDown);
    a = s.mouseMessage(true, true, true);
    EXPECT_FALSE(a.takeCapture);
    EXPECT_TRUE(s.mouseOver);
    a = s.pushState(false);
    EXPECT_FALSE(a.notify);
}

// Bit 1 gives a full frame and wins over bit 2, which alone gives a thin one. Bit 4 turns either
// into its sunken form but draws nothing alone. Bit 8 changes nothing here, so 9 is the same as 1.
TEST(HoverLooks, FrameStyleBits)
{
    const std::pair<unsigned, FrameKind> cases[] = {
        {0, FrameKind::None},       {4, FrameKind::None},       {1, FrameKind::Raised},
        {3, FrameKind::Raised},     {5, FrameKind::Pushed},     {7, FrameKind::Pushed},
        {2, FrameKind::ThinRaised}, {6, FrameKind::ThinSunken}, {9, FrameKind::Raised}};
    for (const auto &[style, kind] : cases)
        EXPECT_EQ(frameKind(style), kind) << style;
}

TEST(HoverLooks, StatesPickFrameBrushCaptionAndIcon)
{
    struct
    {
        // In order: pressed, mouse over, enabled, the frame styles for normal, hover and pressed,
        // then whether there is a hover brush, a hover icon and a disabled icon. The short cases
        // leave the later ones at their defaults.
        ButtonLookInput in;
        unsigned frame;
        bool hoverBrush;
        CaptionLook caption;
        IconLook icon;
        int offset;
    } cases[] = {
        {{false, false, true}, 2, false, CaptionLook::Normal, IconLook::Normal, 0},
        {{false, true, true}, 1, false, CaptionLook::Hover, IconLook::Tinted, 0},
        {{false, true, true, 2, 1, 5, true, true}, 1, true, CaptionLook::Hover, IconLook::Hover, 0},
        {{true, true, true, 2, 1, 5, true}, 5, true, CaptionLook::Hover, IconLook::Tinted, 1},
        {{false, false, false}, 2, false, CaptionLook::Embossed, IconLook::Embossed, 0},
        {{false, false, false, 2, 1, 5, false, false, true}, 2, false, CaptionLook::Embossed, IconLook::Disabled, 0},
    };
    // Pressed wins over hover for the frame and shifts the content by 1, though brush and caption
    // keep their hover look. Without an icon of its own, hover tints the normal one and a disabled
    // button embosses it.
    for (const auto &c : cases) {
        const ButtonLook l = buttonLook(c.in);
        EXPECT_EQ(l.frameStyle, c.frame);
        EXPECT_EQ(l.hoverBrush, c.hoverBrush);
        EXPECT_EQ(l.caption, c.caption);
        EXPECT_EQ(l.icon, c.icon);
        EXPECT_EQ(l.offset, c.offset);
    }
}

// The thicker the frame, the more is taken off each side: 1 for the thin one, 2 for the raised
// one, 3 for the pushed one and nothing without a frame.
TEST(HoverGeometry, InnerRectangle)
{
    const BRect item{0, 0, 80, 24};
    EXPECT_EQ(innerRect(item, false, 2), (BRect{1, 1, 79, 23}));
    EXPECT_EQ(innerRect(item, false, 1), (BRect{2, 2, 78, 22}));
    EXPECT_EQ(innerRect(item, true, 5), (BRect{3, 3, 77, 21}));
    EXPECT_EQ(innerRect(item, false, 0), item);
}

// The flags after the inner rectangle are stretch, keep the proportions, and pressed. The inner
// face is 78 by 58, and a stretched picture stays one pixel inside it, so at most 76 by 56.
TEST(HoverGeometry, BitmapPlacement)
{
    const BRect inner{1, 1, 79, 59};
    BitmapPlacement p = placeBitmap(80, 60, 100, 50, inner, true, true, false);
    // Twice as wide as high: the width is full at 76, the height is 39, half of 78, and the rest
    // is split evenly, with (60 - 39) / 2 cut to 10.
    EXPECT_EQ((std::vector<int>{p.width, p.height, p.x, p.y}), (std::vector<int>{76, 39, 2, 10}));
    p = placeBitmap(80, 60, 50, 100, inner, true, true, false);
    EXPECT_EQ((std::vector<int>{p.width, p.height, p.x, p.y}), (std::vector<int>{29, 56, 25, 2}));
    // Without the proportions both sides are filled. Pressed moves the picture one pixel right and
    // down, from 2 to 3.
    p = placeBitmap(80, 60, 50, 100, inner, true, false, true);
    EXPECT_EQ((std::vector<int>{p.width, p.height, p.x, p.y}), (std::vector<int>{76, 56, 3, 3}));
    // Natural size, larger than the face: its centre part, cropped to the inner rectangle.
    p = placeBitmap(80, 60, 100, 80, inner, false, false, false);
    // The surplus is cut equally on both sides: (100 - 78) / 2 = 11 and (80 - 58) / 2 = 11.
    EXPECT_EQ((std::vector<int>{p.srcX, p.srcY, p.srcWidth, p.srcHeight}), (std::vector<int>{11, 11, 78, 58}));
    EXPECT_EQ(p.x, 1);
    EXPECT_EQ(p.y, 1);
    // Smaller: centred, rounded as MulDiv rounds.
    p = placeBitmap(80, 60, 15, 15, inner, false, false, false);
    // (80 - 15) / 2 is 32.5 and becomes 33; (60 - 15) / 2 is 22.5 and becomes 23.
    EXPECT_EQ(p.x, 33);
    EXPECT_EQ(p.y, 23);
}

// The rectangle is one pixel wider than the text: centred, it runs from (100 - 40) / 2 = 30 to 71.
// Aligned text keeps 4 from the left or 5 from the right, and 3 from the top or bottom.
TEST(HoverGeometry, CaptionAlignment)
{
    EXPECT_EQ(captionRect(100, 24, 40, 14, 0), (BRect{30, 5, 71, 19}));
    EXPECT_EQ(captionRect(100, 24, 40, 14, kBsLeft | kBsTop), (BRect{4, 3, 45, 17}));
    EXPECT_EQ(captionRect(100, 24, 40, 14, kBsRight | kBsBottom), (BRect{54, 7, 95, 21}));
    // Wider than the button: held at 2.
    EXPECT_EQ(captionRect(50, 24, 80, 14, 0).left, 2);
}

TEST(HoverGeometry, IconBesideACentredCaption)
{
    const BRect c = captionRect(100, 24, 40, 14, 0);
    // The fourth argument is the icon's place: 1 left of the caption, 2 right, 3 above, 4 below.
    // Icon and caption are centred together, so the caption gives way by half of 16 + 2, from 30
    // to 39, and the icon starts at 21.
    const IconPlacement p = placeIcon(c, 16, 16, 1, 0, 100, 24, false);
    EXPECT_EQ(p.caption.left, c.left + 9);
    EXPECT_EQ(p.x, p.caption.left - 18);
    EXPECT_GE(p.y, 2);
    const IconPlacement pressed = placeIcon(c, 16, 16, 1, 0, 100, 24, true);
    EXPECT_EQ(pressed.x, p.x + 1);
    EXPECT_EQ(pressed.y, p.y + 1);
}

TEST(HoverGeometry, IconWithoutCaption)
{
    // Odd sizes show that the halves are cut to whole pixels: 41 / 2 is 20, so x is 12, and 25 / 2
    // is 12, so y is 5.
    const int W = 41, H = 25;
    const IconPlacement p = placeIcon(emptyCaptionRect(W, H), 16, 16, 1, 0, W, H, false);
    EXPECT_EQ(p.x, W / 2 - 8);
    EXPECT_EQ(p.y, H / 2 - 7);
    EXPECT_EQ(placeIcon(emptyCaptionRect(W, H), 16, 16, 9, 0, W, H, false).x, 4);
}

// An icon of 16 above a caption of 14 does not fit into a height of 16, so its top is held at 2
// instead of going negative. With room, the caption moves down by the icon and the gap, from 3 to
// 21.
TEST(HoverGeometry, IconAboveOnALowButtonIsClamped)
{
    const BRect c = captionRect(80, 16, 30, 14, 0);
    EXPECT_EQ(placeIcon(c, 16, 16, 3, 0, 80, 16, false).y, 2);
    const BRect c2 = captionRect(80, 60, 30, 14, kBsTop);
    const IconPlacement p = placeIcon(c2, 16, 16, 3, kBsTop, 80, 60, false);
    EXPECT_EQ(p.y, 2);
    EXPECT_EQ(p.caption.top, c2.top + 18);
    const IconPlacement below = placeIcon(c2, 16, 16, 4, kBsTop, 80, 60, false);
    EXPECT_EQ(below.y, c2.bottom + 2);
    const IconPlacement right = placeIcon(captionRect(100, 24, 40, 14, 0), 16, 16, 2, 0, 100, 24, false);
    EXPECT_EQ(right.x, right.caption.right + 2);
}

TEST(ImageHelpers, ColoursCountsAndLimits)
{
    // The lowest byte is red and the third is blue, the order of a Windows colour value and the
    // reverse of the usual RRGGBB.
    EXPECT_EQ(rgbOf(0x00FF8040), (Rgb{0x40, 0x80, 0xFF}));
    EXPECT_EQ(BITCOUNT(0), 0);
    EXPECT_EQ(BITCOUNT(0xF800), 5);
    EXPECT_EQ(BITCOUNT(0xFFFFFFFF), 32);
    EXPECT_EQ(SETINLIMITS(1, 2, 10), 2);
    EXPECT_EQ(SETINLIMITS(12, 2, 10), 10);
    EXPECT_EQ(SETINLIMITS(5, 2, 10), 5);
    // With the limits the wrong way round the lower one wins, so 5 between 8 and 3 becomes 8.
    EXPECT_EQ(SETINLIMITS(5, 8, 3), 8);
    // Halves go away from zero on both sides: -2.5 becomes -3 and 2.5 becomes 3.
    EXPECT_EQ(mulDiv(1, -5, 2), -3);
    EXPECT_EQ(mulDiv(1, 5, 2), 3);
}

// Red and blue have five bits and green has six, so their highest values are 31 * 8 = 248 and 63 *
// 4 = 252. White from such a pixel is therefore grey 250 and not 255. Green weighs most and blue
// least.
TEST(ImageHelpers, GreyOf565Pixels)
{
    struct
    {
        unsigned pixel;
        Rgb rgb;
        int grey;
    } cases[] = {{0xFFFF, {248, 252, 248}, 250},
                 {0xF800, {248, 0, 0}, 74},
                 {0x07E0, {0, 252, 0}, 147},
                 {0x001F, {0, 0, 248}, 28}};
    for (const auto &c : cases) {
        const Rgb rgb = rgbOf565(c.pixel);
        EXPECT_EQ(rgb, c.rgb);
        EXPECT_EQ(grayOf(rgb.red, rgb.green, rgb.blue), c.grey);
    }
    // Rows are filled up to a multiple of four bytes, as bitmap rows in Windows are, so a width of
    // 5 takes 8.
    EXPECT_EQ(grayRowLength(3), 4);
    EXPECT_EQ(grayRowLength(4), 4);
    EXPECT_EQ(grayRowLength(5), 8);
    EXPECT_EQ(grayOf(255, 255, 255), 255);
}

} // namespace
