// The address label dialog DTAKUNDETIK: labels of all members or of one club, in a chosen
// sort, on Zweckform 3490, Herma SuperPrint No. 4615 or the association's own sheet. One
// club's members are first copied into GEBLIST (the club extract), which the one-club label
// forms read; the dialog holds GEBLIST's lock from the first extract until it closes.
#pragma once

#include "forms/dtakundetik.h"
#include "framework/listdialog.h"

class DTAKUNDETIK : public framework::ListDialogOf<form::DTAKUNDETIK>
{
public:
    explicit DTAKUNDETIK(WINDOW *owner, int controlId = 0, DBSERVER *server = nullptr);
    QString className() const override { return QStringLiteral("DTAKUNDETIK"); }
    static const gui::HandlerTable &classHandlers();
    const gui::HandlerTable &handlers() const override { return classHandlers(); }

    // Centres; sort "Name", "Straße", "Ort" with "Name"; the clubs with the first chosen;
    // "Alle Mitglieder" pressed and the club choice hidden.
    void SETUP();
    // All members: DRUCKVEREIN := the sort, LISTENTITEL "Etiketten aller Kunden", the
    // all-members form; one club: the extract first, then the same and the GEBLIST form.
    void PSHZWECK();
    void PSHHERMA();
    // Always all members, in the association's own layout.
    void PSHDRELO();
    void KUNDETIK01();
    void KUNDETIK01V();
    void KUNDETIK02();
    void KUNDETIK02V();
    void KUNDETIK12();
    // The club extract for the club of MVEREIN; FALSE after a message.
    bool VEREIN();

private:
    void printLabels(bool zweckform);
};
