/*
 * Lets the user choose a quarter, a club and a cashier and books the dues for them. SETUP presets
 * the inputs; PSHRECHNEN gathers them into one request and describes the run to framework::runStep
 * as a set of callbacks for checking, counting, asking and booking. These callbacks share the
 * request and the two open tables by reference. The booking kind given to the constructor decides
 * how earlier bookings are counted, under which name the run is noted and whether the dialog
 * closes after it.
 */
#include "dues/quartbuch.h"

#include "core/globalstore.h"
#include "core/messagetext.h"
#include "data/duestables.h"
#include "data/membertables.h"
#include "data/records.h"
#include "data/referencetables.h"
#include "data/worktablelock.h"
#include "dues/beitberech.h"
#include "dues/ledgerrows.h"
#include "framework/runstep.h"
#include "platform/gui/textbox.h"
#include "platform/gui/windowclasses.h"
#include "platform/runtime/strings.h"
#include "shell/resourceclasses.h"

namespace dues {

namespace {

const QString kCaption = QStringLiteral("Beiträge für ein Quartal buchen");
const QString kBookingInProgress =
    QStringLiteral("Die Beiträge werden gerade in einem anderen Fenster oder an einem anderen Arbeitsplatz gebucht.\n"
                   "Bitte versuchen Sie es später noch einmal.");

const bool kRegistered = gui::registerWindowClassOf<QUARTBUCH>("QUARTBUCH") &&
                         gui::registerWindowClassOf<QUARTNEUMITGLIED>("QUARTNEUMITGLIED");

// Rows of MITHILF go only when no window holds the table for a job of its own.
void emptyFreeMemberWorkTable()
{
    MITHILF work;
    const std::string path = data::pathOf(work);
    if (work.USED() && !path.empty()) {
        // The lock lives until the end of this if statement and so covers the whole deletion.
        // Without it the rows stay, as another window is using them.
        if (auto lock = data::WorkTableLock::acquire(path))
            static_cast<void>(work.DELETEALL()); // leaving the dialog goes on either way
    }
    data::closeRead(work);
}

} // namespace

QuarterBookingWindow::QuarterBookingWindow(WINDOW *owner, int controlId, DBSERVER *server, BookingKind kind)
    : form::QUARTBUCH(owner, controlId), m_kind(kind)
{
    CAPTION(kCaption);
    HYPERLABEL(std::make_shared<::HYPERLABEL>(rt::Symbol("_QUARTBUCH"), kCaption));
    ICON(std::make_shared<BEITRAGICON>());
    WINDOWS_XP_LOOK(true);
    if (server)
        USE(server);
    // The form reads the cashier list once when it is built.
    fillCashiers();
}

const gui::HandlerTable &QuarterBookingWindow::classHandlers()
{
    // Built once, at the first call, and chained to the form's own table. QUARTBUCH and
    // QUARTNEUMITGLIED add no table, so both answer to these names through the shared class.
    static const gui::HandlerTable table(&form::QUARTBUCH::classHandlers(),
                                         {
                                             {"SETUP", gui::on(&QuarterBookingWindow::SETUP)},
                                             {"PSHRECHNEN", gui::on(&QuarterBookingWindow::PSHRECHNEN)},
                                             {"PSHCANCEL", gui::on(&QuarterBookingWindow::PSHCANCEL)},
                                             {"LISTBOXSELECT", gui::on(&QuarterBookingWindow::LISTBOXSELECT)},
                                             {"BEITBERECH", gui::on(&QuarterBookingWindow::BEITBERECH)},
                                         });
    return table;
}

void QuarterBookingWindow::SETUP()
{
    CENTER();
    SETMODAL(true);
    m_BUCHQUARTAL->TEXTVALUE(currentQuarterText(rt::Date::today()));
    {
        VEREINE clubs;
        if (clubs.USED())
            m_MVEREIN->FILLUSING(clubs, rt::Symbol("NAME"), rt::Symbol("NAME"));
        data::closeRead(clubs);
    }
    m_MVEREIN->CURRENTITEMNO(1);
    fillCashiers();
    // Ledger path and run name must be the same as those PSHRECHNEN puts into its run, or the
    // notes of runs begun there would not be found here.
    framework::tellUnfinishedRuns(*this, kCaption, data::tablePath<BEITRAG>(), runName());
}

void QuarterBookingWindow::fillCashiers()
{
    KASSIERER cashiers;
    if (cashiers.USED())
        m_SKASSIERER->FILLUSING(cashiers, rt::Symbol("KASSIERER"), rt::Symbol("KASSIERER"));
    data::closeRead(cashiers);
    m_SKASSIERER->CURRENTITEMNO(1);
}

QString QuarterBookingWindow::comboText(const COMBOBOX &combo)
{
    // Item numbers start at 1, so 0 means that no entry is selected and the typed text counts.
    if (combo.CURRENTITEMNO() > 0)
        return combo.VALUE().toString();
    return combo.TEXTVALUE();
}

void QuarterBookingWindow::showError(const QString &text)
{
    ERRORBOX(this, text).SHOW();
}

void QuarterBookingWindow::PSHRECHNEN()
{
    const std::optional<core::Period> quarter = parseQuarter(m_BUCHQUARTAL->TEXTVALUE());
    BookingRequest request;
    request.kind = m_kind;
    request.club = comboText(*m_MVEREIN);
    request.cashier = comboText(*m_SKASSIERER);
    request.today = rt::Date::today();
    // An unreadable quarter leaves the request's default in place. The check callback then answers
    // with the input problem, so that default is not meant to be booked.
    if (quarter)
        request.quarter = *quarter;
    const QString quarterText = QString::fromStdString(request.quarter.text());

    // Opened once for the whole run and used by the check, the count and the booking alike. The
    // callbacks hold references to these locals, so they must not be called after this method has
    // returned.
    MITGLIED members;
    LedgerRows ledger;
    framework::RunSpec run;
    run.caption = kCaption;
    run.check = [&]() -> QString {
        if (!quarter) {
            m_BUCHQUARTAL->SETFOCUS();
            return quarterInputProblem();
        }
        if (!members.USED() || !ledger.USED())
            return !members.USED() ? members.ERRORMESSAGE() : ledger.ERRORMESSAGE();
        // An empty text means that nothing stands against the run; anything else is the message to
        // show.
        return {};
    };
    run.lockPath = data::tablePath<BEITRAG>();
    run.busyElsewhere = kBookingInProgress;
    run.runName = runName();
    // All three texts go into one arg() call, which replaces the markers together. With chained
    // calls a "%2" inside a club name would be taken for a marker.
    run.what = QStringLiteral("%1 (Verein %2, Kassierer %3)")
                   .arg(quarterText, rt::ALLTRIM(request.club), rt::ALLTRIM(request.cashier));
    run.countDone = [&]() -> dbf::Result<long long> {
        // A quarter's bookings can be counted from the ledger alone, while counting those of new
        // members also needs the member table.
        dbf::Result<int> booked = m_kind == BookingKind::Quarter
                                      ? countBookedRows(ledger, request.quarter, request.club, request.cashier)
                                      : countBookedNewMembers(members, ledger, request);
        if (!booked)
            return booked.status();
        return *booked;
    };
    // Verb and noun must agree with the number: 1 gives "ist schon" with "Beitrag", 12 gives "sind
    // schon" with "Beiträge".
    run.question = [&](long long booked) {
        return (booked == 1 ? QStringLiteral("Für %1 ist schon %2 gebucht, weitere buchen?")
                            : QStringLiteral("Für %1 sind schon %2 gebucht, weitere buchen?"))
            .arg(quarterText, core::countOf(booked, QStringLiteral("Beitrag"), QStringLiteral("Beiträge")));
    };
    run.progressCaption = QStringLiteral("Beitrag berechnen für ein Quartal ");
    run.progressTotal = members.USED() ? members.LASTREC() : 0;
    run.buttons = {m_PSHRECHNEN, m_PSHCANCEL};
    // The hand-over variables for the pro-rata rule. The quarter goes over as text and the year as
    // it stands: the second quarter of 2024 gives "2" and 2024.
    run.beforeRun = [&] {
        SETGLOBAL(rt::Symbol("BERECHQUARTAL"), rt::Value(QString::number(request.quarter.number)));
        SETGLOBAL(rt::Symbol("BERECHJAHR"), rt::Value(request.quarter.year));
    };
    run.service = [&](framework::RerunChoice choice, framework::RunProgress &progress) {
        // Known only now, because it is the user's answer to the rerun question.
        request.onlyMissing = choice == framework::RerunChoice::OnlyMissing;
        BookingResult result = bookQuarter(members, ledger, request, progress.callback());
        // A failed commit turns a finished booking into a failed one, so the user gets the abort
        // message with the number of rows and not the success report.
        if (result.status.isOk() && !ledger.COMMIT())
            result.status = ledger.STATUS();
        framework::RunOutcome outcome;
        if (!result.status.isOk())
            outcome.failure =
                (result.rows == 1 ? QStringLiteral("Die Buchung wurde abgebrochen; %1 ist gebucht.\n%2")
                                  : QStringLiteral("Die Buchung wurde abgebrochen; %1 sind gebucht.\n%2"))
                    .arg(core::countOf(result.rows, QStringLiteral("Beitrag"), QStringLiteral("Beiträge")),
                         dbf::germanMessage(result.status));
        else
            outcome.notes << bookingReport(request, result);
        // Stands outside the branch above, so members who were locked are named after an aborted
        // run too.
        if (!result.lockedOut.isEmpty())
            outcome.warnings << QStringLiteral(
                                    "Diese Mitglieder werden gerade bearbeitet und wurden nicht gebucht:\n") +
                                    result.lockedOut.join(QLatin1Char('\n'));
        return outcome;
    };
    switch (framework::runStep(*this, run)) {
    case framework::RunEnd::Refused:
        return;
    case framework::RunEnd::Declined:
        ENDWINDOW();
        return;
    // A failed run may already have booked some rows, so it disables the button just as a finished
    // one does.
    case framework::RunEnd::Failed:
    case framework::RunEnd::Done:
        m_PSHRECHNEN->DISABLE(); // until a club is chosen again
        if (m_kind == BookingKind::NewMembers)
            ENDWINDOW();
        return;
    }
}

QString QuarterBookingWindow::runName() const
{
    return m_kind == BookingKind::Quarter ? QStringLiteral("Quartbuch") : QStringLiteral("Quartneumitglied");
}

void QuarterBookingWindow::PSHCANCEL()
{
    emptyFreeMemberWorkTable();
    ENDWINDOW();
}

void QuarterBookingWindow::LISTBOXSELECT(CONTROLEVENT &event)
{
    // A selection in any other list leaves the button as it is.
    if (event.CONTROL() == m_MVEREIN)
        m_PSHRECHNEN->ENABLE();
}

void QuarterBookingWindow::BEITBERECH()
{
    // The qualification is needed: the bare name would find this method itself and recurse without
    // end.
    dues::BEITBERECH();
}

} // namespace dues

QUARTBUCH::QUARTBUCH(WINDOW *owner, int controlId, DBSERVER *server, const rt::Value &)
    : QuarterBookingWindow(owner, controlId, server, dues::BookingKind::Quarter)
{
    // Modal from construction on, whereas QUARTNEUMITGLIED becomes modal only in SETUP.
    SETMODAL(true);
}

QUARTNEUMITGLIED::QUARTNEUMITGLIED(WINDOW *owner, int controlId, DBSERVER *server, const rt::Value &)
    : QuarterBookingWindow(owner, controlId, server, dues::BookingKind::NewMembers)
{
}
