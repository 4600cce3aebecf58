/*
 * Sets up two list dialogs that differ in titles, print forms and handler entries, while a shared
 * base dialog handles the choice between all members and one club. Each passes its title and two
 * form names to the base constructor, and its own handlers print those same forms.
 */
#include "lists/alledatwindow.h"

#include "platform/gui/hyperlabel.h"
#include "platform/gui/windowclasses.h"

namespace {

// Both classes are registered during static initialisation; the second is tried only when the
// first succeeds.
const bool kRegistered = gui::registerWindowClassOf<DTAMITNUMLIST>("DTAMITNUMLIST") &&
                         gui::registerWindowClassOf<ALLEDATWINDOW>("ALLEDATWINDOW");

} // namespace

// This title has no blank at its end and passes true, where ALLEDATWINDOW has one and passes
// false; title and flag must be changed together.
DTAMITNUMLIST::DTAMITNUMLIST(WINDOW *owner, int, DBSERVER *server)
    : AllDataListDialog(owner, server,
                        {QStringLiteral("Liste aller Mitglieder"), true, QStringLiteral("PRNADRESSEN5"),
                         QStringLiteral("PRNADRESSEN5V")})
{
}

const gui::HandlerTable &DTAMITNUMLIST::classHandlers()
{
    static const gui::HandlerTable table(&AllDataListDialog::classHandlers(),
                                         {
                                             {"SETUP", gui::on(&DTAMITNUMLIST::SETUP)},
                                             {"ADRESSEN5", gui::on(&DTAMITNUMLIST::ADRESSEN5)},
                                             {"ADRESSEN5V", gui::on(&DTAMITNUMLIST::ADRESSEN5V)},
                                         });
    return table;
}

void DTAMITNUMLIST::SETUP()
{
    // The base goes first, so that the caption set below is the one that stays.
    AllDataListDialog::SETUP();
    CAPTION(QStringLiteral("Liste der Mitglieder nach Mitgliedsnummer"));
    HYPERLABEL(std::make_shared<::HYPERLABEL>(rt::Symbol("_ALLEDATWINDOW"),
                                              QStringLiteral("Liste der Mitglieder nach Mitgliedsnummer "),
                                              QStringLiteral("Liste der Mitglieder nach Mitgliedsnummer drucken")));
}

// The title ends in a blank already, so the club follows it directly.
ALLEDATWINDOW::ALLEDATWINDOW(WINDOW *owner, int, DBSERVER *server)
    : AllDataListDialog(owner, server,
                        {QStringLiteral("Liste mit allen Mitgliedsdaten "), false, QStringLiteral("PRNADRESSEN3"),
                         QStringLiteral("PRNADRESSEN3V")})
{
}

const gui::HandlerTable &ALLEDATWINDOW::classHandlers()
{
    // No SETUP entry is needed here, since the parent table supplies the base's.
    static const gui::HandlerTable table(&AllDataListDialog::classHandlers(),
                                         {
                                             {"ADRESSEN3", gui::on(&ALLEDATWINDOW::ADRESSEN3)},
                                             {"ADRESSEN3V", gui::on(&ALLEDATWINDOW::ADRESSEN3V)},
                                         });
    return table;
}
