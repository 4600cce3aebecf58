/*
 * Lets the user collect donors' dues by bank debit, monthly or by quarter, with one class behind
 * both windows. PSHRECHNEN leads to run(), which turns the typed period and the club choice into a
 * DtausRunPlan of settings and callbacks and hands it to m_desk. The select callback reads SPENDER
 * through selectDonors() and returns rows for both work tables. m_kind is fixed at construction
 * and decides each difference between the two runs. The print buttons start disabled and go to
 * showDone() after a run that was not refused.
 */
#include "debits/dtausdonorwindow.h"

#include "core/globalstore.h"
#include "data/donordue.h"
#include "data/donortables.h"
#include "data/records.h"
#include "data/referencetables.h"
#include "framework/personrecords.h"
#include "platform/gui/drawobjects.h"
#include "platform/gui/event.h"
#include "platform/gui/windowclasses.h"
#include "platform/runtime/strings.h"
#include "shell/resourceclasses.h"
#include "shell/startup.h"

namespace {

// Evaluated during static initialisation. The && registers the second class only when the first
// registration returned true.
const bool kRegistered = gui::registerWindowClassOf<MONATSPENDKASS>("MONATSPENDKASS") &&
                         gui::registerWindowClassOf<QUARTSPENDKASSWINDOW>("QUARTSPENDKASSWINDOW");

} // namespace

namespace debits {

DonorDtausWindow::DonorDtausWindow(WINDOW *owner, int controlId, DBSERVER *server, DonorRunKind kind)
    : form::QUARTSPENDKASSWINDOW_1(owner, controlId), m_kind(kind)
{
    setUpDtausForm(*this, "_QUARTSPENDKASSWINDOW_1", m_MLAUFKAP, m_MVEREIN);
    if (server)
        USE(server);
}

const gui::HandlerTable &DonorDtausWindow::classHandlers()
{
    // Built once, on the first call, with the form's table as its parent. A method that is to be
    // reached by name needs an entry here as well as its declaration.
    static const gui::HandlerTable table(&form::QUARTSPENDKASSWINDOW_1::classHandlers(),
                                         {
                                             {"SETUP", gui::on(&DonorDtausWindow::SETUP)},
                                             {"BUTTONCLICK", gui::on(&DonorDtausWindow::BUTTONCLICK)},
                                             {"LISTBOXSELECT", gui::on(&DonorDtausWindow::LISTBOXSELECT)},
                                             {"PSHRECHNEN", gui::on(&DonorDtausWindow::PSHRECHNEN)},
                                             {"RECHNENALLE", gui::on(&DonorDtausWindow::RECHNENALLE)},
                                             {"RECHNENVEREIN", gui::on(&DonorDtausWindow::RECHNENVEREIN)},
                                             {"BEITBERECH", gui::on(&DonorDtausWindow::BEITBERECH)},
                                             {"PSHZETTEL", gui::on(&DonorDtausWindow::PSHZETTEL)},
                                             {"BEIZETTEL", gui::on(&DonorDtausWindow::BEIZETTEL)},
                                             {"PSHLISTE", gui::on(&DonorDtausWindow::PSHLISTE)},
                                             {"BEILISTE", gui::on(&DonorDtausWindow::BEILISTE)},
                                             {"PSHCANCEL", gui::on(&DonorDtausWindow::PSHCANCEL)},
                                         });
    return table;
}

void DonorDtausWindow::SETUP()
{
    CENTER();
    SETMODAL(true);
    fillDtausBoxes(m_MLAUFKAP, m_MVEREIN);
    // Label and club box are hidden by hand below, so the form starts in the state BUTTONCLICK
    // gives for ALLEBUTTON.
    m_ALLEBUTTON->PRESSED(true);
    m_FESTERTEXT2->HIDE();
    m_MVEREIN->HIDE();
    if (m_kind == DonorRunKind::Monthly) {
        m_FESTERTEXT1->CAPTION(QStringLiteral("Beitrag kassieren für Monat:"));
        // Seven characters are two digits, the point and four digits, as in 03.2024; limit and
        // picture must change together.
        m_MONAT->TEXTLIMIT(7);
        m_MONAT->PICTURE(QStringLiteral("99.9999"));
        m_MONAT->TEXTVALUE(
            QString::fromStdString(core::periodContaining(core::PeriodKind::Month, rt::Date::today()).text()));
    } else {
        m_MONAT->TEXTVALUE(currentQuarter());
    }
    m_PSHRECHNEN->ENABLE();
    m_PSHZETTEL->DISABLE();
    m_PSHLISTE->DISABLE();
    tellCutOffDtausRuns(*this, CAPTION(), dtausRunName(m_kind));
}

// Puts the buttons back to their state before a run. Called when the choice between all donors and
// a club, or the club itself, changes, so printing waits for a run with the new choice.
void DonorDtausWindow::ready()
{
    m_PSHRECHNEN->ENABLE();
    m_PSHZETTEL->DISABLE();
    m_PSHLISTE->DISABLE();
}

void DonorDtausWindow::BUTTONCLICK(CONTROLEVENT &event)
{
    const rt::Symbol name = event.CONTROLNAMESYM();
    if (name != rt::Symbol("ALLEBUTTON") && name != rt::Symbol("VEREINBUTTON"))
        return;
    const bool club = name == rt::Symbol("VEREINBUTTON");
    for (CONTROL *c : {static_cast<CONTROL *>(m_FESTERTEXT2), static_cast<CONTROL *>(m_MVEREIN)})
        club ? c->SHOW() : c->HIDE();
    ready();
}

void DonorDtausWindow::LISTBOXSELECT(CONTROLEVENT &event)
{
    if (event.CONTROL() == m_MVEREIN)
        ready();
}

void DonorDtausWindow::PSHRECHNEN()
{
    if (m_ALLEBUTTON->PRESSED())
        RECHNENALLE();
    else if (m_VEREINBUTTON->PRESSED())
        RECHNENVEREIN();
}

void DonorDtausWindow::BEITBERECH()
{
    data::donor::BEITBERECH();
}

void DonorDtausWindow::run(bool oneClub)
{
    const bool monthly = m_kind == DonorRunKind::Monthly;
    const QString typed = m_MONAT->TEXTVALUE();
    const core::PeriodKind kind = monthly ? core::PeriodKind::Month : core::PeriodKind::Quarter;
    // A text that does not parse is not reported here but by plan.check; request.period then keeps
    // its default.
    const std::optional<core::Period> period = core::parsePeriod(kind, rt::ALLTRIM(typed).toStdString());
    DonorRunRequest request;
    request.kind = m_kind;
    if (period)
        request.period = *period;
    if (oneClub)
        request.club = chosenClub(*m_MVEREIN);

    // The callbacks below capture locals of this method by reference, so they must not be called
    // once it has returned.
    DtausRunPlan plan;
    plan.caption = CAPTION();
    plan.runName = dtausRunName(m_kind);
    plan.what = oneClub ? QStringLiteral("%1 (Verein %2)").arg(rt::ALLTRIM(typed), rt::ALLTRIM(*request.club))
                        : rt::ALLTRIM(typed);
    // An empty text means the run may start. The period is tested first and a bad one gets the
    // focus back; select relies on this test, as it uses request.period unchecked.
    plan.check = [&]() -> QString {
        if (!period) {
            m_MONAT->SETFOCUS();
            return QString::fromStdString(core::periodInputProblem(kind));
        }
        QString problem;
        if (dtausOutputDirectory(&problem).isEmpty())
            return problem;
        return {};
    };
    plan.progressCaption = QStringLiteral("Beitrag berechnen für Spender mit Banklast ");
    plan.progressTotal = data::recordCount<SPENDER>();
    plan.buttons = {m_PSHRECHNEN, m_PSHCANCEL};
    // A club no record bears falls back on the default originator, never on the last run's.
    plan.party = [&] { return oneClub ? clubParty(*request.club).value_or(defaultParty()) : organisationParty(); };
    // The monthly rows of the two tables differ only in clientText, which monthlyKassRow()
    // replaces for BEITKASS; the fields that readWorkDebits() takes are the same in both.
    plan.fileFrom = monthly ? WorkTable::Beithilf : WorkTable::Beitkass;
    plan.select = [&](const Advance &advance) -> dbf::Result<DtausRows> {
        // The quarter is handed over as text and the year as a number, for example "3" and 2024.
        // selectDonors() takes its period from the request, not from these globals.
        if (!monthly) {
            SETGLOBAL(rt::Symbol("BERECHQUARTAL"), rt::Value(QString::number(request.period.number)));
            SETGLOBAL(rt::Symbol("BERECHJAHR"), rt::Value(request.period.year));
        }
        SPENDER donors;
        if (!donors.USED())
            return data::failureOf(donors, "open");
        dbf::Result<QList<DtausWorkRow>> rows = selectDonors(donors, request, advance);
        // Closed before the result is tested, so the table is released after a failed walk too.
        data::closeRead(donors);
        if (!rows)
            return rows.status();
        DtausRows out;
        out.beithilf = *rows;
        for (const DtausWorkRow &row : *rows)
            out.beitkass << (monthly ? monthlyKassRow(row) : row);
        return out;
    };
    // A refused run leaves the buttons as they were; every other end goes on to showDone().
    if (m_desk.run(plan) == DtausRunDesk::End::Refused)
        return;
    showDone(m_PSHRECHNEN, m_PSHCANCEL, m_PSHZETTEL, m_PSHLISTE);
}

void DonorDtausWindow::PSHCANCEL()
{
    ENDWINDOW();
}

void DonorDtausWindow::destroyed()
{
    // Telling the desk here and not in PSHCANCEL also covers a window that ends without that
    // button.
    form::QUARTSPENDKASSWINDOW_1::destroyed();
    m_desk.closed();
}

} // namespace debits

MONATSPENDKASS::MONATSPENDKASS(WINDOW *owner, int controlId, DBSERVER *server, const rt::Value &)
    : DonorDtausWindow(owner, controlId, server, debits::DonorRunKind::Monthly)
{
}

QUARTSPENDKASSWINDOW::QUARTSPENDKASSWINDOW(WINDOW *owner, int controlId, DBSERVER *server, const rt::Value &)
    : DonorDtausWindow(owner, controlId, server, debits::DonorRunKind::Periodic)
{
}
