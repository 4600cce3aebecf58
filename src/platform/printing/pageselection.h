// Page selections of the print dialog: blank for every page, else ranges "1-3,5,8-".
#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace opl {

// The selected 0-based page indexes in ascending order, or nullopt when the text is not
// a page selection. Pages beyond pageCount are dropped.
std::optional<std::vector<int>> parsePageSelection(const QString &text, int pageCount);

} // namespace opl
