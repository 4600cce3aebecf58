/*
 * Shows donors and their donations in two linked grids. SETUP opens the donation table first, then
 * the donors, and ties them together through LFD_NR_PER, so the donor chosen on the left decides
 * the rows on the right. The buttons pass the donor on in the globals DRUCKAUSWAHL and AKTPERNUM
 * before they open a dialog by class name. A stored new donation comes back as the broadcast
 * EDITSPENDEN. The two table members are null before SETUP and after CLOSE, and the handlers test
 * them first.
 */
#include "donors/dtaspendenbrowser.h"

#include "core/globalstore.h"
#include "data/donationtables.h"
#include "data/donortables.h"
#include "platform/gui/textbox.h"
#include "platform/gui/windowclasses.h"
#include "platform/runtime/strings.h"

namespace {

const char *const kDonorFields[] = {"NAME", "VORNAME", "STRASSE", "PLZ", "ORT"};

// Name and Vorname share one order and one message, and so do Plz and Ort.
const framework::BrowseColumn kDonorColumns[] = {
    {"Name", "Nachname", 100, "Spname", 1, 2, "Sortiert nach Name!"},
    {"Vorname", "Vorname", 80, "SpName", 1, 2, "Sortiert nach Name!"},
    {"Strasse", "Strasse", 120, "SpStrass", 3, 3, "Sortiert nach Strasse!"},
    {"Plz", "Plz", 50, "SpOrt", 4, 5, "Sortiert nach Ort!"},
    {"Ort", "Wohnort", 100, "SpOrt", 4, 5, "Sortiert nach Ort!"},
};

// These columns are laid on the donation grid by setUpColumns in SETUP, outside the search browser
// that serves the donor grid.
const framework::BrowseColumn kDonationColumns[] = {
    {"Spendtag", "am", 60, "", 0, 0, ""},   {"Betrag", "Betrag", 60, "", 0, 0, ""},
    {"Monat", "Monat", 60, "", 0, 0, ""},   {"Viertel", "Quartal", 60, "", 0, 0, ""},
    {"Halb", "Halbjahr", 60, "", 0, 0, ""}, {"Jahr", "Jahr", 60, "", 0, 0, ""},
};

const framework::BrowserTexts kTexts{"Sortiert nach Name!", "Treffer", "Spender nicht gefunden!"};

const QString kCaption = QStringLiteral("Spendenzahlungen zeigen");

// Runs during static initialisation, so the window class is registered under its name before a
// window is opened by that name.
const bool kRegistered = gui::registerWindowClassOf<DTASPENDENBROWSER>("DTASPENDENBROWSER");

} // namespace

DTASPENDENBROWSER::DTASPENDENBROWSER(WINDOW *owner, int controlId) : BrowserWindow(owner, controlId)
{
    SETMODAL(true);
    CAPTION(kCaption);
    // The leading :: is needed: inside the class, plain HYPERLABEL means the method being called,
    // not the type.
    HYPERLABEL(std::make_shared<::HYPERLABEL>(rt::Symbol("_DTABEITRAGBROWSER_RZ"), kCaption, kCaption));
    m_FIXEDTEXT1->CAPTION(QStringLiteral("Suchen Spender"));
}

const gui::HandlerTable &DTASPENDENBROWSER::handlers() const
{
    // Built once, on the first call, and shared by all instances. CLOSE is not listed because it
    // is reached as a virtual override.
    static const gui::HandlerTable table(
        &classHandlers(), {
                              {"SETUP", gui::on(&DTASPENDENBROWSER::SETUP)},
                              {"PSHEDIT", gui::on(&DTASPENDENBROWSER::PSHEDIT)},
                              {"PSHNEU", gui::on(&DTASPENDENBROWSER::PSHNEU)},
                              {"RECEIVEBROADCASTMESSAGE", gui::on(&DTASPENDENBROWSER::RECEIVEBROADCASTMESSAGE)},
                          });
    return table;
}

framework::BrowseColumns DTASPENDENBROWSER::donorColumns()
{
    return kDonorColumns;
}

void DTASPENDENBROWSER::SETUP()
{
    // Held in a local until the donors are open as well, so an early return leaves m_donations
    // null.
    auto donations = std::make_shared<SPENDEN>();
    if (!donations->USED()) {
        ERRORBOX(this, donations->ERRORMESSAGE()).SHOW();
        ENDWINDOW();
        return;
    }
    // The donations of one donor share the key; read backwards they come newest first.
    static_cast<void>(donations->SETORDER(rt::Value(QStringLiteral("SpPersNr")))); // a bag without it: record order
    donations->ORDERDESCEND({}, {}, rt::Value(true));

    QStringList names;
    for (const char *f : kDonorFields)
        names << QString::fromLatin1(f);
    m_donors = std::make_shared<SPENDER>();
    // On failure m_donors goes back to null, which makes PSHEDIT and PSHNEU return at their first
    // test; the local donation table is released on return.
    if (!m_browser.open({m_MITGLIEDBBROWSER, m_SLESUCHEN, m_TXTINFO}, m_donors, names, kDonorColumns, kTexts)) {
        m_donors.reset();
        return;
    }
    m_MITGLIEDBBROWSER->GRID(std::make_shared<BGRID>(2));

    m_donations = donations;
    if (!m_BEITRAGBBROWSER->USE(m_donations, {},
                                {QStringLiteral("SPENDTAG"), QStringLiteral("BETRAG"), QStringLiteral("MONAT"),
                                 QStringLiteral("VIERTEL"), QStringLiteral("HALB"), QStringLiteral("JAHR")})) {
        ERRORBOX(this, QStringLiteral("Die Tabelle der Spenden enthält nicht alle Felder, die dieses Fenster zeigt."))
            .SHOW();
        ENDWINDOW();
        return;
    }
    // A selective relation finds the matching donations through their current order, so SpPersNr
    // has to be chosen before this call.
    if (!m_donors->SETSELECTIVERELATION(rt::ObjectRef(m_donations), rt::Value(rt::Symbol("LFD_NR_PER")))) {
        ERRORBOX(this, m_donors->ERRORMESSAGE()).SHOW();
        ENDWINDOW();
        return;
    }
    framework::setUpColumns(*m_BEITRAGBBROWSER, kDonationColumns);
    m_BEITRAGBBROWSER->SELECTIONSET(rt::Symbol("SINGLE"), 0, 1);
    // Both grids were attached before the relation existed, so they are drawn again now that it
    // limits the donations.
    m_MITGLIEDBBROWSER->REDRAW();
    m_MITGLIEDBBROWSER->REFRESH();
    m_BEITRAGBBROWSER->REDRAW();
    m_BEITRAGBBROWSER->REFRESH();
    m_SLESUCHEN->SETFOCUS();
}

// Callers must have checked m_donors. "Anna   " and "Berg   " give "Anna Berg".
QString DTASPENDENBROWSER::donorDisplayName()
{
    return rt::ALLTRIM(m_donors->FIELDGET(rt::Value(rt::Symbol("VORNAME"))).toString()) + QLatin1Char(' ') +
           rt::ALLTRIM(m_donors->FIELDGET(rt::Value(rt::Symbol("NAME"))).toString());
}

void DTASPENDENBROWSER::PSHEDIT()
{
    // Both tables must stand on a live record; for a donor without donations the last test ends
    // the call.
    if (!m_donors || !m_donations || !framework::onLiveRecord(*m_donors) || !framework::onLiveRecord(*m_donations))
        return;
    // Set before the dialog opens, because its SETUPEDIT reads the name from this global.
    SETGLOBAL(rt::Symbol("DRUCKAUSWAHL"), rt::Value(donorDisplayName()));
    // The dialog gets this window's own server, not a second one, so its changes go through the
    // table the grid shows.
    framework::openDialogOfClass(OWNER(), "DTASPENDENEDIT", "SETUPEDIT",
                                 {rt::Value(m_BEITRAGBBROWSER->CURRENTRECNO()), rt::Value(rt::ObjectRef(m_donations))});
}

void DTASPENDENBROWSER::PSHNEU()
{
    if (!m_donors || !framework::onLiveRecord(*m_donors))
        return;
    SETGLOBAL(rt::Symbol("DRUCKAUSWAHL"), rt::Value(donorDisplayName()));
    // The new dialog reads this number when it saves, not when it opens, so the global must keep
    // its value until then.
    SETGLOBAL(rt::Symbol("AKTPERNUM"), m_donors->FIELDGET(rt::Value(rt::Symbol("LFD_NR_PER"))));
    framework::openDialogOfClass(OWNER(), "DTASPENDENNEU", "SETUP");
}

// The new dialog appends through its own SPENDEN object, so this window's server has to be told to
// read again. The edit dialog sends no such message, as it writes through m_donations itself.
void DTASPENDENBROWSER::RECEIVEBROADCASTMESSAGE(rt::Symbol message)
{
    // A browser already closed leaves its grids and tables alone.
    if (message != rt::Symbol("EDITSPENDEN") || !m_donations || !m_BEITRAGBBROWSER->ISACTIVE())
        return;
    m_BEITRAGBBROWSER->REDRAW();
    m_BEITRAGBBROWSER->REFRESH();
    static_cast<void>(m_donations->SKIP(0)); // re-reads the current donation; a failure shows in the grid
    m_BEITRAGBBROWSER->REFRESH();
}

void DTASPENDENBROWSER::CLOSE(EVENT &event)
{
    // The relation refers to the donation table, so it is cleared before the references are
    // dropped. The null members then stop a broadcast that arrives later.
    if (m_donors)
        m_donors->CLEARRELATION();
    m_donations.reset();
    m_donors.reset();
    BrowserWindow::CLOSE(event);
}
