/*
 * Turns a typed page selection into sorted 0-based indexes without duplicates, and rejects the
 * whole text as soon as one comma-separated part is malformed.
 */
#include "platform/printing/pageselection.h"

#include <QStringList>

#include <set>

namespace opl {

std::optional<std::vector<int>> parsePageSelection(const QString &text, int pageCount)
{
    // The set sorts and merges overlaps, so "3,1-3" yields 0, 1, 2.
    std::set<int> pages;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        std::vector<int> all;
        for (int i = 0; i < pageCount; ++i)
            all.push_back(i);
        return all;
    }
    for (const QString &rawPart : trimmed.split(u',')) {
        const QString part = rawPart.trimmed();
        if (part.isEmpty())
            return std::nullopt;
        bool ok1 = true, ok2 = true;
        int from = 0, to = 0;
        const qsizetype dash = part.indexOf(u'-');
        if (dash < 0) {
            from = to = part.toInt(&ok1);
        } else {
            const QString a = part.left(dash).trimmed();
            const QString b = part.mid(dash + 1).trimmed();
            from = a.isEmpty() ? 1 : a.toInt(&ok1);
            to = b.isEmpty() ? pageCount : b.toInt(&ok2);
            if (a.isEmpty() && b.isEmpty())
                return std::nullopt;
        }
        if (!ok1 || !ok2 || from < 1 || (dash < 0 && to < 1))
            return std::nullopt;
        // Only a typed end can make a range backwards: "5-3" is refused, while "8-" on a 5-page
        // document gets to = 5, passes, and adds nothing in the loop below.
        if (dash >= 0 && !part.mid(dash + 1).trimmed().isEmpty() && to < from)
            return std::nullopt;
        for (int p = from; p <= to && p <= pageCount; ++p)
            pages.insert(p - 1);
    }
    return std::vector<int>(pages.begin(), pages.end());
}

} // namespace opl
