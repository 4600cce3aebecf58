// The keyword search windows' common part: the form over one of the three templates and
// the handlers, which are the same for one, two or three words. The window collects the
// matching members in the work table MITHILF, lists them in its grid and prints them as
// an address list.
//
// MITHILF is one file for every window and workstation. A search run takes the work-table
// lock and the window keeps it until it closes, emptying the table when it is left. Rows
// are deleted only under the lock: a window that finds it held elsewhere deletes nothing,
// and its run and print say so and change nothing. Rows that no holder owns (left by a
// window that never closed) are cleared when a window takes the table.
// Invariant: the lock is held only while the list server keeps the table open shared, so no
// pack can replace the file under it and leave the lock on the old one.
#pragma once

#include "data/worktablelock.h"
#include "framework/dtawindow.h"

#include <QStringList>

#include <memory>
#include <optional>

class BBROWSER;
class COMBOBOX;
class FIXEDTEXT;
class GROUPBOX;
class MITHILF;
class PUSHBUTTON;
class RADIOBUTTON;
class RADIOBUTTONGROUP;
class SINGLELINEEDIT;

namespace members {

// What tells the three windows apart.
struct KeywordSearchVariant
{
    QString templateName;
    QString caption;
    QString iconName;  // SUCHWORTICON or FINDENICON
    int wordCount = 1; // SWORT1 ... SWORTn
    QString clubLabel; // the fixed text above the club list
    QString listTitle; // LISTENTITEL of the printed list
};

// The caption of the run's progress dialog, the same in all three windows.
inline const QString kSearchProgressCaption = QStringLiteral("Einträge suchen für ein Suchwort ");

class KeywordSearchWindow : public DTAWINDOW
{
public:
    // Builds the template, caption and icon; binds `server` when one is given (the shell
    // gives none); then makes the window modal among the shell's children.
    KeywordSearchWindow(WINDOW *owner, KeywordSearchVariant variant, DBSERVER *server = nullptr);
    ~KeywordSearchWindow() override;
    static const gui::HandlerTable &classHandlers();
    const gui::HandlerTable &handlers() const override { return classHandlers(); }

    // Opens the list server, binds the grid, fills the club list, presses "Alle
    // Mitglieder" and fills each word edit with eight blanks. A list server that cannot be
    // opened is reported and the window closes.
    void SETUP();
    // A radio button: shows or hides the club list, then resets the list.
    void BUTTONCLICK(CONTROLEVENT &event);
    // Another club chosen: resets the list.
    void LISTBOXSELECT(CONTROLEVENT &event);
    // A club typed into the club list's edit part: resets the list as a selection does.
    void EDITCHANGE(CONTROLEVENT &event);
    // A blank word edit that gets the focus has its blanks selected, so typing replaces
    // them and the whole text limit is left for the word.
    void EDITFOCUSCHANGE(EDITFOCUSCHANGEEVENT &event);
    // The run of the pressed scope.
    void SUCHENBUTTON();
    void SUCHALLE();
    void SUCHVEREIN();
    // Sets LISTENTITEL and prints what MITHILF holds.
    void PSHPRINT();
    void ADRESSEN2();
    // Empties the work table (when this window filled it) and closes.
    void PSHCANCEL();
    void CLOSE(EVENT &event) override;

    const KeywordSearchVariant &variant() const { return m_variant; }
    // TRUE while this window holds the work-table lock.
    bool holdsWorkTable() const { return m_workLock.held(); }

protected:
    // The controls, as the templates name them (SWORT2 and SWORT3 only where they exist).
    std::vector<SINGLELINEEDIT *> m_words;
    RADIOBUTTON *m_ALLEBUTTON;
    RADIOBUTTON *m_VEREINBUTTON;
    FIXEDTEXT *m_clubLabel;
    COMBOBOX *m_MVEREIN;
    PUSHBUTTON *m_SUCHENBUTTON;
    PUSHBUTTON *m_PSHPRINT;
    PUSHBUTTON *m_PSHCANCEL;
    GROUPBOX *m_GRUPPENFELD1;
    BBROWSER *m_MITGLIEDBBROWSER;
    RADIOBUTTONGROUP *m_DRUCKART;

private:
    void showClubChoice(bool visible);
    // Enables the search, disables printing and empties the list (when allowed).
    void resetList();
    void refreshGrid();
    // The run over all members (no club) or over one club.
    void runSearch(const std::optional<QString> &club);
    // Takes the work-table lock unless held and empties the table for the run (rows of a
    // taker that never closed, or of a run whose clean-up was refused). FALSE (after the
    // message) when another holder has it or the table cannot be emptied; a lock taken for
    // it is given back then.
    bool takeWorkTable();
    // Marks every row of the work table deleted through a server of its own; FALSE after
    // an error box (none when `report` is FALSE).
    bool deleteAllRows(bool report = true);
    // Deletes the rows and gives the lock back, when this window holds it.
    void leaveWorkTable();
    std::string workTablePath() const;
    // The warning that another window or workstation has the work table.
    void showWorkTableInUse();
    void showTableError(const QString &text);

    KeywordSearchVariant m_variant;
    std::shared_ptr<MITHILF> m_list;
    bool m_settingUp = false; // SETUP's own preselection of a club resets nothing
    data::WorkTableLock m_workLock;
};

} // namespace members
