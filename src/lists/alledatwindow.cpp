#include "lists/alledatwindow.h"

#include "platform/gui/hyperlabel.h"
#include "platform/gui/windowclasses.h"

using framework::handOver;

namespace {

const bool kRegistered = gui::registerWindowClassOf<DTAMITNUMLIST>("DTAMITNUMLIST") &&
                         gui::registerWindowClassOf<ALLEDATWINDOW>("ALLEDATWINDOW");

} // namespace

AllDataListDialog::AllDataListDialog(WINDOW *owner, DBSERVER *server, AllDataListVariant variant)
    : ListDialogOf(owner, server, "FESTERTEXT2"), m_variant(std::move(variant))
{
}

const gui::HandlerTable &AllDataListDialog::classHandlers()
{
    static const gui::HandlerTable table(&ListDialogOf::classHandlers(),
                                         {
                                             {"SETUP", gui::on(&AllDataListDialog::SETUP)},
                                             {"PSHPRINT", gui::on(&AllDataListDialog::PSHPRINT)},
                                         });
    return table;
}

void AllDataListDialog::SETUP()
{
    CENTER();
    setUpClubChoice();
}

void AllDataListDialog::PSHPRINT()
{
    std::optional<QString> club;
    if (clubChosen() && !(club = chosenClub()))
        return;
    handOver("LISTENTITEL", m_variant.title);
    if (allChosen())
        printForm(m_variant.allForm);
    if (club) {
        handOver("DRUCKVEREIN", *club);
        handOver("LISTENTITEL", m_variant.title + (m_variant.titleBlank ? QStringLiteral(" ") : QString()) + *club);
        printForm(m_variant.clubForm);
    }
}

void AllDataListDialog::printForm(const QString &formClass)
{
    print(formClass, framework::handedOver("LISTENTITEL").toString());
}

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
    static const gui::HandlerTable table(&AllDataListDialog::classHandlers(),
                                         {
                                             {"ADRESSEN3", gui::on(&ALLEDATWINDOW::ADRESSEN3)},
                                             {"ADRESSEN3V", gui::on(&ALLEDATWINDOW::ADRESSEN3V)},
                                         });
    return table;
}
