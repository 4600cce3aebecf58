#include "framework/persondialog.h"

#include "data/bankdata.h"
#include "data/countertables.h"
#include "data/records.h"
#include "data/referencetables.h"
#include "framework/busyguard.h"
#include "framework/dtawindow.h"
#include "framework/personrecords.h"
#include "framework/recordunlock.h"
#include "platform/dbf/dbserver.h"
#include "platform/gui/control.h"
#include "platform/gui/listcontrols.h"
#include "platform/gui/textbox.h"
#include "platform/runtime/amount.h"
#include "platform/runtime/strings.h"

#include <QStringList>

namespace framework {

namespace {

// Appends the person with `number`; on failure nothing of him stays in the table (the
// record taken back is blank) and `refused` says what the form held that cannot be stored.
dbf::Status storePerson(WINDOW &window, DBSERVER &table, int64_t number, const NewPersonSide &side, QString &refused)
{
    if (!table.APPEND())
        return failureOf(table, "append refused");
    const RecordSnapshot blank = RecordSnapshot::ofRecord(table);
    WriteResult written = putField(table, "LFD_NR_PER", rt::Value(static_cast<long long>(number)));
    if (written) {
        written = side.binding->write(window, table);
        if (!written)
            refused = written.reason();
    }
    for (const auto &[field, value] : side.presets)
        if (written)
            written = putField(table, field, rt::Value(value));
    if (written)
        written = commitRecord(table);
    if (written) {
        static_cast<void>(table.UNLOCK()); // stored; a lock not given back goes with the close
        return {};
    }
    const dbf::Status failure = failureOf(table, side.recordNotWritten);
    // No half-written person stays behind, nor what was typed for him; his number is not
    // given again either. The failure above is what the user hears; a take-back refused as
    // well adds nothing.
    static_cast<void>(takeBackNewRecord(table, blank));
    static_cast<void>(table.UNLOCK());
    return failure;
}

// The note on a counter that did not move to the number after the saved one; empty when
// there is nothing to say.
QString counterNote(DBSERVER &numbers, const QString &saved, const QString &storedCounter, const NewPersonSide &side)
{
    const CounterAdvance advance = advanceCounter(numbers, saved, storedCounter);
    switch (advance.kind) {
    case CounterAdvance::Moved:
    case CounterAdvance::Kept:
        return {};
    case CounterAdvance::NoNumber:
        return side.storedWithoutNumber;
    case CounterAdvance::NotCountable:
        return side.notCountable.arg(saved);
    case CounterAdvance::WriteFailed:
        break;
    }
    return side.counterNotStored + advance.reason;
}

} // namespace

void fillPersonLists(const PersonLists &lists)
{
    fillListFrom<ORTE>(lists.ort, "ORT");
    fillListFrom<ORTE>(lists.gebort, "ORT");
    fillListFrom<KASSIERER>(lists.kassierer, "KASSIERER");
    fillListFrom<ORTE>(lists.plz, "PLZ");
    fillListFrom<BANKEN>(lists.blz, "BLZ");
    fillListFrom<VEREINE>(lists.verein, "NAME");
    for (COMBOBOX *c : {lists.ort, lists.gebort, lists.kassierer, lists.plz, lists.blz, lists.verein})
        selectFirstItem(c);
}

QString personInputProblem(CONTROL *amount, int amountDigits, const QString &amountWhat,
                           std::initializer_list<DateInput> dates, CONTROL *account, CONTROL *iban)
{
    if (!rt::parseAmount(amount->TEXTVALUE(), amountDigits)) {
        amount->SETFOCUS();
        return QStringLiteral("%1 „%2“ ist kein gültiger Betrag. Bitte einen Betrag wie 12,50 eingeben.")
            .arg(amountWhat, amount->TEXTVALUE().trimmed());
    }
    for (const DateInput &date : dates)
        if (date.invalid) {
            date.edit->SETFOCUS();
            return QStringLiteral("Das %1 „%2“ ist kein gültiges Datum.")
                .arg(QString::fromUtf8(date.what), date.edit->TEXTVALUE().trimmed());
        }
    if (const QString problem = data::accountInputProblem(account->TEXTVALUE()); !problem.isEmpty()) {
        account->SETFOCUS();
        return problem;
    }
    if (const QString problem = data::ibanInputProblem(iban->TEXTVALUE()); !problem.isEmpty()) {
        iban->SETFOCUS();
        return problem;
    }
    return {};
}

QString counterProposal()
{
    QString counter;
    MITNR numbers;
    if (numbers.USED())
        counter = numbers.FIELDGET(data::field("ZAHL")).toString();
    data::closeRead(numbers);
    return counter;
}

NewPersonEnd saveNewPerson(DTAWINDOW &window, const NewPersonControls &controls, const NewPersonSide &side,
                           QString &proposed, const QString &inputProblem)
{
    // Input that cannot be stored is said before anything is read or written; the dialog
    // stays open with everything typed.
    if (!inputProblem.isEmpty()) {
        TEXTBOX(&window, side.caption, inputProblem, BOXOK | BOXICONEXCLAMATION).SHOW();
        return NewPersonEnd::KeptOpen;
    }
    controls.save->DISABLE();
    const auto keepOpen = [&](const QString &reason) {
        ERRORBOX(&window, side.notStored + reason).SHOW();
        controls.save->ENABLE();
        return NewPersonEnd::KeptOpen;
    };
    QStringList notes;
    {
        // The hourglass while the save runs; the arrow again on every way out.
        Hourglass busy(window, nullptr);
        const std::unique_ptr<DBSERVER> table = side.openTable();
        if (!table->USED())
            return keepOpen(table->ERRORMESSAGE());

        const QString name = controls.name->TEXTVALUE();
        const QString firstName = controls.firstName->TEXTVALUE();
        const QString question = side.namesakeQuestion.arg(rt::RTRIM(firstName), rt::RTRIM(name));
        if (!confirmNamesakes(window, *table, side.nameOrder, name, firstName, question)) {
            data::closeRead(*table);
            return NewPersonEnd::Declined;
        }

        // The counter stays locked from reading the number until it has moved on, so two
        // workstations never give the same number.
        MITNR numbers;
        RecordUnlock counterLock(numbers);
        if (!numbers.USED() || !numbers.RLOCK() || !numbers.GOTO(numbers.RECNO())) {
            data::closeRead(*table);
            return keepOpen(numbers.ERRORMESSAGE());
        }
        const QString storedCounter = data::text(numbers, "ZAHL");
        if (controls.number->TEXTVALUE().trimmed() == proposed.trimmed() &&
            storedCounter.trimmed() != proposed.trimmed()) {
            // The proposal went to a person of another workstation meanwhile.
            notes << side.numberTaken.arg(proposed.trimmed(), storedCounter.trimmed());
            controls.number->TEXTVALUE(storedCounter);
            proposed = storedCounter;
        }

        QString refused;
        const dbf::Result<int64_t> number = data::assignPersonNumber(
            side.kind, [&](int64_t n) { return storePerson(window, *table, n, side, refused); });
        data::closeRead(*table); // the person is committed or taken back
        if (!number) {
            // The form shows the number the next try takes; the counter is free while the
            // user reads why.
            static_cast<void>(numbers.UNLOCK()); // nothing of the counter was changed
            return keepOpen(refused.isEmpty() ? dbf::germanMessage(number.status()) : refused);
        }
        if (const QString note = counterNote(numbers, controls.number->TEXTVALUE().trimmed(), storedCounter, side);
            !note.isEmpty())
            notes << note;
    }

    // The person is on disk; what follows cannot take him back, it only says what failed.
    if (const QString note = addPlaceIfMissing(controls.plz->TEXTVALUE(), controls.ort->TEXTVALUE()); !note.isEmpty())
        notes << note;
    if (!notes.isEmpty())
        TEXTBOX(&window, side.caption, notes.join(QLatin1Char('\n')), BOXOK | BOXICONEXCLAMATION).SHOW();
    return NewPersonEnd::Stored;
}

QString personCaption(const QString &vorname, const QString &name, const QString &numberLabel, const QString &number)
{
    return QStringLiteral("Daten von ") + rt::ALLTRIM(vorname) + QLatin1Char(' ') + rt::ALLTRIM(name) +
           QStringLiteral(" bearbeiten. ") + numberLabel + QStringLiteral(": ") + rt::ALLTRIM(number);
}

bool takeShownServer(DTAWINDOW &window, const rt::Value &server, DBSERVER *&target, rt::ObjectRef &given,
                     const QString &missingText)
{
    given = server.toObject();
    target = dynamic_cast<DBSERVER *>(given.get());
    window.CENTER();
    fixedFrameWithoutSystemMenu(window);
    if (target)
        return true;
    TEXTBOX(&window, QString::fromUtf8(kLockedCaption), missingText, BOXOK | BOXICONEXCLAMATION).SHOW();
    window.ENDWINDOW();
    return false;
}

bool standOnShown(WINDOW &window, DBSERVER &server, long long recno)
{
    if (server.RECNO() == recno)
        return true;
    const WriteResult moved = moveToRecord(server, recno);
    if (!moved)
        ERRORBOX(&window, moved.reason()).SHOW();
    return bool(moved);
}

bool saveShownPerson(WINDOW &window, DBSERVER &server, long long recno, const QString &surnameRead,
                     const QString &typedSurname, const FormBinding &binding, const QString &inputProblem)
{
    if (!inputProblem.isEmpty()) {
        TEXTBOX(&window, QString::fromUtf8(kLockedCaption), inputProblem, BOXOK | BOXICONEXCLAMATION).SHOW();
        return false;
    }
    bool keepSurname = false;
    if (rt::ALLTRIM(typedSurname) != rt::ALLTRIM(surnameRead)) {
        const int reply =
            TEXTBOX(&window, QStringLiteral("Sollen die Adressdaten wirklich geändert werden?"),
                    QStringLiteral("Ja oder Nein auswählen!"), BOXYESNO | BOXICONQUESTIONMARK | BUTTONDEFAULT1)
                .SHOW();
        keepSurname = reply != BOXREPLYYES;
    }
    if (!standOnShown(window, server, recno))
        return false;
    const QString storedSurname = data::text(server, "NAME");
    const FormBinding::Snapshot before = binding.snapshot(server);
    WriteResult written = binding.write(window, server);
    if (written && keepSurname)
        written = putField(server, "NAME", rt::Value(storedSurname));
    if (written)
        written = commitRecord(server);
    if (!written) {
        before.restore(server);
        ERRORBOX(&window, written.reason()).SHOW();
        return false;
    }
    return true;
}

void computeShownIban(DTAWINDOW &window, CONTROL *busyButton, DBSERVER &server, long long recno,
                      const FormBinding &binding, CONTROL *ibanEdit)
{
    // While it runs: the hourglass, and the button disabled.
    Hourglass busy(window, busyButton);
    if (!standOnShown(window, server, recno))
        return;
    // A refused write leaves nothing pending that a later close would store after all.
    const FormBinding::Snapshot before = binding.snapshot(server);
    const auto refused = [&](const WriteResult &r) {
        before.restore(server);
        ERRORBOX(&window, r.reason()).SHOW();
    };
    if (data::paysByBankDebit(data::text(server, "KASSIERER"))) {
        const QString iban = data::germanIban(data::text(server, "BLZ"), data::text(server, "KONTONR"));
        // The placeholder never replaces a valid IBAN the person has.
        const bool keep = iban == data::noIban() && data::ibanValid(data::text(server, "IBAN"));
        if (const WriteResult r = keep ? WriteResult::ok() : putField(server, "IBAN", rt::Value(iban)); !r) {
            refused(r);
            return;
        }
        ibanEdit->TEXTVALUE(rt::TRIM(data::text(server, "IBAN")));
    }
    if (const WriteResult r = commitRecord(server); !r)
        refused(r);
}

void lookUpShownBic(DTAWINDOW &window, CONTROL *busyButton, DBSERVER &server, long long recno,
                    const FormBinding &binding, CONTROL *bicEdit)
{
    Hourglass busy(window, busyButton);
    if (!standOnShown(window, server, recno))
        return;
    if (!data::paysByBankDebit(data::text(server, "KASSIERER")))
        return;
    BANKEN banks;
    if (!banks.USED()) {
        ERRORBOX(&window, banks.ERRORMESSAGE()).SHOW();
        return;
    }
    const std::optional<QString> bic = data::bicForBankCode(banks, data::text(server, "BLZ"));
    data::closeRead(banks);
    if (!bic) {
        TEXTBOX(&window, QStringLiteral("Achtung! Suche erfolglos!"),
                QStringLiteral("Bitte Bankdaten bearbeiten und BIC nachtragen!"), BOXOK | BOXICONEXCLAMATION)
            .SHOW();
        return;
    }
    const FormBinding::Snapshot before = binding.snapshot(server);
    WriteResult r = putField(server, "BIC", rt::Value(*bic));
    if (r)
        r = commitRecord(server);
    if (!r) {
        before.restore(server);
        ERRORBOX(&window, r.reason()).SHOW();
        return;
    }
    bicEdit->TEXTVALUE(rt::TRIM(data::text(server, "BIC")));
}

} // namespace framework
