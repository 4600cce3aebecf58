// The standard edits and controls on a real form: the shared resources, focus colours,
// overwrite mode and caret by field type, Up/Down/Enter focus movement, the valid block,
// the key table, combo heights and the read-only overlays of check box and radio button.
#include "frameworktest.h"

#include "framework/dtawindow.h"
#include "framework/standardcontrols.h"
#include "support/guifind.h"

#include <QKeyEvent>
#include <QLineEdit>

using testsupport::findControl;

namespace {

// Drives the standard controls through real focus changes and key events on a form loaded from a
// template, and reads the result back from colours, focus, values and flags. The fixture shows and
// activates the window before a test starts, and its helpers run the event loop after each action,
// so a check sees the finished reaction. Controls are looked up by name and belong to the window.
// Tests that need a focus-in reaction first put the focus on another control, because the reaction
// comes only with a real change.
class EditsTest : public fwtest::FrameworkTest
{
protected:
    void SetUp() override
    {
        FrameworkTest::SetUp();
        window = std::make_unique<DTAWINDOW>(nullptr, fwtest::templatePath("_fwMitglied.json"));
        window->SHOW();
        // Qt gives a widget the keyboard focus only in the active window, so the HASFOCUS checks
        // depend on this call.
        window->widget()->activateWindow();
        fwtest::processEvents();
    }
    void focus(CONTROL *c)
    {
        c->SETFOCUS();
        fwtest::processEvents();
    }
    // Sends press and release straight to the control's widget, because some reactions, such as
    // the key table, come with the release. The release goes to the same control even if the press
    // has moved the focus away.
    void key(CONTROL *c, Qt::Key k)
    {
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(c->widget(), &press);
        QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier);
        QApplication::sendEvent(c->widget(), &release);
        fwtest::processEvents();
    }
    SLESTANDARD *edit(const char *name) { return findControl<SLESTANDARD>(*window, QString::fromLatin1(name)); }
    std::unique_ptr<DTAWINDOW> window;
};

TEST_F(EditsTest, StartRegistersTheSharedFontAndBrushes)
{
    const std::vector<rt::Symbol> keys = globalStoreKeys();
    // Gives the position of a key in the store, so the comparisons below check the order of
    // registration.
    auto pos = [&](const char *k) { return std::find(keys.begin(), keys.end(), rt::Symbol(k)) - keys.begin(); };
    EXPECT_LT(pos("EDITFONT"), pos("BRUSHFOCUS"));
    EXPECT_LT(pos("BRUSHFOCUS"), pos("BRUSHNOTFOCUS"));
    EXPECT_LT(pos("BRUSHNOTFOCUS"), pos("BRUSHWINDOW"));
    EXPECT_EQ(framework::editFont()->FACENAME(), QStringLiteral("Courier New"));
    EXPECT_EQ(framework::editFont()->POINTSIZE(), 9);
    EXPECT_EQ(framework::brushFocus()->color(), QColor(255, 165, 0));
    EXPECT_EQ(framework::brushNotFocus()->color(), QColor(192, 192, 192));
    EXPECT_EQ(framework::brushWindow()->color(), QColor(192, 192, 192));
    EXPECT_NE(framework::brushNotFocus(), framework::brushWindow()) << "two distinct brushes of one colour";
    // Every control takes the stored objects themselves.
    EXPECT_EQ(edit("NAME")->FONT(), framework::editFont());
    EXPECT_EQ(findControl<CHKSTANDARD>(*window, "AKTIV")->BACKGROUND(), framework::brushWindow());
    EXPECT_EQ(window->BACKGROUND(), framework::brushWindow());
}

TEST_F(EditsTest, FocusColoursOverwriteModeAndCaretByFieldType)
{
    // Text fields expect overwrite mode 0, numbers and dates 2. The read-only case is preset to 1,
    // a value neither group gets, so an unwanted change on focus would show.
    const struct
    {
        const char *control;
        const char *type;
        bool readOnly;
        int overwrite;
        bool focusBrush;
    } cases[] = {
        {"NAME", "C", false, 0, true},
        {"BEITRAG", "N", false, 2, true},
        {"GEBDAT", "D", false, 2, true},
        {"VORNAME", "C", true, 1, false}, // read-only: stays grey, overwrite untouched
    };
    for (const auto &c : cases) {
        // The focus must be elsewhere while the type, text and read-only state are set, so that
        // the later focus on the edit is a fresh entry that sees them.
        focus(edit("SUCHEN"));
        SLESTANDARD *e = edit(c.control);
        // The type comes from this replaced field specification, so one template serves for all
        // the types in the table.
        e->FIELDSPEC(std::make_shared<FIELDSPEC>(nullptr, e->NAMESYM(), QString::fromLatin1(c.type), 10, 0));
        e->TEXTVALUE(QStringLiteral("12345"));
        if (c.readOnly) {
            e->OVERWRITE(1);
            e->READONLY(true);
        }
        focus(e);
        EXPECT_EQ(e->BACKGROUND(), c.focusBrush ? framework::brushFocus() : framework::brushNotFocus()) << c.control;
        EXPECT_EQ(e->OVERWRITE(), c.overwrite) << c.control;
        // For text and date fields the caret must stand before the first character of 12345; for
        // numbers the position is left unchecked.
        if (QLatin1String(c.type) != QLatin1String("N")) {
            EXPECT_EQ(e->SELECTION().start, 0) << c.control;
        }
        focus(edit("SUCHEN"));
        EXPECT_EQ(e->BACKGROUND(), framework::brushNotFocus()) << c.control << " after the focus left";
    }
    EXPECT_EQ(edit("SUCHEN")->BACKGROUND(), framework::brushFocus());
}

TEST_F(EditsTest, DownUpAndEnterMoveTheFocusLikeTab)
{
    // Tab runs in reading order: NAME, SUCHEN beside it, then VORNAME below.
    focus(edit("NAME"));
    ASSERT_TRUE(edit("NAME")->HASFOCUS());
    key(edit("NAME"), Qt::Key_Down);
    EXPECT_TRUE(edit("SUCHEN")->HASFOCUS());
    // Return goes forward just as Down does, here from SUCHEN to VORNAME.
    key(edit("SUCHEN"), Qt::Key_Return);
    EXPECT_TRUE(edit("VORNAME")->HASFOCUS());
    key(edit("VORNAME"), Qt::Key_Up);
    EXPECT_TRUE(edit("SUCHEN")->HASFOCUS());
    // Up on the first field: the dialog manager wraps around to the last tab stop.
    focus(edit("NAME"));
    key(edit("NAME"), Qt::Key_Up);
    EXPECT_TRUE(findControl<PUSHBUTTON>(*window, "PSHSAVE")->HASFOCUS());
}

TEST_F(EditsTest, AFailedValidBlockKeepsTheFocusAndTheWindowOpen)
{
    SLESTANDARD *name = edit("NAME");
    focus(edit("SUCHEN"));
    // The block receives the edit itself as its first argument and accepts any text that is not
    // blank.
    name->VALIDBLOCK([](const std::vector<rt::Value> &a) {
        auto *e = dynamic_cast<SLESTANDARD *>(a.at(0).toObject().get());
        return rt::Value(e && !e->TEXTVALUE().trimmed().isEmpty());
    });
    int whens = 0;
    name->WHENBLOCK([&](const std::vector<rt::Value> &) {
        ++whens;
        return rt::Value();
    });
    focus(name);
    EXPECT_EQ(whens, 1);
    // NAME is still blank, so its valid block refuses the move. The window then counts as invalid,
    // keeps NAME as its current control and refuses to end until the block is satisfied.
    focus(edit("VORNAME"));
    EXPECT_TRUE(name->HASFOCUS()) << "the focus comes back";
    EXPECT_FALSE(window->VALID());
    EXPECT_EQ(window->CURRENTCONTROL(), name);
    EXPECT_FALSE(window->closeEnabled());
    EXPECT_FALSE(window->ENDWINDOW());
    EXPECT_FALSE(window->isClosed());
    name->TEXTVALUE(QStringLiteral("Meier"));
    focus(edit("VORNAME"));
    EXPECT_TRUE(edit("VORNAME")->HASFOCUS());
    EXPECT_TRUE(window->VALID());
    EXPECT_TRUE(window->closeEnabled());
}

TEST_F(EditsTest, OnlyTheFirstBlockOfAKeyRunsOnRelease)
{
    SLESTANDARD *name = edit("NAME");
    std::vector<int> ran;
    // The key table uses Windows virtual key codes: 0x71 is F2 and 0x72 is F3. The second block
    // for 0x71 is accepted without complaint but does not run, which gives 1 and 3.
    name->SETKEY(0x71, [&](const std::vector<rt::Value> &) {
        ran.push_back(1);
        return rt::Value();
    });
    name->SETKEY(0x71, [&](const std::vector<rt::Value> &) {
        ran.push_back(2);
        return rt::Value();
    });
    name->SETKEY(0x72, [&](const std::vector<rt::Value> &) {
        ran.push_back(3);
        return rt::Value();
    });
    focus(name);
    key(name, Qt::Key_F2);
    key(name, Qt::Key_F3);
    EXPECT_EQ(ran, (std::vector<int>{1, 3}));
}

TEST_F(EditsTest, PictureAssignmentIsNoUserChange)
{
    SLESTANDARD *e = edit("BEITRAG");
    // Both flags are raised first, since the check would prove nothing if they were already false.
    e->VALUECHANGED(true);
    e->MODIFIED(true);
    e->PICTURE(QStringLiteral("999.99"));
    EXPECT_FALSE(e->VALUECHANGED());
    EXPECT_FALSE(e->MODIFIED());
}

TEST_F(EditsTest, UnboundScatterGivesTheEmptyValueOfTheType)
{
    SLESTANDARD *e = edit("GEBDAT");
    // The date field is given a numeric type and has no server behind it, so SCATTER must fall
    // back to the empty value of the new type, which is 0.
    e->FIELDSPEC(std::make_shared<FIELDSPEC>(nullptr, e->NAMESYM(), QStringLiteral("N"), 5, 0));
    e->SCATTER();
    EXPECT_EQ(e->VALUE().toNumber().toLongLong(), 0);
    EXPECT_TRUE(e->GATHER());
    const struct
    {
        char type;
        rt::Type expected;
    } types[] = {{'C', rt::Type::String}, {'M', rt::Type::String}, {'D', rt::Type::Date},
                 {'N', rt::Type::Number}, {'L', rt::Type::Logic},  {'X', rt::Type::Nil}};
    // An unknown type letter such as X gives Nil instead of a guess at some type.
    for (const auto &t : types)
        EXPECT_EQ(framework::emptyValueOfType(QChar(t.type)).type(), t.expected) << t.type;
}

TEST(PhrasePaste, ABlankGoesBeforeThePhraseAfterALetter)
{
    // The character before the caret decides on the blank: a letter gets one, while a blank, a
    // line end or an empty text does not. A semicolon in the phrase becomes a line break in a
    // multi-line edit and stays as it is in a single-line one.
    const struct
    {
        const char *text;
        int caret;
        bool multiLine;
        const char *out;
    } cases[] = {
        {"Haus", 4, false, " Gruß;Ende"},       {"Haus ", 5, false, "Gruß;Ende"},   {"", 0, false, "Gruß;Ende"},
        {"Zeile\r\n", 7, true, "Gruß\r\nEnde"}, {"Wort", 4, true, " Gruß\r\nEnde"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(
            framework::phraseInsertion(QString::fromUtf8(c.text), c.caret, QStringLiteral("Gruß;Ende"), c.multiLine),
            QString::fromUtf8(c.out))
            << c.text;
}

TEST_F(EditsTest, ComboBoxHasFixedHeightsAndFollowsTheWindowsReadOnlyState)
{
    auto *combo = findControl<CMBSTANDARD>(*window, "ANREDE");
    // The control's own height of 200 and the height of the visible widget are separate values.
    EXPECT_EQ(combo->SIZE().HEIGHT(), 200);
    EXPECT_EQ(combo->widget()->height(), CMBSTANDARD::kEditHeight);
    EXPECT_EQ(combo->FONT(), framework::editFont());
    focus(combo);
    EXPECT_EQ(combo->BACKGROUND(), framework::brushFocus());
    // The focus has to leave the combo before the window becomes read-only, so that the next focus
    // chooses the brush anew.
    focus(edit("NAME"));
    window->READONLY(true);
    focus(combo);
    EXPECT_EQ(combo->BACKGROUND(), framework::brushNotFocus()) << "a read-only data window keeps it grey";
}

TEST_F(EditsTest, ReadOnlyButtonsShowTheirCaptionInAnOverlay)
{
    auto *check = findControl<CHKSTANDARD>(*window, "AKTIV");
    auto *radio = findControl<RDBSTANDARD>(*window, "LINKS");
    // Counted before an overlay exists, so the later comparison shows how many controls were
    // added.
    const size_t before = window->CONTROLS().size();
    for (CONTROL *b : {static_cast<CONTROL *>(check), static_cast<CONTROL *>(radio)}) {
        const bool left = b == radio;
        if (left)
            radio->READONLY(true);
        else
            check->READONLY(true);
        EXPECT_FALSE(b->ISENABLED());
        TXTSTANDARD *overlay = left ? radio->overlay() : check->overlay();
        ASSERT_NE(overlay, nullptr);
        // The overlay starts 18 pixels to the right of the check box's origin, but only 2 for the
        // radio button. In both cases it is 15 pixels narrower than the button.
        EXPECT_EQ(overlay->ORIGIN().X(), b->ORIGIN().X() + (left ? 2 : 18));
        EXPECT_EQ(overlay->ORIGIN().Y(), b->ORIGIN().Y() - 2);
        EXPECT_EQ(overlay->SIZE(), DIMENSION(b->SIZE().WIDTH() - 15, b->SIZE().HEIGHT()));
        EXPECT_TRUE(overlay->ISVISIBLE());
    }
    // TRUE, FALSE, TRUE shows, hides and shows the same overlay; captions follow.
    TXTSTANDARD *overlay = check->overlay();
    check->READONLY(false);
    EXPECT_FALSE(overlay->ISVISIBLE());
    EXPECT_TRUE(check->ISENABLED());
    check->READONLY(true);
    check->READONLY(true);
    EXPECT_EQ(check->overlay(), overlay);
    // One overlay for each of the two buttons, although READONLY(true) was called three times on
    // the check box.
    EXPECT_EQ(window->CONTROLS().size(), before + 2);
    check->CAPTION(QStringLiteral("Beitragsfrei"));
    EXPECT_EQ(overlay->CAPTION(), QStringLiteral("Beitragsfrei"));
}

} // namespace

namespace {

TEST(Pointers, StockPhraseAndSortCursorsHaveTheirHotSpots)
{
    // The hot spot is the pixel that counts as the pointer's position: near the middle of the 32
    // by 32 image for the first cursor, near the upper left corner for the second.
    const struct
    {
        QCursor cursor;
        QPoint hotSpot;
    } cases[] = {{CURFLOSKEL().toQCursor(), QPoint(15, 15)}, {CURLIVSORT().toQCursor(), QPoint(2, 4)}};
    for (const auto &c : cases) {
        EXPECT_EQ(c.cursor.pixmap().size(), QSize(32, 32));
        EXPECT_EQ(c.cursor.hotSpot(), c.hotSpot);
    }
}

} // namespace
