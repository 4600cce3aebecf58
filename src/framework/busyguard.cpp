/*
 * Blocks user input to windows that are at work. A map counts the blocks per window, and an
 * application-wide event filter drops input for each window counted there. InputBlock raises the
 * count, FreeWindow lifts all blocks of a window for its own lifetime and puts them back;
 * Hourglass changes only pointer and button and blocks nothing by itself. The map has no lock, so
 * the guards belong on the GUI thread.
 */
#include "framework/busyguard.h"

#include "platform/gui/control.h"
#include "platform/gui/graphics.h"
#include "platform/gui/window.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include <map>

namespace framework {

namespace {

// The filter calls widget() on each key, so a window must outlive its entry.
std::map<const WINDOW *, int> &busyWindows()
{
    static std::map<const WINDOW *, int> windows;
    return windows;
}

// Everything not listed, such as painting and timers, passes, so a busy window still redraws.
bool isUserCommand(QEvent::Type t)
{
    switch (t) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::Wheel:
    case QEvent::Close:
        return true;
    default:
        return false;
    }
}

// Drops the user's commands to the widgets of busy windows (the window's own frame and
// everything inside it; dialogs are windows of their own and pass).
class InputFilter : public QObject
{
protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (!isUserCommand(e->type()) || !watched->isWidgetType())
            return false;
        auto *target = static_cast<QWidget *>(watched);
        for (const auto &[w, n] : busyWindows()) {
            QWidget *outer = w->widget();
            // Qt's isAncestorOf does not look beyond the window's own boundary, so a dialog opened
            // from a busy window is not matched.
            if (n > 0 && outer && (outer == target || outer->isAncestorOf(target))) {
                // Dropping the event is not enough: a close event starts out accepted, and Qt
                // would then close the widget all the same.
                if (e->type() == QEvent::Close)
                    e->ignore();
                return true;
            }
        }
        return false;
    }
};

// Installed with the first block, once an application object exists; before that it returns null
// and the next call tries again.
InputFilter *filter()
{
    static InputFilter *f = nullptr;
    if (!f && qApp) {
        f = new InputFilter;
        f->setParent(qApp);
        qApp->installEventFilter(f);
    }
    return f;
}

} // namespace

InputBlock::InputBlock(WINDOW *window) : m_window(window)
{
    if (!m_window)
        return;
    filter();
    // Blocks nest: with two on one window, input returns only after both are released.
    ++busyWindows()[m_window];
}

InputBlock::~InputBlock()
{
    release();
}

void InputBlock::release()
{
    if (!m_window)
        return;
    // The entry can be missing while a FreeWindow holds the count. Otherwise 2 becomes 1 and
    // stays, and 1 becomes 0 and is erased.
    auto it = busyWindows().find(m_window);
    if (it != busyWindows().end() && --it->second <= 0)
        busyWindows().erase(it);
    m_window = nullptr;
}

Hourglass::Hourglass(WINDOW &window, CONTROL *button) : m_window(&window), m_button(button)
{
    if (m_button)
        m_button->DISABLE();
    m_window->POINTER(std::make_shared<::POINTER>(PointerKind::Hourglass));
}

Hourglass::~Hourglass()
{
    release();
}

// May be called early; the cleared pointers turn the destructor's call into a no-op. The pointer
// becomes the arrow, whatever it was before.
void Hourglass::release()
{
    if (m_button) {
        m_button->ENABLE();
        m_button = nullptr;
    }
    if (m_window) {
        m_window->POINTER(std::make_shared<::POINTER>(PointerKind::Arrow));
        m_window = nullptr;
    }
}

FreeWindow::FreeWindow(WINDOW &window) : m_window(window)
{
    if (auto it = busyWindows().find(&m_window); it != busyWindows().end()) {
        // Remembers the whole count, so two nested blocks are lifted together and isBusy turns
        // false.
        m_blocks = it->second;
        busyWindows().erase(it);
    }
    // Only a cursor set on the widget itself is saved. One that is inherited leaves m_cursor
    // empty, and the destructor then restores nothing.
    if (QWidget *w = m_window.widget(); w && w->testAttribute(Qt::WA_SetCursor)) {
        m_cursor = w->cursor();
        w->setCursor(Qt::ArrowCursor);
    }
}

FreeWindow::~FreeWindow()
{
    // Adds rather than assigns: 2 remembered blocks and 1 taken in the meantime make 3.
    if (m_blocks > 0)
        busyWindows()[&m_window] += m_blocks;
    if (QWidget *w = m_window.widget(); w && m_cursor)
        w->setCursor(*m_cursor);
}

bool isBusy(const WINDOW *window)
{
    auto it = busyWindows().find(window);
    return it != busyWindows().end() && it->second > 0;
}

} // namespace framework
