// The telephone list dialog DTATELEFONLIST and the bank-debit list dialog DTABANKEINZUG:
// all members or one club, and a print button per list. Unlike the address list dialog
// they hand the club over in DRUCKVEREIN and never write DRUCKAUSWAHL.
#pragma once

#include "forms/dtabankeinzug.h"
#include "forms/dtatelefonlist.h"
#include "framework/listdialog.h"

namespace lists {

// One print button of the two dialogs: its title and its forms for all members and one club.
struct ClubListButton
{
    const char *title;
    const char *allForm;
    const char *clubForm;
};

// Hands the title (and for one club the club, with the title followed by a blank and the
// club) over and prints `button`'s form under `document`. A blank club is refused.
void printClubList(framework::ListDialog &dialog, const ClubListButton &button, const QString &document);

} // namespace lists

class DTATELEFONLIST : public framework::ListDialogOf<form::DTATELEFONLIST>
{
public:
    explicit DTATELEFONLIST(WINDOW *owner, int controlId = 0, DBSERVER *server = nullptr);
    QString className() const override { return QStringLiteral("DTATELEFONLIST"); }
    static const gui::HandlerTable &classHandlers();
    const gui::HandlerTable &handlers() const override { return classHandlers(); }

    void SETUP();
    void PSHALPHA();
    void PSHNUMMER();
};

class DTABANKEINZUG : public framework::ListDialogOf<form::DTABANKEINZUG>
{
public:
    explicit DTABANKEINZUG(WINDOW *owner, int controlId = 0, DBSERVER *server = nullptr);
    QString className() const override { return QStringLiteral("DTABANKEINZUG"); }
    static const gui::HandlerTable &classHandlers();
    const gui::HandlerTable &handlers() const override { return classHandlers(); }

    void SETUP();
    void PSHMITZUG();
    void PSHOHNZUG();
    // The club extract into GEBLIST for the club of MVEREIN (no button sends it).
    bool VEREIN();
};
