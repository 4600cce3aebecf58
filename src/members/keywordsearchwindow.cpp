/*
 * Holds the behaviour of a keyword search window, which hands over its controls and a variant with
 * its texts. SETUP opens the work table as m_list for the grid and has to come first. A search
 * claims the work table, fills it through table objects of its own and then refreshes the grid.
 * Changing the club choice empties the list again where the lock allows it, so rows found for one
 * choice do not stand under another. The search and print buttons follow the same cycle: a
 * finished search enables printing, a reset enables searching.
 */
#include "members/keywordsearchwindow.h"

#include "core/globalstore.h"
#include "data/membertables.h"
#include "data/records.h"
#include "data/referencetables.h"
#include "framework/listdialog.h"
#include "framework/runstep.h"
#include "framework/searchbrowser.h"
#include "framework/worktablerun.h"
#include "members/keywordsearch.h"
#include "platform/grid/bbrowser.h"
#include "platform/grid/bdatacolumn.h"
#include "platform/gui/edits.h"
#include "platform/gui/listcontrols.h"
#include "platform/gui/textbox.h"
#include "platform/gui/textcontrols.h"
#include "platform/runtime/strings.h"
#include "print/standardpapier.h"
#include "shell/resourceclasses.h"

#include <QFileInfo>
#include <QFontMetrics>

#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <algorithm>

namespace members {

namespace {

// The order counts: SETUP marks columns 1 and 2, surname and first name, by their position.
constexpr framework::BrowseColumn kColumns[] = {
    {"NAME", "Nachname", 100, "", 0, 0, ""},   {"VORNAME", "Vorname", 100, "", 0, 0, ""},
    {"ANREDE", "Anrede", 50, "", 0, 0, ""},    {"GEBDAT", "Geboren", 60, "", 0, 0, ""},
    {"STRASSE", "Strasse", 150, "", 0, 0, ""}, {"PLZ", "Plz", 50, "", 0, 0, ""},
    {"ORT", "Wohnort", 100, "", 0, 0, ""},     {"FUNKTION", "Funktion", 100, "", 0, 0, ""},
};

const QString kBoxCaption = QStringLiteral("Achtung");

// A name other than FINDENICON gives the SUCHWORTICON, so the window gets an icon in either case.
std::shared_ptr<::ICON> iconNamed(const QString &name)
{
    if (name == QLatin1String("FINDENICON"))
        return std::make_shared<FINDENICON>();
    return std::make_shared<SUCHWORTICON>();
}

bool isBlank(const QString &text)
{
    return rt::ALLTRIM(text).isEmpty();
}

} // namespace

// The window is held by reference and must outlive this object. The callback given to the lock
// empties the work table and uses that window for its pointer and its error box, so the window
// must still stand whenever the lock calls it.
KeywordSearchWindow::KeywordSearchWindow(DTAWINDOW &window, const KeywordSearchVariant &variant,
                                         KeywordSearchControls controls)
    : m_window(window), m_variant(variant), m_controls(std::move(controls)),
      m_workLock(window, [this](data::WorkTableLock &) { deleteAllRows(); })
{
}

KeywordSearchWindow::~KeywordSearchWindow() = default;

// Works on its arguments alone and needs neither the controls nor an open work table. A null
// server leaves the window unbound.
void KeywordSearchWindow::setUpWindow(DTAWINDOW &window, const char *templateName, const KeywordSearchVariant &variant,
                                      DBSERVER *server)
{
    window.CAPTION(variant.caption);
    window.HYPERLABEL(std::make_shared<::HYPERLABEL>(rt::Symbol(templateName), variant.caption));
    window.ICON(iconNamed(variant.iconName));
    if (server)
        window.USE(server);
    window.SETMODAL(true);
}

void KeywordSearchWindow::SETUP()
{
    m_list = std::make_shared<MITHILF>();
    if (!m_list->USED()) {
        showTableError(m_list->ERRORMESSAGE());
        // Dropped so that closeSearch does not try to close a table that never opened.
        m_list.reset();
        m_window.ENDWINDOW();
        return;
    }
    // Without the tag the list shows the work table in record order.
    static_cast<void>(m_list->SETORDER(rt::Value(QStringLiteral("Mithilf"))));
    m_window.CENTER();
    static_cast<void>(framework::useColumns(*m_controls.grid, m_list, kColumns)); // refused: no rows
    m_window.SETNONRESIZE(false);

    // The grid is not told of the moves and scope changes from here to RESETNOTIFICATION; it is
    // redrawn once at the end.
    m_list->SUSPENDNOTIFICATION();
    static_cast<void>(m_list->GOTOP()); // an empty or unreadable list shows no rows
    // The given width suits the old system font; ours needs more for the year to show.
    if (BDATACOLUMN *born = m_controls.grid->GETCOLUMN(QStringLiteral("GEBDAT"))) {
        const int needed = m_controls.grid->widget()->fontMetrics().horizontalAdvance(QStringLiteral("00.00.0000"));
        born->WIDTH(std::max(born->WIDTH(), needed + 10));
    }
    // As in the member browsers: the columns of the name order stand out.
    framework::markColumns(*m_controls.grid, int(std::size(kColumns)), 1, 2);
    {
        // Filling the list and choosing its first entry can raise the same events as a choice by
        // the user. The flag makes LISTBOXSELECT and EDITCHANGE ignore them; otherwise they would
        // call resetList and delete rows while the window is still being built.
        m_settingUp = true;
        VEREINE clubs;
        if (clubs.USED())
            m_controls.clubs->FILLUSING(clubs, rt::Symbol("NAME"), rt::Symbol("NAME"));
        m_controls.clubs->CURRENTITEMNO(1);
        data::closeRead(clubs);
        m_settingUp = false;
    }
    m_controls.allButton->PRESSED(true);
    clubChoice().show(false);
    m_list->ORDERSCOPE(0);
    m_list->ORDERSCOPE(1);
    m_list->RESETNOTIFICATION();

    m_controls.grid->SELECTIONSET(rt::Symbol("SINGLE"), 0, 1);
    m_controls.grid->CURRENTMODE(BCURRENTMODE_ROW);
    // Blanks rather than an empty text: EDITFOCUSCHANGE selects a field of blanks, so typing
    // replaces them. A field left like this is trimmed to an empty word, which narrows nothing.
    for (SINGLELINEEDIT *edit : m_controls.words)
        edit->TEXTVALUE(rt::SPACE(8));
    if (!m_controls.words.empty())
        m_controls.words.front()->SETFOCUS();
    refreshGrid();
}

framework::ClubChoice KeywordSearchWindow::clubChoice() const
{
    return {m_controls.allButton, m_controls.clubButton, m_controls.clubLabel, m_controls.clubs};
}

void KeywordSearchWindow::BUTTONCLICK(CONTROLEVENT &event)
{
    // showFor tells whether the click concerned the choice between all members and one club; other
    // clicks leave the list alone.
    if (!clubChoice().showFor(event))
        return;
    resetList();
}

void KeywordSearchWindow::LISTBOXSELECT(CONTROLEVENT &event)
{
    if (event.CONTROL() == m_controls.clubs && !m_settingUp)
        resetList();
}

void KeywordSearchWindow::EDITCHANGE(CONTROLEVENT &event)
{
    if (event.CONTROL() != m_controls.clubs || m_settingUp)
        return;
    // A club typed into the list's edit part is a new choice like a selection, so the list
    // never stands under another club's title. The text of the selected entry is the
    // selection's own echo.
    const int n = m_controls.clubs->CURRENTITEMNO();
    // With n = 0 no entry is selected, so the text was typed and counts as a new choice.
    if (n > 0 && m_controls.clubs->GETITEM(n) == m_controls.clubs->TEXTVALUE())
        return;
    resetList();
}

void KeywordSearchWindow::EDITFOCUSCHANGE(EDITFOCUSCHANGEEVENT &event)
{
    auto *edit = dynamic_cast<SINGLELINEEDIT *>(event.CONTROL());
    if (!event.GOTFOCUS() || !edit ||
        std::find(m_controls.words.begin(), m_controls.words.end(), edit) == m_controls.words.end())
        return;
    // Goes on only for a field holding nothing but blanks. An empty field has nothing to select,
    // and a typed word keeps its caret.
    if (!isBlank(edit->TEXTVALUE()) || edit->TEXTVALUE().isEmpty())
        return;
    // After the edit's own focus handling, which puts the caret at the start.
    QPointer<QWidget> w(edit->widget());
    // The lambda runs later from the event loop. By then the edit may be gone, which w shows, or
    // may hold a word, so the text is tested again.
    QTimer::singleShot(0, edit->widget(), [edit, w] {
        if (w && isBlank(edit->TEXTVALUE()))
            edit->SELECTALL();
    });
}

void KeywordSearchWindow::SUCHENBUTTON()
{
    if (m_controls.allButton->PRESSED())
        SUCHALLE();
    if (m_controls.clubButton->PRESSED())
        SUCHVEREIN();
}

void KeywordSearchWindow::SUCHALLE()
{
    runSearch(std::nullopt);
}

void KeywordSearchWindow::SUCHVEREIN()
{
    runSearch(m_controls.clubs->VALUE().toString());
}

// Describes the search as a RunSpec (check, claim on the work table, service) and lets runStep
// carry it out. The words are read from the edits beforehand, so later typing does not change a
// search under way.
void KeywordSearchWindow::runSearch(const std::optional<QString> &club)
{
    QStringList texts;
    for (const SINGLELINEEDIT *edit : m_controls.words)
        texts << edit->TEXTVALUE();
    const QStringList words = searchWords(texts);
    // A blank club is not taken as a search over all members; the check below refuses it with a
    // message.
    const bool clubMissing = club && isBlank(*club);
    framework::RunSpec spec;
    spec.caption = kBoxCaption;
    spec.check = [clubMissing]() -> QString {
        return clubMissing ? QStringLiteral("Bitte wählen Sie einen Verein aus.") : QString();
    };
    spec.claim = [this] { return takeWorkTable(); };
    spec.progressCaption = kSearchProgressCaption;
    // A search that the check refuses needs no total, so the members are not counted for it.
    spec.progressTotal = clubMissing ? 0 : data::recordCount<MITGLIED>();
    spec.buttons = {m_controls.searchButton};
    // The lambda refers to locals of this method and may run only until runStep returns. It opens
    // both tables anew, so walking and appending do not move the record on which the grid's m_list
    // stands.
    spec.service = [&](framework::RerunChoice, framework::RunProgress &progress) {
        SearchRunResult result;
        MITGLIED membersTable;
        MITHILF work;
        if (!membersTable.USED())
            result.status = membersTable.STATUS();
        else if (!work.USED())
            result.status = work.STATUS();
        else
            result = runKeywordSearch(membersTable, work, words, club,
                                      [&progress](const QString &surname) { progress.step(progressText(surname)); });
        // The run committed or reported its work; the member table was only read.
        data::closeRead(work);
        data::closeRead(membersTable);
        framework::RunOutcome outcome;
        if (!result.status.isOk())
            outcome.failure = dbf::germanMessage(result.status);
        return outcome;
    };
    switch (framework::runStep(m_window, spec)) {
    case framework::RunEnd::Refused:
    case framework::RunEnd::Declined:
        return; // nothing ran: the run step left the button as it was
    case framework::RunEnd::Failed:
        // A list cut short would pass for the whole result: it goes, and the search may be
        // repeated.
        deleteAllRows(false);
        m_controls.printButton->DISABLE();
        refreshGrid();
        return;
    case framework::RunEnd::Done:
        break;
    }
    // The buttons change places for the finished list; resetList changes them back.
    m_controls.searchButton->DISABLE();
    refreshGrid();
    m_controls.printButton->ENABLE();
}

void KeywordSearchWindow::PSHPRINT()
{
    // Rows under this window's own lock are its own result and may be printed. Without that lock,
    // printing is refused only while another holder has the table, since the rows could then
    // belong to that job.
    if (!holdsWorkTable() && data::WorkTableLock::heldElsewhere(workTablePath())) {
        showWorkTableInUse();
        return;
    }
    // With the club button pressed the club follows after a blank: the title "Liste" and the club
    // "SV Nord" give "Liste SV Nord".
    QString title = m_variant.listTitle;
    if (m_controls.clubButton->PRESSED())
        title += QLatin1Char(' ') + m_controls.clubs->VALUE().toString();
    SETGLOBAL(rt::Symbol("LISTENTITEL"), rt::Value(title));
    ADRESSEN2();
}

// Takes the title from the global LISTENTITEL, so PSHPRINT has to set it before the call.
void KeywordSearchWindow::ADRESSEN2()
{
    // By class name: the address list belongs to the lists subsystem.
    static_cast<void>(framework::runPrintForm(QStringLiteral("PRNADRESSEN2"),
                                              GETGLOBAL(rt::Symbol("LISTENTITEL")).toString(), m_window.OWNER()));
}

void KeywordSearchWindow::PSHCANCEL()
{
    m_window.ENDWINDOW();
}

void KeywordSearchWindow::closeSearch(const std::function<void()> &closeWindow)
{
    // The window goes first, because its grid reads from m_list for as long as it stands.
    closeWindow();
    // The table is free for packing as soon as the window is gone.
    if (m_list)
        data::closeRead(*m_list); // only read by the grid
}

void KeywordSearchWindow::resetList()
{
    m_controls.searchButton->ENABLE();
    m_controls.printButton->DISABLE();
    // There are three cases. Under its own lock the window deletes at once. If the table is free,
    // a lock is taken that lasts until the end of this if statement, so the deletion runs under
    // it. If another holder has the table, its rows stay untouched and only the grid is redrawn.
    if (holdsWorkTable()) {
        deleteAllRows();
    } else if (auto lock = data::WorkTableLock::acquire(workTablePath())) {
        // Nobody holds the table: what it holds is no running job's.
        deleteAllRows();
    }
    refreshGrid();
}

void KeywordSearchWindow::refreshGrid()
{
    m_controls.grid->REDRAW();
    m_controls.grid->REFRESH();
}

// Serves as the claim of a run. The lambda clears what an earlier search left, because the run
// only appends and would otherwise add its hits to the old ones; FALSE reports that clearing
// failed.
bool KeywordSearchWindow::takeWorkTable()
{
    return framework::takeWorkTable(m_window, m_workLock, workTablePath(), kBoxCaption, [this] {
        if (deleteAllRows())
            return true;
        refreshGrid(); // the rows the refused delete left
        return false;
    });
}

// Returns TRUE when the table was emptied. With `report` FALSE a failure shows no box and is seen
// only in the result. The grid is not redrawn here; that is left to the callers.
bool KeywordSearchWindow::deleteAllRows(bool report)
{
    m_window.POINTER(std::make_shared<UHRCURSOR>());
    const std::optional<QString> error = framework::emptyWorkTable<MITHILF>();
    // Set back before the error box, so that the box does not appear under the waiting pointer.
    m_window.POINTER(std::make_shared<::POINTER>(PointerKind::Arrow));
    if (error && report)
        showTableError(*error);
    return !error;
}

// The claim, the test for another holder and the message all take the path from here, so they mean
// the same file.
std::string KeywordSearchWindow::workTablePath() const
{
    return framework::workTablePathOf<MITHILF>(m_list.get());
}

void KeywordSearchWindow::showWorkTableInUse()
{
    // The message names the file only, without its folder.
    WARNINGBOX(&m_window, kBoxCaption,
               data::workTableInUseText(QFileInfo(QString::fromStdString(workTablePath())).fileName()))
        .SHOW();
}

void KeywordSearchWindow::showTableError(const QString &text)
{
    ERRORBOX(&m_window, text).SHOW();
}

} // namespace members
