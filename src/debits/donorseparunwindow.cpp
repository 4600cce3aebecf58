/*
 * Puts the donor runs for a month or a quarter on the shared SEPA run window. A search first has
 * its period checked and a cut-off file step finished, then fills the work table and keeps the
 * period in m_searched. Delivery reads those rows back and has them booked and written for that
 * kept period. Recovery and delivery take the same lock on the Spenden table, so neither works on
 * the other's half-done step.
 */
#include "debits/donorseparunwindow.h"

#include "core/globalstore.h"
#include "data/donationtables.h"
#include "data/donortables.h"
#include "data/records.h"
#include "data/worktablelock.h"
#include "framework/busyguard.h"
#include "platform/gui/event.h"
#include "platform/gui/textbox.h"

namespace debits {

namespace {

const QString kBookingElsewhere =
    QStringLiteral("Die Spenden werden gerade in einem anderen Fenster oder an einem anderen Arbeitsplatz gebucht.\n"
                   "Bitte versuchen Sie es später noch einmal.");

// A step under way elsewhere holds the lock: its note is not one of a step cut off.
DonorSepaRecovery finishCutOffUnderLock(DonorSepaRun run, const AskDelivered &ask)
{
    // The lock lives until the function returns, so it also covers the time the user takes to
    // answer the question. Without it the result is empty, and the callers show nothing and go on.
    auto lock = data::WorkTableLock::acquire(data::tablePath<SPENDEN>().toStdString());
    if (!lock)
        return {};
    return finishCutOffDonorSepaRun(run, ask);
}

} // namespace

DonorSepaRunWindow::DonorSepaRunWindow(WINDOW *owner, int controlId, DBSERVER *server, DonorSepaRun run)
    : SepaRunWindow(owner, controlId, server), m_kind(run)
{
    SETMODAL(true);
}

const gui::HandlerTable &DonorSepaRunWindow::classHandlers()
{
    static const gui::HandlerTable table(&SepaRunWindow::classHandlers(),
                                         {
                                             {"BUTTONCLICK", gui::on(&DonorSepaRunWindow::BUTTONCLICK)},
                                         });
    return table;
}

QString DonorSepaRunWindow::runName() const
{
    // The same stems as the note names in journalOf, which spells them out itself: a change here
    // does not reach the notes.
    return m_kind == DonorSepaRun::Monthly ? QStringLiteral("SepaSpendeMonat") : QStringLiteral("SepaSpendeQuartal");
}

void DonorSepaRunWindow::SETUP()
{
    SepaRunWindow::SETUP();
    const bool monthly = m_kind == DonorSepaRun::Monthly;
    // The limit is the length of the picture: 7 characters for 99.9999, 6 for 9.9999.
    m_JAHR->TEXTLIMIT(monthly ? 7 : 6);
    m_JAHR->PICTURE(monthly ? QStringLiteral("99.9999") : QStringLiteral("9.9999"));
    m_FIXEDTEXT2->CAPTION(monthly ? QStringLiteral("Spende kassieren für Monat:")
                                  : QStringLiteral("Spende kassieren für Quartal:"));
    m_FIXEDTEXT3->CAPTION(QStringLiteral("Spende abbuchen am:"));
    // Asked for here and not in the constructor, where the pure virtual could not yet reach the
    // derived window.
    m_JAHR->TEXTVALUE(defaultPeriod());
    m_VERSION4->PRESSED(false);
    m_VERSION5->PRESSED(true);
    m_VERSION7->PRESSED(false);
    finishCutOffRun();
}

void DonorSepaRunWindow::finishCutOffRun()
{
    const DonorSepaRecovery done = finishCutOffUnderLock(m_kind, deliveryQuestion());
    // Left for later by the user's own answer: the search and the file say so when tried.
    if (!done.ok() && !done.undecided)
        ERRORBOX(this, done.error).SHOW();
    else if (!done.message.isEmpty())
        INFOBOX(this, caption(), done.message).SHOW();
    // A counter that cannot be read leaves the number shown as it is; the reason is not reported.
    QString unread;
    if (done.delivered)
        if (const std::optional<int> next = sepaFileNumber(&unread))
            showNextNumber(*next); // the counter may have been moved past the step's file
}

void DonorSepaRunWindow::BUTTONCLICK(CONTROLEVENT &event)
{
    // Taken before the shared handler runs, since that may switch the buttons off. If nothing
    // could be written before the click, the buttons stay as that handler leaves them.
    const bool couldWrite = m_PSHDATEI->ISENABLED();
    SepaRunWindow::BUTTONCLICK(event);
    const rt::Symbol name = event.CONTROLNAMESYM();
    if (couldWrite &&
        (name == rt::Symbol("VERSION4") || name == rt::Symbol("VERSION5") || name == rt::Symbol("VERSION7"))) {
        m_PSHLISTE->ENABLE();
        m_PSHDATEI->ENABLE();
    }
}

QString DonorSepaRunWindow::searchProblem(const SepaSearchInput &input) const
{
    const QString problem = donorSepaPeriodProblem(m_kind, input.yearText);
    if (!problem.isEmpty()) {
        m_JAHR->SETFOCUS();
        return problem;
    }
    // The bookings of a step cut off would hide their donors: it is finished first and
    // told, and the next search selects them.
    const DonorSepaRecovery done = finishCutOffUnderLock(m_kind, deliveryQuestion());
    // Any text stops this search, even the message of a step finished well. An undecided step
    // returns its error, so each new search asks again until the user decides.
    return done.ok() ? done.message : done.error;
}

QString DonorSepaRunWindow::progressCaption() const
{
    return QStringLiteral("Beitrag berechnen für Spenderer mit Banklast ");
}

long long DonorSepaRunWindow::progressTotal()
{
    // The search reports every donor it passes, including those of another code, so the total is
    // the whole table and not the run's donors.
    return data::recordCount<SPENDER>();
}

SepaSelection DonorSepaRunWindow::search(DBSERVER &work, const SepaSearchInput &input, const SepaProgressStep &step)
{
    // Overwritten even when the text gives no period, so deliverFile then refuses instead of
    // booking an earlier search's period.
    m_searched = donorSepaPeriod(m_kind, input.yearText); // checked by searchProblem
    m_donorSelection = {};
    if (!m_searched) {
        m_donorSelection.selection.status = dbf::Status(dbf::Code::InvalidArgument, "", "period");
        return m_donorSelection.selection;
    }
    if (m_kind == DonorSepaRun::Quarterly) {
        SETGLOBAL(rt::Symbol("BERECHQUARTAL"), rt::Value(QString::number(m_searched->period.number)));
        SETGLOBAL(rt::Symbol("BERECHJAHR"), rt::Value(m_searched->period.year));
    }
    m_donorSelection = selectDonorDebits(work, *m_searched, input, step);
    return m_donorSelection.selection;
}

SepaFileResult DonorSepaRunWindow::deliverFile(const SepaFileRequest &request, const WorkTableDebits &walked,
                                               const CheckedWalk &)
{
    SepaFileResult refusedAll;
    if (!m_searched) {
        refusedAll.error = QStringLiteral("Bitte suchen Sie die Daten zuerst.");
        return refusedAll;
    }
    dbf::Status read;
    const QList<SepaDebit> rows = readSepaDebits(walked.table(), {}, &read);
    // A list cut short by a read error would book and collect only some of the donors, so nothing
    // is started.
    if (!read.isOk()) {
        refusedAll.error = QStringLiteral("Die Lastschriften in BeitKass.dbf können nicht vollständig gelesen werden. "
                                          "Es wurde keine SEPA-Datei erstellt.\n") +
                           dbf::germanMessage(read);
        return refusedAll;
    }
    // One booking of donations at a time on every workstation, the booking window's too.
    const QString lockPath = data::tablePath<SPENDEN>();
    // Held to the end of the function, through booking, writing and the message below, so a window
    // opened elsewhere does not take this step's note for a cut-off one.
    auto lock = data::WorkTableLock::acquire(lockPath.toStdString());
    if (!lock) {
        refusedAll.error =
            lock.status().code() == dbf::Code::Locked ? kBookingElsewhere : dbf::germanMessage(lock.status());
        return refusedAll;
    }
    const DonorSepaFileResult done = createDonorSepaFile(*m_searched, request, rows);
    if (!done.earlierRun.isEmpty()) {
        const framework::FreeWindow free(*this); // told in the middle of the file step
        INFOBOX(this, caption(), done.earlierRun).SHOW();
    }
    SepaFileResult out = done.file;
    // Both lists reach the caller as one, those left out first: 2 left out and 1 refused give 3
    // entries.
    out.refused = done.leftOut + out.refused;
    if (!done.ok())
        out.error = done.error;
    return out;
}

} // namespace debits
