/*
 * Builds the letterhead lines from the record's fields; trimTrailingBlanks steps back from the end
 * over spaces only, so leading blanks, inner blanks and trailing tabs stay.
 */
#include "print/letterhead.h"

QString trimTrailingBlanks(const QString &text)
{
    qsizetype n = text.size();
    while (n > 0 && text[n - 1] == u' ')
        --n;
    return text.left(n);
}

QString letterheadLine(const Letterhead &letterhead)
{
    return trimTrailingBlanks(letterhead.LIZ2) + QStringLiteral(", ") + trimTrailingBlanks(letterhead.LIZ3) +
           QStringLiteral(", ") + trimTrailingBlanks(letterhead.LIZ4);
}

QString letterheadLineWithName(const Letterhead &letterhead)
{
    return trimTrailingBlanks(letterhead.LIZ1) + QStringLiteral("  ") + letterheadLine(letterhead);
}
