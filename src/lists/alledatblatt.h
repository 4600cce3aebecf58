// The member data-sheet dialog ALLEDATBLATT: the data sheets of all members or of one club,
// with a notice of how many sheets the run gives. The count is of the sheets that really
// print: the visible members (records marked deleted are not printed), of the club when
// one is chosen.
#pragma once

#include "forms/alledatblatt.h"
#include "framework/listdialog.h"

#include <optional>

class MITGLIED;

namespace lists {

// The visible members, or those whose trimmed VEREIN equals the trimmed club exactly.
// nullopt when the table cannot be read to its end.
std::optional<long long> countDataSheets(MITGLIED &members, const std::optional<QString> &club);

} // namespace lists

class ALLEDATBLATT : public framework::ListDialogOf<form::ALLEDATBLATT>
{
public:
    explicit ALLEDATBLATT(WINDOW *owner, int controlId = 0, DBSERVER *server = nullptr);
    QString className() const override { return QStringLiteral("ALLEDATBLATT"); }
    static const gui::HandlerTable &classHandlers();
    const gui::HandlerTable &handlers() const override { return classHandlers(); }

    // Centres; the clubs; "Alle Mitglieder" pressed, club choice hidden; the count of all.
    void SETUP();
    // "Alle Mitglieder" shows the count of all again; "Mitglieder eines Vereins" shows
    // the club choice and keeps the count until a club is selected.
    void BUTTONCLICK(CONTROLEVENT &event) override;
    // A club selected: the count of its members.
    void LISTBOXSELECT(CONTROLEVENT &event);
    // LISTENTITEL "Datenblatt "; one club: DRUCKVEREIN := the club and the title
    // followed by it. The document name is "Datenblatt".
    void PSHPRINT();
    void DATEN02();
    void DATEN02V();

private:
    void showCount(const std::optional<QString> &club);
    bool m_settingUp = false;
};
