/*
 * Prints the SEPA mandate lists of members and donors from one shared window. The push button
 * stores the list title globally, then asks the derived window for the list of the pressed sort
 * button. The derived windows only choose: members map to SEPALISTE and SEPALISTEB, donors to
 * SEPALISTES and SEPALISTESB. All four end in the same print template, which differs only by its
 * form type.
 */
#include "debits/dtasepamandat.h"

#include "core/globalstore.h"
#include "debits/prnsepaliste.h"
#include "platform/gui/graphics.h"
#include "platform/gui/textcontrols.h"
#include "platform/gui/windowclasses.h"

namespace debits {

namespace {

// The && registers the donor window only after the member window's registration returned true.
const bool kRegistered = gui::registerWindowClassOf<DTASEPAMANDAT>("DTASEPAMANDAT") &&
                         gui::registerWindowClassOf<DTASPENDMANDAT>("DTASPENDMANDAT");

// The document name of every mandate list; the print dialog's owner is the shell.
template <class Form> void printList(WINDOW &window)
{
    static_cast<void>(printForm<Form>(QStringLiteral("Mandatsliste"), window.OWNER()));
}

} // namespace

MandateWindow::MandateWindow(WINDOW *owner, int controlId, DBSERVER *server) : form::DTASEPALIST(owner, controlId)
{
    CAPTION(QStringLiteral("Sepaliste drucken"));
    if (server)
        USE(server);
    // Both buttons are set explicitly, so a new window starts with the list by name.
    m_ALPHA->PRESSED(true);
    m_MANDAT->PRESSED(false);
}

const gui::HandlerTable &MandateWindow::classHandlers()
{
    // Built once, at the first call. The two derived windows do not override it and therefore
    // share this table, including the handlers for the other window's lists.
    static const gui::HandlerTable table(&form::DTASEPALIST::classHandlers(),
                                         {
                                             {"PSHLISTE", gui::on(&MandateWindow::PSHLISTE)},
                                             {"PSHCANCEL", gui::on(&MandateWindow::PSHCANCEL)},
                                             {"SEPALISTE", gui::on(&MandateWindow::SEPALISTE)},
                                             {"SEPALISTES", gui::on(&MandateWindow::SEPALISTES)},
                                             {"SEPALISTEB", gui::on(&MandateWindow::SEPALISTEB)},
                                             {"SEPALISTESB", gui::on(&MandateWindow::SEPALISTESB)},
                                         });
    return table;
}

QString MandateWindow::RADIOBUTTONGROUP1() const
{
    return m_RADIOBUTTONGROUP1->VALUE().toString();
}

void MandateWindow::RADIOBUTTONGROUP1(const QString &value)
{
    m_RADIOBUTTONGROUP1->VALUE(rt::Value(value));
    m_sortValue = value;
}

void MandateWindow::PSHLISTE()
{
    // The title must be in place before either list is printed, as both print calls follow without
    // passing it on.
    SETGLOBAL(rt::Symbol("LISTENTITEL"), rt::Value(title()));
    // Two tests, as the buttons exclude each other one list comes out.
    if (m_ALPHA->PRESSED())
        printByName();
    // Printing the first list can end with this window closed; the test keeps the second button
    // from being asked in that case.
    if (!isClosed() && m_MANDAT->PRESSED())
        printBySecondOrder();
}

void MandateWindow::CLOSE(EVENT &event)
{
    // The arrow pointer is set while the window still exists, before the base class closes it.
    POINTER(std::make_shared<::POINTER>(PointerKind::Arrow));
    form::DTASEPALIST::CLOSE(event);
}

void MandateWindow::SEPALISTE()
{
    printList<PRNSEPALISTE>(*this);
}

void MandateWindow::SEPALISTES()
{
    printList<PRNSEPALISTES>(*this);
}

void MandateWindow::SEPALISTEB()
{
    printList<PRNSEPALISTEB>(*this);
}

void MandateWindow::SEPALISTESB()
{
    printList<PRNSEPALISTESB>(*this);
}

} // namespace debits

DTASEPAMANDAT::DTASEPAMANDAT(WINDOW *owner, int controlId, DBSERVER *server, const rt::Value &)
    : MandateWindow(owner, controlId, server)
{
}

DTASPENDMANDAT::DTASPENDMANDAT(WINDOW *owner, int controlId, DBSERVER *server, const rt::Value &)
    : MandateWindow(owner, controlId, server)
{
}
