/*
 * Lets the user choose a year, all donors or one club, and receipts or a list, then starts the
 * matching print form. The choice travels to the print forms through global variables, so PSHPRINT
 * sets them before it calls one of the four print methods. Those methods take no arguments and
 * differ only in the form type and title they use.
 */
#include "donors/dtaquitdruck.h"

#include "core/globalstore.h"
#include "donors/periodchoice.h"
#include "donors/prnquitlist01.h"
#include "donors/prnquittung.h"
#include "platform/gui/windowclasses.h"

namespace {

const bool kRegistered = gui::registerWindowClassOf<DTAQUITDRUCK>("DTAQUITDRUCK");

void setGlobal(const char *name, const QString &value)
{
    SETGLOBAL(rt::Symbol(name), rt::Value(value));
}

} // namespace

DTAQUITDRUCK::DTAQUITDRUCK(WINDOW *owner, int controlId) : form::DTAQUITDRUCK(owner, controlId)
{
    CAPTION(QStringLiteral("Fertige Spendenquittungen drucken"));
    WINDOWS_XP_LOOK(true);
    SETMODAL(true);
}

const gui::HandlerTable &DTAQUITDRUCK::classHandlers()
{
    // The four print methods can also be called by name. They set no globals themselves, so such a
    // call prints with whatever values the variables hold at that moment.
    static const gui::HandlerTable table(&DTAWINDOW::classHandlers(),
                                         {
                                             {"SETUP", gui::on(&DTAQUITDRUCK::SETUP)},
                                             {"BUTTONCLICK", gui::on(&DTAQUITDRUCK::BUTTONCLICK)},
                                             {"PSHPRINT", gui::on(&DTAQUITDRUCK::PSHPRINT)},
                                             {"QUITTUNG01", gui::on(&DTAQUITDRUCK::QUITTUNG01)},
                                             {"QUITTUNG01V", gui::on(&DTAQUITDRUCK::QUITTUNG01V)},
                                             {"QUITLIST01", gui::on(&DTAQUITDRUCK::QUITLIST01)},
                                             {"QUITLIST01V", gui::on(&DTAQUITDRUCK::QUITLIST01V)},
                                             {"PSHCANCEL", gui::on(&DTAQUITDRUCK::PSHCANCEL)},
                                         });
    return table;
}

void DTAQUITDRUCK::SETUP()
{
    CENTER();
    // clubChoice() builds a small helper around the four controls on each call; the choice itself
    // lives in the radio buttons and the combo.
    clubChoice().setUp();
    m_BESCHEINIGUNGBUTTON->PRESSED(true);
    CENTER();
    // Receipts are usually printed for the year just ended, so a dialog opened in 2026 offers
    // "2025". The number is padded to four digits.
    m_SPENDJAHR->TEXTVALUE(QStringLiteral("%1").arg(rt::Date::today().year() - 1, 4, 10, QLatin1Char('0')));
}

void DTAQUITDRUCK::BUTTONCLICK(CONTROLEVENT &event)
{
    clubChoice().showFor(event);
}

void DTAQUITDRUCK::PSHPRINT()
{
    const QString year = m_SPENDJAHR->TEXTVALUE();
    const bool oneClub = m_VEREINBUTTON->PRESSED();
    // With neither scope button pressed nothing is set or printed.
    if (!oneClub && !m_ALLEBUTTON->PRESSED())
        return;
    const QString club = clubChoice().club();
    if (m_BESCHEINIGUNGBUTTON->PRESSED()) {
        // DRUCKAUSWAHL changes its meaning with the print: here it carries the year, in the list
        // for one club it carries the club. It must therefore be set anew for every print that
        // uses it.
        setGlobal("DRUCKAUSWAHL", year);
        if (oneClub) {
            setGlobal("QUITVEREIN", club);
            QUITTUNG01V();
        } else {
            QUITTUNG01();
        }
    } else if (m_LISTEBUTTON->PRESSED()) {
        // The list takes its year from this variable, which leaves DRUCKAUSWAHL free for the club.
        // The list for all donors does not set DRUCKAUSWAHL, so an earlier value stays in it.
        setGlobal("QUITLISTJAHR", year);
        if (oneClub) {
            setGlobal("DRUCKAUSWAHL", club);
            setGlobal("LISTENTITEL",
                      QStringLiteral("Liste der SpendenQuitlisten für ") + year + QStringLiteral(" ") + club);
            QUITLIST01V();
        } else {
            // For the year 2025 the title reads "Liste der Spendenquittungen für 2025".
            setGlobal("LISTENTITEL", QStringLiteral("Liste der Spendenquittungen für ") + year);
            QUITLIST01();
        }
    }
}

void DTAQUITDRUCK::QUITTUNG01()
{
    // The print is given this dialog's owner, not the dialog itself.
    printForm<PRNQUITTUNG01>(QStringLiteral("Spendenbescheinigung"), OWNER());
}

void DTAQUITDRUCK::QUITTUNG01V()
{
    printForm<PRNQUITTUNG01V>(QStringLiteral("Spendenbescheinigung"), OWNER());
}

void DTAQUITDRUCK::QUITLIST01()
{
    printForm<PRNQUITLIST01>(QStringLiteral("Bescheinigungsliste"), OWNER());
}

void DTAQUITDRUCK::QUITLIST01V()
{
    printForm<PRNQUITLIST01V>(QStringLiteral("Bescheinigungsliste"), OWNER());
}

void DTAQUITDRUCK::PSHCANCEL()
{
    ENDWINDOW();
}
