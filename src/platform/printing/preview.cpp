/*
 * Shows one page of a document in a scrollable view and keeps a toolbar and two rulers in step
 * with it. Setting the document, the zoom or the page on the view ends in changed(), which marks
 * the cached image stale, resets the scroll ranges, schedules a repaint and emits the page and
 * zoom signals. The toolbar displays what those signals report and sends its buttons back through
 * command(), so a two-way link needs both attachToolbar and attachView. The rulers receive their
 * origin and scale while the view paints.
 */
#include "platform/printing/preview.h"

#include "platform/printing/document.h"
#include "platform/printing/opl.h"
#include "platform/printing/renderer.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QToolButton>

#include <cmath>

namespace opl {

namespace {
constexpr int kGap = 10; // pixels of grey around the page
constexpr double kTenthsPerInch = 254.0;
} // namespace

PreviewView::PreviewView(QWidget *parent) : QAbstractScrollArea(parent)
{
    setObjectName(QStringLiteral("OPLPreview"));
    // paintEvent fills the whole viewport itself, so a background fill by Qt would be wasted.
    viewport()->setAutoFillBackground(false);
}

void PreviewView::attachDocument(int handle)
{
    m_doc = handle;
    m_page = 0;
    changed();
}

// Any mode other than 1, or a percentage of 0 or less, keeps the current fit, which is Fit::Page
// on a new view.
void PreviewView::setInitialZoom(int mode, int percent)
{
    if (mode == 1 && percent > 0) {
        m_fit = Fit::None;
        m_zoom = percent;
    }
    changed();
}

void PreviewView::attachRuler(int which, PreviewRuler *ruler)
{
    if (which != 0 && which != 1)
        return;
    // Null detaches the ruler. For a new one, the repaint requested by changed() supplies origin
    // and scale; until then its scale is 0 and it draws only its background.
    m_rulers[which] = ruler;
    if (ruler)
        ruler->setOrientation(which == 0 ? Qt::Vertical : Qt::Horizontal);
    changed();
}

void PreviewView::attachToolbar(PreviewToolbar *toolbar)
{
    // The old toolbar must stop following this view, and attaching the same toolbar twice must not
    // deliver each signal twice.
    if (m_toolbar)
        disconnect(this, nullptr, m_toolbar, nullptr);
    m_toolbar = toolbar;
    if (toolbar) {
        connect(this, &PreviewView::pageChanged, toolbar, &PreviewToolbar::showPage);
        connect(this, &PreviewView::zoomChanged, toolbar, &PreviewToolbar::showZoom);
        // The signals report only later changes, so the current state is pushed once by hand.
        toolbar->showPage(pageCount() ? currentPage() : 0, pageCount());
        toolbar->showZoom(zoomPercent());
    }
}

int PreviewView::pageCount() const
{
    return CountPages(m_doc);
}

void PreviewView::command(unsigned cmd, unsigned zoom)
{
    const int count = pageCount();
    switch (cmd) {
    case kCmdFirst:
        m_page = 0;
        break;
    case kCmdLast:
        m_page = std::max(0, count - 1);
        break;
    case kCmdNext:
        // With no pages count - 1 is -1; the inner max keeps the limit, and so m_page, at 0.
        m_page = std::min(m_page + 1, std::max(0, count - 1));
        break;
    case kCmdPrevious:
        m_page = std::max(0, m_page - 1);
        break;
    case kCmdFitPage:
        m_fit = Fit::Page;
        break;
    case kCmdFitWidth:
        m_fit = Fit::Width;
        break;
    case kCmdZoom:
        // A factor outside 1 to 1000 percent leaves both the fit mode and the previous zoom as
        // they were.
        if (zoom > 0 && zoom <= 1000) {
            m_fit = Fit::None;
            m_zoom = int(zoom);
        }
        break;
    default:
        if (int(cmd) >= 1 && int(cmd) <= count)
            m_page = int(cmd) - 1;
        break;
    }
    changed();
}

// Falls back to 2100 x 2970 (A4) without a document or pages, so scale() still has a non-zero size
// to divide by. The page index is clamped in case the document has fewer pages than m_page
// assumes.
QSize PreviewView::pageSizeTenths() const
{
    const Document *d = opl::document(m_doc);
    if (!d || d->pageCount() == 0)
        return QSize(2100, 2970);
    const PageSetup &s = d->pageSetup(std::min(m_page, d->pageCount() - 1));
    return QSize(s.width, s.height);
}

// The fits divide the viewport, less a gap on each side, by the paper size. For A4 in an 860 x 614
// viewport the width gives 840 / 2100 = 0.4 and the height 594 / 2970 = 0.2; Fit::Width uses 0.4,
// Fit::Page the smaller 0.2 so that the whole page shows.
double PreviewView::scale() const
{
    const QSize page = pageSizeTenths();
    const double areaW = std::max(1, viewport()->width() - 2 * kGap);
    const double areaH = std::max(1, viewport()->height() - 2 * kGap);
    switch (m_fit) {
    case Fit::Page:
        return std::min(areaW / page.width(), areaH / page.height());
    case Fit::Width:
        return areaW / page.width();
    case Fit::None:
        break;
    }
    // At 100 percent and 96 dpi this is 96 / 254, about 0.378 pixels per tenth, which makes an A4
    // page 793 pixels wide.
    return m_zoom / 100.0 * logicalDpiX() / kTenthsPerInch;
}

// Inverts the fixed-zoom formula of scale(), so the fit modes also have a percentage to report: a
// scale of 0.4 at 96 dpi gives 106.
int PreviewView::zoomPercent() const
{
    return int(std::lround(scale() * kTenthsPerInch / logicalDpiX() * 100.0));
}

const QImage &PreviewView::pageImage()
{
    if (!m_dirty)
        return m_image;
    m_dirty = false;
    const Document *d = opl::document(m_doc);
    const QSize tenths = pageSizeTenths();
    const double s = scale();
    // A QImage with a zero side is null and cannot be painted on, hence at least one pixel each
    // way.
    const QSize px(std::max(1, int(tenths.width() * s)), std::max(1, int(tenths.height() * s)));
    m_image = QImage(px, QImage::Format_RGB32);
    // A new QImage has undefined contents, so the paper must be filled before drawing.
    m_image.fill(Qt::white);
    if (d && d->pageCount() > 0) {
        QPainter painter(&m_image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        // Lets renderPage draw in tenths of a millimetre whatever the zoom.
        painter.scale(s, s);
        PainterCanvas canvas(painter);
        renderPage(*d, std::min(m_page, d->pageCount() - 1), canvas);
    }
    return m_image;
}

// The signals come last, so that connected slots see the new page, zoom and scroll ranges.
void PreviewView::changed()
{
    m_dirty = true;
    updateScrollBars();
    viewport()->update();
    emit pageChanged(pageCount() ? currentPage() : 0, pageCount());
    emit zoomChanged(zoomPercent());
}

// The range covers the scaled page plus a gap on both sides, less what is visible. A 1000 pixel
// wide page in a 600 pixel viewport gives 0 to 420; at 420 paintEvent draws it at x = -410, which
// leaves the gap of 10 at the right edge.
void PreviewView::updateScrollBars()
{
    const QSize tenths = pageSizeTenths();
    const double s = scale();
    const int w = int(tenths.width() * s) + 2 * kGap;
    const int h = int(tenths.height() * s) + 2 * kGap;
    horizontalScrollBar()->setRange(0, std::max(0, w - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    verticalScrollBar()->setRange(0, std::max(0, h - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
}

void PreviewView::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), QColor(128, 128, 128));
    const QImage &image = pageImage();
    // Centre the page when it is narrower than the view.
    const int x = image.width() + 2 * kGap < viewport()->width() ? (viewport()->width() - image.width()) / 2
                                                                 : kGap - horizontalScrollBar()->value();
    const int y = image.height() + 2 * kGap < viewport()->height() ? (viewport()->height() - image.height()) / 2
                                                                   : kGap - verticalScrollBar()->value();
    painter.drawImage(x, y, image);
    const double s = scale();
    // The rulers are separate widgets, so the page corner goes through global coordinates into
    // each ruler's own.
    const QPoint corner = viewport()->mapToGlobal(QPoint(x, y));
    if (m_rulers[1])
        m_rulers[1]->setGeometryOfPaper(m_rulers[1]->mapFromGlobal(corner).x(), s);
    if (m_rulers[0])
        m_rulers[0]->setGeometryOfPaper(m_rulers[0]->mapFromGlobal(corner).y(), s);
}

void PreviewView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // A fixed zoom does not depend on the viewport size, so its cached image survives a resize; a
    // fitted page must be rendered again.
    m_dirty = m_dirty || m_fit != Fit::None;
    updateScrollBars();
    if (m_fit != Fit::None)
        emit zoomChanged(zoomPercent());
}

void PreviewView::scrollContentsBy(int, int)
{
    // paintEvent works out the page position from the scroll bars, so a repaint is enough; it
    // reuses the cached image and moves the rulers along.
    viewport()->update();
}

// ---- toolbar -----------------------------------------------------------------------------

PreviewToolbar::PreviewToolbar(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("OPLToolbar"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 1, 2, 1);
    layout->setSpacing(2);
    // Each call also appends the button to the layout, so the order of the calls below is the
    // order on screen.
    auto button = [&](const char *name, const QString &text, const QString &tip) {
        auto *b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(text);
        b->setToolTip(tip);
        b->setAutoRaise(true);
        layout->addWidget(b);
        return b;
    };
    auto send = [this](unsigned cmd, unsigned zoom = 0) {
        if (m_view)
            m_view->command(cmd, zoom);
    };
    connect(button("firstPage", QStringLiteral("|<"), QStringLiteral("Erste Seite")), &QToolButton::clicked, this,
            [send] { send(kCmdFirst); });
    connect(button("previousPage", QStringLiteral("<"), QStringLiteral("Vorherige Seite")), &QToolButton::clicked, this,
            [send] { send(kCmdPrevious); });
    m_pageLabel = new QLabel(this);
    m_pageLabel->setObjectName(QStringLiteral("pageLabel"));
    layout->addWidget(m_pageLabel);
    connect(button("nextPage", QStringLiteral(">"), QStringLiteral("Nächste Seite")), &QToolButton::clicked, this,
            [send] { send(kCmdNext); });
    connect(button("lastPage", QStringLiteral(">|"), QStringLiteral("Letzte Seite")), &QToolButton::clicked, this,
            [send] { send(kCmdLast); });
    connect(button("fitPage", QStringLiteral("Ganze Seite"), QStringLiteral("Ganze Seite einpassen")),
            &QToolButton::clicked, this, [send] { send(kCmdFitPage); });
    connect(button("fitWidth", QStringLiteral("Seitenbreite"), QStringLiteral("Seitenbreite einpassen")),
            &QToolButton::clicked, this, [send] { send(kCmdFitWidth); });
    m_zoom = new QComboBox(this);
    m_zoom->setObjectName(QStringLiteral("zoom"));
    for (int z : {50, 75, 100, 125, 150, 200, 300})
        m_zoom->addItem(QStringLiteral("%1 %").arg(z), z);
    m_zoom->setCurrentIndex(-1);
    layout->addWidget(m_zoom);
    // activated fires only on a choice by the user, so showZoom can set the index without sending
    // a command back to the view.
    connect(m_zoom, &QComboBox::activated, this,
            [this, send](int index) { send(kCmdZoom, unsigned(m_zoom->itemData(index).toInt())); });
    connect(button("print", QStringLiteral("Drucken..."), QStringLiteral("Dokument drucken")), &QToolButton::clicked,
            this, &PreviewToolbar::printRequested);
    connect(button("close", QStringLiteral("Schließen"), QStringLiteral("Vorschau schließen")), &QToolButton::clicked,
            this, &PreviewToolbar::closeRequested);
    layout->addStretch();
}

void PreviewToolbar::attachView(PreviewView *view)
{
    m_view = view;
}

void PreviewToolbar::showZoom(int percent)
{
    // A percentage not in the list, such as 106 from a fit, makes findData return -1; that clears
    // the selection and the placeholder text shows the value instead.
    m_zoom->setCurrentIndex(m_zoom->findData(percent));
    m_zoom->setPlaceholderText(QStringLiteral("%1 %").arg(percent));
}

void PreviewToolbar::showPage(int page, int count)
{
    m_pageLabel->setText(QStringLiteral("Seite %1 von %2").arg(page).arg(count));
}

// ---- ruler -------------------------------------------------------------------------------

PreviewRuler::PreviewRuler(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("OPLPreviewLineal"));
}

void PreviewRuler::setGeometryOfPaper(int origin, double scale)
{
    // The view calls this on every paint, so unchanged values must not cause another repaint of
    // the ruler.
    if (origin == m_origin && scale == m_scale)
        return;
    m_origin = origin;
    m_scale = scale;
    update();
}

void PreviewRuler::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(240, 240, 240));
    p.setPen(Qt::darkGray);
    // The tick loop ends only when a position passes the ruler's length, which a scale of 0 would
    // never reach.
    if (m_scale <= 0)
        return;
    const bool horizontal = m_orientation == Qt::Horizontal;
    const int length = horizontal ? width() : height();
    const int depth = horizontal ? height() : width();
    // One tick per millimetre when there is room, else per centimetre; labels per centimetre.
    const int step = m_scale * 10 >= 3 ? 10 : 100;
    QFont f = font();
    f.setPixelSize(std::max(6, depth / 3));
    p.setFont(f);
    // Starts at the paper edge; when the page is scrolled, the first positions are negative and
    // fall outside the widget.
    for (int t = 0;; t += step) {
        const int pos = m_origin + int(t * m_scale);
        if (pos > length)
            break;
        // Centimetres get the longest tick, half centimetres a medium one: with a depth of 30 the
        // lengths are 15, 10 and 6 pixels.
        const int tick = t % 100 == 0 ? depth / 2 : (t % 50 == 0 ? depth / 3 : depth / 5);
        if (horizontal)
            p.drawLine(pos, depth - tick, pos, depth);
        else
            p.drawLine(depth - tick, pos, depth, pos);
        if (t % 100 == 0 && t > 0) {
            const QString label = QString::number(t / 100);
            if (horizontal)
                p.drawText(pos + 2, depth / 2, label);
            else
                p.drawText(1, pos + f.pixelSize() + 1, label);
        }
    }
}

// Nothing is linked here; the attach calls connect the controls afterwards.
QWidget *createPreviewControl(const QString &className, QWidget *parent)
{
    if (!previewRegistered())
        return nullptr;
    if (className == u"OPLPreview")
        return new PreviewView(parent);
    if (className == u"OPLToolbar")
        return new PreviewToolbar(parent);
    if (className == u"OPLPreviewLineal")
        return new PreviewRuler(parent);
    return nullptr;
}

} // namespace opl
