// The preview window: opened from DOC_VERARBEITEN into the shell's MDI area, layout of
// its controls, paging, printing from the preview, and ending the document on close.
#include "platform/gui/textbox.h"
#include "platform/printing/preview.h"
#include "print/mdidruckvorschau.h"
#include "support/printtesting.h"
#include "testforms.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <QApplication>

#include <gtest/gtest.h>

using printtest::UiGuard;

namespace {

// Follows the preview window from a confirmed print dialog to the end of its document. openPreview
// queues the dialog reply, builds the list form and lets DOC_VERARBEITEN open the window; the
// handle it passes out lets a test see whether the document still exists. Shell shows the main
// window and closes leftover previews before that window goes. The tests declare UiGuard before
// Shell, so this closing still runs under the guard.
struct Shell
{
    SHELLWINDOW window;
    Shell() { window.SHOW(); }
    ~Shell() { closePreviews(window); }
};

// A confirmed preview of a list with `rows` rows; returns the window.
MDIDRUCKVORSCHAU *openPreview(UiGuard &ui, SHELLWINDOW *owner, int rows, int &handle,
                              const QString &title = QStringLiteral("Mitgliederliste"))
{
    opl::RegisterOPLPreview(0);
    // The reply must be queued before the form is created, because INIT already asks the print
    // dialog.
    ui->dialogReplies.push_back(printtest::confirmed(opl::kOutputPreview));
    auto form = createPrintForm<TestList>(title, owner, 1023, testRows(rows));
    // The handle is noted while the form is at hand; once this function returns, the preview is
    // what keeps the form alive.
    handle = form->DOCUMENT_HANDLE();
    EXPECT_TRUE(form->DOC_DRUCKEN_TRUE());
    EXPECT_TRUE(form->DOC_VERARBEITEN());
    // A job is processed once, so a second call must report false and open no second window.
    EXPECT_FALSE(form->DOC_VERARBEITEN());
    const auto previews = previewsOf(*owner);
    // Null tells the caller that no window was opened; callers assert on it before they use the
    // result.
    return previews.empty() ? nullptr : previews.back();
}

} // namespace

TEST(MdiDruckvorschau, OpensAsMdiChildAndEndsTheDocumentOnClose)
{
    UiGuard ui;
    Shell shell;
    int handle = 0;
    MDIDRUCKVORSCHAU *preview = openPreview(ui, &shell.window, 100, handle);
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->CAPTION(), QStringLiteral("Druckvorschau: Mitgliederliste"));
    ASSERT_TRUE(preview->pageView());
    // 100 rows at 44 to a page make 44 + 44 + 12, so three pages.
    EXPECT_EQ(preview->pageView()->pageCount(), 3);
    // The form object lives on in the preview after the creator let it go.
    ASSERT_NE(opl::document(handle), nullptr);
    EXPECT_EQ(preview->jobOwner(), &shell.window);
    EXPECT_EQ(preview->OWNER(), &shell.window);
    ASSERT_TRUE(preview->subWindow());
    EXPECT_EQ(preview->subWindow()->mdiArea(), shell.window.mdiArea());

    EXPECT_TRUE(preview->LETZTESEITE());
    EXPECT_EQ(preview->pageView()->currentPage(), 3);
    EXPECT_TRUE(preview->VORHERIGESEITE());
    EXPECT_TRUE(preview->ERSTESEITE());
    EXPECT_TRUE(preview->NAECHSTESEITE());
    // The steps go 3, 2, 1, 2. Had ERSTESEITE not moved, the page here would be 3.
    EXPECT_EQ(preview->pageView()->currentPage(), 2);
    EXPECT_TRUE(preview->ZEIGESEITE(3));
    EXPECT_EQ(preview->pageView()->currentPage(), 3);
    EXPECT_TRUE(preview->SETZEZOOMFAKTOR(150));
    EXPECT_EQ(preview->pageView()->zoomPercent(), 150);
    EXPECT_TRUE(preview->BREITEEINPASSEN());
    EXPECT_TRUE(preview->SEITEEINPASSEN());

    // The toolbar's close button closes the window and ends the document once.
    preview->toolbar()->findChild<QToolButton *>(QStringLiteral("close"))->click();
    EXPECT_EQ(opl::document(handle), nullptr);
    // The document is gone as soon as the click returns, but the list of windows is checked only
    // after the pending events have run.
    QCoreApplication::processEvents();
    EXPECT_TRUE(previewsOf(shell.window).empty());
    // Ending the document a second time would fail on the freed handle and show a box, so an empty
    // list shows that it was ended once.
    EXPECT_TRUE(ui.boxTexts().isEmpty());
}

TEST(MdiDruckvorschau, EscapeClosesIt)
{
    UiGuard ui;
    Shell shell;
    int handle = 0;
    MDIDRUCKVORSCHAU *preview = openPreview(ui, &shell.window, 10, handle);
    ASSERT_TRUE(preview && preview->pageView());
    preview->pageView()->setFocus();
    QApplication::processEvents();
    // The key goes to the widget that really has the focus, as it would for a user, so the test
    // also shows that Escape gets from there to the window.
    QWidget *focus = QApplication::focusWidget();
    ASSERT_TRUE(focus && preview->widget()->isAncestorOf(focus)) << "the focus is not in the preview";
    QTest::keyClick(focus, Qt::Key_Escape);
    EXPECT_EQ(opl::document(handle), nullptr);
    QCoreApplication::processEvents();
    EXPECT_TRUE(previewsOf(shell.window).empty());
}

TEST(MdiDruckvorschau, LaysOutItsControls)
{
    UiGuard ui;
    Shell shell;
    int handle = 0;
    MDIDRUCKVORSCHAU *preview = openPreview(ui, &shell.window, 3, handle, QString());
    ASSERT_TRUE(preview);
    // Without a title the caption keeps its prefix, including the blank at the end.
    EXPECT_EQ(preview->CAPTION(), QStringLiteral("Druckvorschau: "));
    preview->widget()->resize(800, 600);
    QCoreApplication::processEvents();
    // The expected geometry is worked out from the surface as it is, since the window frame may
    // take part of the 800 x 600.
    const int w = preview->surface()->width(), h = preview->surface()->height();
    EXPECT_GT(w, 700);
    EXPECT_EQ(preview->toolbar()->geometry(), QRect(0, 0, w, 30));
    // The toolbar is 30 high and the rulers are 25 thick, so the page view starts at x = 25 and y
    // = 30 + 25 = 55. The rulers start one pixel earlier, at 24 and 54, and so overlap the corner
    // between them by that pixel.
    EXPECT_EQ(preview->pageView()->geometry(), QRect(25, 55, w - 25, h - 55));
    EXPECT_EQ(preview->horizontalRuler()->geometry(), QRect(24, 30, w - 24, 25));
    EXPECT_EQ(preview->verticalRuler()->geometry(), QRect(0, 54, 25, h - 54));
    EXPECT_EQ(preview->surface()->palette().color(QPalette::Window), QColor(192, 192, 192));
    preview->ENDWINDOW();
}

TEST(MdiDruckvorschau, PrintsFromThePreviewThroughTheDialog)
{
    UiGuard ui;
    Shell shell;
    QTemporaryDir dir;
    int handle = 0;
    MDIDRUCKVORSCHAU *preview = openPreview(ui, &shell.window, 50, handle);
    ASSERT_TRUE(preview);

    // Cancelling the dialog makes DRUCKEN return false and leaves the preview open for the next
    // try.
    ui->dialogReplies.push_back(printtest::cancelled());
    EXPECT_FALSE(preview->DRUCKEN());

    const QString file = dir.filePath(QStringLiteral("aus_vorschau.pdf"));
    // Only page 2 is asked for. 50 rows make two pages, 44 + 6, so the file holds a single page
    // that still reads 2 of 2.
    ui->dialogReplies.push_back(printtest::confirmed(opl::kOutputFile, 1, QStringLiteral("2"), file));
    preview->toolbar()->findChild<QToolButton *>(QStringLiteral("print"))->click();
    const opl::PrintDialogRecord &r = ui->dialogRecords.back();
    EXPECT_EQ(r.owner, preview->widget());
    EXPECT_EQ(r.preview, preview->pageView());
    EXPECT_EQ(r.document, handle);
    // The form's own job runs with 1023; the dialog opened from the preview gets the same flags
    // without the bit of value 2.
    EXPECT_EQ(r.flags1, 1021u);
    EXPECT_EQ(r.flags2, 19u);
    const QStringList pages = printtest::pdfPages(file);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Seite: 2 von 2")));

    // Preview chosen in the preview's own dialog does nothing but still counts as done.
    ui->dialogReplies.push_back(printtest::confirmed(opl::kOutputPreview));
    EXPECT_TRUE(preview->DRUCKEN());
    EXPECT_TRUE(preview->ENDWINDOW());
    EXPECT_TRUE(preview->ENDWINDOW()); // a second close sends nothing more
    EXPECT_EQ(opl::document(handle), nullptr);
}

TEST(MdiDruckvorschau, BrokenDocumentOpensNoPreview)
{
    UiGuard ui;
    Shell shell;
    opl::RegisterOPLPreview(0);
    // The fault has to be set before the form is created, because INIT already draws the pages and
    // so meets it there.
    opl::faults::inject("Line", 4);
    ui->dialogReplies.push_back(printtest::confirmed(opl::kOutputPreview));
    ui.replies().boxContaining(QStringLiteral(" Fehler:Nr.:0000000004"), BOXREPLYOK);
    auto form = createPrintForm<TestList>(QStringLiteral("Kaputt"), &shell.window, 1023, testRows(5));
    // The box comes up while the form is created, and the refused processing after it adds no
    // second one.
    EXPECT_EQ(ui.boxTexts().size(), 1);
    EXPECT_FALSE(form->DOC_VERARBEITEN());
    EXPECT_TRUE(previewsOf(shell.window).empty());
}

TEST(MdiDruckvorschau, WithoutRegisteredClassesTheWindowHasNoControls)
{
    UiGuard ui;
    Shell shell;
    opl::UnregisterOPLPreview(0);
    auto form = createPrintForm<TestList>(QStringLiteral("Ohne"), nullptr, 1023, testRows(2));
    // The window is opened directly on the form, without DOC_VERARBEITEN and its dialog.
    auto *preview = gui::open<MDIDRUCKVORSCHAU>(&shell.window, form);
    EXPECT_EQ(preview->pageView(), nullptr);
    EXPECT_EQ(preview->toolbar(), nullptr);
    // Paging without a page view has nothing to move, yet still reports success.
    EXPECT_TRUE(preview->ERSTESEITE());
    preview->widget()->resize(10, 10);
    // Laying out must cope with the controls being null and with a very small window.
    preview->MOVEWINDOW();
    preview->ENDWINDOW();
    // Registration outlasts the test, so it is put back for the ones that follow.
    opl::RegisterOPLPreview(0);
}

TEST(MdiDruckvorschau, DestroyedWithoutCloseShowsNoBox)
{
    UiGuard ui; // strict: a box would fail the test
    Shell shell;
    auto form = std::make_shared<TestList>(testRows(2));
    form->INIT(QStringLiteral("Ohne Schliessen"));
    const int handle = form->DOCUMENT_HANDLE();
    {
        // The inner block fixes the order: the document is freed, then the window is destroyed
        // without ENDWINDOW, and only then does the test let go of the form. None of these steps
        // may show a box.
        auto preview = std::make_unique<MDIDRUCKVORSCHAU>(&shell.window, form);
        // Ended behind its back, so ending it again fails with a bad handle.
        ASSERT_EQ(opl::FreeDocument(handle), 0);
    }
    form.reset();
    EXPECT_TRUE(ui.boxTexts().isEmpty());
}

// The preview opens inside the shell's client area, beside a window on the left as on an
// empty area; maximised once, it does not make the next window open maximised.
TEST(MdiDruckvorschau, OpensInsideTheClientArea)
{
    UiGuard ui;
    Shell shell;
    shell.window.mainWindow()->setGeometry(0, 0, 1000, 700);
    QApplication::processEvents();
    CHILDAPPWINDOW left(&shell.window);
    // The fixed size makes sure that a good part of the client area is taken before the preview
    // looks for its position.
    left.subWindow()->setFixedSize(500, 400);
    left.SHOW();
    QApplication::processEvents();
    int handle = 0;
    MDIDRUCKVORSCHAU *preview = openPreview(ui, &shell.window, 10, handle);
    ASSERT_TRUE(preview && preview->subWindow());
    QApplication::processEvents();
    // Subwindow geometry is given in the coordinates of the area's viewport, so the two rectangles
    // can be compared directly.
    const QRect client = shell.window.mdiArea()->viewport()->rect();
    EXPECT_TRUE(client.contains(preview->subWindow()->geometry()))
        << preview->subWindow()->geometry().x() << "," << preview->subWindow()->geometry().y() << " "
        << preview->subWindow()->width() << "x" << preview->subWindow()->height();

    preview->SHOW(SHOWZOOMED);
    QApplication::processEvents();
    // By default QMdiArea maximises the next window activated after a maximised one, so the new
    // window must be kept at its own size.
    CHILDAPPWINDOW later(&shell.window);
    later.subWindow()->setFixedSize(300, 200);
    later.SHOW();
    QApplication::processEvents();
    EXPECT_FALSE(later.subWindow()->isMaximized());
    EXPECT_EQ(later.subWindow()->size(), QSize(300, 200));
}
