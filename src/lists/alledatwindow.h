// The member-number list dialog DTAMITNUMLIST and the all-data list dialog ALLEDATWINDOW,
// both on the form _ALLEDATWINDOW (which the dues lists with and without bank debit use
// too): all members or one club, then the list form of the choice.
#pragma once

#include "forms/alledatwindow.h"
#include "framework/alldatalistdialog.h"

using AllDataListVariant = framework::AllDataListVariant;
using AllDataListDialog = framework::AllDataListDialogOf<form::ALLEDATWINDOW>;

class DTAMITNUMLIST : public AllDataListDialog
{
public:
    explicit DTAMITNUMLIST(WINDOW *owner, int controlId = 0, DBSERVER *server = nullptr);
    QString className() const override { return QStringLiteral("DTAMITNUMLIST"); }
    static const gui::HandlerTable &classHandlers();
    const gui::HandlerTable &handlers() const override { return classHandlers(); }
    // As the base, then the caption "Liste der Mitglieder nach Mitgliedsnummer".
    void SETUP() override;
    void ADRESSEN5() { printForm(QStringLiteral("PRNADRESSEN5")); }
    void ADRESSEN5V() { printForm(QStringLiteral("PRNADRESSEN5V")); }
};

class ALLEDATWINDOW : public AllDataListDialog
{
public:
    explicit ALLEDATWINDOW(WINDOW *owner, int controlId = 0, DBSERVER *server = nullptr);
    QString className() const override { return QStringLiteral("ALLEDATWINDOW"); }
    static const gui::HandlerTable &classHandlers();
    const gui::HandlerTable &handlers() const override { return classHandlers(); }
    void ADRESSEN3() { printForm(QStringLiteral("PRNADRESSEN3")); }
    void ADRESSEN3V() { printForm(QStringLiteral("PRNADRESSEN3V")); }
};
