// The control base: widget ownership, geometry in y-up coordinates, colours, settings and
// the translation of Qt events into the library's handlers.
#include "platform/gui/control.h"

#include "platform/gui/menu.h"
#include "platform/gui/window.h"

#include <QEvent>
#include <QFocusEvent>
#include <QJsonArray>
#include <QKeyEvent>
#include <QMouseEvent>

namespace gui {

// Event filter on the control's widget.
class ControlBridge : public QObject
{
public:
    ControlBridge(CONTROL *control, QObject *parent) : QObject(parent), m_control(control) {}
    // ~CONTROL calls this before it deletes the widget, so events sent during the widget's
    // destruction no longer reach a control that is half destroyed.
    void detach() { m_control = nullptr; }

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (!m_control)
            return false;
        switch (e->type()) {
        case QEvent::FocusIn:
        case QEvent::FocusOut: {
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(e)->reason();
            const bool in = e->type() == QEvent::FocusIn;
            // True when focus came by Tab, Backtab, a shortcut or window activation, or when
            // takeFirstFocus says so; a plain mouse click gives false. takeFirstFocus stands first
            // so that it is asked on each FocusIn, whatever the reason, and never on FocusOut.
            const bool byWindow = in && (gui::takeFirstFocus(m_control->OWNER()) || reason == Qt::TabFocusReason ||
                                         reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason ||
                                         reason == Qt::ActiveWindowFocusReason);
            m_control->onFocus(e->type() == QEvent::FocusIn, byWindow);
            break;
        }
        case QEvent::KeyPress: {
            auto *k = static_cast<QKeyEvent *>(e);
            KEYEVENT ev(rt::Symbol("KEYDOWN"), virtualKey(k->key()), k->modifiers() & Qt::ShiftModifier,
                        k->modifiers() & Qt::ControlModifier, k->modifiers() & Qt::AltModifier, k->text());
            // TRUE from KEYDOWN swallows the key: the widget never sees it. The other handlers
            // cannot stop their event.
            if (m_control->KEYDOWN(ev))
                return true;
            break;
        }
        case QEvent::KeyRelease: {
            auto *k = static_cast<QKeyEvent *>(e);
            // Qt sends release and press pairs while a key is held; skipping these releases gives
            // repeated KEYDOWN calls but a single KEYUP at the end.
            if (k->isAutoRepeat())
                break;
            KEYEVENT ev(rt::Symbol("KEYUP"), virtualKey(k->key()), k->modifiers() & Qt::ShiftModifier,
                        k->modifiers() & Qt::ControlModifier, k->modifiers() & Qt::AltModifier, k->text());
            m_control->KEYUP(ev);
            break;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease: {
            auto *m = static_cast<QMouseEvent *>(e);
            auto *w = static_cast<QWidget *>(watched);
            const QPoint p = m->position().toPoint();
            // Qt counts y from the top, the library from the bottom. In a widget 20 pixels high,
            // Qt's y 0 becomes 19 and y 19 becomes 0.
            MOUSEEVENT ev(rt::Symbol(e->type() == QEvent::MouseButtonPress ? "MOUSEBUTTONDOWN" : "MOUSEBUTTONUP"),
                          m->button() == Qt::RightButton, m->button() == Qt::LeftButton,
                          POINT(p.x(), w->height() - 1 - p.y()));
            if (e->type() == QEvent::MouseButtonPress)
                m_control->MOUSEBUTTONDOWN(ev);
            else
                m_control->MOUSEBUTTONUP(ev);
            break;
        }
        case QEvent::Enter:
            m_control->MOUSEENTER();
            break;
        case QEvent::Leave:
            m_control->MOUSEEXIT();
            break;
        default:
            break;
        }
        return false;
    }

private:
    CONTROL *m_control;
};

// Translates a Qt key to the Windows virtual-key code that KEYEVENT carries. A key without an
// entry gives 0, and the event then still has its text and modifiers.
int virtualKey(int k)
{
    // Qt numbers digits and capital letters by their ASCII codes, as the virtual-key codes do, so
    // they pass unchanged: Key_A is 0x41 in both.
    if ((k >= Qt::Key_0 && k <= Qt::Key_9) || (k >= Qt::Key_A && k <= Qt::Key_Z))
        return k;
    // Both ranges are contiguous, so the offset from F1 carries over: F5 gives 0x70 + 4 = 0x74.
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24)
        return 0x70 + (k - Qt::Key_F1);
    switch (k) {
    case Qt::Key_Backspace:
        return 0x08;
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as a key of its own; both give the Tab code, and the event's shift flag
    // tells them apart.
    case Qt::Key_Backtab:
        return 0x09;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 0x0D;
    case Qt::Key_Shift:
        return 0x10;
    case Qt::Key_Control:
        return 0x11;
    case Qt::Key_Alt:
        return 0x12;
    case Qt::Key_Pause:
        return 0x13;
    case Qt::Key_CapsLock:
        return 0x14;
    case Qt::Key_Escape:
        return 0x1B;
    case Qt::Key_Space:
        return 0x20;
    case Qt::Key_PageUp:
        return 0x21;
    case Qt::Key_PageDown:
        return 0x22;
    case Qt::Key_End:
        return 0x23;
    case Qt::Key_Home:
        return 0x24;
    case Qt::Key_Left:
        return 0x25;
    case Qt::Key_Up:
        return 0x26;
    case Qt::Key_Right:
        return 0x27;
    case Qt::Key_Down:
        return 0x28;
    case Qt::Key_Insert:
        return 0x2D;
    case Qt::Key_Delete:
        return 0x2E;
    case Qt::Key_Menu:
        return 0x5D;
    case Qt::Key_NumLock:
        return 0x90;
    case Qt::Key_Plus:
        return 0xBB;
    case Qt::Key_Comma:
        return 0xBC;
    case Qt::Key_Minus:
        return 0xBD;
    case Qt::Key_Period:
        return 0xBE;
    default:
        return 0;
    }
}

// Accepts an array of three numbers, such as [255, 0, 0], or a single number. Anything else gives
// nothing, so callers can leave the present colour alone.
std::optional<COLOR> settingColor(const QJsonValue &value)
{
    const QJsonArray rgb = value.toArray();
    if (rgb.size() == 3)
        return COLOR(rgb[0].toInt(), rgb[1].toInt(), rgb[2].toInt());
    if (value.isDouble())
        return COLOR(value.toInt());
    return std::nullopt;
}

} // namespace gui

CONTROL::CONTROL(WINDOW *owner, int id, QWidget *widget) : m_owner(owner), m_id(id), m_widget(widget)
{
    // Reparented only when needed, because setParent hides a widget even if the parent stays the
    // same. The owner may be null, the widget may not.
    if (owner && owner->surface() && widget->parentWidget() != owner->surface())
        widget->setParent(owner->surface());
    // As a child of the widget, the bridge is deleted along with it.
    m_bridge = new gui::ControlBridge(this, widget);
    widget->installEventFilter(m_bridge);
    // Disabled text in the window system's grey, readable on the program's grey windows.
    QPalette pal = widget->palette();
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        pal.setColor(QPalette::Disabled, role, QColor(128, 128, 128));
    widget->setPalette(pal);
}

CONTROL::~CONTROL()
{
    // The order matters: deleting the widget can still send events through the filter, so the
    // bridge must forget this control first.
    if (m_bridge)
        m_bridge->detach();
    delete m_widget.data();
}

const gui::HandlerTable &CONTROL::classHandlers()
{
    static const gui::HandlerTable table(nullptr, {
                                                      {"SHOW", gui::on(&CONTROL::SHOW)},
                                                      {"HIDE", gui::on(&CONTROL::HIDE)},
                                                      {"ENABLE", gui::on(&CONTROL::ENABLE)},
                                                      {"DISABLE", gui::on(&CONTROL::DISABLE)},
                                                      {"SETFOCUS", gui::on(&CONTROL::SETFOCUS)},
                                                  });
    return table;
}

bool CONTROL::respondsTo(rt::Symbol method) const
{
    return handlers().has(method);
}

rt::Value CONTROL::send(rt::Symbol method, const std::vector<rt::Value> &args)
{
    // An unknown method is no error: it gives an empty Value, so a caller who must tell it from a
    // handler without a result asks respondsTo first.
    if (const auto *fn = handlers().find(method))
        return (*fn)(*this, args);
    return rt::Value();
}

rt::ObjectRef CONTROL::ref()
{
    // The aliasing form with an empty owner: the reference points at this control without owning
    // it, so it neither deletes the control nor keeps it alive. Do not hold it beyond the
    // control's life.
    return rt::ObjectRef(rt::ObjectRef(), this);
}

void CONTROL::NAMESYM(rt::Symbol name)
{
    m_name = name;
    if (m_widget)
        m_widget->setObjectName(QString::fromStdString(name.name()));
}

void CONTROL::SHOW()
{
    if (m_widget)
        m_widget->show();
}
void CONTROL::HIDE()
{
    if (m_widget)
        m_widget->hide();
}
void CONTROL::ENABLE()
{
    if (m_widget)
        m_widget->setEnabled(true);
}
void CONTROL::DISABLE()
{
    if (m_widget)
        m_widget->setEnabled(false);
}
bool CONTROL::ISENABLED() const
{
    // Qt counts the parents too: a control in a disabled window answers FALSE even if it was never
    // disabled itself.
    return m_widget && m_widget->isEnabled();
}
bool CONTROL::ISVISIBLE() const
{
    // Asks for the control's own state, so a control in a window that is not shown yet can already
    // count as visible, where isVisible would say no.
    return m_widget && !m_widget->isHidden();
}
void CONTROL::SETFOCUS()
{
    if (m_widget)
        m_widget->setFocus(Qt::OtherFocusReason);
}
bool CONTROL::HASFOCUS() const
{
    return m_widget && m_widget->hasFocus();
}

POINT CONTROL::ORIGIN() const
{
    if (!m_widget)
        return {};
    // The parent's height is the base of the y flip, so the same widget position gives another
    // ORIGIN once the parent's height changes.
    const int h = m_widget->parentWidget() ? m_widget->parentWidget()->height() : 0;
    return gui::toYUp(m_widget->geometry(), h);
}

void CONTROL::ORIGIN(POINT p)
{
    if (!m_widget)
        return;
    const int h = m_widget->parentWidget() ? m_widget->parentWidget()->height() : 0;
    // The widget's own height is needed because the origin names its bottom-left corner while
    // move() places the top-left one.
    m_widget->move(gui::fromYUp(p, m_widget->height(), h));
}

DIMENSION CONTROL::SIZE() const
{
    return m_widget ? DIMENSION::from(m_widget->size()) : DIMENSION();
}

void CONTROL::SIZE(DIMENSION d)
{
    // The library keeps the origin (bottom-left) when a control is resized.
    if (!m_widget)
        return;
    // Taken before the resize, since Qt keeps the top edge. In a parent 300 high, a control at top
    // 100 grown from 20 to 50 keeps its bottom at 120, so its top moves to 70.
    const POINT o = ORIGIN();
    m_widget->resize(d.toQSize());
    ORIGIN(o);
}

void CONTROL::FONT(FontRef font, bool)
{
    m_font = std::move(font);
    // A null font is stored, but the widget keeps the one it has.
    if (m_widget && m_font)
        m_widget->setFont(m_font->toQFont());
}

void CONTROL::BACKGROUND(BrushRef brush)
{
    m_background = std::move(brush);
    applyColors();
}

void CONTROL::WINDOWS_XP_LOOK(bool on)
{
    if (BrushRef brush = gui::windowsXpBrush(); on && brush)
        BACKGROUND(brush);
}

void CONTROL::TEXTCOLOR(std::shared_ptr<COLOR> color)
{
    m_textColor = std::move(color);
    applyColors();
}

void CONTROL::applyColors()
{
    if (!m_widget)
        return;
    QPalette pal = m_widget->palette();
    if (m_background && m_background->toQBrush().style() != Qt::NoBrush) {
        // Widgets take their ground from different roles: edits from Base, plain widgets from
        // Window, buttons from Button. Setting all three covers them without asking for the
        // widget's class.
        for (auto role : {QPalette::Base, QPalette::Window, QPalette::Button})
            pal.setBrush(role, m_background->toQBrush());
        // Without this a child widget lets its parent's background show through instead of filling
        // with the Window brush.
        m_widget->setAutoFillBackground(true);
    }
    if (m_textColor)
        for (auto role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
            pal.setColor(role, m_textColor->toQColor());
    m_widget->setPalette(pal);
}

void CONTROL::CONTEXTMENU(std::shared_ptr<::MENU> menu)
{
    m_contextMenu = std::move(menu);
    if (!m_widget)
        return;
    // The old connection must go before a new one is made, or one right click would open the menu
    // once for each earlier call.
    QObject::disconnect(m_contextConnection);
    if (!m_contextMenu) {
        m_widget->setContextMenuPolicy(Qt::DefaultContextMenu);
        return;
    }
    // Qt emits customContextMenuRequested only under this policy.
    m_widget->setContextMenuPolicy(Qt::CustomContextMenu);
    // The widget is the connection's context, so the connection ends with it. The menu is read
    // from the member at click time, and the point arrives in widget coordinates, hence
    // mapToGlobal.
    m_contextConnection =
        QObject::connect(m_widget, &QWidget::customContextMenuRequested, m_widget, [this](const QPoint &p) {
            if (m_contextMenu)
                m_contextMenu->SHOWASPOPUP(m_owner, m_widget->mapToGlobal(p));
        });
}

void CONTROL::POINTER(std::shared_ptr<::POINTER> pointer)
{
    if (!m_widget)
        return;
    if (pointer)
        m_widget->setCursor(pointer->toQCursor());
    else
        m_widget->unsetCursor();
}

QString CONTROL::TOOLTIPTEXT() const
{
    return m_widget ? m_widget->toolTip() : QString();
}
void CONTROL::TOOLTIPTEXT(const QString &text)
{
    if (m_widget)
        m_widget->setToolTip(text);
}

QString CONTROL::CAPTION() const
{
    // A child widget does not draw its window title, so here the title merely stores the text.
    return m_widget ? m_widget->windowTitle() : QString();
}
void CONTROL::CAPTION(const QString &text)
{
    if (m_widget)
        m_widget->setWindowTitle(text);
}

void CONTROL::applySetting(const QString &name, const QJsonValue &value)
{
    // Names are compared exactly, so they must arrive in upper case; setting() also looks them up
    // that way.
    if (name == QLatin1String("TOOLTIPTEXT")) {
        TOOLTIPTEXT(value.toString());
    } else if (name == QLatin1String("BACKGROUND") || name == QLatin1String("BACKGROUNDCOLOR")) {
        if (const auto color = gui::settingColor(value))
            BACKGROUND(std::make_shared<BRUSH>(*color));
    } else if (name == QLatin1String("WINDOWS_XP_LOOK")) {
        WINDOWS_XP_LOOK(value.toBool());
    } else if (name == QLatin1String("TEXTCOLOR")) {
        if (const auto color = gui::settingColor(value))
            TEXTCOLOR(std::make_shared<COLOR>(*color));
    }
    // Recorded whether or not a branch above used it, so setting() can also answer names unknown
    // here and colours that could not be read.
    m_settings[name] = value;
}

QJsonValue CONTROL::setting(const QString &name) const
{
    auto it = m_settings.find(name.toUpper());
    // Undefined marks a setting that was never given, as distinct from one stored as null.
    return it == m_settings.end() ? QJsonValue(QJsonValue::Undefined) : it->second;
}

void CONTROL::FOCUSCHANGE(FOCUSCHANGEEVENT &) {}
bool CONTROL::KEYDOWN(KEYEVENT &)
{
    // FALSE lets the key go on to the widget, so an override should answer TRUE only for keys it
    // has dealt with.
    return false;
}
void CONTROL::KEYUP(KEYEVENT &) {}
void CONTROL::MOUSEBUTTONDOWN(MOUSEEVENT &) {}
void CONTROL::MOUSEBUTTONUP(MOUSEEVENT &) {}
void CONTROL::MOUSEENTER() {}
void CONTROL::MOUSEEXIT() {}

void CONTROL::onFocus(bool got, bool byWindow)
{
    // The second flag can be set only when focus is gained. The control's own handler runs first,
    // then the owner is told.
    FOCUSCHANGEEVENT ev(got, got && byWindow);
    FOCUSCHANGE(ev);
    if (m_owner)
        m_owner->controlFocusChanged(this, got);
}

void CONTROL::notifyOwner(rt::Symbol eventName)
{
    notifyOwner(std::make_shared<CONTROLEVENT>(eventName, this));
}

void CONTROL::notifyOwner(const std::shared_ptr<EVENT> &event)
{
    // Without an owner the event is dropped.
    if (m_owner)
        m_owner->routeControlEvent(event, this);
}

rt::Symbol CONTROLEVENT::CONTROLNAMESYM() const
{
    return m_control ? m_control->NAMESYM() : rt::Symbol();
}
HyperLabelRef CONTROLEVENT::HYPERLABEL() const
{
    return m_control ? m_control->HYPERLABEL() : HyperLabelRef();
}
