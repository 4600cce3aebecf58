// The former-members browser: the member browser's form over Aust.dbf. It sorts and
// searches like the member browser, opens the read-only view of a former member and
// deletes a former member for good; it neither adds nor changes former members.
#pragma once

#include "members/dtamitgliedbrowser.h"

class DTAAUSTRITTBROWSER : public members::PersonBrowser
{
public:
    // The edit button becomes the view button.
    explicit DTAAUSTRITTBROWSER(WINDOW *owner, int controlId = 0, DBSERVER *server = nullptr);
    QString className() const override { return QStringLiteral("DTAAUSTRITTBROWSER"); }
    const gui::HandlerTable &handlers() const override;

    // Opens the former-members table in the name order and prepares the grid.
    void SETUP();
    // Opens the view of the current former member.
    void PSHEDIT();
    // Deletes the current former member after a question, under the record's lock.
    void PSHDELETE();

    static framework::BrowseColumns columns();
};

namespace members {
// The question before a former member is deleted.
QString formerDeleteQuestion(DBSERVER &aust);
} // namespace members
