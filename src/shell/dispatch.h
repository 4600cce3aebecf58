// The menu commands of the main window that open one task window each: which window class
// an event name opens and what it is sent before it is shown. The shell knows the task
// windows only by class name; the task subsystems register their classes by that name.
#pragma once

#include "platform/runtime/symbol.h"

#include <QString>

#include <vector>

class WINDOW;

namespace shell {

// What a command sends the new window before showing it.
enum class SetupMessage { Setup, SetupEdit, None };

struct TaskCommand
{
    const char *event;       // the menu item's event name and the shell's handler name
    const char *windowClass; // the registered window class it opens
    SetupMessage message;
};

// The 88 commands in the order of the shell's handlers.
const std::vector<TaskCommand> &taskCommands();
// The command of an event name, or null.
const TaskCommand *findTaskCommand(rt::Symbol event);

// The information box text of a command that nothing answers.
QString notImplementedText(rt::Symbol event);

// Creates the command's window class with `shell` as owner, sends it SETUP or SETUPEDIT
// as the command says, and shows it. Returns the window, or null when no subsystem has
// registered the class (nothing is shown then).
WINDOW *openTaskWindow(const TaskCommand &command, WINDOW *shell);

} // namespace shell
