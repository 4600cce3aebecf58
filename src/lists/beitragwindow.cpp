/*
 * Prints the address list of members by kind of dues, monthly or yearly, for all members or one
 * club. The print button reads the kind once, derives the title from it and hands both over before
 * the print method starts; that method then takes the handed-over title as its document name.
 */
#include "lists/beitragwindow.h"

#include "platform/gui/windowclasses.h"
#include "platform/runtime/strings.h"

using framework::handOver;

namespace {

const bool kRegistered = gui::registerWindowClassOf<BEITRAGWINDOW>("BEITRAGWINDOW");

const QString kMonthly = QStringLiteral("Adressliste aller Mitglieder mit Monatsbeitrag");
const QString kYearly = QStringLiteral("Adressliste aller Mitglieder mit Jahresbeitrag");

} // namespace

BEITRAGWINDOW::BEITRAGWINDOW(WINDOW *owner, int, DBSERVER *server) : ListDialogOf(owner, server, "FESTERTEXT2") {}

const gui::HandlerTable &BEITRAGWINDOW::classHandlers()
{
    static const gui::HandlerTable table(&ListDialogOf::classHandlers(),
                                         {
                                             {"SETUP", gui::on(&BEITRAGWINDOW::SETUP)},
                                             {"PSHPRINT", gui::on(&BEITRAGWINDOW::PSHPRINT)},
                                             {"ADRESSEN1", gui::on(&BEITRAGWINDOW::ADRESSEN1)},
                                             {"ADRESSEN1V", gui::on(&BEITRAGWINDOW::ADRESSEN1V)},
                                         });
    return table;
}

void BEITRAGWINDOW::SETUP()
{
    CENTER();
    m_SUCHFRIST->VALUE(rt::Value(QStringLiteral("M")));
    setUpClubChoice();
}

void BEITRAGWINDOW::PSHPRINT()
{
    std::optional<QString> club;
    // Leaves before anything is handed over when a club is wanted but none is given; after this, a
    // set club means a one-club run.
    if (clubChosen() && !(club = chosenClub()))
        return;
    const QString kind = m_SUCHFRIST->VALUE().toString();
    const QString upper = rt::UPPER(kind);
    // Only J, in either case, gives the yearly title; anything else, an empty value too, gets the
    // monthly one. The kind itself is handed over as read, not upper-cased.
    const QString title = upper == QLatin1String("J") ? kYearly : kMonthly;
    handOver("LISTENTITEL", title);
    handOver("DRUCKAUSWAHL", kind);
    if (allChosen()) {
        handOver("LISTENTITEL", title);
        ADRESSEN1();
    }
    if (club) {
        handOver("DRUCKVEREIN", *club);
        // The club title replaces the plain one set above, so the document name includes the club.
        handOver("LISTENTITEL", title + QLatin1Char(' ') + *club);
        ADRESSEN1V();
    }
}

void BEITRAGWINDOW::ADRESSEN1()
{
    print(QStringLiteral("PRNADRESSEN1"), framework::handedOver("LISTENTITEL").toString());
}

void BEITRAGWINDOW::ADRESSEN1V()
{
    print(QStringLiteral("PRNADRESSEN1V"), framework::handedOver("LISTENTITEL").toString());
}
