/*
 * Prints the telephone and bank-debit lists for all members or for a single club. Both dialogs set
 * up their club choice in SETUP, and each print button passes its own constant, a title with two
 * form names, to printClubList. That function reads the choice from the dialog, stores title and
 * club as hand-over values under fixed keys and starts the matching form, so the values have to be
 * in place before print() is called.
 */
#include "lists/dtatelefonlist.h"

#include "platform/gui/windowclasses.h"

using framework::handOver;

namespace {

// Runs during static initialisation. The && stops at the first failure, so DTABANKEINZUG is
// registered only if DTATELEFONLIST was.
const bool kRegistered = gui::registerWindowClassOf<DTATELEFONLIST>("DTATELEFONLIST") &&
                         gui::registerWindowClassOf<DTABANKEINZUG>("DTABANKEINZUG");

const lists::ClubListButton kAlpha = {"Telefonliste in alphabetischer Reihenfolge", "PRNTELEFON01", "PRNTELEFON01V"};
const lists::ClubListButton kNumber = {"Telefonliste nach Telefonnummer sortiert", "PRNTELEFON02", "PRNTELEFON02V"};
const lists::ClubListButton kWithDebit = {"Liste aller Kunden mit Bankeinzug", "PRNBANKLIST01", "PRNBANKLIST01V"};
const lists::ClubListButton kWithoutDebit = {"Liste aller Kunden ohne Bankeinzug", "PRNBANKLIST02", "PRNBANKLIST02V"};

} // namespace

namespace lists {

void printClubList(framework::ListDialog &dialog, const ClubListButton &button, const QString &document)
{
    std::optional<QString> club;
    // The assignment sits inside the condition: `club` is read only when a single club is chosen,
    // and an empty result ends the run before anything is handed over.
    if (dialog.clubChosen() && !(club = dialog.chosenClub()))
        return;
    const QString title = QString::fromUtf8(button.title);
    handOver("LISTENTITEL", title);
    if (dialog.allChosen()) {
        handOver("LISTENTITEL", title);
        dialog.print(QString::fromLatin1(button.allForm), document);
    }
    // A filled `club` doubles as the test for the single-club choice, because it is set nowhere
    // else.
    if (club) {
        handOver("DRUCKVEREIN", *club);
        // Replaces the plain title handed over above: for a club "ABC", kNumber gives
        // "Telefonliste nach Telefonnummer sortiert ABC".
        handOver("LISTENTITEL", title + QLatin1Char(' ') + *club);
        dialog.print(QString::fromLatin1(button.clubForm), document);
    }
}

} // namespace lists

DTATELEFONLIST::DTATELEFONLIST(WINDOW *owner, int, DBSERVER *server) : ListDialogOf(owner, server, "FESTERTEXT2") {}

const gui::HandlerTable &DTATELEFONLIST::classHandlers()
{
    // A function static, so the table is built on the first call and shared by all instances; it
    // links to the base class's table.
    static const gui::HandlerTable table(&ListDialogOf::classHandlers(),
                                         {
                                             {"SETUP", gui::on(&DTATELEFONLIST::SETUP)},
                                             {"PSHALPHA", gui::on(&DTATELEFONLIST::PSHALPHA)},
                                             {"PSHNUMMER", gui::on(&DTATELEFONLIST::PSHNUMMER)},
                                         });
    return table;
}

void DTATELEFONLIST::SETUP()
{
    CENTER();
    setUpClubChoice();
}

void DTATELEFONLIST::PSHALPHA()
{
    lists::printClubList(*this, kAlpha, QStringLiteral("Telefonliste"));
}

void DTATELEFONLIST::PSHNUMMER()
{
    lists::printClubList(*this, kNumber, QStringLiteral("Telefonliste"));
}

DTABANKEINZUG::DTABANKEINZUG(WINDOW *owner, int, DBSERVER *server) : ListDialogOf(owner, server, "FESTERTEXT2")
{
    CENTER();
}

const gui::HandlerTable &DTABANKEINZUG::classHandlers()
{
    static const gui::HandlerTable table(&ListDialogOf::classHandlers(),
                                         {
                                             {"SETUP", gui::on(&DTABANKEINZUG::SETUP)},
                                             {"PSHMITZUG", gui::on(&DTABANKEINZUG::PSHMITZUG)},
                                             {"PSHOHNZUG", gui::on(&DTABANKEINZUG::PSHOHNZUG)},
                                             {"VEREIN", gui::on(&DTABANKEINZUG::VEREIN)},
                                         });
    return table;
}

void DTABANKEINZUG::SETUP()
{
    CENTER();
    setUpClubChoice();
}

void DTABANKEINZUG::PSHMITZUG()
{
    lists::printClubList(*this, kWithDebit, QStringLiteral("Bankeinzugsliste"));
}

void DTABANKEINZUG::PSHOHNZUG()
{
    lists::printClubList(*this, kWithoutDebit, QStringLiteral("Bankeinzugsliste"));
}

// Uses the same chosenClub() as the print buttons; without a club the && returns false and
// extractClub is not called.
bool DTABANKEINZUG::VEREIN()
{
    const std::optional<QString> club = chosenClub();
    return club && extractClub(*club);
}
