// Opening a task dialog by its class name.
#include "framework/opendialog.h"

#include "platform/gui/window.h"
#include "platform/gui/windowclasses.h"

namespace framework {

WINDOW *openDialogOfClass(WINDOW *shell, const char *className, const char *message, const std::vector<rt::Value> &args)
{
    WINDOW *window = gui::makeWindowOfClass(rt::Symbol(className), shell);
    if (!window)
        return nullptr;
    window->sendIfAnswered(rt::Symbol(message), args);
    // A dialog that could not set itself up (its record is locked) has closed already.
    if (!gui::isLiveWindow(window) || window->isClosed())
        return nullptr;
    window->SHOW(SHOWNORMAL);
    if (shell)
        shell->sendIfAnswered(rt::Symbol("ADDCHILDWINDOW"), {rt::Value(window->ref())});
    return window;
}

} // namespace framework
