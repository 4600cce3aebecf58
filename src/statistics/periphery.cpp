/*
 * Registers four window classes by name and gives three of them their labels, preset values and
 * handlers. A print button composes a German title from the entry fields, hands it over under
 * LISTENTITEL and calls a second handler, which fetches the title again and prints the form. The
 * changes window also needs its changes filled before it prints, while the stamp window passes no
 * figures. Because the two steps share the title only through LISTENTITEL, it has to be handed
 * over first.
 */
#include "statistics/periphery.h"

#include "framework/listdialog.h"
#include "platform/gui/hyperlabel.h"
#include "platform/gui/textbox.h"
#include "platform/gui/windowclasses.h"
#include "platform/runtime/datefunctions.h"
#include "shell/resourceclasses.h"

namespace {

// Registration happens while the program's static objects are initialised, so no call into this
// code is needed before the windows can be opened by name. The && chain stops at the first
// registration that yields false, which would leave the later names unregistered.
const bool kRegistered = gui::registerWindowClassOf<DTAVERAEND>("DTAVERAEND") &&
                         gui::registerWindowClassOf<DTAMARKBEDARF>("DTAMARKBEDARF") &&
                         gui::registerWindowClassOf<SUCHSTATWINDOW>("SUCHSTATWINDOW");

// The occupations form has no handler class: the form itself is the window.
class BerufeWindow : public form::BERUFEWINDOW
{
public:
    explicit BerufeWindow(WINDOW *owner) : form::BERUFEWINDOW(owner)
    {
        HYPERLABEL(
            std::make_shared<::HYPERLABEL>(rt::Symbol("_BERUFEWINDOW"), QStringLiteral("Berufe auswerten"), QString()));
        ICON(std::make_shared<OPTIONSICON>());
    }
};
const bool kBerufe = gui::registerWindowClassOf<BerufeWindow>("_BERUFEWINDOW");

// The constructors default to a null server; USE is then skipped and the form stays unbound.
void useServer(DTAWINDOW &w, DBSERVER *server)
{
    if (server)
        w.USE(server);
}

} // namespace

QString changesNotCountedMessage()
{
    return QStringLiteral("Die Veränderungen im Zeitraum sind noch nicht ermittelt; es wird nichts gedruckt.");
}

DTAVERAEND::DTAVERAEND(WINDOW *owner, int controlId, DBSERVER *server) : form::DTAVERAEND(owner, controlId)
{
    HYPERLABEL(std::make_shared<::HYPERLABEL>(rt::Symbol("_DTAVERAEND"), QStringLiteral("Veränderungen"),
                                              QStringLiteral("Veränderungen im Mitgliedsbestand für einen Zeitraum")));
    useServer(*this, server);
    // The period is preset to today and ten days later, so on 1 March it runs from 1 to 11 March.
    // PSHPRINT reads the same text back through CTOD.
    m_MDATUM1->TEXTVALUE(rt::DTOC(rt::TODAY()));
    m_MDATUM2->TEXTVALUE(rt::DTOC(rt::TODAY().addDays(10)));
}

const gui::HandlerTable &DTAVERAEND::classHandlers()
{
    static const gui::HandlerTable table(&form::DTAVERAEND::classHandlers(),
                                         {
                                             {"PSHPRINT", gui::on(&DTAVERAEND::PSHPRINT)},
                                             {"STATLI04", gui::on(&DTAVERAEND::STATLI04)},
                                             {"PSHCANCEL", gui::on(&DTAVERAEND::PSHCANCEL)},
                                         });
    return table;
}

void DTAVERAEND::PSHPRINT()
{
    // The typed dates pass through CTOD and DTOC, so the title shows them as the program parsed
    // and formatted them, not as raw input. This must come before STATLI04, which fetches the
    // title again.
    framework::handOver("LISTENTITEL", QStringLiteral("Veränderungen im Mitgliederbestand vom  ") +
                                           rt::DTOC(rt::CTOD(m_MDATUM1->TEXTVALUE())) + QStringLiteral(" bis zum  ") +
                                           rt::DTOC(rt::CTOD(m_MDATUM2->TEXTVALUE())));
    STATLI04();
}

void DTAVERAEND::STATLI04()
{
    // Figures another statistics run left in STATWERT1 ... are no changes of this period.
    if (!changes) {
        WARNINGBOX(this, QStringLiteral("Achtung"), changesNotCountedMessage()).SHOW();
        return;
    }
    // STATLI04 is a handler of its own and can run without PSHPRINT; the title is then whatever
    // LISTENTITEL last held. The test above ensures that changes has a value to dereference here.
    printForm<PRNSTATLI04>(framework::handedOver("LISTENTITEL").toString(), OWNER(), *changes);
}

DTAMARKBEDARF::DTAMARKBEDARF(WINDOW *owner, int controlId, DBSERVER *server) : form::DTAMARKBEDARF(owner, controlId)
{
    HYPERLABEL(std::make_shared<::HYPERLABEL>(rt::Symbol("_DTAMARKBEDARF"),
                                              QStringLiteral("Markenbedarf für ein Jahr "),
                                              QStringLiteral("Markenbedarf für ein Jahr ermitteln")));
    useServer(*this, server);
    m_PSHLISTE->DISABLE();
    // The year is padded with zeros to four digits: 987 would appear as 0987, while 2024 stays as
    // it is.
    m_SJAHR1->TEXTVALUE(QString::number(rt::TODAY().year()).rightJustified(4, QLatin1Char('0')));
}

const gui::HandlerTable &DTAMARKBEDARF::classHandlers()
{
    static const gui::HandlerTable table(&form::DTAMARKBEDARF::classHandlers(),
                                         {
                                             {"PSHLISTE", gui::on(&DTAMARKBEDARF::PSHLISTE)},
                                             {"MARKLI01", gui::on(&DTAMARKBEDARF::MARKLI01)},
                                             {"PSHCANCEL", gui::on(&DTAMARKBEDARF::PSHCANCEL)},
                                         });
    return table;
}

void DTAMARKBEDARF::PSHLISTE()
{
    framework::handOver("LISTENTITEL", QStringLiteral("Beitragsmarkenbedarf für das Jahr  ") + m_SJAHR1->TEXTVALUE());
    MARKLI01();
}

void DTAMARKBEDARF::MARKLI01()
{
    printForm<PRNMARKLI01>(framework::handedOver("LISTENTITEL").toString(), OWNER());
}

SUCHSTATWINDOW::SUCHSTATWINDOW(WINDOW *owner, int controlId, DBSERVER *server) : form::SUCHSTATWINDOW(owner, controlId)
{
    HYPERLABEL(std::make_shared<::HYPERLABEL>(rt::Symbol("SUCHSTATWINDOW"),
                                              QStringLiteral("Mitglieder nach Suchwort zählen"), QString()));
    useServer(*this, server);
}

const gui::HandlerTable &SUCHSTATWINDOW::classHandlers()
{
    static const gui::HandlerTable table(&form::SUCHSTATWINDOW::classHandlers(),
                                         {{"PSHCANCEL", gui::on(&SUCHSTATWINDOW::PSHCANCEL)}});
    return table;
}
