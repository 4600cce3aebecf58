// What the four DTAUS run windows share: the run on the run step (work tables taken,
// emptied and refilled, the originator set, the file written from one of them, the two
// print questions), the print handlers of the slip, the list, the statement list and the
// label form, and the emptying of both work tables when the window is left. The window
// holds BeitKass.dbf under its work-table lock from its first run until it closes, so the
// rows its slip and list print are its own; Beithilf.dbf is held for the run. A run cut off
// (a killed workstation) leaves its note, which the window tells once at its next start.
#pragma once

#include "debits/dtausrun.h"
#include "framework/heldresource.h"
#include "framework/worktablerun.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class BEITKASS;
class COMBOBOX;
class CONTROL;
class DTAWINDOW;
class WINDOW;

namespace debits {

// The rows a run's selection gives: those of BEITHILF and those of BEITKASS.
struct DtausRows
{
    QList<DtausWorkRow> beithilf;
    QList<DtausWorkRow> beitkass;
};

struct DtausRunPlan
{
    QString caption;                // of every box
    QString runName;                // the note of a run begun
    QString what;                   // the run in the note's words
    std::function<QString()> check; // the German problem of the inputs
    QString progressCaption;
    long long progressTotal = 0;
    std::vector<CONTROL *> buttons;    // off while the run works
    std::function<DtausParty()> party; // the originator, set before anything is selected
    std::function<dbf::Result<DtausRows>(const Advance &)> select;
    WorkTable fileFrom = WorkTable::Beitkass;
};

class DtausRunDesk
{
public:
    explicit DtausRunDesk(WINDOW &window);
    ~DtausRunDesk();
    DtausRunDesk(const DtausRunDesk &) = delete;
    DtausRunDesk &operator=(const DtausRunDesk &) = delete;

    enum class End {
        Refused, // inputs wrong or the tables in use: nothing changed
        Failed,  // stopped with a message; the tables hold what the run wrote
        Done     // ran through, with or without a file
    };
    // The run; after a written file it asks for the slip and the list.
    End run(const DtausRunPlan &plan);
    bool wroteFile() const { return m_wroteFile; }

    // The print handlers, all with the window's owner as the dialog's owner.
    void BEIZETTEL();
    void BEILISTE();
    void PSHMARKLIST();
    void AUFSTLIST01();
    void AUFSTETIK3490();

    // After the window closed (its close emptied BEITKASS and gave it back): closes the
    // table and empties what is left, BEITKASS and BEITHILF, unless another window or
    // workstation holds it. Leaving the window goes on either way.
    void closed();

private:
    WINDOW &m_window;
    std::unique_ptr<BEITKASS> m_kass; // open while m_kassRun holds the lock
    // BeitKass from the first run until the window closes, which empties it.
    framework::HeldBy<framework::WorkTableRun> m_kassRun;
    bool m_wroteFile = false;
};

// The note of a DTAUS run begun ("DtausQuart", "DtausSpendMonat", ...).
QString dtausRunName(MemberRunKind kind);
QString dtausRunName(DonorRunKind kind);
// At a run window's start: tells of each file run of `runName` that was cut off, then
// forgets it (any later run writes the one file anew); says nothing while one may still
// be running elsewhere.
void tellCutOffDtausRuns(WINDOW &window, const QString &caption, const QString &runName);

// The window's state after a run (also one that found nobody): run button off, the print
// and leave buttons on.
void showDone(CONTROL *run, CONTROL *leave, CONTROL *slip, CONTROL *list);

// What both DTAUS forms set when they are built: the caption and the label `label` with it,
// the icon, the grey look, and the disk capacities in the capacity and the club box.
void setUpDtausForm(DTAWINDOW &window, const char *label, COMBOBOX *capacity, COMBOBOX *club);
// The set-up's part of it: the clubs in the club box (the first chosen) and "1,44 MB" chosen.
void fillDtausBoxes(COMBOBOX *capacity, COMBOBOX *club);
// The club as chosen or typed.
QString chosenClub(const COMBOBOX &club);

// Today's quarter as the runs preset it ("3.2016").
QString currentQuarter();

} // namespace debits
