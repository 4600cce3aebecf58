// A guard a window holds while it is open: a record lock, a work-table lock or run. The
// window gives it back when it closes, whichever way (save, cancel, close box, the shell
// closing), so no handler releases it by hand; a guard that outlives no window (a dialog on
// the stack destroyed unclosed) still releases in its own destructor.
// REQUIRES: the guard is a member of the window (or of a part that dies before the window's
// base), so the window is alive whenever the guard is.
#pragma once

#include "platform/gui/heldresources.h"

#include <functional>
#include <utility>

namespace framework {

template <class Guard> class HeldBy : public Guard, private gui::HeldResource
{
public:
    // `onClose`, when given, runs while the guard is still held, just before it goes back
    // (a work table the window filled is emptied there).
    explicit HeldBy(const WINDOW &window, std::function<void(Guard &)> onClose = {})
        : m_window(window), m_onClose(std::move(onClose))
    {
        gui::hold(m_window, this);
    }
    ~HeldBy() { gui::unhold(m_window, this); }
    HeldBy(const HeldBy &) = delete;
    HeldBy &operator=(const HeldBy &) = delete;
    using Guard::operator=;

private:
    void releaseHeld() override
    {
        if (m_onClose && Guard::held())
            m_onClose(*this);
        Guard::release();
    }

    const WINDOW &m_window;
    std::function<void(Guard &)> m_onClose;
};

} // namespace framework
