// Output of the library read back with poppler: PDF files and the printer path.
#include "platform/printing/document.h"
#include "platform/printing/opl.h"
#include "support/printtesting.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace opl;
using printtest::UiGuard;

namespace {

// A three-page document with a footer "Seite: %s von %g".
int threePages(const QString &name = QStringLiteral("Liste"))
{
    // The handle goes to the caller, who has to free it.
    const int d = NewDocument(name);
    FooterMode(d);
    SelectFont(d, QStringLiteral("Arial"), 50, 48, 8);
    TextFormatted(d, 2480, kAlignRight, QStringLiteral("Seite: %s von %g"));
    // Back from the footer to the pages; the lines below would otherwise land in the footer.
    PageMode(d);
    for (int p = 1; p <= 3; ++p) {
        NewPage(d);
        SelectFont(d, QStringLiteral("Arial"), 35, 48, 0);
        TextAbsolute(d, 0, 210, QStringLiteral("Inhalt %1").arg(p));
    }
    return d;
}

} // namespace

TEST(OplOutput, PdfFileShowsPageNumbersAndCount)
{
    UiGuard ui;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("liste.pdf"));
    const int d = threePages();
    // A page selection of nothing but blanks counts as none, so all three pages are printed.
    ASSERT_EQ(PrintToFile(d, file, QString(256, u' '), 1, nullptr), kOk);
    const QStringList pages = printtest::pdfPages(file);
    ASSERT_EQ(pages.size(), 3);
    for (int p = 1; p <= 3; ++p) {
        // The numbers are read from the finished file, so this also shows that the text is stored
        // as text and can be searched.
        EXPECT_TRUE(pages[p - 1].contains(QStringLiteral("Seite: %1 von 3").arg(p))) << pages[p - 1].toStdString();
        EXPECT_TRUE(pages[p - 1].contains(QStringLiteral("Inhalt %1").arg(p)));
    }
    EXPECT_TRUE(printtest::pdfPageSize(file).contains(QStringLiteral("A4")));
    FreeDocument(d);
}

TEST(OplOutput, PageSelectionAndCopies)
{
    UiGuard ui;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("auswahl.pdf"));
    const int d = threePages();
    // Two copies of pages 2 and 3 make four pages in the file.
    ASSERT_EQ(PrintToFile(d, file, QStringLiteral("2-3"), 2, nullptr), kOk);
    const QStringList pages = printtest::pdfPages(file);
    ASSERT_EQ(pages.size(), 4);
    // The numbers remain those of the document: the first printed page is "2 von 3" and not "1 von
    // 2".
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Seite: 2 von 3")));
    // Collated, the file holds 2, 3, 2, 3, so index 2 is page 2 again; copies page by page would
    // give 2, 2, 3, 3 and page 3 here.
    EXPECT_TRUE(pages[2].contains(QStringLiteral("Seite: 2 von 3"))); // collated copies
    EXPECT_EQ(PrintToFile(d, file, QStringLiteral("x"), 1, nullptr), kErrorPageString);
    FreeDocument(d);
}

TEST(OplOutput, LandscapePagesStayLandscape)
{
    UiGuard ui;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("quer.pdf"));
    const int d = NewDocument(QStringLiteral("Quer"));
    NewPage(d);
    // Applies to the page already begun, so it has to come after NewPage.
    SelectPaperformat(d, 9, 2);
    TextFormatted(d, 0, kAlignRight, QStringLiteral("rechts oben"));
    ASSERT_EQ(PrintToFile(d, file, {}, 1, nullptr), kOk);
    const QString size = printtest::pdfPageSize(file);
    // A4 across in points: 297 mm / 25.4 * 72 = 841.89 and 210 mm gives 595.28. A size rounded to
    // whole points is accepted as well.
    EXPECT_TRUE(size.startsWith(QStringLiteral("841.89 x 595.")) || size.startsWith(QStringLiteral("842 x 595")))
        << size.toStdString();
    FreeDocument(d);
}

TEST(OplOutput, PortraitAndLandscapePagesInOneFile)
{
    UiGuard ui;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("gemischt.pdf"));
    const int d = NewDocument(QStringLiteral("Gemischt"));
    NewPage(d);
    TextAbsolute(d, 0, 0, QStringLiteral("hoch"));
    NewPage(d);
    SelectPaperformat(d, 9, 2);
    TextAbsolute(d, 0, 0, QStringLiteral("quer"));
    NewPage(d);
    // The third page has taken over landscape from the second and must be set back to portrait.
    SelectPaperformat(d, 9, 1);
    ASSERT_EQ(PrintToFile(d, file, {}, 1, nullptr), kOk);
    const QStringList sizes = printtest::pdfPageSizes(file);
    ASSERT_EQ(sizes.size(), 3);
    // Width comes first, so about 595 means portrait and about 842 landscape.
    EXPECT_TRUE(sizes[0].startsWith(QStringLiteral("595"))) << sizes[0].toStdString();
    EXPECT_TRUE(sizes[1].startsWith(QStringLiteral("841")) || sizes[1].startsWith(QStringLiteral("842")))
        << sizes[1].toStdString();
    EXPECT_TRUE(sizes[2].startsWith(QStringLiteral("595"))) << sizes[2].toStdString();
    FreeDocument(d);
}

TEST(OplOutput, FileFailuresLeaveNoFile)
{
    UiGuard ui;
    QTemporaryDir dir;
    const int d = threePages();
    // The directory does not exist, and the library must not create it.
    EXPECT_EQ(PrintToFile(d, dir.filePath(QStringLiteral("fehlt/liste.pdf")), {}, 1, nullptr), kErrorFile);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("fehlt/liste.pdf"))));

    // No file chosen: the library asks; a cancelled question is a cancel, not an error.
    ui.replies().file(QString());
    EXPECT_EQ(PrintToFile(d, QString(256, u' '), {}, 1, nullptr), kErrorCancelled);
    const QString asked = dir.filePath(QStringLiteral("gefragt.pdf"));
    ui.replies().file(asked);
    // An empty name asks just as one of blanks does. The empty selection prints all pages, so the
    // file has three.
    EXPECT_EQ(PrintToFile(d, QString(), {}, 1, nullptr), kOk);
    EXPECT_EQ(printtest::pdfPages(asked).size(), 3);
    FreeDocument(d);
}

TEST(OplOutput, PrinterGetsThePagesOrReportsItMissing)
{
    UiGuard ui;
    QTemporaryDir dir;
    const int d = threePages();
    // Has to run before printerPdf is set, as it is that path which gives the test a printer.
    EXPECT_EQ(Print(d, {}, 1, nullptr), kErrorPrinter); // no printer available
    ui->printerPdf = dir.filePath(QStringLiteral("drucker.pdf"));
    // Names the printer for this document; the name must reach the place where the printer is
    // opened.
    LoadDriver(d, QStringLiteral("Büro"));
    ASSERT_EQ(Print(d, QString(256, u' '), 1, nullptr), kOk);
    EXPECT_EQ(ui->printersOpened.last(), QStringLiteral("Büro"));
    const QStringList pages = printtest::pdfPages(ui->printerPdf);
    ASSERT_EQ(pages.size(), 3);
    EXPECT_TRUE(pages[2].contains(QStringLiteral("Seite: 3 von 3")));
    FreeDocument(d);
}

TEST(OplOutput, PrintDialogChoosesThePrinter)
{
    UiGuard ui;
    const int d = NewDocument(QStringLiteral("Dialog"));
    // What the dialog will answer: the result 1, two copies, page selection "1" and the printer
    // "Keller", as the checks below read them back.
    ui->dialogReplies.push_back({1, kOutputPrinter, 2, QStringLiteral("1"), {}, QStringLiteral("Keller")});
    PrintDialogRecord record;
    record.document = d;
    // The record goes both ways: the blank selection handed in is replaced by the one chosen in
    // the dialog.
    record.pageSelection = QString(256, u' ');
    ASSERT_EQ(DLG_Print(record), 1);
    EXPECT_EQ(record.copies, 2);
    EXPECT_EQ(record.pageSelection, QStringLiteral("1"));
    // The printer chosen is kept at the document and not in the record.
    EXPECT_EQ(document(d)->printerName, QStringLiteral("Keller"));
    FreeDocument(d);
}

TEST(OplOutput, MissingFileNameIsAskedForThroughTheSaveDialog)
{
    printtest::QtUi qt;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("gefragt.pdf"));
    testsupport::ScriptedReplies replies;
    // The replies are used in this order: the first question gets the file, the second is
    // cancelled.
    replies.file(file).file(QString());
    const int d = opl::NewDocument(QStringLiteral("Frage"));
    // Without a page the call would end with kErrorEmpty instead of printing.
    opl::NewPage(d);
    EXPECT_EQ(opl::PrintToFile(d, QString(256, u' '), {}, 1, nullptr), opl::kOk);
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_EQ(opl::PrintToFile(d, QString(), {}, 1, nullptr), opl::kErrorCancelled);
    opl::FreeDocument(d);
}
