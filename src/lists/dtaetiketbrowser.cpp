/*
 * Offers the members in a searchable browse list and prints a label for the selected one at a
 * chosen place on the sheet. SETUP opens the window's own member table and gives it to the
 * browser, so the list and the print buttons work on the same current record. A print button
 * checks the place, hands over member number, place and title, and then starts the print form.
 * CLOSE ends the window first and then closes the table.
 */
#include "lists/dtaetiketbrowser.h"

#include "data/membertables.h"
#include "data/records.h"
#include "framework/listdialog.h"
#include "lists/labeldocuments.h"
#include "lists/labelforms.h"
#include "platform/gui/hyperlabel.h"
#include "platform/gui/windowclasses.h"

using framework::handOver;

namespace {

// The variable exists for its initializer: it registers the class by name during static
// initialization, before the window can be requested by that name.
const bool kRegistered = gui::registerWindowClassOf<DTAETIKETBROWSER>("DTAETIKETBROWSER");

const framework::BrowserTexts kTexts{"Sortiert nach Name!", "Treffer", "Mitglied nicht gefunden!"};

// Columns that share an order also share its message: Name and Vorname both use Miname, Plz and
// Ort both use MiOrt. Keep the order name and the message in step when changing a row.
const framework::BrowseColumn kColumns[] = {
    {"Name", "Nachname", 100, "Miname", 1, 2, "Sortiert nach Name!"},
    {"Vorname", "Vorname", 80, "Miname", 1, 2, "Sortiert nach Name!"},
    {"Strasse", "Strasse", 120, "MiStrass", 3, 3, "Sortiert nach Strasse!"},
    {"Plz", "Plz", 50, "MiOrt", 4, 5, "Sortiert nach Ort!"},
    {"Ort", "Wohnort", 100, "MiOrt", 4, 5, "Sortiert nach Ort!"},
};

} // namespace

DTAETIKETBROWSER::DTAETIKETBROWSER(WINDOW *owner, int controlId, DBSERVER *server) : BrowserWindow(owner, controlId)
{
    HYPERLABEL(std::make_shared<::HYPERLABEL>(rt::Symbol("_DTAETIKETBROWSER_RZ"),
                                              QStringLiteral("Etiket für einen Kunden drucken  Kunde:")));
    // The caller's server is optional and separate from m_server, which SETUP creates and which
    // the print buttons read.
    if (server)
        USE(server);
    SETMODAL(true);
}

const gui::HandlerTable &DTAETIKETBROWSER::classHandlers()
{
    static const gui::HandlerTable table(&BrowserWindow::classHandlers(),
                                         {
                                             {"SETUP", gui::on(&DTAETIKETBROWSER::SETUP)},
                                             {"PSHZWECK", gui::on(&DTAETIKETBROWSER::PSHZWECK)},
                                             {"PSHHERMA", gui::on(&DTAETIKETBROWSER::PSHHERMA)},
                                             {"KUNDETIK05", gui::on(&DTAETIKETBROWSER::KUNDETIK05)},
                                             {"KUNDETIK06", gui::on(&DTAETIKETBROWSER::KUNDETIK06)},
                                         });
    return table;
}

void DTAETIKETBROWSER::SETUP()
{
    m_server = std::make_shared<MITGLIED>();
    // The field names are listed in the same sequence as the rows of kColumns; change both
    // together.
    if (!m_browser.open({m_KUNDENBBROWSER, m_SLESUCHEN, m_TXTINFO}, m_server,
                        {QStringLiteral("NAME"), QStringLiteral("VORNAME"), QStringLiteral("STRASSE"),
                         QStringLiteral("PLZ"), QStringLiteral("ORT")},
                        kColumns, kTexts)) {
        // Dropping the table marks the window as having no data: handOverMember then gives 0 and
        // CLOSE has nothing to close. The place field is left unset as well.
        m_server.reset();
        return;
    }
    SETNONRESIZE(false);
    m_POSITION->VALUE(rt::Value(QStringLiteral("1")));
    lists::offerLabelPlaces(*this, lists::placeDialogRows(true));
}

void DTAETIKETBROWSER::handOverMember(const QString &title)
{
    // The phantom record after the last (an empty table) gives the empty number, 0.
    const rt::Value number = m_server ? m_server->FIELDGET(rt::Value(rt::Symbol("LFD_NR_PER"))) : rt::Value();
    handOver("ETIKPERNUM", number.isNil() ? rt::Value(0) : number);
    handOver("ETIKSTART", m_POSITION->VALUE().toString());
    handOver("LISTENTITEL", title);
}

void DTAETIKETBROWSER::PSHZWECK()
{
    // The place is checked before the handover, so a refused place leaves the previously
    // handed-over values as they were.
    if (!lists::placeOnSheet(*this, m_POSITION->VALUE().toString(), lists::placeDialogRows(true)))
        return;
    handOverMember(QStringLiteral("Etiketten für ein Mitglied"));
    KUNDETIK05();
}

void DTAETIKETBROWSER::PSHHERMA()
{
    if (!lists::placeOnSheet(*this, m_POSITION->VALUE().toString(), lists::placeDialogRows(true)))
        return;
    handOverMember(lists::kAllCustomersLabels);
    KUNDETIK06();
}

// Relies on the values handed over by PSHZWECK and passes none itself, although the handler table
// also makes it reachable by name.
void DTAETIKETBROWSER::KUNDETIK05()
{
    framework::runPrintForm(QStringLiteral("PRNKUNDETIK05"), lists::kZweckformDocument, OWNER());
}

void DTAETIKETBROWSER::KUNDETIK06()
{
    framework::runPrintForm(QStringLiteral("PRNKUNDETIK06"), lists::kHermaDocument, OWNER());
}

void DTAETIKETBROWSER::CLOSE(EVENT &event)
{
    // The base class closes first because the browser still holds the same table; closing the
    // table earlier would take the data from under a list that is still open. If SETUP failed,
    // m_server is null and this step is skipped.
    BrowserWindow::CLOSE(event);
    if (m_server)
        data::closeRead(*m_server);
}
