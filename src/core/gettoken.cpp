// GETTOKEN scans once from the left and stops at the wanted token.
#include "core/gettoken.h"

QString GETTOKEN(const QString &text, int n, const QString &delimiters)
{
    const int wanted = n < 1 ? 1 : n;
    int count = 0;
    qsizetype pos = 0;
    const qsizetype length = text.size();
    while (pos < length) {
        if (delimiters.contains(text[pos])) {
            ++pos;
            continue;
        }
        const qsizetype start = pos;
        while (pos < length && !delimiters.contains(text[pos]))
            ++pos;
        if (++count == wanted)
            return text.mid(start, pos - start);
    }
    return QString();
}
