// The dues-kind address list dialog BEITRAGWINDOW: the members who pay a monthly or a
// yearly amount (BEITFRIS "M" or "J"), all members or one club.
#pragma once

#include "forms/beitragwindow.h"
#include "framework/listdialog.h"

class BEITRAGWINDOW : public framework::ListDialogOf<form::BEITRAGWINDOW>
{
public:
    explicit BEITRAGWINDOW(WINDOW *owner, int controlId = 0, DBSERVER *server = nullptr);
    QString className() const override { return QStringLiteral("BEITRAGWINDOW"); }
    static const gui::HandlerTable &classHandlers();
    const gui::HandlerTable &handlers() const override { return classHandlers(); }

    // Centres; "Monatsbeitrag" chosen; the clubs; "Alle Mitglieder" pressed, club hidden.
    void SETUP();
    // LISTENTITEL := the kind's title, DRUCKAUSWAHL := the kind ("M" or "J"); one club also
    // DRUCKVEREIN := the club and the title followed by it.
    void PSHPRINT();
    void ADRESSEN1();
    void ADRESSEN1V();
};
