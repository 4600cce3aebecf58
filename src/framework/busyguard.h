// The two busy states of a window, each a guard of its own. An InputBlock is for a job
// that lets the event loop run (a progress dialog): the window takes no other command, so
// no second run starts from it and no close empties a work table under the running job.
// An Hourglass is for work inside one handler: the hourglass over the window and the
// button that started it disabled, while the handler may still close the window. A box
// shown while either holds comes under a FreeWindow.
#pragma once

#include <QCursor>
#include <QPointer>
#include <QWidget>

#include <optional>

class CONTROL;
class WINDOW;

namespace framework {

class InputBlock
{
public:
    // The window's input is dropped, its handlers are not routed and it refuses to close.
    // REQUIRES: `window` outlives the guard or is null (then the guard does nothing).
    explicit InputBlock(WINDOW *window);
    ~InputBlock();
    InputBlock(const InputBlock &) = delete;
    InputBlock &operator=(const InputBlock &) = delete;
    // Ends the block before the guard goes away; a second call does nothing.
    void release();

private:
    WINDOW *m_window = nullptr;
};

class Hourglass
{
public:
    // Disables `button` (may be null) and shows the hourglass over the window; the button
    // is enabled and the arrow back when the guard ends.
    // REQUIRES: `window` and `button` outlive the guard.
    explicit Hourglass(WINDOW &window, CONTROL *button = nullptr);
    ~Hourglass();
    Hourglass(const Hourglass &) = delete;
    Hourglass &operator=(const Hourglass &) = delete;
    // Ends the hourglass before the guard goes away; a second call does nothing.
    void release();

private:
    WINDOW *m_window = nullptr;
    CONTROL *m_button = nullptr;
};

// For a box a running step must show (a question on its way, what it tells): while it
// lives the window is free, its input blocks lifted and the arrow over it; both are back
// when it ends. The box then stands over a window that is not busy.
// REQUIRES: no block of the window is released while it lives; `window` outlives it.
class FreeWindow
{
public:
    explicit FreeWindow(WINDOW &window);
    ~FreeWindow();
    FreeWindow(const FreeWindow &) = delete;
    FreeWindow &operator=(const FreeWindow &) = delete;

private:
    WINDOW &m_window;
    int m_blocks = 0;
    std::optional<QCursor> m_cursor;
};

// TRUE while an InputBlock holds the window (blocks nest).
bool isBusy(const WINDOW *window);

} // namespace framework
