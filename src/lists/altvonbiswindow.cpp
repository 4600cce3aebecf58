/*
 * Configures two windows that take a lower and an upper bound, by age and by years of membership,
 * and instantiates the shared template for their form.
 */
#include "lists/altvonbiswindow.h"

#include "lists/spanreportwindow.h"
#include "platform/gui/windowclasses.h"

template class lists::SpanReportWindow<form::ALTVONBISWINDOW>;

namespace {

const bool kRegistered = gui::registerWindowClassOf<ALTVONBISWINDOW>("ALTVONBISWINDOW") &&
                         gui::registerWindowClassOf<MITVONBISWINDOW>("MITVONBISWINDOW");

} // namespace

// Both bounds are preset, giving a span of "25 bis 50" if left alone. upperBound is false because
// it concerns a form with one bound edit.
ALTVONBISWINDOW::ALTVONBISWINDOW(WINDOW *owner, int, DBSERVER *server)
    : SpanReportWindow(owner, server,
                       {lists::YearsOf::Age, QString(), QStringLiteral("25"), QStringLiteral("50"), true, false, false,
                        std::make_shared<EINSICON>()})
{
}

MITVONBISWINDOW::MITVONBISWINDOW(WINDOW *owner, int, DBSERVER *server)
    : SpanReportWindow(owner, server,
                       {lists::YearsOf::Membership, QStringLiteral("Bericht über Spanne Mitgliedschaft"),
                        QStringLiteral("25"), QStringLiteral("50"), true, false, false, std::make_shared<EINSICON>()})
{
}
