/*
 * Stores a single donation receipt for the donor chosen in a grid, and prints it or an earlier
 * one. SETUP opens a donor server and a receipt server and relates them over LFD_NR_PER, so the
 * receipt grid follows the donor record. PSHSUCHEN stores a receipt for the donor then current,
 * remembers its record number and enables "Drucken", which choosing another donor disables again.
 * Both print buttons put a record number into the global STATWERT8 and meet in QUITTUNG02. The
 * message SPENDQUIT tells other windows of a new receipt, and CLOSE takes the relation apart
 * before closing the servers.
 */
#include "donors/dtaspendquitsolo.h"

#include "core/gettoken.h"
#include "core/globalstore.h"
#include "data/donationtables.h"
#include "data/donortables.h"
#include "data/records.h"
#include "donors/prnquittung.h"
#include "donors/yearlyreceipts.h"
#include "framework/formbinding.h"
#include "framework/searchbrowser.h"
#include "platform/grid/bbrowser.h"
#include "platform/gui/shellwindow.h"
#include "platform/gui/statusbar.h"
#include "platform/gui/textbox.h"
#include "platform/gui/windowclasses.h"
#include "platform/runtime/strings.h"
#include "shell/mitwindow.h"

namespace {

const bool kRegistered = gui::registerWindowClassOf<DTASPENDQUITSOLO>("DTASPENDQUITSOLO");

const QString kCaption = QStringLiteral("Spendenquittung für einen Spender erstellen");

// The person fields show the current donor; nothing typed into them is read back.
const framework::FormBinding &personBinding()
{
    // showDonor blanks the same ten controls when there is no donor. A field added here must be
    // added there as well, or it would go on showing the previous donor.
    static const framework::FormBinding b("SPENDER", {{"NAME", "NAME"},
                                                      {"VORNAME", "VORNAME"},
                                                      {"PLZ", "PLZ"},
                                                      {"ORT", "ORT"},
                                                      {"STRASSE", "STRASSE"},
                                                      {"TELEFON", "TELEFON"},
                                                      {"KONTONR", "KONTONR"},
                                                      {"BLZ", "BLZ"},
                                                      {"MITNUMMER", "MITNUMMER"},
                                                      {"VEREIN", "VEREIN"}});
    return b;
}

// The columns name Spname here and Quitper below, the same orders that SETUP selects on the two
// servers.
constexpr framework::BrowseColumn kDonorColumns[] = {
    {"NAME", "Nachname", 100, "Spname", 1, 2, ""},
    {"VORNAME", "Vorname", 100, "Spname", 1, 2, ""},
    {"ORT", "Wohnort", 130, "Spname", 1, 2, ""},
};
constexpr framework::BrowseColumn kReceiptColumns[] = {
    {"SPEJAHR", "Jahr", 60, "Quitper", 0, 0, ""},      {"SPENUM", "Nummer", 60, "Quitper", 0, 0, ""},
    {"ZUDATUM", "Am", 60, "Quitper", 0, 0, ""},        {"SPEDATUM", "Am", 60, "Quitper", 0, 0, ""},
    {"SPEBETRAG", "Betrag", 120, "Quitper", 0, 0, ""},
};

void showInStatusBar(WINDOW &w, const QString &text)
{
    w.showStatusMessage(text);
}

} // namespace

DTASPENDQUITSOLO::DTASPENDQUITSOLO(WINDOW *owner, int controlId) : form::DTASPENDQUITSOLO(owner, controlId)
{
    CAPTION(kCaption);
    WINDOWS_XP_LOOK(true);
    SETMODAL(true);
}

DTASPENDQUITSOLO::~DTASPENDQUITSOLO() = default;

const gui::HandlerTable &DTASPENDQUITSOLO::classHandlers()
{
    static const gui::HandlerTable table(
        &DTAWINDOW::classHandlers(),
        {
            {"SETUP", gui::on(&DTASPENDQUITSOLO::SETUP)},
            {"EDITCHANGE", gui::on(&DTASPENDQUITSOLO::EDITCHANGE)},
            {"ROWSELECT", gui::on(&DTASPENDQUITSOLO::ROWSELECT)},
            {"LISTBOXSELECT", gui::on(&DTASPENDQUITSOLO::LISTBOXSELECT)},
            {"PSHSUCHEN", gui::on(&DTASPENDQUITSOLO::PSHSUCHEN)},
            {"PSHPRINT", gui::on(&DTASPENDQUITSOLO::PSHPRINT)},
            {"PSHPRINT1", gui::on(&DTASPENDQUITSOLO::PSHPRINT1)},
            {"QUITTUNG02", gui::on(&DTASPENDQUITSOLO::QUITTUNG02)},
            {"PSHCANCEL", gui::on(&DTASPENDQUITSOLO::PSHCANCEL)},
            {"RECEIVEBROADCASTMESSAGE", gui::on(&DTASPENDQUITSOLO::RECEIVEBROADCASTMESSAGE)},
        });
    return table;
}

void DTASPENDQUITSOLO::SETUP()
{
    // While this is set EDITCHANGE returns at once; otherwise writing the search field below could
    // start a search. Both ways out of SETUP clear it again.
    m_settingUp = true;
    m_donors = std::make_shared<SPENDER>();
    m_receipts = std::make_shared<SPENDENQUITTUNG>();
    // If either table fails, both servers are dropped before ENDWINDOW, so that CLOSE and the
    // other handlers find null pointers and skip their work. The donor table's error is shown
    // first if both failed.
    if (!m_donors->USED() || !m_receipts->USED()) {
        ERRORBOX(this, m_donors->USED() ? m_receipts->ERRORMESSAGE() : m_donors->ERRORMESSAGE()).SHOW();
        m_donors.reset();
        m_receipts.reset();
        m_settingUp = false;
        ENDWINDOW();
        return;
    }
    // Without the tags (bags not yet built) both grids show record order.
    static_cast<void>(m_donors->SETORDER(rt::Value(QStringLiteral("Spname"))));
    // Reversing makes sense only once the order is in place. The descending Quitper order is what
    // puts the newest receipt at the top.
    if (m_receipts->SETORDER(rt::Value(QStringLiteral("Quitper"))))
        m_receipts->ORDERDESCEND({}, {}, rt::Value(true));
    CENTER();
    static_cast<void>(framework::useColumns(*m_MITGLIEDBBROWSER, m_donors, kDonorColumns)); // refused: no rows
    SETNONRESIZE(false);
    // Notifications are held back while the position, relation and scopes are set, so the grids do
    // not react to half-finished states. RESETNOTIFICATION ends this, and the single record-change
    // notice after it brings the grids up to date.
    m_donors->SUSPENDNOTIFICATION();
    static_cast<void>(m_donors->GOTOP()); // an empty table shows no rows
    static_cast<void>(framework::useColumns(*m_QUITTUNGBBROWSER, m_receipts, kReceiptColumns)); // refused: no rows
    // The receipt grid follows the donor: only that donor's receipts, newest first.
    static_cast<void>(m_donors->SETSELECTIVERELATION(m_receipts, rt::Value(rt::Symbol("LFD_NR_PER"))));
    // Both ends of the order's range (0 and 1) are called without a value, so the list starts out
    // unrestricted.
    m_donors->ORDERSCOPE(0);
    m_donors->ORDERSCOPE(1);
    m_donors->RESETNOTIFICATION();
    m_donors->NOTIFY(dbf::notify::kRecordChange);
    m_MITGLIEDBBROWSER->SELECTIONSET(rt::Symbol("SINGLE"), 0, 1);
    m_SLESUCHE->TEXTVALUE(rt::SPACE(8));
    m_SLESUCHE->SETFOCUS();
    m_MITGLIEDBBROWSER->REDRAW();
    m_MITGLIEDBBROWSER->REFRESH();
    refreshReceipts();
    showDonor();
    const rt::Date today = rt::Date::today();
    // Last year in four digits: opened in 2026, the form proposes the year 2025 and the number
    // 20250001.
    const QString lastYear = QStringLiteral("%1").arg(today.year() - 1, 4, 10, QLatin1Char('0'));
    m_SPENDJAHR->TEXTVALUE(lastYear);
    m_SPENDNUM->TEXTVALUE(lastYear + QStringLiteral("0001"));
    m_ZUTAG->VALUE(rt::Value(today));
    m_QUITTAG->VALUE(rt::Value(today));
    m_UNTERSCHR->TEXTVALUE(QStringLiteral("Falkenrot, Vorstand") + rt::SPACE(12));
    m_PSHPRINT->DISABLE();
    m_settingUp = false;
}

bool DTASPENDQUITSOLO::onDonor() const
{
    // True also guarantees that m_donors is set, so callers may dereference it without a test of
    // their own.
    return m_donors && framework::onLiveRecord(*m_donors);
}

void DTASPENDQUITSOLO::showDonor()
{
    if (!m_donors)
        return;
    if (onDonor()) {
        personBinding().read(*this, *m_donors);
    } else {
        // No donor (an empty table): the fields show nothing rather than the last one.
        for (CONTROL *c : std::initializer_list<CONTROL *>{m_NAME, m_VORNAME, m_PLZ, m_ORT, m_STRASSE, m_TELEFON,
                                                           m_KONTONR, m_BLZ, m_MITNUMMER, m_VEREIN})
            c->TEXTVALUE(QString());
    }
}

void DTASPENDQUITSOLO::refreshReceipts()
{
    // A broadcast can lead here although SETUP failed and dropped the servers, so a null pointer
    // is an ordinary case.
    if (!m_receipts)
        return;
    m_QUITTUNGBBROWSER->REDRAW();
    static_cast<void>(m_receipts->SKIP(0)); // re-reads the current receipt
    m_QUITTUNGBBROWSER->REFRESH();
}

void DTASPENDQUITSOLO::EDITCHANGE(CONTROLEVENT &event)
{
    // Other edit fields of the form can raise this event too; only the search field may move the
    // donor.
    if (event.CONTROL() != m_SLESUCHE || !m_donors || m_settingUp)
        return;
    m_searchText = rt::ALLTRIM(m_SLESUCHE->TEXTVALUE());
    if (!framework::searchTyped(*m_donors, m_searchText)) {
        showInStatusBar(*this, QStringLiteral("Spender nicht gefunden!"));
        return;
    }
    showInStatusBar(*this, QStringLiteral("Treffer"));
    showDonor();
    // The button stands for the receipt stored for the donor shown before. That receipt can still
    // be printed from the receipt grid.
    m_PSHPRINT->DISABLE();
}

void DTASPENDQUITSOLO::ROWSELECT(CONTROLEVENT &)
{
    // A row chosen in the receipt grid must not count as a new donor, so the donor grid has to be
    // the active one.
    if (!m_MITGLIEDBBROWSER->ISACTIVE() || !onDonor())
        return;
    // Keeps only the part of the caption before the first hyphen, so names replace each other
    // instead of piling up: "Titel - Anna Muster" gives "Titel", and the next donor is appended to
    // that. A hyphen inside kCaption would cut the title short.
    const QString title = rt::RTRIM(GETTOKEN(CAPTION(), 1, QStringLiteral("-")));
    CAPTION(title + QStringLiteral(" - ") + rt::RTRIM(m_donors->FIELDGET(rt::Value(rt::Symbol("VORNAME"))).toString()) +
            QStringLiteral(" ") + rt::RTRIM(m_donors->FIELDGET(rt::Value(rt::Symbol("NAME"))).toString()));
    showDonor();
    m_PSHPRINT->DISABLE();
}

void DTASPENDQUITSOLO::LISTBOXSELECT(CONTROLEVENT &)
{
    // No control of the window is a list: nothing to follow.
}

// The donor, the input and the receipts already held are checked before anything is stored, and
// each failed check leaves with its own message.
void DTASPENDQUITSOLO::PSHSUCHEN()
{
    if (!onDonor()) {
        WARNINGBOX(this, kCaption, QStringLiteral("Bitte wählen Sie einen Spender aus.")).SHOW();
        return;
    }
    donors::SingleReceiptInput input{m_SPENDJAHR->TEXTVALUE(), m_SPENDNUM->TEXTVALUE(), m_ZUTAG->VALUE().toDate(),
                                     m_QUITTAG->VALUE().toDate(), m_UNTERSCHR->TEXTVALUE()};
    QString problem;
    std::optional<donors::ReceiptEntry> entry = donors::checkSingleReceipt(input, &problem);
    if (!entry) {
        WARNINGBOX(this, kCaption, problem).SHOW();
        return;
    }
    // Reset before the attempt, so a failed or declined one leaves no earlier record number in the
    // global. m_storedReceipt keeps its value until a new receipt is stored.
    SETGLOBAL(rt::Symbol("STATWERT8"), rt::Value(0));
    const auto notStored = [this](const dbf::Status &why) {
        ERRORBOX(this, QStringLiteral("Die Spendenquittung wurde nicht gespeichert.\n") + dbf::germanMessage(why))
            .SHOW();
    };
    // The key comes from the donor record and not from a control, so text typed into the person
    // fields has no effect on it.
    const long long person = m_donors->FIELDGET(rt::Value(rt::Symbol("LFD_NR_PER"))).toNumber().toLongLong();
    dbf::Result<QStringList> held = donors::receiptNumbersOf(person, entry->year);
    if (!held) {
        notStored(held.status());
        return;
    }
    // Asked while nothing is locked, so no yearly run elsewhere waits for the answer; the
    // store checks again under the numbering lock and comes back when a receipt was added
    // meanwhile, to be asked about once more.
    dbf::Result<donors::SingleReceiptResult> stored = donors::SingleReceiptResult{};
    // known holds the numbers the user has been told about. Suppose it starts empty: no question
    // is asked and the store is tried. If 20240007 was added for this donor meanwhile, recno is
    // not above 0 and heldNow brings that number, so the next round asks about it before trying
    // again. The loop ends with a stored record, a failure or a declined question.
    for (QStringList known = *held;; known = stored->heldNow) {
        if (!known.isEmpty()) {
            const QString question =
                QStringLiteral(
                    "Für diesen Spender ist für das Jahr %1 schon eine Spendenquittung gespeichert (Nummer %2)."
                    "\nSoll trotzdem eine weitere erstellt werden?")
                    .arg(entry->year, known.join(QStringLiteral(", ")));
            // "Nein" is the preselected button, and any reply other than yes leaves without
            // storing.
            if (TEXTBOX(this, kCaption, question, BOXYESNO | BOXICONQUESTIONMARK | BUTTONDEFAULT2).SHOW() !=
                BOXREPLYYES)
                return;
        }
        stored = donors::issueSingleReceipt(*m_donors, *entry, known);
        if (!stored) {
            notStored(stored.status());
            return;
        }
        if (stored->recno > 0)
            break;
    }
    const long long recno = stored->recno;
    m_storedReceipt = recno;
    SETGLOBAL(rt::Symbol("STATWERT8"), rt::Value(recno));
    // The relation re-reads the donor's receipts; the new one comes first.
    static_cast<void>(m_donors->SKIP(0));
    refreshReceipts();
    // This window has already refreshed its own grid, so the broadcast serves the others. It is
    // sent only if the owner really is the shell window.
    if (auto *shell = dynamic_cast<MITWINDOW *>(OWNER()))
        shell->BROADCASTMESSAGE(this, rt::Symbol("SPENDQUIT"));
    m_PSHPRINT->ENABLE();
    // Compares without the blanks around the typed number, so they alone cause no message. With
    // 20240001 typed and 20240015 assigned, the box names both.
    if (stored->number != rt::ALLTRIM(entry->number))
        INFOBOX(this, kCaption,
                QStringLiteral("Für das Jahr %2 ist schon die Nummer %1 oder eine höhere vergeben; die "
                               "Spendenquittung erhielt die Nummer %3.")
                    .arg(rt::ALLTRIM(entry->number), entry->year, stored->number))
            .SHOW();
}

void DTASPENDQUITSOLO::PSHPRINT()
{
    // STATWERT8 is process-wide: the other receipt window, its reprint button or another
    // task may have set it since this window stored its receipt.
    if (m_storedReceipt > 0)
        SETGLOBAL(rt::Symbol("STATWERT8"), rt::Value(m_storedReceipt));
    QUITTUNG02();
}

void DTASPENDQUITSOLO::PSHPRINT1()
{
    if (!m_receipts || !framework::onLiveRecord(*m_receipts)) {
        WARNINGBOX(this, kCaption, QStringLiteral("Bitte wählen Sie eine Spendenquittung aus.")).SHOW();
        return;
    }
    // m_storedReceipt is left alone, so the other "Drucken" still means the receipt stored last in
    // this window.
    SETGLOBAL(rt::Symbol("STATWERT8"), rt::Value(m_receipts->RECNO()));
    QUITTUNG02();
}

void DTASPENDQUITSOLO::QUITTUNG02()
{
    // The form is passed no receipt here, so each caller has to set STATWERT8 first.
    printForm<PRNQUITTUNG02>(QStringLiteral("Spendenbescheinigung"), OWNER());
}

void DTASPENDQUITSOLO::PSHCANCEL()
{
    ENDWINDOW();
}

void DTASPENDQUITSOLO::RECEIVEBROADCASTMESSAGE(rt::Symbol message)
{
    // Re-reads the receipts without moving the donor, so the user's choice in the donor grid
    // stays.
    if (message == rt::Symbol("SPENDQUIT"))
        refreshReceipts();
}

void DTASPENDQUITSOLO::CLOSE(EVENT &event)
{
    form::DTASPENDQUITSOLO::CLOSE(event);
    // The relation is cleared while both servers are still open; closing the receipts first would
    // leave the donor server related to a closed one. The pointers are null when SETUP could not
    // open the tables.
    if (m_donors)
        static_cast<void>(m_donors->CLEARRELATION());
    // Only read by the grids: nothing to write when they close.
    if (m_receipts)
        data::closeRead(*m_receipts);
    if (m_donors)
        data::closeRead(*m_donors);
}
