// members::MemberForm: the member form that the new-member dialog, the edit-member dialog
// and the former-member view stand on, over the generated form of "_NEWMITGLIEDWINDOW".
// It fills the lists the form offers, declares which control shows which member field
// (memberBinding(): reading, writing, undo and the edit limits), and holds what the three
// dialogs share: the input check, the switch of the payment groups and the record lock of
// the two that show a stored member.
// MBIC takes the 11 characters of a branch's BIC (the field's width), not only 8.
#pragma once

#include "forms/newmitgliedwindow.h"
#include "framework/formbinding.h"
#include "framework/recordlock.h"
#include "platform/runtime/decimal.h"

class DBSERVER;

namespace members {

// BEITEURO is N10.2: seven places before the point, for rt::parseAmount.
inline constexpr int kBeitEuroDigits = 7;

// The amount as the form shows it: two decimals with the decimal comma ("12,50").
QString amountText(const rt::Decimal &amount);

// Which control of the member form shows which field of MITGLIED, in the order the
// fields are written: MITNUMMER, VORNAME, NAME, STRASSE, STDTTEIL, ORT, ANREDE, TELEFON,
// PLZ, GEBDAT, EINTR, FUNKTION, VEREIN, BEITEURO, KASSIERER, BLZ, KONTONR, IBAN, BIC,
// MANDATSID, MANDATAB, GEBORT, NAMEGAT, VORNAMGAT, GEBGAT, ANREDGAT, EINTRGAT, BEMERKUNG,
// SEX, BEITFRIS, ZAHLWEISE, BEITQUAR (LFD_NR_PER is never written). BEITEURO goes through
// rt::parseAmount and amountText; SEX, ZAHLWEISE and BEITQUAR take the code of the pressed
// button and are not written when none is pressed; BEITFRIS is "J" unless "Monatsbeitrag"
// is pressed. SEX is written only: the sex buttons are the dialogs' own business.
const framework::FormBinding &memberBinding();

class MemberForm : public form::NEWMITGLIEDWINDOW
{
public:
    // `controlId` names the owner's slot the form sits on (0: a window of its own);
    // `server`, when given, is attached with USE; `extra` is accepted for the creators'
    // signature and not used.
    explicit MemberForm(WINDOW *owner, int controlId = 0, DBSERVER *server = nullptr, const rt::Value &extra = {});

    // Fills MORT and MGEBORT (ORTE, ORT), MKASSIERER (KASSIERER, KASSIERER), MPLZ (ORTE,
    // PLZ), MBLZ (BANKEN, BLZ) and MVEREIN (VEREINE, NAME), in this order, each from a
    // table opened for it and closed at once, the field shown and returned; selects the
    // first entry of each. A table that cannot be opened leaves its list empty.
    void fillTableLists();

    // The German message for the first input that cannot be stored: an amount that is no
    // amount (rt::parseAmount), an impossible date, an IBAN that fails its check (blank and
    // the IBAN computation's "DEXXXXXXXXXX" pass); empty when everything can be stored.
    // Moves the focus to that control.
    QString inputProblem();

    // The controls into the current record of `server` by memberBinding(); nothing is
    // committed. REQUIRES: inputProblem() is empty. Stops at the first field the server
    // refuses, with its reason; the fields before it are in the record buffer.
    framework::WriteResult writeMemberFields(DBSERVER &server);

    // The fields of the current record of `server` into the controls by memberBinding():
    // texts lose their trailing blanks (an edit whose limit is shorter than the stored text
    // takes the whole text); a field the server lacks (AUST has no spouse, remark or SEPA
    // fields) leaves its control as it is. The sex buttons and the visibility of the
    // payment groups are not touched.
    void readMemberFields(DBSERVER &server);

    // Presses the sex button for `sex` in upper case ("M", "W", "N") and releases the
    // others; any other value presses none.
    void showSex(const QString &sex);
    // Shows "Monatsbeitrag zahlen" and enables its buttons, hides "Jahresbeitrag zahlen" and
    // disables its buttons (monthly), or the reverse; no button is pressed or released.
    void showPaymentGroups(bool monthly);
    // The switch for a record: BEITFRIS "M" (any case) shows the monthly group and presses
    // the button of ZAHLWEISE "1", "2" or "4"; "J" shows the yearly group and presses the
    // button of BEITQUAR "1" to "4"; other codes press nothing. Any other BEITFRIS leaves
    // both groups as they are.
    void showPaymentKind(const QString &beitfris, const QString &zahlweise, const QString &beitquar);
    // The radio-button handling of the three dialogs: a click on "Monatsbeitrag" or
    // "Jahresbeitrag" switches the payment groups; TRUE when it was one of them.
    bool switchPaymentGroups(const CONTROLEVENT &event);
    // The frame of the dialogs that show one member: fixed, no system menu and so no
    // title buttons (the dialog closes through its buttons).
    void fixedFrameWithoutSystemMenu();

    // The lock of the dialogs that show one member: locks record `recno`, on which `server`
    // stands, into `lock` and reads it again under the lock. A record that is gone (the
    // phantom, deleted; before or after the lock) or held elsewhere is reported, keeps no
    // lock and gives FALSE.
    bool lockShownRecord(DBSERVER &server, long long recno, framework::RecordLock &lock);
    // The start of their set-up on a caller's server: keeps `server` in `given` and
    // `target`, centres the dialog and fixes its frame. FALSE after "Mitglied nicht
    // gefunden!" with the dialog closing when the value is no table server.
    bool takeShownServer(const rt::Value &server, DBSERVER *&target, rt::ObjectRef &given);
    // A step of their close (the record lock went back as the window began to close): the
    // dialog lets go of the server it showed the member on (`given`: a caller's server, only
    // held, never closed here).
    static void releaseShownMember(DBSERVER *&server, rt::ObjectRef &given);
    // "Mitglied nicht gefunden!", the report of a member the dialog cannot show.
    void reportMissingMember();

private:
    // The grey face of the four push buttons, shared by them while the form lives.
    std::shared_ptr<BRUSH> m_buttonBrush;
};

} // namespace members
