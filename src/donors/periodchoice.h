// What the donation windows share beside the club choice (framework/clubchoice.h): the
// default period texts worked out from today and the switch between the period edits.
#pragma once

#include <QString>

class CONTROLEVENT;
class RADIOBUTTON;
class SINGLELINEEDIT;
class WINDOW;

namespace rt {
class Date;
}

namespace donors {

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

// The period switch of a payment window: four radio buttons, each with its edit.
struct PeriodChoice
{
    RADIOBUTTON *monthButton;
    RADIOBUTTON *quarterButton;
    RADIOBUTTON *halfYearButton;
    RADIOBUTTON *yearButton;
    PeriodEdits edits;

    // Presses the month button and gives the month edit today's default.
    void setUp() const;
    // A click on one of the four buttons: today's default into its edit, the others
    // emptied. TRUE when the event came from one of them.
    bool chooseFor(const CONTROLEVENT &event) const;
};

} // namespace donors
