// Controls on a real form: event routing by name, values of lists and radio groups,
// edits with pictures, owner-drawn buttons.
#include "guitestwindows.h"

#include "platform/gui/controlregistry.h"
#include "platform/gui/formbuilder.h"
#include "support/guifind.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <gtest/gtest.h>

using guitest::LoggingWindow;
using testsupport::findControl;

namespace {

// Drives real controls, some on the form behind LoggingWindow and some on a bare DATAWINDOW, and
// checks the values and states they give back. Clicks, typed keys, focus moves and program calls
// go in; the window's log collects the handlers reached, so a test can compare a whole sequence at
// once, order included. Tests that depend on focus activate the window first and run the event
// loop after each SETFOCUS. The owner-draw test changes the control registry, which outlives its
// window, and registers PUSHBUTTON again at its end.
TEST(ControlEvents, ButtonsGoToTheHandlerNamedLikeThemElseToButtonClick)
{
    LoggingWindow w;
    w.SHOW();
    // PSHSAVE reaches a handler of its own name; the other three have none, so BUTTONCLICK gets
    // them with the control's name.
    findControl<PUSHBUTTON>(w, "PSHSAVE")->CLICK();
    findControl<PUSHBUTTON>(w, "PSHCANCEL")->CLICK();
    // Clicks the Qt check box itself, so the event starts where a user's click would.
    findControl<CHECKBOX>(w, "AKTIV")->checkBox()->click();
    findControl<RADIOBUTTON>(w, "RADIOBUTTON2")->CLICK();
    const std::vector<std::string> expected = {"PSHSAVE", "BUTTONCLICK(PSHCANCEL)", "BUTTONCLICK(AKTIV)",
                                               "BUTTONCLICK(RADIOBUTTON2)"};
    EXPECT_EQ(w.log, expected);
    // A disabled button cannot be pressed.
    w.log.clear();
    findControl<PUSHBUTTON>(w, "PSHSAVE")->DISABLE();
    // A program CLICK must respect the disabled state too, so the log cleared above stays empty.
    findControl<PUSHBUTTON>(w, "PSHSAVE")->CLICK();
    EXPECT_TRUE(w.log.empty());
}

TEST(ControlEvents, EditChangeComesForTypingAndForProgramChanges)
{
    LoggingWindow w;
    w.SHOW();
    auto *name = findControl<SINGLELINEEDIT>(w, "NAME");
    guitest::typeText(name->widget(), QStringLiteral("Ab"));
    EXPECT_EQ(name->TEXTVALUE(), QStringLiteral("Ab"));
    EXPECT_TRUE(name->VALUECHANGED());
    name->TEXTVALUE(QStringLiteral("Meier"));
    auto *memo = findControl<MULTILINEEDIT>(w, "BEMERKUNG");
    memo->TEXTVALUE(QStringLiteral("Zeile 1\r\nZeile 2"));
    // Typing "Ab" gives one event for each character and the program's TEXTVALUE a third, hence
    // three for NAME; filling the memo adds one.
    const std::vector<std::string> expected = {"EDITCHANGE(NAME)", "EDITCHANGE(NAME)", "EDITCHANGE(NAME)",
                                               "EDITCHANGE(BEMERKUNG)"};
    EXPECT_EQ(w.log, expected);
    EXPECT_EQ(memo->TEXTVALUE(), QStringLiteral("Zeile 1\r\nZeile 2")) << "CR LF line breaks, as memos hold them";
    // EDITCHANGE does not tell typing from a program fill, but VALUECHANGED does: it was true
    // after the typing into NAME.
    EXPECT_FALSE(memo->VALUECHANGED()) << "a program fill is no user change";
}

TEST(ControlEvents, FocusReachesEditFocusChange)
{
    LoggingWindow w;
    w.SHOW();
    w.widget()->activateWindow();
    // Lets the activation take effect first; Qt gives a widget the keyboard focus only in an
    // active window.
    QApplication::processEvents();
    auto *name = findControl<SINGLELINEEDIT>(w, "NAME");
    auto *beitrag = findControl<SINGLELINEEDIT>(w, "BEITRAG");
    name->SETFOCUS();
    QApplication::processEvents();
    beitrag->SETFOCUS();
    QApplication::processEvents();
    // The old control's LOST comes before the new one's GOT. BEITRAG has no LOST because it still
    // holds the focus when the log is compared.
    const std::vector<std::string> expected = {"GOT(NAME)", "LOST(NAME)", "GOT(BEITRAG)"};
    EXPECT_EQ(w.log, expected);
}

TEST(ComboBox, SortedItemsWithValues)
{
    LoggingWindow w;
    auto *ort = findControl<COMBOBOX>(w, "ORT");
    EXPECT_FALSE(ort->EDITABLE()) << "CBS_DROPDOWNLIST has no edit part";
    EXPECT_TRUE(ort->SORTED());
    // Filled out of order on purpose: sorted, Berlin is item 1, Köln 2 and Ulm 3. Item numbers
    // start at 1, and 0 means no choice.
    ort->FILLUSING({{"Ulm", rt::Value("89073")}, {"Berlin", rt::Value("10115")}, {"Köln", rt::Value("50667")}});
    EXPECT_EQ(ort->ITEMCOUNT(), 3);
    EXPECT_EQ(ort->GETITEM(1), QStringLiteral("Berlin"));
    EXPECT_EQ(ort->GETITEM(3), QStringLiteral("Ulm"));
    EXPECT_EQ(ort->CURRENTITEMNO(), 0) << "a drop-down list starts without a choice";
    EXPECT_TRUE(ort->VALUE().isNil());
    EXPECT_TRUE(w.log.empty()) << "filling is not a selection";
    // Selects by the value stored with the item, not by its text: "50667" belongs to Köln, item 2.
    ort->VALUE(rt::Value("50667"));
    EXPECT_EQ(ort->CURRENTITEMNO(), 2);
    EXPECT_EQ(ort->CURRENTITEM(), QStringLiteral("Köln"));
    // Qt counts from 0, so index 2 is item 3.
    ort->comboBox()->setCurrentIndex(2); // the user picks Ulm
    EXPECT_EQ(ort->VALUE().toString(), QStringLiteral("89073"));
    // One entry comes from setting VALUE and one from the user's pick; a selection by program is
    // reported like one by hand.
    const std::vector<std::string> expected = {"LISTBOXSELECT(ORT)", "LISTBOXSELECT(ORT)"};
    EXPECT_EQ(w.log, expected);
    ort->VALUE(rt::Value("00000"));
    EXPECT_EQ(ort->CURRENTITEMNO(), 0) << "an unknown value selects nothing";
}

TEST(ComboBox, EditableDropDownGivesItsText)
{
    DATAWINDOW w(nullptr);
    // The last argument makes the box editable, so its text need not be one of the items.
    COMBOBOX combo(&w, 1, true);
    combo.ADDITEM(QStringLiteral("Herrn"));
    combo.ADDITEM(QStringLiteral("Frau"));
    // The items are now Firma, Herrn, Frau, which is why Frau is found at 3 below.
    combo.ADDITEM(QStringLiteral("Firma"), 1);
    EXPECT_EQ(combo.GETITEM(1), QStringLiteral("Firma")) << "position 1 inserts first";
    // These items were added without a value of their own, so they are found by their text.
    combo.VALUE(rt::Value("Frau"));
    EXPECT_EQ(combo.CURRENTITEMNO(), 3);
    // A text that matches no item is still the value of an editable box, unlike the drop-down list
    // above, where an unknown value gives item 0.
    combo.TEXTVALUE(QStringLiteral("Dr. Frau"));
    EXPECT_EQ(combo.VALUE().toString(), QStringLiteral("Dr. Frau"));
    combo.DELETEITEM(1);
    EXPECT_EQ(combo.ITEMCOUNT(), 2);
}

TEST(RadioButtonGroup, ValueFollowsThePressedButton)
{
    LoggingWindow w;
    auto *group = findControl<RADIOBUTTONGROUP>(w, "BEITFRIS");
    auto *monthly = findControl<RADIOBUTTON>(w, "RADIOBUTTON1");
    auto *yearly = findControl<RADIOBUTTON>(w, "RADIOBUTTON2");
    ASSERT_EQ(group->buttons().size(), 2u);
    // Nil stands for no button pressed, both here at the start and after the unknown value at the
    // end.
    EXPECT_TRUE(group->VALUE().isNil());
    yearly->CLICK();
    EXPECT_EQ(group->VALUE().toString(), QStringLiteral("J"));
    monthly->CLICK();
    EXPECT_FALSE(yearly->PRESSED()) << "the group is exclusive";
    EXPECT_EQ(group->VALUE().toString(), QStringLiteral("M"));
    // Setting the value presses the matching button and must release the other one, just as a
    // click does.
    group->VALUE(rt::Value("J"));
    EXPECT_TRUE(yearly->PRESSED());
    EXPECT_FALSE(monthly->PRESSED());
    group->VALUE(rt::Value("X"));
    EXPECT_FALSE(yearly->PRESSED() || monthly->PRESSED()) << "no button has that value";
    EXPECT_TRUE(group->VALUE().isNil());
}

TEST(TextControls, CaptionsShowAsWindowsShowsThem)
{
    struct Case
    {
        const char *caption;
        const char *shown;
    };
    // A single & only marks the access key and is dropped, && shows as one &, and a & at the very
    // end disappears. Blanks around the text stay, because captions use them as padding.
    const Case cases[] = {{"&Name:", "Name:"},
                          {"Fisch && Chips", "Fisch & Chips"},
                          {"  &Bearbeiten    ", "  Bearbeiten    "},
                          {"ohne", "ohne"},
                          {"Ende&", "Ende"}};
    for (const Case &c : cases)
        EXPECT_EQ(gui::displayCaption(QString::fromUtf8(c.caption)), QString::fromUtf8(c.shown)) << c.caption;
    LoggingWindow w;
    auto *label = findControl<FIXEDTEXT>(w, "FIXEDTEXT1");
    // CAPTION gives back the text with its & marker; only the Qt label holds the converted one.
    EXPECT_EQ(label->CAPTION(), QStringLiteral("&Name:"));
    EXPECT_EQ(label->label()->text(), QStringLiteral("Name:"));
    EXPECT_EQ(findControl<PUSHBUTTON>(w, "PSHSAVE")->CAPTION(), QStringLiteral("  &Speichern  "));
    EXPECT_EQ(findControl<PUSHBUTTON>(w, "PSHSAVE")->TOOLTIPTEXT(), QStringLiteral("Die Daten speichern"));
}

TEST(CheckBox, ValuesOfLogicalFields)
{
    DATAWINDOW w(nullptr);
    CHECKBOX box(&w, 1, QStringLiteral("&Aktiv"));
    struct Case
    {
        rt::Value value;
        bool checked;
    };
    // Besides logical values, the texts T and J count as checked and N as unchecked; a number
    // counts as checked unless it is 0, and nil as unchecked.
    const Case cases[] = {{rt::Value(true), true}, {rt::Value(false), false}, {rt::Value("T"), true},
                          {rt::Value("J"), true},  {rt::Value("N"), false},   {rt::Value(""), false},
                          {rt::Value(1), true},    {rt::Value(0), false},     {rt::Value(), false}};
    for (const Case &c : cases) {
        box.VALUE(c.value);
        EXPECT_EQ(box.CHECKED(), c.checked) << c.value.toString().toStdString();
        EXPECT_EQ(box.VALUE().toLogic(), c.checked);
    }
}

TEST(SingleLineEdit, TypingGoesThroughThePicture)
{
    LoggingWindow w;
    w.SHOW();
    auto *beitrag = findControl<SINGLELINEEDIT>(w, "BEITRAG");
    ASSERT_NE(beitrag->formattedString(), nullptr);
    // The picture is written with a comma for thousands and a point for decimals, but the texts
    // below show them the German way round, as in 1.234,50.
    EXPECT_EQ(beitrag->PICTURE(), QStringLiteral("99,999.99"));
    w.widget()->activateWindow();
    QApplication::processEvents();
    beitrag->SETFOCUS();
    QApplication::processEvents();
    beitrag->OVERWRITE(OVERWRITE_ONKEY);
    // With all of it selected, typing starts the field afresh instead of writing into the old
    // content.
    beitrag->SELECTALL(); // as entering the field with Tab does
    guitest::typeText(beitrag->widget(), QStringLiteral("1234,5"));
    // The typed comma fixes the decimal place: 1234 stands right before it, and the unused places,
    // one in front and one behind, stay blank. The text keeps the nine characters of the picture.
    EXPECT_EQ(beitrag->TEXTVALUE(), QStringLiteral(" 1.234,5 "));
    EXPECT_EQ(beitrag->VALUE().toNumber(), *rt::Decimal::parse("1234.5"));
    EXPECT_TRUE(beitrag->VALUECHANGED());
    findControl<SINGLELINEEDIT>(w, "NAME")->SETFOCUS();
    QApplication::processEvents();
    EXPECT_EQ(beitrag->TEXTVALUE(), QStringLiteral(" 1.234,50")) << "leaving the field shows the value anew";
    // Showing the value anew on leaving must not lose the mark that the user changed it.
    EXPECT_TRUE(beitrag->VALUECHANGED());
    // A value shown through the picture is a fill, not a change.
    beitrag->VALUECHANGED(false);
    // The flag was cleared just before, so the check below sees only what this fill does. 12.29
    // takes five characters and gets four blanks in front.
    beitrag->VALUE(rt::Value(*rt::Decimal::parse("12.29")));
    EXPECT_EQ(beitrag->TEXTVALUE(), QStringLiteral("    12,29"));
    EXPECT_FALSE(beitrag->VALUECHANGED());
}

TEST(SingleLineEdit, FocusSelectPlacesCaretOrSelection)
{
    LoggingWindow w;
    w.SHOW();
    w.widget()->activateWindow();
    QApplication::processEvents();
    auto *name = findControl<SINGLELINEEDIT>(w, "NAME");
    auto *other = findControl<SINGLELINEEDIT>(w, "BEITRAG");
    struct Case
    {
        int mode;
        int start;
        int end;
    };
    // The text is "Meier" and three blanks, eight characters: FSEL_ALL takes the blanks in,
    // FSEL_TRIM stops at 5 after the last letter, and the other two place a bare caret.
    const Case cases[] = {{FSEL_HOME, 0, 0}, {FSEL_ALL, 0, 8}, {FSEL_END, 8, 8}, {FSEL_TRIM, 0, 5}};
    for (const Case &c : cases) {
        name->TEXTVALUE(QStringLiteral("Meier   "));
        name->FOCUSSELECT(c.mode);
        // The mode takes effect when the edit gains the focus, so the focus has to go elsewhere
        // and come back for each case.
        other->SETFOCUS();
        QApplication::processEvents();
        name->SETFOCUS();
        QApplication::processEvents();
        EXPECT_EQ(name->SELECTION().start, c.start) << c.mode;
        EXPECT_EQ(name->SELECTION().end, c.end) << c.mode;
    }
}

TEST(MultiLineEdit, TextLimitCutsPastedText)
{
    DATAWINDOW w(nullptr);
    MULTILINEEDIT memo(&w, 1);
    memo.TEXTLIMIT(10);
    memo.PASTE(QStringLiteral("Zeile\r\nzu lang für das Feld"));
    // CR and LF count as one character each: 5 for "Zeile", 2 for the break and 3 for "zu " make
    // 10. The paste is cut there, not refused.
    EXPECT_EQ(memo.TEXTVALUE(), QStringLiteral("Zeile\r\nzu "));
    EXPECT_LE(memo.TEXTVALUE().size(), 10);
}

// A paste replaces the selection, then the length rule holds as for a paste at the end: a
// text limit grows to take it, a field length cuts it. By PASTE and by Ctrl+V alike.
TEST(SingleLineEdit, PasteReplacesTheSelectionOfALimitedEdit)
{
    // Selections are half open, from selStart up to but not including selEnd. With a limit of 4,
    // "Berl" replaced by "Berlin" ends at six characters. With a field length of 6, "Bonn" from 2
    // to 4 replaced by "rlin!" would be "Borlin!" and is cut to "Borlin".
    const struct
    {
        int limit;       // TEXTLIMIT; 0: none
        int fieldLength; // setFieldType('C', n); 0: none
        const char *text;
        int selStart, selEnd; // equal: the caret there
        const char *clip;
        const char *out;
    } cases[] = {
        {4, 0, "Berl", 0, 4, "Berlin", "Berlin"}, {4, 0, "Berl", 4, 0, "Berlin", "Berlin"}, // selected leftwards
        {4, 0, "Bonn", 1, 3, "erli", "Berlin"},   {4, 0, "Berl", 4, 4, "in", "Berlin"},
        {4, 0, "Berl", 0, 0, "Ost-", "Ost-Berl"}, {0, 6, "Berl", 0, 4, "Berlin-Mitte", "Berlin"},
        {0, 6, "Bonn", 2, 4, "rlin!", "Borlin"},  {0, 6, "Berl", 4, 4, "in-Mitte", "Berlin"},
    };
    for (bool byKey : {false, true}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(testing::Message() << c.text << " [" << c.selStart << "," << c.selEnd << "] + " << c.clip
                                            << (byKey ? " by Ctrl+V" : " by PASTE"));
            // A new edit for each case, because a paste may raise the text limit and the next case
            // must not start with the raised one.
            DATAWINDOW w(nullptr);
            SINGLELINEEDIT edit(&w, 1);
            if (c.fieldLength > 0)
                edit.setFieldType(u'C', c.fieldLength);
            edit.TEXTVALUE(QString::fromLatin1(c.text));
            if (c.limit > 0)
                edit.TEXTLIMIT(c.limit);
            // Qt takes a start and a length. From 4 to 0 gives length -4, a selection made
            // leftwards with the caret at its left end; equal ends give length 0, just a caret.
            edit.lineEdit()->setSelection(c.selStart, c.selEnd - c.selStart);
            if (byKey) {
                // The key press carries no text to insert, so the clipboard must hold it first;
                // PASTE gets the text as its argument.
                QApplication::clipboard()->setText(QString::fromLatin1(c.clip));
                QKeyEvent ctrlV(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
                QApplication::sendEvent(edit.lineEdit(), &ctrlV);
            } else {
                edit.PASTE(QString::fromLatin1(c.clip));
            }
            EXPECT_EQ(edit.TEXTVALUE(), QString::fromLatin1(c.out));
        }
    }
}

TEST(SingleLineEdit, FieldTypesReadBack)
{
    DATAWINDOW w(nullptr);
    SINGLELINEEDIT edit(&w, 1);
    // A date shows ten characters although its field length is 8, so here the length must not cut
    // the text as it does for type C below.
    edit.setFieldType(u'D', 8);
    edit.VALUE(rt::Value(rt::Date::fromYmd(2016, 3, 1)));
    EXPECT_EQ(edit.TEXTVALUE(), QStringLiteral("01.03.2016"));
    EXPECT_EQ(edit.VALUE().toDate(), rt::Date::fromYmd(2016, 3, 1));
    // The same edit changes its type in place; each new type must govern how the next value is
    // shown and read back.
    edit.setFieldType(u'N', 10, 2);
    edit.VALUE(rt::Value(*rt::Decimal::parse("-3.5")));
    EXPECT_EQ(edit.VALUE().toNumber(), *rt::Decimal::parse("-3.5"));
    edit.setFieldType(u'C', 5);
    edit.TEXTVALUE(QStringLiteral("abcdefgh"));
    EXPECT_EQ(edit.TEXTVALUE(), QStringLiteral("abcde")) << "the field length limits the text";
    EXPECT_EQ(edit.VALUE().toString(), QStringLiteral("abcde"));
}

TEST(SingleLineEdit, OverwriteReadOnlyPasswordAndClipboard)
{
    DATAWINDOW w(nullptr);
    SINGLELINEEDIT edit(&w, 1);
    edit.TEXTVALUE(QStringLiteral("Maier"));
    edit.OVERWRITE(OVERWRITE_ALWAYS);
    // The caret stands between M and a, so the typed e replaces the a. With OVERWRITE_NEVER the X
    // below is inserted and the text grows.
    edit.CARETPOSITION(1);
    guitest::typeText(edit.widget(), QStringLiteral("e"));
    EXPECT_EQ(edit.TEXTVALUE(), QStringLiteral("Meier"));
    edit.OVERWRITE(OVERWRITE_NEVER);
    edit.CARETPOSITION(0);
    guitest::typeText(edit.widget(), QStringLiteral("X"));
    EXPECT_EQ(edit.TEXTVALUE(), QStringLiteral("XMeier"));
    // Takes the characters from 1 up to but not including 6, which is "Meier" out of "XMeier".
    edit.SELECTION({1, 6});
    EXPECT_EQ(edit.SELECTION().start, 1);
    EXPECT_EQ(edit.SELECTION().end, 6);
    edit.COPY();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Meier"));
    // Selects just the X, which the paste then replaces.
    edit.SELECTION({0, 1});
    edit.PASTE(QStringLiteral("Herr "));
    EXPECT_EQ(edit.TEXTVALUE(), QStringLiteral("Herr Meier"));
    edit.READONLY(true);
    guitest::typeText(edit.widget(), QStringLiteral("Z"));
    edit.PASTE(QStringLiteral("Z"));
    EXPECT_EQ(edit.TEXTVALUE(), QStringLiteral("Herr Meier")) << "read-only refuses typing and paste";

    // The ids are not in the order of the list, and the controls are looked up by name below, so
    // neither order matters to these checks.
    const auto r = gui::parseTemplate(R"({"name":"P","size":[50,30],"controls":[
        {"id":3,"name":"SLEKURZ","class":"SINGLELINEEDIT","rect":[0,20,40,10],"styles":["ES_UPPERCASE"]},
        {"id":1,"name":"SLEPASSWORT","class":"SINGLELINEEDIT","rect":[0,0,40,10],"styles":["ES_PASSWORD","WS_TABSTOP"]},
        {"id":2,"name":"SLEFEST","class":"SINGLELINEEDIT","rect":[0,10,40,10],"styles":["ES_READONLY"],"settings":{"TEXTLIMIT":4}}]})",
                                      QStringLiteral("p.json"));
    ASSERT_TRUE(r) << r.error.toStdString();
    DATAWINDOW p(nullptr);
    gui::buildForm(p, *r.value);
    EXPECT_EQ(findControl<SINGLELINEEDIT>(p, "SLEPASSWORT")->lineEdit()->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(findControl<SINGLELINEEDIT>(p, "SLEFEST")->READONLY());
    // This limit comes from the control's settings in the template and not from a style.
    EXPECT_EQ(findControl<SINGLELINEEDIT>(p, "SLEFEST")->TEXTLIMIT(), 4);
    EXPECT_EQ(findControl<SINGLELINEEDIT>(p, "SLEFEST")->widget()->focusPolicy(), Qt::ClickFocus)
        << "no WS_TABSTOP, no tab stop";
    auto *kurz = findControl<SINGLELINEEDIT>(p, "SLEKURZ");
    guitest::typeText(kurz->widget(), QStringLiteral("bla-äß1"));
    // ß has to stay one character; the full Unicode upper case, SS, would make the text longer
    // than what was typed.
    EXPECT_EQ(kurz->TEXTVALUE(), QStringLiteral("BLA-Äß1")) << "ES_UPPERCASE as the run-time's UPPER";
}

// An owner-drawn button class registered by name, as the hover buttons will be.
class TestHoverButton : public PUSHBUTTON
{
public:
    using PUSHBUTTON::PUSHBUTTON;
    // Keeps the state it was handed and fills the rectangle in one plain colour, so a test can
    // tell from a single pixel which state was painted.
    void DRAWITEM(QPainter &p, const gui::DrawItemState &s) override
    {
        ++draws;
        lastHover = s.hover;
        p.fillRect(s.rect, s.hover ? Qt::black : BACKGROUND()->color());
    }
    int draws = 0;
    bool lastHover = false;
};

TEST(OwnerDraw, RegisteredClassPaintsItself)
{
    // Must come before the window is built, because the form's controls are made through the
    // registry at that point.
    gui::registerControlClass(QStringLiteral("HPBOK"), [](WINDOW &o, const gui::ControlTemplate &t) {
        return std::unique_ptr<CONTROL>(std::make_unique<TestHoverButton>(&o, t.id));
    });
    LoggingWindow w;
    auto *b = findControl<TestHoverButton>(w, "PSHSAVE");
    ASSERT_NE(b, nullptr) << "the registry made the registered class";
    EXPECT_TRUE(b->ISOWNERDRAW()) << "BS_OWNERDRAW";
    const QImage normal = b->widget()->grab().toImage();
    // A lower bound only, since Qt may paint a widget more than once.
    EXPECT_GE(b->draws, 1);
    EXPECT_EQ(normal.pixelColor(5, 5), QColor(128, 128, 128)) << "the template's background brush";
    // The enter event is sent directly, so the hover state does not depend on where the real mouse
    // pointer is.
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(b->widget(), &enter);
    const QImage hover = b->widget()->grab().toImage();
    EXPECT_TRUE(b->lastHover);
    EXPECT_EQ(hover.pixelColor(5, 5), QColor(Qt::black));
    b->CLICK();
    EXPECT_EQ(w.log.back(), "PSHSAVE") << "an owner-drawn button still clicks";
    // Registers the plain button under this name again, so that forms built by later tests do not
    // get the test class.
    gui::registerControlClass<PUSHBUTTON>(QStringLiteral("HPBOK"));
}

TEST(Geometry, OriginsAreYUpInTheOwnersCanvas)
{
    LoggingWindow w;
    auto *name = findControl<SINGLELINEEDIT>(w, "NAME");
    const QRect g = name->widget()->geometry();
    const int h = w.surface()->height();
    // An origin is the control's lower left corner, counted up from the bottom of the surface.
    // With a surface 100 high, a control at y 10 and 20 high has its origin at 100 - 10 - 20 = 70.
    EXPECT_EQ(name->ORIGIN(), POINT(g.x(), h - g.y() - g.height()));
    name->ORIGIN(POINT(10, 20));
    // QRect's bottom is the last row inside the rectangle, hence the extra 1: in a surface 100
    // high, origin 20 puts that row at 79.
    EXPECT_EQ(name->widget()->geometry().bottomLeft(), QPoint(10, h - 20 - 1));
    // Qt itself resizes from the top left corner, so keeping the origin means that the widget's
    // top has to move with its height.
    name->SIZE(DIMENSION(100, 30));
    EXPECT_EQ(name->ORIGIN(), POINT(10, 20)) << "resizing keeps the origin";
    EXPECT_EQ(w.CANVASAREA().EXTENT(), DIMENSION::from(w.surface()->size()));
}

} // namespace
