// The members for whom no dues were booked in a year, among all members or one club, into
// MITHILF, shown and printed as "Mitglieder ohne Kassierung". The window holds MITHILF from
// its first search until it closes; "Zurück" empties it.
#pragma once

#include "dues/duestableview.h"
#include "forms/dtanichtkassiert.h"

class DTANICHTKASSIERT : public framework::ListDialogOf<form::DTANICHTKASSIERT>
{
public:
    explicit DTANICHTKASSIERT(WINDOW *owner, int controlId = 0, DBSERVER *server = nullptr);
    QString className() const override { return QStringLiteral("DTANICHTKASSIERT"); }
    static const gui::HandlerTable &classHandlers();
    const gui::HandlerTable &handlers() const override { return classHandlers(); }

    // Grid over MITHILF in name order, the clubs, "Alle Mitglieder", this year.
    void SETUP();
    void PSHSUCHEN();
    void SUCHALLE();
    void SUCHVEREIN();
    void PSHPRINT();
    void BEITLIST04();
    void PSHCANCEL();

    bool holdsWorkTable() const { return m_view.holdsTable(); }

private:
    void search(const std::optional<QString> &club);

    framework::WorkTableView m_view;
};
