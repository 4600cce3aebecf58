// While a progress dialog runs a long job, the window that started it takes no other
// command: user input to its widgets is dropped, its handlers are not routed, and it
// refuses to close (so no second run starts from it and no close empties a work table
// under the running job). A BusyGuard marks a window busy for its lifetime.
#pragma once

#include <QPointer>
#include <QWidget>

class WINDOW;

namespace framework {

class BusyGuard
{
public:
    // REQUIRES: `window` outlives the guard or is null (then the guard does nothing).
    explicit BusyGuard(WINDOW *window);
    ~BusyGuard();
    BusyGuard(const BusyGuard &) = delete;
    BusyGuard &operator=(const BusyGuard &) = delete;
    // Ends the busy state before the guard goes away; a second call does nothing.
    void release();

private:
    WINDOW *m_window;
};

// TRUE while a guard marks the window busy (guards nest).
bool isBusy(const WINDOW *window);

} // namespace framework
