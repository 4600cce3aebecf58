// MITSHELLMENU: the main window's menu bar, read from the menu resource of that name. Every
// command item carries the event name that the shell's dispatch sends; the open child
// windows are listed at the end of "&Fenster", the seventh top-level popup.
#pragma once

#include "platform/gui/menu.h"

class MITSHELLMENU : public MENU
{
public:
    MITSHELLMENU();
    QString className() const override { return QStringLiteral("MITSHELLMENU"); }
};
