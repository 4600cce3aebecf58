/*
 * Books the due donations for a quarter or a month, for all donors or, by quarter, for one club.
 * The radio buttons decide how the period edit looks and which kind of run starts; every way in
 * ends in run(). That method collects the input once, describes the run as a set of callbacks and
 * leaves locking, questions and progress to framework::runStep(). The callbacks share the local
 * request and period by reference. After a finished run the start button stays disabled until
 * BUTTONCLICK enables it again.
 */
#include "donors/dtaspendbuch.h"

#include "core/globalstore.h"
#include "core/periodtext.h"
#include "data/donationtables.h"
#include "data/donortables.h"
#include "data/records.h"
#include "data/referencetables.h"
#include "data/worktablelock.h"
#include "donors/donationbooking.h"
#include "donors/duerule.h"
#include "framework/personrecords.h"
#include "framework/runstep.h"
#include "platform/dbf/dbfilespec.h"
#include "platform/gui/textbox.h"
#include "platform/gui/windowclasses.h"
#include "platform/runtime/datefunctions.h"
#include "shell/resourceclasses.h"

namespace {

const QString kCaption = QStringLiteral("Spenden buchen");
const QString kBookingInProgress =
    QStringLiteral("Die Spenden werden gerade in einem anderen Fenster oder an einem anderen Arbeitsplatz gebucht.\n"
                   "Bitte versuchen Sie es später noch einmal.");

const bool kRegistered = gui::registerWindowClassOf<DTASPENDBUCH>("DTASPENDBUCH");

void showOrHide(CONTROL *c, bool on)
{
    if (on)
        c->SHOW();
    else
        c->HIDE();
}

} // namespace

DTASPENDBUCH::DTASPENDBUCH(WINDOW *owner, int controlId) : DTASPENDBUCH_RZ(owner, controlId)
{
    CAPTION(kCaption);
    ICON(std::make_shared<BEITRAGICON>());
    WINDOWS_XP_LOOK(true);
    framework::fillListFrom<KASSIERER>(m_SKASSIERER, "KASSIERER");
    SETMODAL(true);
    // Pressing the button and calling quarterMode() belong together: the label, the input picture,
    // the length limit and the preset period must fit the pressed button. SETUP does both again.
    m_QUARTALBUTTON->PRESSED(true);
    quarterMode();
}

const gui::HandlerTable &DTASPENDBUCH::handlers() const
{
    static const gui::HandlerTable table(&DTAWINDOW::classHandlers(),
                                         {
                                             {"SETUP", gui::on(&DTASPENDBUCH::SETUP)},
                                             {"BUTTONCLICK", gui::on(&DTASPENDBUCH::BUTTONCLICK)},
                                             {"PSHRECHNEN", gui::on(&DTASPENDBUCH::PSHRECHNEN)},
                                             {"PSHCANCEL", gui::on(&DTASPENDBUCH::PSHCANCEL)},
                                             {"BEITBERECH", gui::on(&DTASPENDBUCH::BEITBERECH)},
                                             {"RECHNENQUARTALLE", gui::on(&DTASPENDBUCH::RECHNENQUARTALLE)},
                                             {"RECHNENQUARTVEREIN", gui::on(&DTASPENDBUCH::RECHNENQUARTVEREIN)},
                                             {"RECHNENMONATALLE", gui::on(&DTASPENDBUCH::RECHNENMONATALLE)},
                                         });
    return table;
}

void DTASPENDBUCH::SETUP()
{
    CENTER();
    framework::fillListFrom<VEREINE>(m_MVEREIN, "NAME");
    framework::selectFirstItem(m_MVEREIN);
    // The dialog starts with all clubs, so the club combo and its label are hidden until
    // VEREINBUTTON is clicked.
    m_ALLEBUTTON->PRESSED(true);
    m_FESTERTEXT4->HIDE();
    m_MVEREIN->HIDE();
    m_QUARTALBUTTON->PRESSED(true);
    quarterMode();
    framework::fillListFrom<KASSIERER>(m_SKASSIERER, "KASSIERER");
    framework::selectFirstItem(m_SKASSIERER);
    m_BUCHTAG->VALUE(rt::Value(rt::TODAY()));
    m_PSHRECHNEN->ENABLE();
    m_PSHCANCEL->ENABLE();
    // The table path and the name "Spendbuch" must be the same as lockPath and runName in run(),
    // or an interrupted run would not be found here.
    framework::tellUnfinishedRuns(*this, kCaption, data::tablePath<SPENDEN>(), QStringLiteral("Spendbuch"));
}

void DTASPENDBUCH::quarterMode()
{
    m_FESTERTEXT2->CAPTION(QStringLiteral("Buchen für Quartal:"));
    m_MONAT->PICTURE(QStringLiteral("9.9999"));
    // A quarter such as "3.2026" has one digit, the point and four year digits, six characters in
    // all.
    m_MONAT->TEXTLIMIT(6);
    // Switching the mode replaces what was typed, because a quarter's text does not fit the month
    // picture and the reverse.
    m_MONAT->TEXTVALUE(donors::defaultBookingQuarter(rt::Date::today()));
}

void DTASPENDBUCH::monthMode()
{
    m_FESTERTEXT2->CAPTION(QStringLiteral("Buchen für Monat:"));
    m_MONAT->PICTURE(QStringLiteral("99.9999"));
    // A month has two digits before the point, so "03.2026" needs seven characters.
    m_MONAT->TEXTLIMIT(7);
    m_MONAT->TEXTVALUE(
        QString::fromStdString(core::periodContaining(core::PeriodKind::Month, rt::Date::today()).text()));
}

void DTASPENDBUCH::BUTTONCLICK(CONTROLEVENT &event)
{
    const rt::Symbol name = event.CONTROLNAMESYM();
    // Changing the scope keeps the typed period; only the two period buttons below reset it.
    if (name == rt::Symbol("ALLEBUTTON") || name == rt::Symbol("VEREINBUTTON")) {
        const bool club = name == rt::Symbol("VEREINBUTTON");
        showOrHide(m_FESTERTEXT4, club);
        showOrHide(m_MVEREIN, club);
    } else if (name == rt::Symbol("QUARTALBUTTON")) {
        quarterMode();
    } else if (name == rt::Symbol("MONATBUTTON")) {
        monthMode();
    } else {
        // Clicks on other controls must not enable the start button again after a finished run.
        return;
    }
    m_PSHRECHNEN->ENABLE();
}

void DTASPENDBUCH::PSHRECHNEN()
{
    // The scope is looked at only after the period kind. A month with one club pressed matches
    // neither branch and starts nothing.
    if (m_QUARTALBUTTON->PRESSED())
        run(m_VEREINBUTTON->PRESSED() ? donors::BookingRun::QuarterClub : donors::BookingRun::QuarterAll);
    else if (m_MONATBUTTON->PRESSED() && !m_VEREINBUTTON->PRESSED())
        run(donors::BookingRun::MonthAll);
}

void DTASPENDBUCH::RECHNENQUARTALLE()
{
    // This handler and the two below fix the kind of run themselves and ignore the radio buttons,
    // but the period text still comes from the same edit and has to fit that kind.
    run(donors::BookingRun::QuarterAll);
}

void DTASPENDBUCH::RECHNENQUARTVEREIN()
{
    run(donors::BookingRun::QuarterClub);
}

void DTASPENDBUCH::RECHNENMONATALLE()
{
    run(donors::BookingRun::MonthAll);
}

void DTASPENDBUCH::run(donors::BookingRun runKind)
{
    // The input is read once, so checking, counting and booking all see the same values. The club
    // is filled in only for a club run and is empty otherwise.
    donors::BookingRequest request{runKind, m_MONAT->TEXTVALUE().trimmed(), m_SKASSIERER->TEXTVALUE(),
                                   runKind == donors::BookingRun::QuarterClub ? m_MVEREIN->TEXTVALUE() : QString(),
                                   m_BUCHTAG->VALUE().toDate()};
    // May be empty for text that names no period. countDone, beforeRun and service dereference it,
    // so they depend on spec.check having refused such a request first.
    const std::optional<donors::BookingPeriod> period = donors::bookingPeriod(runKind, request.periodText);

    framework::RunSpec spec;
    spec.caption = kCaption;
    // Nothing is read or written for a request that cannot be booked.
    spec.check = [&]() -> QString {
        // The booking day is tested on the control, because the request holds only the converted
        // date and no longer shows that something invalid was typed.
        if (m_BUCHTAG->holdsInvalidDate())
            return QStringLiteral("Bitte geben Sie einen gültigen Buchungstag ein.");
        return donors::requestProblem(request);
    };
    spec.lockPath = data::tablePath<SPENDEN>();
    spec.busyElsewhere = kBookingInProgress;
    spec.runName = QStringLiteral("Spendbuch");
    // Describes the run by its input, for example "3.2026 (Kassierung ...)", with the club added
    // for a club run.
    spec.what = runKind == donors::BookingRun::QuarterClub
                    ? QStringLiteral("%1 (Verein %2, Kassierung %3)")
                          .arg(request.periodText, request.club.trimmed(), request.cashier.trimmed())
                    : QStringLiteral("%1 (Kassierung %2)").arg(request.periodText, request.cashier.trimmed());
    spec.countDone = [&] { return donors::countBooked(request, *period); };
    spec.question = [&](long long count) { return donors::alreadyBookedQuestion(request.periodText, count); };
    spec.countFailure = QStringLiteral("Die Spenden wurden nicht gebucht.\n");
    spec.progressCaption = QStringLiteral("Spenden berechnen für ein Quartal ");
    {
        // The donor table is opened only to size the progress display, and the block closes it
        // again before the run starts. LASTREC() counts all records of the table, not just the
        // donors due. A table that could not be opened gives a total of 0.
        SPENDER donorsTable;
        spec.progressTotal = donorsTable.USED() ? donorsTable.LASTREC() : 0;
    }
    spec.buttons = {m_PSHRECHNEN, m_PSHCANCEL};
    spec.beforeRun = [&] {
        // Only quarter runs hand their period over in globals. For "3.2026" BERECHQUARTAL becomes
        // the text "3" and BERECHJAHR the number 2026; a month run leaves both as they were.
        if (runKind != donors::BookingRun::MonthAll) {
            SETGLOBAL(rt::Symbol("BERECHQUARTAL"), rt::Value(QString::number(period->period.number)));
            SETGLOBAL(rt::Symbol("BERECHJAHR"), rt::Value(period->period.year));
        }
    };
    spec.service = [&](framework::RerunChoice choice, framework::RunProgress &progress) {
        // The answer to the already-booked question reaches the booking through this flag, which
        // is why the request is not constant.
        request.onlyMissing = choice == framework::RerunChoice::OnlyMissing;
        const dbf::Result<donors::BookingOutcome> outcome =
            donors::bookDonations(request, *period, progress.callback());
        framework::RunOutcome told;
        // A failed run took back what it booked; it may be started again.
        if (!outcome)
            told.failure = QStringLiteral("Die Spenden wurden nicht gebucht.\n") + dbf::germanMessage(outcome.status());
        else
            told.notes << donors::bookingReport(request, *outcome);
        return told;
    };
    // All callbacks capture locals of this method by reference, so they may be used only while
    // runStep() is working.
    switch (framework::runStep(*this, spec)) {
    // The dialog stays open with its input, so the user can correct it or try again.
    case framework::RunEnd::Refused:
    case framework::RunEnd::Failed:
        return;
    // Declining the question ends the whole dialog, unlike a refusal or a failure.
    case framework::RunEnd::Declined:
        ENDWINDOW();
        return;
    case framework::RunEnd::Done:
        m_PSHRECHNEN->DISABLE(); // until a radio button is clicked
        return;
    }
}

void DTASPENDBUCH::BEITBERECH()
{
    // The qualifier is needed: without it the name would find this member and the call would
    // recurse without end.
    donors::BEITBERECH();
}

void DTASPENDBUCH::PSHCANCEL()
{
    ENDWINDOW();
}
