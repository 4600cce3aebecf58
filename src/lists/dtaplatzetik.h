// The label dialog with start position DTAPLATZETIK: the address labels of all members or
// of one club from a chosen place (1 to 24) of the first sheet, on Zweckform 3490 or Herma
// SuperPrint No. 4615. The places a sheet of the organisation's LIZ34 rows lacks are
// greyed; the club extract is the one of the address label dialog.
#pragma once

#include "forms/dtaplatzetik.h"
#include "framework/listdialog.h"

class DTAPLATZETIK : public framework::ListDialogOf<form::DTAPLATZETIK>
{
public:
    explicit DTAPLATZETIK(WINDOW *owner, int controlId = 0, DBSERVER *server = nullptr);
    QString className() const override { return QStringLiteral("DTAPLATZETIK"); }
    static const gui::HandlerTable &classHandlers();
    const gui::HandlerTable &handlers() const override { return classHandlers(); }

    // Place 1; centres; greys the places the sheet lacks; sort and clubs as the address
    // label dialog; "Alle Mitglieder" pressed and the club choice hidden.
    void SETUP();
    // ETIKSTART := the place, DRUCKVEREIN := the sort, LISTENTITEL "Etiketten aller
    // Kunden"; then the all-members form, or for one club the extract and its form.
    void PSHZWECK();
    void PSHHERMA();
    void KUNDETIK03();
    void KUNDETIK03V();
    void KUNDETIK04();
    void KUNDETIK04V();
    bool VEREIN();

private:
    void printLabels(bool zweckform);
};
