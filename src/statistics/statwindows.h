// The twenty statistics windows of "&Statistik": ten over members, ten over donors, on five
// forms. A window is its form under StatisticsWindow plus one row of the variant table
// (statwindows.cpp): class name, table, what is counted, presets, texts and print form.
// The figures come from figures.h; a window shows them, hands them to STATWERT1 ... and
// keeps them, so its "&Liste" prints its own last calculation and nothing else.
#pragma once

#include "forms/abaltwindow.h"
#include "forms/durchaltwindow.h"
#include "forms/durchbeitwindow.h"
#include "forms/mitzahlwindow.h"
#include "forms/vonbisaltwindow.h"
#include "framework/listdialog.h"
#include "framework/runstep.h"
#include "statistics/figures.h"
#include "statistics/prnstatli.h"

#include <QString>

#include <optional>
#include <vector>

namespace statistics {

// The five forms: counts by sex, one or two thresholds, averages of years, monthly amounts.
enum class FormKind { Counts, OneThreshold, TwoThresholds, Averages, Monthly };

// Which threshold a band window applies.
enum class BandKind { AtLeast, AtMost, Between };

// A text the donor windows put over their form's member text; a null control is the
// window's caption.
struct TextChange
{
    const char *control;
    const char *text;
};

struct WindowVariant
{
    const char *className;
    FormKind form;
    Side side = Side::Members;
    YearsOf what = YearsOf::Age; // bands and averages
    BandKind band = BandKind::AtLeast;
    const char *threshold = nullptr;    // ALTER preset of the one-threshold windows
    bool clearAtSetup = true;           // FRISCH at the end of SETUP
    bool clearOnClubChoice = true;      // FRISCH on a choice in MVEREIN
    std::vector<TextChange> texts = {}; // the donor texts, in order
    const char *printForm = nullptr;    // PRNSTATLI01 ... ; null: no list button
    // The list title: {N}, {N1}, {N2} and {K} stand for the thresholds and the key date of
    // the calculation; with `titleClub` a club run appends a blank and the club.
    const char *title = nullptr;
    bool titleClub = true;
};

// The variants in menu order.
const std::vector<WindowVariant> &windowVariants();
const WindowVariant *windowVariant(const QString &className);

// The German sentence of a list asked for before any calculation.
QString notCalculatedMessage();

// The caption of the progress dialog a side's statistics show while they read.
QString progressCaption(Side side);

// A statistic's scan as its window runs it: readPersons, every record the scan passes one
// step of `progress`.
[[nodiscard]] dbf::Status readForRun(DBSERVER &table, Side side, const std::optional<QString> &club, PersonTable &rows,
                                     Fields fields, framework::RunProgress &progress);

// The parts of a statistics window that do not depend on its form.
class StatisticsRun
{
public:
    explicit StatisticsRun(const WindowVariant &variant) : m_variant(variant) {}
    const WindowVariant &variant() const { return m_variant; }
    // The sheet of the last calculation, with the title of its inputs; nullopt when no
    // calculation stands (none yet, or the results were cleared since).
    const std::optional<SheetFigures> &sheet() const { return m_sheet; }
    const QString &sheetTitle() const { return m_sheetTitle; }

protected:
    void keep(SheetFigures figures, QString title);
    void forget() { m_sheet.reset(); }

private:
    const WindowVariant &m_variant;
    std::optional<SheetFigures> m_sheet;
    QString m_sheetTitle;
};

} // namespace statistics

// A statistics window on its form: the frame (set-up, clearing, the club choice, the
// calculate, list and back buttons) and the calculation of the form's kind.
template <class Form> class StatisticsWindow : public framework::ListDialogOf<Form>, public statistics::StatisticsRun
{
public:
    StatisticsWindow(WINDOW *owner, const statistics::WindowVariant &variant);
    QString className() const override { return QString::fromLatin1(variant().className); }
    static const gui::HandlerTable &classHandlers();
    const gui::HandlerTable &handlers() const override { return classHandlers(); }

    void SETUP();
    // Every result control to 0; a kept calculation is forgotten with what it showed.
    void FRISCH();
    void BUTTONCLICK(CONTROLEVENT &event) override;
    void LISTBOXSELECT(CONTROLEVENT &event);
    void SHOWBUTTON();
    void SHOWALLE();
    void SHOWVEREIN();
    // Prints the last calculation on the variant's sheet; says so when there is none.
    void PSHPRINT();
    void CANCELBUTTON() { this->ENDWINDOW(); }

    // The result control's text (tests and the print read what the window shows).
    QString shown(const char *control) const;

private:
    void calculate(const std::optional<QString> &club);
    void show(const char *control, const QString &text);
    QString titleOf(const std::optional<QString> &club) const;
};

using MITZAHLWINDOWS = StatisticsWindow<form::MITZAHLWINDOW>;
using ABALTWINDOWS = StatisticsWindow<form::ABALTWINDOW>;
using VONBISALTWINDOWS = StatisticsWindow<form::VONBISALTWINDOW>;
using DURCHALTWINDOWS = StatisticsWindow<form::DURCHALTWINDOW>;
using DURCHBEITWINDOWS = StatisticsWindow<form::DURCHBEITWINDOW>;
