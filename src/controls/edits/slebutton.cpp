/*
 * Wires push buttons to an edit and turns a left click on them into the edit's double-click. An
 * event filter on the button notes the press in m_pressed and lets it through; the matching
 * release is swallowed and goes to releaseToEdit() instead. Both edit buttons follow this path,
 * one showing an icon on the push button, the other painting HBITMAPUP or HBITMAPDOWN according to
 * LDOWN, which SETSTATE keeps.
 */
#include "controls/edits/slebutton.h"

#include "controls/buttons/images.h"
#include "controls/edits/rightsle.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

// Presses and releases of the embedded buttons, seen before the push button sees them.
class SleButtonFilter : public QObject
{
public:
    SleButtonFilter(QObject *parent, std::function<bool()> press, std::function<bool()> release)
        : QObject(parent), m_press(std::move(press)), m_release(std::move(release))
    {
    }

protected:
    // True ends the event here, false passes it on to the button; other events and other mouse
    // buttons pass.
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent *>(e)->button() == Qt::LeftButton)
            return m_press();
        if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent *>(e)->button() == Qt::LeftButton)
            return m_release();
        return false;
    }

private:
    std::function<bool()> m_press;
    std::function<bool()> m_release;
};

// The release both edit buttons share: the button comes up and the edit gets the double
// click that opens its tool, marked as coming from the button. The push button itself does
// not see the release, so no click reaches the window.
static bool releaseToEdit(QPushButton *button, RIGHTSLE *edit)
{
    // With the release swallowed, the push button would stay drawn as pressed.
    if (button)
        button->setDown(false);
    if (edit) {
        // The flag is set first so that it already stands when the double-click is handled.
        edit->LSENDFROMBUTTON = true;
        edit->postDoubleClick();
    }
    return true;
}

WMNEWBITMAPBUTTON::WMNEWBITMAPBUTTON(WINDOW *owner, int id, const QString &caption) : PUSHBUTTON(owner, id, caption) {}

QPixmap WMNEWBITMAPBUTTON::ASSIGNBITMAP(const QString &name)
{
    if (name.trimmed().isEmpty())
        return {};
    const QPixmap p = m_useResource ? controls::editButtonBitmap(name) : WMBITMAPFROMDISK(name.trimmed() + ".bmp");
    return ASSIGNBITMAP(p);
}

QPixmap WMNEWBITMAPBUTTON::ASSIGNBITMAP(const QPixmap &bitmap)
{
    // A null bitmap leaves caption, icon and IMAGESIZE as they were.
    if (bitmap.isNull())
        return bitmap;
    CAPTION(QString());
    if (button()) {
        button()->setIcon(QIcon(bitmap));
        button()->setIconSize(bitmap.size());
    }
    m_imageSize = bitmap.size();
    return bitmap;
}

QIcon WMNEWBITMAPBUTTON::ASSIGNICON(const QString &name)
{
    const QIcon icon = controls::buttonIcon(name);
    if (icon.isNull())
        return icon;
    CAPTION(QString());
    if (button()) {
        button()->setIcon(icon);
        button()->setIconSize(QSize(16, 16));
    }
    m_imageSize = QSize(16, 16);
    return icon;
}

SLEBUTTON::SLEBUTTON(WINDOW *owner, int id, RIGHTSLE *edit) : WMNEWBITMAPBUTTON(owner, id), m_edit(edit)
{
    if (button()) {
        button()->setFocusPolicy(Qt::NoFocus);
        // The button owns the filter, so it goes with the button; the lambdas hold a bare this,
        // which must live as long as the button can send events.
        button()->installEventFilter(new SleButtonFilter(
            button(), [this] { return onPress(); }, [this] { return onRelease(); }));
    }
}

bool SLEBUTTON::onPress()
{
    m_pressed = true;
    return false;
}

bool SLEBUTTON::onRelease()
{
    if (!m_pressed)
        return false;
    m_pressed = false;
    MODIFIED(true);
    return releaseToEdit(button(), m_edit);
}

WMBITMAPBUTTON::WMBITMAPBUTTON(WINDOW *owner, int id, const QString &caption) : PUSHBUTTON(owner, id, caption)
{
    OWNERDRAW(true);
    if (button()) {
        QObject::connect(button(), &QPushButton::pressed, button(), [this] { SETSTATE(true); });
        QObject::connect(button(), &QPushButton::released, button(), [this] { SETSTATE(false); });
    }
}

void WMBITMAPBUTTON::SETSTATE(bool pushed)
{
    // As a toggle the latch needs two clicks. First press: LDOWN and LINSTATE become true; its
    // release clears just LINSTATE, so the button stays down. Second press: LDOWN is already true
    // and nothing changes; its release finds LINSTATE false and clears LDOWN. Without LTWOSTATE,
    // LDOWN simply follows the press.
    if (!LTWOSTATE) {
        LDOWN = pushed;
    } else if (pushed && !LDOWN) {
        LINSTATE = true;
        LDOWN = true;
    } else if (!pushed && LINSTATE) {
        LINSTATE = false;
    } else if (!pushed) {
        LDOWN = false;
    }
    REDRAW();
}

void WMBITMAPBUTTON::DRAWITEM(QPainter &painter, const gui::DrawItemState &)
{
    const QPixmap &p = LDOWN ? HBITMAPDOWN : HBITMAPUP;
    if (!p.isNull())
        painter.drawPixmap(0, 0, p);
}

void WMBITMAPBUTTON::DESTROY()
{
    HBITMAPUP = QPixmap();
    HBITMAPDOWN = QPixmap();
}

SLEBUTTONOLD::SLEBUTTONOLD(WINDOW *owner, int id, RIGHTSLE *edit) : WMBITMAPBUTTON(owner, id), m_edit(edit)
{
    if (button()) {
        button()->setFocusPolicy(Qt::NoFocus);
        button()->installEventFilter(new SleButtonFilter(
            button(), [this] { return onPress(); }, [this] { return onRelease(); }));
    }
}

bool SLEBUTTONOLD::onPress()
{
    m_pressed = true;
    return false;
}

bool SLEBUTTONOLD::onRelease()
{
    if (!m_pressed)
        return false;
    m_pressed = false;
    MODIFIED(true);
    // setDown() emits no released signal and the button does not see this release, so the
    // connection made in WMBITMAPBUTTON does not fire; the painted state has to be reset here.
    SETSTATE(false);
    return releaseToEdit(button(), m_edit);
}

QPixmap WMBITMAPFROMDISK(const QString &fileName)
{
    return QPixmap(fileName);
}
