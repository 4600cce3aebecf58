// DTASPENDENBROWSER: "Spendenzahlungen zeigen". All donors in the left grid (sorted by a
// caption click, narrowed by the typed search) and, in the right grid, the donations of the
// donor chosen there, the most recently entered first. "&Hinzufügen" enters a donation for
// that donor, "&Bearbeiten" corrects the chosen donation (dtaspendenneu.h); a stored new
// donation comes back as #EDITSPENDEN, on which the donation grid reads its rows again.
#pragma once

#include "forms/dtabeitragbrowser_rz.h"
#include "framework/searchbrowser.h"

#include <memory>

class DTASPENDENBROWSER : public framework::BrowserWindow<form::DTABEITRAGBROWSER_RZ>
{
public:
    explicit DTASPENDENBROWSER(WINDOW *owner, int controlId = 0);
    QString className() const override { return QStringLiteral("DTASPENDENBROWSER"); }
    const gui::HandlerTable &handlers() const override;

    // Opens donors and donations, links the donations to the chosen donor and fills both
    // grids.
    void SETUP();
    // The edit dialog on the chosen donation; nothing while the donor has none.
    void PSHEDIT();
    // The new-donation dialog for the chosen donor; nothing while the list is empty.
    void PSHNEU();
    // #EDITSPENDEN re-reads the donation grid; every other message is ignored.
    void RECEIVEBROADCASTMESSAGE(rt::Symbol message);
    void CLOSE(EVENT &event) override;

    static framework::BrowseColumns donorColumns();
    BBROWSER *donorGrid() const { return m_MITGLIEDBBROWSER; }
    BBROWSER *donationGrid() const { return m_BEITRAGBBROWSER; }

private:
    // "<Vorname> <Name>" of the chosen donor, each trimmed.
    QString donorDisplayName();

    std::shared_ptr<DBSERVER> m_donors;
    std::shared_ptr<DBSERVER> m_donations;
};
