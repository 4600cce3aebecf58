// The keyword search windows' common part: the handlers, which are the same for one, two or
// three words, written once over the controls the three generated forms share. The window
// collects the matching members in the work table MITHILF, lists them in its grid and
// prints them as an address list.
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
#include "framework/clubchoice.h"
#include "framework/dtawindow.h"
#include "framework/heldresource.h"
#include "platform/gui/handlertable.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class BBROWSER;
class COMBOBOX;
class FIXEDTEXT;
class MITHILF;
class PUSHBUTTON;
class RADIOBUTTON;
class SINGLELINEEDIT;

namespace members {

// What tells the three windows apart besides their forms.
struct KeywordSearchVariant
{
    QString caption;
    QString iconName;  // SUCHWORTICON or FINDENICON
    QString listTitle; // LISTENTITEL of the printed list
};

// The caption of the run's progress dialog, the same in all three windows.
inline const QString kSearchProgressCaption = QStringLiteral("Einträge suchen für ein Suchwort ");

// The controls the handlers work on, taken from the generated form.
struct KeywordSearchControls
{
    std::vector<SINGLELINEEDIT *> words; // SWORT1 ... SWORTn
    RADIOBUTTON *allButton;              // ALLEBUTTON
    RADIOBUTTON *clubButton;             // VEREINBUTTON
    FIXEDTEXT *clubLabel;                // the fixed text above the club list
    COMBOBOX *clubs;                     // MVEREIN
    PUSHBUTTON *searchButton;            // SUCHENBUTTON
    PUSHBUTTON *printButton;             // PSHPRINT
    BBROWSER *grid;                      // MITGLIEDBBROWSER
};

// The handlers of the three windows. Not a window itself: KeywordSearchWindowOf puts it
// beside the generated form, and the window's handler table routes to it.
class KeywordSearchWindow
{
public:
    KeywordSearchWindow(DTAWINDOW &window, const KeywordSearchVariant &variant, KeywordSearchControls controls);
    virtual ~KeywordSearchWindow();
    KeywordSearchWindow(const KeywordSearchWindow &) = delete;
    KeywordSearchWindow &operator=(const KeywordSearchWindow &) = delete;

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

    const KeywordSearchVariant &variant() const { return m_variant; }
    // TRUE while this window holds the work-table lock.
    bool holdsWorkTable() const { return m_workLock.held(); }

protected:
    // The caption, hyperlabel and icon of `variant`, the server, and the modality.
    static void setUpWindow(DTAWINDOW &window, const char *templateName, const KeywordSearchVariant &variant,
                            DBSERVER *server);
    // The window's own close: gives the work table back, closes the window through
    // `closeWindow`, then the list server.
    void closeSearch(const std::function<void()> &closeWindow);

private:
    // The club choice over the window's controls.
    framework::ClubChoice clubChoice() const;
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
    std::string workTablePath() const;
    // The warning that another window or workstation has the work table.
    void showWorkTableInUse();
    void showTableError(const QString &text);

    DTAWINDOW &m_window;
    KeywordSearchVariant m_variant;
    KeywordSearchControls m_controls;
    std::shared_ptr<MITHILF> m_list;
    bool m_settingUp = false; // SETUP's own preselection of a club resets nothing
    // Held while the window is open; the rows it filled go when it closes.
    framework::HeldBy<data::WorkTableLock> m_workLock;
};

// A keyword search window on its generated form: SWORT1 ... SWORTn are the word edits the
// form has, and the fixed text after the words' own labels names the club list.
template <class Form> class KeywordSearchWindowOf : public Form, public KeywordSearchWindow
{
public:
    static const gui::HandlerTable &classHandlers()
    {
        static const gui::HandlerTable table(&Form::classHandlers(),
                                             {
                                                 {"SETUP", gui::on(&KeywordSearchWindow::SETUP)},
                                                 {"BUTTONCLICK", gui::on(&KeywordSearchWindow::BUTTONCLICK)},
                                                 {"LISTBOXSELECT", gui::on(&KeywordSearchWindow::LISTBOXSELECT)},
                                                 {"EDITCHANGE", gui::on(&KeywordSearchWindow::EDITCHANGE)},
                                                 {"EDITFOCUSCHANGE", gui::on(&KeywordSearchWindow::EDITFOCUSCHANGE)},
                                                 {"SUCHENBUTTON", gui::on(&KeywordSearchWindow::SUCHENBUTTON)},
                                                 {"SUCHALLE", gui::on(&KeywordSearchWindow::SUCHALLE)},
                                                 {"SUCHVEREIN", gui::on(&KeywordSearchWindow::SUCHVEREIN)},
                                                 {"PSHPRINT", gui::on(&KeywordSearchWindow::PSHPRINT)},
                                                 {"ADRESSEN2", gui::on(&KeywordSearchWindow::ADRESSEN2)},
                                                 {"PSHCANCEL", gui::on(&KeywordSearchWindow::PSHCANCEL)},
                                             });
        return table;
    }
    const gui::HandlerTable &handlers() const override { return classHandlers(); }
    void CLOSE(EVENT &event) override
    {
        closeSearch([this, &event] { Form::CLOSE(event); });
    }

protected:
    // Builds the form, caption and icon; binds `server` when one is given (the shell gives
    // none); then makes the window modal among the shell's children.
    KeywordSearchWindowOf(WINDOW *owner, const KeywordSearchVariant &variant, DBSERVER *server)
        : Form(owner), KeywordSearchWindow(*this, variant, controlsOf(*this))
    {
        setUpWindow(*this, Form::kTemplate, variant, server);
    }

private:
    // Static: called while the core is being built, when only the form is complete.
    static KeywordSearchControls controlsOf(KeywordSearchWindowOf &w)
    {
        KeywordSearchControls c{{w.m_SWORT1}, w.m_ALLEBUTTON,   w.m_VEREINBUTTON, nullptr,
                                w.m_MVEREIN,  w.m_SUCHENBUTTON, w.m_PSHPRINT,     w.m_MITGLIEDBBROWSER};
        if constexpr (requires { w.m_SWORT3; }) {
            c.words.insert(c.words.end(), {w.m_SWORT2, w.m_SWORT3});
            c.clubLabel = w.m_FESTERTEXT4;
        } else if constexpr (requires { w.m_SWORT2; }) {
            c.words.push_back(w.m_SWORT2);
            c.clubLabel = w.m_FESTERTEXT3;
        } else {
            c.clubLabel = w.m_FESTERTEXT2;
        }
        return c;
    }
};

} // namespace members
