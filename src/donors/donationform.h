// donors::DonationForm: the form of the two donation dialogs over "_DTASPENDEN": amount,
// day and the four period kinds (month, quarter, half-year, year), each a radio button with
// its edit. It holds what both dialogs do alike: showing one period kind, checking the input
// and writing amount, day and period into a donation record.
#pragma once

#include "forms/dtaspenden.h"
#include "framework/tablewrite.h"

#include <array>

class DBSERVER;

namespace donors {

// BETRAG is N10.2: seven places before the point.
inline constexpr int kBetragDigits = 7;

class DonationForm : public form::DTASPENDEN
{
public:
    // Builds the form; `caption` replaces the form's "Neue Spende".
    DonationForm(WINDOW *owner, int controlId, const QString &caption);

    // Presses the button of kind `index` (0 month, 1 quarter, 2 half-year, 3 year), shows
    // `text` in its edit and blanks the three other edits.
    void showPeriod(int index, const QString &text);
    // The index of the kind whose button is pressed; -1 when none is.
    int pressedPeriod() const;
    // The index of the period button named `name`; -1 for any other control.
    int periodOfButton(rt::Symbol name) const;

    // The German message for the first input that cannot be stored: an amount that is no
    // amount, a day that is no date, a period text of the wrong form for the pressed kind.
    // Empty when the donation can be stored. Moves the focus to that control.
    QString inputProblem();

    // Amount, day and, for the pressed kind, its period text into its field and a blank into
    // the three others (no kind pressed: the period fields keep what they hold); nothing is
    // committed. REQUIRES: inputProblem() is empty.
    framework::WriteResult writeDonation(DBSERVER &donations);

    // The amount as the form shows it: two decimals with the decimal comma ("150,00").
    static QString amountText(const rt::Decimal &amount);

    static constexpr const char *kPeriodFields[4] = {"MONAT", "VIERTEL", "HALB", "JAHR"};

protected:
    std::array<RADIOBUTTON *, 4> periodButtons() const;
    std::array<SINGLELINEEDIT *, 4> periodEdits() const;

private:
    std::shared_ptr<BRUSH> m_buttonBrush;
};

} // namespace donors
