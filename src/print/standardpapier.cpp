/*
 * Runs one print job in a fixed order and leaves its content to overridable methods. INIT clears
 * the error state, sets up the printer, asks the dialog if there is an owner, then lays out
 * header, footer and pages. The page change and document end wrap the base class's work in hook
 * calls. The hooks here just return a default, so a form overrides only what it needs.
 */
#include "print/standardpapier.h"

STANDARDPAPIER &STANDARDPAPIER::INIT(const QString &name, WINDOW *owner, std::optional<int> flags)
{
    m_cFehlertext.clear();
    m_iFehlernummer = 0;
    AUSGABE::INIT(name);
    SETPRINTER();
    if (owner) {
        const int options = flags.value_or(kPrintDialogOptions);
        if (!DOC_DRUCKER_DIALOG(owner, unsigned(options), nullptr))
            return *this;
    }
    ONSET();
    DOC_KOPFZEILEN_MODUS();
    DEFINIEREKOPFZEILE();
    // INIT ignores what the DEFINIERE methods return, so a form error stops the remaining parts
    // only through this flag.
    if (LDOCFEHLER())
        return *this;
    DOC_FUSSZEILEN_MODUS();
    DEFINIEREFUSSZEILE();
    if (LDOCFEHLER())
        return *this;
    DOC_SEITEN_MODUS();
    ONSTARTDOKUMENT();
    DEFINIERESEITEN();
    return *this;
}

int STANDARDPAPIER::DOC_ENDE_BEHANDLUNG()
{
    ONENDSEITE(DOC_ANZAHL_SEITEN(), true);
    ONENDDOKUMENT();
    return AUSGABE::DOC_ENDE_BEHANDLUNG();
}

int STANDARDPAPIER::SEITE_NEUE_SEITE()
{
    // Taken before the base call: with 2 pages, page 2 is ended and page 3 started; with 0,
    // nothing is ended.
    const int n = DOC_ANZAHL_SEITEN();
    if (n >= 1)
        ONENDSEITE(n, false);
    const int code = AUSGABE::SEITE_NEUE_SEITE();
    ONSTARTSEITE(n + 1);
    return code;
}

bool STANDARDPAPIER::DOC_FEHLER(int number, const QString &text)
{
    ONERROR(number, text);
    flagFormError();
    m_cFehlertext = text;
    m_iFehlernummer = number;
    return number != 0;
}

int STANDARDPAPIER::DOC_GET_FEHLERNUMMER()
{
    return LDOCFEHLER() ? m_iFehlernummer : 0;
}

QString STANDARDPAPIER::DOC_GET_FEHLERTEXT()
{
    return LDOCFEHLER() ? m_cFehlertext : QStringLiteral("Kein Fehler.");
}

bool STANDARDPAPIER::ONENDDOKUMENT()
{
    return true;
}
bool STANDARDPAPIER::ONENDSEITE(int, bool)
{
    return true;
}
bool STANDARDPAPIER::ONSTARTDOKUMENT()
{
    return true;
}
bool STANDARDPAPIER::ONSTARTSEITE(int)
{
    return true;
}
bool STANDARDPAPIER::ONSET()
{
    return true;
}
bool STANDARDPAPIER::DEFINIEREFUSSZEILE()
{
    return true;
}
bool STANDARDPAPIER::DEFINIEREKOPFZEILE()
{
    return true;
}
bool STANDARDPAPIER::DEFINIERESEITEN()
{
    return true;
}
int STANDARDPAPIER::SETPRINTER()
{
    return 0;
}
