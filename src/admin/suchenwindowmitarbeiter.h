// The staff browser "Stammdaten Mitarbeiter": the staff in a grid, sorted by a click on a
// column caption (name, place, personnel number), narrowed while the user types, and the
// edit dialog of the current staff member. While the login is off (Debug=1 in
// MITGLIED.INI, as a new data directory starts) "&Neu" is shown, so the first staff
// member can be created; with the login on it stays hidden.
#pragma once

#include "forms/suchenwindowmitarbeiter_rz.h"
#include "framework/searchbrowser.h"

class CONTROLEVENT;

namespace admin {

// Narrows the server's order to the keys that begin with the typed text and stands on
// the first; the text is sought as the order stores its keys (upper-cased for an order on
// an upper-cased field, as typed otherwise, trailing blanks dropped). TRUE on a hit; a
// miss leaves record and range as they were.
bool seekAsStored(DBSERVER &server, const QString &typed, bool upperKey);

// Whether the login is off (MITGLIED.INI, Runtime, Debug not 0).
bool loginSwitchedOff();

} // namespace admin

class SUCHENWINDOWMITARBEITER : public framework::BrowserWindow<form::SUCHENWINDOWMITARBEITER_RZ>
{
public:
    explicit SUCHENWINDOWMITARBEITER(WINDOW *owner, int = 0, DBSERVER * = nullptr, const rt::Value & = {});
    QString className() const override { return QStringLiteral("SUCHENWINDOWMITARBEITER"); }
    const gui::HandlerTable &handlers() const override;

    void SETUP();
    void EDITCHANGE(CONTROLEVENT &event);
    // The order of the clicked caption, then the search with the emptied search text, so
    // the grid shows every record of the new order from its first, also when the search
    // text was empty already (then no change of the edit runs it).
    void CAPTIONCLICK(grid::CaptionClickEvent &event);
    void PSHEDIT();
    // The new-staff dialog; only while the button is shown.
    void PSHNEW();
    void RECEIVEBROADCASTMESSAGE(rt::Symbol message);

    DBSERVER *server() const { return gridServer(); }
    static framework::BrowseColumns columns();
    // Whether "&Neu" is offered (the login is off).
    bool newOffered() const { return m_newOffered; }

protected:
    void destroyed() override;

private:
    // Narrows the grid to the keys that begin with `typed` and says the result in the
    // shell's status bar.
    void search(const QString &typed);

    bool m_newOffered = false;
};
