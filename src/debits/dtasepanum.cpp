/*
 * Shows and changes the counter that numbers the SEPA files. The constructor reads it once for
 * both the input field and the caption; PSHOK checks what was typed, stores it and closes. Any
 * failure in PSHOK leaves the dialog open with the input still in place.
 */
#include "debits/dtasepanum.h"

#include "debits/sepafile.h"
#include "platform/gui/textbox.h"
#include "platform/gui/windowclasses.h"
#include "platform/runtime/strings.h"

namespace {

const bool kRegistered = gui::registerWindowClassOf<DTASEPANUM>("DTASEPANUM");

} // namespace

DTASEPANUM::DTASEPANUM(WINDOW *owner, int controlId, DBSERVER *server, const rt::Value &)
    : form::DTASEPANUM(owner, controlId)
{
    if (server)
        USE(server);
    QString error;
    const std::optional<int> number = debits::sepaFileNumber(&error);
    // A counter that cannot be read is shown as 0; the error box at the end of the constructor
    // tells the user why.
    const QString digits = QString::number(number.value_or(0));
    // Widens the field when the stored number has more digits than the form allows, so that it is
    // shown in full.
    if (digits.size() > m_ZIFFER->TEXTLIMIT())
        m_ZIFFER->TEXTLIMIT(int(digits.size()));
    m_ZIFFER->TEXTVALUE(digits);
    const QString form = CAPTION();
    const qsizetype hyphen = form.indexOf(QLatin1Char('-'));
    // Keeps the caption up to its first hyphen and appends the number: "Nummer - Datei" with
    // counter 41 becomes "Nummer -  Aktuell: 41".
    CAPTION(rt::RTRIM(hyphen < 0 ? form : form.left(hyphen)) + QStringLiteral(" - ") + QStringLiteral(" Aktuell: ") +
            digits);
    m_PSHOK->SHOW();
    if (!number)
        ERRORBOX(this, error).SHOW();
}

const gui::HandlerTable &DTASEPANUM::classHandlers()
{
    static const gui::HandlerTable table(&form::DTASEPANUM::classHandlers(),
                                         {
                                             {"PSHOK", gui::on(&DTASEPANUM::PSHOK)},
                                             {"PSHCANCEL", gui::on(&DTASEPANUM::PSHCANCEL)},
                                         });
    return table;
}

void DTASEPANUM::PSHOK()
{
    const QString typed = rt::ALLTRIM(m_ZIFFER->TEXTVALUE());
    bool numeric = true;
    // An empty field counts as 0. Letters or a number too large for int clear numeric, and a minus
    // sign is caught by the range test.
    const int number = typed.isEmpty() ? 0 : typed.toInt(&numeric);
    if (!numeric || number < 0) {
        m_ZIFFER->SETFOCUS();
        WARNINGBOX(this, CAPTION(), QStringLiteral("Bitte geben Sie die Nummer nur mit Ziffern ein.")).SHOW();
        return;
    }
    QString error;
    if (!debits::setSepaFileNumber(number, &error)) {
        ERRORBOX(this, error).SHOW();
        return;
    }
    ENDWINDOW();
}

void DTASEPANUM::PSHCANCEL()
{
    ENDWINDOW();
}
