// The two menus of child windows. MITCHILDMENU is the full child-window menu (file, edit,
// view, reports, window, help) with "&Maske" checked; MITGLIEDMENU is the menu with tool
// bar of the member-style data windows, whose "&Fenster" lists the open child windows.
// Both come with the accelerators of their resource.
#pragma once

#include "platform/gui/menu.h"

class MITCHILDMENU : public MENU
{
public:
    static constexpr int kFormViewItem = 1123;
    MITCHILDMENU();
    QString className() const override { return QStringLiteral("MITCHILDMENU"); }
};

class MITGLIEDMENU : public MENU
{
public:
    static constexpr int kWindowPopup = 3;
    MITGLIEDMENU();
    QString className() const override { return QStringLiteral("MITGLIEDMENU"); }
};
