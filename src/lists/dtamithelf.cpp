/*
 * Lets the user pick a helper and prints a member list for that helper. The base window does the
 * checking and the hand-over, then calls the virtual printList, which is where the derived window
 * switches to its own print form. The two windows otherwise differ in their texts: the title start
 * goes in through the protected constructor and is joined with the helper code when printing.
 */
#include "lists/dtamithelf.h"

#include "data/records.h"
#include "data/referencetables.h"
#include "framework/listdialog.h"
#include "platform/gui/hyperlabel.h"
#include "platform/gui/textbox.h"
#include "platform/gui/windowclasses.h"
#include "platform/runtime/strings.h"

using framework::handOver;

namespace {

const bool kRegistered =
    gui::registerWindowClassOf<DTAMITHELF>("DTAMITHELF") && gui::registerWindowClassOf<DTAMITGEBURT>("DTAMITGEBURT");

} // namespace

// The trailing blank in the title text matters, as the helper code is appended directly: code "AB"
// gives "Adressliste für den Helfer AB".
DTAMITHELF::DTAMITHELF(WINDOW *owner, int, DBSERVER *server)
    : DTAMITHELF(owner, server, QStringLiteral("Adressliste für den Helfer "))
{
}

DTAMITHELF::DTAMITHELF(WINDOW *owner, DBSERVER *server, QString titleText)
    : form::DTAMITHELF(owner), m_titleText(std::move(titleText))
{
    {
        // The inner block limits the table object to the filling of the list. If the table did not
        // open, the list is not filled, but closeRead is still called and the window still comes
        // up.
        HELFER helpers;
        if (helpers.USED())
            m_MHELFER->FILLUSING(helpers, rt::Symbol("HELFER"), rt::Symbol("HELFER"));
        data::closeRead(helpers);
    }
    // Inside the class the plain name means the method, so the type needs the leading colons.
    HYPERLABEL(std::make_shared<::HYPERLABEL>(rt::Symbol("_DTAMITHELF"),
                                              QStringLiteral("Mitgliedernamensliste für einen Helfer drucken")));
    if (server)
        USE(server);
}

const gui::HandlerTable &DTAMITHELF::classHandlers()
{
    static const gui::HandlerTable table(&form::DTAMITHELF::classHandlers(),
                                         {
                                             {"PSHLISTE", gui::on(&DTAMITHELF::PSHLISTE)},
                                             {"PSHCANCEL", gui::on(&DTAMITHELF::PSHCANCEL)},
                                             {"ADRESSEN4", gui::on(&DTAMITHELF::ADRESSEN4)},
                                         });
    return table;
}

void DTAMITHELF::PSHLISTE()
{
    const QString helper = m_MHELFER->VALUE().toString();
    // Trimming serves the test only: a code of nothing but blanks is refused, while an accepted
    // code is handed over untrimmed.
    if (rt::ALLTRIM(helper).isEmpty()) {
        WARNINGBOX(this, QStringLiteral("Achtung"), QStringLiteral("Bitte wählen Sie einen Helfer aus.")).SHOW();
        return;
    }
    handOver("DRUCKVEREIN", helper);
    handOver("LISTENTITEL", m_titleText + helper);
    printList();
}

void DTAMITHELF::PSHCANCEL()
{
    ENDWINDOW();
}

void DTAMITHELF::ADRESSEN4()
{
    // The title is read back from the hand-over, so LISTENTITEL must be set before this runs, as
    // PSHLISTE does. The form gets this window's owner, not the window itself.
    framework::runPrintForm(QStringLiteral("PRNADRESSEN4"), framework::handedOver("LISTENTITEL").toString(), OWNER());
}

DTAMITGEBURT::DTAMITGEBURT(WINDOW *owner, int, DBSERVER *server)
    : DTAMITHELF(owner, server, QStringLiteral("Mitgliederliste für den Helfer "))
{
    // The base constructor has already set the texts of the address list, so these have to come
    // after it to replace them.
    CAPTION(QStringLiteral("Mitgliederliste mit Geburts- und Eintrittsdatum"));
    HYPERLABEL(std::make_shared<::HYPERLABEL>(
        rt::Symbol("_DTAMITHELF"),
        QStringLiteral("Mitgliederliste mit Geburts- und Eintrittsdatum für einen Helfer drucken")));
}

const gui::HandlerTable &DTAMITGEBURT::classHandlers()
{
    // PSHLISTE and PSHCANCEL come from the chained parent table. The inherited PSHLISTE reaches
    // ADRESSEN6 through printList.
    static const gui::HandlerTable table(&DTAMITHELF::classHandlers(),
                                         {
                                             {"ADRESSEN6", gui::on(&DTAMITGEBURT::ADRESSEN6)},
                                         });
    return table;
}

void DTAMITGEBURT::ADRESSEN6()
{
    framework::runPrintForm(QStringLiteral("PRNADRESSEN6"), framework::handedOver("LISTENTITEL").toString(), OWNER());
}
