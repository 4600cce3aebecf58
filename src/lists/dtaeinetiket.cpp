/*
 * Lets the user find one member by typing and print a label for that member at a chosen place on
 * the sheet. The current record of the borrowed server is the shared state: the search moves it,
 * showMember displays it and handOverMember reads the member number from it. A print button first
 * checks the place, then hands over number, place and title, and only then starts the print form.
 */
#include "lists/dtaeinetiket.h"

#include "framework/listdialog.h"
#include "lists/labeldocuments.h"
#include "lists/labelforms.h"
#include "platform/dbf/dbserver.h"
#include "platform/gui/edits.h"
#include "platform/gui/hyperlabel.h"
#include "platform/gui/windowclasses.h"
#include "platform/runtime/strings.h"

using framework::handOver;

DTAEINETIKET::DTAEINETIKET(WINDOW *owner, int controlId, DBSERVER *server)
    : form::DTAEINETIKET(owner, controlId), m_server(server)
{
    // The leading :: is needed because inside the class the plain name HYPERLABEL finds the
    // method, not the type.
    HYPERLABEL(
        std::make_shared<::HYPERLABEL>(rt::Symbol("_DTAEINETIKET"), QStringLiteral("Etiket für einen Kunden drucken")));
    SETMODAL(true);
    showMember();
}

const gui::HandlerTable &DTAEINETIKET::classHandlers()
{
    // Maps event names to methods and falls back on the base form's table. A new handler must be
    // entered here to be reached by name.
    static const gui::HandlerTable table(&form::DTAEINETIKET::classHandlers(),
                                         {
                                             {"SETUP", gui::on(&DTAEINETIKET::SETUP)},
                                             {"EDITCHANGE", gui::on(&DTAEINETIKET::EDITCHANGE)},
                                             {"PSHZWECK", gui::on(&DTAEINETIKET::PSHZWECK)},
                                             {"PSHHERMA", gui::on(&DTAEINETIKET::PSHHERMA)},
                                             {"KUNDETIK05", gui::on(&DTAEINETIKET::KUNDETIK05)},
                                             {"KUNDETIK06", gui::on(&DTAEINETIKET::KUNDETIK06)},
                                             {"PSHCANCEL", gui::on(&DTAEINETIKET::PSHCANCEL)},
                                         });
    return table;
}

void DTAEINETIKET::SETUP()
{
    CENTER();
    m_POSITION->VALUE(rt::Value(QStringLiteral("1")));
    lists::offerLabelPlaces(*this, lists::placeDialogRows(true));
}

void DTAEINETIKET::EDITCHANGE(CONTROLEVENT &event)
{
    if (event.CONTROL() != m_SLESUCHE || !m_server)
        return;
    // A failed SEEK moves the server off its record. Going back keeps it on the member still
    // shown, so a print after a mistyped name uses the visible member and not another position.
    const long long before = m_server->RECNO();
    // The typed text as it stands: a leading blank is part of what is sought.
    if (!m_server->SEEK(rt::Value(rt::UPPER(m_SLESUCHE->TEXTVALUE())))) {
        static_cast<void>(m_server->GOTO(before)); // back to the shown member
        return;
    }
    showMember();
}

void DTAEINETIKET::showMember()
{
    const struct
    {
        SINGLELINEEDIT *edit;
        const char *field;
    } shown[] = {{m_VORNAME, "VORNAME"}, {m_NACHNAME, "NAME"}, {m_STRASSE, "STRASSE"}, {m_PLZ, "PLZ"}, {m_ORT, "ORT"}};
    // Without a server all five fields are emptied.
    for (const auto &s : shown)
        s.edit->TEXTVALUE(m_server ? rt::RTRIM(m_server->FIELDGET(rt::Value(rt::Symbol(s.field))).toString())
                                   : QString());
}

void DTAEINETIKET::handOverMember(const QString &title)
{
    // With no server, or with an empty number field, 0 is handed over in place of a member number.
    const rt::Value number = m_server ? m_server->FIELDGET(rt::Value(rt::Symbol("LFD_NR_PER"))) : rt::Value();
    handOver("ETIKPERNUM", number.isNil() ? rt::Value(0) : number);
    handOver("ETIKSTART", m_POSITION->VALUE().toString());
    handOver("LISTENTITEL", title);
}

void DTAEINETIKET::PSHZWECK()
{
    // A rejected place stops here, before values are handed over or a form is started.
    if (!lists::placeOnSheet(*this, m_POSITION->VALUE().toString(), lists::placeDialogRows(true)))
        return;
    handOverMember(QStringLiteral("Etiketten für einen Kunden"));
    KUNDETIK05();
}

void DTAEINETIKET::PSHHERMA()
{
    if (!lists::placeOnSheet(*this, m_POSITION->VALUE().toString(), lists::placeDialogRows(true)))
        return;
    handOverMember(lists::kAllCustomersLabels);
    KUNDETIK06();
}

// Hands nothing over itself, yet can also be reached by name through the handler table;
// ETIKPERNUM, ETIKSTART and LISTENTITEL must be set beforehand, as PSHZWECK does.
void DTAEINETIKET::KUNDETIK05()
{
    framework::runPrintForm(QStringLiteral("PRNKUNDETIK05"), lists::kZweckformDocument, OWNER());
}

void DTAEINETIKET::KUNDETIK06()
{
    framework::runPrintForm(QStringLiteral("PRNKUNDETIK06"), lists::kHermaDocument, OWNER());
}

void DTAEINETIKET::PSHCANCEL()
{
    ENDWINDOW();
}
