/*
 * Sends table calls to the print library under the handles INIT stores, and selection and
 * text-measuring calls to the document the table lies on. Calls that change the table go through
 * guarded, which skips the library once the table is bad and passes the result to
 * DRUCKFEHLERAUSWERTUNG, where the first positive code is shown and sets that state. INIT must
 * come first: until then the table counts as bad and has no document.
 */
#include "print/doc_tabelle.h"

#include "platform/printing/opl.h"
#include "print/ausgabe.h"

// Keeps the document's address without owning it, so the document must outlive the table's use. A
// second call points the object at a new table and sets m_lBad afresh, which clears an earlier
// error.
DOC_TABELLE &DOC_TABELLE::INIT(AUSGABE &document, int x, int y, int columns, int rows)
{
    m_iSpalten = columns;
    m_iZeilen = rows;
    m_iDocHandle = document.DOCUMENT_HANDLE();
    m_iTabelle = opl::Table(m_iDocHandle, x, y, columns, rows);
    m_oDokument = &document;
    m_lBad = m_iTabelle == 0;
    return *this;
}

// A bad table gives 0, which is also not an error code, so callers need IS_BAD to learn that
// nothing was drawn.
template <class F> int DOC_TABELLE::guarded(F call)
{
    const int code = m_lBad ? 0 : call();
    return DRUCKFEHLERAUSWERTUNG(code);
}

// Codes of 0 or below are returned unchanged and leave the table usable. A bad table returns
// early, so no second message appears.
int DOC_TABELLE::DRUCKFEHLERAUSWERTUNG(int code)
{
    if (m_lBad)
        return code;
    if (code > 0) {
        showPrintError(printErrorText(code, opl::GetErrorMsg(code)));
        m_lBad = true;
    }
    return code;
}

bool DOC_TABELLE::IS_BAD()
{
    return m_lBad;
}

int DOC_TABELLE::TAB_RAHMEN(int left, int top, int right, int bottom, int horizontal, int vertical, int penStyle,
                            int reserved)
{
    return guarded([&] {
        return opl::TableBorder(m_iDocHandle, m_iTabelle, left, top, right, bottom, horizontal, vertical, penStyle,
                                reserved);
    });
}

// Returns a position, not an error code: sent through guarded, a positive edge would count as an
// error and switch the table off.
int DOC_TABELLE::TAB_RECHTER_RAND()
{
    return opl::GetTableRight(m_iDocHandle, m_iTabelle);
}
int DOC_TABELLE::TAB_UNTERER_RAND()
{
    return opl::GetTableBottom(m_iDocHandle, m_iTabelle);
}

int DOC_TABELLE::TAB_SETZE_SPALTENBREITE(int column, int width)
{
    return guarded([&] { return opl::SetCellWidth(m_iDocHandle, m_iTabelle, column, width); });
}

int DOC_TABELLE::TAB_SETZE_ZEILENHOEHE(int row, int height)
{
    return guarded([&] { return opl::SetCellHeight(m_iDocHandle, m_iTabelle, row, height); });
}

int DOC_TABELLE::TAB_SETZE_ZELLE(int column, int row, int alignment, const QString &text, int style)
{
    return guarded([&] { return opl::SetCell(m_iDocHandle, m_iTabelle, column, row, alignment, text, style); });
}

int DOC_TABELLE::TAB_SETZE_ZELLEEX(int column, int row, int alignment, int colorref, int style, const QString &text)
{
    return guarded(
        [&] { return opl::SetCellEx(m_iDocHandle, m_iTabelle, column, row, alignment, colorref, style, text); });
}

// Columns count from 1. The result is the last call's; once a width is refused, the remaining
// calls skip the library and give 0.
int DOC_TABELLE::TAB_SPALTENBREITE(int width)
{
    int result = 0;
    for (int column = 1; column <= m_iSpalten; ++column)
        result = TAB_SETZE_SPALTENBREITE(column, width);
    return result;
}

int DOC_TABELLE::TAB_ZEILENHOEHE(int height)
{
    int result = 0;
    for (int row = 1; row <= m_iZeilen; ++row)
        result = TAB_SETZE_ZEILENHOEHE(row, height);
    return result;
}

// Like the other forwarding methods, gives 0 while there is no document. m_lBad is not consulted,
// so a bad table still passes selections on to the document.
int DOC_TABELLE::WAEHLE_BITMAP_PINSEL(unsigned bitmap)
{
    return m_oDokument ? m_oDokument->WAEHLE_BITMAP_PINSEL(bitmap) : 0;
}
int DOC_TABELLE::WAEHLE_FARB_PINSEL()
{
    return m_oDokument ? m_oDokument->WAEHLE_FARB_PINSEL() : 0;
}
int DOC_TABELLE::WAEHLE_FARBE(int colorref)
{
    return m_oDokument ? m_oDokument->WAEHLE_FARBE(colorref) : 0;
}
int DOC_TABELLE::WAEHLE_FARBE_RGB(int red, int green, int blue)
{
    return m_oDokument ? m_oDokument->WAEHLE_FARBE_RGB(red, green, blue) : 0;
}
int DOC_TABELLE::WAEHLE_MUSTER_PINSEL(unsigned pattern)
{
    return m_oDokument ? m_oDokument->WAEHLE_MUSTER_PINSEL(pattern) : 0;
}
int DOC_TABELLE::WAEHLE_SCHRIFT(const QString &face, int height, unsigned value, int style)
{
    return m_oDokument ? m_oDokument->WAEHLE_SCHRIFT(face, height, value, style) : 0;
}
int DOC_TABELLE::WAEHLE_SCHRIFT_DIRECT(int height, int width, int escapement, int orientation, int weight,
                                       unsigned italic, unsigned underline, unsigned strikeOut, unsigned charSet,
                                       unsigned outPrecision, unsigned clipPrecision, unsigned quality,
                                       unsigned pitchAndFamily, const QString &face)
{
    if (!m_oDokument)
        return 0;
    return m_oDokument->WAEHLE_SCHRIFT_DIRECT(height, width, escapement, orientation, weight, italic, underline,
                                              strikeOut, charSet, outPrecision, clipPrecision, quality, pitchAndFamily,
                                              face);
}
int DOC_TABELLE::WAEHLE_STIFT(unsigned style, int width)
{
    return m_oDokument ? m_oDokument->WAEHLE_STIFT(style, width) : 0;
}
AUSGABE *DOC_TABELLE::DOKUMENT()
{
    return m_oDokument;
}
int DOC_TABELLE::TXT_HOEHE(const QString &text)
{
    return m_oDokument ? m_oDokument->TXT_HOEHE(text) : 0;
}
int DOC_TABELLE::TXT_BREITE(const QString &text)
{
    return m_oDokument ? m_oDokument->TXT_BREITE(text) : 0;
}
