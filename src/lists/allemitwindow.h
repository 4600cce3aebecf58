// The all-members report window ALLEMITWINDOW: the address list or Zweckform 3490 labels of
// all members or of one club; one club's labels go through the club extract into GEBLIST.
#pragma once

#include "forms/allemitwindow.h"
#include "framework/listdialog.h"

class ALLEMITWINDOW : public framework::ListDialogOf<form::ALLEMITWINDOW>
{
public:
    explicit ALLEMITWINDOW(WINDOW *owner, int controlId = 0, DBSERVER *server = nullptr);
    QString className() const override { return QStringLiteral("ALLEMITWINDOW"); }
    static const gui::HandlerTable &classHandlers();
    const gui::HandlerTable &handlers() const override { return classHandlers(); }

    void SETUP();
    // "Adressliste aller Mitglieder" (and the club for one club, with DRUCKVEREIN).
    void PSHADRESSEN();
    // All members: PRNMIZW3490; one club: the extract, then PRNGEBZW3490 over GEBLIST.
    void PSHETIKET();
    bool VEREIN();
    void ADRESSEN();
    void ADRESSENV();
    void MIZW3490();
    void GEBZW3490();
    void KUNDETIK01();
    void KUNDETIK01V();
};
