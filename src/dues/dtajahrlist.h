// The list of the dues paid in a year, for all members or one club.
#pragma once

#include "forms/dtajahrlist.h"
#include "framework/listdialog.h"

class DTAJAHRLIST : public framework::ListDialogOf<form::DTAJAHRLIST>
{
public:
    explicit DTAJAHRLIST(WINDOW *owner, int controlId = 0, DBSERVER *server = nullptr);
    QString className() const override { return QStringLiteral("DTAJAHRLIST"); }
    static const gui::HandlerTable &classHandlers();
    const gui::HandlerTable &handlers() const override { return classHandlers(); }

    // This year in the year field; clubs with the first chosen; "Alle Mitglieder" pressed.
    void SETUP();
    // LISTENTITEL and LISTJAHR (and DRUCKVEREIN for one club), then the list. A year that
    // is not four digits, or a blank club, is refused before anything is handed over.
    void PSHPRINT();
    void BEITLIST03();
    void BEITLIST03V();
};
