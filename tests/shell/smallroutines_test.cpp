// The shared small routines and the program's image classes.
#include "shelltest.h"

#include "platform/gui/edits.h"
#include "platform/gui/window.h"
#include "shell/fullwinsize.h"
#include "shell/resourceclasses.h"
#include "shell/smallroutines.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

// Each character of the delimiter text separates on its own, and empty pieces do not count:
// ",a,,b," has two tokens, ",,," none. Without delimiters the whole text is one token.
TEST(SmallRoutines, TokenCount)
{
    struct Case
    {
        const char *text;
        const char *delimiters;
        int count;
    } cases[] = {
        {"", ",", 0}, {",a,,b,", ",", 2}, {"abc", ",", 1}, {",,,", ",", 0}, {"a b;c", " ;", 3}, {"a", "", 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TOKENCOUNT(QString::fromUtf8(c.text), QString::fromUtf8(c.delimiters)), c.count) << c.text;
}

TEST(SmallRoutines, NamesFiguresAndCentring)
{
    // Both names are trimmed but the blank between them stays, so two blank names give a single
    // blank, not an empty text.
    EXPECT_EQ(FULLNAME(QStringLiteral("  "), QStringLiteral(" ")), QStringLiteral(" "));
    EXPECT_EQ(FULLNAME(QStringLiteral(" Anna "), QStringLiteral("Müller  ")), QStringLiteral("Anna Müller"));
    EXPECT_EQ(FREEMEMORY(), QStringLiteral("0 Kb Frei"));
    EXPECT_EQ(FREERESOURCES(), QStringLiteral("0% Frei"));
    // Half of the space left over, rounded down: 301 - 100 = 201 gives 100. A window larger than
    // its surroundings gets a negative origin, where -3 gives -2; a plain division by two would
    // give -1.
    EXPECT_EQ(CENTERWINORIGIN(DIMENSION(100, 50), DIMENSION(301, 150)), POINT(100, 50));
    EXPECT_EQ(CENTERWINORIGIN(DIMENSION(103, 53), DIMENSION(100, 50)), POINT(-2, -2)) << "-3 shifted gives -2";
    // The decimals come out as a whole number, right-aligned to the digits asked for: 0.05 gives "
    // 5". They are rounded, as 12.29 has a binary fraction just under 0.29 that would otherwise
    // give 28. The sign is dropped, and a round-up is not carried: 0.996 gives "100", one
    // character wider than asked.
    struct Case
    {
        double value;
        int digits;
        const char *text;
    } cases[] = {{0.05, 2, " 5"}, {12.29, 2, "29"}, {3.0, 2, " 0"}, {1.5, 1, "5"}, {-2.25, 2, "25"}, {0.996, 2, "100"}};
    for (const Case &c : cases)
        EXPECT_EQ(CDECIMAL(c.value, c.digits), QString::fromUtf8(c.text)) << c.value;
}

TEST(SmallRoutines, OverlapAndIntersection)
{
    const auto box = [](int x, int y, int w, int h) { return BOUNDINGBOX(POINT(x, y), DIMENSION(w, h)); };
    const BOUNDINGBOX empty = box(0, 0, 0, 0);
    // A box ends before origin plus size, so boxes that only touch share nothing. In the last row
    // the first box ends at -5 + 10 = 5 and the second starts at 4, which leaves one unit each
    // way.
    struct Case
    {
        BOUNDINGBOX a, b;
        bool overlap;
        BOUNDINGBOX common;
    } cases[] = {
        {box(0, 0, 10, 10), box(5, 5, 10, 10), true, box(5, 5, 5, 5)},
        {box(0, 0, 10, 10), box(10, 0, 5, 5), false, empty},  // touching edge
        {box(0, 0, 10, 10), box(0, 10, 10, 5), false, empty}, // touching edge above
        {box(0, 0, 10, 10), box(2, 3, 4, 2), true, box(2, 3, 4, 2)},
        {box(0, 0, 10, 10), box(20, 20, 5, 5), false, empty},
        {box(-5, -5, 10, 10), box(4, 4, 3, 3), true, box(4, 4, 1, 1)},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(OVERLAP(c.a, c.b), c.overlap);
        EXPECT_EQ(OVERLAP(c.b, c.a), c.overlap);
        EXPECT_EQ(INTERSECT(c.a, c.b), c.common);
    }
}

class ImagesTest : public shelltest::ShellTest
{
};

TEST_F(ImagesTest, UpdatedControlsStopsAtTheFirstChange)
{
    WINDOW w;
    SINGLELINEEDIT a(&w, 1), b(&w, 2);
    EXPECT_FALSE(UPDATEDCONTROLS(nullptr, {}));
    EXPECT_FALSE(UPDATEDCONTROLS(&w, {&a, &b}));
    // Only the second control is changed, so the search has to get past the first. The window may
    // be null; the list alone decides here.
    b.VALUECHANGED(true);
    EXPECT_TRUE(UPDATEDCONTROLS(nullptr, {&a, &b}));
}

TEST_F(ImagesTest, EveryClassHasItsImage)
{
    EXPECT_EQ(UHRCURSOR().toQCursor().shape(), Qt::WaitCursor);
    EXPECT_EQ(UHRCURSOR().className(), QStringLiteral("UHRCURSOR"));
    EXPECT_FALSE(LOCKEDBITMAP().isEmpty());
    EXPECT_FALSE(UNLOCKEDBITMAP().isEmpty());
    // Held as ICON pointers, so className() below has to give the name of the derived class
    // through the base.
    const std::vector<std::shared_ptr<ICON>> icons = {std::make_shared<ERSTESSYMBOL>(), std::make_shared<MEMBERSICON>(),
                                                      std::make_shared<GREENICON>(), std::make_shared<VARNHOLT>()};
    for (const auto &icon : icons)
        EXPECT_FALSE(icon->isEmpty()) << icon->className().toStdString();
    EXPECT_EQ(icons[1]->className(), QStringLiteral("MEMBERSICON"));
    EXPECT_EQ(shell::drawnIcon(QStringLiteral("EINSICON")).toImage(),
              shell::drawnIcon(QStringLiteral("EINSICON")).toImage())
        << "drawn the same every time";
}

} // namespace

// The main window's size is the whole screen.
TEST(FullWinSize, IsThePrimaryScreensSize)
{
    // QScreen::size() includes the area of task bars and docks, which availableSize() would leave
    // out.
    const QSize screen = QGuiApplication::primaryScreen()->size();
    const DIMENSION size = FULLWINSIZE();
    EXPECT_EQ(size.WIDTH(), screen.width());
    EXPECT_EQ(size.HEIGHT(), screen.height());
}
