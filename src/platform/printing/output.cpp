// Output of a recorded document: the printer (QPrinter) and the print file (PDF, written
// to a temporary file and renamed into place, so a failed run leaves no half file).
#include "platform/printing/opl.h"

#include "platform/printing/document.h"
#include "platform/printing/faults.h"
#include "platform/printing/pageselection.h"
#include "platform/printing/renderer.h"
#include "platform/printing/userinterface.h"

#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>

namespace opl {

namespace {

QPageLayout layoutOf(const PageSetup &setup)
{
    // Landscape pages keep the portrait paper turned, which printers handle best.
    const bool landscape = setup.width > setup.height;
    const QSizeF portrait =
        landscape ? QSizeF(setup.height / 10.0, setup.width / 10.0) : QSizeF(setup.width / 10.0, setup.height / 10.0);
    const QPageSize size(portrait, QPageSize::Millimeter, QString(), QPageSize::FuzzyOrientationMatch);
    return QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Millimeter);
}

// The pages to output, copies collated; error code in `code` when the selection is bad.
std::vector<int> outputPages(const Document &d, const QString &selection, int copies, int &code)
{
    code = kOk;
    if (d.pageCount() == 0) {
        code = kErrorEmpty;
        return {};
    }
    const auto pages = parsePageSelection(selection, d.pageCount());
    if (!pages) {
        code = kErrorPageString;
        return {};
    }
    std::vector<int> out;
    for (int c = 0; c < std::max(1, copies); ++c)
        out.insert(out.end(), pages->begin(), pages->end());
    if (out.empty())
        code = kErrorPageString; // a selection beyond the last page selects nothing
    return out;
}

// Draws the pages; the device's layout is set per page before the page begins.
bool renderPages(const Document &d, const std::vector<int> &pages, QPagedPaintDevice &device, double scale)
{
    device.setPageLayout(layoutOf(d.pageSetup(pages.front())));
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    PainterCanvas canvas(painter);
    for (size_t i = 0; i < pages.size(); ++i) {
        if (i > 0) {
            device.setPageLayout(layoutOf(d.pageSetup(pages[i])));
            if (!device.newPage())
                return false;
        }
        painter.resetTransform();
        painter.scale(scale, scale);
        renderPage(d, pages[i], canvas);
    }
    return painter.end();
}

} // namespace

int Print(int doc, const QString &selection, int copies, QWidget *)
{
    if (const int injected = faults::take("Print"))
        return injected;
    const Document *d = document(doc);
    if (!d)
        return kErrorHandle;
    int code = kOk;
    const std::vector<int> pages = outputPages(*d, selection, copies, code);
    if (code != kOk)
        return code;
    QPrinter printer(QPrinter::HighResolution);
    if (!userInterface().openPrinter(printer, d->printerName))
        return kErrorPrinter;
    printer.setDocName(d->name());
    printer.setFullPage(true);
    printer.setCopyCount(1); // copies are rendered here, collated
    const double scale = printer.resolution() / 254.0;
    return renderPages(*d, pages, printer, scale) ? kOk : kErrorPrinter;
}

int PrintToFile(int doc, const QString &file, const QString &selection, int copies, QWidget *)
{
    if (const int injected = faults::take("PrintToFile"))
        return injected;
    const Document *d = document(doc);
    if (!d)
        return kErrorHandle;
    int code = kOk;
    const std::vector<int> pages = outputPages(*d, selection, copies, code);
    if (code != kOk)
        return code;
    QString path = file.trimmed();
    if (path.isEmpty()) {
        path = askPrintFileName(d->name() + QStringLiteral(".pdf"));
        if (path.trimmed().isEmpty())
            return kErrorCancelled;
    }
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return kErrorFile;
    {
        QPdfWriter writer(&out);
        writer.setResolution(254); // one device unit is a tenth of a millimetre
        writer.setTitle(d->name());
        writer.setCreator(QStringLiteral("Quendel-Plus"));
        if (!renderPages(*d, pages, writer, 1.0)) {
            out.cancelWriting();
            return kErrorFile;
        }
    }
    return out.commit() ? kOk : kErrorFile;
}

} // namespace opl
