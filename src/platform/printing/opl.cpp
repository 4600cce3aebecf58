// Handles, page set-up, drawing state and drawing calls of the library. Output (printer,
// PDF) lives in output.cpp, the dialog in userinterface.cpp.
#include "platform/printing/opl.h"

#include "platform/printing/document.h"
#include "platform/printing/faults.h"
#include "platform/printing/pageselection.h"
#include "platform/printing/renderer.h"

#include <QApplication>
#include <QImage>

#include <cstring>
#include <map>
#include <memory>
#include <vector>

namespace opl {

namespace {

// Owns every document, keyed by handle. The function-local static is built on first use, so the
// table does not depend on the start-up order of other statics. A Document stays at its address
// while others are added or freed, because the map holds it by unique_ptr; a pointer to it ends
// with FreeDocument.
std::map<int, std::unique_ptr<Document>> &documents()
{
    static std::map<int, std::unique_ptr<Document>> docs;
    return docs;
}
// Counts up from 1 and is not wound back when a document is freed. So 0 can mean failure, and a
// stale handle finds nothing instead of somebody else's document.
int g_nextHandle = 1;
// Override cursors pushed by WaitingCursor and not yet popped. Qt keeps them on a stack, so this
// count must match the pushes exactly.
int g_waitCursors = 0;
bool g_previewRegistered = false;

// One armed failure. The name is held as a bare pointer and not copied, so it must outlive the
// entry, as a string literal does.
struct Fault
{
    const char *function;
    int code;
    int skip;
};
// Order matters: faults::take goes by the first entry with a matching name.
std::vector<Fault> &faultList()
{
    static std::vector<Fault> list;
    return list;
}

// Ops take the drawing state at the moment they are recorded.
Op makeOp(const Document &d, OpKind kind)
{
    Op op;
    op.kind = kind;
    // Font, pen and brush go in as indexes into the document's tables, the text colour by value.
    // Selecting something else later therefore leaves recorded ops as they were.
    op.fontIndex = d.fontIndex();
    op.penIndex = d.penIndex();
    op.brushIndex = d.brushIndex();
    op.textColor = d.color();
    return op;
}

// append refuses only in page mode without a page, so its false maps to this one code. Header and
// footer drawing works before the first NewPage.
int record(Document &d, Op op)
{
    return d.append(std::move(op)) ? kOk : kErrorNoPage;
}

// Applies a change of page set-up to the current page (in page mode) and the pages after it.
template <class F> int changeSetup(int doc, F change)
{
    Document *d = document(doc);
    if (!d)
        return kErrorHandle;
    // The change is made on a copy, so a refusal by the callback or by the check below leaves the
    // document's set-up untouched.
    PageSetup next = d->pendingSetup();
    if (!change(next))
        return kErrorArgument;
    // The whole set-up is tested, not just the fields that changed, so the order of calls can
    // matter. Margins of 900 left and right fit A4 (2100 - 1800 = 300), but a later switch to A5
    // is refused, since 1480 - 1800 is negative.
    if (next.left < 0 || next.top < 0 || next.right < 0 || next.bottom < 0 || next.innerWidth() <= 0 ||
        next.innerHeight() <= 0)
        return kErrorArgument;
    // The set-up for later pages changes in every mode, the open page only in page mode. A change
    // made in header or footer mode thus first shows on the next page.
    d->pendingSetup() = next;
    if (d->mode() == Mode::Page) {
        if (Page *p = d->currentPage())
            p->setup = next;
    }
    return kOk;
}

// Red is in the lowest byte, then green, then blue; the top byte is dropped. 0x000080FF gives red
// 255, green 128, blue 0.
QColor fromColorRef(int colorref)
{
    const auto c = unsigned(colorref);
    return QColor(int(c & 0xff), int((c >> 8) & 0xff), int((c >> 16) & 0xff));
}

// A colour change reaches text and pen at once but not the brush, which keeps the colour it was
// selected with until a brush is selected again.
void applyColor(Document &d, QColor color)
{
    d.setColor(color);
    PenSpec pen = d.pen();
    pen.color = color;
    d.setPen(pen);
}

// Table handles count from 1 within their document, one more than the index, which leaves 0 for
// failure. The pointer leads into a vector, so it must not be held across a call that adds a
// table.
TableData *tableOf(int doc, int table)
{
    Document *d = document(doc);
    if (!d || table < 1 || table > d->tableCount())
        return nullptr;
    return &d->tableAt(table - 1);
}

} // namespace

// ---- fault injection -------------------------------------------------------------------

void faults::inject(const char *function, int code, int skip)
{
    faultList().push_back({function, code, skip});
}
void faults::clear()
{
    faultList().clear();
}
// With skip 2, two calls pass while the entry counts down; the third gets the code and uses the
// entry up. A second entry for the same function starts counting only after the first has fired. A
// code of 0 looks like no fault to the caller, so the call then runs normally.
int faults::take(const char *function)
{
    auto &list = faultList();
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (std::strcmp(it->function, function) != 0)
            continue;
        if (it->skip > 0) {
            --it->skip;
            return 0;
        }
        // Read before the erase, which invalidates the iterator.
        const int code = it->code;
        list.erase(it);
        return code;
    }
    return 0;
}

// ---- documents ---------------------------------------------------------------------------

Document *document(int doc)
{
    auto &docs = documents();
    auto it = docs.find(doc);
    return it == docs.end() ? nullptr : it->second.get();
}

int NewDocument(const QString &name)
{
    // The result here is a handle, not an error code, so an injected code of whatever value just
    // turns into 0.
    if (faults::take("NewDocument"))
        return 0;
    const int handle = g_nextHandle++;
    documents().emplace(handle, std::make_unique<Document>(name));
    return handle;
}

// Erasing the entry destroys the document with its pages, images and tables, so its table handles
// end with it. A second call for the same handle erases nothing and returns kErrorHandle.
int FreeDocument(int doc)
{
    if (const int injected = faults::take("FreeDocument"))
        return injected;
    return documents().erase(doc) ? kOk : kErrorHandle;
}

int LoadDriver(int doc, const QString &printerName)
{
    if (const int injected = faults::take("LoadDriver"))
        return injected;
    Document *d = document(doc);
    if (!d)
        return kErrorHandle;
    // The name is stored without looking the printer up, so kOk does not mean that it exists. A
    // name of blanks becomes empty and thereby selects the default printer.
    d->printerName = printerName.trimmed();
    d->driverFreed = false;
    return kOk;
}

int FreeDriver(int doc)
{
    if (const int injected = faults::take("FreeDriver"))
        return injected;
    Document *d = document(doc);
    if (!d)
        return kErrorHandle;
    // Only a mark on the document: the chosen printer name stays, and LoadDriver clears the mark
    // again.
    d->driverFreed = true;
    return kOk;
}

int SetPrinterOptions(int doc, unsigned a, unsigned b)
{
    if (const int injected = faults::take("SetPrinterOptions"))
        return injected;
    Document *d = document(doc);
    if (!d)
        return kErrorHandle;
    d->printerOptions[0] = a;
    d->printerOptions[1] = b;
    return kOk;
}

// Shared by the three mode calls. The mode picks the list that record appends to; nothing is
// emptied here, so going back to header mode adds to the header already there.
static int setMode(int doc, Mode mode)
{
    Document *d = document(doc);
    if (!d)
        return kErrorHandle;
    d->setMode(mode);
    return kOk;
}

int HeaderMode(int doc)
{
    if (const int injected = faults::take("HeaderMode"))
        return injected;
    return setMode(doc, Mode::Header);
}
int FooterMode(int doc)
{
    if (const int injected = faults::take("FooterMode"))
        return injected;
    return setMode(doc, Mode::Footer);
}
int PageMode(int doc)
{
    if (const int injected = faults::take("PageMode"))
        return injected;
    return setMode(doc, Mode::Page);
}

int NewPage(int doc)
{
    if (const int injected = faults::take("NewPage"))
        return injected;
    Document *d = document(doc);
    if (!d)
        return kErrorHandle;
    d->newPage();
    return kOk;
}

// An unknown handle and a document without pages both give 0.
int CountPages(int doc)
{
    const Document *d = document(doc);
    return d ? d->pageCount() : 0;
}

// Only whether the parser returns a value counts; the parsed selection is dropped.
int CheckPageString(const QString &pages)
{
    return parsePageSelection(pages, 0).has_value() ? kOk : kErrorPageString;
}

QString GetErrorMsg(int code)
{
    switch (code) {
    case kOk:
        return QStringLiteral("Kein Fehler.");
    case kErrorHandle:
        return QStringLiteral("Ungültiges Dokument.");
    case kErrorCreate:
        return QStringLiteral("Das Dokument konnte nicht angelegt werden.");
    case kErrorNoPage:
        return QStringLiteral("Es wurde noch keine Seite angelegt.");
    case kErrorArgument:
        return QStringLiteral("Ungültiger Wert.");
    case kErrorFont:
        return QStringLiteral("Die Schrift kann nicht gewählt werden.");
    case kErrorPrinter:
        return QStringLiteral("Der Drucker ist nicht verfügbar.");
    case kErrorFile:
        return QStringLiteral("Die Druckdatei konnte nicht geschrieben werden.");
    case kErrorPageString:
        return QStringLiteral("Die Seitenauswahl ist ungültig.");
    case kErrorBitmap:
        return QStringLiteral("Die Bilddatei konnte nicht gelesen werden.");
    case kErrorEmpty:
        return QStringLiteral("Das Dokument enthält keine Seite.");
    case kErrorCancelled:
        return QStringLiteral("Abbruch durch den Benutzer.");
    case kErrorUnsupported:
        return QStringLiteral("Diese Funktion ist auf dieser Plattform nicht verfügbar.");
    // A new error code needs its own case above, otherwise users see this text for it.
    default:
        return QStringLiteral("Unbekannter Fehler.");
    }
}

void WaitingCursor()
{
    // Leaving before the count goes up keeps it equal to the cursors really pushed when there is
    // no application object.
    if (!qApp)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ++g_waitCursors;
}

// With a count of 0 the loop does not run, so a call without a matching WaitingCursor leaves
// override cursors set elsewhere alone.
void NormalCursor()
{
    // Restores every wait cursor the library set, however many dialogs set one.
    for (; g_waitCursors > 0; --g_waitCursors)
        QApplication::restoreOverrideCursor();
}

// ---- page set-up -------------------------------------------------------------------------

int SetMargins(int doc, int left, int top, int right, int bottom)
{
    if (const int injected = faults::take("SetMargins"))
        return injected;
    // Accepts whatever it is given; changeSetup then refuses negative margins and margins that
    // leave no room on the current paper.
    return changeSetup(doc, [&](PageSetup &s) {
        s.left = left;
        s.top = top;
        s.right = right;
        s.bottom = bottom;
        return true;
    });
}

static bool paperSize(unsigned paper, int &width, int &height)
{
    // Windows paper codes, portrait, tenths of a millimetre.
    switch (paper) {
    case 1:
        width = 2159, height = 2794;
        return true; // Letter
    case 5:
        width = 2159, height = 3556;
        return true; // Legal
    case 8:
        width = 2970, height = 4200;
        return true; // A3
    case 9:
        width = 2100, height = 2970;
        return true; // A4
    case 11:
        width = 1480, height = 2100;
        return true; // A5
    case 13:
        width = 1820, height = 2570;
        return true; // B5
    // Width and height are left as they were for a code that is not listed.
    default:
        return false;
    }
}

int SelectPaperformat(int doc, unsigned paper, unsigned orientation)
{
    if (const int injected = faults::take("SelectPaperformat"))
        return injected;
    int w = 0, h = 0;
    // Tested before changeSetup is reached, so the handle has to be looked up here: an unknown
    // document is reported ahead of a bad paper code.
    if (!paperSize(paper, w, h) || (orientation != 1 && orientation != 2))
        return document(doc) ? kErrorArgument : kErrorHandle;
    return changeSetup(doc, [&](PageSetup &s) {
        // The table is in portrait, so landscape swaps the sides: code 9 with orientation 2
        // becomes 2970 by 2100.
        s.width = orientation == 2 ? h : w;
        s.height = orientation == 2 ? w : h;
        return true;
    });
}

int SelectUserPaper(int doc, unsigned width, unsigned height, unsigned orientation)
{
    if (const int injected = faults::take("SelectUserPaper"))
        return injected;
    return changeSetup(doc, [&](PageSetup &s) {
        // The upper limit, ten metres, also keeps the unsigned values within int for the casts
        // below.
        if (width == 0 || height == 0 || width > 100000 || height > 100000 || (orientation != 1 && orientation != 2))
            return false;
        const int a = int(width), b = int(height);
        // The sides are sorted, so the orientation alone decides: 2100 by 2970 and 2970 by 2100
        // both end as 2970 wide and 2100 high in landscape.
        s.width = orientation == 2 ? std::max(a, b) : std::min(a, b);
        s.height = orientation == 2 ? std::min(a, b) : std::max(a, b);
        return true;
    });
}

int HideHeader(int doc)
{
    if (const int injected = faults::take("HideHeader"))
        return injected;
    // The comma operator makes the lambda return true. Returning the assignment itself would yield
    // false, which changeSetup takes as a refused change.
    return changeSetup(doc, [](PageSetup &s) { return s.showHeader = false, true; });
}
int ShowHeader(int doc)
{
    if (const int injected = faults::take("ShowHeader"))
        return injected;
    // Here the value of the assignment is true and doubles as the acceptance.
    return changeSetup(doc, [](PageSetup &s) { return s.showHeader = true; });
}
int HideFooter(int doc)
{
    if (const int injected = faults::take("HideFooter"))
        return injected;
    return changeSetup(doc, [](PageSetup &s) { return s.showFooter = false, true; });
}
int ShowFooter(int doc)
{
    if (const int injected = faults::take("ShowFooter"))
        return injected;
    return changeSetup(doc, [](PageSetup &s) { return s.showFooter = true; });
}

// Read from the pending set-up, so it answers before the first page exists. 0 means an unknown
// handle, since changeSetup lets no set-up through without usable width.
int GetWidth(int doc)
{
    Document *d = document(doc);
    return d ? d->pendingSetup().innerWidth() : 0;
}
int GetHeight(int doc)
{
    Document *d = document(doc);
    return d ? d->pendingSetup().innerHeight() : 0;
}

// ---- drawing state -----------------------------------------------------------------------

int SelectFont(int doc, const QString &face, int height, unsigned, int style)
{
    if (const int injected = faults::take("SelectFont"))
        return injected;
    Document *d = document(doc);
    if (!d)
        return kErrorHandle;
    if (height <= 0 || height > 10000)
        return kErrorFont;
    // A blank face falls back to Arial. The mask keeps the four known style bits: style 19 becomes
    // 3, bold and strike-out.
    d->setFont(FontSpec{face.trimmed().isEmpty() ? QStringLiteral("Arial") : face.trimmed(), height, style & 15});
    return kOk;
}

// Takes the long parameter list of a Windows font request, but only height, weight, italic,
// underline, strike-out and face have an effect.
int SelectFontDirect(int doc, int height, int, int, int, int weight, unsigned italic, unsigned underline,
                     unsigned strikeOut, unsigned, unsigned, unsigned, unsigned, unsigned, const QString &face)
{
    if (const int injected = faults::take("SelectFontDirect"))
        return injected;
    // A negative height is the character height, as in a Windows font request.
    const int h = height < 0 ? -height : height;
    int style = 0;
    // Windows weights run from 400 for normal to 700 for bold; 600 and above are taken as bold,
    // 500 is not.
    if (weight >= 600)
        style |= kStyleBold;
    if (italic)
        style |= kStyleItalic;
    if (underline)
        style |= kStyleUnderline;
    if (strikeOut)
        style |= kStyleStrikeOut;
    // SelectFont checks handle and height, so a height of 0 comes back as kErrorFont. A fault
    // armed for "SelectFont" fires on this path too.
    return SelectFont(doc, face, h, 0, style);
}

int SelectPen(int doc, unsigned style, int width)
{
    if (const int injected = faults::take("SelectPen"))
        return injected;
    Document *d = document(doc);
    if (!d)
        return kErrorHandle;
    // The style is unsigned, so a negative number passed by a caller arrives as a huge one and
    // fails the same test.
    if (style > kPenNull || width < 0)
        return kErrorArgument;
    // The pen starts in the current colour; a later SelectColor recolours it through applyColor.
    d->setPen(PenSpec{int(style), width, d->color()});
    return kOk;
}

int SelectColor(int doc, int colorref)
{
    if (const int injected = faults::take("SelectColor"))
        return injected;
    Document *d = document(doc);
    if (!d)
        return kErrorHandle;
    applyColor(*d, fromColorRef(colorref));
    return kOk;
}

int SelectColorRGB(int doc, int red, int green, int blue)
{
    if (const int injected = faults::take("SelectColorRGB"))
        return injected;
    Document *d = document(doc);
    if (!d)
        return kErrorHandle;
    // Out-of-range parts are refused before anything changes, whereas SelectColor masks its value
    // and accepts any number.
    auto ok = [](int v) { return v >= 0 && v <= 255; };
    if (!ok(red) || !ok(green) || !ok(blue))
        return kErrorArgument;
    applyColor(*d, QColor(red, green, blue));
    return kOk;
}

int SelectColorBrush(int doc)
{
    if (const int injected = faults::take("SelectColorBrush"))
        return injected;
    Document *d = document(doc);
    if (!d)
        return kErrorHandle;
    // Takes the colour of this moment, so select the colour first and the brush after it.
    d->setBrush(BrushSpec{BrushKind::Solid, 0, d->color()});
    return kOk;
}

int SelectPatternBrush(int doc, unsigned pattern)
{
    if (const int injected = faults::take("SelectPatternBrush"))
        return injected;
    Document *d = document(doc);
    if (!d)
        return kErrorHandle;
    if (pattern > 5)
        return kErrorArgument;
    d->setBrush(BrushSpec{BrushKind::Pattern, int(pattern), d->color()});
    return kOk;
}

int SelectBitmapBrush(int doc, unsigned)
{
    if (const int injected = faults::take("SelectBitmapBrush"))
        return injected;
    // The handle is still checked, so an unknown document gets the same code as elsewhere. The
    // brush in force stays.
    return document(doc) ? kErrorUnsupported : kErrorHandle;
}

// ---- drawing -----------------------------------------------------------------------------

int TextAbsolute(int doc, int x, int y, const QString &text)
{
    if (const int injected = faults::take("TextAbsolute"))
        return injected;
    Document *d = document(doc);
    if (!d)
        return kErrorHandle;
    Op op = makeOp(*d, OpKind::Text);
    op.x1 = x;
    op.y1 = y;
    // Stored with its placeholders, because the page count is not known until the last page has
    // been recorded.
    op.text = text;
    op.hasPlaceholder = hasPlaceholders(text);
    return record(*d, std::move(op));
}

int TextFormatted(int doc, int y, int alignment, const QString &text)
{
    if (const int injected = faults::take("TextFormatted"))
        return injected;
    Document *d = document(doc);
    if (!d)
        return kErrorHandle;
    // Relies on the alignment codes being consecutive, with left the lowest and centre the
    // highest. TextArea and setCell test the same way.
    if (alignment < kAlignLeft || alignment > kAlignCenter)
        return kErrorArgument;
    Op op = makeOp(*d, OpKind::TextFormatted);
    // No x is taken: it stays 0, and the alignment stands for the horizontal position.
    op.y1 = y;
    op.alignment = alignment;
    op.text = text;
    op.hasPlaceholder = hasPlaceholders(text);
    return record(*d, std::move(op));
}

int TextArea(int doc, int x1, int y1, int x2, int y2, int alignment, const QString &text)
{
    if (const int injected = faults::take("TextArea"))
        return injected;
    Document *d = document(doc);
    if (!d)
        return kErrorHandle;
    // Corners must come in order and enclose some area. Unlike shape, this does not sort them but
    // refuses.
    if (x2 <= x1 || y2 <= y1 || alignment < kAlignLeft || alignment > kAlignCenter)
        return kErrorArgument;
    Op op = makeOp(*d, OpKind::TextArea);
    op.x1 = x1, op.y1 = y1, op.x2 = x2, op.y2 = y2;
    op.alignment = alignment;
    op.text = text;
    op.hasPlaceholder = hasPlaceholders(text);
    return record(*d, std::move(op));
}

// Measures in the font selected now, so select the font before asking. No page is needed.
int GetTextWidth(int doc, const QString &text)
{
    const Document *d = document(doc);
    return d ? textWidth(d->font(), text) : 0;
}

int GetTextHeight(int doc, const QString &text)
{
    const Document *d = document(doc);
    return d ? textHeight(d->font(), text) : 0;
}

// An unknown handle gives 0 as well, so a loop that breaks lines by this value has to handle 0 or
// it will not advance.
int GetTextPos(int doc, const QString &text, int width)
{
    const Document *d = document(doc);
    return d ? textFit(d->font(), text, width) : 0;
}

static int shape(int doc, OpKind kind, int x1, int y1, int x2, int y2)
{
    Document *d = document(doc);
    if (!d)
        return kErrorHandle;
    Op op = makeOp(*d, kind);
    op.x1 = x1, op.y1 = y1, op.x2 = x2, op.y2 = y2;
    // A line keeps its end points as given. Sorting x and y separately would flip it: (0,100) to
    // (100,0) would become (0,0) to (100,100), the other diagonal.
    if (kind != OpKind::Line) {
        // Rectangles and ellipses are given by two corners in any order.
        op.x1 = std::min(x1, x2), op.x2 = std::max(x1, x2);
        op.y1 = std::min(y1, y2), op.y2 = std::max(y1, y2);
    }
    return record(*d, std::move(op));
}

int Line(int doc, int x1, int y1, int x2, int y2)
{
    if (const int injected = faults::take("Line"))
        return injected;
    return shape(doc, OpKind::Line, x1, y1, x2, y2);
}
int Rect(int doc, int x1, int y1, int x2, int y2)
{
    if (const int injected = faults::take("Rect"))
        return injected;
    return shape(doc, OpKind::Rect, x1, y1, x2, y2);
}
int Ellipse(int doc, int x1, int y1, int x2, int y2)
{
    if (const int injected = faults::take("Ellipse"))
        return injected;
    return shape(doc, OpKind::Ellipse, x1, y1, x2, y2);
}
int Circle(int doc, int x, int y, int radius)
{
    if (const int injected = faults::take("Circle"))
        return injected;
    // Must be caught here, because shape would sort the corners and hide it: x 100 with radius -50
    // gives 150 and 50, which sorts into a normal box from 50 to 150.
    if (radius < 0)
        return document(doc) ? kErrorArgument : kErrorHandle;
    return shape(doc, OpKind::Ellipse, x - radius, y - radius, x + radius, y + radius);
}

int Bitmap(int doc, int, int, unsigned)
{
    if (const int injected = faults::take("Bitmap"))
        return injected;
    return document(doc) ? kErrorUnsupported : kErrorHandle;
}
int BitmapBlt(int doc, int, int, int, int, unsigned)
{
    if (const int injected = faults::take("BitmapBlt"))
        return injected;
    return document(doc) ? kErrorUnsupported : kErrorHandle;
}

static int placeImage(int doc, int x, int y, int width, int height, const QString &file)
{
    Document *d = document(doc);
    if (!d)
        return kErrorHandle;
    // The picture is read now and the pixels go into the document, so the file is not needed again
    // after this call.
    QImage image(file);
    if (image.isNull())
        return kErrorBitmap;
    if (width <= 0 || height <= 0) {
        // Natural size from the file's resolution (96 dpi when it states none).
        const double dpmX = image.dotsPerMeterX() > 0 ? image.dotsPerMeterX() : 3780.0;
        const double dpmY = image.dotsPerMeterY() > 0 ? image.dotsPerMeterY() : 3780.0;
        // A metre is 10000 tenths of a millimetre, and 0.5 rounds to the nearest. 378 pixels at
        // 3780 dots per metre come out as 1000, ten centimetres.
        width = int(image.width() * 10000.0 / dpmX + 0.5);
        height = int(image.height() * 10000.0 / dpmY + 0.5);
    }
    Op op = makeOp(*d, OpKind::Image);
    // For an image x2 and y2 hold width and height, not a second corner as for the shapes.
    op.x1 = x, op.y1 = y, op.x2 = width, op.y2 = height;
    // Asked before addImage, because a refusal afterwards would leave the picture in the document
    // with no op that draws it.
    if (d->mode() == Mode::Page && !d->currentPage())
        return kErrorNoPage;
    op.imageIndex = d->addImage(std::move(image));
    return record(*d, std::move(op));
}

int DIBitmap(int doc, int x, int y, const QString &file)
{
    if (const int injected = faults::take("DIBitmap"))
        return injected;
    return placeImage(doc, x, y, 0, 0, file);
}
int DIBitmapBlt(int doc, int x, int y, int width, int height, const QString &file)
{
    if (const int injected = faults::take("DIBitmapBlt"))
        return injected;
    // placeImage reads a size that is not positive as a request for the natural size, so it is
    // refused here.
    if (width <= 0 || height <= 0)
        return document(doc) ? kErrorArgument : kErrorHandle;
    return placeImage(doc, x, y, width, height, file);
}

// ---- tables ------------------------------------------------------------------------------

int Table(int doc, int x, int y, int columns, int rows)
{
    if (faults::take("Table"))
        return 0;
    Document *d = document(doc);
    // Zero columns or rows pass and give a table without cells. Every failure comes back as 0,
    // since the result is a handle, not an error code.
    if (!d || columns < 0 || rows < 0 || columns > 1000 || rows > 100000)
        return 0;
    // Asked before the table is stored, so none is added that no list draws. It also means the
    // append below has a page to go to, and its result needs no test.
    if (d->mode() == Mode::Page && !d->currentPage())
        return 0;
    TableData t;
    t.x = x, t.y = y, t.columns = columns, t.rows = rows;
    // Starting sizes of 20 mm per column and 5 mm per row, in force until SetCellWidth and
    // SetCellHeight change them.
    t.widths.assign(size_t(columns), 200);
    t.heights.assign(size_t(rows), 50);
    t.cells.resize(size_t(columns) * size_t(rows));
    Op op = makeOp(*d, OpKind::Table);
    // The op holds just the index. Cells, sizes and borders set after this call therefore still
    // belong to the table as placed.
    op.tableIndex = d->addTable(std::move(t));
    d->append(std::move(op));
    // Moving the op takes its text, but a plain int is copied, so the index can still be read.
    // Adding 1 turns it into the handle that tableOf expects.
    return op.tableIndex + 1;
}

int TableBorder(int doc, int table, int left, int top, int right, int bottom, int horizontal, int vertical,
                int penStyle, int)
{
    if (const int injected = faults::take("TableBorder"))
        return injected;
    TableData *t = tableOf(doc, table);
    if (!t)
        return kErrorHandle;
    // Same order as TableData::border. All values are checked before the copy, so a refused call
    // leaves the borders as they were; a width of 0 passes.
    const int widths[6] = {left, top, right, bottom, horizontal, vertical};
    for (int w : widths)
        if (w < 0)
            return kErrorArgument;
    if (penStyle < 0 || penStyle > kPenNull)
        return kErrorArgument;
    std::copy(std::begin(widths), std::end(widths), t->border);
    t->penStyle = penStyle;
    return kOk;
}

int GetTableRight(int doc, int table)
{
    const TableData *t = tableOf(doc, table);
    return t ? t->right() : 0;
}
int GetTableBottom(int doc, int table)
{
    const TableData *t = tableOf(doc, table);
    return t ? t->bottom() : 0;
}

int SetCellWidth(int doc, int table, int column, int width)
{
    if (const int injected = faults::take("SetCellWidth"))
        return injected;
    TableData *t = tableOf(doc, table);
    if (!t)
        return kErrorHandle;
    // Columns count from 1 for the caller and from 0 in the vector, hence the -1 below. A width of
    // 0 passes.
    if (column < 1 || column > t->columns || width < 0)
        return kErrorArgument;
    t->widths[size_t(column - 1)] = width;
    return kOk;
}

int SetCellHeight(int doc, int table, int row, int height)
{
    if (const int injected = faults::take("SetCellHeight"))
        return injected;
    TableData *t = tableOf(doc, table);
    if (!t)
        return kErrorHandle;
    if (row < 1 || row > t->rows || height < 0)
        return kErrorArgument;
    t->heights[size_t(row - 1)] = height;
    return kOk;
}

// Gives a cell its text, colour and font. The font is the selected one plus the extra style bits,
// and the document's own selection is the same afterwards as before.
static int setCell(int doc, int table, int column, int row, int alignment, QColor color, int style, const QString &text)
{
    Document *d = document(doc);
    TableData *t = tableOf(doc, table);
    // A table is found only through a valid document, so d needs no test of its own after this.
    if (!t)
        return kErrorHandle;
    if (column < 1 || column > t->columns || row < 1 || row > t->rows || alignment < kAlignLeft ||
        alignment > kAlignCenter)
        return kErrorArgument;
    FontSpec font = d->font();
    // Bits are only added: a bold font (1) with style 8 gives 9, bold italic. Style 0 does not
    // switch the bold off.
    font.style |= style & 15;
    // Kept as an index, not a reference, since selecting the combined font may add to the font
    // table and move its entries.
    const int before = d->fontIndex();
    d->setFont(font);
    TableCell &cell = t->cell(column - 1, row - 1);
    cell.fontIndex = d->fontIndex();
    // The combined font was selected just to obtain its index. Without going back, text drawn
    // after this cell would carry the cell's style.
    d->setFont(d->fontAt(before));
    cell.text = text;
    cell.alignment = alignment;
    cell.color = color;
    return kOk;
}

int SetCell(int doc, int table, int column, int row, int alignment, const QString &text, int style)
{
    if (const int injected = faults::take("SetCell"))
        return injected;
    Document *d = document(doc);
    // With an unknown handle the black is a mere filler: setCell returns kErrorHandle before it
    // uses the colour.
    return setCell(doc, table, column, row, alignment, d ? d->color() : QColor(Qt::black), style, text);
}

int SetCellEx(int doc, int table, int column, int row, int alignment, int colorref, int style, const QString &text)
{
    if (const int injected = faults::take("SetCellEx"))
        return injected;
    // The colour goes to this cell alone; the document's current colour and pen do not change.
    return setCell(doc, table, column, row, alignment, fromColorRef(colorref), style, text);
}

// ---- preview registration ----------------------------------------------------------------

int RegisterOPLPreview(quintptr)
{
    // A plain flag, not a count: one UnregisterOPLPreview undoes any number of registrations,
    // whatever instance is passed.
    g_previewRegistered = true;
    return kOk;
}

int UnregisterOPLPreview(quintptr)
{
    g_previewRegistered = false;
    return kOk;
}

bool previewRegistered()
{
    return g_previewRegistered;
}

} // namespace opl
