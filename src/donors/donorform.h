// donors::DonorForm: the donor form that the new-donor dialog, the edit-donor dialog and
// the former-donor view stand on, over the generated form of "_dtaSpenderNew". It fills
// the lists the form offers, declares which control shows which donor field (the
// bindings: reading, writing, undo and the edit limits) and holds the input check the two
// saving dialogs share. MBIC takes the 11 characters of a branch's BIC (the field's width).
#pragma once

#include "forms/dtaspendernew.h"
#include "framework/formbinding.h"
#include "framework/recordlock.h"
#include "platform/runtime/decimal.h"

class DBSERVER;

namespace donors {

// BEITRAG is N10.2: seven places before the point, for rt::parseAmount.
inline constexpr int kBeitragDigits = 7;

// The 21 fields of SPENDER the donor dialogs show and write, in the order they are
// written: MITNUMMER, VORNAME, NAME, STRASSE, ORT, ANREDE, TELEFON, PLZ, GEBDAT, EINTR,
// VEREIN, BEITRAG (an amount with comma or point, shown with two decimals), KASSIERER, BLZ,
// KONTONR, IBAN, BIC, MANDATSID, MANDATAB, GEBORT and ZAHLWEISE (the code of the pressed
// interval button; none pressed keeps what the record has).
const framework::FormBinding &donorBinding();
// The 17 of them that EXSPENDE has, for the former-donor view (no IBAN, BIC, mandate).
const framework::FormBinding &formerDonorBinding();

class DonorForm : public form::DTASPENDERNEW
{
public:
    // Builds the form, fills MORT and MGEBORT (ORTE, ORT), MBLZ (BANKEN, BLZ) and MANREDE
    // ("Herrn", "Frau", "Firma"); `server`, when given, is attached with USE; `extra` is
    // accepted for the creators' signature and not used.
    explicit DonorForm(WINDOW *owner, int controlId = 0, DBSERVER *server = nullptr, const rt::Value &extra = {});

    // Fills MORT, MGEBORT (ORTE, ORT), MKASSIERER (KASSIERER, KASSIERER), MPLZ (ORTE, PLZ),
    // MBLZ (BANKEN, BLZ) and MVEREIN (VEREINE, NAME), in this order, each from a table
    // opened for it and closed at once; selects the first entry of each.
    void fillTableLists();

    // The German message for the first input that cannot be stored: an amount that is no
    // amount, an impossible date, an IBAN that fails its check; empty when everything can
    // be stored. Moves the focus to that control.
    QString inputProblem();

    // The stored donor's fields into the controls (SPENDER or EXSPENDE by the binding).
    void readDonorFields(DBSERVER &server, const framework::FormBinding &binding);

    // "Spender nicht gefunden!", the report of a donor the dialog cannot show.
    static QString missingDonorText();

    // The start of the set-up on a caller's server: keeps `server` in `given` and `target`,
    // centres the dialog and fixes its frame. FALSE after "Spender nicht gefunden!" with the
    // dialog closing when the value is no table server.
    bool takeShownServer(const rt::Value &server, DBSERVER *&target, rt::ObjectRef &given);

private:
    std::shared_ptr<BRUSH> m_buttonBrush;
};

} // namespace donors
