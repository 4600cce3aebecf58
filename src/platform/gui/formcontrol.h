// The checked control lookup of the generated form classes (tools/formgen): each typed
// member is set from it once, while the form is built. A control that is missing or was
// made with another class (its class not registered, so the builder fell back to the
// template base) is a fault of the program's set-up, not of the user's data: the program
// stops with a message naming form, control and both classes instead of going on with a
// null member.
#pragma once

#include "platform/gui/window.h"

namespace gui {

// Stops the program with the message for control `name` of `window`; `found` is null
// when the window has no such control.
[[noreturn]] void formControlMismatch(const WINDOW &window, const char *name, const char *expected,
                                      const CONTROL *found);

// The control `name` of `window` as a T; never null (see formControlMismatch).
template <class T> T *formControl(const WINDOW &window, const char *name, const char *expected)
{
    CONTROL *found = window.control(QString::fromLatin1(name));
    if (T *typed = dynamic_cast<T *>(found))
        return typed;
    formControlMismatch(window, name, expected, found);
}

} // namespace gui
