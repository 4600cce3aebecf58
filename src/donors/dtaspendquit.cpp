/*
 * Creates a year's donation receipts for all donors or for one club, and prints the stored ones.
 * PSHSUCHEN picks the scope from the pressed button and leads to runFor, which copies the fields
 * into a YearlyRunInput and gives framework::runStep a RunSpec of texts and callbacks. The check
 * callback turns the input into a YearlyRun, and the later callbacks count, ask and store by that
 * same object. Printing reads the year and club from the form again, counts what is stored and
 * passes the selection to the print forms through the globals DRUCKAUSWAHL and QUITVEREIN.
 */
#include "donors/dtaspendquit.h"

#include "core/globalstore.h"
#include "core/messagetext.h"
#include "data/donationtables.h"
#include "data/donortables.h"
#include "data/records.h"
#include "donors/periodchoice.h"
#include "donors/prnquittung.h"
#include "donors/yearlyreceipts.h"
#include "framework/runstep.h"
#include "platform/dbf/dbfilespec.h"
#include "platform/gui/textbox.h"
#include "platform/gui/windowclasses.h"
#include "platform/runtime/strings.h"

namespace {

const bool kRegistered = gui::registerWindowClassOf<DTASPENDQUIT>("DTASPENDQUIT");

const QString kCaption = QStringLiteral("Spendenquittungen erstellen");
const QString kNoReceipts = QStringLiteral("Es wurden keine Spendenquittungen erstellt.\n");
const QString kRunInProgress =
    QStringLiteral("Die Spendenquittungen werden gerade in einem anderen Fenster oder an einem anderen Arbeitsplatz "
                   "erstellt.\nBitte versuchen Sie es später noch einmal.");
const QString kRunName = QStringLiteral("Spendquit");

} // namespace

DTASPENDQUIT::DTASPENDQUIT(WINDOW *owner, int controlId) : form::DTASPENDQUIT(owner, controlId)
{
    CAPTION(kCaption);
    WINDOWS_XP_LOOK(true);
    SETMODAL(true);
}

const gui::HandlerTable &DTASPENDQUIT::classHandlers()
{
    // Built on the first call and shared by all instances. Handlers are registered under string
    // names, so renaming a method in C++ leaves its name here unchanged unless the string is
    // edited too.
    static const gui::HandlerTable table(&DTAWINDOW::classHandlers(),
                                         {
                                             {"SETUP", gui::on(&DTASPENDQUIT::SETUP)},
                                             {"BUTTONCLICK", gui::on(&DTASPENDQUIT::BUTTONCLICK)},
                                             {"PSHSUCHEN", gui::on(&DTASPENDQUIT::PSHSUCHEN)},
                                             {"SUCHENALLE", gui::on(&DTASPENDQUIT::SUCHENALLE)},
                                             {"SUCHENVEREIN", gui::on(&DTASPENDQUIT::SUCHENVEREIN)},
                                             {"PSHPRINT", gui::on(&DTASPENDQUIT::PSHPRINT)},
                                             {"QUITTUNG01", gui::on(&DTASPENDQUIT::QUITTUNG01)},
                                             {"QUITTUNG01V", gui::on(&DTASPENDQUIT::QUITTUNG01V)},
                                             {"PSHCANCEL", gui::on(&DTASPENDQUIT::PSHCANCEL)},
                                         });
    return table;
}

void DTASPENDQUIT::SETUP()
{
    CENTER();
    clubChoice().setUp();
    m_SPENDSUM->TEXTVALUE(QStringLiteral("50,00"));
    const rt::Date today = rt::Date::today();
    // The previous year, padded to four digits. Opened in 2025, the dialog proposes the year 2024
    // and the first number 20240001.
    const QString lastYear = QStringLiteral("%1").arg(today.year() - 1, 4, 10, QLatin1Char('0'));
    m_SPENDJAHR->TEXTVALUE(lastYear);
    m_SPENDNUM->TEXTVALUE(lastYear + QStringLiteral("0001"));
    m_ZUTAG->VALUE(rt::Value(today));
    m_QUITTAG->VALUE(rt::Value(today));
    m_UNTERSCHR->TEXTVALUE(QStringLiteral("Falkenrot, Vorstand") + rt::SPACE(19));
    m_PSHPRINT->DISABLE();
    // The table path and run name are the same pair that runFor puts into its RunSpec. They have
    // to agree, or the notice would concern a different run than the one started here.
    framework::tellUnfinishedRuns(*this, kCaption, data::tablePath<SPENDENQUITTUNG>(), kRunName);
}

void DTASPENDQUIT::BUTTONCLICK(CONTROLEVENT &event)
{
    // An event the club choice does not take as its own leaves both buttons as they are.
    if (!clubChoice().showFor(event))
        return;
    m_PSHSUCHEN->ENABLE();
    // What the last run left to print need not match the newly chosen scope, so printing waits for
    // the next run.
    m_PSHPRINT->DISABLE();
}

void DTASPENDQUIT::PSHSUCHEN()
{
    // With neither button pressed the click does nothing.
    if (m_ALLEBUTTON->PRESSED())
        SUCHENALLE();
    else if (m_VEREINBUTTON->PRESSED())
        SUCHENVEREIN();
}

void DTASPENDQUIT::SUCHENALLE()
{
    runFor(false);
}

void DTASPENDQUIT::SUCHENVEREIN()
{
    runFor(true);
}

void DTASPENDQUIT::runFor(bool oneClub)
{
    // The fields are copied once before the step starts, so the check, the question and the run
    // work on the same values.
    donors::YearlyRunInput input;
    input.threshold = m_SPENDSUM->TEXTVALUE();
    input.year = m_SPENDJAHR->TEXTVALUE();
    input.firstNumber = m_SPENDNUM->TEXTVALUE();
    input.donationDay = m_ZUTAG->VALUE().toDate();
    input.receiptDay = m_QUITTAG->VALUE().toDate();
    input.signature = m_UNTERSCHR->TEXTVALUE();
    // An unset club stands for the run over all donors; the texts and counts below branch on that.
    if (oneClub)
        input.club = clubChoice().club();
    // Filled by the check callback and dereferenced by countDone, question and service, so the
    // check has to succeed before any of these is called. The callbacks capture it by reference,
    // which holds because runStep is called before this function returns.
    std::optional<donors::YearlyRun> run;

    framework::RunSpec spec;
    spec.caption = kCaption;
    // The returned text stays empty unless checkYearlyRun writes a reason into it.
    spec.check = [&] {
        QString problem;
        run = donors::checkYearlyRun(input, &problem);
        return problem;
    };
    // The lock path is the same for both scopes, so a run for all donors and a run for one club
    // compete for one lock.
    spec.lockPath = data::tablePath<SPENDENQUITTUNG>();
    spec.busyElsewhere = kRunInProgress;
    spec.runName = kRunName;
    spec.what = oneClub ? QStringLiteral("die Spendenquittungen %1 (Verein %2)")
                              .arg(rt::ALLTRIM(input.year), rt::ALLTRIM(input.club.value_or(QString())))
                        : QStringLiteral("die Spendenquittungen %1").arg(rt::ALLTRIM(input.year));
    spec.countDone = [&] { return donors::countReceipts(run->year, run->club); };
    // A count of 1 takes the singular sentence, other counts the plural one. The placeholders are
    // numbered, so the club (%3) can stand before the count (%2) in the sentence while arg
    // receives year, count, club.
    spec.question = [&](long long existing) {
        const QString receipts =
            core::countOf(existing, QStringLiteral("Spendenquittung"), QStringLiteral("Spendenquittungen"));
        return (run->club
                    ? (existing == 1 ? QStringLiteral("Für das Jahr %1 und den Verein %3 ist schon %2 gespeichert.")
                                     : QStringLiteral("Für das Jahr %1 und den Verein %3 sind schon %2 gespeichert."))
                          .arg(run->year, receipts, rt::ALLTRIM(*run->club))
                    : (existing == 1 ? QStringLiteral("Für das Jahr %1 ist schon %2 gespeichert.")
                                     : QStringLiteral("Für das Jahr %1 sind schon %2 gespeichert."))
                          .arg(run->year, receipts)) +
               QStringLiteral("\nSollen trotzdem weitere Spendenquittungen erstellt werden? Spender mit einer "
                              "Quittung für das Jahr erhalten dann eine zweite.");
    };
    spec.countFailure = kNoReceipts;
    spec.progressCaption = QStringLiteral("Beträge suchen für Spender ");
    // The bar counts every donor record; a club's run ends before it is full.
    spec.progressTotal = data::recordCount<SPENDER>();
    spec.buttons = {m_PSHSUCHEN, m_PSHCANCEL};
    spec.service = [&](framework::RerunChoice choice, framework::RunProgress &progress) {
        // "Ja" gives the holders of a receipt a second one; the first run and "Nur fehlende"
        // only the donors without one.
        const bool second = choice == framework::RerunChoice::All;
        const dbf::Result<donors::YearlyRunResult> result =
            donors::runYearlyReceipts(*run, second, progress.callback());
        framework::RunOutcome told;
        // On failure only the status may be read, as there is no result value to report on.
        if (!result) {
            told.failure = kNoReceipts + dbf::germanMessage(result.status());
            return told;
        }
        told.notes << donors::yearlyRunReport(*run, *result);
        return told;
    };
    // "Drucken" only when the year (and club) holds receipts to print.
    if (framework::runStep(*this, spec) == framework::RunEnd::Done && receiptsToPrint(*run) > 0)
        m_PSHPRINT->ENABLE();
}

// A failed read counts as nothing to print: the button stays disabled without a message. PSHPRINT
// makes the same count but shows the failure in an error box.
long long DTASPENDQUIT::receiptsToPrint(const donors::YearlyRun &run) const
{
    const dbf::Result<long long> stored = donors::countReceipts(run.year, run.club);
    return stored ? *stored : 0;
}

void DTASPENDQUIT::PSHPRINT()
{
    // The print reads the year field as it stands now; a year without receipts would only
    // show an empty preview.
    donors::YearlyRun year;
    // Only the year and perhaps the club are set, the two values countReceipts needs. This object
    // has not been through checkYearlyRun, so the year is the raw field text and is trimmed for
    // the messages.
    year.year = m_SPENDJAHR->TEXTVALUE();
    if (m_VEREINBUTTON->PRESSED())
        year.club = clubChoice().club();
    const dbf::Result<long long> stored = donors::countReceipts(year.year, year.club);
    if (!stored) {
        ERRORBOX(this, QStringLiteral("Die Spendenquittungen können nicht gelesen werden.\n") +
                           dbf::germanMessage(stored.status()))
            .SHOW();
        return;
    }
    if (*stored == 0) {
        INFOBOX(this, kCaption,
                year.club
                    ? QStringLiteral("Für das Jahr %1 und den Verein %2 sind keine Spendenquittungen gespeichert; "
                                     "es gibt nichts zu drucken.")
                          .arg(rt::ALLTRIM(year.year), rt::ALLTRIM(*year.club))
                    : QStringLiteral("Für das Jahr %1 sind keine Spendenquittungen gespeichert; es gibt nichts "
                                     "zu drucken.")
                          .arg(rt::ALLTRIM(year.year)))
            .SHOW();
        return;
    }
    if (m_ALLEBUTTON->PRESSED()) {
        // The globals must be set before the form is opened, because QUITTUNG01 and QUITTUNG01V
        // pass it only a title and an owner. QUITVEREIN is set in the club branch alone.
        SETGLOBAL(rt::Symbol("DRUCKAUSWAHL"), rt::Value(m_SPENDJAHR->TEXTVALUE()));
        QUITTUNG01();
    } else if (m_VEREINBUTTON->PRESSED()) {
        SETGLOBAL(rt::Symbol("DRUCKAUSWAHL"), rt::Value(m_SPENDJAHR->TEXTVALUE()));
        SETGLOBAL(rt::Symbol("QUITVEREIN"), rt::Value(clubChoice().club()));
        QUITTUNG01V();
    }
}

void DTASPENDQUIT::QUITTUNG01()
{
    // The print form is given the dialog's owner and not the dialog, which the user may close
    // while the form is still showing.
    printForm<PRNQUITTUNG01>(QStringLiteral("Spendenbescheinigung"), OWNER());
}

void DTASPENDQUIT::QUITTUNG01V()
{
    printForm<PRNQUITTUNG01V>(QStringLiteral("Spendenbescheinigung"), OWNER());
}

void DTASPENDQUIT::PSHCANCEL()
{
    ENDWINDOW();
}
