/*
 * Turns the radio buttons of a dialog into the class name of a print form and starts that form.
 * SETUP brings the buttons to a known state; PSHLISTE reads them through chosenForm, hands over
 * the list title and passes the name to start. One class serves members and donors: m_donors, set
 * once in the constructor, selects the texts and the form name.
 */
#include "iban/dtaibankontrollliste.h"

#include "framework/listdialog.h"
#include "iban/controllists.h"
#include "platform/gui/windowclasses.h"

namespace iban {

namespace {

// Runs while the program's static objects are set up, so both dialogs are known by name before a
// window is asked for. The && registers the second class only when the first registration returned
// true.
const bool kRegistered = gui::registerWindowClassOf<DTAIBANKONTROLLLISTE>("DTAIBANKONTROLLLISTE") &&
                         gui::registerWindowClassOf<DTASPENDIBANKONTROLLLISTE>("DTASPENDIBANKONTROLLLISTE");

} // namespace

ControlListDialog::ControlListDialog(WINDOW *owner, bool donors)
    : form::DTAIBANKONTROLLLISTE_RZ(owner), m_donors(donors)
{
    CENTER();
}

const gui::HandlerTable &ControlListDialog::classHandlers()
{
    // Built once, on the first call, and linked to the table of the form class, so the handlers
    // there stay reachable beside these three.
    static const gui::HandlerTable table(&form::DTAIBANKONTROLLLISTE_RZ::classHandlers(),
                                         {
                                             {"SETUP", gui::on(&ControlListDialog::SETUP)},
                                             {"PSHLISTE", gui::on(&ControlListDialog::PSHLISTE)},
                                             {"PSHCANCEL", gui::on(&ControlListDialog::PSHCANCEL)},
                                         });
    return table;
}

void ControlListDialog::SETUP()
{
    CENTER();
    m_NAMENBUTTON->PRESSED(true);
    for (RADIOBUTTON *b : {m_KONTOBUTTON, m_BLZBUTTON, m_PRUEFBUTTON, m_ALPHABUTTON, m_ALLEBUTTON})
        b->PRESSED(false);
    m_IBANBUTTON->PRESSED(true);
    m_BICBUTTON->PRESSED(false);
    // Both dialogs share one form; the members keep its own texts and only the donors get others.
    if (!m_donors)
        return;
    m_ALLEBUTTON->CAPTION(QStringLiteral("Liste für alle Spender"));
    m_GROUPBOX1->CAPTION(QStringLiteral("Spenderliste mit unvollständigen IBAN-Nummern oder BIC"));
    CAPTION(QStringLiteral("Liste der Spender mit IBANNUmmer ohne Kontrollziffer oder unrichtiger BIC"));
}

QString ControlListDialog::chosenForm() const
{
    const struct
    {
        RADIOBUTTON *button;
        const char *kind;
    } sorts[] = {{m_NAMENBUTTON, "01"}, {m_KONTOBUTTON, "02"}, {m_BLZBUTTON, "03"},
                 {m_PRUEFBUTTON, "04"}, {m_ALPHABUTTON, "05"}, {m_ALLEBUTTON, "15"}};
    // Stays empty when no sort button is pressed, and the empty form name then makes PSHLISTE
    // stop.
    QString kind;
    for (const auto &s : sorts)
        if (s.button->PRESSED())
            kind = QString::fromLatin1(s.kind);
    if (kind.isEmpty())
        return {};
    // With neither field button pressed this gives IBAN, which is why PSHLISTE tests the two
    // buttons itself.
    const QString field = m_BICBUTTON->PRESSED() ? QStringLiteral("BIC") : QStringLiteral("IBAN");
    // For donors with BIC and the list of all records the parts are PRN, SPEND, BIC, LIST and 15,
    // giving PRNSPENDBICLIST15.
    return QStringLiteral("PRN") + (m_donors ? QStringLiteral("SPEND") : QString()) + field + QStringLiteral("LIST") +
           kind;
}

void ControlListDialog::PSHLISTE()
{
    const QString form = chosenForm();
    const bool all = m_ALLEBUTTON->PRESSED();
    if (form.isEmpty() || (!m_IBANBUTTON->PRESSED() && !m_BICBUTTON->PRESSED()))
        return;
    // The title has to be handed over before start, because the form runs inside that call.
    if (m_IBANBUTTON->PRESSED())
        framework::handOver("LISTENTITEL", all ? QStringLiteral("Kundenliste mit IBAN-Kontrollziffer")
                                               : QStringLiteral("Kunden mit unrichtiger IBAN-Kontrollziffer"));
    else
        framework::handOver("LISTENTITEL",
                            all ? QStringLiteral("Kundenliste mit BIC") : QStringLiteral("Kunden mit unrichtiger BIC"));
    static_cast<void>(start(form));
}

bool ControlListDialog::start(const QString &formClass)
{
    const ControlListVariant *variant = controlList(formClass);
    // A class name that controlList does not find, such as that of a letter, gets the general
    // document name.
    const QString document = variant ? QString::fromLatin1(variant->documentName) : QStringLiteral("Anschreiben");
    return framework::runPrintForm(formClass, document, OWNER());
}

} // namespace iban
