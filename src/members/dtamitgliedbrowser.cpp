// The member browser and the person browsers' form.
#include "members/dtamitgliedbrowser.h"

#include "core/globalstore.h"
#include "data/membertables.h"
#include "framework/busyguard.h"
#include "members/movetoformer.h"
#include "platform/gui/windowclasses.h"

namespace members {

// Binds the shared browser framework to the member table by means of constant tables. SETUP hands
// a new MITGLIED server, the field list and the column table to the framework; after that the
// buttons work on whichever record the grid's server stands on. New and edit open their dialogs by
// class name, and the edit dialog learns its record only through the global AKTRECNO.
const framework::BrowserTexts kPersonBrowserTexts{"Sortiert nach Name!", "Treffer", "Mitglied nicht gefunden!"};

PersonBrowser::PersonBrowser(WINDOW *owner, int controlId, DBSERVER *server)
    : PersonBrowserOf(owner, controlId, server, QStringLiteral("Mitgliederdaten blättern"),
                      QStringLiteral("Mitglieder durchblättern"))
{
}

} // namespace members

namespace {

const char *const kMemberFields[] = {"NAME", "VORNAME", "STRASSE", "PLZ", "ORT", "STDTTEIL", "VEREIN", "MITNUMMER"};

// The membership number is stored right-aligned in its 13 characters.
constexpr int kNumberWidth = 13;

// Columns may share a tag, so a click on "Plz" or "Wohnort" selects the same MiOrt order and shows
// the same text. The number column alone passes a width, because its stored values are padded to
// that length.
const framework::BrowseColumn kMemberColumns[] = {
    {"Name", "Nachname", 100, "Miname", 1, 2, "Sortiert nach Mitgliedname!"},
    {"Vorname", "Vorname", 100, "MiName", 1, 2, "Sortiert nach Mitgliedname!"},
    {"Strasse", "Strasse", 150, "MiStrass", 3, 3, "Sortiert nach Strasse!"},
    {"Plz", "Plz", 50, "MiOrt", 4, 5, "Sortiert nach Ort!"},
    {"Ort", "Wohnort", 100, "MiOrt", 4, 5, "Sortiert nach Ort!"},
    {"Stdtteil", "Stadtteil", 80, "MiStadt", 6, 6, "Sortiert nach Stadtteil!"},
    {"Verein", "Verein", 100, "MiVerein", 7, 7, "Sortiert nach Verein!"},
    {"Mitnummer", "Nummer", 60, "MiNummer", 8, 8, "Sortiert nach Mitgliedsnummer!", kNumberWidth},
};

const bool kRegistered = gui::registerWindowClassOf<DTAMITGLIEDBROWSER>("DTAMITGLIEDBROWSER");

} // namespace

const gui::HandlerTable &DTAMITGLIEDBROWSER::handlers() const
{
    static const gui::HandlerTable table(&classHandlers(), {
                                                               {"SETUP", gui::on(&DTAMITGLIEDBROWSER::SETUP)},
                                                               {"PSHNEU", gui::on(&DTAMITGLIEDBROWSER::PSHNEU)},
                                                               {"PSHEDIT", gui::on(&DTAMITGLIEDBROWSER::PSHEDIT)},
                                                               {"PSHDELETE", gui::on(&DTAMITGLIEDBROWSER::PSHDELETE)},
                                                           });
    return table;
}

framework::BrowseColumns DTAMITGLIEDBROWSER::columns()
{
    return kMemberColumns;
}

void DTAMITGLIEDBROWSER::SETUP()
{
    openBrowser(std::make_shared<MITGLIED>(), kMemberFields, columns());
}

void DTAMITGLIEDBROWSER::PSHNEU()
{
    framework::openDialogOfClass(OWNER(), "DTAMITGLIEDNEU", "SETUP");
}

void DTAMITGLIEDBROWSER::PSHEDIT()
{
    DBSERVER *s = gridServer();
    // Without a server or a live record AKTRECNO keeps its old value and no dialog opens.
    if (!s || !framework::onLiveRecord(*s))
        return;
    // Must be stored before the dialog opens: its SETUP reads the number back and goes to that
    // record on a server of its own.
    SETGLOBAL(rt::Symbol("AKTRECNO"), rt::Value(s->RECNO()));
    framework::openDialogOfClass(OWNER(), "DTAMITGLIEDEDIT", "SETUP");
}

void DTAMITGLIEDBROWSER::PSHDELETE()
{
    DBSERVER *s = gridServer();
    if (!s || !framework::onLiveRecord(*s))
        return;
    // A local of the handler, so it lasts until the move has returned.
    framework::Hourglass busy(*this, m_PSHDELETE);
    members::moveToFormerMembers(*this, *s);
}
