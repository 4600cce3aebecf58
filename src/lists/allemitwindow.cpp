/*
 * Prints an address list or labels for all members or for one club. An address run hands over its
 * title, and for a club the club name; the print methods then read the title back as the document
 * name. Labels for one club take another route: its members are extracted first, and the label
 * form runs only if that succeeded.
 */
#include "lists/allemitwindow.h"

#include "lists/labeldocuments.h"
#include "platform/gui/hyperlabel.h"
#include "platform/gui/windowclasses.h"
#include "shell/resourceclasses.h"

using framework::handOver;

namespace {

const bool kRegistered = gui::registerWindowClassOf<ALLEMITWINDOW>("ALLEMITWINDOW");

const QString kAddressTitle = QStringLiteral("Adressliste aller Mitglieder");

} // namespace

ALLEMITWINDOW::ALLEMITWINDOW(WINDOW *owner, int, DBSERVER *server) : ListDialogOf(owner, server, "FESTERTEXT2")
{
    // The leading :: names the class, because the window's own method HYPERLABEL hides it here.
    HYPERLABEL(std::make_shared<::HYPERLABEL>(rt::Symbol("_ALLEMITWINDOW"),
                                              QStringLiteral("Bericht mit allen Mitgliedern"), QString()));
    ICON(std::make_shared<STATSTK2ICON>());
}

const gui::HandlerTable &ALLEMITWINDOW::classHandlers()
{
    static const gui::HandlerTable table(&ListDialogOf::classHandlers(),
                                         {
                                             {"SETUP", gui::on(&ALLEMITWINDOW::SETUP)},
                                             {"PSHADRESSEN", gui::on(&ALLEMITWINDOW::PSHADRESSEN)},
                                             {"PSHETIKET", gui::on(&ALLEMITWINDOW::PSHETIKET)},
                                             {"VEREIN", gui::on(&ALLEMITWINDOW::VEREIN)},
                                             {"ADRESSEN", gui::on(&ALLEMITWINDOW::ADRESSEN)},
                                             {"ADRESSENV", gui::on(&ALLEMITWINDOW::ADRESSENV)},
                                             {"MIZW3490", gui::on(&ALLEMITWINDOW::MIZW3490)},
                                             {"GEBZW3490", gui::on(&ALLEMITWINDOW::GEBZW3490)},
                                             {"KUNDETIK01", gui::on(&ALLEMITWINDOW::KUNDETIK01)},
                                             {"KUNDETIK01V", gui::on(&ALLEMITWINDOW::KUNDETIK01V)},
                                         });
    return table;
}

void ALLEMITWINDOW::SETUP()
{
    CENTER();
    setUpClubChoice();
}

void ALLEMITWINDOW::PSHADRESSEN()
{
    std::optional<QString> club;
    // Asking for a club without getting one ends the run before any hand-over, so values from an
    // earlier run stay as they were.
    if (clubChosen() && !(club = chosenClub()))
        return;
    handOver("LISTENTITEL", kAddressTitle);
    if (allChosen()) {
        handOver("LISTENTITEL", kAddressTitle);
        ADRESSEN();
    }
    if (club) {
        handOver("DRUCKVEREIN", *club);
        // The title has no blank at its end, so one is added: a club "Nord" gives "Adressliste
        // aller Mitglieder Nord".
        handOver("LISTENTITEL", kAddressTitle + QLatin1Char(' ') + *club);
        ADRESSENV();
    }
}

void ALLEMITWINDOW::PSHETIKET()
{
    if (allChosen()) {
        handOver("LISTENTITEL", lists::kAllCustomersLabels);
        MIZW3490();
    }
    // VEREIN runs only when a club is chosen, and its extract must be done before GEBZW3490
    // prints. If it returns false, for want of a club or because the extract failed, no labels are
    // printed.
    if (clubChosen() && VEREIN()) {
        handOver("LISTENTITEL", lists::kAllCustomersLabels);
        GEBZW3490();
    }
}

bool ALLEMITWINDOW::VEREIN()
{
    const std::optional<QString> club = chosenClub();
    return club && extractClub(*club);
}

void ALLEMITWINDOW::ADRESSEN()
{
    // LISTENTITEL must already be set when this runs, as it becomes the document name.
    print(QStringLiteral("PRNADRESSEN"), framework::handedOver("LISTENTITEL").toString(), 1);
}

void ALLEMITWINDOW::ADRESSENV()
{
    print(QStringLiteral("PRNADRESSENV"), framework::handedOver("LISTENTITEL").toString(), 1);
}

void ALLEMITWINDOW::MIZW3490()
{
    print(QStringLiteral("PRNMIZW3490"), lists::kZweckformDocument);
}

void ALLEMITWINDOW::GEBZW3490()
{
    print(QStringLiteral("PRNGEBZW3490"), lists::kZweckformDocument);
}

// PSHETIKET does not use this; it is reached by its name in the handler table.
void ALLEMITWINDOW::KUNDETIK01()
{
    print(QStringLiteral("PRNKUNDETIK01"), lists::kZweckformDocument);
}

void ALLEMITWINDOW::KUNDETIK01V()
{
    print(QStringLiteral("PRNKUNDETIK01V"), lists::kZweckformDocument);
}
