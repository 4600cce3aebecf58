/*
 * Runs the window that collects debits for a SEPA file in two stages: a search fills a work table,
 * then a file step checks its rows and writes them out. The list and file buttons stay disabled
 * until a search has succeeded, and choosing another format version disables them again. Both
 * stages go through framework::runStep as a set of callbacks: check, claim or preparation, then
 * the service itself. The search leaves its result in m_selection and m_nobodyFound, the file step
 * in m_file, and the code after runStep sets the buttons and the displayed number from these. The
 * lock on the work table is taken through m_run before the search and can outlast it, so a later
 * search may find it already held.
 */
#include "debits/separunwindow.h"

#include "core/messagetext.h"
#include "data/duestables.h"
#include "data/records.h"
#include "debits/collectiondate.h"
#include "debits/prnsepa01liste.h"
#include "framework/busyguard.h"
#include "framework/runstep.h"
#include "platform/gui/event.h"
#include "platform/gui/hyperlabel.h"
#include "platform/gui/textbox.h"
#include "platform/runtime/datefunctions.h"
#include "platform/runtime/strings.h"
#include "print/listframe.h"

#include <QDir>

namespace debits {

namespace {

// Built once and then shared. Each item carries its text as its value too; SETUP looks one of them
// up by text and sequenceFromText reads the chosen text back, so a changed wording has to be
// changed there as well.
const std::vector<gui::ListItem> &sequenceItems()
{
    static const std::vector<gui::ListItem> items = [] {
        std::vector<gui::ListItem> out;
        for (const char *text : {"einmalig", "Erstlastschrift", "Folgelastschrift", "letztmalig"})
            out.push_back({QString::fromUtf8(text), rt::Value(QString::fromUtf8(text))});
        return out;
    }();
    return items;
}

// The combo's selected text, or what was typed into it.
QString comboText(const COMBOBOX &combo)
{
    // Item number 0 means that nothing in the list is selected; the typed text then counts,
    // without surrounding blanks, and sequenceFromText decides later whether it names a sequence.
    return combo.CURRENTITEMNO() > 0 ? combo.CURRENTITEM() : rt::ALLTRIM(combo.TEXTVALUE());
}

} // namespace

// The callback handed to m_run gives up the work table. It tests m_work first because the table
// object is created by the first search, so a window closed before that has nothing to leave.
SepaRunWindow::SepaRunWindow(WINDOW *owner, int controlId, DBSERVER *server)
    : form::DTASEPALAST_RZ(owner, controlId), m_run(*this, [this](framework::WorkTableRun &run) {
          if (m_work && emptiesOnClose())
              static_cast<void>(run.leave(*m_work)); // what cannot be deleted goes with the next search
      })
{
    CAPTION(caption());
    HYPERLABEL(std::make_shared<::HYPERLABEL>(rt::Symbol("_DTASEPALAST_RZ"), caption(),
                                              QStringLiteral("SEPA-Lastschrift erstellen")));
    if (server)
        USE(server);
}

SepaRunWindow::~SepaRunWindow() = default;

QString SepaRunWindow::caption()
{
    return QStringLiteral("Datei für die SEPA-Lastschrift erstellen");
}

// Links event names to methods, with the form's own table as the parent. A new event method of
// this window has to be entered here to be reached by its name.
const gui::HandlerTable &SepaRunWindow::classHandlers()
{
    static const gui::HandlerTable table(&form::DTASEPALAST_RZ::classHandlers(),
                                         {
                                             {"SETUP", gui::on(&SepaRunWindow::SETUP)},
                                             {"BUTTONCLICK", gui::on(&SepaRunWindow::BUTTONCLICK)},
                                             {"PSHSUCHEN", gui::on(&SepaRunWindow::PSHSUCHEN)},
                                             {"PSHLISTE", gui::on(&SepaRunWindow::PSHLISTE)},
                                             {"SEPA01LISTE", gui::on(&SepaRunWindow::SEPA01LISTE)},
                                             {"PSHDATEI", gui::on(&SepaRunWindow::PSHDATEI)},
                                             {"CREATEPAGE", gui::on(&SepaRunWindow::CREATEPAGE)},
                                             {"CREATEPAGE1", gui::on(&SepaRunWindow::CREATEPAGE1)},
                                             {"CREATEPAGE2", gui::on(&SepaRunWindow::CREATEPAGE2)},
                                             {"PSHCANCEL", gui::on(&SepaRunWindow::PSHCANCEL)},
                                         });
    return table;
}

// Fills the fields with defaults before looking at the counter's error, so the window is usable
// for another try even when the counter cannot be read. Files of steps cut off are settled only
// once the number is known.
void SepaRunWindow::SETUP()
{
    QString error;
    const std::optional<int> number = sepaFileNumber(&error);
    m_MZAHLDAT->VALUE(rt::Value(earliestCollectionDate(rt::Date::today())));
    m_JAHR->TEXTVALUE(QString::number(rt::Date::today().year()).rightJustified(4, QLatin1Char('0')));
    m_PSHLISTE->DISABLE();
    m_PSHDATEI->DISABLE();
    m_VERSION4->PRESSED(false);
    m_VERSION5->PRESSED(false);
    m_VERSION7->PRESSED(true);
    showNextNumber(number.value_or(0));
    m_CMBMAHNFRIST->FILLUSING(sequenceItems());
    // Found by its text: the combo sorts its items.
    m_CMBMAHNFRIST->CURRENTITEMNO(m_CMBMAHNFRIST->FINDITEM(QStringLiteral("Folgelastschrift")));
    if (!number) {
        ERRORBOX(this, error).SHOW();
        return;
    }
    const SettledSepaFiles settled = settleCutOffSepaFiles(deliveryQuestion());
    for (const QString &told : settled.told)
        INFOBOX(this, caption(), told).SHOW();
    if (!settled.error.isEmpty())
        ERRORBOX(this, settled.error).SHOW();
    // Settling can move the counter past a delivered file, so the number is read again. With 5
    // shown and file 5 now counted as delivered, the field changes to 6.
    if (const std::optional<int> now = sepaFileNumber(&error); now && *now != *number)
        showNextNumber(*now);
}

// Supplies the question both for SETUP and for the file step. The third button, cancel, is the
// default, and any reply other than yes or no counts as undecided, so a hasty key press neither
// moves the counter nor makes a file void.
AskDelivered SepaRunWindow::deliveryQuestion() const
{
    // The box stands over the window, which asking does not change.
    auto *self = const_cast<SepaRunWindow *>(this);
    return [self](const NotedSepaFile &, const QString &question) {
        const framework::FreeWindow free(*self); // also asked in the middle of the file step
        const int reply =
            TEXTBOX(self, caption(), question, BOXYESNOCANCEL | BOXICONQUESTIONMARK | BUTTONDEFAULT3).SHOW();
        return reply == BOXREPLYYES  ? DeliveryAnswer::Delivered
               : reply == BOXREPLYNO ? DeliveryAnswer::NotDelivered
                                     : DeliveryAnswer::Undecided;
    };
}

void SepaRunWindow::showNextNumber(int number)
{
    const QString text = fileNumberText(number);
    // Past 99 the number keeps all its digits.
    if (text.size() > m_MRECHNUM->TEXTLIMIT())
        m_MRECHNUM->TEXTLIMIT(int(text.size()));
    m_MRECHNUM->TEXTVALUE(text);
}

// The last selection was checked for the version chosen then, the creditor id included. Another
// version therefore requires a new search before listing or writing; clicks on other controls
// leave the buttons alone.
void SepaRunWindow::BUTTONCLICK(CONTROLEVENT &event)
{
    const rt::Symbol name = event.CONTROLNAMESYM();
    if (name != rt::Symbol("VERSION4") && name != rt::Symbol("VERSION5") && name != rt::Symbol("VERSION7"))
        return;
    m_PSHLISTE->DISABLE();
    m_PSHDATEI->DISABLE();
    m_PSHSUCHEN->ENABLE();
}

// V27 is the answer when neither of the other two is pressed, which matches the default set in
// SETUP.
PainVersion SepaRunWindow::chosenVersion() const
{
    if (m_VERSION4->PRESSED())
        return PainVersion::V24;
    if (m_VERSION5->PRESSED())
        return PainVersion::V25;
    return PainVersion::V27;
}

// No objection of its own at this level. searchInputProblem asks it after the date and the
// sequence have passed and before the creditor id is read.
QString SepaRunWindow::searchProblem(const SepaSearchInput &) const
{
    return {};
}

// Creates the table object on first use and again when the earlier one is no longer open. Opening
// can fail, so the caller has to test USED() on what it gets.
std::shared_ptr<DBSERVER> SepaRunWindow::workTable()
{
    if (!m_work || !m_work->USED())
        m_work = std::make_shared<BEITKASS>();
    return m_work;
}

// The callbacks hold references to the local input, run and filled, so they are valid only during
// runStep. The check also completes the input with the creditor id, which the search then
// receives.
void SepaRunWindow::PSHSUCHEN()
{
    SepaSearchInput input;
    input.version = chosenVersion();
    input.yearText = m_JAHR->TEXTVALUE();
    // A year that cannot be read becomes 0; the typed text travels along in yearText.
    input.year = billingYear(input.yearText).value_or(0);
    input.sequenceText = comboText(*m_CMBMAHNFRIST);
    input.collection = m_MZAHLDAT->VALUE().toDate();
    input.runDate = rt::Date::today();

    bool filled = false;
    framework::RunSpec run;
    run.caption = caption();
    run.check = [&] { return searchInputProblem(input); };
    run.claim = [this] { return claimWorkTable(); };
    run.progressCaption = progressCaption();
    run.progressTotal = progressTotal();
    run.buttons = {m_PSHSUCHEN, m_PSHCANCEL};
    // Forgets the previous result before the new search, so a failure cannot leave old counts or
    // an old text about nobody being found for the file step.
    run.beforeRun = [this] {
        m_selection = {};
        m_nobodyFound.clear();
    };
    run.service = [&](framework::RerunChoice, framework::RunProgress &progress) {
        framework::RunOutcome outcome;
        m_selection = search(*m_work, input, progress.callback());
        const dbf::Status status = m_run.finish(*m_work, m_selection.status);
        if (!status.isOk()) {
            // The table was emptied again: nothing half selected goes to the list or the file,
            // and a search that took the lock leaves nothing to hold.
            m_selection.appended = 0;
            // A lock taken for this search is given back after a failure. One already held from an
            // earlier search stays, since m_freshLock is false then.
            if (m_freshLock)
                m_run.release();
            if (status.code() == dbf::Code::Locked)
                outcome.warnings << framework::WorkTableRun::inUseText(*m_work);
            else
                outcome.failure =
                    QStringLiteral("Die Daten wurden nicht zusammengestellt.\n") + dbf::germanMessage(status);
            return outcome;
        }
        // Nobody counts as found only when no row was appended and none refused. With 0 appended
        // and 3 refused, the user gets the list of the three refusals instead.
        m_nobodyFound = m_selection.appended == 0 && m_selection.refused.isEmpty() ? nobodyFoundText(input) : QString();
        if (!m_selection.refused.isEmpty())
            outcome.warnings << refusedDebitsText(m_selection.refused);
        else if (!m_nobodyFound.isEmpty())
            outcome.notes << m_nobodyFound;
        // Set only after the status was good. A locked table gives a warning and no failure text,
        // so this flag, and not the run's end alone, decides whether the buttons change. A search
        // that found nobody sets it too; the file step then refuses with the same text.
        filled = true;
        return outcome;
    };
    if (framework::runStep(*this, run) != framework::RunEnd::Done || !filled)
        return; // the search button stays for another try
    m_PSHSUCHEN->DISABLE();
    m_PSHLISTE->ENABLE();
    m_PSHDATEI->ENABLE();
}

// Returns the first problem found and puts the focus on the date or sequence field at fault. The
// order matters: the creditor id is read into the input only after the entries pass, and is then
// checked against the chosen version.
QString SepaRunWindow::searchInputProblem(SepaSearchInput &input) const
{
    QString problem;
    SequenceType sequence;
    if (m_MZAHLDAT->holdsInvalidDate() || input.collection.isEmpty()) {
        m_MZAHLDAT->SETFOCUS();
        problem = QStringLiteral("Bitte geben Sie das Datum ein, an dem die Zahlungen abgebucht werden.");
    } else if (problem = collectionDateProblem(input.collection, rt::Date::today()); !problem.isEmpty()) {
        m_MZAHLDAT->SETFOCUS();
    } else if (!sequenceFromText(input.sequenceText, &sequence)) {
        m_CMBMAHNFRIST->SETFOCUS();
        problem = QStringLiteral("Bitte wählen Sie die Lastschriftsequenz aus der Liste.");
    } else {
        problem = searchProblem(input);
    }
    if (!problem.isEmpty())
        return problem;
    input.creditorId = readCreditorId();
    if (input.creditorId.isEmpty())
        return QStringLiteral("In den Stammdaten des Vereins fehlt die Gläubiger-Identifikationsnummer. Ohne "
                              "sie kann nicht eingezogen werden.");
    return creditorIdProblem(input.creditorId, input.version);
}

bool SepaRunWindow::claimWorkTable()
{
    const std::shared_ptr<DBSERVER> work = workTable();
    if (!work->USED()) {
        ERRORBOX(this, work->ERRORMESSAGE()).SHOW();
        return false;
    }
    // Has to be noted before begin(), which takes the lock; afterwards a new lock could not be
    // told from one held since an earlier search.
    m_freshLock = !m_run.held();
    // Use by another window or workstation is turned into the same Locked status that begin() can
    // return, so both cases end in one warning and begin() is not tried on a table in use.
    const dbf::Status taken =
        m_run.inUseElsewhere(*work) ? dbf::Status(dbf::Code::Locked, "", "work table in use") : m_run.begin(*work);
    if (taken.code() == dbf::Code::Locked) {
        WARNINGBOX(this, QStringLiteral("Achtung"), framework::WorkTableRun::inUseText(*work)).SHOW();
        return false;
    }
    if (!taken.isOk()) {
        ERRORBOX(this, QStringLiteral("Die Daten wurden nicht zusammengestellt.\n") + dbf::germanMessage(taken)).SHOW();
        return false;
    }
    return true;
}

void SepaRunWindow::PSHLISTE()
{
    SEPA01LISTE();
}

void SepaRunWindow::SEPA01LISTE()
{
    printSepaPreList(OWNER());
}

// The method numbers do not follow the versions: CREATEPAGE1 writes V24, CREATEPAGE V25 and
// CREATEPAGE2 V27.
void SepaRunWindow::PSHDATEI()
{
    if (m_VERSION4->PRESSED())
        CREATEPAGE1();
    if (m_VERSION5->PRESSED())
        CREATEPAGE();
    if (m_VERSION7->PRESSED())
        CREATEPAGE2();
}

void SepaRunWindow::CREATEPAGE()
{
    writeFile(PainVersion::V25);
}

void SepaRunWindow::CREATEPAGE1()
{
    writeFile(PainVersion::V24);
}

void SepaRunWindow::CREATEPAGE2()
{
    writeFile(PainVersion::V27);
}

// The request lives here for the whole step: the check fills in the sequence, beforeRun the
// creditor and the questions, and collectAndDeliver the creation time.
void SepaRunWindow::writeFile(PainVersion version)
{
    SepaFileRequest request;
    request.version = version;
    request.collectionDate = m_MZAHLDAT->VALUE().toDate();
    framework::RunSpec run;
    run.caption = caption();
    run.check = [&]() -> QString {
        // Date and sequence are checked again because the fields can be changed after the search,
        // and because a date that was far enough ahead then may no longer be so today.
        if (m_MZAHLDAT->holdsInvalidDate() || request.collectionDate.isEmpty()) {
            m_MZAHLDAT->SETFOCUS();
            return QStringLiteral("Bitte geben Sie das Datum ein, an dem die Zahlungen abgebucht werden.");
        }
        if (QString problem = collectionDateProblem(request.collectionDate, rt::Date::today()); !problem.isEmpty()) {
            m_MZAHLDAT->SETFOCUS();
            return problem;
        }
        if (!sequenceFromText(comboText(*m_CMBMAHNFRIST), &request.sequence)) {
            m_CMBMAHNFRIST->SETFOCUS();
            return QStringLiteral("Bitte wählen Sie die Lastschriftsequenz aus der Liste.");
        }
        return {};
    };
    run.beforeRun = [&] {
        request.creditor = readCreditor();
        fillQuestions(request);
    };
    run.progressCaption = QStringLiteral("Daten für XML-Datei zusammentellen ");
    run.progressTotal = m_work && m_work->USED() ? m_work->LASTREC() : 0;
    run.buttons = {m_PSHDATEI};
    run.service = [&](framework::RerunChoice, framework::RunProgress &progress) {
        return fileOutcome(request, progress);
    };
    // collectAndDeliver can return before it resets m_file, when the table does not open. Without
    // this line the copyPath of an earlier file would then disable the button below.
    m_file = {};
    const framework::RunEnd end = framework::runStep(*this, run);
    if (end == framework::RunEnd::Refused)
        return;
    // Both conditions are needed: an empty m_file has no error and so counts as ok, even when the
    // step failed before reaching the file. After file 5 the field shows 6, and the button stays
    // off until another search, so the same debits are not written twice.
    if (m_file.ok() && end == framework::RunEnd::Done) {
        showNextNumber(m_file.fileNumber + 1);
        m_PSHDATEI->DISABLE();
        return;
    }
    // Delivered but not counted: a second file of the same debits would collect twice.
    if (!m_file.copyPath.isEmpty())
        m_PSHDATEI->DISABLE();
    // Otherwise nothing was delivered and the counter stands, or was moved past a file of a
    // step cut off: the file can be tried again.
    QString unread;
    if (const std::optional<int> next = sepaFileNumber(&unread))
        showNextNumber(*next);
}

// Failures arrive in two ways: as the returned text when the rows were not fit to deliver, and in
// m_file.error when the file step itself failed. Refused debits are shown in the second case too,
// as they may be the reason that nothing was left to write.
framework::RunOutcome SepaRunWindow::fileOutcome(SepaFileRequest &request, framework::RunProgress &progress)
{
    framework::RunOutcome outcome;
    outcome.failure = collectAndDeliver(request, progress);
    if (!outcome.failure.isEmpty())
        return outcome;
    if (!m_file.refused.isEmpty()) {
        // Told before what became of the file, as the list of what it left out.
        const framework::FreeWindow free(*this);
        WARNINGBOX(this, QStringLiteral("Achtung"), refusedDebitsText(m_file.refused)).SHOW();
    }
    if (!m_file.ok()) {
        outcome.failure = m_file.error;
        return outcome;
    }
    outcome.notes << QStringLiteral("Die SEPA-Datei %1 mit %2 über %3 EUR wurde erstellt und nach %4 kopiert.")
                         .arg(QDir::toNativeSeparators(m_file.path))
                         .arg(core::countOf(m_file.written, QStringLiteral("Lastschrift"),
                                            QStringLiteral("Lastschriften")))
                         .arg(core::messageAmount(m_file.sum))
                         .arg(QDir::toNativeSeparators(m_file.copyPath));
    return outcome;
}

// Both replacement questions default to no. The callbacks capture the window, so the request must
// not outlive it.
void SepaRunWindow::fillQuestions(SepaFileRequest &request)
{
    // Asked while the file step runs: over the window freed for the box.
    request.confirmReplace = [this](const QString &existing) {
        const framework::FreeWindow free(*this);
        return TEXTBOX(this, caption(),
                       QStringLiteral("Im Übergabeverzeichnis gibt es schon die Datei %1.\nSoll sie ersetzt werden?")
                           .arg(QDir::toNativeSeparators(existing)),
                       BOXYESNO | BOXICONQUESTIONMARK | BUTTONDEFAULT2)
                   .SHOW() == BOXREPLYYES;
    };
    request.confirmReplaceLocal = [this](const QString &existing) {
        const framework::FreeWindow free(*this);
        return TEXTBOX(this, caption(),
                       QStringLiteral("Die SEPA-Datei %1 gibt es schon. Sie wurde vielleicht schon an die Bank "
                                      "gegeben; eine neue Datei mit ihrer Nummer zieht dann Lastschriften ein zweites "
                                      "Mal ein.\nSoll die Datei trotzdem ersetzt werden?")
                           .arg(QDir::toNativeSeparators(existing)),
                       BOXYESNO | BOXICONEXCLAMATION | BUTTONDEFAULT2)
                   .SHOW() == BOXREPLYYES;
    };
    request.askDelivered = deliveryQuestion();
}

// Opens its own BEITKASS for reading, apart from m_work. An empty return means only that the file
// step was reached; whether it succeeded is in m_file.
QString SepaRunWindow::collectAndDeliver(SepaFileRequest &request, framework::RunProgress &progress)
{
    BEITKASS work;
    if (!work.USED())
        return work.ERRORMESSAGE();
    m_file = {};
    // The rows stay in the table: walked once to check them, once more into the file.
    const WorkTableDebits rows(work);
    // Every row carries the organisation's id: a wrong one is told once, not per person.
    QString passedId, wrongId;
    const CheckedWalk checked = checkDebits(rows, request.version, [&](const SepaDebit &d) {
        progress.step(QStringLiteral("Daten für Kunden ") + d.name + QStringLiteral(" übernehmen! "));
        // An id equal to the last one passed is skipped, and after the first wrong id no more are
        // checked. For rows with ids A, A, B the check runs on the first and third row. An empty
        // id is not skipped, so a missing one is noticed.
        if (!wrongId.isEmpty() || (d.creditorId == passedId && !passedId.isEmpty()))
            return;
        wrongId = creditorIdProblem(d.creditorId, request.version);
        passedId = d.creditorId;
    });
    // Closes the table and records the error in m_file as well, so that writeFile does not take
    // the empty result for a success.
    const auto refuse = [&](const QString &error) {
        data::closeRead(work);
        m_file.error = error;
        return error;
    };
    if (!checked.status.isOk()) {
        // A file of the rows before the failure would leave the others uncollected.
        return refuse(QStringLiteral("Die Lastschriften in BeitKass.dbf können nicht vollständig gelesen werden. "
                                     "Es wurde keine SEPA-Datei erstellt.\n") +
                      dbf::germanMessage(checked.status));
    }
    if (checked.handed == 0 && !m_nobodyFound.isEmpty())
        return refuse(m_nobodyFound + QStringLiteral("\nEs wurde keine SEPA-Datei erstellt."));
    if (!wrongId.isEmpty())
        return refuse(wrongId + QStringLiteral(" Es wurde keine SEPA-Datei erstellt."));
    // The run-time's clock, so the time a test pins is the one the file names.
    request.created = QDateTime(rt::toQDate(rt::TODAY()), QTime::fromString(rt::TIME(), QStringLiteral("HH:mm:ss")));
    // The table has to stay open until this returns, because the checked walk reads the rows a
    // second time while the file is written.
    m_file = deliverFile(request, rows, checked);
    data::closeRead(work);
    return {};
}

// The walk was checked for the request's own version, so createSepaFile does not need to check it
// again. The rows themselves are not used here, as the walk already leads to them.
SepaFileResult SepaRunWindow::deliverFile(const SepaFileRequest &request, const WorkTableDebits &,
                                          const CheckedWalk &checked)
{
    return createSepaFile(request, checked);
}

void SepaRunWindow::PSHCANCEL()
{
    {
        // The inner block ends the hourglass, which refers to this window, before ENDWINDOW closes
        // it.
        framework::Hourglass hourglass(*this);
        m_PSHCANCEL->DISABLE();
    }
    ENDWINDOW();
}

} // namespace debits
