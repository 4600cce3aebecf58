/*
 * Builds the list title for a span of years and defines two windows with a lower bound, one by age
 * and one by membership. Both sit on the same form, so a single template instantiation serves
 * them.
 */
#include "lists/altabwindow.h"

#include "lists/spanreportwindow.h"
#include "platform/gui/windowclasses.h"

namespace lists {

// At least one bound must be set, or the title has no number. A lower bound of 25 alone gives "25
// und mehr", an upper bound of 60 alone "60 und weniger".
QString spanListTitle(YearsOf what, const YearSpan &span, rt::Date at)
{
    QString range;
    if (span.atLeast && span.atMost)
        range = QStringLiteral("%1 bis %2").arg(*span.atLeast).arg(*span.atMost);
    else if (span.atLeast)
        range = QStringLiteral("%1 und mehr").arg(*span.atLeast);
    else if (span.atMost)
        range = QStringLiteral("%1 und weniger").arg(*span.atMost);
    const QString date = QString::fromStdString(at.toText());
    if (what == YearsOf::Age)
        return QStringLiteral("Mitglieder mit %1 Jahren am %2").arg(range, date);
    return QStringLiteral("Mitglieder mit %1 Jahren Mitgliedschaft am %2").arg(range, date);
}

template class SpanReportWindow<form::ALTABWINDOW>;

} // namespace lists

namespace {

const bool kRegistered =
    gui::registerWindowClassOf<ALTABWINDOW>("ALTABWINDOW") && gui::registerWindowClassOf<MITABWINDOW>("MITABWINDOW");

} // namespace

// The three flags are, in order, presetDate, printsAtOpen and upperBound. This window leaves the
// date unset and has printsAtOpen on, the reverse of MITABWINDOW.
ALTABWINDOW::ALTABWINDOW(WINDOW *owner, int, DBSERVER *server)
    : SpanReportWindow(
          owner, server,
          {lists::YearsOf::Age, QString(), QString(), QString(), false, true, false, std::make_shared<ALTERICON>()})
{
}

MITABWINDOW::MITABWINDOW(WINDOW *owner, int, DBSERVER *server)
    : SpanReportWindow(owner, server,
                       {lists::YearsOf::Membership, QStringLiteral("Bericht über Mitgliedsdauer ab Jahren"),
                        QStringLiteral("25"), QString(), true, false, false, std::make_shared<ALTERICON>()})
{
}
