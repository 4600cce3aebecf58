// Painting and input of the grid widget.
#include "platform/grid/gridview.h"

#include "platform/grid/bbrowser.h"
#include "platform/gui/window.h"
#include "platform/runtime/strings.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace grid {

namespace {

// Enter or a double click on a row the grid does not edit: CELLDOUBLECLICK to the owner,
// which opens the record (the framework's windows press their edit button). Nothing on
// an empty grid or beyond the last record.
void openRow(BBROWSER &grid)
{
    DBSERVER *s = grid.SERVER();
    WINDOW *owner = grid.OWNER();
    // The cheap tests come first because rows() may re-read the server when the rows are stale,
    // which needs an attached, open one.
    if (!grid.ISACTIVE() || !s || s->EOF_() || grid.rows().rowCount() == 0 || !owner)
        return;
    owner->routeControlEvent(std::make_shared<CONTROLEVENT>(rt::Symbol("CELLDOUBLECLICK"), &grid), &grid);
}
constexpr int kScrollSteps = 1000; // the proportional scroll bar's range
constexpr int kWheelRows = 3;
constexpr int kCellPadding = 3;
} // namespace

int CaptionModel::columnCount(const QModelIndex &parent) const
{
    // The model is a flat table, so a valid parent has no columns; without a grid the header has
    // no sections.
    return parent.isValid() || !m_grid ? 0 : m_grid->COLUMNCOUNT();
}

QVariant CaptionModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || !m_grid)
        return {};
    // Header sections count from 0, grid columns from 1. An empty answer for a colour role leaves
    // the header to its own default.
    const BDATACOLUMN *c = m_grid->GETCOLUMN(section + 1);
    if (!c)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return c->CAPTION();
    case Qt::BackgroundRole:
        if (c->CAPTIONVIEW() && c->CAPTIONVIEW()->BACKGROUND())
            return c->CAPTIONVIEW()->BACKGROUND()->toQBrush();
        return {};
    case Qt::ForegroundRole:
        if (c->CAPTIONVIEW() && c->CAPTIONVIEW()->FOREGROUND())
            return QBrush(c->CAPTIONVIEW()->FOREGROUND()->toQColor());
        return {};
    case Qt::TextAlignmentRole:
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

namespace {

// Captions with a background of their own (sort marks) are filled solid, as the brush is;
// the others keep the style's look.
class CaptionHeader : public QHeaderView
{
public:
    explicit CaptionHeader(QWidget *parent) : QHeaderView(Qt::Horizontal, parent) {}

protected:
    void paintSection(QPainter *p, const QRect &rect, int logical) const override
    {
        const QVariant brush = model() ? model()->headerData(logical, Qt::Horizontal, Qt::BackgroundRole) : QVariant();
        // A column without a caption brush gives an empty variant, and a brush may also be of the
        // no-fill kind; both go to the style's painting.
        if (!brush.canConvert<QBrush>() || brush.value<QBrush>().style() == Qt::NoBrush) {
            QHeaderView::paintSection(p, rect, logical);
            return;
        }
        p->save();
        p->fillRect(rect, brush.value<QBrush>());
        p->setPen(palette().color(QPalette::Mid));
        // The fill covers the whole section, so the edges towards the next caption and the first
        // row are drawn by hand.
        p->drawLine(rect.topRight(), rect.bottomRight());
        p->drawLine(rect.bottomLeft(), rect.bottomRight());
        const QVariant fg = model()->headerData(logical, Qt::Horizontal, Qt::ForegroundRole);
        p->setPen(fg.canConvert<QBrush>() ? fg.value<QBrush>().color() : palette().color(QPalette::ButtonText));
        const QRect inner = rect.adjusted(kCellPadding, 0, -kCellPadding, 0);
        const QString text = model()->headerData(logical, Qt::Horizontal, Qt::DisplayRole).toString();
        p->drawText(inner, Qt::AlignLeft | Qt::AlignVCenter,
                    fontMetrics().elidedText(text, Qt::ElideRight, inner.width()));
        p->restore();
    }
};

} // namespace

GridView::GridView() : m_header(new CaptionHeader(this)), m_model(new CaptionModel(this))
{
    m_header->setModel(m_model);
    m_header->setSectionsClickable(true);
    m_header->setSectionsMovable(true);
    m_header->setSectionResizeMode(QHeaderView::Interactive);
    m_header->setStretchLastSection(false);
    m_header->setHighlightSections(false);
    m_header->setMinimumSectionSize(8);
    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::StyledPanel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The range is fixed whatever the number of records: the position is a share of the order in
    // thousandths, not a row number. The step sizes serve only the bar itself, as onVerticalAction
    // turns its actions into row moves.
    verticalScrollBar()->setRange(0, kScrollSteps);
    verticalScrollBar()->setPageStep(kScrollSteps / 20);
    verticalScrollBar()->setSingleStep(1);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    // Actions are followed rather than value changes, because the grid must learn what the user
    // asked for (a line, a page, an end) and not a position in thousandths.
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, [this](int a) { onVerticalAction(a); });
    // While the thumb is held, setVerticalFraction leaves it alone, so on release it is put where
    // the grid really stands.
    connect(verticalScrollBar(), &QScrollBar::sliderReleased, this, [this] {
        if (m_grid)
            setVerticalFraction(m_grid->scrollFraction());
    });
    connect(m_header, &QHeaderView::sectionClicked, this, [this](int logical) {
        if (m_grid)
            m_grid->clickCaption(logical + 1);
    });
    connect(m_header, &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
        // columnsChanged resizes sections itself and raises this same signal; the flag keeps those
        // resizes from being reported as the user's. It is also set around WIDTH, whose change
        // notice goes back to the grid.
        if (m_syncingSections || !m_grid)
            return;
        if (BDATACOLUMN *c = m_grid->GETCOLUMN(logical + 1)) {
            m_syncingSections = true;
            c->WIDTH(size);
            m_syncingSections = false;
            m_grid->userResizedColumn(logical + 1);
        }
    });
    // Dragging changes only the header's display order. Column numbers and the grid's list stay as
    // they were, which is why painting and hit tests translate through logicalAt and visualOf.
    connect(m_header, &QHeaderView::sectionMoved, this, [this](int logical, int, int) {
        viewport()->update();
        if (m_grid)
            m_grid->userMovedColumn(logical + 1);
    });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this](int v) {
        // The header is a widget of its own and does not scroll with the viewport; the same offset
        // keeps the captions above their cells.
        m_header->setOffset(v);
        viewport()->update();
    });
}

void GridView::setGrid(BBROWSER *grid)
{
    m_grid = grid;
    m_model->setGrid(grid);
    // The header learns its section count from the model, so the reset comes after the model has
    // the new grid, or null when the grid lets go.
    m_model->reset();
}

int GridView::rowHeight() const
{
    return fontMetrics().height() + 4;
}

int GridView::headerHeight() const
{
    const int h = m_header->sizeHint().height();
    return h > 0 ? h : rowHeight() + 4;
}

// Counts whole rows only, and at least one so that paging and reading have something to work with.
// With a height of 300, a frame of 1, a header of 24 and rows of 20, 300 - 2 - 24 = 274 gives 13
// rows.
int GridView::rowCapacity() const
{
    const int frame = 2 * frameWidth();
    int h = height() - frame - headerHeight();
    if (horizontalScrollBar()->isVisible())
        h -= horizontalScrollBar()->height();
    return std::max(1, h / rowHeight());
}

int GridView::totalWidth() const
{
    int w = 0;
    if (m_grid)
        for (int c = 1; c <= m_grid->COLUMNCOUNT(); ++c)
            w += m_grid->GETCOLUMN(c)->WIDTH();
    return w;
}

int GridView::logicalAt(int visual) const
{
    const int n = m_grid ? m_grid->COLUMNCOUNT() : 0;
    if (visual < 1 || visual > n)
        return 0;
    // The header may not have caught up with a changed column list yet; until the counts agree,
    // display order is taken as list order. With three columns and the third dragged to the front,
    // logicalAt(1) is 3 and visualOf(3) is 1.
    return m_header->count() == n ? m_header->logicalIndex(visual - 1) + 1 : visual;
}

int GridView::visualOf(int column) const
{
    const int n = m_grid ? m_grid->COLUMNCOUNT() : 0;
    if (column < 1 || column > n)
        return 0;
    return m_header->count() == n ? m_header->visualIndex(column - 1) + 1 : column;
}

// Left edge in viewport coordinates, negative when the column starts left of the scrolled view.
// Widths are summed in display order, not in list order.
int GridView::columnX(int column) const
{
    int x = -horizontalScrollBar()->value();
    const int visual = visualOf(column);
    for (int v = 1; v < visual; ++v)
        x += m_grid->GETCOLUMN(logicalAt(v))->WIDTH();
    return x;
}

int GridView::columnAt(int x) const
{
    if (!m_grid)
        return 0;
    int left = -horizontalScrollBar()->value();
    for (int v = 1; v <= m_grid->COLUMNCOUNT(); ++v) {
        const int c = logicalAt(v);
        const int w = m_grid->GETCOLUMN(c)->WIDTH();
        // The right edge belongs to the next column. With widths 50 and 80 scrolled by 20, the
        // first covers -20 to 29 and x = 30 hits the second; beyond the last column the answer is
        // 0.
        if (x >= left && x < left + w)
            return c;
        left += w;
    }
    return 0;
}

int GridView::rowAt(int y) const
{
    // Integer division rounds towards zero, so without the test a y of -5 would count as row 0.
    // The result may lie beyond the last row read, so callers compare it with rowCount.
    return y < 0 ? -1 : y / rowHeight();
}

void GridView::columnsChanged()
{
    m_syncingSections = true;
    // The reset comes before the widths, since sections must exist before they can be resized.
    if (m_header->count() != (m_grid ? m_grid->COLUMNCOUNT() : 0))
        m_model->reset();
    for (int c = 1; m_grid && c <= m_grid->COLUMNCOUNT(); ++c)
        if (m_header->sectionSize(c - 1) != m_grid->GETCOLUMN(c)->WIDTH())
            m_header->resizeSection(c - 1, m_grid->GETCOLUMN(c)->WIDTH());
    m_syncingSections = false;
    m_model->captionsChanged(0, std::max(0, m_header->count() - 1));
    // The range depends on the new widths, so it is set after them; it is 0 when all columns fit.
    horizontalScrollBar()->setRange(0, std::max(0, totalWidth() - viewport()->width()));
    horizontalScrollBar()->setPageStep(std::max(1, viewport()->width()));
    viewport()->update();
}

void GridView::ensureColumnVisible(int column)
{
    if (!m_grid || column < 1 || column > m_grid->COLUMNCOUNT())
        return;
    // Adding the scroll value back gives a position in the whole row, comparable with the bar's
    // value. For a column from 300 to 380 in a view 200 wide, the bar goes to min(300, 180) = 180;
    // for one wider than the view, the left edge wins.
    const int left = columnX(column) + horizontalScrollBar()->value();
    const int right = left + m_grid->GETCOLUMN(column)->WIDTH();
    QScrollBar *bar = horizontalScrollBar();
    if (left < bar->value())
        bar->setValue(left);
    else if (right > bar->value() + viewport()->width())
        bar->setValue(std::min(left, right - viewport()->width()));
}

void GridView::setVerticalFraction(double fraction)
{
    QScrollBar *bar = verticalScrollBar();
    if (bar->isSliderDown())
        return; // the user's drag owns the thumb
    const int pos = int(std::lround(std::clamp(fraction, 0.0, 1.0) * kScrollSteps));
    // Moving the slider from code also raises actionTriggered with SliderMove. Unblocked, that
    // would reach scrollToFraction and move the server to the rounded position.
    const QSignalBlocker block(bar);
    bar->setSliderPosition(pos);
    bar->setValue(pos);
}

void GridView::layoutHeader()
{
    const QRect vg = viewport()->geometry();
    const int h = headerHeight();
    // The captions lie outside the viewport: the top margin makes the scroll area leave a strip of
    // the header's height for them.
    setViewportMargins(0, h, 0, 0);
    m_header->setGeometry(vg.left(), vg.top() - h, vg.width(), h);
}

void GridView::resizeEvent(QResizeEvent *e)
{
    QAbstractScrollArea::resizeEvent(e);
    layoutHeader();
    horizontalScrollBar()->setRange(0, std::max(0, totalWidth() - viewport()->width()));
    // The height decides how many rows fit, so the grid takes part in every resize.
    if (m_grid)
        m_grid->REDRAW();
}

bool GridView::viewportEvent(QEvent *e)
{
    if (e->type() == QEvent::Polish || e->type() == QEvent::Show)
        layoutHeader();
    return QAbstractScrollArea::viewportEvent(e);
}

void GridView::scrollContentsBy(int, int)
{
    // Vertical scrolling moves the server (onVerticalAction); horizontal is read at paint.
    viewport()->update();
}

void GridView::paintEvent(QPaintEvent *)
{
    QPainter p(viewport());
    if (!m_grid)
        return;
    // Painting may read from the server here, as rows() re-reads stale rows first; the loop then
    // works on that one state.
    const RowWindow &rows = m_grid->rows();
    const int rh = rowHeight();
    const QPalette &pal = palette();
    // With #NONE the current row gets neither the highlight nor the focus frame, though the server
    // still stands on it.
    const bool rowHighlight = m_grid->SELECTIONMODE() != rt::Symbol("NONE");
    const GridLinesRef lines = m_grid->GRID();
    const QColor lineColor = lines && lines->LINECOLOR() ? lines->LINECOLOR()->toQColor() : pal.color(QPalette::Mid);
    const int width = viewport()->width();
    const int columns = m_grid->COLUMNCOUNT();
    for (int r = 0; r < rows.rowCount(); ++r) {
        const int y = r * rh;
        const bool current = r == rows.currentRow() && rowHighlight;
        int x = -horizontalScrollBar()->value();
        for (int v = 1; v <= columns; ++v) {
            const int c = logicalAt(v);
            const BDATACOLUMN *col = m_grid->GETCOLUMN(c);
            const int w = col->WIDTH();
            // Columns wholly outside the view are not drawn, but x still advances past them, so
            // after the loop it is the right edge of the last column.
            if (x + w > 0 && x < width) {
                const QRect cell(x, y, w, rh);
                const ViewStyleRef style = col->DATAVIEW();
                // The highlight takes precedence over the column's own colours, so the current row
                // looks the same across all columns; the column's font still applies.
                if (current)
                    p.fillRect(cell, pal.brush(QPalette::Highlight));
                else if (style && style->BACKGROUND())
                    p.fillRect(cell, style->BACKGROUND()->toQBrush());
                QColor fg = pal.color(QPalette::Text);
                if (current)
                    fg = pal.color(QPalette::HighlightedText);
                else if (style && style->FOREGROUND())
                    fg = style->FOREGROUND()->toQColor();
                p.setPen(fg);
                if (style && style->FONT())
                    p.setFont(style->FONT()->toQFont());
                else
                    p.setFont(font());
                // A character field's padding is no text: it must not make a short value look cut off.
                const QString text = rt::RTRIM(rows.text(r, c - 1));
                const QRect inner = cell.adjusted(kCellPadding, 0, -kCellPadding, 0);
                p.drawText(inner, (col->FIELDTYPE() == 'N' ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter,
                           p.fontMetrics().elidedText(text, Qt::ElideRight, inner.width()));
                if (lines && lines->vertical()) {
                    p.setPen(lineColor);
                    p.drawLine(cell.topRight(), cell.bottomRight());
                }
            }
            x += w;
        }
        if (lines && lines->horizontal()) {
            p.setPen(lineColor);
            // The line takes the row's last pixel line, which the next row's fill, starting at y +
            // rh, does not touch.
            p.drawLine(0, y + rh - 1, std::min(width, x), y + rh - 1);
        }
        if (current && hasFocus()) {
            QRect focus(-horizontalScrollBar()->value(), y, std::min(x, width), rh);
            p.setPen(QPen(pal.color(QPalette::HighlightedText), 1, Qt::DotLine));
            // drawRect with a one-pixel pen reaches one pixel past the rectangle's size; the
            // smaller frame stays inside the row.
            p.drawRect(focus.adjusted(0, 0, -1, -1));
        }
    }
}

void GridView::mousePressEvent(QMouseEvent *e)
{
    setFocus(Qt::MouseFocusReason);
    if (!m_grid || e->button() != Qt::LeftButton)
        return;
    const int row = rowAt(int(e->position().y()));
    // Clicks below the last row move nothing. Right of the last column the row is still clicked,
    // with column 0.
    if (row >= 0 && row < m_grid->rows().rowCount())
        m_grid->clickRow(row, columnAt(int(e->position().x())));
}

void GridView::mouseDoubleClickEvent(QMouseEvent *e)
{
    // Qt delivers the second press of a pair as a double click only, so it is handled as a press
    // first and the row under the mouse is current before anything opens.
    mousePressEvent(e);
    if (!m_grid || e->button() != Qt::LeftButton)
        return;
    if (m_grid->CURRENTCOLUMN() && m_grid->CURRENTCOLUMN()->EDITABLE())
        m_grid->EDIT();
    else if (const int row = rowAt(int(e->position().y())); row >= 0 && row < m_grid->rows().rowCount())
        openRow(*m_grid);
}

void GridView::wheelEvent(QWheelEvent *e)
{
    if (!m_grid)
        return;
    // A wheel notch is 120 units, positive away from the user, hence the minus sign: 240 gives two
    // steps and moves 6 rows up.
    const int steps = e->angleDelta().y() / 120;
    if (steps != 0)
        m_grid->moveBy(-steps * kWheelRows, true);
    e->accept();
}

void GridView::keyPressEvent(QKeyEvent *e)
{
    if (!m_grid) {
        QAbstractScrollArea::keyPressEvent(e);
        return;
    }
    // A page is one row short of the view, so one row stays in sight as context: 13 visible rows
    // move by 12. A view of one row still moves by 1.
    const int page = std::max(1, m_grid->capacity() - 1);
    switch (e->key()) {
    case Qt::Key_Down:
        // Arrow keys let the current row walk over the screen; page moves keep its place and
        // change the records around it.
        m_grid->moveBy(1);
        break;
    case Qt::Key_Up:
        m_grid->moveBy(-1);
        break;
    case Qt::Key_PageDown:
        m_grid->moveBy(page, true);
        break;
    case Qt::Key_PageUp:
        m_grid->moveBy(-page, true);
        break;
    case Qt::Key_Home:
        if (e->modifiers() & Qt::ControlModifier)
            m_grid->goTop();
        else
            horizontalScrollBar()->setValue(0);
        break;
    case Qt::Key_End:
        if (e->modifiers() & Qt::ControlModifier)
            m_grid->goBottom();
        else
            horizontalScrollBar()->setValue(horizontalScrollBar()->maximum());
        break;
    case Qt::Key_Left:
    case Qt::Key_Right: {
        const int step = e->key() == Qt::Key_Left ? -1 : 1;
        // Left and Right follow the display order, stopping at the ends. With columns shown as 3,
        // 1, 2 and column 1 current, Right goes from place 2 to place 3, which is column 2.
        const int visual =
            std::clamp(visualOf(m_grid->currentColumnNumber()) + step, 1, std::max(1, m_grid->COLUMNCOUNT()));
        m_grid->CURRENTCOLUMN(logicalAt(visual));
        ensureColumnVisible(m_grid->currentColumnNumber());
        break;
    }
    case Qt::Key_F2:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_grid->CURRENTCOLUMN() && m_grid->CURRENTCOLUMN()->EDITABLE())
            m_grid->EDIT();
        else if (e->key() != Qt::Key_F2 && !(e->modifiers() & ~Qt::KeypadModifier))
            openRow(*m_grid);
        else
            QAbstractScrollArea::keyPressEvent(e);
        break;
    default:
        QAbstractScrollArea::keyPressEvent(e);
    }
}

// The bar is only a source of commands: every action becomes a move of the server, and the thumb
// then shows where that move ended.
void GridView::onVerticalAction(int action)
{
    if (!m_grid)
        return;
    QScrollBar *bar = verticalScrollBar();
    const int page = std::max(1, m_grid->capacity() - 1);
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
        m_grid->moveBy(1, true);
        break;
    case QAbstractSlider::SliderSingleStepSub:
        m_grid->moveBy(-1, true);
        break;
    case QAbstractSlider::SliderPageStepAdd:
        m_grid->moveBy(page, true);
        break;
    case QAbstractSlider::SliderPageStepSub:
        m_grid->moveBy(-page, true);
        break;
    case QAbstractSlider::SliderToMinimum:
        m_grid->goTop();
        break;
    case QAbstractSlider::SliderToMaximum:
        m_grid->goBottom();
        break;
    case QAbstractSlider::SliderMove:
        // Position 250 of 1000 asks for the fraction 0.25 of the order.
        m_grid->scrollToFraction(double(bar->sliderPosition()) / kScrollSteps);
        return; // the thumb stays where the user drags it
    default:
        return;
    }
    // The slider applies its own step after this signal; it takes the grid's position instead.
    bar->setSliderPosition(int(std::lround(m_grid->scrollFraction() * kScrollSteps)));
}

} // namespace grid
