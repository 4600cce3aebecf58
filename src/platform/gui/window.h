// WINDOW: the base of every window of the library (shell, data windows, dialogs). It owns
// its Qt widget and its controls, answers late-bound sends through its handler table, and
// routes the events of its controls to the handler named like the control ("PSHSAVE")
// or to the generic one ("BUTTONCLICK", "EDITCHANGE", "LISTBOXSELECT", "EDITFOCUSCHANGE").
//
// Lifetime: a window opened with gui::open<T>() belongs to the layer and is deleted after
// it has closed; a window made on the stack (a modal dialog) belongs to its maker.
// rt::Value references to windows and controls are non-owning.
#pragma once

#include "platform/gui/control.h"
#include "platform/gui/dialogtemplate.h"
#include "platform/gui/drawobjects.h"
#include "platform/gui/event.h"
#include "platform/gui/geometry.h"
#include "platform/gui/graphics.h"
#include "platform/gui/handlertable.h"
#include "platform/gui/hyperlabel.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <vector>

class MENU;
class SHELLWINDOW;
class STATUSBAR;

namespace gui {
class WindowBridge;
bool takeFirstFocus(WINDOW *w);
} // namespace gui

// Show states of SHOW().
constexpr int SHOWNORMAL = 1;
constexpr int SHOWMINIMIZED = 2;
constexpr int SHOWZOOMED = 3;
constexpr int SHOWINACTIVE = 4;
constexpr int SHOWCENTERED = 5;

class WINDOW : public rt::Object
{
public:
    explicit WINDOW(WINDOW *owner = nullptr);
    ~WINDOW() override;
    WINDOW(const WINDOW &) = delete;
    WINDOW &operator=(const WINDOW &) = delete;

    QString className() const override { return QStringLiteral("WINDOW"); }
    static const gui::HandlerTable &classHandlers();
    virtual const gui::HandlerTable &handlers() const { return classHandlers(); }
    bool respondsTo(rt::Symbol method) const override;
    rt::Value send(rt::Symbol method, const std::vector<rt::Value> &args) override;
    rt::ObjectRef ref();

    WINDOW *OWNER() const { return m_owner; }
    // The outer widget (sub-window frame, dialog, main window) and the surface the controls are on.
    QWidget *widget() const { return m_widget; }
    QWidget *surface() const { return m_surface; }

    QString CAPTION() const;
    void CAPTION(const QString &caption);
    HyperLabelRef HYPERLABEL() const { return m_label; }
    void HYPERLABEL(HyperLabelRef label) { m_label = std::move(label); }
    BrushRef BACKGROUND() const { return m_background; }
    void BACKGROUND(BrushRef brush);
    // Assign-only: true gives the window the application's window brush.
    void WINDOWS_XP_LOOK(bool on);
    void POINTER(std::shared_ptr<::POINTER> pointer);
    void ICON(std::shared_ptr<::ICON> icon);
    // Paints the window anew.
    void REPAINT();
    // Draws an object on the canvas (kept and painted again whenever the window paints;
    // drawing it again after a change shows the change).
    void DRAW(DrawObjectRef object);
    // Forgets the drawn objects.
    void CLEARDRAWING();
    const std::vector<DrawObjectRef> &drawnObjects() const { return m_drawn; }
    // Sent when the canvas is painted, before the drawn objects are.
    virtual void EXPOSE(EVENT &event);
    // F1: the help request for the focused control (or the window).
    virtual void HELPREQUEST(HELPREQUESTEVENT &event);

    virtual void SHOW(int showState = SHOWNORMAL);
    void HIDE();
    bool ISVISIBLE() const;
    void ENABLE();
    void DISABLE();
    bool ISENABLED() const;
    void SETFOCUS();

    // Origin (y-up, in the owner's canvas) and size of the outer window; the canvas area
    // is the surface's size.
    POINT ORIGIN() const;
    void ORIGIN(POINT p);
    DIMENSION SIZE() const;
    void SIZE(DIMENSION d);
    BOUNDINGBOX CANVASAREA() const;

    // Closing: QUERYCLOSE may refuse; CLOSE runs the window's last steps; then the widget
    // goes away. ENDWINDOW answers TRUE when the window closed.
    virtual bool ENDWINDOW(bool sendMessage = false);
    virtual bool QUERYCLOSE(EVENT &event);
    virtual void CLOSE(EVENT &event);
    bool isClosed() const { return m_closed; }

    virtual void ACTIVATE(EVENT &event);
    virtual void DEACTIVATE(EVENT &event);
    virtual void RESIZE(EVENT &event);
    virtual void MOUSEBUTTONDOWN(MOUSEEVENT &event);
    virtual void MOUSEBUTTONUP(MOUSEEVENT &event);
    virtual void KEYDOWN(KEYEVENT &event);
    virtual void KEYUP(KEYEVENT &event);
    // Sent by the window's menu; the library's handling routes the item's event name
    // (see MENU) and is what a window that overrides it replaces.
    virtual void MENUCOMMAND(MENUCOMMANDEVENT &event);
    // Sent before the window's menu opens.
    virtual void MENUINIT(EVENT &event);
    // The cancel command: Esc on the window (and, for dialogs, the close box). The
    // library's handling does nothing; the window bases decide.
    virtual void CANCELCOMMAND();
    // The default push button (BS_DEFPUSHBUTTON), which Enter presses; null when none.
    CONTROL *defaultButton() const;
    // A timer every `seconds` (0 stops it) that sends TIMER.
    void REGISTERTIMER(int seconds);
    virtual void TIMER();

    // The controls in creation order (which is the tab order of a template).
    std::vector<CONTROL *> CONTROLS() const;
    CONTROL *control(const QString &name) const;
    template <class T> T *control(const QString &name) const { return dynamic_cast<T *>(control(name)); }
    CONTROL *controlById(int id) const;
    // Takes ownership; the control's widget is already on the surface.
    CONTROL *addControl(std::unique_ptr<CONTROL> control);
    // The font of the window's template (for dialog units); the default dialog font otherwise.
    QFont dialogFont() const { return m_dialogFont; }

    ::MENU *MENU() const { return m_menu.get(); }
    void MENU(std::shared_ptr<::MENU> menu);

    // Routing of a control's event: to the handler named like the control when the
    // event is a click and such a handler exists, else to the event's own name.
    // Answers TRUE when a handler ran.
    virtual bool routeControlEvent(const std::shared_ptr<EVENT> &event, CONTROL *control);
    // Sends `name` with `args` when the window answers it; TRUE when it did.
    bool sendIfAnswered(rt::Symbol name, const std::vector<rt::Value> &args = {});

    // Whether the window's Close item (system menu, close box) is enabled.
    virtual void setCloseEnabled(bool on);
    bool closeEnabled() const { return m_closeEnabled; }
    // Shows `text` in the shell's status bar as this window's message: it leaves when the
    // window closes. Nothing when there is no shell above.
    void showStatusMessage(const QString &text) const;

protected:
    // Called by subclasses once their widgets exist.
    void setWidgets(QWidget *outer, QWidget *surface);
    // Runs the close sequence for a close request from the window system or ENDWINDOW.
    bool requestClose();
    // The close box or system menu asked to close (dialogs turn it into their cancel command).
    virtual void systemClose();
    // Hook after the widget has been hidden for good.
    virtual void destroyed() {}
    void setDialogFont(const QFont &f) { m_dialogFont = f; }
    // The shell above this window (the owner chain); null when none.
    SHELLWINDOW *shell() const;
    // The status bar of the shell above, if any.
    STATUSBAR *shellStatusBar() const;
    virtual void installMenu();

private:
    friend class gui::WindowBridge;
    friend class CONTROL;
    void controlFocusChanged(CONTROL *control, bool got);

    WINDOW *m_owner;
    QPointer<QWidget> m_widget;
    QPointer<QWidget> m_surface;
    HyperLabelRef m_label;
    BrushRef m_background;
    std::vector<std::unique_ptr<CONTROL>> m_controls;
    std::vector<DrawObjectRef> m_drawn;
    std::shared_ptr<::MENU> m_menu;
    std::unique_ptr<QTimer> m_timer;
    QPointer<gui::WindowBridge> m_bridge;
    QFont m_dialogFont;
    bool m_closed = false;
    bool m_closing = false;
    bool m_closeEnabled = true;
    bool m_focusGiven = false;
    friend bool gui::takeFirstFocus(WINDOW *w);
};

namespace gui {

// TRUE the first time a control of `w` gets the focus: the focus the window gives when
// it opens, however it gives it (activation, its set-up's SETFOCUS).
bool takeFirstFocus(WINDOW *w);

// Processes the events that are waiting and returns (the application loop's
// "while events" mode, for long runs that stay responsive).
void processPendingEvents();

// Keeps windows opened by open<T>() alive until they have closed.
void adoptWindow(std::unique_ptr<WINDOW> window);
void releaseWindow(WINDOW *window);
// Deletes the kept windows whose owner is `owner` (an owner going away takes them along).
void releaseOwnedBy(const WINDOW *owner);
// Number of windows the layer keeps (tests check that closed windows go away).
int keptWindowCount();
// True while `w` is a window the layer keeps or a live window made elsewhere.
bool isLiveWindow(const WINDOW *w);

template <class T, class... A> T *open(A &&...args)
{
    auto w = std::make_unique<T>(std::forward<A>(args)...);
    T *p = w.get();
    adoptWindow(std::move(w));
    return p;
}

// The first shell window up the owner chain of `w`, the window itself excluded (GETSHELL).
SHELLWINDOW *getShell(const WINDOW *w);

} // namespace gui
