// The main menu over its resource.
#include "shell/mitshellmenu.h"

MITSHELLMENU::MITSHELLMENU() : MENU(QStringLiteral("MITSHELLMENU"))
{
    SETAUTOUPDATE(6);
}
