/*
 * Works out where browse columns lie from the pixel widths of the table widget and creates the
 * edit placed over a cell. Column numbers start at 1 here and at 0 in the widget and in the
 * vectors, hence the n - 1 at each crossing.
 */
#include "framework/brwstandard.h"

#include <QLineEdit>
#include <QTableWidget>

namespace framework {

int columnXPos(const std::vector<int> &widths, int n)
{
    int x = 0;
    // Widths 50, 80, 30 give 130 for column 3. A number past the last column stops at the full
    // sum, so column 9 gives 160.
    for (int i = 1; i < n && i <= int(widths.size()); ++i)
        x += widths[size_t(i - 1)];
    return x;
}

int columnWidth(const std::vector<int> &widths, int n)
{
    if (n > 0)
        return n <= int(widths.size()) ? widths[size_t(n - 1)] : 0;
    if (widths.empty())
        return 0;
    // Left edge of the last column plus its width: 130 + 30 = 160 for widths 50, 80, 30. Negative
    // numbers end up here as well as 0.
    return columnXPos(widths, int(widths.size())) + widths.back();
}

} // namespace framework

void BRWSTANDARD::ADDCOLUMN(const COLSTANDARD &column)
{
    DATABROWSER::ADDCOLUMN(column);
    // Added even when the column has no spec, so that the position in m_specs keeps matching the
    // column number.
    m_specs.push_back(column.FIELDSPEC());
}

// Gives 0 when there is no table widget yet or n is out of range, so the sums built on it stay
// usable.
int BRWSTANDARD::PXLWIDTH(int n) const
{
    auto *table = qobject_cast<QTableWidget *>(widget());
    return table && n >= 1 && n <= COLUMNCOUNT() ? table->columnWidth(n - 1) : 0;
}

namespace {
std::vector<int> widthsOf(const BRWSTANDARD &b)
{
    std::vector<int> w;
    for (int i = 1; i <= b.COLUMNCOUNT(); ++i)
        w.push_back(b.PXLWIDTH(i));
    return w;
}
} // namespace

int BRWSTANDARD::GETXPOS(int n) const
{
    return framework::columnXPos(widthsOf(*this), n);
}
int BRWSTANDARD::GETWIDTH(int n) const
{
    return framework::columnWidth(widthsOf(*this), n);
}

// Climbs from the browser's widget to the nearest one with a "gui_window" property, which holds
// the window's address as a number. The result is null when none is found or when that window is
// not a DATAWINDOW.
DATAWINDOW *BRWSTANDARD::owner() const
{
    QWidget *w = widget();
    while (w && !w->property("gui_window").isValid())
        w = w->parentWidget();
    return w ? dynamic_cast<DATAWINDOW *>(reinterpret_cast<WINDOW *>(w->property("gui_window").value<quintptr>()))
             : nullptr;
}

POINT BRWSTANDARD::GETCOLORIGIN(int n) const
{
    const DATAWINDOW *o = owner();
    return POINT((o ? o->ORIGIN().X() : 0) + GETXPOS(n), 0);
}

std::unique_ptr<SINGLELINEEDIT> BRWSTANDARD::GETEDITOBJECT(int n, int row, WINDOW *owner, int id, POINT origin,
                                                           DIMENSION size) const
{
    auto edit = std::make_unique<SINGLELINEEDIT>(owner, id);
    edit->setStyleBits(edit->STYLE() | 0x80); // ES_AUTOHSCROLL: the text scrolls sideways
    edit->SIZE(size);
    edit->ORIGIN(origin);
    // A column without a spec, or a number out of range, gets the edit without one.
    if (n >= 1 && n <= int(m_specs.size()) && m_specs[size_t(n - 1)])
        edit->FIELDSPEC(m_specs[size_t(n - 1)]);
    edit->OVERWRITE(1);
    if (edit->lineEdit())
        edit->lineEdit()->setFrame(false); // flat in the cell, no sunken edge
    if (widget())
        edit->FONT(std::make_shared<FONT>(widget()->font().family(), widget()->font().pointSize()), false);
    edit->TEXTVALUE(cellText(row, n - 1).trimmed());
    return edit;
}
