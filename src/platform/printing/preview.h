// The library's preview controls: page view ("OPLPreview"), toolbar ("OPLToolbar") and
// ruler ("OPLPreviewLineal"). They draw pages straight from the document's display list.
// The window around them is the print classes' preview window.
#pragma once

#include <QAbstractScrollArea>
#include <QImage>
#include <QWidget>

class QLabel;
class QComboBox;

namespace opl {

class PreviewRuler;
class PreviewToolbar;

// Messages of the controls (WM_USER based numbers, kept for the preview window's table).
enum : unsigned {
    kMsgAttachDocument = 1025, // page view: lParam document handle
    kMsgInitialZoom = 1027,    // page view: wParam 1, lParam zoom percent
    kMsgAttachRuler = 1028,    // page view: wParam 0 vertical, 1 horizontal
    kMsgCommand = 1029,        // page view: wParam command, lParam zoom factor
    kMsgAttachToolbar = 1030,  // page view reports to this toolbar
    kMsgToolbarView = 1224,    // toolbar drives this page view
    kMsgClosePreview = 1234,   // toolbar to its window: close
    kMsgPrintPreview = 1235,   // toolbar to its window: print
};
// Commands of kMsgCommand.
enum : unsigned {
    kCmdZoom = 0,
    kCmdFitWidth = 1,
    kCmdFitPage = 2,
    kCmdLast = 0xFFFC,
    kCmdFirst = 0xFFFD,
    kCmdPrevious = 0xFFFE,
    kCmdNext = 0xFFFF,
};

class PreviewView : public QAbstractScrollArea
{
    Q_OBJECT
public:
    explicit PreviewView(QWidget *parent = nullptr);

    void attachDocument(int handle);
    void setInitialZoom(int mode, int percent);
    void attachRuler(int which, PreviewRuler *ruler);
    // Paging and zoom: kCmd... or a page number (1-based) for any other value.
    void command(unsigned command, unsigned zoom = 0);
    void attachToolbar(PreviewToolbar *toolbar);

    int document() const { return m_doc; }
    int currentPage() const { return m_page + 1; } // 1-based; 0 without pages
    int pageCount() const;
    // Pixels per tenth of a millimetre at the current zoom.
    double scale() const;
    int zoomPercent() const;
    enum class Fit { None, Page, Width };
    Fit fit() const { return m_fit; }
    // The current page as drawn (cached until page, zoom or size change).
    const QImage &pageImage();

signals:
    void pageChanged(int page, int count);
    void zoomChanged(int percent);

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void changed();
    void updateScrollBars();
    QSize pageSizeTenths() const;

    int m_doc = 0;
    int m_page = 0;
    Fit m_fit = Fit::Page;
    int m_zoom = 100;
    QImage m_image;
    bool m_dirty = true;
    PreviewRuler *m_rulers[2] = {nullptr, nullptr};
    PreviewToolbar *m_toolbar = nullptr;
};

class PreviewToolbar : public QWidget
{
    Q_OBJECT
public:
    explicit PreviewToolbar(QWidget *parent = nullptr);
    void attachView(PreviewView *view);

signals:
    void closeRequested(); // kMsgClosePreview
    void printRequested(); // kMsgPrintPreview

public slots:
    void showPage(int page, int count);
    void showZoom(int percent);

private:
    PreviewView *m_view = nullptr;
    QLabel *m_pageLabel;
    QComboBox *m_zoom;
};

class PreviewRuler : public QWidget
{
    Q_OBJECT
public:
    explicit PreviewRuler(QWidget *parent = nullptr);
    void setOrientation(Qt::Orientation orientation) { m_orientation = orientation; }
    // Where paper position 0 lies in the ruler's own coordinates, and pixels per 0.1 mm.
    void setGeometryOfPaper(int origin, double scale);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    Qt::Orientation m_orientation = Qt::Horizontal;
    int m_origin = 0;
    double m_scale = 0.0;
};

// Creates a control of the library's window class; null when the classes are not
// registered (RegisterOPLPreview) or the class is unknown.
QWidget *createPreviewControl(const QString &className, QWidget *parent);

} // namespace opl
