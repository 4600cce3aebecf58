/*
 * Works out default period texts from a date and spreads them over the four edits of a payment
 * window. setUp and chooseFor both end in choosePeriod, which reads today's date anew at each call
 * and rewrites all four edits, so a text typed earlier does not survive a switch.
 */
#include "donors/periodchoice.h"

#include "platform/gui/edits.h"
#include "platform/gui/event.h"
#include "platform/gui/textcontrols.h"
#include "platform/runtime/date.h"

#include <utility>

namespace donors {

PeriodDefaults periodDefaults(const rt::Date &today)
{
    const int year = today.year();
    const int month = today.month();
    PeriodDefaults d;
    if (month == 1) {
        d.month = QStringLiteral("01.%1").arg(year - 1, 4, 10, QLatin1Char('0'));
    } else {
        // January is handled above, so month - 1 is at least 1: 1 March 2024 gives "02.2024", 2
        // March gives "03.2024".
        const int shown = today.day() == 1 ? month - 1 : month;
        d.month = QStringLiteral("%1.%2").arg(shown, 2, 10, QLatin1Char('0')).arg(year, 4, 10, QLatin1Char('0'));
    }
    // Integer division groups the months by three: August gives (8 - 1) / 3 + 1 = 3.
    d.quarter = QStringLiteral("%1.%2").arg((month - 1) / 3 + 1).arg(year, 4, 10, QLatin1Char('0'));
    d.halfYear = QStringLiteral("%1.%2").arg(month <= 6 ? 1 : 2).arg(year, 4, 10, QLatin1Char('0'));
    d.year = QStringLiteral("%1").arg(year, 4, 10, QLatin1Char('0'));
    return d;
}

void choosePeriod(const PeriodEdits &edits, const SINGLELINEEDIT *chosen)
{
    const PeriodDefaults d = periodDefaults(rt::Date::today());
    const std::pair<SINGLELINEEDIT *, QString> all[] = {
        {edits.month, d.month}, {edits.quarter, d.quarter}, {edits.halfYear, d.halfYear}, {edits.year, d.year}};
    // The edits are told apart by pointer; a `chosen` that is none of the four empties them all.
    for (const auto &[edit, value] : all)
        edit->TEXTVALUE(edit == chosen ? value : QString());
}

void PeriodChoice::setUp() const
{
    monthButton->PRESSED(true);
    choosePeriod(edits, edits.month);
}

bool PeriodChoice::chooseFor(const CONTROLEVENT &event) const
{
    const CONTROL *clicked = event.CONTROL();
    const std::pair<const RADIOBUTTON *, SINGLELINEEDIT *> all[] = {{monthButton, edits.month},
                                                                    {quarterButton, edits.quarter},
                                                                    {halfYearButton, edits.halfYear},
                                                                    {yearButton, edits.year}};
    // The null test keeps an event without a control from matching a button pointer that is null.
    for (const auto &[button, edit] : all)
        if (clicked && clicked == button) {
            choosePeriod(edits, edit);
            return true;
        }
    return false;
}

} // namespace donors
