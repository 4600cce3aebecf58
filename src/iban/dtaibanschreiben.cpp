/*
 * Asks for the letter date and starts the SEPA information letter for members or donors. The
 * constructor prepares the window with the member caption, and SETUP puts in today's date and, for
 * donors, replaces the texts. PSHLISTE checks the date, stores it in the global DRUCKDATUM and
 * calls printLetters; the print form reads the date from there, so it must be stored first.
 */
#include "iban/dtaibanschreiben.h"

#include "core/globalstore.h"
#include "framework/listdialog.h"
#include "platform/gui/datawindow.h"
#include "platform/gui/hyperlabel.h"
#include "platform/gui/textbox.h"
#include "platform/gui/windowclasses.h"

namespace iban {

namespace {

const bool kRegistered = gui::registerWindowClassOf<DTAIBANSCHREIBEN>("DTAIBANSCHREIBEN") &&
                         gui::registerWindowClassOf<DTASPENDIBANSCHREIBEN>("DTASPENDIBANSCHREIBEN");

// Sets the caption and the hyperlabel together, so that both carry the same text when SETUP
// changes it for donors.
void label(DTAWINDOW &window, const QString &caption)
{
    window.CAPTION(caption);
    window.HYPERLABEL(std::make_shared<::HYPERLABEL>(rt::Symbol("_DTAIBANSCHREIBEN_RZ"), caption));
}

} // namespace

LetterWindow::LetterWindow(WINDOW *owner, bool donors) : form::DTAIBANSCHREIBEN_RZ(owner), m_donors(donors)
{
    label(*this, QStringLiteral("Mitglieder über SEPA-Verfahren informieren"));
    // The browse view the form carries; the window is only ever shown as its form.
    auto browser = std::make_unique<DATABROWSER>(this);
    browser->ADDCOLUMN(DATACOLUMN(rt::Symbol("MANDANT"), 8));
    browser->ADDCOLUMN(DATACOLUMN(rt::Symbol("GLAEUBIGER"), 12));
    browser->ADDCOLUMN(DATACOLUMN(rt::Symbol("DATUM"), 7));
    // The window takes ownership of the browser here; the columns are added before, while the
    // local pointer still holds it.
    BROWSER(std::move(browser));
    VIEWFORM();
    SETMODAL(true);
}

const gui::HandlerTable &LetterWindow::classHandlers()
{
    static const gui::HandlerTable table(&form::DTAIBANSCHREIBEN_RZ::classHandlers(),
                                         {
                                             {"SETUP", gui::on(&LetterWindow::SETUP)},
                                             {"PSHLISTE", gui::on(&LetterWindow::PSHLISTE)},
                                             {"PSHCANCEL", gui::on(&LetterWindow::PSHCANCEL)},
                                         });
    return table;
}

void LetterWindow::SETUP()
{
    CENTER();
    m_DATUM->VALUE(rt::Value(rt::Date::today()));
    // The constructor has already set the member caption, so there is nothing more to do for
    // members.
    if (!m_donors)
        return;
    m_GROUPBOX1->HYPERLABEL(std::make_shared<::HYPERLABEL>(
        rt::Symbol("GROUPBOX1"), QStringLiteral("Schreiben an alle Spender mit Banklastverfahren")));
    m_GROUPBOX1->CAPTION(QStringLiteral("Schreiben an alle Spender mit Banklastverfahren"));
    label(*this, QStringLiteral("Spender über SEPA-Verfahren informieren"));
}

void LetterWindow::PSHLISTE()
{
    // The test comes before SETGLOBAL, so an invalid entry leaves the stored DRUCKDATUM as it was.
    // The focus goes back to the field for a new entry.
    if (m_DATUM->holdsInvalidDate()) {
        WARNINGBOX(this, QStringLiteral("Achtung"),
                   QStringLiteral("Bitte geben Sie ein gültiges Datum des Schreibens ein."))
            .SHOW();
        m_DATUM->SETFOCUS();
        return;
    }
    SETGLOBAL(rt::Symbol("DRUCKDATUM"), rt::Value(m_DATUM->VALUE().toDate()));
    static_cast<void>(printLetters());
}

// Does not touch DRUCKDATUM: a caller other than PSHLISTE, such as IBANLIST06, prints with the
// date stored at that moment. The form names must match those registered for the letters.
bool LetterWindow::printLetters()
{
    // The shell owns the print dialog, not this modal window.
    return framework::runPrintForm(m_donors ? QStringLiteral("PRNSPENDIBANLIST06") : QStringLiteral("PRNIBANLIST06"),
                                   QStringLiteral("Anschreiben"), OWNER());
}

} // namespace iban
