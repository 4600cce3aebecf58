// What the member and donor dialogs share about a person's record: the namesake check of
// a new person, the number counter shared by members and donors, the places table, the
// lists of the person forms, the fixed frame of the person dialogs, the lock of a shown
// record and where a browser stands after a delete. Each side words its own messages;
// the steps and their order live here once.
#pragma once

#include "data/records.h"
#include "framework/recordsave.h"
#include "platform/dbf/dbserver.h"
#include "platform/gui/listcontrols.h"
#include "platform/runtime/date.h"

#include <QString>

#include <functional>
#include <optional>
#include <span>

class DTAWINDOW;
class WINDOW;

namespace framework {

class RecordLock;

// TRUE when a stored person has the typed surname and first name: both sides in upper
// case without trailing blanks (leading blanks count).
bool sameName(const QString &storedName, const QString &storedFirstName, const QString &name, const QString &firstName);

// Reads every record of `table` (in `order`, which only groups namesakes) and shows the
// box "Achtung! Doppeleintrag!" with `question` (Ja, Nein preselected) for each stored
// person of that name. TRUE when no one was asked about or every answer was Ja; the scan
// goes on after a Nein. A read that fails ends the scan.
bool confirmNamesakes(WINDOW &window, DBSERVER &table, const QString &order, const QString &name,
                      const QString &firstName, const QString &question);

// The counter text after number `saved`: the number plus one, right-aligned in 13
// characters ("124" gives ten blanks and "125"). Nothing when `saved` (blanks around aside)
// is empty, holds anything but digits, or is the largest number of 13 digits.
std::optional<QString> nextNumberText(const QString &saved);

// TRUE when the counter moves from `storedCounter` to `next`: unless both are numbers and
// `next` is not above the stored one (a person numbered by hand below the counter does not
// move it back onto numbers already given). A stored text that is no number is replaced.
bool counterMovesTo(const QString &storedCounter, const QString &next);

// Moving the counter of MitNr.dbf on after a person was stored with number `saved`.
struct CounterAdvance
{
    enum Kind {
        Moved,        // the counter holds the number after `saved`
        Kept,         // `saved` lies below the counter, which stays
        NoNumber,     // the person was stored without a number
        NotCountable, // `saved` is no number the counter can continue from
        WriteFailed,  // the counter refused the write; `reason` says why
    } kind = Moved;
    QString reason;
};
// REQUIRES: `numbers` stands locked on the counter record, which held `storedCounter`.
CounterAdvance advanceCounter(DBSERVER &numbers, const QString &saved, const QString &storedCounter);

// Adds postcode and town to Orte.dbf unless a record has them (postcode trimmed, town
// trimmed and in upper case, as far as Orte.dbf keeps a town). A place without postcode
// or town is no place and is not added. Empty on success, else the German note.
QString addPlaceIfMissing(const QString &plz, const QString &ort);

// One list of a person form from a table opened for it and closed again: the field is
// both shown and returned. A table that cannot be opened leaves the list empty.
template <class Table> void fillListFrom(COMBOBOX *combo, const char *field)
{
    Table table;
    if (table.USED())
        combo->FILLUSING(table, rt::Symbol(field), rt::Symbol(field));
    else
        combo->FILLUSING(std::vector<gui::ListItem>{});
    data::closeRead(table);
}
// Selects the first entry when the list has one.
void selectFirstItem(COMBOBOX *combo);

// The frame of the dialogs that show one person: fixed, no system menu and so no title
// buttons (the dialog closes through its buttons).
void fixedFrameWithoutSystemMenu(DTAWINDOW &window);

// Locks record `recno`, on which `server` stands, into `lock` and reads it again under the
// lock. A record that is gone (the phantom, deleted; before or after the lock) gets the box
// "Achtung" / `missingText`, one held elsewhere "Achtung" / "Datensatz wird gerade
// bearbeitet" (another refused lock the table's reason); all keep no lock and give FALSE.
bool lockShownRecord(WINDOW &window, DBSERVER &server, long long recno, RecordLock &lock, const QString &missingText);

// After a record went: one back in the current order, or the first record when the first
// one went.
void standAfterDelete(DBSERVER &server);

// How moving a person to the former persons ended.
struct MoveOutcome
{
    enum Kind { Moved, Locked, Gone, Failed } kind = Failed;
    // For Failed: the German sentence that says why.
    QString message;
};

// The copy step of moving a person to the former persons: appends a record to `former`,
// copies the fields `fields` of the record `person` stands on into it in their order (AUSTR,
// the exit date `today`, right after EINTR), commits it, and only then marks the person
// deleted. Failed (with the reason) when `former` is not open or refuses, or the delete is
// refused; nothing of the copy stays then and the person is kept. Moved otherwise; where
// the person's server stands afterwards is the caller's.
// REQUIRES: the caller holds the lock of the person's live record.
MoveOutcome copyToFormer(DBSERVER &person, DBSERVER &former, std::span<const char *const> fields, rt::Date today);

// The texts of a move for the user: a person deleted meanwhile, and the failure (%1 the reason).
struct MoveTexts
{
    QString gone;
    QString failed;
};
// Asks "Datensatz löschen" / `question` (Ja, Nein preselected), runs `move` on Ja and reports
// what it answered: a lock held elsewhere, a person deleted meanwhile, a failure.
void askAndMoveToFormer(WINDOW &window, const QString &question, const std::function<MoveOutcome()> &move,
                        const MoveTexts &texts);

// Deletes the former person `server` stands on for good, under the record's lock: a lock
// held elsewhere says "Achtung" / "Datensatz wird gerade bearbeitet" and deletes nothing;
// a record deleted meanwhile only moves the server on; else "Datensatz löschen" asks
// `question` of the record as read under the lock (Ja, Nein preselected). After a delete
// the server stands as standAfterDelete leaves it; a refused delete shows the table's
// reason. The lock goes in every case.
void deleteFormerPerson(WINDOW &window, DBSERVER &server, QString (*question)(DBSERVER &));

} // namespace framework
