// The window base: widget ownership, the close sequence, event routing to handlers by
// name, timers, and the keeper of windows opened through gui::open.
#include "platform/gui/window.h"

#include "platform/gui/dialogstyle.h"
#include "platform/gui/heldresources.h"
#include "platform/gui/menu.h"
#include "platform/gui/mnemonics.h"
#include "platform/gui/shellwindow.h"
#include "platform/gui/statusbar.h"
#include "platform/gui/textcontrols.h"
#include "platform/gui/windowclasses.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <unordered_set>
#include <utility>

namespace gui {

namespace {
// The windows this layer owns. A window that is not in the list belongs to someone else, and
// releaseWindow leaves it alone.
std::vector<std::unique_ptr<WINDOW>> &kept()
{
    static std::vector<std::unique_ptr<WINDOW>> list;
    return list;
}
// Each WINDOW from its constructor to its destructor, whoever owns it.
std::unordered_set<const WINDOW *> &live()
{
    static std::unordered_set<const WINDOW *> set;
    return set;
}
} // namespace

// Event filter on the outer widget and the surface of a window.
class WindowBridge : public QObject
{
public:
    WindowBridge(WINDOW *w, QObject *parent) : QObject(parent), m_window(w) {}
    // Called by the window's destructor: the bridge belongs to the outer widget and can still
    // receive events while that is torn down.
    void detach() { m_window = nullptr; }

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (!m_window)
            return false;
        const bool outer = watched == m_window->widget();
        switch (e->type()) {
        case QEvent::Close:
            // The widget never closes by itself: the event is refused and systemClose runs the
            // window's own sequence, which may be declined. Once m_closing is set, a close event
            // passes through to Qt.
            if (outer && !m_window->m_closing) {
                // A greyed Close item also disables the close box, as in Windows.
                e->ignore();
                if (m_window->closeEnabled())
                    m_window->systemClose();
                return true;
            }
            break;
        case QEvent::WindowActivate:
        case QEvent::WindowDeactivate:
            // Qt sends activation changes to the child widgets of a window too; the test lets only
            // real top-level windows report them.
            if (outer && m_window->widget()->isWindow()) {
                EVENT ev(rt::Symbol(e->type() == QEvent::WindowActivate ? "ACTIVATE" : "DEACTIVATE"));
                ev.setWindow(m_window);
                if (e->type() == QEvent::WindowActivate)
                    m_window->ACTIVATE(ev);
                else
                    m_window->DEACTIVATE(ev);
            }
            break;
        case QEvent::Resize:
            if (outer) {
                EVENT ev(rt::Symbol("RESIZE"));
                ev.setWindow(m_window);
                m_window->RESIZE(ev);
            }
            break;
        case QEvent::Paint:
            if (watched == m_window->surface()) {
                EVENT ev(rt::Symbol("EXPOSE"));
                ev.setWindow(m_window);
                m_window->EXPOSE(ev);
                // The kept objects are painted in the order they were added, after EXPOSE. The
                // filter runs ahead of the surface's own paintEvent, so whatever that draws lies
                // on top.
                if (!m_window->m_drawn.empty()) {
                    QPainter p(m_window->surface());
                    for (const auto &o : m_window->m_drawn)
                        o->paint(p, m_window->surface()->height());
                }
            }
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
            if (watched == m_window->surface()) {
                auto *m = static_cast<QMouseEvent *>(e);
                const QPoint p = m->position().toPoint();
                // Mouse positions are handed on with y counted from the bottom: on a surface 200
                // high, Qt's y 0 becomes 199 and y 199 becomes 0.
                MOUSEEVENT ev(rt::Symbol(e->type() == QEvent::MouseButtonPress ? "MOUSEBUTTONDOWN" : "MOUSEBUTTONUP"),
                              m->button() == Qt::RightButton, m->button() == Qt::LeftButton,
                              POINT(p.x(), m_window->surface()->height() - 1 - p.y()));
                ev.setWindow(m_window);
                if (e->type() == QEvent::MouseButtonPress)
                    m_window->MOUSEBUTTONDOWN(ev);
                else
                    m_window->MOUSEBUTTONUP(ev);
            }
            break;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            if (watched == m_window->surface()) {
                auto *k = static_cast<QKeyEvent *>(e);
                // Keys no control took: Enter presses the default button, Esc cancels.
                if (e->type() == QEvent::KeyPress && k->modifiers() == Qt::NoModifier) {
                    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                        // Without an enabled default button, Enter is not consumed and goes on as
                        // an ordinary KEYDOWN.
                        if (auto *b = dynamic_cast<PUSHBUTTON *>(m_window->defaultButton()); b && b->ISENABLED()) {
                            b->CLICK();
                            return true;
                        }
                    } else if (k->key() == Qt::Key_Escape) {
                        m_window->CANCELCOMMAND();
                        return true;
                    } else if (k->key() == Qt::Key_F1) {
                        CONTROL *focused = nullptr;
                        // The focus may sit on an inner widget of a control, so ancestors count as
                        // well. If several controls match, the last in the list is taken; if none
                        // does, help is requested with a null control and an empty context.
                        for (CONTROL *c : m_window->CONTROLS())
                            if (c->widget() &&
                                (c->widget()->hasFocus() || c->widget()->isAncestorOf(QApplication::focusWidget())))
                                focused = c;
                        const HyperLabelRef label = focused ? focused->HYPERLABEL() : HyperLabelRef();
                        HELPREQUESTEVENT ev(focused, label ? label->HELPCONTEXT() : QString());
                        ev.setWindow(m_window);
                        m_window->HELPREQUEST(ev);
                        return true;
                    }
                }
                KEYEVENT ev(rt::Symbol(e->type() == QEvent::KeyPress ? "KEYDOWN" : "KEYUP"), virtualKey(k->key()),
                            k->modifiers() & Qt::ShiftModifier, k->modifiers() & Qt::ControlModifier,
                            k->modifiers() & Qt::AltModifier, k->text());
                ev.setWindow(m_window);
                if (e->type() == QEvent::KeyPress)
                    m_window->KEYDOWN(ev);
                else
                    m_window->KEYUP(ev);
            }
            break;
        default:
            break;
        }
        // Events not consumed above go on to the widget after the window's handler has seen them.
        return false;
    }

private:
    WINDOW *m_window;
};

// Takes ownership. The first call also registers, once, the routine that destroys the remaining
// windows when the application object goes away.
void adoptWindow(std::unique_ptr<WINDOW> window)
{
    static const bool cleanup = [] {
        // Windows still open when the application ends go before the widgets' world does.
        qAddPostRoutine([] {
            // The list is moved out before anything is destroyed, because each window's destructor
            // calls releaseOwnedBy, which walks and edits kept().
            auto list = std::move(kept());
            kept().clear();
            list.clear();
        });
        return true;
    }();
    (void)cleanup;
    kept().push_back(std::move(window));
}

// Windows the layer keeps whose owner goes away go with it.
void releaseOwnedBy(const WINDOW *owner)
{
    // Collected first and destroyed after the loop: a dying window releases the windows it owns in
    // turn, and those erasures would invalidate the iterator here.
    std::vector<std::unique_ptr<WINDOW>> owned;
    auto &list = kept();
    for (auto it = list.begin(); it != list.end();) {
        if ((*it)->OWNER() == owner) {
            owned.push_back(std::move(*it));
            it = list.erase(it);
        } else {
            ++it;
        }
    }
    owned.clear();
}

void releaseWindow(WINDOW *window)
{
    auto &list = kept();
    auto it = std::find_if(list.begin(), list.end(), [window](const auto &p) { return p.get() == window; });
    if (it == list.end())
        return;
    // Deleted from the event loop: the window may be inside one of its own handlers.
    WINDOW *p = it->release();
    // The entry is already empty after release(), so erasing it deletes nothing. The window leaves
    // the kept count now but stays live until the timer fires.
    list.erase(it);
    QTimer::singleShot(0, [p] { delete p; });
}

bool takeFirstFocus(WINDOW *w)
{
    // Answers true once in a window's life; the exchange sets the flag in the same step.
    return w && !std::exchange(w->m_focusGiven, true);
}

void processPendingEvents()
{
    // Handlers and the delayed deletions of releaseWindow can run in here, so a window pointer
    // held across the call may be gone afterwards; isLiveWindow tells.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

int keptWindowCount()
{
    return int(kept().size());
}
bool isLiveWindow(const WINDOW *w)
{
    // Only compares the address and does not follow it, so a pointer to a deleted window may be
    // asked about. A new window at the same address would count as live.
    return w && live().count(w) != 0;
}

SHELLWINDOW *getShell(const WINDOW *w)
{
    // Starts at the owner, so a shell window is not found as its own shell.
    for (WINDOW *o = w ? w->OWNER() : nullptr; o; o = o->OWNER())
        if (auto *s = dynamic_cast<SHELLWINDOW *>(o))
            return s;
    return nullptr;
}

} // namespace gui

WINDOW::WINDOW(WINDOW *owner) : m_owner(owner)
{
    gui::live().insert(this);
    // Alt+letter goes to the active window's controls before the menu bar (once per run).
    gui::installMnemonicRouter();
    gui::installDialogStyle();
}

WINDOW::~WINDOW()
{
    gui::forgetHeld(*this);
    // Owned windows go first, while this one still has its controls and widgets and counts as
    // live.
    gui::releaseOwnedBy(this);
    gui::live().erase(this);
    // From here on events of the widgets no longer reach this object, whose derived parts are
    // already destroyed.
    if (m_bridge)
        m_bridge->detach();
    // The controls go while the outer widget still exists; the widget is deleted last.
    m_controls.clear();
    m_timer.reset();
    delete m_widget.data();
}

void WINDOW::setWidgets(QWidget *outer, QWidget *surface)
{
    m_widget = outer;
    m_surface = surface;
    // One bridge watches both widgets and tells them apart by the watched object. As a child of
    // the outer widget it is deleted with it.
    m_bridge = new gui::WindowBridge(this, outer);
    outer->installEventFilter(m_bridge);
    if (surface && surface != outer)
        surface->installEventFilter(m_bridge);
    m_dialogFont = gui::windowsFont(QStringLiteral("MS Shell Dlg"), 8);
}

const gui::HandlerTable &WINDOW::classHandlers()
{
    // The methods that send can reach by name in any window. Built on the first call and shared by
    // all windows.
    static const gui::HandlerTable table(nullptr, {
                                                      {"SHOW", gui::on(&WINDOW::SHOW)},
                                                      {"HIDE", gui::on(&WINDOW::HIDE)},
                                                      {"ENDWINDOW", gui::on(&WINDOW::ENDWINDOW)},
                                                      {"ENABLE", gui::on(&WINDOW::ENABLE)},
                                                      {"DISABLE", gui::on(&WINDOW::DISABLE)},
                                                      {"SETFOCUS", gui::on(&WINDOW::SETFOCUS)},
                                                  });
    return table;
}

bool WINDOW::respondsTo(rt::Symbol method) const
{
    return handlers().has(method);
}

rt::Value WINDOW::send(rt::Symbol method, const std::vector<rt::Value> &args)
{
    if (const auto *fn = handlers().find(method))
        return (*fn)(*this, args);
    // An unknown method gives the empty value, which a handler may also return; sendIfAnswered
    // tells the two cases apart but drops the handler's result.
    return rt::Value();
}

bool WINDOW::sendIfAnswered(rt::Symbol name, const std::vector<rt::Value> &args)
{
    const auto *fn = handlers().find(name);
    if (!fn)
        return false;
    (*fn)(*this, args);
    return true;
}

rt::ObjectRef WINDOW::ref()
{
    // The aliasing constructor with an empty owner: the reference points to the window without
    // owning it, so it neither keeps the window alive nor deletes it.
    return rt::ObjectRef(rt::ObjectRef(), this);
}

QString WINDOW::CAPTION() const
{
    return m_widget ? m_widget->windowTitle() : QString();
}
void WINDOW::CAPTION(const QString &caption)
{
    if (m_widget)
        m_widget->setWindowTitle(caption);
}

void WINDOW::BACKGROUND(BrushRef brush)
{
    m_background = std::move(brush);
    if (m_surface && m_background) {
        QPalette pal = m_surface->palette();
        // Only the Window role of the palette changes. A child widget does not paint that role by
        // itself, hence the auto-fill.
        pal.setBrush(QPalette::Window, m_background->toQBrush());
        m_surface->setPalette(pal);
        m_surface->setAutoFillBackground(true);
    }
}

void WINDOW::WINDOWS_XP_LOOK(bool on)
{
    if (BrushRef brush = gui::windowsXpBrush(); on && brush)
        BACKGROUND(brush);
}

void WINDOW::POINTER(std::shared_ptr<::POINTER> pointer)
{
    if (m_widget)
        m_widget->setCursor(pointer ? pointer->toQCursor() : QCursor(Qt::ArrowCursor));
}

void WINDOW::ICON(std::shared_ptr<::ICON> icon)
{
    if (m_widget)
        m_widget->setWindowIcon(icon ? icon->toQIcon() : QIcon());
}

void WINDOW::REPAINT()
{
    if (m_widget)
        m_widget->update();
}

void WINDOW::DRAW(DrawObjectRef object)
{
    if (!object)
        return;
    // An object already in the list keeps its place and is not painted twice, but the surface is
    // still repainted, so changes inside the object show.
    if (std::find(m_drawn.begin(), m_drawn.end(), object) == m_drawn.end())
        m_drawn.push_back(std::move(object));
    if (m_surface)
        m_surface->update();
}

void WINDOW::CLEARDRAWING()
{
    m_drawn.clear();
    if (m_surface)
        m_surface->update();
}

void WINDOW::EXPOSE(EVENT &) {}
void WINDOW::HELPREQUEST(HELPREQUESTEVENT &) {}

void WINDOW::SHOW(int showState)
{
    if (!m_widget)
        return;
    switch (showState) {
    case SHOWMINIMIZED:
        m_widget->showMinimized();
        break;
    case SHOWZOOMED:
        m_widget->showMaximized();
        break;
    default:
        m_widget->show();
        break;
    }
}

void WINDOW::HIDE()
{
    if (m_widget)
        m_widget->hide();
}
bool WINDOW::ISVISIBLE() const
{
    return m_widget && m_widget->isVisible();
}
void WINDOW::ENABLE()
{
    if (m_widget)
        m_widget->setEnabled(true);
}
void WINDOW::DISABLE()
{
    if (m_widget)
        m_widget->setEnabled(false);
}
bool WINDOW::ISENABLED() const
{
    return m_widget && m_widget->isEnabled();
}
void WINDOW::SETFOCUS()
{
    if (m_widget)
        m_widget->setFocus(Qt::OtherFocusReason);
}

namespace {
// The canvas a window's origin is measured in: the parent widget for child frames (MDI
// children, sub-forms), the owner window for top-level windows that have one, else the
// screen. Answers the canvas's top-left in global coordinates and its height.
std::pair<QPoint, int> originCanvas(const QWidget *w, const WINDOW *owner)
{
    if (!w->isWindow() && w->parentWidget())
        return {w->parentWidget()->mapToGlobal(QPoint(0, 0)), w->parentWidget()->height()};
    if (owner && owner->widget()) {
        const QWidget *o = owner->widget();
        return {o->mapToGlobal(QPoint(0, 0)), o->height()};
    }
    const QScreen *s = w->screen();
    // Without a screen the canvas falls back to the point 0,0 and height 0.
    return {s ? s->geometry().topLeft() : QPoint(), s ? s->geometry().height() : 0};
}
} // namespace

POINT WINDOW::ORIGIN() const
{
    if (!m_widget)
        return {};
    const auto [topLeft, height] = originCanvas(m_widget, m_owner);
    QRect frame = m_widget->frameGeometry();
    // frameGeometry of a top-level window is in global coordinates, that of a child frame already
    // relative to its parent. With the owner at 100,50 and the window at 130,90 the frame becomes
    // 30,40 before it is turned to y-up.
    if (m_widget->isWindow())
        frame.translate(-topLeft);
    return gui::toYUp(frame, height);
}

void WINDOW::ORIGIN(POINT o)
{
    if (!m_widget)
        return;
    const auto [topLeft, height] = originCanvas(m_widget, m_owner);
    QPoint p = gui::fromYUp(o, m_widget->frameGeometry().height(), height);
    // The reverse order of the getter: first back to y-down within the canvas, then, for top-level
    // windows only, to global coordinates.
    if (m_widget->isWindow())
        p += topLeft;
    m_widget->move(p);
}

DIMENSION WINDOW::SIZE() const
{
    return m_widget ? DIMENSION::from(m_widget->frameGeometry().size()) : DIMENSION();
}

void WINDOW::SIZE(DIMENSION d)
{
    if (!m_widget)
        return;
    // SIZE counts the window frame but resize() does not. With a frame of 416 x 339 around 400 x
    // 300 the difference is 16 x 39, so SIZE 516 x 439 resizes the inside to 500 x 400.
    const QSize frame = m_widget->frameGeometry().size() - m_widget->size();
    m_widget->resize(d.toQSize() - frame);
}

BOUNDINGBOX WINDOW::CANVASAREA() const
{
    return BOUNDINGBOX(POINT(0, 0), m_surface ? DIMENSION::from(m_surface->size()) : DIMENSION());
}

bool WINDOW::ENDWINDOW(bool)
{
    return requestClose();
}

void WINDOW::systemClose()
{
    requestClose();
}

// The default agrees to every close; an override that answers false keeps the window open.
bool WINDOW::QUERYCLOSE(EVENT &)
{
    return true;
}
void WINDOW::CLOSE(EVENT &) {}

// The one way a window closes, for ENDWINDOW and the close box alike. True means closed, also when
// it was closed before. False means QUERYCLOSE refused or the call came from inside a close
// already under way.
bool WINDOW::requestClose()
{
    if (m_closed)
        return true;
    if (m_closing)
        return false;
    EVENT ev(rt::Symbol("QUERYCLOSE"));
    ev.setWindow(this);
    if (!QUERYCLOSE(ev))
        return false;
    // Set before any handler of the closing runs, so that a CLOSE handler which closes the window
    // again gets false back and does not start the sequence twice.
    m_closing = true;
    // What the window holds goes first, while the servers its CLOSE closes are still open.
    gui::releaseHeld(*this);
    EVENT cev(rt::Symbol("CLOSE"));
    cev.setWindow(this);
    CLOSE(cev);
    m_closed = true;
    if (STATUSBAR *bar = shellStatusBar())
        bar->windowClosed(*this);
    // Deletion comes later from the event loop, so without this TIMER could still be called on a
    // closed window.
    if (m_timer)
        m_timer->stop();
    if (m_widget) {
        m_widget->hide();
        // A child frame leaves its parent at once, so it no longer belongs to that widget while it
        // waits to be deleted.
        if (m_widget->parentWidget() && !m_widget->isWindow())
            m_widget->setParent(nullptr);
    }
    destroyed();
    // Last step, and it does not delete at once, so callers further up the stack may still be
    // inside this window's methods.
    gui::releaseWindow(this);
    return true;
}

// Empty hooks for derived windows; the bridge calls them with the window already set in the event.
void WINDOW::ACTIVATE(EVENT &) {}
void WINDOW::DEACTIVATE(EVENT &) {}
void WINDOW::RESIZE(EVENT &) {}
void WINDOW::MOUSEBUTTONDOWN(MOUSEEVENT &) {}
void WINDOW::MOUSEBUTTONUP(MOUSEEVENT &) {}
void WINDOW::KEYDOWN(KEYEVENT &) {}
void WINDOW::KEYUP(KEYEVENT &) {}
void WINDOW::MENUINIT(EVENT &) {}
void WINDOW::CANCELCOMMAND() {}

CONTROL *WINDOW::defaultButton() const
{
    // If several buttons are marked as default, the one added first wins.
    for (const auto &c : m_controls)
        if (auto *b = dynamic_cast<PUSHBUTTON *>(c.get()); b && b->ISDEFAULT())
            return b;
    return nullptr;
}
void WINDOW::TIMER() {}

void WINDOW::MENUCOMMAND(MENUCOMMANDEVENT &event)
{
    // The library's handling: the window or one of its owners with a method of the item's
    // event name, else a registered window class of that name.
    const rt::Symbol name = event.EVENTNAME();
    if (name.isEmpty())
        return;
    // The search goes from this window up the chain of owners, and the first that has the method
    // ends it, so a window can take over a command its shell would otherwise handle.
    for (WINDOW *w = this; w; w = w->OWNER())
        if (w->sendIfAnswered(name))
            return;
    gui::createWindowOfClass(name, this);
}

void WINDOW::REGISTERTIMER(int seconds)
{
    if (seconds <= 0) {
        m_timer.reset();
        return;
    }
    // The timer is created and connected once, so registering again only restarts it with the new
    // interval and TIMER still runs once per tick. It repeats until zero or a negative number
    // removes it.
    if (!m_timer) {
        m_timer = std::make_unique<QTimer>();
        QObject::connect(m_timer.get(), &QTimer::timeout, [this] { TIMER(); });
    }
    m_timer->start(seconds * 1000);
}

std::vector<CONTROL *> WINDOW::CONTROLS() const
{
    // A copy of plain pointers: the window still owns the controls, and the list does not follow
    // later additions.
    std::vector<CONTROL *> out;
    out.reserve(m_controls.size());
    for (const auto &c : m_controls)
        out.push_back(c.get());
    return out;
}

CONTROL *WINDOW::control(const QString &name) const
{
    const rt::Symbol s(name.toStdString());
    for (const auto &c : m_controls)
        if (c->NAMESYM() == s)
            return c.get();
    return nullptr;
}

CONTROL *WINDOW::controlById(int id) const
{
    for (const auto &c : m_controls)
        if (c->CONTROLID() == id)
            return c.get();
    return nullptr;
}

CONTROL *WINDOW::addControl(std::unique_ptr<CONTROL> control)
{
    // Controls are held by pointer, so the returned address stays valid as the list grows. The
    // order of adding is the order in which the searches above run.
    m_controls.push_back(std::move(control));
    return m_controls.back().get();
}

void WINDOW::MENU(std::shared_ptr<::MENU> menu)
{
    m_menu = std::move(menu);
    installMenu();
}

void WINDOW::installMenu() {}

bool WINDOW::routeControlEvent(const std::shared_ptr<EVENT> &event, CONTROL *control)
{
    // Set before any handler is looked up, so the handler can reach the window through the event.
    event->setWindow(this);
    static const rt::Symbol buttonClick("BUTTONCLICK");
    // A click first looks for a method with the control's own name, called without arguments: a
    // button named OKBUTTON runs OKBUTTON. Only if there is none does the general BUTTONCLICK
    // handler get the event. The answer tells whether either was found.
    if (event->NAMESYM() == buttonClick && control && !control->NAMESYM().isEmpty() &&
        sendIfAnswered(control->NAMESYM()))
        return true;
    return sendIfAnswered(event->NAMESYM(), {rt::Value(std::static_pointer_cast<rt::Object>(event))});
}

void WINDOW::controlFocusChanged(CONTROL *control, bool got)
{
    // Only gaining the focus shows the description; losing it leaves the message standing. The
    // edit focus event below is sent for both.
    if (got && control->HYPERLABEL() && !control->HYPERLABEL()->DESCRIPTION().isEmpty())
        showStatusMessage(control->HYPERLABEL()->DESCRIPTION());
    if (control->reportsEditFocus())
        routeControlEvent(std::make_shared<EDITFOCUSCHANGEEVENT>(control, got), control);
}

void WINDOW::setCloseEnabled(bool on)
{
    m_closeEnabled = on;
}

SHELLWINDOW *WINDOW::shell() const
{
    return gui::getShell(this);
}

void WINDOW::showStatusMessage(const QString &text) const
{
    if (STATUSBAR *bar = shellStatusBar())
        bar->SETMESSAGE(text, *this);
}

STATUSBAR *WINDOW::shellStatusBar() const
{
    // getShell looks only at owners, so a shell asking for its own bar has to be recognised here
    // first. Without a shell the answer is null, and callers check for that.
    if (auto *s = dynamic_cast<const SHELLWINDOW *>(this))
        return s->STATUSBAR();
    SHELLWINDOW *s = shell();
    return s ? s->STATUSBAR() : nullptr;
}
