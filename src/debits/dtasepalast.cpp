/*
 * Supplies the member part of a SEPA debit run and leaves list and file to the base window. A
 * search is refused until the year is above zero; it then stores that year globally and lets
 * selectMemberDebits fill the work table from the member table. BEITBERECH answers the due
 * question for one member through the same global variables, so it depends on the year being set
 * first.
 */
#include "debits/dtasepalast.h"

#include "core/globalstore.h"
#include "data/membertables.h"
#include "data/records.h"
#include "platform/gui/windowclasses.h"

namespace {

const bool kRegistered = gui::registerWindowClassOf<DTASEPALAST>("DTASEPALAST");

} // namespace

DTASEPALAST::DTASEPALAST(WINDOW *owner, int controlId, DBSERVER *server, const rt::Value &)
    : debits::SepaRunWindow(owner, controlId, server)
{
    SETMODAL(true);
}

const gui::HandlerTable &DTASEPALAST::classHandlers()
{
    static const gui::HandlerTable table(&debits::SepaRunWindow::classHandlers(),
                                         {
                                             {"BEITBERECH", gui::on(&DTASEPALAST::BEITBERECH)},
                                         });
    return table;
}

QString DTASEPALAST::searchProblem(const debits::SepaSearchInput &input) const
{
    // An empty text means the input is fine. A year of zero or below puts the focus on the year
    // field before the message is returned.
    if (input.year > 0)
        return {};
    m_JAHR->SETFOCUS();
    return QStringLiteral("Bitte geben Sie das Jahr, für das der Beitrag kassiert wird, vierstellig ein (z. B. %1).")
        .arg(rt::Date::today().year());
}

QString DTASEPALAST::nobodyFoundText(const debits::SepaSearchInput &input) const
{
    return debits::memberNobodyFoundText(lastSelection(), input);
}

QString DTASEPALAST::progressCaption() const
{
    return QStringLiteral("Beitrag berechnen für Mitglieder mit Banklast ");
}

long long DTASEPALAST::progressTotal()
{
    return data::recordCount<MITGLIED>();
}

debits::SepaSelection DTASEPALAST::search(DBSERVER &work, const debits::SepaSearchInput &input,
                                          const debits::SepaProgressStep &step)
{
    // Stored before the selection starts; BEITBERECH reads its year from here, so after a search
    // it tests against the year last searched.
    SETGLOBAL(rt::Symbol("BERECHJAHR"), rt::Value(input.year));
    MITGLIED members;
    debits::SepaSelection selection = debits::selectMemberDebits(members, work, input, step);
    data::closeRead(members);
    return selection;
}

void DTASEPALAST::BEITBERECH()
{
    const long long recno = GETGLOBAL(rt::Symbol("AKTRECNO")).toNumber().toLongLong();
    const int year = int(GETGLOBAL(rt::Symbol("BERECHJAHR")).toNumber().toLongLong());
    MITGLIED members;
    int months = 0;
    // The conditions run left to right, so the entry date is read only from an open table standing
    // on a real record. In every other case months stays 0.
    if (members.USED() && members.GOTO(recno) && !members.EOF_())
        months = debits::memberDueInYear(data::date(members, "EINTR"), year) ? 1 : 0;
    data::closeRead(members);
    SETGLOBAL(rt::Symbol("BERECHMONATE"), rt::Value(months));
}
