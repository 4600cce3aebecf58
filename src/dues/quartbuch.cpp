#include "dues/quartbuch.h"

#include "core/globalstore.h"
#include "data/duestables.h"
#include "data/membertables.h"
#include "data/records.h"
#include "data/referencetables.h"
#include "data/worktablelock.h"
#include "dues/beitberech.h"
#include "dues/ledgerrows.h"
#include "framework/busyguard.h"
#include "framework/progressdialog.h"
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
    const std::string path = work.FILESPEC() ? work.FILESPEC()->FULLPATH().toStdString() : std::string();
    if (work.USED() && !path.empty()) {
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
    if (!quarter) {
        WARNINGBOX(this, kCaption, quarterInputProblem()).SHOW();
        m_BUCHQUARTAL->SETFOCUS();
        return;
    }
    BookingRequest request;
    request.kind = m_kind;
    request.quarter = *quarter;
    request.club = comboText(*m_MVEREIN);
    request.cashier = comboText(*m_SKASSIERER);
    request.today = rt::Date::today();
    const QString quarterText = QString::fromStdString(quarter->text());

    MITGLIED members;
    LedgerRows ledger;
    if (!members.USED() || !ledger.USED()) {
        showError(!members.USED() ? members.ERRORMESSAGE() : ledger.ERRORMESSAGE());
        return;
    }
    // One booking run at a time on the ledger, on every workstation: the rerun count and the
    // appends it decides on must not interleave with another run's.
    const std::string ledgerPath = ledger.FILESPEC() ? ledger.FILESPEC()->FULLPATH().toStdString() : std::string();
    auto runLock = data::WorkTableLock::acquire(ledgerPath);
    if (!runLock) {
        if (runLock.status().code() == dbf::Code::Locked)
            WARNINGBOX(this, QStringLiteral("Achtung"), kBookingInProgress).SHOW();
        else
            showError(dbf::germanMessage(runLock.status()));
        return;
    }
    m_PSHRECHNEN->DISABLE();
    m_PSHCANCEL->DISABLE();
    const auto enableCancel = [this] { m_PSHCANCEL->ENABLE(); };

    if (m_kind == BookingKind::Quarter) {
        dbf::Result<int> booked = dbf::Status();
        {
            framework::BusyGuard busy(*this, nullptr);
            booked = countBookedRows(ledger, *quarter, request.club, request.cashier);
        }
        if (!booked) {
            runLock->release(); // while the ledger is still open
            showError(dbf::germanMessage(booked.status()));
            m_PSHRECHNEN->ENABLE();
            enableCancel();
            return;
        }
        if (*booked > 0) {
            const QString question = QStringLiteral("Für ") + quarterText + QStringLiteral(" sind schon ") +
                                     QString::number(*booked) + QStringLiteral(" Beiträge gebucht, weitere buchen?");
            if (TEXTBOX(this, kCaption, question, BOXYESNO | BOXICONQUESTIONMARK | BUTTONDEFAULT2).SHOW() !=
                BOXREPLYYES) {
                runLock->release();      // while the ledger is still open
                data::closeRead(ledger); // nothing was written
                data::closeRead(members);
                ENDWINDOW();
                return;
            }
        }
    }

    SETGLOBAL(rt::Symbol("BERECHQUARTAL"), rt::Value(QString::number(quarter->number)));
    SETGLOBAL(rt::Symbol("BERECHJAHR"), rt::Value(quarter->year));
    BookingResult result;
    {
        framework::BusyGuard busy(this);
        POINTER(std::make_shared<UHRCURSOR>());
        PROGRESSDIALOG progress(this, QStringLiteral("Beitrag berechnen für ein Quartal "), members.LASTREC());
        progress.SHOW();
        result = bookQuarter(members, ledger, request, [&progress](const QString &text) { progress.ADVANCE(text); });
        progress.ENDPROGRESS();
        POINTER(std::make_shared<::POINTER>(PointerKind::Arrow));
    }
    runLock->release();                 // while the ledger is still open
    const bool closed = ledger.CLOSE(); // commits what the run left in the buffer
    if (result.status.isOk() && !closed)
        result.status = ledger.STATUS();
    data::closeRead(members); // every mark was committed under its lock
    enableCancel();

    if (!result.status.isOk()) {
        showError(QStringLiteral("Die Buchung wurde abgebrochen; %1 Beiträge sind gebucht.\n%2")
                      .arg(result.rows)
                      .arg(dbf::germanMessage(result.status)));
    }
    if (!result.lockedOut.isEmpty()) {
        WARNINGBOX(this, QStringLiteral("Achtung"),
                   QStringLiteral("Diese Mitglieder werden gerade bearbeitet und wurden nicht gebucht:\n") +
                       result.lockedOut.join(QLatin1Char('\n')))
            .SHOW();
    }
    if (m_kind == BookingKind::NewMembers)
        ENDWINDOW();
}

void QuarterBookingWindow::PSHCANCEL()
{
    emptyFreeMemberWorkTable();
    ENDWINDOW();
}

void QuarterBookingWindow::LISTBOXSELECT(CONTROLEVENT &event)
{
    if (event.CONTROL() == m_MVEREIN)
        m_PSHRECHNEN->ENABLE();
}

void QuarterBookingWindow::BEITBERECH()
{
    dues::BEITBERECH();
}

} // namespace dues

QUARTBUCH::QUARTBUCH(WINDOW *owner, int controlId, DBSERVER *server, const rt::Value &)
    : QuarterBookingWindow(owner, controlId, server, dues::BookingKind::Quarter)
{
    SETMODAL(true);
}

QUARTNEUMITGLIED::QUARTNEUMITGLIED(WINDOW *owner, int controlId, DBSERVER *server, const rt::Value &)
    : QuarterBookingWindow(owner, controlId, server, dues::BookingKind::NewMembers)
{
}
