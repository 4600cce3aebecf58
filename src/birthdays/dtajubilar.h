// The jubilee window: the members and spouses whose membership reaches a number of years
// (the jubilee) in a year, of all members or one club, into GEBLIST in name order;
// "Adressen" prints the yearly jubilee list PRNGEBLIST4, "Etiketten" the labels
// PRNRUNDZW3490. The window holds GEBLIST from its first search; "Zurück" empties it, the
// close box leaves the rows, and either way the other windows are enabled again.
#pragma once

#include "birthdays/birthdaysearch.h"
#include "forms/dtajubilar.h"
#include "framework/listdialog.h"
#include "framework/worktableview.h"

#include <optional>

namespace birthdays {

// The checked input of the jubilee window: the year (four digits) and the jubilee (empty:
// 0), or the German message why there is none.
struct JubileeInput
{
    std::optional<JubileeSearch> search;
    QString message;
};
JubileeInput checkJubileeInput(const QString &year, const QString &jubilee);

} // namespace birthdays

class DTAJUBILAR : public framework::ListDialogOf<form::DTAJUBILAR>
{
public:
    explicit DTAJUBILAR(WINDOW *owner, int controlId = 0, DBSERVER *server = nullptr);
    QString className() const override { return QStringLiteral("DTAJUBILAR"); }
    static const gui::HandlerTable &classHandlers();
    const gui::HandlerTable &handlers() const override { return classHandlers(); }

    // Binds the grid to GEBLIST, presets this year and 25 years, fills the clubs.
    void SETUP();
    void BUTTONCLICK(CONTROLEVENT &event) override;
    void LISTBOXSELECT(CONTROLEVENT &event);
    // Entering the year or the jubilee discards the result.
    void EDITFOCUSCHANGE(EDITFOCUSCHANGEEVENT &event);
    // Disables the print buttons and empties the work table (when this window holds it).
    void FRISCH();
    void SUCHENBUTTON();
    void ADRESSBUTTON();
    void MOGEBLIST4();
    void ETIKETBUTTON();
    void RUNDZW3490();
    // Ends the window; its closing empties the work table.
    void PSHCANCEL();
    void CLOSE(EVENT &event) override;

    bool holdsWorkTable() const { return m_view.holdsTable(); }

private:
    framework::WorkTableView m_view;
};
