/*
 * Turns operations on one document into calls of the opl library and sends their result codes
 * through one evaluation. INIT creates the document and keeps its handle; drawing goes through
 * guarded, which leaves the library alone once m_lDruckfehler is set, and measuring goes through
 * query. DOC_DRUCKER_DIALOG stores the confirmed choices in the object, and DOC_VERARBEITEN later
 * reads them to print, write a file or open the preview, so it needs a confirmed dialog first.
 * AXIT or else the destructor frees the document, with m_started and m_ended keeping the two from
 * both doing it.
 */
#include "print/ausgabe.h"

#include "platform/gui/textbox.h"
#include "platform/gui/window.h"
#include "print/mdidruckvorschau.h"

#include <QDebug>

namespace {

// Data texts print as they are: "&" and "%" are escaped for the library.
QString dataText(const QString &text)
{
    // Doubling makes each sign print as itself: "100 %s" becomes "100 %%s" and is no longer a
    // placeholder, "Meier & Co" becomes "Meier && Co".
    QString out = text;
    out.replace(u'&', QStringLiteral("&&"));
    out.replace(u'%', QStringLiteral("%%"));
    return out;
}

// Form texts keep their page placeholders; "&" still prints once.
QString pageText(const PageText &text)
{
    // Only "&" is doubled, so "A & B, %s" goes out as "A && B, %s" with its placeholder intact.
    // Doubling "%" here would print the placeholder as text.
    QString out = text.text;
    out.replace(u'&', QStringLiteral("&&"));
    return out;
}

QString blanks()
{
    return QString(256, u' ');
}

} // namespace

QString printErrorText(int code, const QString &text)
{
    // Widened before the sign changes, because the lowest int has no positive int counterpart. The
    // minus sign takes one of the ten places: 12 gives "0000000012", -12 gives "-000000012".
    const QString digits = QString::number(code < 0 ? -qint64(code) : qint64(code));
    const QString padded = code < 0 ? u'-' + digits.rightJustified(9, u'0') : digits.rightJustified(10, u'0');
    return text + QStringLiteral(" Fehler:Nr.:") + padded;
}

void showPrintError(const QString &text)
{
    ERRORBOX(nullptr, text).SHOW();
}

int DLGDRUCKEN(opl::PrintDialogRecord &record)
{
    return opl::DLG_Print(record);
}

AUSGABE::AUSGABE() = default;

AUSGABE::~AUSGABE()
{
    // A job that never reached DOC_VERARBEITEN (cancelled by an error) still gives the
    // normal pointer back.
    if (m_waitCursor)
        opl::NormalCursor();
    // The automatic end: base behaviour only, the derived parts are gone. No box from a
    // destructor (it may run while a window closes or an exception unwinds).
    if (m_started && !m_ended) {
        m_ended = true;
        const int code = opl::FreeDocument(m_iDocHandle);
        if (code > 0 && !m_lDruckfehler)
            qWarning().noquote() << "AUSGABE: ending the document failed:"
                                 << printErrorText(code, opl::GetErrorMsg(code));
    }
}

AUSGABE &AUSGABE::INIT(const QString &name)
{
    // Until m_started is set below, AXIT and the destructor free no document, so an object that
    // never ran INIT ends quietly.
    DOC_START_DRUCK(name);
    m_started = true;
    return *this;
}

AUSGABE &AUSGABE::AXIT()
{
    // The pointer goes back first, since ending the document can bring up the error box. Clearing
    // the flag keeps the destructor from doing it again.
    if (m_waitCursor) {
        opl::NormalCursor();
        m_waitCursor = false;
    }
    if (m_started && !m_ended) {
        // Set before the call, so that a second AXIT arriving while DOC_END_DRUCK shows its error
        // box does not free the handle twice.
        m_ended = true;
        DOC_END_DRUCK();
    }
    return *this;
}

template <class F> int AUSGABE::guarded(F call)
{
    // After an error the call is replaced by code 0. The operation that fails returns its code,
    // but later ones return 0, so a caller who wants to know whether the document is intact must
    // ask LDRUCKFEHLER and not the last result.
    const int code = m_lDruckfehler ? 0 : call();
    return DRUCKFEHLERAUSWERTUNG(code);
}

template <class F> int AUSGABE::query(F call)
{
    // The result is a measure, not a code, and must not go through DRUCKFEHLERAUSWERTUNG: a text
    // width of 120 would be taken for error 120.
    return m_lDruckfehler ? 0 : call();
}

// Codes of 0 or below pass through without a box or flag. If 5 comes first and 7 later, the box
// shows 5, m_firstError stays 5, and 7 is only handed back.
int AUSGABE::DRUCKFEHLERAUSWERTUNG(int code)
{
    if (m_lDruckfehler)
        return code;
    if (code > 0) {
        ONERROR(code, opl::GetErrorMsg(code));
        m_lDruckfehler = true;
        m_firstError = code;
    }
    return code;
}

bool AUSGABE::ONERROR(int code, const QString &text)
{
    showPrintError(printErrorText(code, text));
    return true;
}

int AUSGABE::DOC_LADE_TREIBER(const QString &driver)
{
    return guarded([&] { return opl::LoadDriver(m_iDocHandle, driver); });
}

int AUSGABE::DOC_LOESCHE_TREIBER()
{
    // Runs after an error too, so that the end handling can still release the driver; the code
    // goes to the caller without a box.
    return opl::FreeDriver(m_iDocHandle);
}

int AUSGABE::DOC_END_DRUCK()
{
    // Not guarded, because the document has to be freed even when it is broken. After an earlier
    // error a failure here raises no second box.
    return DRUCKFEHLERAUSWERTUNG(opl::FreeDocument(m_iDocHandle));
}

int AUSGABE::DOC_START_DRUCK(const QString &name)
{
    // With an error standing no new document is created, and the handle held so far is returned.
    if (!m_lDruckfehler) {
        m_cDokumentname = name;
        m_iDocHandle = opl::NewDocument(name);
        // A document that could not be created is reported now, not by the first drawing call.
        if (m_iDocHandle == 0)
            DRUCKFEHLERAUSWERTUNG(opl::kErrorCreate);
    }
    return m_iDocHandle;
}

bool AUSGABE::DOC_PRUEFE_SEITENSTRING(const QString &pages)
{
    // Needs no document. A faulty page string is an answer to the caller, not a library error, so
    // it sets no flag.
    return opl::CheckPageString(pages) == 0;
}

int AUSGABE::DOC_SEITEN_MODUS()
{
    return guarded([&] { return opl::PageMode(m_iDocHandle); });
}

int AUSGABE::DOC_SETZE_DRUCKOPTIONEN(unsigned a, unsigned b)
{
    return guarded([&] { return opl::SetPrinterOptions(m_iDocHandle, a, b); });
}

int AUSGABE::DOC_KOPFZEILEN_MODUS()
{
    return guarded([&] { return opl::HeaderMode(m_iDocHandle); });
}

int AUSGABE::DOC_FUSSZEILEN_MODUS()
{
    return guarded([&] { return opl::FooterMode(m_iDocHandle); });
}

// Releases the driver before the pointer goes back, and clears m_waitCursor so that AXIT and the
// destructor leave the pointer alone afterwards.
int AUSGABE::DOC_ENDE_BEHANDLUNG()
{
    const int code = DOC_LOESCHE_TREIBER();
    opl::NormalCursor();
    m_waitCursor = false;
    return code;
}

QString AUSGABE::DOC_GET_MSG(int code)
{
    return opl::GetErrorMsg(code);
}

int AUSGABE::DOC_ANZAHL_SEITEN()
{
    return opl::CountPages(m_iDocHandle);
}

int AUSGABE::DOCUMENT_HANDLE()
{
    return m_iDocHandle;
}

QString AUSGABE::DOKUMENTNAME()
{
    return m_cDokumentname;
}

int AUSGABE::GDI_BITMAP(int x, int y, unsigned bitmap)
{
    return guarded([&] { return opl::Bitmap(m_iDocHandle, x, y, bitmap); });
}

int AUSGABE::GDI_BITMAP_BLT(int x, int y, int width, int height, unsigned bitmap)
{
    return guarded([&] { return opl::BitmapBlt(m_iDocHandle, x, y, width, height, bitmap); });
}

int AUSGABE::GDI_CIRCLE(int x, int y, int radius)
{
    return guarded([&] { return opl::Circle(m_iDocHandle, x, y, radius); });
}

int AUSGABE::GDI_ELLIPSE(int x1, int y1, int x2, int y2)
{
    return guarded([&] { return opl::Ellipse(m_iDocHandle, x1, y1, x2, y2); });
}

int AUSGABE::GDI_LINE(int x1, int y1, int x2, int y2)
{
    return guarded([&] { return opl::Line(m_iDocHandle, x1, y1, x2, y2); });
}

int AUSGABE::GDI_RECT(int x1, int y1, int x2, int y2)
{
    return guarded([&] { return opl::Rect(m_iDocHandle, x1, y1, x2, y2); });
}

int AUSGABE::SEITE_NEUE_SEITE()
{
    return DRUCKFEHLERAUSWERTUNG(opl::NewPage(m_iDocHandle));
}

int AUSGABE::SEITE_SETZE_RAENDER(int left, int top, int right, int bottom)
{
    return guarded([&] { return opl::SetMargins(m_iDocHandle, left, top, right, bottom); });
}

int AUSGABE::SEITE_VERSTECKE_FUSSZEILE()
{
    return guarded([&] { return opl::HideFooter(m_iDocHandle); });
}

int AUSGABE::SEITE_VERSTECKE_KOPFZEILE()
{
    return guarded([&] { return opl::HideHeader(m_iDocHandle); });
}

int AUSGABE::SEITE_WAEHLE_PAPIERFORMAT(unsigned paper, unsigned orientation)
{
    return guarded([&] { return opl::SelectPaperformat(m_iDocHandle, paper, orientation); });
}

int AUSGABE::SEITE_WAEHLE_PAPIERFORMAT_FREI(unsigned width, unsigned height, unsigned orientation)
{
    return guarded([&] { return opl::SelectUserPaper(m_iDocHandle, width, height, orientation); });
}

int AUSGABE::SEITE_X_AUSDEHNUNG()
{
    // Gives 0 once an error stands, as do the other measuring operations; layout code that divides
    // by the result must allow for that.
    return query([&] { return opl::GetWidth(m_iDocHandle); });
}

int AUSGABE::SEITE_Y_AUSDEHNUNG()
{
    return query([&] { return opl::GetHeight(m_iDocHandle); });
}

int AUSGABE::SEITE_ZEIGE_FUSSZEILE()
{
    return guarded([&] { return opl::ShowFooter(m_iDocHandle); });
}

int AUSGABE::SEITE_ZEIGE_KOPFZEILE()
{
    return guarded([&] { return opl::ShowHeader(m_iDocHandle); });
}

// The type of the text chooses the escaping: a QString goes through dataText, a PageText through
// pageText. The PageText constructor is explicit, so plain text never turns into placeholders by
// accident.
int AUSGABE::TXT_ABSOLUT(int x, int y, const QString &text)
{
    return guarded([&] { return opl::TextAbsolute(m_iDocHandle, x, y, dataText(text)); });
}

int AUSGABE::TXT_ABSOLUT(int x, int y, const PageText &text)
{
    return guarded([&] { return opl::TextAbsolute(m_iDocHandle, x, y, pageText(text)); });
}

int AUSGABE::TXT_BEREICH(int x1, int y1, int x2, int y2, int alignment, const QString &text)
{
    return guarded([&] { return opl::TextArea(m_iDocHandle, x1, y1, x2, y2, alignment, dataText(text)); });
}

int AUSGABE::TXT_BEREICH(int x1, int y1, int x2, int y2, int alignment, const PageText &text)
{
    return guarded([&] { return opl::TextArea(m_iDocHandle, x1, y1, x2, y2, alignment, pageText(text)); });
}

int AUSGABE::TXT_GERICHTET(int y, int alignment, const QString &text)
{
    return guarded([&] { return opl::TextFormatted(m_iDocHandle, y, alignment, dataText(text)); });
}

int AUSGABE::TXT_GERICHTET(int y, int alignment, const PageText &text)
{
    return guarded([&] { return opl::TextFormatted(m_iDocHandle, y, alignment, pageText(text)); });
}

int AUSGABE::TXT_BREITE(const QString &text)
{
    return query([&] { return opl::GetTextWidth(m_iDocHandle, text); });
}

int AUSGABE::TXT_HOEHE(const QString &text)
{
    return query([&] { return opl::GetTextHeight(m_iDocHandle, text); });
}

int AUSGABE::TXT_STRING_POS(const QString &text, int width)
{
    return query([&] { return opl::GetTextPos(m_iDocHandle, text, width); });
}

int AUSGABE::WAEHLE_BITMAP_PINSEL(unsigned bitmap)
{
    return guarded([&] { return opl::SelectBitmapBrush(m_iDocHandle, bitmap); });
}

int AUSGABE::WAEHLE_FARB_PINSEL()
{
    return guarded([&] { return opl::SelectColorBrush(m_iDocHandle); });
}

int AUSGABE::WAEHLE_FARBE(int colorref)
{
    return guarded([&] { return opl::SelectColor(m_iDocHandle, colorref); });
}

int AUSGABE::WAEHLE_FARBE_RGB(int red, int green, int blue)
{
    return guarded([&] { return opl::SelectColorRGB(m_iDocHandle, red, green, blue); });
}

int AUSGABE::WAEHLE_MUSTER_PINSEL(unsigned pattern)
{
    return guarded([&] { return opl::SelectPatternBrush(m_iDocHandle, pattern); });
}

int AUSGABE::WAEHLE_SCHRIFT(const QString &face, int height, unsigned value, int style)
{
    return guarded([&] { return opl::SelectFont(m_iDocHandle, face, height, value, style); });
}

// The arguments follow the order of the Windows CreateFont call. int and unsigned convert into
// each other silently, so two swapped values would still compile.
int AUSGABE::WAEHLE_SCHRIFT_DIRECT(int height, int width, int escapement, int orientation, int weight, unsigned italic,
                                   unsigned underline, unsigned strikeOut, unsigned charSet, unsigned outPrecision,
                                   unsigned clipPrecision, unsigned quality, unsigned pitchAndFamily,
                                   const QString &face)
{
    return guarded([&] {
        return opl::SelectFontDirect(m_iDocHandle, height, width, escapement, orientation, weight, italic, underline,
                                     strikeOut, charSet, outPrecision, clipPrecision, quality, pitchAndFamily, face);
    });
}

int AUSGABE::WAEHLE_STIFT(unsigned style, int width)
{
    return guarded([&] { return opl::SelectPen(m_iDocHandle, style, width); });
}

MDIDRUCKVORSCHAU *AUSGABE::DOC_VORSCHAU(WINDOW *owner)
{
    // A broken document is not shown: its pages stopped at the error.
    if (m_lDruckfehler || m_ended)
        return nullptr;
    // lock gives null when no shared_ptr holds the object, where shared_from_this would throw. The
    // preview window receives this reference, so the document can outlive the caller's own
    // pointer.
    std::shared_ptr<AUSGABE> self = weak_from_this().lock();
    if (!self) {
        qWarning("AUSGABE::DOC_VORSCHAU: the document is not held by a shared_ptr; no preview");
        return nullptr;
    }
    return gui::open<MDIDRUCKVORSCHAU>(owner, std::move(self));
}

int AUSGABE::DOC_DRUCKEN(const QString &pages, int copies, WINDOW *owner)
{
    // After a library error nothing is printed, and the caller learns that.
    if (m_lDruckfehler)
        return m_firstError;
    // Stays 0 when ONDRUCKEN refuses, so a result of 0 means that no error occurred, not that
    // pages came out.
    int code = 0;
    if (ONDRUCKEN(pages, copies)) {
        code = opl::Print(m_iDocHandle, pages, copies, owner ? owner->widget() : nullptr);
        // Cancelling is the user's choice and not an error. The code is reset to 0 before the
        // evaluation below, which could otherwise show a box and block the document.
        if (code == opl::kErrorCancelled) {
            ONDRUCKCANCEL();
            code = 0;
        } else if (code == 0) {
            ONDRUCKOK();
        }
    }
    return DRUCKFEHLERAUSWERTUNG(code);
}

int AUSGABE::DOC_DRUCKEN_DATEI(const QString &file, const QString &pages, int copies, WINDOW *owner)
{
    // Same course as DOC_DRUCKEN, with the same hooks; ONDRUCKEN is not told the file name.
    if (m_lDruckfehler)
        return m_firstError;
    int code = 0;
    if (ONDRUCKEN(pages, copies)) {
        code = opl::PrintToFile(m_iDocHandle, file, pages, copies, owner ? owner->widget() : nullptr);
        if (code == opl::kErrorCancelled) {
            ONDRUCKCANCEL();
            code = 0;
        } else if (code == 0) {
            ONDRUCKOK();
        }
    }
    return DRUCKFEHLERAUSWERTUNG(code);
}

// Offers the presets in a record and takes the choices over only when confirmed. After a cancel
// the output, copies, pages and file of an earlier dialog remain.
bool AUSGABE::DOC_DRUCKER_DIALOG(WINDOW *owner, unsigned flags, QWidget *previewHandle)
{
    opl::PrintDialogRecord record;
    record.owner = owner ? owner->widget() : nullptr;
    record.document = DOCUMENT_HANDLE();
    record.preview = previewHandle;
    record.output = m_iSetOutput;
    record.fifth = 1;
    record.copies = m_iSetCopies;
    record.flags1 = flags;
    record.flags2 = 31;
    record.pageSelection = blanks();
    record.fileName = blanks();
    // Kept as a plain pointer until DOC_VERARBEITEN uses it for the output, so the window must
    // still exist then.
    m_oOwner = owner;
    if (DLGDRUCKEN(record) != 1)
        return false;
    m_lDialogOk = true;
    // The wait pointer covers the time in which the form is built; DOC_ENDE_BEHANDLUNG, AXIT or
    // the destructor takes it back.
    opl::WaitingCursor();
    m_waitCursor = true;
    m_iOutput = record.output;
    m_iCopies = record.copies;
    m_cSeiten = record.pageSelection;
    m_cDatei = record.fileName;
    return true;
}

bool AUSGABE::DOC_DRUCKEN_TRUE()
{
    // The range test relies on kOutputPrinter being the lowest and kOutputPreview the highest
    // output; a new output outside that range would be refused here.
    return m_iOutput >= opl::kOutputPrinter && m_iOutput <= opl::kOutputPreview && !m_lDocFehler && !m_lDruckfehler;
}

bool AUSGABE::DOC_VERARBEITEN()
{
    bool result = true;
    // Comes first and without condition, so the driver is released and the pointer restored even
    // when nothing is output, and before any print or preview window opens.
    DOC_ENDE_BEHANDLUNG();
    if (m_lDocFehler || !m_lDialogOk || m_lDruckfehler) {
        result = false;
    } else {
        switch (m_iOutput) {
        case opl::kOutputPrinter:
            result = DOC_DRUCKEN(m_cSeiten, m_iCopies, m_oOwner) == 0;
            break;
        case opl::kOutputPreview:
            result = DOC_VORSCHAU(m_oOwner) != nullptr;
            break;
        case opl::kOutputFile:
            result = DOC_DRUCKEN_DATEI(m_cDatei, m_cSeiten, m_iCopies, m_oOwner) == 0;
            break;
        default:
            result = false;
            break;
        }
    }
    // One confirmation allows one output: a second call without a new dialog returns false.
    m_lDialogOk = false;
    return result;
}

// Hook before output; an override that returns false keeps the library from being called.
bool AUSGABE::ONDRUCKEN(const QString &, int)
{
    return true;
}
// Called after the library reports 0; the return value is not used by the print operations. The
// same holds for that of ONDRUCKCANCEL.
bool AUSGABE::ONDRUCKOK()
{
    return true;
}
bool AUSGABE::ONDRUCKCANCEL()
{
    return true;
}

int AUSGABE::DI_BITMAP(int x, int y, const QString &file)
{
    // Takes a file name where GDI_BITMAP takes a number, under the same error rule.
    return guarded([&] { return opl::DIBitmap(m_iDocHandle, x, y, file); });
}

int AUSGABE::DI_BITMAP_BLT(int x, int y, int width, int height, const QString &file)
{
    return guarded([&] { return opl::DIBitmapBlt(m_iDocHandle, x, y, width, height, file); });
}
