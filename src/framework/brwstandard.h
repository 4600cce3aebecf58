// COLSTANDARD and BRWSTANDARD: a browse column that reports the width its browse control
// holds in pixels and supplies its own in-place edit, and a browser that computes where
// its columns lie. The geometry rules are plain functions over the column widths.
#pragma once

#include "platform/gui/datawindow.h"
#include "platform/gui/edits.h"

#include <vector>

class BRWSTANDARD;

namespace framework {
// Left edge of column n (from 1): the widths of the columns before it; 0 for n <= 1.
int columnXPos(const std::vector<int> &widths, int n);
// Width of column n, or of all columns for n == 0.
int columnWidth(const std::vector<int> &widths, int n);
} // namespace framework

class COLSTANDARD : public DATACOLUMN
{
public:
    using DATACOLUMN::DATACOLUMN;
    // The column's field specification, given to its in-place edit.
    FieldSpecRef FIELDSPEC() const { return m_spec; }
    void FIELDSPEC(FieldSpecRef spec) { m_spec = std::move(spec); }

private:
    FieldSpecRef m_spec;
};

class BRWSTANDARD : public DATABROWSER
{
public:
    using DATABROWSER::DATABROWSER;
    void ADDCOLUMN(const COLSTANDARD &column);
    int COLUMNCOUNT() const { return int(columns().size()); }
    // The width in pixels the browse control holds for column n (from 1).
    int PXLWIDTH(int n) const;
    int GETXPOS(int n) const;
    // Width of column n, or of all columns without a column number (0).
    int GETWIDTH(int n = 0) const;
    // x: the owner's origin plus the column's offset; y 0.
    POINT GETCOLORIGIN(int n) const;
    DIMENSION GETCOLSIZE(int n) const { return DIMENSION(PXLWIDTH(n), 20); }
    // The in-place edit of column n over the cell of `row` (from 0): a plain single-line
    // edit that scrolls sideways, with the column's field spec, overwrite mode 1, no
    // sunken edge, the browser's font and the cell's text without surrounding blanks.
    std::unique_ptr<SINGLELINEEDIT> GETEDITOBJECT(int n, int row, WINDOW *owner, int id, POINT origin,
                                                  DIMENSION size) const;

private:
    std::vector<FieldSpecRef> m_specs;
    DATAWINDOW *owner() const;
};
