/*
 * Configures two windows that take one upper bound, by age and by years of membership, and
 * instantiates the shared template for their form.
 */
#include "lists/altbiswindow.h"

#include "lists/spanreportwindow.h"
#include "platform/gui/windowclasses.h"

template class lists::SpanReportWindow<form::ALTBISWINDOW>;

namespace {

const bool kRegistered = gui::registerWindowClassOf<ALTBISWINDOW>("ALTBISWINDOW") &&
                         gui::registerWindowClassOf<MITBISWINDOW>("MITBISWINDOW");

} // namespace

// The last flag marks the form's one bound edit as the upper bound; the preset 60 therefore sits
// in atMost and atLeast stays empty.
ALTBISWINDOW::ALTBISWINDOW(WINDOW *owner, int, DBSERVER *server)
    : SpanReportWindow(owner, server,
                       {lists::YearsOf::Age, QString(), QString(), QStringLiteral("60"), true, false, true,
                        std::make_shared<ALTER2ICON>()})
{
}

MITBISWINDOW::MITBISWINDOW(WINDOW *owner, int, DBSERVER *server)
    : SpanReportWindow(owner, server,
                       {lists::YearsOf::Membership, QStringLiteral("Bericht über Mitgliedschaft bis Jahre"), QString(),
                        QStringLiteral("60"), true, false, true, std::make_shared<ALTER2ICON>()})
{
}
