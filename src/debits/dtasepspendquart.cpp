/*
 * Sets up the shared donor run window for the quarterly run and adds the calculation of one
 * donor's share in a quarter. That calculation takes its input from global variables and leaves
 * its result there.
 */
#include "debits/dtasepspendquart.h"

#include "core/globalstore.h"
#include "data/donortables.h"
#include "data/records.h"
#include "platform/gui/windowclasses.h"

namespace {

const bool kRegistered = gui::registerWindowClassOf<DTASEPSPENDQUART>("DTASEPSPENDQUART");

} // namespace

DTASEPSPENDQUART::DTASEPSPENDQUART(WINDOW *owner, int controlId, DBSERVER *server, const rt::Value &)
    : debits::DonorSepaRunWindow(owner, controlId, server, debits::DonorSepaRun::Quarterly)
{
}

const gui::HandlerTable &DTASEPSPENDQUART::classHandlers()
{
    static const gui::HandlerTable table(&debits::DonorSepaRunWindow::classHandlers(),
                                         {
                                             {"BEITBERECH", gui::on(&DTASEPSPENDQUART::BEITBERECH)},
                                         });
    return table;
}

QString DTASEPSPENDQUART::defaultPeriod() const
{
    // The year is padded to four digits, so 2026 gives "1.2026".
    return QStringLiteral("1.%1").arg(rt::Date::today().year(), 4, 10, QLatin1Char('0'));
}

void DTASEPSPENDQUART::BEITBERECH()
{
    const long long recno = GETGLOBAL(rt::Symbol("AKTRECNO")).toNumber().toLongLong();
    const int year = int(GETGLOBAL(rt::Symbol("BERECHJAHR")).toNumber().toLongLong());
    // Text that is not a number gives quarter 0, which is passed on to quarterShare as it is.
    const int quarter = GETGLOBAL(rt::Symbol("BERECHQUARTAL")).toString().trimmed().toInt();
    debits::QuarterShare share;
    SPENDER donors;
    // Without a positive record number that leads to an existing donor, share keeps its default
    // values.
    if (donors.USED() && recno > 0 && donors.GOTO(recno) && !donors.EOF_())
        share = debits::quarterShare(year, quarter, data::date(donors, "EINTR"));
    data::closeRead(donors);
    // Both results are written on every call, so no values of an earlier donor remain when the
    // record was not found.
    SETGLOBAL(rt::Symbol("BERECHZEITRAUM"), rt::Value(share.period));
    SETGLOBAL(rt::Symbol("BERECHMONATE"), rt::Value(share.months));
}
