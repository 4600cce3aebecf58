/*
 * Carries one direct-debit run from its plan to the file on disk and on to the papers printed
 * afterwards. The service inside run() fills BEITHILF and BEITKASS from the plan's selection,
 * reads one of them back as debits and hands these to writeRunFile. Originator and totals reach
 * the print forms through the hand-over variables, so a run has to come before its slip. The desk
 * keeps BEITKASS open between runs because the collection list prints from it, whereas BEITHILF is
 * opened afresh by each run and closed when its service ends.
 */
#include "debits/dtausrunwindow.h"

#include "core/globalstore.h"
#include "core/periodtext.h"
#include "data/duestables.h"
#include "data/records.h"
#include "data/referencetables.h"
#include "debits/dtausslip.h"
#include "framework/busyguard.h"
#include "framework/dtawindow.h"
#include "framework/personrecords.h"
#include "framework/runstep.h"
#include "platform/dbf/dbfilespec.h"
#include "platform/gui/control.h"
#include "platform/gui/listcontrols.h"
#include "platform/gui/textbox.h"
#include "platform/gui/window.h"
#include "shell/resourceclasses.h"
#include "shell/startup.h"

#include <QDir>

namespace debits {

namespace {

// Serves both locks: the run step shows it when BEITHILF is busy, the service when BEITKASS is.
const QString kInUse =
    QStringLiteral("Die Lastschrift-Arbeitsdateien werden gerade in einem anderen Fenster oder an "
                   "einem anderen Arbeitsplatz benutzt.\nBitte versuchen Sie es später noch einmal.");

// Only an explicit yes counts; any other reply is taken as no.
bool ask(WINDOW &window, const QString &caption, const QString &question)
{
    return TEXTBOX(&window, caption, question, BOXYESNO | BOXICONQUESTIONMARK).SHOW() == BOXREPLYYES;
}

// Empties a work table no one else holds, through a guard of its own.
void emptyIfFree(DBSERVER &table)
{
    if (!table.USED())
        return;
    // When the table is held elsewhere, begin() fails and the rows of the other holder stay
    // untouched.
    framework::WorkTableRun guard;
    if (guard.begin(table).isOk())
        static_cast<void>(guard.leave(table)); // leaving goes on either way
}

// The debit a work row becomes in the file.
DtausDebit debitOf(const DtausWorkRow &row)
{
    // The figure in the file is `amount`, not the members' `euro`, and the BEITJAHR label becomes
    // the purpose. dropUnwritable tests this same conversion.
    DtausDebit d;
    d.personNumber = row.personNumber;
    d.name = row.name;
    d.firstName = row.firstName;
    d.bankCode = row.bankCode;
    d.account = row.account;
    d.amount = row.amount;
    d.purpose = row.label;
    return d;
}

// Takes the rows the file would refuse out of the file's table and out of BEITKASS, so the
// collection list prints what the file holds; answers why each went. From BEITHILF the
// monthly run keeps one BEITKASS row per BEITHILF row, in the same order.
QStringList dropUnwritable(DtausRows &rows, WorkTable fileFrom)
{
    // Equal sizes are the condition for index i meaning the same donor in both lists. With A, B, C
    // in BEITHILF and B refused, A and C stay in both. When the file comes from BEITKASS, only
    // that list is thinned and BEITHILF keeps its rows.
    const bool paired = fileFrom == WorkTable::Beithilf && rows.beithilf.size() == rows.beitkass.size();
    QList<DtausWorkRow> &source = fileFrom == WorkTable::Beithilf ? rows.beithilf : rows.beitkass;
    QList<DtausWorkRow> kept, keptKass;
    QStringList refused;
    for (qsizetype i = 0; i < source.size(); ++i) {
        if (QString problem = dtausDebitProblem(debitOf(source[i])); !problem.isEmpty()) {
            refused << problem;
            continue;
        }
        kept << source[i];
        if (paired)
            keptKass << rows.beitkass[i];
    }
    // `source` refers into `rows`, so this assignment changes the caller's list.
    source = kept;
    if (paired)
        rows.beitkass = keptKass;
    return refused;
}

} // namespace

// The callback tests m_kass because no table exists before the first run, nor after closed() has
// dropped it.
DtausRunDesk::DtausRunDesk(WINDOW &window)
    : m_window(window), m_kassRun(window, [this](framework::WorkTableRun &run) {
          if (m_kass)
              static_cast<void>(run.leave(*m_kass)); // leaving goes on either way
      })
{
}

// The window's close empties the tables; a guard going away unclosed only gives the lock
// back.
DtausRunDesk::~DtausRunDesk() = default;

DtausRunDesk::End DtausRunDesk::run(const DtausRunPlan &plan)
{
    framework::RunSpec spec;
    spec.caption = plan.caption;
    spec.check = plan.check;
    spec.lockPath = data::tablePath<BEITHILF>();
    spec.busyElsewhere = kInUse;
    spec.runName = plan.runName;
    spec.what = plan.what;
    spec.progressCaption = plan.progressCaption;
    spec.progressTotal = plan.progressTotal;
    spec.buttons = plan.buttons;
    // Set by the service and read after the step. The step's end alone does not tell, since a run
    // that finds nobody also ends without failure.
    bool written = false;
    spec.service = [&](framework::RerunChoice, framework::RunProgress &progress) {
        framework::RunOutcome outcome;
        if (!m_kass)
            m_kass = std::make_unique<BEITKASS>();
        BEITHILF hilf;
        if (!m_kass->USED() || !hilf.USED()) {
            // If neither table opens, the message is BEITHILF's.
            outcome.failure = !hilf.USED() ? hilf.ERRORMESSAGE() : m_kass->ERRORMESSAGE();
            return outcome;
        }
        // The run lock is Beithilf's, so its rows may go here; BeitKass the window keeps.
        if (dbf::Status taken = m_kassRun.begin(*m_kass); !taken.isOk()) {
            outcome.failure = taken.code() == dbf::Code::Locked ? kInUse : dbf::germanMessage(taken);
            return outcome;
        }
        // A successful run leaves its rows in BEITHILF, and appendWorkRows expects an emptied
        // table, so the old rows have to go first.
        if (dbf::Status emptied = framework::deleteAllRows(hilf); !emptied.isOk()) {
            outcome.failure = dbf::germanMessage(emptied);
            return outcome;
        }
        // Asked for once, so that the slip and the file name the same originator.
        const DtausParty party = plan.party();
        setHandOverParty(party);
        dbf::Result<DtausRows> rows = plan.select(progress.callback());
        const QStringList refused = rows ? dropUnwritable(*rows, plan.fileFrom) : QStringList();
        if (!refused.isEmpty())
            outcome.warnings << QStringLiteral("Diese Lastschriften wurden nicht in die Datei geschrieben:\n") +
                                    refused.join(QLatin1Char('\n'));
        // `filled` carries the first failure along: a failed selection skips both appends, a
        // failed append skips the commit. BEITKASS is filled only once BEITHILF is committed.
        dbf::Status filled = rows ? appendWorkRows(hilf, WorkTable::Beithilf, rows->beithilf) : rows.status();
        if (filled.isOk() && !hilf.COMMIT())
            filled = data::failureOf(hilf, "commit");
        if (filled.isOk())
            filled = appendWorkRows(*m_kass, WorkTable::Beitkass, rows->beitkass);
        // Called after a failure too, with that failure in hand. The code below reads `rows`
        // without a further test, so it relies on finish() answering a failed `filled` with a
        // failure.
        if (dbf::Status done = m_kassRun.finish(*m_kass, filled); !done.isOk()) {
            static_cast<void>(framework::deleteAllRows(hilf)); // no half result stays
            outcome.failure =
                QStringLiteral("Die Lastschriften konnten nicht zusammengestellt werden.\n") + dbf::germanMessage(done);
            return outcome;
        }
        static_cast<void>(hilf.UNLOCK());
        // An empty result has two causes, told apart by `refused`. If three debits were tried and
        // all three refused, the note speaks of "Keine der 3 Lastschriften" and the warning above
        // lists the reasons.
        if (rows->beitkass.isEmpty()) {
            outcome.notes << (refused.isEmpty()
                                  ? QStringLiteral("Es wurden keine Lastschriften gefunden. Es wurde keine DTAUS-Datei "
                                                   "erstellt.")
                                  : QStringLiteral("Keine der %1 Lastschriften kann in die Datei geschrieben werden. "
                                                   "Es wurde keine DTAUS-Datei erstellt.")
                                        .arg(refused.size()));
            data::closeRead(hilf);
            return outcome;
        }
        // Without its file the run leaves no rows behind that a list would show as collected.
        const auto withoutFile = [&](const QString &why) {
            // Only the rows of BEITKASS go here; the table stays open in m_kass.
            static_cast<void>(framework::deleteAllRows(*m_kass));
            static_cast<void>(framework::deleteAllRows(hilf));
            data::closeRead(hilf);
            outcome.failure = why;
            outcome.leftNothing = true; // no file, no rows: nothing to tell at the next start
            return outcome;
        };
        const Advance advance = progress.callback();
        // Read back from the table rather than taken from `rows`, so the file follows the table's
        // order and holds the values as its fields store them.
        dbf::Result<QList<DtausDebit>> debits =
            plan.fileFrom == WorkTable::Beithilf ? readWorkDebits(hilf, advance) : readWorkDebits(*m_kass, advance);
        if (!debits)
            return withoutFile(dbf::germanMessage(debits.status()));
        const DtausResult file = writeRunFile(party, *debits, rt::Date::today(), [&](const QString &existing) {
            const framework::FreeWindow free(m_window); // asked in the middle of the step
            // BUTTONDEFAULT2 makes No the preset answer, so a hasty Enter keeps the existing file.
            return TEXTBOX(&m_window, spec.caption,
                           QStringLiteral("Die DTAUS-Datei %1 gibt es schon; vielleicht ist sie noch nicht bei der "
                                          "Bank.\nSoll sie ersetzt werden?")
                               .arg(QDir::toNativeSeparators(existing)),
                           BOXYESNO | BOXICONQUESTIONMARK | BUTTONDEFAULT2)
                       .SHOW() == BOXREPLYYES;
        });
        if (!file.refused.isEmpty()) // what the table made of a row, checked again
            outcome.warnings << QStringLiteral("Diese Lastschriften wurden nicht in die Datei geschrieben:\n") +
                                    refusedRows(file).join(QLatin1Char('\n'));
        // The warning is added before this test, so refused rows are named even when no file came
        // about.
        if (!file.ok())
            return withoutFile(file.error);
        data::closeRead(hilf);
        written = true;
        outcome.notes << runFileReport(file);
        return outcome;
    };
    const framework::RunEnd end = framework::runStep(m_window, spec);
    if (end == framework::RunEnd::Refused || end == framework::RunEnd::Declined)
        return End::Refused;
    // A refused or declined run has returned already, so m_wroteFile still speaks of the last run
    // that got past that point.
    m_wroteFile = written;
    if (end == framework::RunEnd::Failed)
        return End::Failed;
    if (written) {
        if (ask(m_window, QStringLiteral("Datenträgerbegleitzettel"),
                QStringLiteral("Datenträgerbegleitzettel drucken?")))
            BEIZETTEL();
        // The collection list's page sum and grand total, set back whether or not the list is then
        // printed.
        SETGLOBAL(rt::Symbol("STATWERT1"), rt::Value(rt::Decimal(0)));
        SETGLOBAL(rt::Symbol("STATWERT2"), rt::Value(rt::Decimal(0)));
        if (ask(m_window, QStringLiteral("Sammeleinziehungsauftragsliste"),
                QStringLiteral("Sammeleinziehungsauftragsliste drucken?")))
            BEILISTE();
    }
    return End::Done;
}

// Prints whatever the hand-over variables hold at the moment of the call.
void DtausRunDesk::BEIZETTEL()
{
    static_cast<void>(printForm<PRNBEIZETTEL>(QStringLiteral("Datenträgerbegleitzettel"), m_window.OWNER()));
}

void DtausRunDesk::BEILISTE()
{
    // Has to precede the form, whose page header reads the title from this variable.
    SETGLOBAL(rt::Symbol("LISTENTITEL"), rt::Value(QStringLiteral("Sammeleinziehungsliste")));
    static_cast<void>(printForm<PRNBEILISTE>(QStringLiteral("Sammeleinziehungsliste"), m_window.OWNER()));
}

void DtausRunDesk::PSHMARKLIST()
{
    SETGLOBAL(rt::Symbol("LISTENTITEL"), rt::Value(QStringLiteral("Markenliste")));
    AUFSTLIST01();
}

// Sets no title itself: called directly rather than through PSHMARKLIST, it prints under the
// LISTENTITEL set last.
void DtausRunDesk::AUFSTLIST01()
{
    static_cast<void>(printForm<PRNAUFSTLIST01>(QStringLiteral("Markenliste"), m_window.OWNER()));
}

void DtausRunDesk::AUFSTETIK3490()
{
    static_cast<void>(printForm<PRNAUFSTETIK3490>(QStringLiteral("Etikett Zweckform 3490"), m_window.OWNER()));
}

void DtausRunDesk::closed()
{
    // The desk's own table is closed before a second BEITKASS is opened on the same file below.
    if (m_kass)
        data::closeRead(*m_kass);
    m_kass.reset();
    // Rows another window left when this one never ran.
    BEITKASS kass;
    emptyIfFree(kass);
    data::closeRead(kass);
    BEITHILF hilf;
    emptyIfFree(hilf);
    data::closeRead(hilf);
}

// run() receives this name in the plan and tellCutOffDtausRuns looks for it, so both must use the
// same one. After a renaming, notes already left would no longer be found.
QString dtausRunName(MemberRunKind kind)
{
    return kind == MemberRunKind::NewMembers ? QStringLiteral("DtausNeu") : QStringLiteral("DtausQuart");
}

QString dtausRunName(DonorRunKind kind)
{
    return kind == DonorRunKind::Monthly ? QStringLiteral("DtausSpendMonat") : QStringLiteral("DtausSpendPeriode");
}

void tellCutOffDtausRuns(WINDOW &window, const QString &caption, const QString &runName)
{
    // Told once: every later run writes the one file anew.
    framework::tellUnfinishedRuns(window, caption, data::tablePath<BEITHILF>(), runName, data::RunKind::File, true);
}

void showDone(CONTROL *run, CONTROL *leave, CONTROL *slip, CONTROL *list)
{
    run->DISABLE();
    leave->ENABLE();
    slip->ENABLE();
    list->ENABLE();
}

void setUpDtausForm(DTAWINDOW &window, const char *label, COMBOBOX *capacity, COMBOBOX *club)
{
    const QString caption = QStringLiteral("Datenträgeraustauschdiskette erstellen");
    window.CAPTION(caption);
    window.HYPERLABEL(std::make_shared<::HYPERLABEL>(rt::Symbol(label), caption));
    window.ICON(std::make_shared<BEITRAGICON>());
    window.WINDOWS_XP_LOOK(true);
    // The club box gets the disk sizes as well. fillDtausBoxes clears it before the clubs go in
    // and therefore has to run after this.
    for (COMBOBOX *box : {capacity, club})
        for (const QString &size : shell::DISKGROESSEN())
            box->ADDITEM(size);
}

void fillDtausBoxes(COMBOBOX *capacity, COMBOBOX *club)
{
    club->DELETEALL();
    framework::fillListFrom<VEREINE>(club, "NAME");
    framework::selectFirstItem(club);
    // Finds the preset size among the entries setUpDtausForm added; the capacity box must be
    // filled by then.
    capacity->CURRENTITEMNO(capacity->FINDITEM(shell::DISKGROESSE()));
}

QString chosenClub(const COMBOBOX &club)
{
    // Item numbers start at 1, so 0 means that nothing in the list is chosen and the typed text
    // counts.
    return club.CURRENTITEMNO() > 0 ? club.VALUE().toString() : club.TEXTVALUE();
}

QString currentQuarter()
{
    // A day in August 2016 gives "3.2016".
    return QString::fromStdString(core::periodContaining(core::PeriodKind::Quarter, rt::Date::today()).text());
}

} // namespace debits
