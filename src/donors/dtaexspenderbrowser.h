// The former-donors browser: the person browser's form over ExSpende.dbf. It sorts and
// searches like the donor browser, opens the read-only view of a former donor and deletes a
// former donor for good, under that record's lock; it neither adds nor changes former donors.
#pragma once

#include "forms/dtamitgliedbrowser.h"
#include "framework/personbrowser.h"

namespace donors {
// "Mitglied <Vorname> <Name> wirklich löschen?"
QString formerDonorDeleteQuestion(DBSERVER &exspende);
} // namespace donors

class DTAEXSPENDERBROWSER : public framework::PersonBrowserOf<form::DTAMITGLIEDBROWSER>
{
public:
    // The edit button becomes the view button.
    explicit DTAEXSPENDERBROWSER(WINDOW *owner, int controlId = 0, DBSERVER *server = nullptr);
    QString className() const override { return QStringLiteral("DTAEXSPENDERBROWSER"); }
    const gui::HandlerTable &handlers() const override;

    // Opens the former-donor table in the name order, prepares the grid, hides "Hinzufügen".
    void SETUP();
    // Opens the view of the current former donor; nothing on an empty list.
    void PSHEDIT();
    // Deletes the current former donor after a question, under the record's lock; a refused
    // lock deletes nothing; nothing on an empty list.
    void PSHDELETE();

    static framework::BrowseColumns columns();
};
