#include "platform/printing/document.h"

#include <numeric>

namespace opl {

int TableData::right() const
{
    return x + std::accumulate(widths.begin(), widths.end(), 0);
}
int TableData::bottom() const
{
    return y + std::accumulate(heights.begin(), heights.end(), 0);
}

void Document::newPage()
{
    m_pages.push_back(Page{m_setup, {}});
}

bool Document::append(Op op)
{
    switch (m_mode) {
    case Mode::Header:
        m_header.push_back(std::move(op));
        return true;
    case Mode::Footer:
        m_footer.push_back(std::move(op));
        return true;
    case Mode::Page:
        if (m_pages.empty())
            return false;
        m_pages.back().ops.push_back(std::move(op));
        return true;
    }
    return false;
}

template <class T> int Document::intern(std::vector<T> &table, const T &value)
{
    // Forms switch between a handful of fonts and pens; a linear scan from the end is enough.
    for (size_t i = table.size(); i-- > 0;)
        if (table[i] == value)
            return int(i);
    table.push_back(value);
    return int(table.size() - 1);
}

void Document::setFont(const FontSpec &font)
{
    m_font = intern(m_fonts, font);
}
void Document::setPen(const PenSpec &pen)
{
    m_pen = intern(m_pens, pen);
}
void Document::setBrush(const BrushSpec &brush)
{
    m_brush = intern(m_brushes, brush);
}

int Document::addImage(QImage image)
{
    m_images.push_back(std::move(image));
    return int(m_images.size() - 1);
}

int Document::addTable(TableData table)
{
    m_tables.push_back(std::move(table));
    return int(m_tables.size() - 1);
}

} // namespace opl
