/*
 * Small helpers without state of their own; every result follows from the arguments. The box
 * routines build on each other: INTERSECT first asks OVERLAP, which measures the box that UNION_
 * returns.
 */
#include "shell/smallroutines.h"

#include "data/password.h"
#include "platform/gui/control.h"
#include "platform/gui/window.h"

#include <algorithm>
#include <cmath>

POINT CENTERWINORIGIN(DIMENSION window, DIMENSION frame)
{
    // An arithmetic shift rounds toward minus infinity, unlike a division.
    return POINT((frame.WIDTH() - window.WIDTH()) >> 1, (frame.HEIGHT() - window.HEIGHT()) >> 1);
}

POINT CENTERWINORIGIN(const WINDOW &window, const WINDOW &frame)
{
    return CENTERWINORIGIN(window.SIZE(), frame.SIZE());
}

QString FREEMEMORY()
{
    return QStringLiteral("0 Kb Frei");
}

QString FREERESOURCES()
{
    return QStringLiteral("0% Frei");
}

QString FULLNAME(const QString &first, const QString &second)
{
    return data::trimBlanks(first) + QLatin1Char(' ') + data::trimBlanks(second);
}

// Empty text gives 0, and without delimiters any other text is one token. "a,,b" with "," gives 2,
// as the second comma starts no run.
int TOKENCOUNT(const QString &text, const QString &delimiters)
{
    int count = 0;
    qsizetype pos = 0;
    while (pos < text.size()) {
        if (!delimiters.contains(text.at(pos))) {
            ++count;
            while (pos < text.size() && !delimiters.contains(text.at(pos)))
                ++pos;
        }
        ++pos;
    }
    return count;
}

QString CDECIMAL(double value, int digits)
{
    const double fraction = std::fabs(value - std::trunc(value));
    // Adding 0.5 before the cut rounds to the nearest place: 0.05 with 2 digits becomes 5.5 and
    // then 5.
    const long long places = static_cast<long long>(fraction * std::pow(10.0, digits) + 0.5);
    return QStringLiteral("%1").arg(places, std::max(digits, 0));
}

bool UPDATEDCONTROLS(const void *, const std::vector<CONTROL *> &controls)
{
    // Null entries are skipped, and the search stops at the first changed control.
    return std::any_of(controls.begin(), controls.end(), [](const CONTROL *c) { return c && c->VALUECHANGED(); });
}

BOUNDINGBOX UNION_(const BOUNDINGBOX &a, const BOUNDINGBOX &b)
{
    const int left = std::min(a.LEFT(), b.LEFT());
    const int bottom = std::min(a.BOTTOM(), b.BOTTOM());
    const int right = std::max(a.RIGHT(), b.RIGHT());
    const int top = std::max(a.TOP(), b.TOP());
    return BOUNDINGBOX(POINT(left, bottom), DIMENSION(right - left, top - bottom));
}

bool OVERLAP(const BOUNDINGBOX &a, const BOUNDINGBOX &b)
{
    const BOUNDINGBOX u = UNION_(a, b);
    // Two spans overlap when their union is shorter than both lengths together: 0 to 10 and 5 to
    // 15 span 15, less than 20. Both directions must pass.
    return u.WIDTH() < a.WIDTH() + b.WIDTH() && u.HEIGHT() < a.HEIGHT() + b.HEIGHT();
}

BOUNDINGBOX INTERSECT(const BOUNDINGBOX &a, const BOUNDINGBOX &b)
{
    if (!OVERLAP(a, b))
        return BOUNDINGBOX(POINT(0, 0), DIMENSION(0, 0));
    const int left = std::max(a.LEFT(), b.LEFT());
    // Right and top are the last coordinates inside the box, hence the - 1 here and the + 1 in the
    // size. Lefts 0 and 5 with widths of 10 give 5 to 9, width 5.
    const int right = std::min(a.LEFT() + a.WIDTH() - 1, b.LEFT() + b.WIDTH() - 1);
    const int bottom = std::max(a.BOTTOM(), b.BOTTOM());
    const int top = std::min(a.BOTTOM() + a.HEIGHT() - 1, b.BOTTOM() + b.HEIGHT() - 1);
    return BOUNDINGBOX(POINT(left, bottom), DIMENSION(right - left + 1, top - bottom + 1));
}
