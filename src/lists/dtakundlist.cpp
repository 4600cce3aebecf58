/*
 * Prints the member address list for everyone or for one club, and sets up a second dialog on the
 * same form that has a longer sort choice and no print handler of its own. Printing settles the
 * club first, then hands over sort, title and, for one club, the club itself, and starts the
 * matching print form last.
 */
#include "lists/dtakundlist.h"

#include "platform/gui/windowclasses.h"

using framework::handOver;

namespace {

// The && evaluates left to right, so DTANUMMLIST is registered only after the first registration
// has returned true.
const bool kRegistered =
    gui::registerWindowClassOf<DTAKUNDLIST>("DTAKUNDLIST") && gui::registerWindowClassOf<DTANUMMLIST>("DTANUMMLIST");

const QString kTitle = QStringLiteral("Liste aller Mitglieder");
const QString kDocument = QStringLiteral("Mitgliederliste");

} // namespace

DTAKUNDLIST::DTAKUNDLIST(WINDOW *owner, int, DBSERVER *server) : ListDialogOf(owner, server, "FESTERTEXT2") {}

const gui::HandlerTable &DTAKUNDLIST::classHandlers()
{
    static const gui::HandlerTable table(&ListDialogOf::classHandlers(),
                                         {
                                             {"SETUP", gui::on(&DTAKUNDLIST::SETUP)},
                                             {"PSHPRINT", gui::on(&DTAKUNDLIST::PSHPRINT)},
                                             {"KUNDLIST01", gui::on(&DTAKUNDLIST::KUNDLIST01)},
                                             {"KUNDLIST01V", gui::on(&DTAKUNDLIST::KUNDLIST01V)},
                                         });
    return table;
}

void DTAKUNDLIST::SETUP()
{
    CENTER();
    fillSortChoice(*m_CMBINDEX, {QStringLiteral("Name"), QStringLiteral("Straße"), QStringLiteral("Ort")});
    setUpClubChoice();
}

void DTAKUNDLIST::PSHPRINT()
{
    std::optional<QString> club;
    // Assigns and tests in one step. Afterwards the optional holds a value only if one club was
    // chosen and chosenClub accepted it, so the later test of it alone selects the one-club form.
    if (clubChosen() && !(club = chosenClub()))
        return;
    const QString sort = m_CMBINDEX->VALUE().toString();
    handOver("DRUCKVEREIN", sort);
    if (allChosen()) {
        handOver("LISTENTITEL", kTitle);
        handOver("DRUCKVEREIN", sort);
        KUNDLIST01();
    }
    if (club) {
        handOver("DRUCKAUSWAHL", *club);
        handOver("DRUCKVEREIN", sort);
        // The title constant has no trailing blank, so the separator is added here: club "X" gives
        // "Liste aller Mitglieder X".
        handOver("LISTENTITEL", kTitle + QLatin1Char(' ') + *club);
        KUNDLIST01V();
    }
}

void DTAKUNDLIST::KUNDLIST01()
{
    print(QStringLiteral("PRNKUNDLIST01"), kDocument);
}

void DTAKUNDLIST::KUNDLIST01V()
{
    print(QStringLiteral("PRNKUNDLIST01V"), kDocument);
}

DTANUMMLIST::DTANUMMLIST(WINDOW *owner, int, DBSERVER *server) : ListDialogOf(owner, server, "FESTERTEXT2") {}

const gui::HandlerTable &DTANUMMLIST::classHandlers()
{
    static const gui::HandlerTable table(&ListDialogOf::classHandlers(),
                                         {
                                             {"SETUP", gui::on(&DTANUMMLIST::SETUP)},
                                             {"BUTTONCLICK", gui::on(&DTANUMMLIST::BUTTONCLICK)},
                                         });
    return table;
}

void DTANUMMLIST::SETUP()
{
    CENTER();
    // setUpClubChoice is not called, so this dialog must not rely on a filled club list or a
    // preset radio button.
    fillSortChoice(*m_CMBINDEX, {QStringLiteral("Name"), QStringLiteral("Straße"), QStringLiteral("Ort"),
                                 QStringLiteral("Mitgliedsnummer")});
}

// The empty body replaces the inherited reaction to the radio buttons. Removing it would bring
// that reaction back in a dialog whose club choice was never set up.
void DTANUMMLIST::BUTTONCLICK(CONTROLEVENT &) {}
