// The print-form base: the job in INIT, the page events, form errors, and a list form
// written to PDF and read back.
#include "platform/gui/shellwindow.h"
#include "platform/gui/textbox.h"
#include "platform/printing/recorder.h"
#include "print/letterhead.h"
#include "print/standardpapier.h"
#include "support/printtesting.h"
#include "testforms.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <QApplication>

#include <gtest/gtest.h>

using printtest::UiGuard;

// Follows a print form from INIT to its output. INIT asks the print dialog when there is an owner
// and then lays out the job by calling the hooks in a fixed order; DOC_VERARBEITEN ends the last
// page and the document and passes the job to the chosen output. An error on the way stops the
// drawing and the output. The tests queue the replies first and then look at the hook log, the
// recorded pages or the text of the written PDF.
TEST(Standardpapier, JobRunsTheHooksInOrder)
{
    UiGuard ui;
    SHELLWINDOW owner;
    auto form = std::make_shared<HookForm>();
    form->pages = [](HookForm &f) {
        f.SEITE_NEUE_SEITE();
        f.SEITE_NEUE_SEITE();
    };
    ui->dialogReplies.push_back(printtest::confirmed(opl::kOutputPreview));
    form->INIT(QStringLiteral("Haken"), &owner);
    EXPECT_EQ(ui->dialogRecords.at(0).flags1, 1023u); // flags left out
    // A page is ended when the next one starts, here with FALSE because it is not the last. Page 2
    // therefore stays open after INIT.
    EXPECT_EQ(form->log, (QStringList{"SETPRINTER", "ONSET", "KOPF", "FUSS", "ONSTARTDOKUMENT", "SEITEN",
                                      "ONSTARTSEITE 1", "ONENDSEITE 1 FALSE", "ONSTARTSEITE 2"}));
    // Emptied so that the next check sees only what DOC_VERARBEITEN adds: the end of the page left
    // open, with TRUE for the last one, and the end of the document.
    form->log.clear();
    opl::RegisterOPLPreview(0);
    EXPECT_TRUE(form->DOC_VERARBEITEN());
    EXPECT_EQ(form->log, (QStringList{"ONENDSEITE 2 TRUE", "ONENDDOKUMENT"}));
    // A second processing outputs nothing.
    EXPECT_FALSE(form->DOC_VERARBEITEN());
    // The preview has to go before its owner, which is destroyed at the end of the test.
    closePreviews(owner);
}

TEST(Standardpapier, NoOwnerLaysOutWithoutOutput)
{
    UiGuard ui;
    auto form = createPrintForm<HookForm>(QStringLiteral("Ohne"), nullptr, std::nullopt);
    EXPECT_TRUE(ui->dialogRecords.empty());
    EXPECT_TRUE(form->log.contains(QStringLiteral("SEITEN")));
    // The layout has run, but with no owner there was no dialog and so there is nothing to output.
    EXPECT_FALSE(form->DOC_DRUCKEN_TRUE());
    form->log.clear();
    EXPECT_FALSE(form->DOC_VERARBEITEN());
    // The hook opened no page, so the end hook is called with page number 0; both end hooks run
    // although nothing is output.
    EXPECT_EQ(form->log, (QStringList{"ONENDSEITE 0 TRUE", "ONENDDOKUMENT"}));
}

TEST(Standardpapier, CancelledDialogProducesNothing)
{
    UiGuard ui;
    SHELLWINDOW owner;
    QTemporaryDir dir;
    ui->dialogReplies.push_back(printtest::cancelled());
    auto form = createPrintForm<TestList>(QStringLiteral("Abgebrochen"), &owner, 1023, testRows(5));
    // A cancelled dialog leaves the document without pages, unlike a missing owner, where the
    // layout still runs.
    EXPECT_EQ(form->DOC_ANZAHL_SEITEN(), 0);
    EXPECT_TRUE(opl::recordDocument(form->DOCUMENT_HANDLE()).empty());
    EXPECT_FALSE(form->DOC_DRUCKEN_TRUE());
    EXPECT_FALSE(printForm<TestList>(QStringLiteral("x"), nullptr)); // no owner, no output
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
    EXPECT_TRUE(ui.boxTexts().isEmpty());
}

TEST(Standardpapier, FormErrorStopsAfterTheHeader)
{
    UiGuard ui;
    SHELLWINDOW owner;
    auto form = std::make_shared<HookForm>();
    // An error number of 0 makes DOC_FEHLER return false, but it still shows the box and stops the
    // job: after KOPF neither the footer nor the pages hook is called.
    form->header = [](HookForm &f) { EXPECT_FALSE(f.DOC_FEHLER(0, QStringLiteral("Kein Verein"))); };
    ui->dialogReplies.push_back(printtest::confirmed(opl::kOutputPrinter));
    ui.replies().box(QStringLiteral("Kein Verein Fehler:Nr.:0000000000"), BOXREPLYOK);
    form->INIT(QStringLiteral("Fehler"), &owner, 1023);
    EXPECT_EQ(form->log, (QStringList{"SETPRINTER", "ONSET", "KOPF"}));
    EXPECT_EQ(ui.boxTexts(), QStringList{QStringLiteral("Kein Verein Fehler:Nr.:0000000000")});
    EXPECT_FALSE(form->DOC_DRUCKEN_TRUE());
    // This stays false for error number 0, so DOC_DRUCKEN_TRUE is what tells that the job has
    // stopped.
    EXPECT_FALSE(form->LDRUCKFEHLER());
    EXPECT_EQ(form->DOC_GET_FEHLERTEXT(), QStringLiteral("Kein Verein"));
    EXPECT_EQ(form->DOC_GET_FEHLERNUMMER(), 0);
    EXPECT_FALSE(form->DOC_VERARBEITEN());

    auto clean = std::make_shared<HookForm>();
    // A form without any error also reports number 0, so only the text separates it from the error
    // raised above.
    EXPECT_EQ(clean->DOC_GET_FEHLERTEXT(), QStringLiteral("Kein Fehler."));
    EXPECT_EQ(clean->DOC_GET_FEHLERNUMMER(), 0);
    ui.replies().box(QStringLiteral("Sieben Fehler:Nr.:0000000007"), BOXREPLYOK);
    // Number 7 makes DOC_FEHLER return true, the counterpart to the 0 above. The box shows the
    // number padded to ten digits.
    EXPECT_TRUE(clean->DOC_FEHLER(7, QStringLiteral("Sieben")));
    EXPECT_EQ(clean->DOC_GET_FEHLERNUMMER(), 7);
}

TEST(Standardpapier, ErrorInTheFirstTextCallStopsTheDrawing)
{
    UiGuard ui;
    SHELLWINDOW owner;
    QTemporaryDir dir;
    // Set before the form is created, since INIT already draws the text that meets the fault.
    opl::faults::inject("TextAbsolute", 3);
    ui->dialogReplies.push_back(
        printtest::confirmed(opl::kOutputFile, 1, {}, dir.filePath(QStringLiteral("kaputt.pdf"))));
    ui.replies().boxContaining(QStringLiteral(" Fehler:Nr.:0000000003"), BOXREPLYOK);
    auto form = createPrintForm<TestList>(QStringLiteral("Kaputt"), &owner, 1023, testRows(100));
    ASSERT_EQ(ui.boxTexts().size(), 1);
    EXPECT_TRUE(ui.boxTexts()[0].endsWith(QStringLiteral(" Fehler:Nr.:0000000003")));
    // Pages are still opened, but nothing is drawn on them.
    EXPECT_EQ(form->DOC_ANZAHL_SEITEN(), 3);
    for (const auto &page : opl::recordDocument(form->DOCUMENT_HANDLE()))
        EXPECT_TRUE(page.items.empty());
    EXPECT_FALSE(form->DOC_DRUCKEN_TRUE());
    EXPECT_FALSE(form->DOC_VERARBEITEN());
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("kaputt.pdf"))));
    // Still one box after the refused processing: the failure is shown once, not for each of the
    // 100 rows or again at the end.
    EXPECT_EQ(ui.boxTexts().size(), 1);
}

TEST(Standardpapier, ListLayoutMatchesTheFrame)
{
    UiGuard ui;
    const Letterhead letterhead{QStringLiteral("Verein"),
                                QStringLiteral("Ortsverband Nord     "),
                                QStringLiteral("Hauptstr. 1  "),
                                QStringLiteral("56130 Bad Ems"),
                                {}};
    // No owner is given, so no dialog reply is needed and the layout can be read back from the
    // document.
    auto form = createPrintForm<TestList>(QStringLiteral("Mitgliederliste"), nullptr, 1023, testRows(89), letterhead);
    const auto pages = opl::recordDocument(form->DOCUMENT_HANDLE());
    ASSERT_EQ(pages.size(), 3u); // 44 + 44 + 1 rows
    const opl::RecordedPage &first = pages[0];
    // The header line drops the blanks at the end of each part and leaves out the first part, the
    // name.
    const auto *head = first.findText(QStringLiteral("Ortsverband Nord, Hauptstr. 1, 56130 Bad Ems"));
    ASSERT_TRUE(head);
    EXPECT_EQ(head->x1, 200);
    EXPECT_EQ(head->y1, 100);
    const auto *row1 = first.findText(QStringLiteral("Name 1"));
    const auto *row44 = first.findText(QStringLiteral("Name 44"));
    ASSERT_TRUE(row1 && row44);
    EXPECT_EQ(row1->y1, 100 + 210);
    // Rows are 50 apart: the first stands at 210, so row 44 is at 210 + 43 * 50 = 2360, both
    // counted from the top margin of 100.
    EXPECT_EQ(row44->y1, 100 + 2360);
    EXPECT_LE(row44->y2, 100 + 2450); // clear of the footer rule
    EXPECT_TRUE(pages[1].findText(QStringLiteral("Name 45")));
    const auto *footer = pages[2].findText(QStringLiteral("Seite: 3 von 3"));
    ASSERT_TRUE(footer);
    // The footer is set to the right, so its right edge is checked: 2100 - 200 = 1900, give or
    // take 1.
    EXPECT_NEAR(footer->x2, 2100 - 200, 1);
    EXPECT_EQ(footer->font, (opl::FontSpec{QStringLiteral("Arial"), 50, 8}));
    EXPECT_EQ(first.findText(QStringLiteral("Mitgliederliste"))->font.style, 1);
}

TEST(Standardpapier, ThreePageListToPdf)
{
    UiGuard ui;
    SHELLWINDOW owner;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("liste.pdf"));
    QStringList rows = testRows(100);
    // The ampersand must reach the paper as a single character, neither doubled nor swallowed. The
    // percent sign in the title is there for the same reason.
    rows[0] = QStringLiteral("Meier & Co");
    ui->dialogReplies.push_back(printtest::confirmed(opl::kOutputFile, 1, {}, file));
    EXPECT_TRUE(printForm<TestList>(QStringLiteral("Liste 100% Verein"), &owner, rows));
    const QStringList pages = printtest::pdfPages(file);
    ASSERT_EQ(pages.size(), 3);
    // Each footer names the total, even on page 1, although the total is known only once all rows
    // are laid out.
    for (int p = 1; p <= 3; ++p)
        EXPECT_TRUE(pages[p - 1].contains(QStringLiteral("Seite: %1 von 3").arg(p))) << pages[p - 1].toStdString();
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Meier & Co")));
    EXPECT_FALSE(pages[0].contains(QStringLiteral("&&")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Liste 100% Verein")));
    EXPECT_TRUE(pages[2].contains(QStringLiteral("Name 100")));
    EXPECT_TRUE(ui.boxTexts().isEmpty());
}

TEST(Standardpapier, LetterheadLine)
{
    const struct
    {
        Letterhead letterhead;
        const char *line;
        // The name is followed by two blanks and then the plain line. Blanks at the end of a part
        // are dropped but those at its start stay, so "A" and "  B" give four blanks between them.
        // An empty part keeps its comma, which is why an empty letterhead still gives ", , ".
        const char *withName;
    } cases[] = {
        {{"Kinderhilfe  ", "Kreisverband", "Weg 2 ", "12345 Dorf", {}},
         "Kreisverband, Weg 2, 12345 Dorf",
         "Kinderhilfe  Kreisverband, Weg 2, 12345 Dorf"},
        {{}, ", , ", "  , , "},
        {{"A", "B", "   ", "C", {}}, "B, , C", "A  B, , C"},
        {{"A", "  B", "C", "D", {}}, "  B, C, D", "A    B, C, D"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(letterheadLine(c.letterhead), QString::fromUtf8(c.line));
        EXPECT_EQ(letterheadLineWithName(c.letterhead), QString::fromUtf8(c.withName));
    }
}

TEST(Standardpapier, WaitCursorEndsAlsoWhenTheJobStopsOnAnError)
{
    UiGuard ui;
    SHELLWINDOW owner;
    opl::faults::inject("Line", 4);
    ui->dialogReplies.push_back(printtest::confirmed(opl::kOutputPrinter));
    ui.replies().boxContaining(QStringLiteral(" Fehler:Nr.:0000000004"), BOXREPLYOK);
    {
        auto form = createPrintForm<TestList>(QStringLiteral("Zeiger"), &owner, 1023, testRows(2));
        // overrideCursor() is null when no cursor is set; the arrow stands in for it, so the check
        // fails cleanly instead of reading through a null pointer.
        EXPECT_EQ(QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : Qt::ArrowCursor,
                  Qt::WaitCursor);
        EXPECT_FALSE(form->DOC_DRUCKEN_TRUE()); // the report window stops here
    }
    // The wait cursor is tied to the life of the form: it is still set after the error and goes
    // when the block above releases the form. One left on the stack would stay for the whole
    // application.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}
