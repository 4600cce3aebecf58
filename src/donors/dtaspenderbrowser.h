// The donor browser: a grid over the active donors that sorts by a click on a column
// caption, narrows the list while the user types, opens the new-donor and edit dialogs and
// moves the current donor to the former donors. It is the person browser on the form of
// "_dtaMitgliedBrowser", which the member browsers and the former-donors browser share.
#pragma once

#include "forms/dtamitgliedbrowser.h"
#include "framework/personbrowser.h"

namespace donors {
// "Sortiert nach Name!" after opening, "Treffer" and "Spender nicht gefunden!" after a search.
extern const framework::BrowserTexts kDonorBrowserTexts;
} // namespace donors

class DTASPENDERBROWSER : public framework::PersonBrowserOf<form::DTAMITGLIEDBROWSER>
{
public:
    explicit DTASPENDERBROWSER(WINDOW *owner, int controlId = 0, DBSERVER *server = nullptr);
    QString className() const override { return QStringLiteral("DTASPENDERBROWSER"); }
    const gui::HandlerTable &handlers() const override;

    // Opens the donor table in the name order and prepares the grid.
    void SETUP();
    // The new-donor dialog.
    void PSHNEU();
    // The edit dialog on the current donor, through this browser's server; nothing on an
    // empty list.
    void PSHEDIT();
    // Moves the current donor to the former donors after a question; nothing on an empty
    // list.
    void PSHDELETE();

    static framework::BrowseColumns columns();
};
