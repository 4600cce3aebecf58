/*
 * Shows members in one grid and, in a second, the bookings of the member the first stands on. The
 * constructor sets only the caption and the modal state; SETUP opens both tables, fills the grids
 * and ties the ledger to the member table by a selective relation, so moving among the members
 * changes the payments shown. The window keeps both tables in shared pointers until CLOSE undoes
 * the relation and lets them go.
 */
#include "dues/dtabeitragbrowser.h"

#include "data/duestables.h"
#include "data/membertables.h"
#include "platform/gui/textbox.h"
#include "platform/gui/windowclasses.h"

namespace {

const char *const kMemberFields[] = {"NAME", "VORNAME", "STRASSE", "PLZ", "ORT"};

// NAME and VORNAME share the order Miname, PLZ and ORT share MiOrt, so the two columns of a pair
// carry the same sort text.
const framework::BrowseColumn kMemberColumns[] = {
    {"NAME", "Nachname", 100, "Miname", 1, 2, "Sortiert nach Name!"},
    {"VORNAME", "Vorname", 80, "Miname", 1, 2, "Sortiert nach Name!"},
    {"STRASSE", "Strasse", 120, "MiStrass", 3, 3, "Sortiert nach Strasse!"},
    {"PLZ", "Plz", 50, "MiOrt", 4, 5, "Sortiert nach Ort!"},
    {"ORT", "Wohnort", 100, "MiOrt", 4, 5, "Sortiert nach Ort!"},
};

const framework::BrowseColumn kPaymentColumns[] = {
    {"BEITEURO", "Beitrag", 60, "", 0, 0, ""}, {"BEITOFFEN", "Offen", 60, "", 0, 0, ""},
    {"BEITBEZ", "Bezahlt", 60, "", 0, 0, ""},  {"BEZDAT", "Am", 60, "", 0, 0, ""},
    {"BEITJAHR", "Für", 120, "", 0, 0, ""},
};

const framework::BrowserTexts kTexts{"Sortiert nach Name!", "Treffer", "Mitglied nicht gefunden!"};

const QString kCaption = QStringLiteral("Beitragszahlungen zeigen");

const bool kRegistered = gui::registerWindowClassOf<DTABEITRAGBROWSER>("DTABEITRAGBROWSER");

} // namespace

DTABEITRAGBROWSER::DTABEITRAGBROWSER(WINDOW *owner, int controlId, DBSERVER *server, const rt::Value &)
    : BrowserWindow(owner, controlId)
{
    CAPTION(kCaption);
    HYPERLABEL(std::make_shared<::HYPERLABEL>(rt::Symbol("_DTABEITRAGBROWSER_RZ"), kCaption, kCaption));
    // A server passed in is bound to the window alone; both grids run on the tables SETUP opens.
    if (server)
        USE(server);
    SETMODAL(true);
}

const gui::HandlerTable &DTABEITRAGBROWSER::handlers() const
{
    static const gui::HandlerTable table(
        &classHandlers(), {
                              {"SETUP", gui::on(&DTABEITRAGBROWSER::SETUP)},
                              {"RECEIVEBROADCASTMESSAGE", gui::on(&DTABEITRAGBROWSER::RECEIVEBROADCASTMESSAGE)},
                          });
    return table;
}

framework::BrowseColumns DTABEITRAGBROWSER::memberColumns()
{
    return kMemberColumns;
}

void DTABEITRAGBROWSER::SETUP()
{
    CENTER();
    auto ledger = std::make_shared<BEITRAG>();
    if (!ledger->USED()) {
        ERRORBOX(this, ledger->ERRORMESSAGE()).SHOW();
        ENDWINDOW();
        return;
    }
    // A member's bookings share the key; read backwards the newest comes first.
    static_cast<void>(ledger->SETORDER(rt::Value(QStringLiteral("Beitper")))); // a bag without it: record order
    ledger->ORDERDESCEND({}, {}, rt::Value(true));

    QStringList names;
    for (const char *f : kMemberFields)
        names << QString::fromLatin1(f);
    m_members = std::make_shared<MITGLIED>();
    // On failure the emptied m_members makes CLOSE skip the relation, and m_ledger is not yet set,
    // so the local pointer gives up the ledger on return.
    if (!m_browser.open({m_MITGLIEDBBROWSER, m_SLESUCHEN, m_TXTINFO}, m_members, names, kMemberColumns, kTexts)) {
        m_members.reset();
        return;
    }
    SETNONRESIZE(false);
    m_MITGLIEDBBROWSER->GRID(std::make_shared<BGRID>(2));
    // From here the ledger outlives SETUP; the two error exits below leave both pointers set for
    // CLOSE to release.
    m_ledger = ledger;
    if (!framework::useColumns(*m_BEITRAGBBROWSER, m_ledger, kPaymentColumns)) {
        ERRORBOX(this, QStringLiteral("Die Tabelle der Beiträge enthält nicht alle Felder, die dieses Fenster zeigt."))
            .SHOW();
        ENDWINDOW();
        return;
    }
    // The relation looks up the member's LFD_NR_PER in the ledger's current order, so Beitper has
    // to be set before this: a member numbered 17 sees only the bookings with key 17.
    if (!m_members->SETSELECTIVERELATION(rt::ObjectRef(m_ledger), rt::Value(rt::Symbol("LFD_NR_PER")))) {
        ERRORBOX(this, m_members->ERRORMESSAGE()).SHOW();
        ENDWINDOW();
        return;
    }
    m_BEITRAGBBROWSER->SELECTIONSET(rt::Symbol("SINGLE"), 0, 1);
    m_MITGLIEDBBROWSER->REDRAW();
    m_MITGLIEDBBROWSER->REFRESH();
    m_BEITRAGBBROWSER->REDRAW();
    m_BEITRAGBBROWSER->REFRESH();
    m_SLESUCHEN->TEXTVALUE(QStringLiteral("        "));
    m_SLESUCHEN->SETFOCUS();
    m_PSHEDIT->HIDE();
    m_PSHNEU->HIDE();
    m_PSHDELETE->HIDE();
}

void DTABEITRAGBROWSER::CLOSE(EVENT &event)
{
    // The relation refers to the ledger, so it is cleared while both tables are still held;
    // m_members is null when SETUP stopped early.
    if (m_members)
        m_members->CLEARRELATION();
    m_ledger.reset();
    m_members.reset();
    BrowserWindow::CLOSE(event);
}
