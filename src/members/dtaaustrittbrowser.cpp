/*
 * Runs the shared person browser over the AUST table of former members. The field and column
 * tables below say what the grid shows and which order belongs to a column, and SETUP hands them
 * to openBrowser together with a new AUST server. After that the buttons work on the current row:
 * PSHEDIT opens it in DTAAUSTRITTEDIT, PSHDELETE deletes it after a question. The handler table
 * ties these methods to their names and chains to the inherited one.
 */
#include "members/dtaaustrittbrowser.h"

#include "data/membertables.h"
#include "platform/gui/windowclasses.h"
#include "platform/runtime/strings.h"

namespace {

const char *const kFormerFields[] = {"NAME", "VORNAME", "STRASSE", "PLZ", "ORT", "STDTTEIL", "VEREIN"};

// Columns may share an order: Name and Vorname both sort by the name order, Plz and Ort both by
// AuOrt, and each pair therefore carries the same message.
const framework::BrowseColumn kFormerColumns[] = {
    {"Name", "Nachname", 100, "Auname", 1, 2, "Sortiert nach Mitgliedname!"},
    {"Vorname", "Vorname", 100, "AuName", 1, 2, "Sortiert nach Mitgliedname!"},
    {"Strasse", "Strasse", 150, "AuStrass", 3, 3, "Sortiert nach Strasse!"},
    {"Plz", "Plz", 50, "AuOrt", 4, 5, "Sortiert nach Ort!"},
    {"Ort", "Wohnort", 100, "AuOrt", 4, 5, "Sortiert nach Ort!"},
    {"Stdtteil", "Stadtteil", 100, "AuStadt", 6, 6, "Sortiert nach Stadtteil!"},
    {"Verein", "Verein", 100, "AuVerein", 7, 7, "Sortiert nach Verein!"},
};

// Initialised at program start for its side effect, which makes the class known under its name.
const bool kRegistered = gui::registerWindowClassOf<DTAAUSTRITTBROWSER>("DTAAUSTRITTBROWSER");

} // namespace

namespace members {

// Reads the server's current record, so that must be the one to be deleted. Both names are
// trimmed, since field values can carry padding: "Eva   " and "Test  " give "Ehemaliges Mitglied
// Eva Test wirklich löschen?".
QString formerDeleteQuestion(DBSERVER &aust)
{
    return QStringLiteral("Ehemaliges Mitglied ") +
           rt::ALLTRIM(aust.FIELDGET(rt::Value(rt::Symbol("VORNAME"))).toString()) + QLatin1Char(' ') +
           rt::ALLTRIM(aust.FIELDGET(rt::Value(rt::Symbol("NAME"))).toString()) + QStringLiteral(" wirklich löschen?");
}

} // namespace members

DTAAUSTRITTBROWSER::DTAAUSTRITTBROWSER(WINDOW *owner, int controlId, DBSERVER *server)
    : PersonBrowser(owner, controlId, server)
{
    editButtonViews();
}

const gui::HandlerTable &DTAAUSTRITTBROWSER::handlers() const
{
    // Built on the first call and shared by all windows of the class.
    static const gui::HandlerTable table(&classHandlers(), {
                                                               {"SETUP", gui::on(&DTAAUSTRITTBROWSER::SETUP)},
                                                               {"PSHEDIT", gui::on(&DTAAUSTRITTBROWSER::PSHEDIT)},
                                                               {"PSHDELETE", gui::on(&DTAAUSTRITTBROWSER::PSHDELETE)},
                                                           });
    return table;
}

framework::BrowseColumns DTAAUSTRITTBROWSER::columns()
{
    return kFormerColumns;
}

void DTAAUSTRITTBROWSER::SETUP()
{
    // If openBrowser refuses, the caption and the buttons are left as they were.
    if (!openBrowser(std::make_shared<AUST>(), kFormerFields, columns()))
        return;
    CAPTION(QStringLiteral("In den Daten ehemaliger Mitglieder blättern"));
    m_PSHNEU->HIDE();
}

void DTAAUSTRITTBROWSER::PSHEDIT()
{
    // The view works on this server's current record, which is the grid's current row.
    openOnCurrent("DTAAUSTRITTEDIT");
}

void DTAAUSTRITTBROWSER::PSHDELETE()
{
    // The question goes in as a function, not as a finished text, so it can be built from the
    // record at the time of asking.
    deleteCurrentFormer(&members::formerDeleteQuestion);
}
