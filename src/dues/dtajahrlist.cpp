/*
 * Prints the dues paid in a typed year, for all members or for one club. PSHPRINT checks the
 * input, stores title, year and club under global names, and then calls BEITLIST03 or BEITLIST03V,
 * which start the print form. The forms and the two methods read these values back by name, so
 * they must be handed over before either method runs.
 */
#include "dues/dtajahrlist.h"

#include "dues/duestableview.h"
#include "platform/gui/windowclasses.h"
#include "platform/runtime/date.h"

using framework::handOver;

namespace {

const bool kRegistered = gui::registerWindowClassOf<DTAJAHRLIST>("DTAJAHRLIST");

} // namespace

DTAJAHRLIST::DTAJAHRLIST(WINDOW *owner, int, DBSERVER *server) : ListDialogOf(owner, server, "FESTERTEXT2")
{
    CAPTION(QStringLiteral("Liste der gezahlten Beiträge eines Jahres"));
}

const gui::HandlerTable &DTAJAHRLIST::classHandlers()
{
    static const gui::HandlerTable table(&ListDialogOf::classHandlers(),
                                         {
                                             {"SETUP", gui::on(&DTAJAHRLIST::SETUP)},
                                             {"PSHPRINT", gui::on(&DTAJAHRLIST::PSHPRINT)},
                                             {"BEITLIST03", gui::on(&DTAJAHRLIST::BEITLIST03)},
                                             {"BEITLIST03V", gui::on(&DTAJAHRLIST::BEITLIST03V)},
                                         });
    return table;
}

void DTAJAHRLIST::SETUP()
{
    CENTER();
    m_MJAHR->TEXTVALUE(QString::number(rt::Date::today().year()));
    setUpClubChoice();
}

void DTAJAHRLIST::PSHPRINT()
{
    const QString yearText = m_MJAHR->TEXTVALUE();
    if (!dues::typedYear(*this, yearText))
        return;
    // Stays empty unless a club is wanted; the assignment inside the condition fills it, and an
    // empty answer from chosenClub ends the print.
    std::optional<QString> club;
    if (clubChosen() && !(club = chosenClub()))
        return;
    const QString title = QStringLiteral("Gezahlte Beiträge des Jahres ") + yearText;
    handOver("LISTENTITEL", title);
    handOver("LISTJAHR", yearText);
    if (allChosen())
        BEITLIST03();
    // The club's title replaces the plain one, for example "Gezahlte Beiträge des Jahres 2024
    // Nord" for the club "Nord". DRUCKVEREIN is what the form compares each booking's club with.
    if (club) {
        handOver("LISTENTITEL", title + QLatin1Char(' ') + *club);
        handOver("DRUCKVEREIN", *club);
        BEITLIST03V();
    }
}

void DTAJAHRLIST::BEITLIST03()
{
    print(QStringLiteral("PRNBEITLIST03"), framework::handedOver("LISTENTITEL").toString());
}

void DTAJAHRLIST::BEITLIST03V()
{
    print(QStringLiteral("PRNBEITLIST03V"), framework::handedOver("LISTENTITEL").toString());
}
