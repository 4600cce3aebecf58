// The widget of a BBROWSER: a scroll area that paints the grid's visible rows under a
// caption header and turns mouse, wheel, key and scroll-bar input into the grid's moves.
// It holds no rows itself; everything it paints comes from the grid's RowWindow.
#pragma once

#include <QAbstractScrollArea>
#include <QAbstractTableModel>

class BBROWSER;
class QHeaderView;

namespace grid {

// The header's model: columns only (captions, caption backgrounds), no rows.
class CaptionModel : public QAbstractTableModel
{
public:
    explicit CaptionModel(QObject *parent) : QAbstractTableModel(parent) {}
    void setGrid(BBROWSER *grid) { m_grid = grid; }
    int rowCount(const QModelIndex & = {}) const override { return 0; }
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &, int) const override { return {}; }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void reset()
    {
        beginResetModel();
        endResetModel();
    }
    void captionsChanged(int first, int last) { emit headerDataChanged(Qt::Horizontal, first, last); }

private:
    BBROWSER *m_grid = nullptr;
};

class GridView : public QAbstractScrollArea
{
public:
    GridView();
    void setGrid(BBROWSER *grid);
    BBROWSER *grid() const { return m_grid; }
    QHeaderView *header() const { return m_header; }
    CaptionModel *captionModel() const { return m_model; }
    int rowHeight() const;
    int headerHeight() const;
    // Rows that fit below the header, from the widget's own geometry (valid before it is shown).
    int rowCapacity() const;
    // Columns are numbered as the grid made them (from 1); the user may move them, so the
    // display order is the header's: logicalAt(visual) and visualOf(column), both from 1.
    int logicalAt(int visual) const;
    int visualOf(int column) const;
    // Left edge of column n in viewport coordinates, the column at a viewport x, the row at a y.
    int columnX(int column) const;
    int columnAt(int x) const;
    int rowAt(int y) const;
    // Column count or widths changed: header sections and horizontal scroll bar follow.
    void columnsChanged();
    void setVerticalFraction(double fraction);
    void ensureColumnVisible(int column);

protected:
    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent *e) override;

private:
    void onVerticalAction(int action);
    void layoutHeader();
    int totalWidth() const;

    BBROWSER *m_grid = nullptr;
    QHeaderView *m_header;
    CaptionModel *m_model;
    bool m_syncingSections = false;
};

} // namespace grid
