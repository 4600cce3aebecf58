// What the donation windows share: the club choice (the combo box MVEREIN filled from
// VEREINE, sorted, first club selected; shown with its label only while one club is
// chosen) and the default period texts worked out from today.
#pragma once

#include <QString>

class COMBOBOX;
class CONTROL;
class SINGLELINEEDIT;
class WINDOW;

namespace rt {
class Date;
}

namespace donors {

// Fills `clubs` with the NAME of every club as text and value and selects the first.
void fillClubChoice(COMBOBOX &clubs);
// Shows or hides the club label and the combo box together.
void showClubChoice(CONTROL &label, CONTROL &clubs, bool visible);
// The chosen club: the value of the selected entry, or the typed text when none is.
QString chosenClub(const COMBOBOX &clubs);

// The default texts of the four period edits on `today`. Month: January gives "01." and
// the previous year; on the first of February to December the previous month, on every
// other day the current one. Quarter "q.yyyy", half-year "h.yyyy", year "yyyy".
struct PeriodDefaults
{
    QString month;
    QString quarter;
    QString halfYear;
    QString year;
};
PeriodDefaults periodDefaults(const rt::Date &today);

// The four period edits of a payment window, one of which a radio button chooses.
struct PeriodEdits
{
    SINGLELINEEDIT *month;
    SINGLELINEEDIT *quarter;
    SINGLELINEEDIT *halfYear;
    SINGLELINEEDIT *year;
};
// Puts today's default into the chosen edit and empties the other three.
void choosePeriod(const PeriodEdits &edits, const SINGLELINEEDIT *chosen);

} // namespace donors
