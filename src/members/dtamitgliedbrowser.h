// The member browser: a grid over the active members that sorts by a click on a column
// caption, narrows the list while the user types into the search field, and opens the
// new-member and edit dialogs or moves the current member to the former members. It is
// the framework's browser on the form of "_dtaMitgliedBrowser", which the former-members
// browser shares with its own table, columns and texts.
#pragma once

#include "forms/dtamitgliedbrowser.h"
#include "framework/personbrowser.h"
#include "framework/personrecords.h"

#include <memory>

namespace members {

using framework::kLockedCaption;
using framework::kLockedText;

// The texts of the person browsers: "Sortiert nach Name!" after opening, "Treffer" and
// "Mitglied nicht gefunden!" after a search.
extern const framework::BrowserTexts kPersonBrowserTexts;

// The member browsers' form: the person browser on "_dtaMitgliedBrowser" with the member
// caption and texts.
class PersonBrowser : public framework::PersonBrowserOf<form::DTAMITGLIEDBROWSER>
{
public:
    PersonBrowser(WINDOW *owner, int controlId, DBSERVER *server);

protected:
    bool openBrowser(std::shared_ptr<DBSERVER> server, std::span<const char *const> fields,
                     framework::BrowseColumns columns)
    {
        return PersonBrowserOf::openBrowser(std::move(server), fields, columns, kPersonBrowserTexts);
    }
};

} // namespace members

class DTAMITGLIEDBROWSER : public members::PersonBrowser
{
public:
    explicit DTAMITGLIEDBROWSER(WINDOW *owner, int controlId = 0, DBSERVER *server = nullptr)
        : PersonBrowser(owner, controlId, server)
    {
    }
    QString className() const override { return QStringLiteral("DTAMITGLIEDBROWSER"); }
    const gui::HandlerTable &handlers() const override;

    // Opens the member table in the name order and prepares the grid.
    void SETUP();
    void PSHNEU();
    void PSHEDIT();
    // Moves the current member to the former members (movetoformer.h).
    void PSHDELETE();

    // The column table: columns, captions, widths, and what a caption click selects.
    static framework::BrowseColumns columns();
};
