// AUSGABE: one print job over one document of the print library. One operation per
// library function, under one error rule: the first library error is shown once and from
// then on the drawing operations do nothing. Runs the print dialog and sends the finished
// document to the printer, a PDF file or the preview window.
//
// Texts: every text prints exactly as it is ("Meier & Co", "100 %s"), whether written as a
// literal or built at run time. A text that wants page number and page count asks for them
// explicitly as PageText(QStringLiteral("Seite: %s von %g")): there "%s" and "%g" are
// placeholders.
//
// Objects are owned by std::shared_ptr (the preview takes over the document); create
// forms with createPrintForm() from standardpapier.h.
#pragma once

#include "platform/printing/opl.h"
#include "platform/runtime/value.h"

#include <QString>

#include <memory>
#include <utility>

class QWidget;
class MDIDRUCKVORSCHAU;
class WINDOW;

// A text whose "%s" and "%g" become page number and page count when the pages are output.
struct PageText
{
    explicit PageText(QString text) : text(std::move(text)) {}
    QString text;
};

class AUSGABE : public rt::Object, public std::enable_shared_from_this<AUSGABE>
{
public:
    AUSGABE();
    QString className() const override { return QStringLiteral("AUSGABE"); }
    // Late-bound calls by name with the same arguments (texts sent by name are page texts:
    // their "%s" and "%g" are placeholders). Unknown names answer NIL and do nothing.
    bool respondsTo(rt::Symbol method) const override;
    rt::Value send(rt::Symbol method, const std::vector<rt::Value> &args) override;
    // Ends the library document unless AXIT already did. Shows no box: a failure here is
    // only logged, since the form and its window may already be gone.
    virtual ~AUSGABE();
    AUSGABE(const AUSGABE &) = delete;
    AUSGABE &operator=(const AUSGABE &) = delete;

    // Creates the library document under the name.
    AUSGABE &INIT(const QString &name);
    // Ends the library document, exactly once.
    AUSGABE &AXIT();

    // ---- operations, in the order of the class's table ----
    // Shows the first code above 0 (ONERROR) and sets the library-error flag; returns the code.
    virtual int DRUCKFEHLERAUSWERTUNG(int code);
    // Error box: text, " Fehler:Nr.:", the code in ten digits. True.
    virtual bool ONERROR(int code, const QString &text);
    virtual int DOC_LADE_TREIBER(const QString &driver);
    virtual int DOC_LOESCHE_TREIBER();
    virtual int DOC_END_DRUCK();
    virtual int DOC_START_DRUCK(const QString &name);
    virtual bool DOC_PRUEFE_SEITENSTRING(const QString &pages);
    virtual int DOC_SEITEN_MODUS();
    virtual int DOC_SETZE_DRUCKOPTIONEN(unsigned a, unsigned b);
    virtual int DOC_KOPFZEILEN_MODUS();
    virtual int DOC_FUSSZEILEN_MODUS();
    virtual int DOC_ENDE_BEHANDLUNG();
    virtual QString DOC_GET_MSG(int code);
    virtual int DOC_ANZAHL_SEITEN();
    virtual int DOCUMENT_HANDLE();
    virtual QString DOKUMENTNAME();
    virtual int GDI_BITMAP(int x, int y, unsigned bitmap);
    virtual int GDI_BITMAP_BLT(int x, int y, int width, int height, unsigned bitmap);
    virtual int GDI_CIRCLE(int x, int y, int radius);
    virtual int GDI_ELLIPSE(int x1, int y1, int x2, int y2);
    virtual int GDI_LINE(int x1, int y1, int x2, int y2);
    virtual int GDI_RECT(int x1, int y1, int x2, int y2);
    virtual int SEITE_NEUE_SEITE();
    virtual int SEITE_SETZE_RAENDER(int left, int top, int right, int bottom);
    virtual int SEITE_VERSTECKE_FUSSZEILE();
    virtual int SEITE_VERSTECKE_KOPFZEILE();
    virtual int SEITE_WAEHLE_PAPIERFORMAT(unsigned paper, unsigned orientation);
    virtual int SEITE_WAEHLE_PAPIERFORMAT_FREI(unsigned width, unsigned height, unsigned orientation);
    virtual int SEITE_X_AUSDEHNUNG();
    virtual int SEITE_Y_AUSDEHNUNG();
    virtual int SEITE_ZEIGE_FUSSZEILE();
    virtual int SEITE_ZEIGE_KOPFZEILE();
    virtual int TXT_ABSOLUT(int x, int y, const QString &text);
    virtual int TXT_ABSOLUT(int x, int y, const PageText &text);
    virtual int TXT_BEREICH(int x1, int y1, int x2, int y2, int alignment, const QString &text);
    virtual int TXT_BEREICH(int x1, int y1, int x2, int y2, int alignment, const PageText &text);
    virtual int TXT_GERICHTET(int y, int alignment, const QString &text);
    virtual int TXT_GERICHTET(int y, int alignment, const PageText &text);
    virtual int TXT_BREITE(const QString &text);
    virtual int TXT_HOEHE(const QString &text);
    virtual int TXT_STRING_POS(const QString &text, int width);
    virtual int WAEHLE_BITMAP_PINSEL(unsigned bitmap);
    virtual int WAEHLE_FARB_PINSEL();
    virtual int WAEHLE_FARBE(int colorref);
    virtual int WAEHLE_FARBE_RGB(int red, int green, int blue);
    virtual int WAEHLE_MUSTER_PINSEL(unsigned pattern);
    virtual int WAEHLE_SCHRIFT(const QString &face, int height, unsigned value, int style);
    virtual int WAEHLE_SCHRIFT_DIRECT(int height, int width, int escapement, int orientation, int weight,
                                      unsigned italic, unsigned underline, unsigned strikeOut, unsigned charSet,
                                      unsigned outPrecision, unsigned clipPrecision, unsigned quality,
                                      unsigned pitchAndFamily, const QString &face);
    virtual int WAEHLE_STIFT(unsigned style, int width);
    // Opens the preview on this document; null on a broken document (no window opens).
    virtual MDIDRUCKVORSCHAU *DOC_VORSCHAU(WINDOW *owner);
    virtual int DOC_DRUCKEN(const QString &pages, int copies, WINDOW *owner);
    virtual int DOC_DRUCKEN_DATEI(const QString &file, const QString &pages, int copies, WINDOW *owner);
    virtual bool DOC_DRUCKER_DIALOG(WINDOW *owner, unsigned flags, QWidget *previewHandle);
    // True when an output was chosen and neither a form error nor a library error stands.
    virtual bool DOC_DRUCKEN_TRUE();
    // End handling, then the chosen output; false when nothing was output or it failed.
    virtual bool DOC_VERARBEITEN();
    virtual bool ONDRUCKEN(const QString &pages, int copies);
    virtual bool ONDRUCKOK();
    virtual bool ONDRUCKCANCEL();
    virtual int DI_BITMAP(int x, int y, const QString &file);
    virtual int DI_BITMAP_BLT(int x, int y, int width, int height, const QString &file);

    // ---- fields (read access) ----
    bool LDRUCKFEHLER() const { return m_lDruckfehler; }
    int IDOCHANDLE() const { return m_iDocHandle; }
    bool LDOCFEHLER() const { return m_lDocFehler; }
    bool LDIALOGOK() const { return m_lDialogOk; }
    WINDOW *OOWNER() const { return m_oOwner; }
    int IOUTPUT() const { return m_iOutput; }
    int ICOPIES() const { return m_iCopies; }
    QString CSEITEN() const { return m_cSeiten; }
    QString CDATEI() const { return m_cDatei; }
    int ISETCOPIES() const { return m_iSetCopies; }
    int ISETOUTPUT() const { return m_iSetOutput; }
    bool ended() const { return m_ended; }

protected:
    // For the print-form base's DOC_FEHLER.
    void flagFormError() { m_lDocFehler = true; }

private:
    template <class F> int guarded(F call);
    template <class F> int query(F call);

    bool m_lDruckfehler = false;
    int m_iDocHandle = 0;
    QString m_cDokumentname;
    bool m_lDocFehler = false;
    bool m_lDialogOk = false;
    WINDOW *m_oOwner = nullptr;
    int m_iOutput = 0;
    int m_iCopies = 0;
    QString m_cSeiten;
    QString m_cDatei;
    int m_iSetCopies = 1;
    int m_iSetOutput = 1;
    int m_firstError = 0; // the code that set the library-error flag
    bool m_started = false;
    bool m_waitCursor = false; // set by a confirmed dialog until the end handling
    bool m_ended = false;
};

// The print dialog for a dialog record; the library's result unchanged (1 confirmed).
int DLGDRUCKEN(opl::PrintDialogRecord &record);

// The text of the error box: text, " Fehler:Nr.:", the code in ten digits.
QString printErrorText(int code, const QString &text);
// Shows the modal error box (ERRORBOX) without owner.
void showPrintError(const QString &text);
