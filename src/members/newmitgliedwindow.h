// form::NEWMITGLIEDWINDOW: the member form that the new-member dialog, the edit-member
// dialog and the former-member view stand on. It builds the controls of the template
// "_NEWMITGLIEDWINDOW" with their settings and the lists it fills itself, and holds what
// the three dialogs share: the six table lists, moving a record's fields into the controls
// and the controls into a record, the input check, the switch of the payment groups and
// the record lock of the two that show a stored member.
// MBIC takes the 11 characters of a branch's BIC (the field's width), not only 8.
#pragma once

#include "framework/dtawindow.h"
#include "framework/standardcontrols.h"
#include "platform/runtime/decimal.h"

#include <optional>

class DATESLE;
class DBSERVER;
class HPBCANCEL;
class HPBOK;

namespace members {

// BEITEURO is N10.2: seven places before the point, for rt::parseAmount.
inline constexpr int kBeitEuroDigits = 7;

// The amount as the form shows it: two decimals with the decimal comma ("12,50").
QString amountText(const rt::Decimal &amount);

} // namespace members

namespace form {

class NEWMITGLIEDWINDOW : public DTAWINDOW
{
public:
    // `controlId` names the owner's slot the form sits on (0: a window of its own);
    // `server`, when given, is attached with USE; `extra` is accepted for the creators'
    // signature and not used.
    explicit NEWMITGLIEDWINDOW(WINDOW *owner, int controlId = 0, DBSERVER *server = nullptr,
                               const rt::Value &extra = {});
    QString className() const override { return QStringLiteral("_NEWMITGLIEDWINDOW"); }

    // Fills MORT and MGEBORT (ORTE, ORT), MKASSIERER (KASSIERER, KASSIERER), MPLZ (ORTE,
    // PLZ), MBLZ (BANKEN, BLZ) and MVEREIN (VEREINE, NAME), in this order, each from a
    // table opened for it and closed at once, the field shown and returned; selects the
    // first entry of each. A table that cannot be opened leaves its list empty.
    void fillTableLists();

    // The German message for the first input that cannot be stored: an amount that is no
    // amount (rt::parseAmount), an impossible date, an IBAN that fails its check (blank and the
    // IBAN computation's "DEXXXXXXXXXX" pass); empty when everything can be stored. Moves
    // the focus to that control.
    QString inputProblem();

    // Writes the member fields from the controls into the current record of `server`, in
    // this order: MITNUMMER, VORNAME, NAME, STRASSE, STDTTEIL, ORT, ANREDE, TELEFON, PLZ,
    // GEBDAT, EINTR, FUNKTION, VEREIN, BEITEURO, KASSIERER, BLZ, KONTONR, IBAN, BIC,
    // MANDATSID, MANDATAB, GEBORT, NAMEGAT, VORNAMGAT, GEBGAT, ANREDGAT, EINTRGAT,
    // BEMERKUNG, SEX, BEITFRIS, ZAHLWEISE, BEITQUAR (LFD_NR_PER is never written). Texts go
    // as shown, dates as dates, BEITEURO by rt::parseAmount; SEX, ZAHLWEISE and BEITQUAR get
    // the code of the pressed button and are not written when none is pressed; BEITFRIS is
    // "M" when "Monatsbeitrag" is pressed, else "J". Nothing is committed.
    // REQUIRES: inputProblem() is empty. Answers FALSE at the first field the server
    // refused (its STATUS tells why); the fields before it are in the record buffer.
    bool writeMemberFields(DBSERVER &server);

    // Copies the fields of the current record of `server` into the controls: MITNUMMER,
    // VORNAME, NAME, STRASSE, STDTTEIL, ORT, ANREDE, TELEFON, PLZ, GEBDAT, NAMEGAT,
    // VORNAMGAT, GEBGAT, ANREDGAT, EINTR, FUNKTION, VEREIN, BEITEURO, KASSIERER, BLZ,
    // KONTONR, IBAN, BIC, MANDATSID, MANDATAB, GEBORT, the groups MZAHLWEISE, MBEITFRIS and
    // MBEITQUAR, EINTRGAT, BEMERKUNG. Texts lose their trailing blanks (an edit whose limit
    // is shorter than the stored text takes the whole text); a field the server lacks
    // (AUST has no spouse, remark or SEPA fields) leaves its control as it is. The sex
    // buttons and the visibility of the payment groups are not touched.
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
    // stands, and reads it again under the lock. A record that is gone (the phantom, deleted;
    // before or after the lock) or held elsewhere is reported, keeps no lock and gives FALSE.
    bool lockShownRecord(DBSERVER &server, long long recno);
    // "Mitglied nicht gefunden!", the report of a member the dialog cannot show.
    void reportMissingMember();

protected:
    SLESTANDARD *m_MNAME;
    SLESTANDARD *m_MVORNAME;
    CMBSTANDARD *m_MPLZ;
    CMBSTANDARD *m_MORT;
    SLESTANDARD *m_MSTDTTEIL;
    SLESTANDARD *m_MSTRASSE;
    SLESTANDARD *m_MTELEFON;
    CMBSTANDARD *m_MGEBORT;
    CMBSTANDARD *m_MANREDE;
    DATESLE *m_MGEBDAT;
    FIXEDTEXT *m_SC_GEBDAT;
    RADIOBUTTONGROUP *m_SEX;
    RADIOBUTTON *m_MANNBUTTON;
    RADIOBUTTON *m_FRAUBUTTON;
    RADIOBUTTON *m_NEUTRALBUTTON;
    FIXEDTEXT *m_FESTERTEXT32;
    GROUPBOX *m_GRUPPENFELD2;
    SLESTANDARD *m_MFUNKTION;
    CMBSTANDARD *m_MVEREIN;
    DATESLE *m_MEINTR;
    SLESTANDARD *m_MMITNUMMER;
    CMBSTANDARD *m_MBEITEURO;
    FIXEDTEXT *m_SC_GEBORT;
    RADIOBUTTONGROUP *m_MBEITFRIS;
    RDBSTANDARD *m_MONAT;
    RDBSTANDARD *m_JAHR;
    FIXEDTEXT *m_SC_EINTR1;
    RADIOBUTTONGROUP *m_MZAHLWEISE;
    RADIOBUTTON *m_JAHROPTIONSFELD;
    RDBSTANDARD *m_HALBOPTIONSFELD;
    RDBSTANDARD *m_VIERTELOPTIONSFELD;
    FIXEDTEXT *m_SC_TELEFON;
    RADIOBUTTONGROUP *m_MBEITQUAR;
    RDBSTANDARD *m_QUARTAL1;
    RDBSTANDARD *m_QUARTAL2;
    RDBSTANDARD *m_QUARTAL3;
    RDBSTANDARD *m_QUARTAL4;
    FIXEDTEXT *m_SC_STRASSE;
    GROUPBOX *m_GRUPPENFELD3;
    CMBSTANDARD *m_MKASSIERER;
    SLESTANDARD *m_MKONTONR;
    CMBSTANDARD *m_MBLZ;
    SLESTANDARD *m_MIBAN;
    SLESTANDARD *m_MBIC;
    SLESTANDARD *m_MMANDATSID;
    DATESLE *m_MMANDATAB;
    MLESTANDARD *m_MBEMERKUNG;
    HPBOK *m_PSHUMSETZ;
    HPBOK *m_PSHUMSETZ1;
    HPBOK *m_PSHSAVE;
    HPBCANCEL *m_PSHCANCEL;
    SLESTANDARD *m_MNAMEGAT;
    SLESTANDARD *m_MVORNAMGAT;
    CMBSTANDARD *m_MANREDGAT;
    DATESLE *m_MGEBGAT;
    DATESLE *m_MEINTRGAT;
    FIXEDTEXT *m_FIXEDTEXT27;
    FIXEDTEXT *m_SC_EINTR;
    FIXEDTEXT *m_SC_FUNKTION;
    FIXEDTEXT *m_SC_VEREIN;
    FIXEDTEXT *m_SC_MITNUMMER;
    FIXEDTEXT *m_SC_ORT;
    FIXEDTEXT *m_FESTERTEXT33;
    GROUPBOX *m_GRUPPENFELD1;
    FIXEDTEXT *m_SC_NAME;
    FIXEDTEXT *m_SC_VORNAME;
    FIXEDTEXT *m_SC_PLZ;
    FIXEDTEXT *m_SC_KASSIERER;
    FIXEDTEXT *m_SC_KONTONR;
    FIXEDTEXT *m_FESTERTEXT30;
    GROUPBOX *m_GRUPPENFELD4;
    FIXEDTEXT *m_SC_NAME1;
    FIXEDTEXT *m_SC_VORNAME1;
    FIXEDTEXT *m_SC_GEBDAT1;
    FIXEDTEXT *m_SC_STRASSE1;
    FIXEDTEXT *m_SC_EINTR2;
    FIXEDTEXT *m_FIXEDTEXT26;
    TXTSTANDARD *m_ALTERTEXT;
    TXTSTANDARD *m_ALTERTEXT1;
    FIXEDTEXT *m_SC_EINTR3;
    FIXEDTEXT *m_SC_KONTONR1;
    FIXEDTEXT *m_SC_KONTONR2;
    FIXEDTEXT *m_SC_KONTONR3;
    FIXEDTEXT *m_SC_KONTONR4;

private:
    // The grey face of the four push buttons, shared by them while the form lives.
    std::shared_ptr<BRUSH> m_buttonBrush;
};

} // namespace form
