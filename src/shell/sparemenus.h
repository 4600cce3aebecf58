// The shell's general-purpose menus beside the main menu. Each loads its menu resource,
// which carries the items with their labels, the accelerators and the tool bar.
#pragma once

#include "platform/gui/menu.h"

class BEITRAGMENU : public MENU
{
public:
    BEITRAGMENU() : MENU(QStringLiteral("BEITRAGMENU")) {}
    QString className() const override { return QStringLiteral("BEITRAGMENU"); }
};

class EMPTYSHELLMENU : public MENU
{
public:
    EMPTYSHELLMENU() : MENU(QStringLiteral("EMPTYSHELLMENU")) {}
    QString className() const override { return QStringLiteral("EMPTYSHELLMENU"); }
};

class STANDARDSHELLMENU : public MENU
{
public:
    STANDARDSHELLMENU() : MENU(QStringLiteral("STANDARDSHELLMENU")) {}
    QString className() const override { return QStringLiteral("STANDARDSHELLMENU"); }
};
