// Hover buttons and the predefined buttons on real windows: built from a template through
// the registry, their states and looks, the click reaching the window, Enter, painting.
#include "controls/buttons/hoverdialogs.h"
#include "controls/buttons/predefinedbuttons.h"
#include "controls/edits/datesle.h"
#include "controls/registration.h"
#include "platform/gui/controlregistry.h"
#include "platform/gui/dialogwindow.h"
#include "support/bystander.h"
#include "support/scriptedreplies.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace controls;

namespace {

// The control names double as the keys of the window's handler table, and the class names are
// looked up in the control registry. The blank PICTURE and the FOCUSSELECT of 0 are read back by
// the first test, so changing them here changes what it proves.
const char *kTemplate = R"({
  "name": "_testKnoepfe",
  "class": "DIALOGWINDOW",
  "size": [200, 80],
  "font": {"face": "MS Shell Dlg", "size": 8},
  "caption": "Knöpfe",
  "controls": [
    {"id": 101, "name": "MGEBDAT", "class": "DATESLE", "rect": [8, 8, 60, 12], "styles": ["WS_TABSTOP", "WS_BORDER"],
     "settings": {"PICTURE": " ", "FOCUSSELECT": 0}},
    {"id": 102, "name": "PSHSAVE", "class": "HPBOK", "text": "&Speichern", "rect": [8, 50, 50, 16],
     "styles": ["WS_TABSTOP"]},
    {"id": 103, "name": "PSHCANCEL", "class": "HPBCANCEL", "text": "&Zurück", "rect": [70, 50, 50, 16],
     "styles": ["WS_TABSTOP"]}
  ]
})";

// Stands in for an application window: each handler only appends a word to the log, so a test can
// compare which notifications arrived, how often and in what order.
class ButtonWindow : public HOVERDIALOGWINDOW
{
public:
    explicit ButtonWindow(const QString &path) : HOVERDIALOGWINDOW(nullptr, path, false) {}
    QString className() const override { return QStringLiteral("BUTTONWINDOW"); }
    const gui::HandlerTable &handlers() const override
    {
        // The table is built on the first call and then shared by all instances, which is why it
        // holds member function pointers and no object state. It is chained to DIALOGWINDOW's
        // table. The first two keys are control names from the template; BUTTONSTATECHANGED is the
        // notice buttons send to their owner.
        static const gui::HandlerTable t(&DIALOGWINDOW::classHandlers(),
                                         {{"PSHSAVE", gui::on(&ButtonWindow::PSHSAVE)},
                                          {"PSHCANCEL", gui::on(&ButtonWindow::PSHCANCEL)},
                                          {"BUTTONSTATECHANGED", gui::on(&ButtonWindow::BUTTONSTATECHANGED)}});
        return t;
    }
    void PSHSAVE() { log.push_back("PSHSAVE"); }
    void PSHCANCEL() { log.push_back("PSHCANCEL"); }
    void BUTTONSTATECHANGED() { log.push_back("STATE"); }
    std::vector<std::string> log;
};

class ButtonsTest : public ::testing::Test
{
protected:
    // The classes have to be registered before the window is constructed, as the window creates
    // its controls by class name. The template file is closed first so that its whole content is
    // on disk when the window reads it. A failed assertion in here keeps the test body from
    // running, so the tests can use the window without checking it.
    void SetUp() override
    {
        registerControls();
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath("_testKnoepfe.json");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kTemplate);
        f.close();
        window = std::make_unique<ButtonWindow>(path);
        ASSERT_TRUE(window->buildProblems().isEmpty()) << window->buildProblems().join("; ").toStdString();
        window->SHOW();
    }
    // Declared before the window so that it is destroyed after it: members go in reverse order,
    // and the folder outlives the window built from it.
    QTemporaryDir dir;
    std::unique_ptr<ButtonWindow> window;
};

TEST_F(ButtonsTest, TemplatesCreateThePredefinedClasses)
{
    auto *cancel = window->control<HPBCANCEL>("PSHCANCEL");
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->CAPTION(), "&Zurück");
    ASSERT_TRUE(cancel->ICON());
    EXPECT_EQ(cancel->ICONSIZE(), DIMENSION(16, 16));
    ASSERT_TRUE(cancel->BACKGROUNDHOVER());
    EXPECT_EQ(cancel->BACKGROUNDHOVER()->color(), QColor(223, 223, 223));
    EXPECT_EQ(cancel->TEXTCOLORHOVER()->toQColor(), QColor(150, 0, 10));
    auto *ok = window->control<HPBOK>("PSHSAVE");
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->TEXTCOLORHOVER()->toQColor(), QColor(50, 50, 255)); // the hover button's default
    auto *date = window->control<DATESLE>("MGEBDAT");
    ASSERT_NE(date, nullptr);
    ASSERT_NE(date->PB(), nullptr);
    // The date field and its drop-down button share the rectangle of the template, so their widths
    // must add up to it without gap or overlap.
    EXPECT_EQ(date->widget()->width() + date->PB()->widget()->width(), date->fullRect().width());
    EXPECT_EQ(date->FOCUSSELECT(), 0);
    date->VALUE(rt::Value(rt::Date::fromYmd(2016, 3, 1))); // the blank picture kept the date template
    EXPECT_EQ(date->TEXTVALUE(), "01.03.2016");
    EXPECT_TRUE(cancel->SHOWFOCUS()); // created with the tab-stop style
    // Constructed directly, without a template and therefore without the tab-stop style, this
    // button is the counterpart to the one above.
    HOVERBUTTON plain(window.get(), 800);
    EXPECT_FALSE(plain.SHOWFOCUS());
    for (const QString &name : predefinedButtonClasses())
        EXPECT_NE(gui::controlFactory(name), nullptr) << name.toStdString();
}

TEST_F(ButtonsTest, EveryPredefinedClassHasItsPicture)
{
    // Builds one control per registered name through its factory. The vector owns them, and as it
    // is local to the test they are gone before the fixture's window, which was passed to each
    // factory.
    const std::vector<std::unique_ptr<CONTROL>> made = [&] {
        std::vector<std::unique_ptr<CONTROL>> v;
        gui::ControlTemplate t;
        t.id = 500;
        for (const QString &name : predefinedButtonClasses())
            v.push_back((*gui::controlFactory(name))(*window, t));
        return v;
    }();
    for (const auto &c : made) {
        auto *b = dynamic_cast<HOVERBUTTON *>(c.get());
        ASSERT_NE(b, nullptr);
        // HBLIGHGRAY is the one class exempt from needing an icon.
        if (b->className() != "HBLIGHGRAY") {
            EXPECT_TRUE(b->ICON() && !b->ICON()->isEmpty()) << b->className().toStdString();
        }
    }
    HPBADD add(window.get(), 600);
    // Hovering can change the icon in two ways. A button with a hover icon, even one equal to its
    // normal icon as here, reports Hover; HPBPRINT below reports Tinted for the same mouse
    // position.
    EXPECT_EQ(add.ICONHOVER(), add.ICON()); // hovering shows the icon unchanged
    EXPECT_EQ(add.currentLook().icon, IconLook::Normal);
    add.mouseAt(true, false);
    EXPECT_EQ(add.currentLook().icon, IconLook::Hover);
    HPBPRINT print(window.get(), 601);
    print.mouseAt(true, false);
    EXPECT_EQ(print.currentLook().icon, IconLook::Tinted);
}

TEST_F(ButtonsTest, AClickArrivesAsThePushButtonsClick)
{
    window->control<HPBCANCEL>("PSHCANCEL")->CLICK();
    window->control<HPBOK>("PSHSAVE")->CLICK();
    // Each press also tells the owner that the button's state changed.
    EXPECT_EQ(window->log, (std::vector<std::string>{"STATE", "PSHCANCEL", "STATE", "PSHSAVE"}));
}

TEST_F(ButtonsTest, EnterOnTheFocusedButtonClicksItOnce)
{
    auto *ok = window->control<HPBOK>("PSHSAVE");
    ok->SETFOCUS();
    // The event is sent straight to the widget and handled before sendEvent returns, so the log
    // can be compared at once. Comparing the whole log also catches a second click.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(ok->widget(), &press);
    EXPECT_EQ(window->log, (std::vector<std::string>{"STATE", "PSHSAVE"}));
}

TEST_F(ButtonsTest, HoverNotifiesOnceAndThePressedLookWins)
{
    auto *b = window->control<HPBCANCEL>("PSHCANCEL");
    // Repeating the same position must not notify again: the log still holds a single STATE after
    // two calls.
    b->mouseAt(true, false);
    b->mouseAt(true, false);
    EXPECT_EQ(window->log, (std::vector<std::string>{"STATE"}));
    ButtonLook look = b->currentLook();
    // Three frame styles are told apart in this test: 1 while hovering, 5 while pushed and 2 at
    // rest.
    EXPECT_EQ(look.frameStyle, 1u);
    EXPECT_TRUE(look.hoverBrush);
    EXPECT_EQ(look.caption, CaptionLook::Hover);
    // The mouse is still over the button here, so both states apply at once. The pushed frame
    // replaces the hover frame, and the content moves by one pixel.
    b->setPushed(true);
    look = b->currentLook();
    EXPECT_EQ(look.frameStyle, 5u);
    EXPECT_EQ(look.offset, 1);
    EXPECT_EQ(b->FRAMEPUSHED(), 5u);
    b->setPushed(false);
    b->captureLost(); // the click releases the capture: the hover look ends
    EXPECT_FALSE(b->MOUSEOVER());
    EXPECT_EQ(b->currentLook().frameStyle, 2u);
    b->DISABLE();
    EXPECT_EQ(b->currentLook().caption, CaptionLook::Embossed);
    EXPECT_EQ(b->currentLook().icon, IconLook::Embossed);
}

TEST_F(ButtonsTest, IconAndBitmapProperties)
{
    HOVERBUTTON b(window.get(), 700, QStringLiteral("Test"));
    // Without an icon the size must fall back to zero in both directions instead of keeping the
    // size of an earlier icon.
    b.ICON(nullptr);
    EXPECT_EQ(b.ICONSIZE(), DIMENSION(0, 0));
    QImage img(4, 2, QImage::Format_RGB32);
    img.fill(QColor(255, 0, 0));
    b.BITMAP(QPixmap::fromImage(img));
    const QImage grey = b.grayBitmap().toImage();
    EXPECT_EQ(qGray(grey.pixel(0, 0)), 76); // 299 * 255 / 1000
    QImage green(4, 2, QImage::Format_RGB32);
    green.fill(QColor(0, 255, 0));
    b.BITMAP(QPixmap::fromImage(green)); // a new bitmap makes a new grey copy
    // Green gives 587 * 255 / 1000 = 149.685, cut to 149. A grey copy left over from the red
    // bitmap would still read 76.
    EXPECT_EQ(qGray(b.grayBitmap().toImage().pixel(0, 0)), 149);
}

// Ending the button detaches its own event filter only: another object among the button
// widget's children keeps its state.
TEST_F(ButtonsTest, EndingTheButtonDetachesOnlyItsOwnFilter)
{
    auto b = std::make_unique<HOVERBUTTON>(window.get(), 701, QStringLiteral("Test"));
    quintptr seen = 0;
    new testsupport::Bystander(b->button(), &seen);
    // Destroys the button at this point, so the value below is read after its teardown has
    // finished.
    b.reset();
    EXPECT_EQ(seen, testsupport::Bystander::kMarker);
}

TEST_F(ButtonsTest, PaintingDrawsTheHoverFaceAndCaption)
{
    auto *b = window->control<HPBCANCEL>("PSHCANCEL");
    b->mouseAt(true, false);
    // Painting goes into an image of the widget's size instead of onto the screen, so single
    // pixels can be read back. The white start colour differs from the hover grey, so an unpainted
    // face would be noticed.
    QImage img(b->widget()->size(), QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    gui::DrawItemState s;
    s.rect = b->widget()->rect();
    b->DRAWITEM(p, s);
    p.end();
    // The hover brush fills the face inside the 2-pixel frame.
    EXPECT_EQ(QColor(img.pixel(3, img.height() - 4)), QColor(223, 223, 223));
    // Looks for any pixel close to the hover text colour (150, 0, 10). The limits leave room for
    // smoothed glyph edges: a blend of 80 % text and 20 % face has red near 165 and green near 45
    // and still counts. Neither the face grey nor white passes, as their green is far above 60.
    bool captionColour = false;
    for (int y = 0; y < img.height() && !captionColour; ++y)
        for (int x = 0; x < img.width(); ++x)
            if (QColor(img.pixel(x, y)).red() > 100 && QColor(img.pixel(x, y)).green() < 60) {
                // The break leaves only the inner loop; the flag in the outer condition ends the
                // rest of the search.
                captionColour = true;
                break;
            }
    EXPECT_TRUE(captionColour);
}

TEST_F(ButtonsTest, EscClosesAHoverDialog)
{
    window->CANCELCOMMAND();
    EXPECT_TRUE(window->hasEnded() || window->isClosed());
}

TEST(ButtonImages, BitmapToIconAndFileIcons)
{
    QPixmap p(8, 8);
    p.fill(QColor(192, 192, 192));
    // The mask colour 0xC0C0C0 is 192 in each channel, exactly the fill colour, so the whole
    // bitmap becomes transparent.
    const QIcon icon = BITMAP2ICON(p, 0x00C0C0C0);
    const QImage img = icon.pixmap(8, 8).toImage();
    EXPECT_EQ(qAlpha(img.pixel(0, 0)), 0);
    // The file name is matched without regard to case, and both file and index must be known. A
    // known file with index 5, or a known index in another file, gives a null icon.
    EXPECT_FALSE(GETFILEHICON("Shell32.dll", 22, true).isNull());
    EXPECT_FALSE(GETFILEHICON("shell32.DLL", 67, true).isNull());
    EXPECT_TRUE(GETFILEHICON("Shell32.dll", 5, true).isNull());
    EXPECT_TRUE(GETFILEHICON("other.dll", 22, true).isNull());
}

TEST(ButtonImages, GreyCopyReadsTheStoredChannels)
{
    // A 16-bit format stores fewer bits per channel, but 0 and 255 survive the round trip, so the
    // grey values can be exact: red gives 76 as above, and blue 114 * 255 / 1000 = 29.07, cut to
    // 29.
    QImage img(3, 1, QImage::Format_RGB16);
    img.setPixel(0, 0, qRgb(255, 255, 255));
    img.setPixel(1, 0, qRgb(255, 0, 0));
    img.setPixel(2, 0, qRgb(0, 0, 255));
    const QImage g = grayCopy(img);
    EXPECT_EQ(g.format(), QImage::Format_Grayscale8);
    EXPECT_EQ(qGray(g.pixel(0, 0)), 255);
    EXPECT_EQ(qGray(g.pixel(1, 0)), 76);
    EXPECT_EQ(qGray(g.pixel(2, 0)), 29);
    // The pixels are left unset, as only the format is compared.
    QImage mono(2, 2, QImage::Format_Mono);
    EXPECT_EQ(grayCopy(mono).format(), QImage::Format_Mono); // serves as its own grey image
}

} // namespace
