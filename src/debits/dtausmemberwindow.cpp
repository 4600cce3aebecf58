/*
 * Lets the user collect members' dues by bank debit for one club and one quarter, and print the
 * results. The base class binds the print and leave buttons to m_desk; MemberDtausRun adds the
 * set-up and PSHRECHNEN, which fills a DtausRunPlan and runs it on the desk. Its select callback
 * turns MITGLIED records into one row per member for BEITHILF and merges them by account for
 * BEITKASS. QUARTKASS and QUARTNEU differ only in the MemberRunKind they pass, while QUARTNEUNACH
 * stays on the base class and so has no run.
 */
#include "debits/dtausmemberwindow.h"

#include "core/globalstore.h"
#include "core/periodtext.h"
#include "data/beitberech.h"
#include "data/membertables.h"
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

const QString kCaption = QStringLiteral("Datenträgeraustauschdiskette erstellen");

// The chain stops at the first registration that returns false, leaving the classes after it
// unregistered.
const bool kRegistered = gui::registerWindowClassOf<QUARTKASS>("QUARTKASS") &&
                         gui::registerWindowClassOf<QUARTNEU>("QUARTNEU") &&
                         gui::registerWindowClassOf<QUARTNEUNACH>("QUARTNEUNACH");

} // namespace

namespace debits {

MemberDtausWindow::MemberDtausWindow(WINDOW *owner, int controlId, DBSERVER *server)
    : form::QUARTKASSWINDOW(owner, controlId)
{
    setUpDtausForm(*this, "_QUARTKASSWINDOW", m_MLAUFKAP, m_MVEREIN);
    if (server)
        USE(server);
}

const gui::HandlerTable &MemberDtausWindow::classHandlers()
{
    // PSHRECHNEN is bound here as well, so on a window without a run of its own the button reaches
    // the empty method and does nothing.
    static const gui::HandlerTable table(&form::QUARTKASSWINDOW::classHandlers(),
                                         {
                                             {"PSHRECHNEN", gui::on(&MemberDtausWindow::PSHRECHNEN)},
                                             {"PSHZETTEL1", gui::on(&MemberDtausWindow::PSHZETTEL1)},
                                             {"BEIZETTEL", gui::on(&MemberDtausWindow::BEIZETTEL)},
                                             {"PSHLISTE", gui::on(&MemberDtausWindow::PSHLISTE)},
                                             {"BEILISTE", gui::on(&MemberDtausWindow::BEILISTE)},
                                             {"PSHMARKLIST", gui::on(&MemberDtausWindow::PSHMARKLIST)},
                                             {"AUFSTLIST01", gui::on(&MemberDtausWindow::AUFSTLIST01)},
                                             {"PSHMARKETIK", gui::on(&MemberDtausWindow::PSHMARKETIK)},
                                             {"AUFSTETIK3490", gui::on(&MemberDtausWindow::AUFSTETIK3490)},
                                             {"PSHCANCEL", gui::on(&MemberDtausWindow::PSHCANCEL)},
                                         });
    return table;
}

void MemberDtausWindow::PSHCANCEL()
{
    ENDWINDOW();
}

void MemberDtausWindow::destroyed()
{
    // The form goes first, then the desk learns that the window is closed, whichever way it was
    // ended.
    form::QUARTKASSWINDOW::destroyed();
    m_desk.closed();
}

MemberDtausRun::MemberDtausRun(WINDOW *owner, int controlId, DBSERVER *server, MemberRunKind kind)
    : MemberDtausWindow(owner, controlId, server), m_kind(kind)
{
}

const gui::HandlerTable &MemberDtausRun::classHandlers()
{
    // Chained to the base table, so the print and leave entries need no repeating. PSHRECHNEN is
    // entered again for this class's own method.
    static const gui::HandlerTable table(&MemberDtausWindow::classHandlers(),
                                         {
                                             {"SETUP", gui::on(&MemberDtausRun::SETUP)},
                                             {"LISTBOXSELECT", gui::on(&MemberDtausRun::LISTBOXSELECT)},
                                             {"PSHRECHNEN", gui::on(&MemberDtausRun::PSHRECHNEN)},
                                             {"BEITBERECH", gui::on(&MemberDtausRun::BEITBERECH)},
                                         });
    return table;
}

void MemberDtausRun::SETUP()
{
    // Any kind other than Quarter gets the caption for new members. The same text serves the
    // window, its hyper label and the notice about runs that were cut off.
    const QString caption = m_kind == MemberRunKind::Quarter
                                ? kCaption
                                : QStringLiteral("Datenträgeraustauschdiskette für neue Mitglieder erstellen");
    CAPTION(caption);
    HYPERLABEL(std::make_shared<::HYPERLABEL>(rt::Symbol("_QUARTKASSWINDOW"), caption));
    CENTER();
    SETMODAL(true);
    m_MONAT->TEXTVALUE(currentQuarter());
    fillDtausBoxes(m_MLAUFKAP, m_MVEREIN);
    // There is nothing to print before a run; showDone() receives both buttons after one.
    m_PSHLISTE->DISABLE();
    m_PSHZETTEL1->DISABLE();
    tellCutOffDtausRuns(*this, caption, dtausRunName(m_kind));
}

void MemberDtausRun::LISTBOXSELECT(CONTROLEVENT &event)
{
    if (event.CONTROL() == m_MVEREIN)
        m_PSHRECHNEN->ENABLE();
}

void MemberDtausRun::BEITBERECH()
{
    data::BEITBERECH();
}

void MemberDtausRun::PSHRECHNEN()
{
    const QString typed = m_MONAT->TEXTVALUE();
    // Parsed once for the whole run. When it fails, request.quarter keeps its default and
    // plan.check reports the problem.
    const std::optional<core::Period> quarter = core::parsePeriod(core::PeriodKind::Quarter, typed.toStdString());
    MemberRunRequest request;
    request.kind = m_kind;
    request.club = chosenClub(*m_MVEREIN);
    if (quarter)
        request.quarter = *quarter;

    // The callbacks refer to request, quarter and m_kind by reference or through this, so they are
    // valid only while this method runs.
    DtausRunPlan plan;
    plan.caption = CAPTION();
    plan.runName = dtausRunName(m_kind);
    plan.what = QStringLiteral("%1 (Verein %2)").arg(rt::ALLTRIM(typed), rt::ALLTRIM(request.club));
    // Returns the message that stops the run, or an empty text. The quarter comes before the
    // output directory, so with both wrong the user is told about the quarter.
    plan.check = [&]() -> QString {
        if (!quarter) {
            m_MONAT->SETFOCUS();
            return QString::fromStdString(core::periodInputProblem(core::PeriodKind::Quarter));
        }
        QString problem;
        if (dtausOutputDirectory(&problem).isEmpty())
            return problem;
        return {};
    };
    plan.progressCaption = QStringLiteral("Beitrag berechnen für Mitglieder mit Banklast ");
    plan.progressTotal = data::recordCount<MITGLIED>();
    plan.buttons = {m_PSHRECHNEN, m_PSHCANCEL};
    // The club's own record names the originator; a club that VEREINE does not hold falls back on
    // the defaults from the INI file.
    plan.party = [&] { return clubParty(request.club).value_or(defaultParty()); };
    plan.select = [&](const Advance &advance) -> dbf::Result<DtausRows> {
        // Leaves the quarter as text and the year as a number in the globals. selectMembers() is
        // given the same values through the request.
        SETGLOBAL(rt::Symbol("BERECHQUARTAL"), rt::Value(QString::number(request.quarter.number)));
        SETGLOBAL(rt::Symbol("BERECHJAHR"), rt::Value(request.quarter.year));
        MITGLIED members;
        if (!members.USED())
            return data::failureOf(members, "open");
        dbf::Result<QList<DtausWorkRow>> rows = selectMembers(members, request, advance);
        // The rows are already copied out, so the table can be closed before success or failure is
        // looked at.
        data::closeRead(members);
        if (!rows)
            return rows.status();
        DtausRows out;
        // BEITHILF keeps each member's row, BEITKASS gets one row per surname and account. Two
        // members named alike on one account with 10 and 15 EUR are two rows in the first and a
        // single one of 25 EUR in the second.
        out.beithilf = *rows;
        out.beitkass = mergeByAccount(*rows, m_kind, advance);
        return out;
    };
    if (m_desk.run(plan) == DtausRunDesk::End::Refused)
        return;
    showDone(m_PSHRECHNEN, m_PSHCANCEL, m_PSHZETTEL1, m_PSHLISTE);
}

} // namespace debits

QUARTKASS::QUARTKASS(WINDOW *owner, int controlId, DBSERVER *server, const rt::Value &)
    : MemberDtausRun(owner, controlId, server, debits::MemberRunKind::Quarter)
{
}

QUARTNEU::QUARTNEU(WINDOW *owner, int controlId, DBSERVER *server, const rt::Value &)
    : MemberDtausRun(owner, controlId, server, debits::MemberRunKind::NewMembers)
{
}

// Derives from the base window directly, so neither SETUP nor LISTBOXSELECT is bound by these
// classes and no button is disabled here.
QUARTNEUNACH::QUARTNEUNACH(WINDOW *owner, int controlId, DBSERVER *server, const rt::Value &)
    : MemberDtausWindow(owner, controlId, server)
{
}
