/*
 * Sets up the shared donor run window for the monthly run and proposes the period that contains
 * today's date, in the text form core::periodContaining gives it.
 */
#include "debits/dtasepspendmonat.h"

#include "platform/gui/windowclasses.h"

namespace {

const bool kRegistered = gui::registerWindowClassOf<DTASEPSPENDMONAT>("DTASEPSPENDMONAT");

} // namespace

DTASEPSPENDMONAT::DTASEPSPENDMONAT(WINDOW *owner, int controlId, DBSERVER *server, const rt::Value &)
    : debits::DonorSepaRunWindow(owner, controlId, server, debits::DonorSepaRun::Monthly)
{
}

QString DTASEPSPENDMONAT::defaultPeriod() const
{
    return QString::fromStdString(core::periodContaining(core::PeriodKind::Month, rt::Date::today()).text());
}
