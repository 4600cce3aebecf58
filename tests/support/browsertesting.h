// Helpers of the browse-window tests of every subsystem: the grid's rows as texts, the
// current record's field, typing into a browser's search field, a caption click by its
// text and the columns that carry the sort highlight.
#pragma once

#include "framework/searchbrowser.h"
#include "platform/grid/bbrowser.h"
#include "platform/grid/bdatacolumn.h"
#include "platform/gui/edits.h"
#include "support/guifind.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <vector>

namespace browsertesting {

// The trimmed texts of column n of the rows on display.
inline QStringList column(BBROWSER &grid, int n)
{
    grid.REFRESH();
    QStringList out;
    for (int row = 0; row < grid.visibleRowCount(); ++row)
        out << grid.cellText(row, n).trimmed();
    return out;
}

// A field of the grid server's current record, trimmed; empty at the end of the table.
inline QString current(BBROWSER &grid, const char *field)
{
    return grid.SERVER()->EOF_() ? QString()
                                 : grid.SERVER()->FIELDGET(rt::Value(rt::Symbol(field))).toString().trimmed();
}

// Types into the search field SLESUCHEN at its end, as the user does.
inline void type(WINDOW &browser, const QString &keys)
{
    auto *edit = testsupport::findControl<SINGLELINEEDIT>(browser, QStringLiteral("SLESUCHEN"));
    ASSERT_NE(edit, nullptr);
    testsupport::pressKey(edit->widget(), Qt::Key_End);
    testsupport::typeText(edit->widget(), keys);
}

inline void backspace(WINDOW &browser)
{
    auto *edit = testsupport::findControl<SINGLELINEEDIT>(browser, QStringLiteral("SLESUCHEN"));
    ASSERT_NE(edit, nullptr);
    testsupport::pressKey(edit->widget(), Qt::Key_Backspace);
}

// Clicks the caption of the column that carries this caption.
inline void clickCaption(BBROWSER &grid, const QString &caption)
{
    for (int n = 1; n <= grid.COLUMNCOUNT(); ++n) {
        if (grid.GETCOLUMN(n)->CAPTION() == caption) {
            grid.clickCaption(n);
            return;
        }
    }
    ADD_FAILURE() << "no caption " << caption.toStdString();
}

// The columns (1-based, on display) that carry the sort highlight.
inline std::vector<int> highlighted(BBROWSER &grid)
{
    std::vector<int> out;
    for (int n = 1; n <= grid.COLUMNCOUNT(); ++n) {
        auto view = grid.GETOPENCOLUMN(n)->DATAVIEW();
        if (view && view->BACKGROUND() && view->BACKGROUND()->color() == COLOR(framework::kSortColumnColour).toQColor())
            out.push_back(n);
    }
    return out;
}

} // namespace browsertesting
