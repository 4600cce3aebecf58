/*
 * Runs the search window over ledger bookings. SETUP ties the grid to the work table and fills the
 * choices; runSearch copies matching ledger rows into that table through servers of its own;
 * CASHBUTTON then passes the selected booking on through three globals. m_list, the server behind
 * the grid, is null when the work table could not be opened, so handlers that touch it test it
 * first. Rows are deleted only by a window that holds the work-table lock or has just acquired it.
 */
#include "dues/duessearchwindow.h"

#include "core/globalstore.h"
#include "data/duestables.h"
#include "data/records.h"
#include "data/referencetables.h"
#include "dues/duesfields.h"
#include "dues/duespayment.h"
#include "dues/quarterbooking.h"
#include "framework/opendialog.h"
#include "framework/runstep.h"
#include "framework/searchbrowser.h"
#include "framework/worktablerun.h"
#include "platform/grid/bdatacolumn.h"
#include "platform/gui/edits.h"
#include "platform/gui/listcontrols.h"
#include "platform/gui/shellwindow.h"
#include "platform/gui/statusbar.h"
#include "platform/gui/textbox.h"
#include "platform/gui/textcontrols.h"
#include "platform/runtime/strings.h"
#include "shell/resourceclasses.h"

#include <QFileInfo>

namespace dues {

namespace {

constexpr framework::BrowseColumn kColumns[] = {
    {"NAME", "Nachname", 90, "Beithilf", 1, 2, ""},       {"VORNAME", "Vorname", 90, "Beithilf", 1, 2, ""},
    {"BEITEURO", "Beitrag", 60, "Beithilf", 1, 2, ""},    {"KASSIERER", "Kassierer ", 50, "Beithilf", 1, 2, ""},
    {"BEITOFFEN", "Offen", 80, "Beithilf", 1, 2, ""},     {"BEITBEZ", "Bezahlt", 50, "Beithilf", 1, 2, ""},
    {"BEZDAT", "Am", 80, "Beithilf", 1, 2, ""},           {"BEITJAHR", "Für", 80, "Beithilf", 1, 2, ""},
    {"ZAHLWEISE", "Zahlweise", 56, "Beithilf", 1, 2, ""},
};

} // namespace

// The callback given to m_workLock runs as the lock is given back, so the rows are deleted while
// the table is still this window's. It reads m_emptyOnClose, which is declared before m_workLock
// and is therefore still alive if the lock goes only during destruction.
DuesSearchWindow::DuesSearchWindow(DTAWINDOW &window, DuesSearchVariant variant, DuesSearchControls controls)
    : m_window(window), m_variant(std::move(variant)), m_controls(controls),
      m_workLock(window, [this](data::WorkTableLock &) {
          if (m_emptyOnClose)
              deleteAllRows();
      })
{
}

DuesSearchWindow::~DuesSearchWindow() = default;

// An entry number above 0 means an entry is chosen, and its value is taken even when it is empty.
// The typed text counts only when no entry is chosen.
QString DuesSearchWindow::comboText(const COMBOBOX &combo)
{
    if (combo.CURRENTITEMNO() > 0)
        return combo.VALUE().toString();
    return combo.TEXTVALUE();
}

void DuesSearchWindow::SETUP()
{
    m_window.CENTER();
    m_list = std::make_shared<BEITHILF>();
    if (!m_list->USED()) {
        ERRORBOX(&m_window, m_list->ERRORMESSAGE()).SHOW();
        // Reset before the window ends, so a handler that still runs finds a null m_list and
        // returns.
        m_list.reset();
        m_window.ENDWINDOW();
        return;
    }
    // Notifications are held back while order, columns and scope change, so the grid does not
    // follow each half-finished step.
    m_list->SUSPENDNOTIFICATION();
    static_cast<void>(m_list->SETORDER(rt::Value(QStringLiteral("Beithilf"))));   // else record order
    static_cast<void>(framework::useColumns(*m_controls.grid, m_list, kColumns)); // refused: no rows
    // Scopes 0 and 1 are the lower and upper limit of the order; without a value each is cleared,
    // so the grid can reach every row.
    m_list->ORDERSCOPE(0);
    m_list->ORDERSCOPE(1);
    static_cast<void>(m_list->GOTOP()); // an empty work table shows no rows
    m_list->RESETNOTIFICATION();
    m_controls.grid->SELECTIONSET(rt::Symbol("SINGLE"), 0, 1);

    // Filling and preselecting the combo boxes can raise LISTBOXSELECT. Without this flag, opening
    // the payment-change window would run resetList and delete work rows.
    m_settingUp = true;
    {
        VEREINE clubs;
        if (clubs.USED())
            m_controls.clubs->FILLUSING(clubs, rt::Symbol("NAME"), rt::Symbol("NAME"));
        data::closeRead(clubs);
        m_controls.clubs->CURRENTITEMNO(1);
    }
    {
        KASSIERER cashiers;
        if (cashiers.USED())
            m_controls.cashiers->FILLUSING(cashiers, rt::Symbol("KASSIERER"), rt::Symbol("KASSIERER"));
        data::closeRead(cashiers);
        m_controls.cashiers->CURRENTITEMNO(1);
    }
    m_settingUp = false;
    if (m_controls.allButton) {
        m_controls.allButton->PRESSED(true);
        clubChoice().show(false);
    }
    m_controls.changeButton->DISABLE();
    m_controls.quarter->TEXTVALUE(currentQuarterText(rt::Date::today()));
    if (!m_variant.caption.isEmpty())
        m_window.CAPTION(m_variant.caption);
    refreshGrid();
}

// Without radio buttons the search is limited to the club in the combo box. With them the pressed
// one decides. Only std::nullopt means every club; a blank club text is passed on as a club to be
// matched.
void DuesSearchWindow::SCHULDBUTTON()
{
    if (!m_controls.allButton) {
        runSearch(comboText(*m_controls.clubs));
        return;
    }
    if (m_controls.allButton->PRESSED())
        SCHULDALLE();
    if (m_controls.clubButton->PRESSED())
        SCHULDVEREIN();
}

void DuesSearchWindow::SCHULDALLE()
{
    runSearch(std::nullopt);
}

void DuesSearchWindow::SCHULDVEREIN()
{
    runSearch(comboText(*m_controls.clubs));
}

// Describes the run as callbacks and lets framework::runStep drive them. The lambdas hold
// references to locals of this method, which works because runStep returns only with the final
// result.
void DuesSearchWindow::runSearch(const std::optional<QString> &club)
{
    if (!m_list)
        return;
    const std::optional<core::Period> quarter = parseQuarter(m_controls.quarter->TEXTVALUE());
    framework::RunSpec spec;
    spec.caption = QStringLiteral("Achtung");
    // The service dereferences quarter without a test of its own, so it relies on this check
    // refusing a text that could not be parsed.
    spec.check = [&quarter]() -> QString { return quarter ? QString() : quarterInputProblem(); };
    spec.claim = [this] { return takeWorkTable(); };
    if (quarter) {
        spec.progressCaption =
            QStringLiteral(" Beiträge für ") + QString::fromStdString(quarter->text()) + QStringLiteral(" suchen ");
        // collectDues reports progress for every ledger row, matching or not, so the total is the
        // ledger's record count and not the number of hits.
        spec.progressTotal = data::recordCount<BEITRAG>();
    }
    spec.buttons = {m_controls.searchButton, m_controls.changeButton, m_controls.closeButton};
    spec.service = [&](framework::RerunChoice, framework::RunProgress &progress) {
        const DuesSearch search{*quarter, comboText(*m_controls.cashiers), club, m_variant.openOnly};
        DuesSearchResult result;
        // The run opens its own servers, so scanning and appending do not move the record m_list
        // stands on. If both tables fail to open, the ledger's status is the one reported.
        BEITRAG ledger;
        BEITHILF work;
        if (!ledger.USED() || !work.USED())
            result.status = !ledger.USED() ? ledger.STATUS() : work.STATUS();
        else
            result = collectDues(ledger, work, search, progress.callback());
        data::closeRead(work); // the run committed or reported its rows
        data::closeRead(ledger);
        framework::RunOutcome outcome;
        if (!result.status.isOk())
            outcome.failure = dbf::germanMessage(result.status);
        return outcome;
    };
    switch (framework::runStep(m_window, spec)) {
    case framework::RunEnd::Refused:
    case framework::RunEnd::Declined:
        // Nothing ran: the run step left the buttons as they were.
        if (!quarter)
            m_controls.quarter->SETFOCUS();
        return;
    // Emptying runs with report off, so a failure to delete adds no box of its own.
    case framework::RunEnd::Failed:
        // A list cut short would pass for the whole result.
        deleteAllRows(false);
        m_controls.changeButton->DISABLE();
        refreshGrid();
        return;
    case framework::RunEnd::Done:
        break;
    }
    static_cast<void>(m_list->GOTOP()); // the grid starts on the first row found
    refreshGrid();
    // Stays off until another club or cashier is chosen or the list is reset, so the same search
    // is not simply repeated over its own result.
    m_controls.searchButton->DISABLE();
}

void DuesSearchWindow::CASHBUTTON()
{
    if (!m_list || !framework::onLiveRecord(*m_list))
        return; // no booking chosen: nothing to hand over
    // The row number alone would not identify the booking, because a work row can be reused by
    // another window. The person number and KLIENT2 go along so the payment can be tied to the
    // booking itself.
    SETGLOBAL(rt::Symbol("AKTRECNO"), rt::Value(m_list->RECNO()));
    SETGLOBAL(rt::Symbol("AKTPERNUM"), m_list->FIELDGET(fieldSym("LFD_NR_PER")));
    SETGLOBAL(rt::Symbol("AKTKLIENT2"), m_list->FIELDGET(fieldSym("KLIENT2")));
    // The dialog belongs to this window's owner; only a window without an owner becomes the parent
    // itself.
    WINDOW *shell = m_window.OWNER() ? m_window.OWNER() : &m_window;
    framework::openDialogOfClass(shell, m_variant.dialogClass, "SETUP", {});
}

void DuesSearchWindow::CLOSEBUTTON()
{
    m_emptyOnClose = true; // the lock's giving back empties the table first
    m_window.ENDWINDOW();
}

void DuesSearchWindow::closeSearch(const std::function<void()> &closeWindow)
{
    // The window closes before the server does, so the grid is not left drawing from a closed
    // table.
    closeWindow();
    if (m_list)
        data::closeRead(*m_list); // only read by the grid
}

void DuesSearchWindow::EDITCHANGE(CONTROLEVENT &event)
{
    if (event.CONTROL() != m_controls.nameSearch || !m_list)
        return;
    // After a hit m_list stands on the record found, which is why the names can be read from it
    // below. After a miss the caption keeps the name of the last hit.
    const bool hit = framework::searchTyped(*m_list, m_controls.nameSearch->TEXTVALUE());
    m_window.showStatusMessage(hit ? QStringLiteral("Treffer") : QStringLiteral("Mitglied nicht gefunden!"));
    if (hit)
        m_controls.info->CAPTION(QStringLiteral("Mitglied ") + rt::ALLTRIM(text(*m_list, "VORNAME")) +
                                 QLatin1Char(' ') + rt::ALLTRIM(text(*m_list, "NAME")));
}

// With radio buttons a new choice empties the list at once; without them it only enables the
// search and leaves the rows in place until the next run.
void DuesSearchWindow::LISTBOXSELECT(CONTROLEVENT &event)
{
    if (m_settingUp || (event.CONTROL() != m_controls.clubs && event.CONTROL() != m_controls.cashiers))
        return;
    if (m_controls.allButton)
        resetList();
    else
        m_controls.searchButton->ENABLE();
}

framework::ClubChoice DuesSearchWindow::clubChoice() const
{
    return {m_controls.allButton, m_controls.clubButton, m_controls.clubLabel, m_controls.clubs};
}

void DuesSearchWindow::BUTTONCLICK(CONTROLEVENT &event)
{
    // The open-dues window has no club choice.
    if (!m_controls.allButton || !clubChoice().showFor(event))
        return;
    resetList();
}

void DuesSearchWindow::RECEIVEBROADCASTMESSAGE(rt::Symbol message)
{
    if (message == rt::Symbol("BEITHILF") && m_list)
        refreshGrid();
}

// There are three cases: this window holds the lock and deletes; nobody holds it, and a lock taken
// just for the deletion covers it; or another window holds it, and the rows stay. The buttons are
// reset and the grid is redrawn in each case.
void DuesSearchWindow::resetList()
{
    m_controls.searchButton->ENABLE();
    m_controls.changeButton->DISABLE();
    if (holdsWorkTable()) {
        deleteAllRows();
    } else if (auto lock = data::WorkTableLock::acquire(workTablePath())) {
        deleteAllRows(); // nobody holds the table: what it holds is no running job's
    }
    refreshGrid();
}

void DuesSearchWindow::refreshGrid()
{
    m_controls.grid->REDRAW();
    m_controls.grid->REFRESH();
}

// The lambda passes on whether the emptying succeeded; deleteAllRows has by then shown its own
// error box.
bool DuesSearchWindow::takeWorkTable()
{
    return framework::takeWorkTable(m_window, m_workLock, workTablePath(), QStringLiteral("Achtung"),
                                    [this] { return deleteAllRows(); });
}

// Takes no lock itself, so the caller must hold the work-table lock. Returns true when the table
// was emptied; `report` decides only whether an error is shown.
bool DuesSearchWindow::deleteAllRows(bool report)
{
    const std::optional<QString> error = framework::emptyWorkTable<BEITHILF>();
    if (error && report)
        ERRORBOX(&m_window, *error).SHOW();
    return !error;
}

std::string DuesSearchWindow::workTablePath() const
{
    return framework::workTablePathOf<BEITHILF>(m_list.get());
}

} // namespace dues
