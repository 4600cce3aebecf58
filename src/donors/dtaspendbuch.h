// DTASPENDBUCH: the window "Spenden buchen". It books the donations due for one quarter (all
// donors or one club) or one month (all donors) and one cashier through the booking run
// (donationbooking.h): the period text and the booking day are checked first, a period
// already booked is asked about, and the run shows its progress per donor.
#pragma once

#include "forms/dtaspendbuch_rz.h"

class DTASPENDBUCH : public form::DTASPENDBUCH_RZ
{
public:
    // Builds the form, makes the window modal among the shell's child windows and puts the
    // period edit into quarter mode with the current quarter.
    explicit DTASPENDBUCH(WINDOW *owner, int controlId = 0);
    QString className() const override { return QStringLiteral("DTASPENDBUCH"); }
    const gui::HandlerTable &handlers() const override;

    // Centres the window, fills the club and cashier lists, presses "Alle Spender" and "ein
    // Quartal" and shows today as booking day.
    void SETUP();
    // The period radios switch the period edit (label, picture, limit, default text anew);
    // the club radios show or hide the club list; every radio enables "Spenden buchen".
    void BUTTONCLICK(CONTROLEVENT &event);
    // Starts the run the pressed radios choose; "einen Monat" with "Spender eines Vereins"
    // has none and does nothing.
    void PSHRECHNEN();
    void PSHCANCEL();

    // The due rule over the hand-over variables: BERECHJAHR, BERECHQUARTAL and the donor
    // record AKTRECNO in, BERECHMONATE (1 or 0) and BERECHZEITRAUM out.
    void BEITBERECH();

    // The three runs.
    void RECHNENQUARTALLE();
    void RECHNENQUARTVEREIN();
    void RECHNENMONATALLE();

private:
    void quarterMode();
    void monthMode();
    void run(int kind);
};
