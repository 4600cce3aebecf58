// DTABEITRAGBROWSER: "Beitragszahlungen zeigen", the members in one grid and the dues
// bookings of the current member beside them, newest first. Sorts by a click on a member
// caption and narrows by the search field (the framework's browser); writes nothing.
#pragma once

#include "forms/dtabeitragbrowser_rz.h"
#include "framework/searchbrowser.h"

#include <memory>

class BEITRAG;
class MITGLIED;

class DTABEITRAGBROWSER : public framework::BrowserWindow<form::DTABEITRAGBROWSER_RZ>
{
public:
    explicit DTABEITRAGBROWSER(WINDOW *owner, int controlId = 0, DBSERVER *server = nullptr, const rt::Value & = {});
    QString className() const override { return QStringLiteral("DTABEITRAGBROWSER"); }
    const gui::HandlerTable &handlers() const override;

    // Opens the members in the name order and their bookings beside them; hides the three
    // buttons this window does not use.
    void SETUP();
    // No broadcast reaches this window: the windows that write are disabled while it is open.
    void RECEIVEBROADCASTMESSAGE(rt::Symbol) {}
    void CLOSE(EVENT &event) override;

    static framework::BrowseColumns memberColumns();

private:
    std::shared_ptr<MITGLIED> m_members;
    std::shared_ptr<BEITRAG> m_ledger;
};
