// The lists of the members who pay by bank debit (DTAMITBANK) or not (DTAOHNEBANK), for
// all members or one club, on the all-data list form.
#pragma once

#include "forms/alledatwindow.h"
#include "framework/alldatalistdialog.h"

using AllDataListDialog = framework::AllDataListDialogOf<form::ALLEDATWINDOW>;

class DTAMITBANK : public AllDataListDialog
{
public:
    explicit DTAMITBANK(WINDOW *owner, int controlId = 0, DBSERVER *server = nullptr);
    QString className() const override { return QStringLiteral("DTAMITBANK"); }
    static const gui::HandlerTable &classHandlers();
    const gui::HandlerTable &handlers() const override { return classHandlers(); }
    // As the base, then caption and label.
    void SETUP() override;
    void BEITLIST01() { printForm(QStringLiteral("PRNBEITLIST01")); }
    void BEITLIST01V() { printForm(QStringLiteral("PRNBEITLIST01V")); }
};

class DTAOHNEBANK : public AllDataListDialog
{
public:
    explicit DTAOHNEBANK(WINDOW *owner, int controlId = 0, DBSERVER *server = nullptr);
    QString className() const override { return QStringLiteral("DTAOHNEBANK"); }
    static const gui::HandlerTable &classHandlers();
    const gui::HandlerTable &handlers() const override { return classHandlers(); }
    void SETUP() override;
    void BEITLIST02() { printForm(QStringLiteral("PRNBEITLIST02")); }
    void BEITLIST02V() { printForm(QStringLiteral("PRNBEITLIST02V")); }
};
