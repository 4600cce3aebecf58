/*
 * Joins the fields of a record into one printed line, cutting trailing spaces from each; an empty
 * field keeps its separator, so an empty record gives ", , ".
 */
#include "print/briefkopf.h"

QString ohneEndleerzeichen(const QString &text)
{
    qsizetype n = text.size();
    while (n > 0 && text[n - 1] == u' ')
        --n;
    return text.left(n);
}

QString briefkopfZeile(const Briefkopf &kopf)
{
    return ohneEndleerzeichen(kopf.LIZ2) + QStringLiteral(", ") + ohneEndleerzeichen(kopf.LIZ3) + QStringLiteral(", ") +
           ohneEndleerzeichen(kopf.LIZ4);
}

QString briefkopfZeileMitName(const Briefkopf &kopf)
{
    return ohneEndleerzeichen(kopf.LIZ1) + QStringLiteral("  ") + briefkopfZeile(kopf);
}
