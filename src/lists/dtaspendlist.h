// The donor list and label dialogs: DTASPENDLIST (the sorted donor address list, on the
// member list form relabelled), SPENDENWINDOW (the donors of one payment interval) and
// DTASPENDETIK (donor labels, on the member label form relabelled; one club's donors go
// through the club extract into GEBLIST).
#pragma once

#include "forms/dtakundetik.h"
#include "forms/dtakundlist.h"
#include "forms/spendenwindow.h"
#include "framework/listdialog.h"

class DTASPENDLIST : public framework::ListDialogOf<form::DTAKUNDLIST>
{
public:
    explicit DTASPENDLIST(WINDOW *owner, int controlId = 0, DBSERVER *server = nullptr);
    QString className() const override { return QStringLiteral("DTASPENDLIST"); }
    static const gui::HandlerTable &classHandlers();
    const gui::HandlerTable &handlers() const override { return classHandlers(); }

    void SETUP();
    // DRUCKVEREIN := the sort; all donors: "Liste aller Spender", PRNSPENDLIST01; one club:
    // DRUCKAUSWAHL := the club, the title and the club, PRNSPENDLIST01V.
    void PSHPRINT();
    void SPENDLIST01();
    void SPENDLIST01V();
};

class SPENDENWINDOW : public framework::ListDialogOf<form::SPENDENWINDOW>
{
public:
    explicit SPENDENWINDOW(WINDOW *owner, int controlId = 0, DBSERVER *server = nullptr);
    QString className() const override { return QStringLiteral("SPENDENWINDOW"); }
    static const gui::HandlerTable &classHandlers();
    const gui::HandlerTable &handlers() const override { return classHandlers(); }

    // Centres; monthly donors chosen; the clubs; "Alle Spender" pressed, club choice hidden.
    void SETUP();
    // DRUCKAUSWAHL := the donor payment code of the chosen interval ("P", "Q", "R", "S"),
    // LISTENTITEL := its title; one club also DRUCKVEREIN := the club.
    void PSHPRINT();
    void ADRESSENSP1();
    void ADRESSENSP1V();
};

class DTASPENDETIK : public framework::ListDialogOf<form::DTAKUNDETIK>
{
public:
    explicit DTASPENDETIK(WINDOW *owner, int controlId = 0, DBSERVER *server = nullptr);
    QString className() const override { return QStringLiteral("DTASPENDETIK"); }
    static const gui::HandlerTable &classHandlers();
    const gui::HandlerTable &handlers() const override { return classHandlers(); }

    // As the member label dialog; the third stock has no donor form and is greyed.
    void SETUP();
    void PSHZWECK();
    void PSHHERMA();
    void SPENDETIK01();
    void SPENDETIK02();
    void KUNDETIK01V();
    void KUNDETIK02V();
    // The club extract from the donor table.
    bool VEREIN();

private:
    void printLabels(bool zweckform);
};

namespace lists {

// The donor payment code and the list titles of one payment-interval button.
struct PaymentIntervalChoice
{
    const char *button;    // MONAT, QUARTAL, HALB, JAHR
    const char *code;      // ZAHLWEISE of the donor table
    const char *allTitle;  // all donors
    const char *clubTitle; // one club, followed by the club's name
};
const std::vector<PaymentIntervalChoice> &paymentIntervalChoices();

} // namespace lists
