// DOC_TABELLE: a grid of cells on a print document, drawn by the print library. Its own
// error rule: the table's first library error is shown once and switches the table off;
// the document's flags are not touched. Cell texts go to the library unchanged.
#pragma once

#include <QString>

class AUSGABE;

class DOC_TABELLE
{
public:
    DOC_TABELLE() = default;
    virtual ~DOC_TABELLE() = default;

    // Places a table of columns x rows at (x, y) on the document's current page (or in its
    // header or footer). A table the library refuses is bad from the start, silently.
    DOC_TABELLE &INIT(AUSGABE &document, int x, int y, int columns, int rows);

    virtual int DRUCKFEHLERAUSWERTUNG(int code);
    virtual bool IS_BAD();
    // Border pen widths: left, top, right, bottom, inner horizontal, inner vertical; pen
    // style; one reserved value.
    virtual int TAB_RAHMEN(int left, int top, int right, int bottom, int horizontal, int vertical, int penStyle,
                           int reserved);
    virtual int TAB_RECHTER_RAND();
    virtual int TAB_SETZE_SPALTENBREITE(int column, int width);
    virtual int TAB_SETZE_ZEILENHOEHE(int row, int height);
    // Column, row, alignment, text, a font style added to the current font.
    virtual int TAB_SETZE_ZELLE(int column, int row, int alignment, const QString &text, int style);
    virtual int TAB_SPALTENBREITE(int width);
    virtual int TAB_UNTERER_RAND();
    virtual int TAB_ZEILENHOEHE(int height);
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
    virtual AUSGABE *DOKUMENT();
    // Column, row, alignment, colour (Windows value), font style, text.
    virtual int TAB_SETZE_ZELLEEX(int column, int row, int alignment, int colorref, int style, const QString &text);
    virtual int TXT_HOEHE(const QString &text);
    virtual int TXT_BREITE(const QString &text);

    int ITABELLE() const { return m_iTabelle; }
    int IZEILEN() const { return m_iZeilen; }
    int ISPALTEN() const { return m_iSpalten; }

private:
    template <class F> int guarded(F call);

    int m_iTabelle = 0;
    int m_iDocHandle = 0;
    bool m_lBad = true;
    int m_iZeilen = 0;
    int m_iSpalten = 0;
    AUSGABE *m_oDokument = nullptr;
};
