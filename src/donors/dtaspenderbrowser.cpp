/*
 * Lists the active donors in a grid and starts the work on them: entering, editing and moving one
 * to the former donors. Opening the table and running the grid is left to the shared person
 * browser; this class supplies the fields, columns and texts. Editing and moving act on the record
 * the grid's server stands on, and both first check that it is a live one.
 */
#include "donors/dtaspenderbrowser.h"

#include "core/globalstore.h"
#include "data/donortables.h"
#include "donors/movetoformerdonors.h"
#include "framework/busyguard.h"
#include "platform/gui/windowclasses.h"

namespace donors {
// A const object at namespace scope is normally private to its source file; the extern declaration
// in the header, seen first, is what lets other files use it.
const framework::BrowserTexts kDonorBrowserTexts{"Sortiert nach Name!", "Treffer", "Spender nicht gefunden!"};
} // namespace donors

namespace {

const char *const kDonorFields[] = {"NAME", "VORNAME", "STRASSE", "PLZ", "ORT", "TELEFON", "VEREIN", "MITNUMMER"};

// The number is stored right-aligned in its 13 characters.
constexpr int kNumberWidth = 13;

// Only the Mitnummer entry gives the extra last value, kNumberWidth. With 13 characters, the
// number 4711 is stored as nine blanks followed by its four digits.
const framework::BrowseColumn kDonorColumns[] = {
    {"Name", "Nachname", 100, "Spname", 1, 2, "Sortiert nach Mitgliedname!"},
    {"Vorname", "Vorname", 100, "SpName", 1, 2, "Sortiert nach Mitgliedname!"},
    {"Strasse", "Strasse", 150, "SpStrass", 3, 3, "Sortiert nach Strasse!"},
    {"Plz", "Plz", 50, "SpOrt", 4, 5, "Sortiert nach Ort!"},
    {"Ort", "Wohnort", 100, "SpOrt", 4, 5, "Sortiert nach Ort!"},
    {"Telefon", "Telefon", 80, "SpFon", 6, 6, "Sortiert nach Telefon!"},
    {"Verein", "Verein", 100, "SpVerein", 7, 7, "Sortiert nach Verein!"},
    {"Mitnummer", "Nummer", 60, "SpNummer", 8, 8, "Sortiert nach Mitgliedsnummer!", kNumberWidth},
};

const bool kRegistered = gui::registerWindowClassOf<DTASPENDERBROWSER>("DTASPENDERBROWSER");

} // namespace

DTASPENDERBROWSER::DTASPENDERBROWSER(WINDOW *owner, int controlId, DBSERVER *server)
    : PersonBrowserOf(owner, controlId, server, QStringLiteral("Spenderdaten blättern"),
                      QStringLiteral("Spender durchblättern"))
{
}

const gui::HandlerTable &DTASPENDERBROWSER::handlers() const
{
    static const gui::HandlerTable table(&classHandlers(), {
                                                               {"SETUP", gui::on(&DTASPENDERBROWSER::SETUP)},
                                                               {"PSHNEU", gui::on(&DTASPENDERBROWSER::PSHNEU)},
                                                               {"PSHEDIT", gui::on(&DTASPENDERBROWSER::PSHEDIT)},
                                                               {"PSHDELETE", gui::on(&DTASPENDERBROWSER::PSHDELETE)},
                                                           });
    return table;
}

framework::BrowseColumns DTASPENDERBROWSER::columns()
{
    return kDonorColumns;
}

void DTASPENDERBROWSER::SETUP()
{
    // The table is always a new SPENDER made here; the constructor's server argument plays no part
    // in this call.
    openBrowser(std::make_shared<SPENDER>(), kDonorFields, columns(), donors::kDonorBrowserTexts);
}

void DTASPENDERBROWSER::PSHNEU()
{
    // Needs no current record, so it also works on an empty list.
    framework::openDialogOfClass(OWNER(), "DTASPENDERNEU", "SETUP");
}

void DTASPENDERBROWSER::PSHEDIT()
{
    DBSERVER *s = gridServer();
    if (!s || !framework::onLiveRecord(*s))
        return;
    // Set before the dialog opens. DTASPENDEREDIT does not depend on it: its SETUPEDIT takes the
    // record number from the server it is handed.
    SETGLOBAL(rt::Symbol("AKTRECNO"), rt::Value(s->RECNO()));
    openOnCurrent("DTASPENDEREDIT");
}

void DTASPENDERBROWSER::PSHDELETE()
{
    DBSERVER *s = gridServer();
    if (!s || !framework::onLiveRecord(*s))
        return;
    // Must be a named object: it lives until the method returns and so spans the whole move, while
    // an unnamed temporary would end on this very line.
    framework::Hourglass busy(*this, m_PSHDELETE);
    donors::moveToFormerDonors(*this, *s);
}
