// The grid kit's column classes: BDATACOLUMN (one column of a BBROWSER, bound to a field
// of the grid's server), BVIEWSTYLE (text colour, background brush and font of cells or of
// a caption) and BGRID (the grid lines). Columns belong to their grid; a change of caption,
// width, style or editability repaints it.
#pragma once

#include "platform/gui/graphics.h"
#include "platform/runtime/symbol.h"
#include "platform/runtime/value.h"

#include <QRect>
#include <QString>

#include <functional>
#include <memory>

class BBROWSER;
class CONTROL;

class BVIEWSTYLE : public rt::Object
{
public:
    // Null parts keep the grid's defaults.
    explicit BVIEWSTYLE(std::shared_ptr<COLOR> foreground = {}, BrushRef background = {}, FontRef font = {})
        : m_foreground(std::move(foreground)), m_background(std::move(background)), m_font(std::move(font))
    {
    }
    QString className() const override { return QStringLiteral("BVIEWSTYLE"); }
    std::shared_ptr<COLOR> FOREGROUND() const { return m_foreground; }
    void FOREGROUND(std::shared_ptr<COLOR> c) { m_foreground = std::move(c); }
    BrushRef BACKGROUND() const { return m_background; }
    void BACKGROUND(BrushRef b) { m_background = std::move(b); }
    FontRef FONT() const { return m_font; }
    void FONT(FontRef f) { m_font = std::move(f); }

private:
    std::shared_ptr<COLOR> m_foreground;
    BrushRef m_background;
    FontRef m_font;
};
using ViewStyleRef = std::shared_ptr<BVIEWSTYLE>;

// Grid-line styles.
constexpr int BGRID_NONE = 0;
constexpr int BGRID_HORIZONTAL = 1;
constexpr int BGRID_BOTH = 2; // rows and columns, the look every browse window of the system sets
constexpr int BGRID_VERTICAL = 3;

class BGRID : public rt::Object
{
public:
    explicit BGRID(int style = BGRID_BOTH, std::shared_ptr<COLOR> color = {})
        : m_style(style), m_color(std::move(color))
    {
    }
    QString className() const override { return QStringLiteral("BGRID"); }
    int STYLE() const { return m_style; }
    std::shared_ptr<COLOR> LINECOLOR() const { return m_color; }
    bool horizontal() const { return m_style == BGRID_HORIZONTAL || m_style == BGRID_BOTH; }
    bool vertical() const { return m_style == BGRID_VERTICAL || m_style == BGRID_BOTH; }

private:
    int m_style;
    std::shared_ptr<COLOR> m_color;
};
using GridLinesRef = std::shared_ptr<BGRID>;

namespace grid {
// Makes the edit control of an in-place edit of a column: owner grid and the cell's
// rectangle in the grid's viewport. A column without one gets a single-line edit.
using EditorFactory = std::function<std::unique_ptr<CONTROL>(BBROWSER &grid, QRect cell)>;
} // namespace grid

class BDATACOLUMN : public rt::Object
{
public:
    // `fieldPosition` is the field's position in the grid's server (1..FCOUNT).
    BDATACOLUMN(BBROWSER *grid, int fieldPosition, const QString &fieldName, char fieldType, int fieldLength);
    QString className() const override { return QStringLiteral("BDATACOLUMN"); }

    // The column's name: the field's name as the server spells it ("Name").
    QString NAME() const { return m_name; }
    rt::Symbol NAMESYM() const { return m_nameSym; }
    int FIELDPOS() const { return m_field; }
    // The field's type letter (C N D L M).
    char FIELDTYPE() const { return m_type; }
    BBROWSER *OWNER() const { return m_grid; }

    QString CAPTION() const { return m_caption; }
    void CAPTION(const QString &caption);
    // Pixels.
    int WIDTH() const { return m_width; }
    void WIDTH(int pixels);
    int PXLWIDTH() const { return m_width; }
    // The place on display (from 1); the user may drag columns. 0 without a grid.
    int VISUALPOS() const;
    // FALSE by default: a cell opens for editing only where a window allows it.
    bool EDITABLE() const { return m_editable; }
    void EDITABLE(bool on) { m_editable = on; }
    // The data cells' style (null: the grid's colours).
    ViewStyleRef DATAVIEW() const { return m_dataView; }
    void DATAVIEW(ViewStyleRef style);
    // The caption's style (its background marks sort columns in some windows).
    ViewStyleRef CAPTIONVIEW() const { return m_captionView; }
    void CAPTIONVIEW(ViewStyleRef style);
    // The text the current row shows in this column (as stored: blanks kept).
    QString TEXTVALUE() const;

    // The edit for an in-place edit of this column's cell at `cell` (grid viewport
    // coordinates); the default makes it with the editor factory, when one is set. Null: the
    // grid's single-line edit.
    virtual std::unique_ptr<CONTROL> GETEDITOBJECT(BBROWSER &owner, QRect cell);
    void setEditorFactory(grid::EditorFactory factory) { m_editorFactory = std::move(factory); }
    const grid::EditorFactory &editorFactory() const { return m_editorFactory; }

    // The grid binds its columns once they are built and lets go of them before it dies.
    void setGrid(BBROWSER *grid) { m_grid = grid; }

private:
    void changed();

    BBROWSER *m_grid;
    int m_field;
    char m_type;
    QString m_name;
    rt::Symbol m_nameSym;
    QString m_caption;
    int m_width;
    bool m_editable = false;
    ViewStyleRef m_dataView;
    ViewStyleRef m_captionView;
    grid::EditorFactory m_editorFactory;
};
using ColumnRef = std::shared_ptr<BDATACOLUMN>;
