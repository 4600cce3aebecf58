// The report windows' common part: one work table (GEBLIST, MITHILF or BEITHILF) shown in a
// sub form (ALTABSUBFORM, KASSIERSUBFORM, SCHULDENSUBFORM ...) in the form's sub-form place,
// a search button whose run fills it, print buttons over what it holds, and the
// cancel button that empties it and ends the window. The run takes the table through
// framework::WorkTableRun: the window holds the table's lock from its first run until it
// closes, so another window or workstation that wants the same table is told it is in use,
// and rows are emptied only by the window that filled them.
#pragma once

#include "framework/dtawindow.h"
#include "framework/heldresource.h"
#include "framework/worktablerun.h"
#include "lists/reportsubforms.h"
#include "platform/gui/handlertable.h"

#include <functional>
#include <memory>
#include <vector>

class CONTROL;
class PUSHBUTTON;

namespace lists {

enum class WorkTable { GebList, MitHilf, BeitHilf };

struct ReportVariant
{
    WorkTable table;
    bool emptiesOnClose = true; // the street report keeps its rows when closed
    bool printsAtOpen = false;  // the print buttons are enabled before any run
};

// Makes the sub form in the place `placeId` of `host`, over `server`.
using SubFormMaker = std::function<std::unique_ptr<DTAWINDOW>(WINDOW *host, int placeId, DBSERVER *server)>;

struct ReportControls
{
    CONTROL *subFormPlace;   // where the sub form goes (null: the street report has none)
    SubFormMaker subForm;    // the sub form's class
    PUSHBUTTON *addressList; // ADRESSBUTTON
    PUSHBUTTON *labels;      // ETIKETBUTTON
};

class ReportWindow
{
public:
    ReportWindow(DTAWINDOW &window, ReportVariant variant, ReportControls controls);
    virtual ~ReportWindow();
    ReportWindow(const ReportWindow &) = delete;
    ReportWindow &operator=(const ReportWindow &) = delete;

    // Opens the work table in the sub form (once; the window does it
    // when it is built, so it shows the table's rows without a SETUP); the print buttons as
    // the variant says. A table that does not open is reported, and the window's buttons
    // then do nothing but close it.
    void openList();
    // One run: the in-use message when another holder has the table; otherwise the table
    // emptied, `fill` on it, committed; a failure is reported and leaves the table empty.
    // The grid shows the result and the print buttons are enabled after a whole run.
    bool runFill(const std::function<dbf::Status(DBSERVER &work)> &fill);
    // Prints what this window filled with `print` (nothing when it filled nothing yet or
    // its last run failed).
    void printFilled(const std::function<void()> &print);
    // Empties the table (when this window filled it) and ends the window.
    void CANCELBUTTON();
    // The window's close: empties the table when the variant says so and this window
    // filled it, gives the lock back and closes the grid's table after `closeWindow`.
    void closeReport(const std::function<void()> &closeWindow);

    bool holdsWorkTable() const { return m_run.held(); }
    // The work table's rows as the sub form shows them.
    DBSERVER *list() const { return m_list.get(); }
    // The sub form; null before openList or in the street report.
    DTAWINDOW *subForm() const { return m_subForm.get(); }

private:
    std::shared_ptr<DBSERVER> openWorkTable() const;
    void refreshGrid();
    void showPrintButtons(bool enabled);
    void showError(const QString &text);

    DTAWINDOW &m_window;
    ReportVariant m_variant;
    ReportControls m_controls;
    std::shared_ptr<DBSERVER> m_list;
    // Declared after the table, so it is gone before the table it shows.
    std::unique_ptr<DTAWINDOW> m_subForm;
    // Held while the window is open; a variant that empties on close leaves the table then.
    framework::HeldBy<framework::WorkTableRun> m_run;
    bool m_filled = false;  // the last run of this window went through
    bool m_leaving = false; // "Abbrechen": the rows go when the window closes, whatever the variant
};

// A report window on its generated form. Builds the form, applies caption, label and icon,
// attaches a server given; the subclass adds its presets and handlers.
template <class SubForm> SubFormMaker subFormOf()
{
    return [](WINDOW *host, int placeId, DBSERVER *server) -> std::unique_ptr<DTAWINDOW> {
        return std::make_unique<SubForm>(host, placeId, server);
    };
}

template <class Form> class ReportWindowOf : public Form, public ReportWindow
{
public:
    static const gui::HandlerTable &classHandlers()
    {
        static const gui::HandlerTable table(&Form::classHandlers(),
                                             {
                                                 {"CANCELBUTTON", gui::on(&ReportWindow::CANCELBUTTON)},
                                             });
        return table;
    }
    const gui::HandlerTable &handlers() const override { return classHandlers(); }
    void CLOSE(EVENT &event) override
    {
        closeReport([this, &event] { Form::CLOSE(event); });
    }

protected:
    ReportWindowOf(WINDOW *owner, DBSERVER *server, ReportVariant variant)
        : Form(owner), ReportWindow(*this, std::move(variant), controlsOf(*this))
    {
        if (server)
            this->USE(server);
        openList();
    }

private:
    // Static: called while the core is being built, when only the form is complete.
    static ReportControls controlsOf(ReportWindowOf &w)
    {
        ReportControls c{nullptr, {}, w.m_ADRESSBUTTON, w.m_ETIKETBUTTON};
        if constexpr (requires { w.m_ALTABSUBFORM; })
            c = {w.m_ALTABSUBFORM, subFormOf<ALTABSUBFORM>(), c.addressList, c.labels};
        if constexpr (requires { w.m_ALTBISSUBFORM; })
            c = {w.m_ALTBISSUBFORM, subFormOf<ALTBISSUBFORM>(), c.addressList, c.labels};
        if constexpr (requires { w.m_ALTVONBISSUBFORM; })
            c = {w.m_ALTVONBISSUBFORM, subFormOf<ALTVONBISSUBFORM>(), c.addressList, c.labels};
        if constexpr (requires { w.m_KASSIERSUBFORM; })
            c = {w.m_KASSIERSUBFORM, subFormOf<KASSIERSUBFORM>(), c.addressList, c.labels};
        if constexpr (requires { w.m_SCHULDENSUBFORM; })
            c = {w.m_SCHULDENSUBFORM, subFormOf<SCHULDENSUBFORM>(), c.addressList, c.labels};
        return c;
    }
};

} // namespace lists
