// What a window holds while it is open (a record lock, a work-table lock): registered for
// the window, given back when the window closes, whichever way, before its CLOSE runs. The
// close sequence of WINDOW calls releaseHeld; the guards that register live in src/framework.
#pragma once

class WINDOW;

namespace gui {

class HeldResource
{
public:
    virtual void releaseHeld() = 0;

protected:
    ~HeldResource() = default;
};

// Registers `resource` (once) for `window`; unhold before `resource` goes away.
void hold(const WINDOW &window, HeldResource *resource);
void unhold(const WINDOW &window, HeldResource *resource);
// Gives back everything registered for `window`, in the order it was registered.
void releaseHeld(const WINDOW &window);
// Forgets the registrations of a window that goes away.
void forgetHeld(const WINDOW &window);

} // namespace gui
