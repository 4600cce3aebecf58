// Opening a task dialog by its class name, as browsers open their edit and new dialogs: the
// class comes from the registry the task subsystems fill, so the opener links no subsystem.
#pragma once

#include "platform/runtime/value.h"

#include <vector>

class WINDOW;

namespace framework {

// Creates the window class `className` with the shell as owner, sends it `message` with
// `args`, and, unless the window closed itself while setting up, shows it and enters it
// in the shell's child registry. Answers the window or null (unknown class, or it closed).
WINDOW *openDialogOfClass(WINDOW *shell, const char *className, const char *message,
                          const std::vector<rt::Value> &args = {});

} // namespace framework
