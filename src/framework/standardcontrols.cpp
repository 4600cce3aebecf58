/*
 * Gives the library's controls the shared font and brushes and adds what the forms need on top.
 * The overrides mostly call the base class first and then set the look, so the base cannot undo
 * it. A brush or font that comes back empty leaves the control as it was. Check boxes and radio
 * buttons share ReadOnlyOverlay, which disables the button and lays a text control over its
 * caption; their CAPTION overrides keep the two texts equal.
 */
#include "framework/standardcontrols.h"

#include "framework/dtaabstract.h"
#include "framework/editresources.h"
#include "platform/gui/menu.h"

#include <QComboBox>
#include <QPlainTextEdit>

// A null control answers false.
bool HASSTYLE(const CONTROL *control, unsigned style)
{
    return control && control->HASSTYLE(style);
}

// ---- MLESTANDARD

MLESTANDARD::MLESTANDARD(WINDOW *owner, int id) : MULTILINEEDIT(owner, id)
{
    if (FontRef f = framework::editFont())
        FONT(f, false);
}

void MLESTANDARD::READONLY(bool on)
{
    // The edit takes the unfocused brush for on and off alike; FOCUSCHANGE brings the focus colour
    // back at the next entry.
    MULTILINEEDIT::READONLY(on);
    if (BrushRef b = framework::brushNotFocus())
        BACKGROUND(b);
}

void MLESTANDARD::FOCUSCHANGE(FOCUSCHANGEEVENT &event)
{
    MULTILINEEDIT::FOCUSCHANGE(event);
    // A read-only edit keeps the unfocused brush even while it has the focus.
    BrushRef b = event.GOTFOCUS() && !READONLY() ? framework::brushFocus() : framework::brushNotFocus();
    if (b)
        BACKGROUND(b);
}

bool MLESTANDARD::KEYDOWN(KEYEVENT &event)
{
    // Up, Down and Enter keep their multi-line meaning; only the context menu is added.
    if ((event.KEYCODE() == 0x5D || (event.KEYCODE() == 0x70 && event.SHIFT())) && CONTEXTMENU())
        CONTEXTMENU()->SHOWASPOPUP(OWNER(), widget()->mapToGlobal(QPoint(0, 0)));
    // The key still reaches the base class after the menu was shown.
    return MULTILINEEDIT::KEYDOWN(event);
}

void MLESTANDARD::PASTEPHRASE(const QString &phrase)
{
    // Pasting "a;b" right after "Dear" inserts a blank, "a", CR LF and "b".
    PASTE(framework::phraseInsertion(TEXTVALUE(), SELECTION().start, phrase, true));
}

// ---- CMBSTANDARD

CMBSTANDARD::CMBSTANDARD(WINDOW *owner, int id, bool editable) : COMBOBOX(owner, id, editable)
{
    if (FontRef f = framework::editFont())
        FONT(f, false);
    EDITHEIGHT(kEditHeight);
}

void CMBSTANDARD::SIZE(DIMENSION d)
{
    if (m_sized) {
        COMBOBOX::SIZE(d);
        return;
    }
    // Set before the base calls, so a SIZE arriving from within them would take the plain branch
    // above.
    m_sized = true;
    // The origin is read before the heights change and put back afterwards, so the box stays where
    // the template placed it. A first size of 120x80 becomes 120x200; a second call with 120x80 is
    // passed on as it is.
    const POINT origin = ORIGIN();
    EDITHEIGHT(kEditHeight);
    COMBOBOX::SIZE(DIMENSION(d.WIDTH(), kBoxHeight));
    ORIGIN(origin);
}

void CMBSTANDARD::FOCUSCHANGE(FOCUSCHANGEEVENT &event)
{
    COMBOBOX::FOCUSCHANGE(event);
    bool focusColour = event.GOTFOCUS();
    // A data window's read-only state keeps the box grey; other owners have none.
    if (auto *dw = dynamic_cast<DTAABSTRACT *>(OWNER()))
        focusColour = focusColour && !dw->READONLY();
    if (BrushRef b = focusColour ? framework::brushFocus() : framework::brushNotFocus())
        BACKGROUND(b);
}

// ---- read-only overlay of CHKSTANDARD and RDBSTANDARD

namespace framework {

// Answers the new state. The overlay is made once and afterwards only shown or hidden, so the
// button needs its final origin and size before the first switch to read-only.
bool ReadOnlyOverlay::setReadOnly(CONTROL &button, bool on)
{
    m_readOnly = on;
    if (on) {
        button.DISABLE();
        if (!m_overlay) {
            WINDOW *owner = button.OWNER();
            auto text = std::make_unique<TXTSTANDARD>(owner, -1, button.CAPTION());
            const POINT o = button.ORIGIN();
            const DIMENSION s = button.SIZE();
            // Past the box or circle, a little lower, so the caption stays readable.
            const int dx = HASSTYLE(&button, 0x20) ? 2 : 18;
            // A button at (10, 50) sized 100x20 without style bit 0x20 gets an overlay of 85x20 at
            // (28, 48); with the bit, x would be 12.
            text->SIZE(DIMENSION(s.WIDTH() - 15, s.HEIGHT()));
            text->ORIGIN(POINT(o.X() + dx, o.Y() - 2));
            // The owner window takes over the text control; m_overlay only points to it and must
            // not be deleted here.
            m_overlay = static_cast<TXTSTANDARD *>(owner->addControl(std::move(text)));
        }
        m_overlay->SHOW();
        // The overlay has to lie above its sibling widgets, or the disabled button's own caption
        // would show instead.
        if (m_overlay->widget())
            m_overlay->widget()->raise();
    } else {
        button.ENABLE();
        if (m_overlay)
            m_overlay->HIDE();
    }
    return m_readOnly;
}

void ReadOnlyOverlay::captionChanged(const QString &text)
{
    // Before the first switch there is nothing to update, and a later overlay reads the button's
    // current caption when it is made.
    if (m_overlay)
        m_overlay->CAPTION(text);
}

} // namespace framework

CHKSTANDARD::CHKSTANDARD(WINDOW *owner, int id, const QString &caption) : CHECKBOX(owner, id, caption)
{
    if (BrushRef b = framework::brushWindow())
        BACKGROUND(b);
}

// Without the second call a read-only box would go on showing its old text in the overlay.
void CHKSTANDARD::CAPTION(const QString &text)
{
    CHECKBOX::CAPTION(text);
    captionChanged(text);
}

RDBSTANDARD::RDBSTANDARD(WINDOW *owner, int id, const QString &caption) : RADIOBUTTON(owner, id, caption)
{
    if (BrushRef b = framework::brushWindow())
        BACKGROUND(b);
}

void RDBSTANDARD::CAPTION(const QString &text)
{
    RADIOBUTTON::CAPTION(text);
    captionChanged(text);
}

// ---- plain controls on the window brush

TXTSTANDARD::TXTSTANDARD(WINDOW *owner, int id, const QString &caption) : FIXEDTEXT(owner, id, caption)
{
    // The overlay of a read-only button is such a text too, so it blends with the window around
    // it.
    if (BrushRef b = framework::brushWindow())
        BACKGROUND(b);
}

FRMSTANDARD::FRMSTANDARD(WINDOW *owner, int id, const QString &caption) : GROUPBOX(owner, id, caption)
{
    if (BrushRef b = framework::brushWindow())
        BACKGROUND(b);
}

VSLSTANDARD::VSLSTANDARD(WINDOW *owner, int id) : VERTICALSLIDER(owner, id)
{
    if (BrushRef b = framework::brushWindow())
        BACKGROUND(b);
}

// ---- pointers

CURFLOSKEL::CURFLOSKEL() : POINTER(QStringLiteral("CURFLOSKEL"), QPoint(15, 15)) {}
CURLIVSORT::CURLIVSORT() : POINTER(QStringLiteral("CURLIVSORT"), QPoint(2, 4)) {}

void SLEFLOSKEL::MOUSEENTER()
{
    SLESTANDARD::MOUSEENTER();
    // Set after the base handling, so that the stock-phrase cursor is the one that stays.
    POINTER(std::make_shared<CURFLOSKEL>());
}

void SLEFLOSKEL::MOUSEEXIT()
{
    SLESTANDARD::MOUSEEXIT();
    // The I-beam is set outright; the pointer shown before entry is not remembered. The leading ::
    // names the class, because inside this method the bare name finds the POINTER method.
    POINTER(std::make_shared<::POINTER>(PointerKind::IBeam));
}
