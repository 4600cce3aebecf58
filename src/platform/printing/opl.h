// Our own print library, in place of OPRNLB32.DLL: documents, pages, drawing, tables,
// print dialog, printing, print files (PDF) and the preview controls, over Qt.
// The library's functions are named _oplNewDocument, _oplTextAbsolute ...; C++ reserves a
// leading underscore with a capital, so here they live in namespace opl without the
// prefix: opl::NewDocument, opl::TextAbsolute ...
//
// Contract: positions and sizes in tenths of a millimetre, counted from the top-left
// corner inside the page margins; margins are left, top, right, bottom. Drawing, page and
// output functions return 0 or a positive error code (kError...); GetErrorMsg gives the
// German text. Print and PrintToFile return kErrorCancelled (11) when the user cancelled.
// In texts "&&" prints as "&", "%%" as "%", "%s" as the page number, "%g" as the count.
// Paper code 9 is A4; orientation 1 portrait, 2 landscape; alignment 1 left, 2 right,
// 3 centred. Font height is the character height in tenths of a millimetre; style bits
// 1 bold, 2 strike-out, 4 underline, 8 italic; the third font value is not used.
#pragma once

#include <QString>

class QWidget;

namespace opl {

class Document;

// Error codes of the library.
enum : int {
    kOk = 0,
    kErrorHandle = 1,      // no such document or table
    kErrorCreate = 2,      // document could not be created
    kErrorNoPage = 3,      // drawing in page mode before the first page
    kErrorArgument = 4,    // value out of range (paper, alignment, size, cell)
    kErrorFont = 5,        // font height not positive
    kErrorPrinter = 6,     // printer not available
    kErrorFile = 7,        // print file could not be written
    kErrorPageString = 8,  // page selection not understood
    kErrorBitmap = 9,      // bitmap file missing or unreadable
    kErrorEmpty = 10,      // output of a document without pages
    kErrorCancelled = 11,  // the user cancelled
    kErrorUnsupported = 12 // Windows bitmap handles have no meaning here
};

// Alignment codes of TextFormatted, TextArea and the table cells.
enum Alignment : int { kAlignLeft = 1, kAlignRight = 2, kAlignCenter = 3 };

// Dialog record of DLG_Print (ten fields, in their order). Output mode, copies and the
// two texts are in and out.
struct PrintDialogRecord
{
    QWidget *owner = nullptr;
    int document = 0;
    QWidget *preview = nullptr; // page view of an open preview, or null
    int output = 1;             // 1 printer, 2 file, 3 preview
    int fifth = 1;
    int copies = 1;
    unsigned flags1 = 0;   // the bit of value 2 offers the preview; the rest is ignored
    unsigned flags2 = 0;   // accepted and ignored
    QString pageSelection; // 256 blanks when the dialog leaves it alone
    QString fileName;
};
enum : int { kOutputPrinter = 1, kOutputFile = 2, kOutputPreview = 3 };
// The option bit the dialog looks at (the preview's own print dialog leaves it out).
enum : unsigned { kFlagOfferPreview = 2 };

// Documents.
int NewDocument(const QString &name); // the handle, 0 on failure
int FreeDocument(int doc);
int LoadDriver(int doc, const QString &printerName); // chooses the printer by name
int FreeDriver(int doc);
int SetPrinterOptions(int doc, unsigned a, unsigned b);
int HeaderMode(int doc);
int FooterMode(int doc);
int PageMode(int doc);
int NewPage(int doc);
int CountPages(int doc);
int CheckPageString(const QString &pages); // 0 when the page selection is valid
QString GetErrorMsg(int code);
void WaitingCursor();
void NormalCursor();

// Page set-up (current page and the pages after it).
int SetMargins(int doc, int left, int top, int right, int bottom);
int SelectPaperformat(int doc, unsigned paper, unsigned orientation);
int SelectUserPaper(int doc, unsigned width, unsigned height, unsigned orientation);
int HideHeader(int doc);
int ShowHeader(int doc);
int HideFooter(int doc);
int ShowFooter(int doc);
int GetWidth(int doc);  // width inside the margins
int GetHeight(int doc); // height inside the margins

// Drawing state.
int SelectFont(int doc, const QString &face, int height, unsigned unused, int style);
int SelectFontDirect(int doc, int height, int width, int escapement, int orientation, int weight, unsigned italic,
                     unsigned underline, unsigned strikeOut, unsigned charSet, unsigned outPrecision,
                     unsigned clipPrecision, unsigned quality, unsigned pitchAndFamily, const QString &face);
int SelectPen(int doc, unsigned style, int width);
int SelectColor(int doc, int colorref); // Windows colour value, red in the lowest byte
int SelectColorRGB(int doc, int red, int green, int blue);
int SelectColorBrush(int doc);
int SelectPatternBrush(int doc, unsigned pattern);
int SelectBitmapBrush(int doc, unsigned bitmap);

// Drawing.
int TextAbsolute(int doc, int x, int y, const QString &text);
int TextFormatted(int doc, int y, int alignment, const QString &text);
int TextArea(int doc, int x1, int y1, int x2, int y2, int alignment, const QString &text);
int GetTextWidth(int doc, const QString &text);
int GetTextHeight(int doc, const QString &text);
int GetTextPos(int doc, const QString &text, int width); // characters that fit the width
int Line(int doc, int x1, int y1, int x2, int y2);
int Rect(int doc, int x1, int y1, int x2, int y2);
int Ellipse(int doc, int x1, int y1, int x2, int y2);
int Circle(int doc, int x, int y, int radius);
int Bitmap(int doc, int x, int y, unsigned bitmap);
int BitmapBlt(int doc, int x, int y, int width, int height, unsigned bitmap);
int DIBitmap(int doc, int x, int y, const QString &file);
int DIBitmapBlt(int doc, int x, int y, int width, int height, const QString &file);

// Tables: Table returns the table handle (0 on failure).
int Table(int doc, int x, int y, int columns, int rows);
int TableBorder(int doc, int table, int left, int top, int right, int bottom, int horizontal, int vertical,
                int penStyle, int reserved);
int GetTableRight(int doc, int table);
int GetTableBottom(int doc, int table);
int SetCellWidth(int doc, int table, int column, int width);
int SetCellHeight(int doc, int table, int row, int height);
// Cells count from 1. SetCell takes column, row, alignment, text and a font style that is
// added to the current font; SetCellEx column, row, alignment, colour, font style, text.
int SetCell(int doc, int table, int column, int row, int alignment, const QString &text, int style);
int SetCellEx(int doc, int table, int column, int row, int alignment, int colorref, int style, const QString &text);

// Dialog and output. Page selections: blank for all pages, else "1-3,5,8-".
int DLG_Print(PrintDialogRecord &record); // 1 when confirmed
int Print(int doc, const QString &pages, int copies, QWidget *owner);
int PrintToFile(int doc, const QString &file, const QString &pages, int copies, QWidget *owner);

// Preview window classes ("OPLPreview", "OPLToolbar", "OPLPreviewLineal").
int RegisterOPLPreview(quintptr instance);
int UnregisterOPLPreview(quintptr instance);
bool previewRegistered();

// The recorded document behind a handle (renderer, preview, recorder); null when none.
Document *document(int doc);

} // namespace opl
