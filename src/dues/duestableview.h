// What the dues list windows share beyond the list-dialog base: the choice read from a
// combo box, the quarter as typed, and the list dialog on a form with a work-table grid.
#pragma once

#include "core/periodtext.h"
#include "framework/listdialog.h"
#include "framework/worktableview.h"

#include <QString>

#include <optional>

class COMBOBOX;
class DTAWINDOW;
class SINGLELINEEDIT;

namespace dues {

// The value of the chosen entry, or the typed text when none is chosen.
QString comboChoice(const COMBOBOX &combo);
// The chosen cashier code; a blank one is refused with a box.
std::optional<QString> chosenCashier(DTAWINDOW &window, const COMBOBOX &combo);
// The quarter typed as "q.jjjj"; anything else is refused with a box naming the form.
std::optional<core::Period> typedQuarter(DTAWINDOW &window, const QString &text);
// The four-digit year typed; anything else is refused with a box.
std::optional<int> typedYear(DTAWINDOW &window, const QString &text);
// "q.jjjj" of today.
QString currentQuarterText();
// The code list of the cashiers (KASSIERER of Kassierer.dbf) into `combo`, the first chosen.
void fillCashiers(COMBOBOX &combo);

} // namespace dues
