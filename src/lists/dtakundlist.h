// The member address list dialog DTAKUNDLIST (all members or one club, sorted by name,
// street or town) and its variant DTANUMMLIST with a fourth sort entry, which prints
// nothing. Both stand on the form _DTAKUNDLIST, which the donor list dialog relabels.
#pragma once

#include "forms/dtakundlist.h"
#include "framework/listdialog.h"

class DTAKUNDLIST : public framework::ListDialogOf<form::DTAKUNDLIST>
{
public:
    explicit DTAKUNDLIST(WINDOW *owner, int controlId = 0, DBSERVER *server = nullptr);
    QString className() const override { return QStringLiteral("DTAKUNDLIST"); }
    static const gui::HandlerTable &classHandlers();
    const gui::HandlerTable &handlers() const override { return classHandlers(); }

    // Centres; sort "Name", "Straße", "Ort" with "Name" chosen; the clubs with the first
    // chosen; "Alle Mitglieder" pressed and the club choice hidden.
    void SETUP();
    // DRUCKVEREIN := the sort text; all members: LISTENTITEL "Liste aller Mitglieder",
    // PRNKUNDLIST01; one club: DRUCKAUSWAHL := the club, the title followed by the club,
    // PRNKUNDLIST01V. A blank club is refused before anything is handed over.
    void PSHPRINT();
    void KUNDLIST01();
    void KUNDLIST01V();
};

class DTANUMMLIST : public framework::ListDialogOf<form::DTAKUNDLIST>
{
public:
    explicit DTANUMMLIST(WINDOW *owner, int controlId = 0, DBSERVER *server = nullptr);
    QString className() const override { return QStringLiteral("DTANUMMLIST"); }
    static const gui::HandlerTable &classHandlers();
    const gui::HandlerTable &handlers() const override { return classHandlers(); }

    // Centres and fills the sort with "Name", "Straße", "Ort", "Mitgliedsnummer"; nothing
    // else (no club list, no radio pressed).
    void SETUP();
    // The radio buttons show and hide nothing here.
    void BUTTONCLICK(CONTROLEVENT &event) override;
};
