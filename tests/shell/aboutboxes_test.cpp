// The splash and the about boxes: their texts, their one button, the splash's button place.
#include "shelltest.h"

#include "platform/gui/windowclasses.h"
#include "shell/aboutboxes.h"
#include "shell/programinfo.h"
#include "shell/registration.h"
#include "support/guifind.h"
#include "support/scriptedreplies.h"

using testsupport::findControl;

namespace {

// Constructs the dialogs directly, reads their controls back by name and presses their buttons;
// one test opens them by class name instead. That path needs the registration done in SetUp, and
// the global DBF is emptied after each test so that a data directory set in one does not reach the
// next. The splash's button position and minimum size come from plain functions, which are checked
// with bare numbers first and then against the sizes of a real splash window.
class AboutTest : public shelltest::ShellTest
{
protected:
    void SetUp() override
    {
        shelltest::ShellTest::SetUp();
        shell::registerClasses();
    }
    void TearDown() override { SETGLOBAL(rt::Symbol("DBF"), rt::Value(QString())); }
};

TEST_F(AboutTest, HelpAboutTextNamesTheDataDirectory)
{
    // The path has blanks on both sides, while the expected text has it directly after the label's
    // single space, so the blanks must be trimmed on the way.
    SETGLOBAL(rt::Symbol("DBF"), rt::Value(QStringLiteral("  /srv/verein/daten/ ")));
    HELPABOUT d(nullptr);
    EXPECT_TRUE(d.buildProblems().isEmpty()) << d.buildProblems().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(d.CAPTION(), QStringLiteral("Quendel-Plus"));
    EXPECT_EQ(findControl<PUSHBUTTON>(d, "PUSHBUTTON1")->CAPTION(), QStringLiteral("&Zurück"));
    // The blanks at the line ends and in the seemingly empty lines belong to the text; the
    // comparison is exact.
    const QString expected = QStringLiteral("  Quendel-Plus  ") + shell::kVersion +
                             QStringLiteral("   \r\n      \r\n") + QStringLiteral("  Stand: ") +
                             shell::releaseDateInWords() +
                             QStringLiteral(" \r\n      \r\n  Installationspfad: /srv/verein/daten/");
    EXPECT_EQ(findControl<MULTILINEEDIT>(d, "ABOUTTEXT")->TEXTVALUE(), expected);
    // The free function must give the same text as the control, from the same untrimmed path.
    EXPECT_EQ(shell::helpAboutText(QStringLiteral("  /srv/verein/daten/ ")), expected);
    EXPECT_TRUE(shell::helpAboutText(QString()).endsWith(QStringLiteral("\r\n  Installationspfad: ")))
        << "an empty data directory leaves the label alone";
    testsupport::pressButton(d, QStringLiteral("PUSHBUTTON1"));
    EXPECT_TRUE(d.hasEnded());
}

TEST_F(AboutTest, EditedAboutTextIsNotKept)
{
    {
        // The inner block destroys the first box before the second is built, so the edit could
        // reappear only if it had been stored outside the box.
        HELPABOUTQOR d(nullptr);
        EXPECT_TRUE(d.buildProblems().isEmpty()) << d.buildProblems().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(d.CAPTION(), shell::kProgramTitle);
        auto *text = findControl<MULTILINEEDIT>(d, "ABOUTTEXT");
        text->TEXTVALUE(QStringLiteral("geändert"));
        testsupport::pressButton(d, QStringLiteral("PUSHBUTTON1"));
        EXPECT_TRUE(d.hasEnded());
    }
    HELPABOUTQOR again(nullptr);
    EXPECT_EQ(shell::helpAboutQorText(), QStringLiteral(" Quendel-Plus\r\n  \r\n Version ") + shell::kVersion +
                                             QStringLiteral("\r\n  \r\n Stand: ") + shell::releaseDateInWords());
    // The edit replaced the whole text with "geändert", so looking at the start is enough to
    // notice it.
    EXPECT_TRUE(
        findControl<MULTILINEEDIT>(again, "ABOUTTEXT")->TEXTVALUE().startsWith(QStringLiteral(" Quendel-Plus")));
}

TEST_F(AboutTest, ReleaseDateInWords)
{
    // Spelled out as a literal, so a new release date needs a change here and in the "Stand:
    // 18.12.2026" of the splash test.
    EXPECT_EQ(shell::releaseDateInWords(), QStringLiteral("18. Dezember 2026"));
}

TEST_F(AboutTest, MenusOpenTheAboutBoxesByClassName)
{
    for (const char *name : {"HELPABOUT", "HELPABOUTQOR", "ABOUTDIALOG"}) {
        testsupport::ScriptedReplies replies;
        // The reply must be in place before the window is created: the box has already ended when
        // createWindowOfClass() returns.
        replies.dialog(QString::fromLatin1(name), [](DIALOGWINDOW &d) { d.CANCELCOMMAND(); });
        WINDOW *w = gui::createWindowOfClass(rt::Symbol(name), nullptr);
        ASSERT_NE(w, nullptr) << name;
        // The static_cast is not checked at run time, so a name added to the list must belong to a
        // dialog class.
        EXPECT_TRUE(static_cast<DIALOGWINDOW *>(w)->hasEnded()) << name << " ends on Esc";
        shelltest::processEvents();
    }
}

TEST_F(AboutTest, AboutDialogTexts)
{
    ABOUTDIALOG d(nullptr);
    EXPECT_TRUE(d.buildProblems().isEmpty());
    EXPECT_EQ(d.CAPTION(), QStringLiteral("Info zu Quendel-Plus"));
    EXPECT_EQ(findControl<FIXEDTEXT>(d, "FIXEDTEXT6")->CAPTION(), shell::kProgramTitle);
    EXPECT_EQ(findControl<FIXEDTEXT>(d, "FIXEDTEXT5")->CAPTION(), QStringLiteral("Stand: ") + shell::kReleaseDate);
    EXPECT_EQ(d.defaultButton(), findControl<PUSHBUTTON>(d, "OKBUTTON"));
    testsupport::pressButton(d, QStringLiteral("OKBUTTON"));
    EXPECT_TRUE(d.hasEnded());
}

TEST(OpeningButton, PlaceAndMinimumSize)
{
    // Both points fit three quarters of the dialog width, less half the button width, less 6: 300
    // - 40 - 6 = 254, and 6.75 - 0.5 - 6 = 0.25, which becomes 0.
    EXPECT_EQ(shell::openingButtonOrigin(400, 80), POINT(254, 10));
    EXPECT_EQ(shell::openingButtonOrigin(9, 1), POINT(0, 10)) << "0.25 made whole toward zero";
    struct Case
    {
        DIMENSION dialog;
        // Empty when the dialog is already large enough and nothing has to change.
        std::optional<DIMENSION> grown;
    } cases[] = {
        {DIMENSION(400, 200), std::nullopt},        {DIMENSION(240, 125), std::nullopt},
        {DIMENSION(239, 300), DIMENSION(240, 300)}, {DIMENSION(500, 100), DIMENSION(500, 125)},
        {DIMENSION(10, 10), DIMENSION(240, 125)},
    };
    // With a button of 80 x 25 the minimum is 3 * 80 = 240 by 5 * 25 = 125. Exactly 240 x 125 is
    // enough, and each direction grows on its own: 239 x 300 becomes 240 x 300 and keeps its
    // height.
    for (const Case &c : cases)
        EXPECT_EQ(shell::openingMinimumSize(c.dialog, DIMENSION(80, 25)), c.grown)
            << c.dialog.WIDTH() << "x" << c.dialog.HEIGHT();
}

TEST_F(AboutTest, SplashShowsTheAssociationAndEndsWithItsButton)
{
    OPENINGDIALOG d(nullptr);
    EXPECT_TRUE(d.buildProblems().isEmpty());
    EXPECT_EQ(findControl<FIXEDTEXT>(d, "FESTERTEXT2")->CAPTION(), QStringLiteral("Quendel-Plus für die Hellmerwerk"));
    EXPECT_EQ(findControl<FIXEDTEXT>(d, "FESTERTEXT4")->CAPTION(), QStringLiteral("Stand: 18.12.2026"));
    EXPECT_EQ(d.CAPTION(), QStringLiteral("Dialogtitel"));
    EVENT ev(rt::Symbol("EXPOSE"));
    // The handler is called directly with a hand-made event, and the button's place is read only
    // after it has run.
    d.EXPOSE(ev);
    auto *ok = findControl<PUSHBUTTON>(d, "OKBUTTON");
    EXPECT_EQ(ok->ORIGIN(), shell::openingButtonOrigin(d.SIZE().WIDTH(), ok->SIZE().WIDTH()));
    // Too small in both directions, so RESIZE has to enlarge width and height.
    d.SIZE(DIMENSION(10, 10));
    EVENT resize(rt::Symbol("RESIZE"));
    d.RESIZE(resize);
    EXPECT_GE(d.SIZE().WIDTH(), 3 * ok->SIZE().WIDTH());
    EXPECT_GE(d.SIZE().HEIGHT(), 5 * ok->SIZE().HEIGHT());
    testsupport::pressButton(d, QStringLiteral("OKBUTTON"));
    EXPECT_TRUE(d.hasEnded());
}

} // namespace
