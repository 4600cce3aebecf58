// The run window every SEPA run stands on (the form "_DTASEPALAST_RZ"): the format, the
// sequence, the year and the collection date; "&Daten suchen" empties the debit work table
// BEITKASS and has the run's own search fill it (debits the file could not hold are left
// out and listed in a box, with how many); "&Liste drucken" prints the pre-list of what the
// table holds; "&Datei erstellen" writes the pain.008 file of the chosen version from it,
// copies it into the transfer directory and moves the file counter on (sepafile.h).
//
// A run adds only its selection: it derives from SepaRunWindow and gives `search` (append
// through appendCheckedDebit), `searchProblem` for its inputs, and the progress texts.
// The window holds the work table's lock from its first search until it closes, so no
// other run empties the rows between the search, the pre-list and the file. The search and
// the file step go through the run step (framework/runstep.h): what they tell comes over a
// window that is free again, and a question on their way under a FreeWindow.
#pragma once

#include "debits/sepafile.h"
#include "debits/sepasearch.h"
#include "debits/sepaworktable.h"
#include "forms/dtasepalast_rz.h"
#include "framework/heldresource.h"
#include "framework/worktablerun.h"

#include <memory>

class CONTROLEVENT;
class EVENT;

namespace framework {
class RunProgress;
struct RunOutcome;
} // namespace framework

namespace debits {

class SepaRunWindow : public form::DTASEPALAST_RZ
{
public:
    SepaRunWindow(WINDOW *owner, int controlId, DBSERVER *server);
    ~SepaRunWindow() override;
    QString className() const override { return QStringLiteral("_DTASEPALAST_RZ"); }
    static const gui::HandlerTable &classHandlers();
    const gui::HandlerTable &handlers() const override { return classHandlers(); }

    // The next file number, the next bank day as the collection date (an earlier one is
    // refused at the search and at the file), the current year, the sequence
    // "Folgelastschrift", version 2.7; list and file disabled until a search ran. A file of
    // a step cut off that may have gone to the bank is asked about (settleCutOffSepaFiles).
    virtual void SETUP();
    // A format button: a new search is needed before list and file.
    void BUTTONCLICK(CONTROLEVENT &event);
    // The search (see the file comment).
    void PSHSUCHEN();
    void PSHLISTE();
    void SEPA01LISTE();
    // Writes the file in the version of the pressed format button.
    void PSHDATEI();
    void CREATEPAGE();  // 2.5/2.6
    void CREATEPAGE1(); // 2.4
    void CREATEPAGE2(); // 2.7
    void PSHCANCEL();

    // The version of the pressed format button.
    PainVersion chosenVersion() const;
    // What the last search and the last file did (for the run's own reports and tests).
    const SepaSelection &lastSelection() const { return m_selection; }
    const SepaFileResult &lastFile() const { return m_file; }

protected:
    // The run's selection into `work`, which is open, held and empty.
    virtual SepaSelection search(DBSERVER &work, const SepaSearchInput &input, const SepaProgressStep &step) = 0;
    // The German problem of the inputs before a search; empty when it can run.
    virtual QString searchProblem(const SepaSearchInput &input) const;
    virtual QString progressCaption() const = 0;
    virtual long long progressTotal() = 0;
    // Why the search that just ended (lastSelection) found nobody, told after it and at the
    // file; empty: nothing is told.
    virtual QString nobodyFoundText(const SepaSearchInput &) const { return {}; }
    // Whether closing the window empties the work table (the donor runs do).
    virtual bool emptiesOnClose() const { return false; }
    // The file step over the rows of the work table, checked for the request's version:
    // createSepaFile of the checked walk, which walks them again into the file. The donor
    // runs book their donations with the file.
    virtual SepaFileResult deliverFile(const SepaFileRequest &request, const WorkTableDebits &rows,
                                       const CheckedWalk &checked);

    static QString caption();
    // MRECHNUM: the number the next file gets.
    void showNextNumber(int number);
    // The question about a file that may have gone to the bank: "Ja" delivered, "Nein" not,
    // "Abbrechen" (the default) later.
    AskDelivered deliveryQuestion() const;

private:
    void writeFile(PainVersion version);
    // The German problem of the search's inputs (focus on the field), filling in the
    // creditor id; empty when the search can run.
    QString searchInputProblem(SepaSearchInput &input) const;
    // The search step's claim: the work table open and held by this window, and emptied;
    // tells why not and answers FALSE.
    bool claimWorkTable();
    // The questions the file step asks on its way, each over the freed window.
    void fillQuestions(SepaFileRequest &request);
    // The file step's service: walks the work table's rows (with progress), checks them and
    // delivers the file into m_file. Answers the refusal before a file; empty when
    // deliverFile ran.
    QString collectAndDeliver(SepaFileRequest &request, framework::RunProgress &progress);
    // The file step's outcome: collectAndDeliver, the debits the file left out told on the
    // way, what became of the file.
    framework::RunOutcome fileOutcome(SepaFileRequest &request, framework::RunProgress &progress);
    std::shared_ptr<DBSERVER> workTable();

    std::shared_ptr<DBSERVER> m_work;
    // Declared after the table, so the lock goes before the table closes.
    framework::HeldBy<framework::WorkTableRun> m_run;
    bool m_freshLock = false; // the last search took the lock (it goes again when the search fails)
    SepaSelection m_selection;
    QString m_nobodyFound; // nobodyFoundText of the last search that found nobody
    SepaFileResult m_file;
};

} // namespace debits
