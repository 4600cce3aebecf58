// The preview controls on the offscreen platform: paging, zoom, registration.
#include "platform/printing/opl.h"
#include "platform/printing/preview.h"

#include <QComboBox>
#include <QLabel>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

using namespace opl;

namespace {

// These tests drive the preview widgets the way a form would: by document number, by numeric
// command and by clicks on the toolbar's child buttons. pagesDocument builds the input, giving
// each page one line of text at position 0, 0, and hands the document number to the test, which
// passes it to attachDocument and frees it with FreeDocument. What is checked afterwards is the
// state of the view (page, zoom, fit, page image) or the text shown in the toolbar.
int pagesDocument(int count)
{
    const int d = NewDocument(QStringLiteral("Vorschau"));
    for (int i = 0; i < count; ++i) {
        NewPage(d);
        TextAbsolute(d, 0, 0, QStringLiteral("Seite %1").arg(i + 1));
    }
    return d;
}

} // namespace

TEST(OplPreview, ControlsExistOnlyWhenRegistered)
{
    // Registration is shared by the whole program, so it is taken back first; otherwise the null
    // result below would depend on which tests ran before.
    UnregisterOPLPreview(0);
    EXPECT_EQ(createPreviewControl(QStringLiteral("OPLPreview"), nullptr), nullptr);
    ASSERT_EQ(RegisterOPLPreview(0), kOk);
    // No parent widget is passed, so nothing else deletes the controls and the unique_ptr has to
    // own them.
    std::unique_ptr<QWidget> view(createPreviewControl(QStringLiteral("OPLPreview"), nullptr));
    std::unique_ptr<QWidget> bar(createPreviewControl(QStringLiteral("OPLToolbar"), nullptr));
    std::unique_ptr<QWidget> ruler(createPreviewControl(QStringLiteral("OPLPreviewLineal"), nullptr));
    EXPECT_TRUE(qobject_cast<PreviewView *>(view.get()));
    EXPECT_TRUE(qobject_cast<PreviewToolbar *>(bar.get()));
    EXPECT_TRUE(qobject_cast<PreviewRuler *>(ruler.get()));
    EXPECT_EQ(createPreviewControl(QStringLiteral("Unbekannt"), nullptr), nullptr);
}

TEST(OplPreview, CommandsPageAndZoom)
{
    const int d = pagesDocument(4);
    PreviewView view;
    view.resize(600, 800);
    view.attachDocument(d);
    view.setInitialZoom(1, 100);
    EXPECT_EQ(view.currentPage(), 1);
    EXPECT_EQ(view.zoomPercent(), 100);

    struct Step
    {
        unsigned command;
        int page;
    };
    // The steps build on each other, so their order matters. Next on page 4 and Previous on page 1
    // stay put, a plain 3 jumps from page 1 to page 3, and 99 names no page of this document and
    // leaves page 3 showing.
    const Step steps[] = {{kCmdNext, 2},  {kCmdNext, 3},     {kCmdLast, 4}, {kCmdNext, 4}, {kCmdPrevious, 3},
                          {kCmdFirst, 1}, {kCmdPrevious, 1}, {3, 3},        {99, 3},       {kCmdFitWidth, 3}};
    for (const Step &s : steps) {
        view.command(s.command);
        EXPECT_EQ(view.currentPage(), s.page) << "command " << s.command;
    }
    EXPECT_EQ(view.fit(), PreviewView::Fit::Width);
    // Fit to width leaves 20 pixels of the viewport free; the tolerance of 2 absorbs rounding when
    // the page is scaled.
    EXPECT_NEAR(view.pageImage().width(), view.viewport()->width() - 20, 2);
    view.command(kCmdFitPage);
    EXPECT_LE(view.pageImage().height(), view.viewport()->height());
    view.command(kCmdZoom, 200);
    EXPECT_EQ(view.zoomPercent(), 200);
    FreeDocument(d);
}

TEST(OplPreview, ToolbarDrivesTheViewAndShowsThePage)
{
    const int d = pagesDocument(3);
    PreviewView view;
    PreviewToolbar bar;
    // The link is made in both directions: clicks go from the bar to the view, and the page number
    // comes back from the view to the label.
    bar.attachView(&view);
    view.attachToolbar(&bar);
    view.attachDocument(d);
    bar.findChild<QToolButton *>(QStringLiteral("lastPage"))->click();
    EXPECT_EQ(view.currentPage(), 3);
    EXPECT_EQ(bar.findChild<QLabel *>(QStringLiteral("pageLabel"))->text(), QStringLiteral("Seite 3 von 3"));
    auto *zoom = bar.findChild<QComboBox *>(QStringLiteral("zoom"));
    zoom->setCurrentIndex(zoom->findData(200));
    // Qt emits activated() only when a user picks an entry, not from setCurrentIndex(), so the
    // test emits it by hand.
    emit zoom->activated(zoom->currentIndex());
    EXPECT_EQ(view.zoomPercent(), 200);
    EXPECT_EQ(zoom->currentText(), QStringLiteral("200 %"));
    int closes = 0, prints = 0;
    QObject::connect(&bar, &PreviewToolbar::closeRequested, [&] { ++closes; });
    QObject::connect(&bar, &PreviewToolbar::printRequested, [&] { ++prints; });
    bar.findChild<QToolButton *>(QStringLiteral("print"))->click();
    bar.findChild<QToolButton *>(QStringLiteral("close"))->click();
    EXPECT_EQ(prints, 1);
    EXPECT_EQ(closes, 1);
    FreeDocument(d);
}

TEST(OplPreview, PageImageShowsInk)
{
    const int d = pagesDocument(1);
    PreviewView view;
    view.resize(400, 560);
    view.attachDocument(d);
    const QImage &img = view.pageImage();
    ASSERT_FALSE(img.isNull());
    // Some pixel of the text near the top-left corner inside the margins is not white.
    bool ink = false;
    // Both loop conditions test ink, so the scan ends at the first coloured pixel. For an image
    // 400 pixels high it reads rows 0 to 49.
    for (int y = 0; y < img.height() / 8 && !ink; ++y)
        for (int x = 0; x < img.width() / 2 && !ink; ++x)
            ink = img.pixelColor(x, y) != Qt::white;
    EXPECT_TRUE(ink);
    FreeDocument(d);
}
