/*
 * Reads and checks what the user entered in a dues window. A refused input shows its warning box
 * here and comes back as nullopt, so the caller only has to stop. For quarter and year, core
 * supplies both the rule and the message text, which keeps the two in step.
 */
#include "dues/duestableview.h"

#include "data/records.h"
#include "data/referencetables.h"
#include "framework/dtawindow.h"
#include "platform/gui/listcontrols.h"
#include "platform/gui/textbox.h"
#include "platform/runtime/numbers.h"
#include "platform/runtime/strings.h"

namespace dues {

namespace {
const QString kBoxCaption = QStringLiteral("Achtung");
} // namespace

// An empty value counts as no choice, even if an entry is selected, and the typed text is used
// instead.
QString comboChoice(const COMBOBOX &combo)
{
    const QString value = combo.VALUE().toString();
    return value.isEmpty() ? combo.TEXTVALUE() : value;
}

std::optional<QString> chosenCashier(DTAWINDOW &window, const COMBOBOX &combo)
{
    const QString cashier = comboChoice(combo);
    if (rt::ALLTRIM(cashier).isEmpty()) {
        WARNINGBOX(&window, kBoxCaption, QStringLiteral("Bitte wählen Sie einen Kassierer aus.")).SHOW();
        return std::nullopt;
    }
    // Trimming served only the blank test; the code is returned with any blanks it had.
    return cashier;
}

std::optional<core::Period> typedQuarter(DTAWINDOW &window, const QString &text)
{
    auto quarter = core::parsePeriod(core::PeriodKind::Quarter, text.toStdString());
    if (!quarter)
        WARNINGBOX(&window, kBoxCaption, QString::fromStdString(core::periodInputProblem(core::PeriodKind::Quarter)))
            .SHOW();
    return quarter;
}

std::optional<int> typedYear(DTAWINDOW &window, const QString &text)
{
    auto year = core::parsePeriod(core::PeriodKind::Year, text.toStdString());
    if (!year) {
        WARNINGBOX(&window, kBoxCaption, QString::fromStdString(core::periodInputProblem(core::PeriodKind::Year)))
            .SHOW();
        return std::nullopt;
    }
    return year->year;
}

// For a day in May 2024 this gives "2.2024".
QString currentQuarterText()
{
    return QString::fromStdString(core::periodContaining(core::PeriodKind::Quarter, rt::Date::today()).text());
}

void fillCashiers(COMBOBOX &combo)
{
    KASSIERER cashiers;
    if (cashiers.USED())
        combo.FILLUSING(cashiers, rt::Symbol("KASSIERER"), rt::Symbol("KASSIERER"));
    combo.CURRENTITEMNO(1);
    data::closeRead(cashiers);
}

} // namespace dues
