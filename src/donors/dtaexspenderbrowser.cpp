/*
 * Lists former donors in a sortable grid and lets the user view or delete the current one. The
 * tables at the top describe the searched fields, the columns and the messages; SETUP hands them
 * to the shared person browser together with a fresh EXSPENDE server. The button handlers then
 * work on whatever record that browser stands on, so they depend on SETUP having run.
 */
#include "donors/dtaexspenderbrowser.h"

#include "data/donortables.h"
#include "platform/gui/windowclasses.h"
#include "platform/runtime/strings.h"

namespace {

// The order counts: the number pairs in kFormerColumns match one-based positions in this list. The
// pair 4, 5 of the Ort column is PLZ and ORT, and 1, 2 is NAME and VORNAME.
const char *const kFormerFields[] = {"NAME", "VORNAME", "STRASSE", "PLZ", "ORT", "STDTTEIL", "VEREIN"};

const framework::BrowseColumn kFormerColumns[] = {
    {"Name", "Nachname", 100, "Exname", 1, 2, "Sortiert nach Mitgliedname!"},
    {"Vorname", "Vorname", 100, "ExName", 1, 2, "Sortiert nach Mitgliedname!"},
    {"Strasse", "Strasse", 150, "ExStrass", 3, 3, "Sortiert nach Strasse!"},
    {"Plz", "Plz", 50, "ExOrt", 4, 5, "Sortiert nach Ort!"},
    {"Ort", "Wohnort", 100, "ExOrt", 4, 5, "Sortiert nach Ort!"},
    {"Stdtteil", "Stadtteil", 100, "ExStadt", 6, 6, "Sortiert nach Stadtteil!"},
    {"Verein", "Verein", 100, "ExVerein", 7, 7, "Sortiert nach Verein!"},
};

const framework::BrowserTexts kFormerTexts{"Sortiert nach Name!", "Treffer", "Mitglied nicht gefunden!"};

// Runs during static initialisation, which makes the class known by its name; the variable exists
// only to trigger the call.
const bool kRegistered = gui::registerWindowClassOf<DTAEXSPENDERBROWSER>("DTAEXSPENDERBROWSER");

} // namespace

namespace donors {

QString formerDonorDeleteQuestion(DBSERVER &exspende)
{
    // DBF character fields are padded with blanks to their full width, so both names are trimmed
    // before they are joined.
    return QStringLiteral("Mitglied ") + rt::ALLTRIM(exspende.FIELDGET(rt::Value(rt::Symbol("VORNAME"))).toString()) +
           QLatin1Char(' ') + rt::ALLTRIM(exspende.FIELDGET(rt::Value(rt::Symbol("NAME"))).toString()) +
           QStringLiteral(" wirklich löschen?");
}

} // namespace donors

DTAEXSPENDERBROWSER::DTAEXSPENDERBROWSER(WINDOW *owner, int controlId, DBSERVER *server)
    : PersonBrowserOf(owner, controlId, server, QStringLiteral("Spenderdaten blättern"),
                      QStringLiteral("Spender durchblättern"))
{
    editButtonViews();
}

const gui::HandlerTable &DTAEXSPENDERBROWSER::handlers() const
{
    static const gui::HandlerTable table(&classHandlers(), {
                                                               {"SETUP", gui::on(&DTAEXSPENDERBROWSER::SETUP)},
                                                               {"PSHEDIT", gui::on(&DTAEXSPENDERBROWSER::PSHEDIT)},
                                                               {"PSHDELETE", gui::on(&DTAEXSPENDERBROWSER::PSHDELETE)},
                                                           });
    return table;
}

framework::BrowseColumns DTAEXSPENDERBROWSER::columns()
{
    return kFormerColumns;
}

void DTAEXSPENDERBROWSER::SETUP()
{
    // When the browser cannot be opened, the set-up ends here and the form's buttons are left
    // untouched.
    if (!openBrowser(std::make_shared<EXSPENDE>(), kFormerFields, columns(), kFormerTexts))
        return;
    m_PSHNEU->HIDE();
}

void DTAEXSPENDERBROWSER::PSHEDIT()
{
    openOnCurrent("DTAEXSPENDEREDIT");
}

void DTAEXSPENDERBROWSER::PSHDELETE()
{
    // The question is passed as a function, not as finished text, so it can be built from the
    // record that is about to be deleted.
    deleteCurrentFormer(&donors::formerDonorDeleteQuestion);
}
