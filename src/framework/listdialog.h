// The shape the list and label dialogs share: "all members" or "one club" radios with the
// club combo and its caption shown only for one club, the hand-over variables a print form
// reads, the label places a sheet lacks, and the start of a print form by its class name.
// A dialog is its generated form under ListDialogOf plus the few lines that differ.
//
// Print forms are started by class name through a registry, so a dialog names its forms as
// data and a test can put a stand-in beside a real form.
#pragma once

#include "framework/clubchoice.h"
#include "framework/dtawindow.h"
#include "framework/worktablerun.h"
#include "platform/gui/handlertable.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class COMBOBOX;
class RADIOBUTTON;

namespace framework {

// --- print forms by class name

// Runs a print form's whole job (dialog, layout, output) for `owner`; TRUE when something
// was printed, written or previewed. `extra` is the fourth creation argument.
using PrintFormRunner = std::function<bool(const QString &documentName, WINDOW *owner, int extra)>;
// Enters (or replaces) the runner of a print form class; answers the one it replaced.
PrintFormRunner registerPrintForm(const QString &className, PrintFormRunner runner);
// The runner registered under the name (without regard to case); empty when none.
PrintFormRunner printFormRunner(const QString &className);
// Runs the named form for `owner`. A name no form is registered under is reported to the
// user ("Die Druckform ... ist nicht vorhanden.") and answers FALSE.
bool runPrintForm(const QString &className, const QString &documentName, WINDOW *owner, int extra = 0);

// --- hand-over variables (LISTENTITEL, DRUCKVEREIN, DRUCKAUSWAHL, ETIKSTART, ETIKPERNUM)

void handOver(const char *name, const rt::Value &value);
inline void handOver(const char *name, const QString &text)
{
    handOver(name, rt::Value(text));
}
rt::Value handedOver(const char *name);

// --- label places

// The label rows of a sheet as the organisation record says (LIZ34 of WIR, read once).
int labelRowsFromWir();
// Enables the place buttons RADIOBUTTON1 ... RADIOBUTTON`places` of `window` and disables
// the others up to 24: the caller counts the places the form prints on.
void disableMissingPlaces(WINDOW &window, int places);

// The club extract: appends to `geblist` one row (NAME, VORNAME, PLZ, ORT, STRASSE) for
// each record of `source`, read from the top in `nameOrder`, whose trimmed VEREIN equals
// the trimmed club exactly (case counts). Stops at the first failure and answers it.
[[nodiscard]] dbf::Status extractClubRows(DBSERVER &source, const QString &nameOrder, DBSERVER &geblist,
                                          const QString &club);

// The message when one club is chosen and the club combo holds no club.
inline const QString kNoClubText = QStringLiteral("Bitte wählen Sie einen Verein aus.");

// The list dialogs' common part; not a window itself (ListDialogOf puts it beside the form).
class ListDialog
{
public:
    ListDialog(DTAWINDOW &window, ClubChoice choice) : m_window(window), m_choice(choice) {}
    virtual ~ListDialog();
    ListDialog(const ListDialog &) = delete;
    ListDialog &operator=(const ListDialog &) = delete;

    // Fills the club combo from VEREINE (NAME shown and as value), selects its first
    // entry, presses "Alle ..." and hides the club combo and its caption.
    void setUpClubChoice() { m_choice.setUp(); }
    // Fills a sort combo with the texts and selects the first.
    static void fillSortChoice(COMBOBOX &combo, const QStringList &texts);
    // The radio buttons' clicks: ALLEBUTTON hides the club controls, VEREINBUTTON shows
    // them. TRUE when the event was one of the two.
    bool showClubChoiceFor(CONTROLEVENT &event) { return m_choice.showFor(event); }
    void showClubChoice(bool visible) { m_choice.show(visible); }

    bool allChosen() const { return m_choice.allChosen(); }
    bool clubChosen() const { return m_choice.clubChosen(); }
    // The club as the combo gives it (the stored NAME, or a typed text). A blank club is
    // refused with kNoClubText and answers nullopt.
    std::optional<QString> chosenClub();

    // Runs the named print form with the dialog's owner (the shell).
    bool print(const QString &formClass, const QString &documentName, int extra = 0);

    // The club extract into GEBLIST: the members (or donors) of `club` in name order,
    // under the work-table lock this dialog then keeps until it closes. FALSE after a
    // message when GEBLIST is in use elsewhere or cannot be filled (it is left empty).
    bool extractClub(const QString &club, bool donors = false);
    // Gives GEBLIST's lock back and closes the table (the rows of the last extract stay
    // until the next run that takes the table empties them).
    void releaseClubExtract();
    bool holdsClubExtract() const { return m_clubExtract.held(); }

    DTAWINDOW &window() { return m_window; }
    const ClubChoice &choice() const { return m_choice; }
    void setClubLabel(CONTROL *label) { m_choice.clubLabel = label; }

private:
    DTAWINDOW &m_window;
    ClubChoice m_choice;
    WorkTableRun m_clubExtract;
    // Open while the lock is held (data/worktablelock.h).
    std::unique_ptr<DBSERVER> m_clubTable;
};

// A list dialog on its generated form: ALLEBUTTON, VEREINBUTTON and MVEREIN are the form's
// club choice, and each form names the caption that shows and hides with the combo (null
// where the club is always chosen and its caption always stands). Modal among the shell's
// children from its construction.
template <class Form> class ListDialogOf : public Form, public ListDialog
{
public:
    static const gui::HandlerTable &classHandlers()
    {
        static const gui::HandlerTable table(&Form::classHandlers(),
                                             {
                                                 {"BUTTONCLICK", gui::on(&ListDialogOf::BUTTONCLICK)},
                                                 {"PSHCANCEL", gui::on(&ListDialogOf::PSHCANCEL)},
                                             });
        return table;
    }
    const gui::HandlerTable &handlers() const override { return classHandlers(); }

    // The radio buttons show and hide the club choice.
    virtual void BUTTONCLICK(CONTROLEVENT &event) { showClubChoiceFor(event); }
    // "&Zurück": ends the dialog.
    void PSHCANCEL() { this->ENDWINDOW(); }
    void CLOSE(EVENT &event) override
    {
        releaseClubExtract();
        Form::CLOSE(event);
    }

protected:
    ListDialogOf(WINDOW *owner, DBSERVER *server, const char *clubLabel)
        : Form(owner), ListDialog(*this, choiceOf(*this, clubLabel))
    {
        if (server)
            this->USE(server);
        this->SETMODAL(true);
    }

private:
    static ClubChoice choiceOf(ListDialogOf &w, const char *clubLabel)
    {
        ClubChoice c;
        if (clubLabel) {
            c.clubLabel = w.template control<CONTROL>(QString::fromLatin1(clubLabel));
            if (!c.clubLabel)
                qFatal("list dialog %s: no club caption %s", qPrintable(w.className()), clubLabel);
        }
        if constexpr (requires { w.m_ALLEBUTTON; })
            c.allButton = w.m_ALLEBUTTON;
        if constexpr (requires { w.m_VEREINBUTTON; })
            c.clubButton = w.m_VEREINBUTTON;
        if constexpr (requires { w.m_MVEREIN; })
            c.clubs = w.m_MVEREIN;
        return c;
    }
};

} // namespace framework
