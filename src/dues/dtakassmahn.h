// The dunning windows: the open dues of one club and cashier (DTAKASSMAHN) or of a whole
// club (DTAALLMAHN) are collected from the ledger into BEITHILF, shown, counted and summed,
// and printed as the dunning list. The window holds BEITHILF from its first search until it
// closes; "Zurück" empties it.
#pragma once

#include "dues/dueslistruns.h"
#include "dues/duestableview.h"
#include "forms/dtaallmahn.h"
#include "forms/dtakassmahn.h"

namespace dues {
// The caption of the search's progress dialog (with its trailing blank).
inline const QString kDunningProgressCaption = QStringLiteral("Offene Beiträge suchen ");
} // namespace dues

template <class Form> class DunningWindowOf : public framework::ListDialogOf<Form>
{
public:
    static const gui::HandlerTable &classHandlers();
    const gui::HandlerTable &handlers() const override { return classHandlers(); }

    // Grid over BEITHILF in its name order, the cashiers and clubs with their first
    // chosen; "Liste" and "Rechnen" disabled.
    void SETUP();
    // Collects the open rows of the choice; then "Suchen" waits for a new choice.
    void PSHSUCHEN();
    // Count and sum of the open amounts in the work table.
    void PSHCOUNT();
    // The list title of the choice, then the dunning list.
    void PSHLISTE();
    void MAHNLISTE();
    // Empties the work table and closes.
    void PSHCANCEL();
    // A new club or cashier arms the search again.
    void LISTBOXSELECT(CONTROLEVENT &event);

    bool holdsWorkTable() const { return m_view.holdsTable(); }

protected:
    explicit DunningWindowOf(WINDOW *owner, DBSERVER *server = nullptr);

private:
    QString listTitle() const;

    framework::WorkTableView m_view;
};

class DTAKASSMAHN : public DunningWindowOf<form::DTAKASSMAHN>
{
public:
    explicit DTAKASSMAHN(WINDOW *owner, int controlId = 0, DBSERVER *server = nullptr);
    QString className() const override { return QStringLiteral("DTAKASSMAHN"); }
};

class DTAALLMAHN : public DunningWindowOf<form::DTAALLMAHN>
{
public:
    explicit DTAALLMAHN(WINDOW *owner, int controlId = 0, DBSERVER *server = nullptr);
    QString className() const override { return QStringLiteral("DTAALLMAHN"); }
};
