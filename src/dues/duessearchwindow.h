// The handlers of the open-dues window DTAOFFENBEIT and the payment-change window DTASTORNO,
// written once over the controls their two forms share: the search of a quarter's bookings
// into the work table BEITHILF (dues::collectDues), the grid over it with a name search, and
// "Ändern", which hands the chosen booking to the payment dialog.
//
// BEITHILF is one file for every window and workstation. A search takes the work-table
// lock, and the window keeps it until it closes; rows are deleted only under that lock (or
// when nobody holds the table), so no window empties a job another one is running.
#pragma once

#include "data/worktablelock.h"
#include "framework/clubchoice.h"
#include "framework/dtawindow.h"
#include "framework/heldresource.h"
#include "platform/grid/bbrowser.h"
#include "platform/gui/handlertable.h"

#include <functional>
#include <memory>
#include <optional>

class BEITHILF;
class COMBOBOX;
class FIXEDTEXT;
class PUSHBUTTON;
class RADIOBUTTON;
class SINGLELINEEDIT;

namespace dues {

struct DuesSearchControls
{
    SINGLELINEEDIT *quarter;    // MDATUM1
    COMBOBOX *cashiers;         // SKASSIERER
    COMBOBOX *clubs;            // MVEREIN
    FIXEDTEXT *clubLabel;       // FESTERTEXT4
    PUSHBUTTON *searchButton;   // SCHULDBUTTON
    PUSHBUTTON *changeButton;   // CASHBUTTON
    PUSHBUTTON *closeButton;    // CLOSEBUTTON
    SINGLELINEEDIT *nameSearch; // SLESUCHEN
    FIXEDTEXT *info;            // TXTINFO
    BBROWSER *grid;             // the grid over BEITHILF
    RADIOBUTTON *allButton;     // ALLEBUTTON; null in the open-dues window
    RADIOBUTTON *clubButton;    // VEREINBUTTON; null in the open-dues window
};

// What tells the two windows apart besides their forms.
struct DuesSearchVariant
{
    bool openOnly;           // list only bookings with more than 0.10 open
    const char *dialogClass; // the payment dialog "Ändern" opens
    QString caption;         // the window caption after SETUP (empty: the form's)
};

class DuesSearchWindow
{
public:
    DuesSearchWindow(DTAWINDOW &window, DuesSearchVariant variant, DuesSearchControls controls);
    virtual ~DuesSearchWindow();
    DuesSearchWindow(const DuesSearchWindow &) = delete;
    DuesSearchWindow &operator=(const DuesSearchWindow &) = delete;

    void SETUP();
    // "Suchen": the open bookings of the club, or (with the radio buttons) all bookings of
    // every club or of the chosen one.
    void SCHULDBUTTON();
    void SCHULDALLE();
    void SCHULDVEREIN();
    // "Ändern": hands the grid's booking to the payment dialog; nothing on an empty grid.
    void CASHBUTTON();
    // "Zurück": empties the work table this window filled, then closes.
    void CLOSEBUTTON();
    void EDITCHANGE(CONTROLEVENT &event);
    void LISTBOXSELECT(CONTROLEVENT &event);
    void BUTTONCLICK(CONTROLEVENT &event);
    void RECEIVEBROADCASTMESSAGE(rt::Symbol message);

    bool holdsWorkTable() const { return m_workLock.held(); }
    BEITHILF *workTable() const { return m_list.get(); }

protected:
    // The window's own close (frame or "Zurück"): gives the lock back, closes the window
    // through `closeWindow`, then the grid's server. Rows stay for a close by the frame.
    void closeSearch(const std::function<void()> &closeWindow);

private:
    void runSearch(const std::optional<QString> &club);
    bool takeWorkTable();
    bool deleteAllRows(bool report = true);
    // The search button enabled, "Ändern" disabled and the list emptied (payment change).
    void resetList();
    // The club choice over the window's controls.
    framework::ClubChoice clubChoice() const;
    void refreshGrid();
    std::string workTablePath() const;
    static QString comboText(const COMBOBOX &combo);

    DTAWINDOW &m_window;
    DuesSearchVariant m_variant;
    DuesSearchControls m_controls;
    std::shared_ptr<BEITHILF> m_list;
    bool m_emptyOnClose = false;                       // "Zurück": the rows go with the lock
    framework::HeldBy<data::WorkTableLock> m_workLock; // while the window is open
    bool m_settingUp = false;
};

// A dues search window on its generated form.
template <class Form> class DuesSearchWindowOf : public Form, public DuesSearchWindow
{
public:
    static const gui::HandlerTable &classHandlers()
    {
        static const gui::HandlerTable table(
            &Form::classHandlers(),
            {
                {"SETUP", gui::on(&DuesSearchWindow::SETUP)},
                {"SCHULDBUTTON", gui::on(&DuesSearchWindow::SCHULDBUTTON)},
                {"SCHULDALLE", gui::on(&DuesSearchWindow::SCHULDALLE)},
                {"SCHULDVEREIN", gui::on(&DuesSearchWindow::SCHULDVEREIN)},
                {"CASHBUTTON", gui::on(&DuesSearchWindow::CASHBUTTON)},
                {"CLOSEBUTTON", gui::on(&DuesSearchWindow::CLOSEBUTTON)},
                {"EDITCHANGE", gui::on(&DuesSearchWindow::EDITCHANGE)},
                {"LISTBOXSELECT", gui::on(&DuesSearchWindow::LISTBOXSELECT)},
                {"BUTTONCLICK", gui::on(&DuesSearchWindow::BUTTONCLICK)},
                {"RECEIVEBROADCASTMESSAGE", gui::on(&DuesSearchWindow::RECEIVEBROADCASTMESSAGE)},
            });
        return table;
    }
    const gui::HandlerTable &handlers() const override { return classHandlers(); }
    void CLOSE(EVENT &event) override
    {
        closeSearch([this, &event] { Form::CLOSE(event); });
    }

protected:
    DuesSearchWindowOf(WINDOW *owner, int controlId, DBSERVER *server, DuesSearchVariant variant)
        : Form(owner, controlId), DuesSearchWindow(*this, std::move(variant), controlsOf(*this))
    {
        if (server)
            this->USE(server);
        this->SETMODAL(true);
        this->CENTER();
    }

private:
    // Static: called while the core is being built, when only the form is complete.
    static DuesSearchControls controlsOf(DuesSearchWindowOf &w)
    {
        DuesSearchControls c{w.m_MDATUM1,      w.m_SKASSIERER, w.m_MVEREIN,     w.m_FESTERTEXT4,
                             w.m_SCHULDBUTTON, w.m_CASHBUTTON, w.m_CLOSEBUTTON, w.m_SLESUCHEN,
                             w.m_TXTINFO,      nullptr,        nullptr,         nullptr};
        if constexpr (requires { w.m_STORNOBBROWSER; }) {
            c.grid = w.m_STORNOBBROWSER;
            c.allButton = w.m_ALLEBUTTON;
            c.clubButton = w.m_VEREINBUTTON;
        } else {
            c.grid = w.m_OFFENBEITBBROWSER;
        }
        return c;
    }
};

} // namespace dues
