// The child-window menus over their resources.
#include "shell/childmenus.h"

MITCHILDMENU::MITCHILDMENU() : MENU(QStringLiteral("MITCHILDMENU"))
{
    CHECKITEM(kFormViewItem);
}

MITGLIEDMENU::MITGLIEDMENU() : MENU(QStringLiteral("MITGLIEDMENU"))
{
    SETAUTOUPDATE(kWindowPopup);
}
