// The member data window: one member of MITGLIED at a time in a form bound to the record
// by field name, a search edit that seeks under the chosen index, a table view of the
// members, and "&Speichern", which stamps the record (EINTRAG, AENDTAG, AEND) and commits
// it under its lock. form::DTAMITGLIED_RZ is the generated form; DTAMITGLIED holds the rest.
//
// Choices made here:
// - Each index entry selects the tag its caption names ("Kontonummer" the account order),
//   not the tag at its position in the index file, which would sort by the wrong field.
// - BIC takes 11 characters and the mandate id 12 of any kind, as the fields hold; a
//   shorter limit or a digits-only picture would cut or strip stored values.
// - IBAN and BIC take letters and digits only; a pasted IBAN loses its blanks.
// - The remark box shows and saves BEMERKUNG; "Stand:" shows the record date EINTRAG.
// - "&Löschen" and "&Datenblatt" have no action here and are disabled.
// - The view toggle tests the window's own state of the table-view button (18169).
// - An impossible birth date or a wrong typed IBAN is named before anything is written,
//   on saving and on moving on; else the date would be stored as none.
// - Account number and bank code take digits only, also after the field specifications
//   of the table have been given to the edits.
// - A combo's edit part takes no more than its field, and a typed text is saved.
// - An emptied search edit seeks nothing; the member shown stays.
// - A save tells the open member lists (SAVEADRESSEN).
// - "Ö&ffnen" opens a further window on a member server of its own, in the main window;
//   a member table that cannot be opened is reported and that window closes again.
#pragma once

#include "forms/dtamitglied_rz.h"

#include <QStringList>

#include <memory>

class DBSERVER;

namespace members {
// The captions of the index combo, in the order it lists them.
const QStringList &memberIndexCaptions();
// The member tag an index caption names ("Name" -> "MINAME"); "" for a caption it does
// not know.
QString memberIndexTag(const QString &caption);
// What the search edit's text seeks: upper case (ANSI), trailing blanks removed.
QString memberSearchKey(const QString &typed);
} // namespace members

class DTAMITGLIED : public form::DTAMITGLIED_RZ
{
public:
    static constexpr int kFormViewItem = 18168;
    static constexpr int kTableViewItem = 18169;

    // REQUIRES: `server` (a MITGLIED server, may be null) outlives the window; the window
    // never closes a server it was given.
    DTAMITGLIED(WINDOW *owner, int controlId = 0, ::DBSERVER *server = nullptr, const rt::Value &extra = {});
    // A window with a member server of its own, closed with the window (the menu's
    // "Ö&ffnen" makes one this way).
    static DTAMITGLIED *openWithOwnServer(WINDOW *owner);
    ~DTAMITGLIED() override;
    QString className() const override { return QStringLiteral("DTAMITGLIED"); }
    static const gui::HandlerTable &classHandlers();
    const gui::HandlerTable &handlers() const override { return classHandlers(); }

    // Index combo filled and on "Name", name order set, table view prepared, form view shown.
    void SETUP();
    // The tag of the index combo's current entry; "" for an entry the table does not know.
    QString INDEXOPEN() const;
    void LISTBOXSELECT(CONTROLEVENT &event);
    void EDITCHANGE(CONTROLEVENT &event);
    // Stamps the current record and commits the window. A record held elsewhere gets the
    // lock box and nothing is written; a failed write gets the server's message.
    void OKBUTTON();
    void VIEWTOGGLE();
    void FILEEXIT() { ENDWINDOW(); }
    void CANCELBUTTON() { ENDWINDOW(); }
    void MENUCOMMAND(MENUCOMMANDEVENT &event) override;
    // Shows the window; the account number and the bank code keep their digits-only
    // pictures over the field specifications that showing gives every bound edit.
    void SHOW(int showState = SHOWNORMAL) override;
    rt::Value NOTIFY(int kind, const rt::Value &description = {}) override;

    const QStringList &INDEXITEMS() const { return m_indexItems; }
    ::DBSERVER *memberServer() const { return m_server; }
    // Whether the tool-bar button of the table view (item 18169) is pressed.
    bool tableButtonPressed() const { return m_tablePressed; }

protected:
    void destroyed() override;

private:
    // Postcodes and towns of ORTE, streets of MITGLIED, cashier codes, club names and the
    // salutations, each table opened and closed at once.
    void fillReferenceLists();
    void prepareTableView();
    void showRecordDate();
    // What of the typed input the record cannot hold (an impossible date, a wrong IBAN);
    // "" when all can be stored. The focus goes to the edit named.
    QString inputProblem();
    // Says the problem in a box; TRUE when there was one.
    bool refuseUnstorableInput();

    ::DBSERVER *m_server;
    std::unique_ptr<::DBSERVER> m_ownServer;
    QStringList m_indexItems;
    bool m_tablePressed = false;
};
