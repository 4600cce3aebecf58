// The former-members browser: the member browser's form over Aust.dbf. It sorts and
// searches like the member browser, opens the read-only view of a former member and
// deletes a former member for good; it neither adds nor changes former members.
#pragma once

#include "members/dtamitgliedbrowser.h"

class DTAAUSTRITTBROWSER : public form::DTAMITGLIEDBROWSER
{
public:
    // Modal over the shell's child windows open at this moment; the edit button becomes
    // the view button.
    explicit DTAAUSTRITTBROWSER(WINDOW *owner, int controlId = 0, DBSERVER *server = nullptr);
    QString className() const override { return QStringLiteral("DTAAUSTRITTBROWSER"); }
    const gui::HandlerTable &handlers() const override;

    // Opens the former-members table in the name order and prepares the grid.
    void SETUP();
    void CAPTIONCLICK(grid::CaptionClickEvent &event) { sortByCaption(event.CAPTION()); }
    void EDITCHANGE(CONTROLEVENT &event) { searchChanged(event); }
    // Opens the view of the current former member.
    void PSHEDIT();
    // Deletes the current former member after a question, under the record's lock.
    void PSHDELETE();
    void PSHCANCEL() { ENDWINDOW(); }
    // Re-reads the grid on #SAVEADRESSEN and #SAVEADRESSENNEW.
    void RECEIVEBROADCASTMESSAGE(rt::Symbol message);
    void FRISCH() { refreshGrid(); }

    static members::BrowseColumns columns();

private:
    std::shared_ptr<DBSERVER> m_server;
};

namespace members {
// The question before a former member is deleted.
QString formerDeleteQuestion(DBSERVER &aust);
} // namespace members
