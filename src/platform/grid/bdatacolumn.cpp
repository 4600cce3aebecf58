// Grid columns: settings that repaint their grid.
#include "platform/grid/bdatacolumn.h"

#include "platform/grid/bbrowser.h"
#include "platform/grid/gridview.h"

#include <algorithm>

// Setters store the value first and then tell the owning grid through changed(), so the widget
// reads the new state; without a grid the value is just kept. A column does not know its own
// number: TEXTVALUE and VISUALPOS look for this object in the grid's list and answer empty or 0
// when it is not there. The starting width takes the field length held to 4..40, so a length of 10
// gives 10 * 7 + 8 = 78 pixels.
BDATACOLUMN::BDATACOLUMN(BBROWSER *grid, int fieldPosition, const QString &fieldName, char fieldType, int fieldLength)
    : m_grid(grid), m_field(fieldPosition), m_type(fieldType), m_name(fieldName),
      m_nameSym(rt::Symbol(fieldName.toStdString())), m_caption(fieldName),
      m_width(std::clamp(fieldLength, 4, 40) * 7 + 8)
{
}

void BDATACOLUMN::changed()
{
    if (m_grid)
        m_grid->columnChanged(this);
}

void BDATACOLUMN::CAPTION(const QString &caption)
{
    m_caption = caption;
    changed();
}

void BDATACOLUMN::WIDTH(int pixels)
{
    m_width = std::max(1, pixels);
    changed();
}

void BDATACOLUMN::DATAVIEW(ViewStyleRef style)
{
    m_dataView = std::move(style);
    changed();
}

void BDATACOLUMN::CAPTIONVIEW(ViewStyleRef style)
{
    m_captionView = std::move(style);
    changed();
}

QString BDATACOLUMN::TEXTVALUE() const
{
    if (!m_grid)
        return {};
    const grid::RowWindow &rows = m_grid->rows();
    const int row = rows.currentRow();
    // The grid counts columns from 1 and the row window's cells from 0; a negative current row
    // skips the search.
    for (int c = 1; row >= 0 && c <= m_grid->COLUMNCOUNT(); ++c)
        if (m_grid->GETCOLUMN(c) == this)
            return rows.text(row, c - 1);
    return {};
}

int BDATACOLUMN::VISUALPOS() const
{
    if (!m_grid)
        return 0;
    for (int c = 1; c <= m_grid->COLUMNCOUNT(); ++c)
        if (m_grid->GETCOLUMN(c) == this)
            return m_grid->view() ? m_grid->view()->visualOf(c) : c;
    return 0;
}

std::unique_ptr<CONTROL> BDATACOLUMN::GETEDITOBJECT(BBROWSER &owner, QRect cell)
{
    return m_editorFactory ? m_editorFactory(owner, cell) : nullptr;
}
