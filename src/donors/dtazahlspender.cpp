/*
 * Lets the user list the donors without payment for a chosen period and then print that list. The
 * period radio, its edit and the club radios decide which search runs; search() checks them, takes
 * the work table, has it filled by findUnpaidDonors and then enables the print button. The rows
 * live in the table, not in this object: the grid reads them through m_list, while filling and
 * emptying go through SPENDERHILF objects of their own. The print form receives its title through
 * the global LISTENTITEL, which must be set before the form starts. Changing a radio empties the
 * list, so rows and title keep belonging together.
 */
#include "donors/dtazahlspender.h"

#include "core/globalstore.h"
#include "data/donortables.h"
#include "data/records.h"
#include "donors/periodchoice.h"
#include "donors/prnspenderliste01.h"
#include "donors/unpaiddonors.h"
#include "donors/yearlyreceipts.h"
#include "framework/runstep.h"
#include "framework/searchbrowser.h"
#include "framework/worktablerun.h"
#include "platform/dbf/dbfilespec.h"
#include "platform/grid/bbrowser.h"
#include "platform/grid/bdatacolumn.h"
#include "platform/gui/textbox.h"
#include "platform/gui/windowclasses.h"
#include "platform/runtime/strings.h"

#include <QFileInfo>

namespace {

// The initialiser runs during static initialisation and makes the class known under this name; the
// bool itself is not read.
const bool kRegistered = gui::registerWindowClassOf<DTAZAHLSPENDER>("DTAZAHLSPENDER");

// Shared by the window caption, the progress run and the message boxes, so a change here shows in
// each of them.
const QString kCaption = QStringLiteral("Liste der offenen Zahlungen eines Zeitpunktes");

constexpr framework::BrowseColumn kColumns[] = {
    {"NAME", "Nachname", 100, "", 0, 0, ""},   {"VORNAME", "Vorname", 80, "", 0, 0, ""},
    {"STRASSE", "Strasse", 100, "", 0, 0, ""}, {"PLZ", "Plz", 50, "", 0, 0, ""},
    {"ORT", "Wohnort", 100, "", 0, 0, ""},     {"TELEFON", "Telefon", 60, "", 0, 0, ""},
    {"BEITRAG", "Betrag", 60, "", 0, 0, ""},   {"ZAHLWEISE", "Zahlweise", 60, "", 0, 0, ""},
};

// Each title ends with a blank because PSHPRINT appends the period text directly. The text is
// UTF-8 (the ü needs two bytes), so it has to pass through QString::fromUtf8.
const char *titleOf(core::PeriodKind kind)
{
    switch (kind) {
    case core::PeriodKind::Month:
        return "Keine Zahlung für den Monat ";
    case core::PeriodKind::Quarter:
        return "Keine Zahlung für das Quartal ";
    case core::PeriodKind::HalfYear:
        return "Keine Zahlung für das Halbjahr ";
    case core::PeriodKind::Year:
        return "Keine Zahlung für das Jahr ";
    }
    return "";
}

} // namespace

DTAZAHLSPENDER::DTAZAHLSPENDER(WINDOW *owner, int controlId) : form::DTAZAHLSPENDER(owner, controlId)
{
    CAPTION(kCaption);
    WINDOWS_XP_LOOK(true);
}

DTAZAHLSPENDER::~DTAZAHLSPENDER() = default;

// Built once, on the first call, and linked to the table of DTAWINDOW. A handler that is to be
// reached by name needs an entry here; declaring the method is not enough.
const gui::HandlerTable &DTAZAHLSPENDER::classHandlers()
{
    static const gui::HandlerTable table(&DTAWINDOW::classHandlers(),
                                         {
                                             {"SETUP", gui::on(&DTAZAHLSPENDER::SETUP)},
                                             {"BUTTONCLICK", gui::on(&DTAZAHLSPENDER::BUTTONCLICK)},
                                             {"PSHSUCHEN", gui::on(&DTAZAHLSPENDER::PSHSUCHEN)},
                                             {"SUCHMONAT", gui::on(&DTAZAHLSPENDER::SUCHMONAT)},
                                             {"SUCHQUARTAL", gui::on(&DTAZAHLSPENDER::SUCHQUARTAL)},
                                             {"SUCHHALBJAHR", gui::on(&DTAZAHLSPENDER::SUCHHALBJAHR)},
                                             {"SUCHJAHR", gui::on(&DTAZAHLSPENDER::SUCHJAHR)},
                                             {"VEREINMONAT", gui::on(&DTAZAHLSPENDER::VEREINMONAT)},
                                             {"VEREINQUARTAL", gui::on(&DTAZAHLSPENDER::VEREINQUARTAL)},
                                             {"VEREINHALBJAHR", gui::on(&DTAZAHLSPENDER::VEREINHALBJAHR)},
                                             {"VEREINJAHR", gui::on(&DTAZAHLSPENDER::VEREINJAHR)},
                                             {"PSHPRINT", gui::on(&DTAZAHLSPENDER::PSHPRINT)},
                                             {"SPENDERLISTE01", gui::on(&DTAZAHLSPENDER::SPENDERLISTE01)},
                                             {"PSHCANCEL", gui::on(&DTAZAHLSPENDER::PSHCANCEL)},
                                         });
    return table;
}

// Opens the table before anything else, because the grid needs it. On failure m_list goes back to
// null and the window ends, so search() and CLOSE must cope with a null m_list.
void DTAZAHLSPENDER::SETUP()
{
    m_list = std::make_shared<SPENDERHILF>();
    if (!m_list->USED()) {
        ERRORBOX(this, m_list->ERRORMESSAGE()).SHOW();
        m_list.reset();
        ENDWINDOW();
        return;
    }
    // Without the tag (a bag not yet built) the grid shows record order.
    static_cast<void>(m_list->SETORDER(rt::Value(QStringLiteral("ShName"))));
    CENTER();
    SETNONRESIZE(false);
    static_cast<void>(framework::useColumns(*m_SPENDERBBROWSER, m_list, kColumns)); // refused: no rows
    // The move to the first row happens with notifications suspended; refreshGrid then brings the
    // grid up to date in one go.
    m_list->SUSPENDNOTIFICATION();
    static_cast<void>(m_list->GOTOP()); // an empty or unreadable list shows no rows
    m_list->RESETNOTIFICATION();
    refreshGrid();
    clubChoice().setUp();
    periodChoice().setUp();
}

// The period radios are asked first, and the club radios only when the event was not theirs. A
// click that neither recognises leaves the list and the print button untouched.
void DTAZAHLSPENDER::BUTTONCLICK(CONTROLEVENT &event)
{
    if (!periodChoice().chooseFor(event) && !clubChoice().showFor(event))
        return;
    resetList();
}

// Gives nullopt when no period radio is pressed; PSHSUCHEN and PSHPRINT then return without a
// message.
std::optional<core::PeriodKind> DTAZAHLSPENDER::pressedKind() const
{
    if (m_MONATBUTTON->PRESSED())
        return core::PeriodKind::Month;
    if (m_QUARTALBUTTON->PRESSED())
        return core::PeriodKind::Quarter;
    if (m_HALBBUTTON->PRESSED())
        return core::PeriodKind::HalfYear;
    if (m_JAHRBUTTON->PRESSED())
        return core::PeriodKind::Year;
    return std::nullopt;
}

// The switch covers the four kinds; the last return serves only a value outside the enumeration.
SINGLELINEEDIT *DTAZAHLSPENDER::editOf(core::PeriodKind kind) const
{
    switch (kind) {
    case core::PeriodKind::Month:
        return m_MONAT;
    case core::PeriodKind::Quarter:
        return m_QUARTAL;
    case core::PeriodKind::HalfYear:
        return m_HALBJAHR;
    case core::PeriodKind::Year:
        return m_JAHR;
    }
    return m_JAHR;
}

// Maps the two radio groups to one of eight handlers, which are also registered by name. Quarter
// with one club, for example, runs VEREINQUARTAL and so search(Quarter, true). With either group
// unset nothing happens.
void DTAZAHLSPENDER::PSHSUCHEN()
{
    const std::optional<core::PeriodKind> kind = pressedKind();
    if (!kind)
        return;
    const bool oneClub = m_VEREINBUTTON->PRESSED();
    if (!oneClub && !m_ALLEBUTTON->PRESSED())
        return;
    switch (*kind) {
    case core::PeriodKind::Month:
        oneClub ? VEREINMONAT() : SUCHMONAT();
        break;
    case core::PeriodKind::Quarter:
        oneClub ? VEREINQUARTAL() : SUCHQUARTAL();
        break;
    case core::PeriodKind::HalfYear:
        oneClub ? VEREINHALBJAHR() : SUCHHALBJAHR();
        break;
    case core::PeriodKind::Year:
        oneClub ? VEREINJAHR() : SUCHJAHR();
        break;
    }
}

void DTAZAHLSPENDER::SUCHMONAT()
{
    search(core::PeriodKind::Month, false);
}
void DTAZAHLSPENDER::SUCHQUARTAL()
{
    search(core::PeriodKind::Quarter, false);
}
void DTAZAHLSPENDER::SUCHHALBJAHR()
{
    search(core::PeriodKind::HalfYear, false);
}
void DTAZAHLSPENDER::SUCHJAHR()
{
    search(core::PeriodKind::Year, false);
}
void DTAZAHLSPENDER::VEREINMONAT()
{
    search(core::PeriodKind::Month, true);
}
void DTAZAHLSPENDER::VEREINQUARTAL()
{
    search(core::PeriodKind::Quarter, true);
}
void DTAZAHLSPENDER::VEREINHALBJAHR()
{
    search(core::PeriodKind::HalfYear, true);
}
void DTAZAHLSPENDER::VEREINJAHR()
{
    search(core::PeriodKind::Year, true);
}

// Common body of the eight search handlers. It describes the run to runStep as callbacks that
// share the local `request`: check fills it and the service reads it, so both depend on this stack
// frame while runStep works.
void DTAZAHLSPENDER::search(core::PeriodKind kind, bool oneClub)
{
    if (!m_list)
        return;
    donors::UnpaidSearch request{core::Period{}, std::nullopt};
    // A search fills only the work table this window holds: no run lock and no note.
    framework::RunSpec spec;
    spec.caption = kCaption;
    // An empty result means the input is accepted; other text is the reason for refusal. For all
    // donors request.club stays nullopt, while a club of nothing but blanks is refused.
    spec.check = [&]() -> QString {
        QString problem;
        const std::optional<core::Period> period = donors::checkSearchPeriod(kind, editOf(kind)->TEXTVALUE(), &problem);
        if (!period)
            return problem;
        request.period = *period;
        if (oneClub) {
            request.club = clubChoice().club();
            if (rt::ALLTRIM(*request.club).isEmpty())
                return QStringLiteral("Bitte wählen Sie einen Verein aus.");
        }
        return {};
    };
    // Returning false gives up the claim. Once the table is taken the grid is redrawn, so that it
    // does not go on showing rows of an earlier search.
    spec.claim = [this] {
        if (!takeWorkTable())
            return false;
        refreshGrid();
        return true;
    };
    spec.progressCaption = QStringLiteral("Zahlungen für einen Spender überprüfen ");
    // The bar's total is every donor record, while only the candidates advance it.
    spec.progressTotal = data::recordCount<SPENDER>();
    // Works on its own SPENDERHILF, so filling the table does not move the record position of
    // m_list. If the table cannot be opened, its status takes the place of the search result and
    // ends up as the failure text. The number found is not used.
    spec.service = [&request](framework::RerunChoice, framework::RunProgress &progress) {
        framework::RunOutcome outcome;
        SPENDERHILF work;
        const dbf::Result<long long> found =
            work.USED() ? donors::findUnpaidDonors(request, work, progress.callback()) : work.STATUS();
        data::closeRead(work); // committed per record or reported below
        if (!found)
            outcome.failure = dbf::germanMessage(found.status());
        return outcome;
    };
    const framework::RunEnd end = framework::runStep(*this, spec);
    // Emptying is asked for without a report, so an error there opens no message box of its own.
    if (end == framework::RunEnd::Failed) {
        // A list cut short would pass for the whole result: it goes.
        deleteAllRows(false);
        m_PSHPRINT->DISABLE();
        refreshGrid();
        return;
    }
    // Any other end leaves the grid position and the print button as they were.
    if (end != framework::RunEnd::Done)
        return;
    refreshGrid();
    static_cast<void>(m_list->GOTOP()); // the first donor by name; an empty list has none
    m_PSHPRINT->ENABLE();
}

// While this window holds the lock, the rows are its own. Without it, a lock held elsewhere means
// the rows may belong to another search, so printing is refused.
void DTAZAHLSPENDER::PSHPRINT()
{
    if (!holdsWorkTable() && data::WorkTableLock::heldElsewhere(workTablePath())) {
        showWorkTableInUse();
        return;
    }
    const std::optional<core::PeriodKind> kind = pressedKind();
    if (!kind)
        return;
    // With 2023 in the year edit and a club Nord the title becomes "Keine Zahlung für das Jahr
    // 2023 Nord"; for all donors the club part is absent.
    QString title = QString::fromUtf8(titleOf(*kind)) + editOf(*kind)->TEXTVALUE();
    if (m_VEREINBUTTON->PRESSED())
        title += QStringLiteral(" ") + clubChoice().club();
    SETGLOBAL(rt::Symbol("LISTENTITEL"), rt::Value(title));
    SPENDERLISTE01();
}

// Reads the title back from LISTENTITEL, so a direct call prints under the title stored last. The
// form gets this window's owner, not the window itself.
void DTAZAHLSPENDER::SPENDERLISTE01()
{
    printForm<PRNSPENDERLISTE01>(GETGLOBAL(rt::Symbol("LISTENTITEL")).toString(), OWNER());
}

void DTAZAHLSPENDER::PSHCANCEL()
{
    ENDWINDOW();
}

void DTAZAHLSPENDER::CLOSE(EVENT &event)
{
    form::DTAZAHLSPENDER::CLOSE(event);
    // The table is free for packing as soon as the window is gone.
    if (m_list)
        data::closeRead(*m_list); // only read by the grid
}

// There are three cases. A table held by this window is emptied and stays held; a free one is
// locked just for the length of the if statement; one held elsewhere keeps its rows. Printing is
// disabled in all three, until a search succeeds.
void DTAZAHLSPENDER::resetList()
{
    m_PSHPRINT->DISABLE();
    if (holdsWorkTable()) {
        deleteAllRows();
    } else if (auto lock = data::WorkTableLock::acquire(workTablePath())) {
        // Nobody holds the table: what it holds is no running search's.
        deleteAllRows();
    }
    refreshGrid();
}

void DTAZAHLSPENDER::refreshGrid()
{
    m_SPENDERBBROWSER->REDRAW();
    m_SPENDERBBROWSER->REFRESH();
}

bool DTAZAHLSPENDER::takeWorkTable()
{
    return framework::takeWorkTable(*this, m_workLock, workTablePath(), kCaption, [this] { return deleteAllRows(); });
}

// Returns true when the table was emptied. It is also the release action of m_workLock, where
// `report` keeps its default and an error is shown.
bool DTAZAHLSPENDER::deleteAllRows(bool report)
{
    const std::optional<QString> error = framework::emptyWorkTable<SPENDERHILF>();
    if (error && report)
        ERRORBOX(this, *error).SHOW();
    return !error;
}

std::string DTAZAHLSPENDER::workTablePath() const
{
    return framework::workTablePathOf<SPENDERHILF>(m_list.get());
}

// Shows only the file name: a path such as C:/data/x.dbf appears as x.dbf.
void DTAZAHLSPENDER::showWorkTableInUse()
{
    WARNINGBOX(this, kCaption, data::workTableInUseText(QFileInfo(QString::fromStdString(workTablePath())).fileName()))
        .SHOW();
}
