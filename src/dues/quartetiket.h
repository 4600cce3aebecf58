// The quarter debit labels: the members of one club who pay by bank debit and owe dues in
// the quarter go into GEBLIST and print on Zweckform 3490 sheets. The window holds GEBLIST
// from its first search until it closes; "Zurück" empties it.
#pragma once

#include "dues/duestableview.h"
#include "forms/quartetiket.h"

class QUARTETIKET : public framework::ListDialogOf<form::QUARTETIKET>
{
public:
    explicit QUARTETIKET(WINDOW *owner, int controlId = 0, DBSERVER *server = nullptr);
    QString className() const override { return QStringLiteral("QUARTETIKET"); }
    static const gui::HandlerTable &classHandlers();
    const gui::HandlerTable &handlers() const override { return classHandlers(); }

    // Today's quarter, the clubs with the first chosen, printing disabled until a search.
    void SETUP();
    void PSHSUCHEN();
    void PSHPRINT();
    void PSHCANCEL();

    bool holdsWorkTable() const { return m_view.holdsTable(); }

private:
    framework::WorkTableView m_view;
};
