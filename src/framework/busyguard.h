// While a progress dialog runs a long job, the window that started it takes no other
// command: user input to its widgets is dropped, its handlers are not routed, and it
// refuses to close (so no second run starts from it and no close empties a work table
// under the running job). A BusyGuard marks a window busy for its lifetime; for work
// inside one handler it shows the hourglass and disables the button that started it.
#pragma once

#include <QPointer>
#include <QWidget>

class CONTROL;
class WINDOW;

namespace framework {

class BusyGuard
{
public:
    // For a job that lets the event loop run (a progress dialog): the window's input is
    // dropped, its handlers are not routed and it refuses to close.
    // REQUIRES: `window` outlives the guard or is null (then the guard does nothing).
    explicit BusyGuard(WINDOW *window);
    // For work inside one handler, where no input reaches the window anyway and the handler
    // may still close it: disables `button` (may be null) and shows the hourglass over the
    // window; the button is enabled and the arrow back when the guard ends.
    // REQUIRES: `window` and `button` outlive the guard.
    BusyGuard(WINDOW &window, CONTROL *button);
    ~BusyGuard();
    BusyGuard(const BusyGuard &) = delete;
    BusyGuard &operator=(const BusyGuard &) = delete;
    // Ends the busy state before the guard goes away; a second call does nothing.
    void release();

private:
    WINDOW *m_window = nullptr;        // marked busy
    WINDOW *m_pointerWindow = nullptr; // shows the hourglass
    CONTROL *m_button = nullptr;       // disabled
};

// TRUE while a guard marks the window busy (guards nest).
bool isBusy(const WINDOW *window);

} // namespace framework
