// The member-number list dialog DTAMITNUMLIST and the all-data list dialog ALLEDATWINDOW,
// both on the form _ALLEDATWINDOW (which the dues lists with and without bank debit use
// too): all members or one club, then the list form of the choice.
#pragma once

#include "forms/alledatwindow.h"
#include "framework/listdialog.h"

// What tells the two dialogs apart.
struct AllDataListVariant
{
    QString title;    // LISTENTITEL for all members; for one club followed by the club
    bool titleBlank;  // a blank between the title and the club
    QString allForm;  // print form for all members
    QString clubForm; // print form for one club
};

class AllDataListDialog : public framework::ListDialogOf<form::ALLEDATWINDOW>
{
public:
    static const gui::HandlerTable &classHandlers();
    const gui::HandlerTable &handlers() const override { return classHandlers(); }

    // Centres; the clubs with the first chosen; "Alle Mitglieder" pressed, club choice hidden.
    virtual void SETUP();
    // LISTENTITEL := the title; all members: the all-members form; one club: DRUCKVEREIN
    // := the club, LISTENTITEL := the title and the club, the one-club form. A blank club
    // is refused before anything is handed over.
    void PSHPRINT();

protected:
    AllDataListDialog(WINDOW *owner, DBSERVER *server, AllDataListVariant variant);
    // Creates the form with LISTENTITEL as document name.
    void printForm(const QString &formClass);

private:
    AllDataListVariant m_variant;
};

class DTAMITNUMLIST : public AllDataListDialog
{
public:
    explicit DTAMITNUMLIST(WINDOW *owner, int controlId = 0, DBSERVER *server = nullptr);
    QString className() const override { return QStringLiteral("DTAMITNUMLIST"); }
    static const gui::HandlerTable &classHandlers();
    const gui::HandlerTable &handlers() const override { return classHandlers(); }
    // As the base, then the caption "Liste der Mitglieder nach Mitgliedsnummer".
    void SETUP() override;
    void ADRESSEN5() { printForm(QStringLiteral("PRNADRESSEN5")); }
    void ADRESSEN5V() { printForm(QStringLiteral("PRNADRESSEN5V")); }
};

class ALLEDATWINDOW : public AllDataListDialog
{
public:
    explicit ALLEDATWINDOW(WINDOW *owner, int controlId = 0, DBSERVER *server = nullptr);
    QString className() const override { return QStringLiteral("ALLEDATWINDOW"); }
    static const gui::HandlerTable &classHandlers();
    const gui::HandlerTable &handlers() const override { return classHandlers(); }
    void ADRESSEN3() { printForm(QStringLiteral("PRNADRESSEN3")); }
    void ADRESSEN3V() { printForm(QStringLiteral("PRNADRESSEN3V")); }
};
