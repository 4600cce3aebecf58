// The cashier lists: what each member of one club and cashier owes in a quarter
// (KASSIERERQUART), or only the members whose dues were never booked (KASSIERERNEU), into
// MITHILF, shown in a grid and printed by name or by street. Nothing is booked. The window
// holds MITHILF from its first computation until it closes; "Zurück" empties it.
#pragma once

#include "dues/dueslistruns.h"
#include "dues/duestableview.h"
#include "forms/kassiererquart.h"

class KASSIERERQUART : public framework::ListDialogOf<form::KASSIERERQUART>
{
public:
    explicit KASSIERERQUART(WINDOW *owner, int controlId = 0, DBSERVER *server = nullptr);
    QString className() const override { return QStringLiteral("KASSIERERQUART"); }
    static const gui::HandlerTable &classHandlers();
    const gui::HandlerTable &handlers() const override { return classHandlers(); }

    // Grid over MITHILF in name order, today's quarter, the cashiers and clubs with their
    // first chosen; the two print buttons disabled.
    void SETUP();
    // Computes the list of the quarter, cashier and club ("Beiträge berechnen").
    void PSHRECHNEN();
    // The pro-rata rule on the hand-over variables BERECHJAHR, BERECHQUARTAL, AKTRECNO.
    void BEITBERECH();
    // "Namen" and "Straßen": the title with the cashier's name, then the list.
    void PSHLISTE();
    void PSHSTRASSEN();
    void KASSLI04();
    void KASSLI02();
    // A new club or cashier arms the computation again.
    void LISTBOXSELECT(CONTROLEVENT &event);
    // Empties the work table and closes.
    void PSHCANCEL();

    bool holdsWorkTable() const { return m_view.holdsTable(); }

protected:
    KASSIERERQUART(WINDOW *owner, DBSERVER *server, bool newMembersOnly);

private:
    // LISTENTITEL: "Kassiererliste für " and the chosen cashier's name.
    void setListTitle();

    bool m_newMembersOnly;
    framework::WorkTableView m_view;
};

class KASSIERERNEU : public KASSIERERQUART
{
public:
    explicit KASSIERERNEU(WINDOW *owner, int controlId = 0, DBSERVER *server = nullptr);
    QString className() const override { return QStringLiteral("KASSIERERNEU"); }
};
