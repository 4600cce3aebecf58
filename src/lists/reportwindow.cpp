#include "lists/reportwindow.h"

#include "data/duestables.h"
#include "data/geblist.h"
#include "data/membertables.h"
#include "data/records.h"
#include "framework/runstep.h"
#include "platform/grid/bbrowser.h"
#include "platform/grid/bdatacolumn.h"
#include "platform/gui/textbox.h"
#include "platform/gui/textcontrols.h"
#include "shell/resourceclasses.h"

namespace lists {

ReportWindow::ReportWindow(DTAWINDOW &window, ReportVariant variant, ReportControls controls)
    : m_window(window), m_variant(std::move(variant)), m_controls(controls),
      m_run(window, [this](framework::WorkTableRun &run) {
          if (m_list && (m_variant.emptiesOnClose || m_leaving))
              static_cast<void>(run.leave(*m_list)); // what cannot be deleted goes with the next run
      })
{
}

ReportWindow::~ReportWindow() = default;

std::shared_ptr<DBSERVER> ReportWindow::openWorkTable() const
{
    switch (m_variant.table) {
    case WorkTable::GebList:
        return std::make_shared<GEBLIST>();
    case WorkTable::MitHilf:
        return std::make_shared<MITHILF>();
    case WorkTable::BeitHilf:
        return std::make_shared<BEITHILF>();
    }
    return nullptr;
}

void ReportWindow::openList()
{
    if (m_list)
        return;
    m_list = openWorkTable();
    if (!m_list || !m_list->USED()) {
        // The window stays without a table: its search and print buttons do nothing.
        showError(m_list ? m_list->ERRORMESSAGE() : QString());
        m_list.reset();
        return;
    }
    showPrintButtons(m_variant.printsAtOpen);
    if (!m_controls.subFormPlace || !m_controls.subForm)
        return;
    static_cast<void>(m_list->GOTOP()); // an empty or unreadable list shows no rows
    m_subForm = m_controls.subForm(&m_window, m_controls.subFormPlace->CONTROLID(), m_list.get());
    m_subForm->SHOW();
    refreshGrid(); // the rows once the sub form is in place
}

bool ReportWindow::runFill(const std::function<dbf::Status(DBSERVER &work)> &fill)
{
    if (!m_list)
        return false;
    // No run lock and no note: the window holds its work table, and a run that fails leaves
    // it empty. What the run found or why it failed is told below, once the grid shows it.
    framework::RunSpec spec;
    spec.caption = QStringLiteral("Achtung");
    spec.check = [this]() -> QString {
        return m_run.inUseElsewhere(*m_list) ? framework::WorkTableRun::inUseText(*m_list) : QString();
    };
    dbf::Status status;
    spec.service = [&](framework::RerunChoice, framework::RunProgress &) {
        m_list->SUSPENDNOTIFICATION();
        status = m_run.run(*m_list, fill);
        m_list->RESETNOTIFICATION();
        return framework::RunOutcome{};
    };
    if (framework::runStep(m_window, spec) == framework::RunEnd::Refused)
        return false;
    refreshGrid();
    if (!status.isOk()) {
        // The run left the table empty: the buttons no longer offer the earlier result.
        m_filled = false;
        showPrintButtons(m_variant.printsAtOpen);
        if (status.code() == dbf::Code::Locked)
            WARNINGBOX(&m_window, QStringLiteral("Achtung"), framework::WorkTableRun::inUseText(*m_list)).SHOW();
        else
            showError(dbf::germanMessage(status));
        return false;
    }
    m_filled = true;
    showPrintButtons(true);
    return true;
}

void ReportWindow::showPrintButtons(bool enabled)
{
    for (PUSHBUTTON *b : {m_controls.addressList, m_controls.labels}) {
        if (!b)
            continue;
        if (enabled)
            b->ENABLE();
        else
            b->DISABLE();
    }
}

void ReportWindow::printFilled(const std::function<void()> &print)
{
    if (!m_list)
        return;
    // Rows this window did not fill belong to another job (or to nobody), and a failed run
    // left none: nothing is printed then.
    if (holdsWorkTable() && m_filled)
        print();
}

void ReportWindow::CANCELBUTTON()
{
    m_leaving = true; // the table goes with the lock as the window closes
    m_window.ENDWINDOW();
}

void ReportWindow::closeReport(const std::function<void()> &closeWindow)
{
    closeWindow();
    if (m_list)
        data::closeRead(*m_list); // the grid only read it
}

void ReportWindow::refreshGrid()
{
    if (DATABROWSER *browser = m_subForm ? m_subForm->BROWSER() : nullptr)
        browser->REFRESH();
}

void ReportWindow::showError(const QString &text)
{
    ERRORBOX(&m_window, text).SHOW();
}

} // namespace lists
