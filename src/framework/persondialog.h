// The steps of the dialogs that store or change one person (member or donor), written once:
// the save of a new person (namesake question, counter proposal and number, store, place,
// counter), the set-up of a dialog that shows a stored person, its save with the surname
// question and its two bank buttons. The sides differ in their form, table, texts and
// bindings; those come in as data (NewPersonSide, FormBinding), the steps live here.
#pragma once

#include "data/personnumber.h"
#include "framework/formbinding.h"
#include "framework/tablewrite.h"

#include <QString>

#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

class COMBOBOX;
class CONTROL;
class DBSERVER;
class DTAWINDOW;
class WINDOW;

namespace framework {

class RecordLock;

// The controls of a person form the new-person save reads and writes.
struct NewPersonControls
{
    CONTROL *number;    // the number the person is stored with (MITNUMMER)
    CONTROL *name;      // surname
    CONTROL *firstName; // first name
    CONTROL *plz;       // postcode, for the place table
    CONTROL *ort;       // town, for the place table
    CONTROL *save;      // "&Speichern", disabled while the save runs
};

// What makes the new-person save a member's or a donor's.
struct NewPersonSide
{
    data::PersonKind kind;
    // Opens the person table (it reports why in STATUS() when it did not open).
    std::function<std::unique_ptr<DBSERVER>()> openTable;
    // The order that groups namesakes.
    QString nameOrder;
    // Writes the form into the appended record.
    const FormBinding *binding;
    // Fields set on every new person after the form's, as texts.
    std::vector<std::pair<const char *, QString>> presets;
    // The caption of the input and note boxes.
    QString caption;
    // Before the reason of a save that failed ("Das Mitglied wurde nicht gespeichert.\n").
    QString notStored;
    // "Mitglied %1 %2 schon eingegeben, trotzdem speichern?" (first name, surname).
    QString namesakeQuestion;
    // The proposal went to another workstation meanwhile: %1 the proposal, %2 the number now.
    QString numberTaken;
    // The person was stored without a number.
    QString storedWithoutNumber;
    // %1: the number the counter cannot continue from.
    QString notCountable;
    // Before the reason the counter refused ("Die nächste Nummer konnte nicht ...\n").
    QString counterNotStored;
    // The plain status detail of a record the table refused without a status of its own.
    const char *recordNotWritten;
};

// The six table lists of a person form, each filled from a table opened for it and closed
// again (fillListFrom), in this order: towns and birth towns (ORTE, ORT), cashiers
// (KASSIERER), postcodes (ORTE, PLZ), bank codes (BANKEN, BLZ), clubs (VEREINE, NAME); then
// the first entry of each is selected.
struct PersonLists
{
    COMBOBOX *ort;
    COMBOBOX *gebort;
    COMBOBOX *kassierer;
    COMBOBOX *plz;
    COMBOBOX *blz;
    COMBOBOX *verein;
};
void fillPersonLists(const PersonLists &lists);

// One date edit of a person form for the input check: whether it holds an impossible date,
// and what it is ("Geburtsdatum").
struct DateInput
{
    CONTROL *edit;
    bool invalid;
    const char *what;
};

// The input check of the person forms: the German message for the first input that cannot
// be stored, and the focus moved to its control. The amount (`amountWhat` names it, "Der
// Beitrag") must be one rt::parseAmount takes with `amountDigits` places before the point,
// no date may be impossible, the account number must have at most 10 digits
// (data::accountInputProblem), the IBAN must pass its check (data::ibanInputProblem); empty
// when everything can be stored.
QString personInputProblem(CONTROL *amount, int amountDigits, const QString &amountWhat,
                           std::initializer_list<DateInput> dates, CONTROL *account, CONTROL *iban);

// The number the shared counter (MitNr.dbf) proposes, as stored; empty when it cannot be read.
QString counterProposal();

// How the save of a new person ended.
enum class NewPersonEnd {
    Stored,   // the person is on disk; notes on the place or the counter were shown
    Declined, // a namesake question was answered Nein: nothing was stored
    KeptOpen, // bad input or a failed save was reported: the dialog stays with the input
};

// The save of a new-person dialog. `inputProblem` (the form's input check) is shown and ends
// the save before anything is read. Otherwise, with the save button disabled and the
// hourglass: the namesake questions, the counter locked from reading the number until it
// moved on, a proposal taken meanwhile replaced by the counter's number (a note says so),
// the person numbered over the active and former table and stored (nothing of him stays on
// failure), then the place added unless known and the counter moved on. What fails after
// the person is stored is gathered into one note box. `proposed` is the number the dialog
// proposed and follows the counter. The save button is enabled again when the dialog stays.
NewPersonEnd saveNewPerson(DTAWINDOW &window, const NewPersonControls &controls, const NewPersonSide &side,
                           QString &proposed, const QString &inputProblem);

// The caption of a dialog that shows a stored person: "Daten von <Vorname> <Name>
// bearbeiten. <numberLabel>: <Nummer>", each part trimmed.
QString personCaption(const QString &vorname, const QString &name, const QString &numberLabel, const QString &number);

// The start of the set-up of a dialog on a caller's server: keeps `server` in `given` and
// `target`, centres the dialog and fixes its frame. FALSE after "Achtung" / `missingText`
// with the dialog closing when the value is no table server.
bool takeShownServer(DTAWINDOW &window, const rt::Value &server, DBSERVER *&target, rt::ObjectRef &given,
                     const QString &missingText);

// Back on record `recno` when `server` moved; FALSE after the table's reason in an error box.
bool standOnShown(WINDOW &window, DBSERVER &server, long long recno);

// The save of a dialog that changes the stored person on record `recno` of `server`:
// `inputProblem` is shown and nothing is written; a surname other than `surnameRead` (both
// trimmed) asks "Sollen die Adressdaten wirklich geändert werden?" (Nein keeps the stored
// surname, the rest is written); then the form goes into the record by `binding` and is
// committed. A refused write restores the record buffer, shows the reason and gives FALSE.
bool saveShownPerson(WINDOW &window, DBSERVER &server, long long recno, const QString &surnameRead,
                     const QString &typedSurname, const FormBinding &binding, const QString &inputProblem);

// The hidden IBAN button: for a person who pays by bank debit the IBAN from the stored bank
// code and account is written and shown in `ibanEdit` (the placeholder, where none can be
// formed, only over no valid IBAN); the record is committed. A refused
// write restores the record buffer and shows the reason. Busy state on `busyButton`.
void computeShownIban(DTAWINDOW &window, CONTROL *busyButton, DBSERVER &server, long long recno,
                      const FormBinding &binding, CONTROL *ibanEdit);

// The hidden BIC button: for a person who pays by bank debit the BIC of the stored bank code
// is looked up in the bank table, written, committed and shown in `bicEdit`; a bank code the
// table lacks says "Achtung! Suche erfolglos!". Busy state on `busyButton`.
void lookUpShownBic(DTAWINDOW &window, CONTROL *busyButton, DBSERVER &server, long long recno,
                    const FormBinding &binding, CONTROL *bicEdit);

} // namespace framework
