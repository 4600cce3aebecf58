// The report windows by age and by years of membership: at least (ALTABWINDOW,
// MITABWINDOW), at most (ALTBISWINDOW, MITBISWINDOW, altbiswindow.h) and between two bounds
// (ALTVONBISWINDOW, MITVONBISWINDOW, altvonbiswindow.h). "&Mitglieder suchen" fills GEBLIST
// with the members whose whole years at the reference date lie in the span; the grid shows
// them, "A&dreßliste" prints them with their years and "&Etiketten" as labels.
#pragma once

#include "forms/altabwindow.h"
#include "lists/reportruns.h"
#include "lists/reportwindow.h"
#include "platform/gui/graphics.h"

#include <optional>

namespace lists {

// The texts of one span window.
struct SpanReportSetup
{
    YearsOf what;
    QString caption; // empty: the form's
    QString atLeast; // preset of the lower bound edit (when the form has one)
    QString atMost;  // preset of the upper bound edit
    bool presetDate; // today's date in DATUM1
    bool printsAtOpen;
    bool upperBound; // the one bound edit ALTER of the form is the upper bound
    std::shared_ptr<::ICON> icon;
};

// The list title of a span: "Mitglieder mit 25 und mehr Jahren am 18.12.2026" (age) or
// "Mitglieder mit 25 bis 50 Jahren Mitgliedschaft am 18.12.2026" (membership).
QString spanListTitle(YearsOf what, const YearSpan &span, rt::Date at);

// The span windows over one of the three forms: ALTER (one bound) or ALTERA and ALTERB, and
// the reference date DATUM1.
template <class Form> class SpanReportWindow : public ReportWindowOf<Form>
{
public:
    static const gui::HandlerTable &classHandlers()
    {
        static const gui::HandlerTable table(&ReportWindowOf<Form>::classHandlers(),
                                             {
                                                 {"BERICHTBUTTON", gui::on(&SpanReportWindow::BERICHTBUTTON)},
                                                 {"ADRESSBUTTON", gui::on(&SpanReportWindow::ADRESSBUTTON)},
                                                 {"ETIKETBUTTON", gui::on(&SpanReportWindow::ETIKETBUTTON)},
                                             });
        return table;
    }
    const gui::HandlerTable &handlers() const override { return classHandlers(); }

    // Checks the bounds and the date (a message and nothing else when they do not hold),
    // then fills GEBLIST.
    void BERICHTBUTTON();
    // The members found, with their years, under the span's title.
    void ADRESSBUTTON();
    // The members found as Zweckform 3490 labels.
    void ETIKETBUTTON();

protected:
    SpanReportWindow(WINDOW *owner, DBSERVER *server, SpanReportSetup setup);

private:
    std::pair<std::optional<QString>, std::optional<QString>> boundTexts() const;
    SpanReportSetup m_setup;
    QString m_title; // of the last run
};

} // namespace lists

class ALTABWINDOW : public lists::SpanReportWindow<form::ALTABWINDOW>
{
public:
    explicit ALTABWINDOW(WINDOW *owner, int controlId = 0, DBSERVER *server = nullptr);
    QString className() const override { return QStringLiteral("ALTABWINDOW"); }
};

class MITABWINDOW : public lists::SpanReportWindow<form::ALTABWINDOW>
{
public:
    explicit MITABWINDOW(WINDOW *owner, int controlId = 0, DBSERVER *server = nullptr);
    QString className() const override { return QStringLiteral("MITABWINDOW"); }
};
