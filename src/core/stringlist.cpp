// Delimited texts, split and joined the way the framework's layout entries are kept.
#include "core/stringlist.h"

namespace {

// Blanks only: tabs and other white space stay part of a token.
QString trimBlanks(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin] == QLatin1Char(' '))
        ++begin;
    while (end > begin && text[end - 1] == QLatin1Char(' '))
        --end;
    return text.mid(begin, end - begin).toString();
}

} // namespace

QString TOKEN(const QString &text, int n, QChar delimiter)
{
    // There is one token more than delimiters. Checking the count first guarantees that each
    // indexOf in the loop below finds a delimiter.
    const qsizetype count = text.count(delimiter) + 1;
    if (count < n)
        return QString();
    QStringView rest(text);
    // Each pass drops one leading token: for "a,b,c" and n = 2 the rest becomes "b,c", and the cut
    // at the next delimiter gives "b".
    for (int i = 1; i < n; ++i)
        rest = rest.mid(rest.indexOf(delimiter) + 1);
    const qsizetype end = rest.indexOf(delimiter);
    return (end < 0 ? rest : rest.left(end)).toString();
}

QStringList STRING2ARRAY(const QString &text, QChar delimiter)
{
    QStringList tokens;
    for (QStringView piece : QStringView(text).split(delimiter))
        tokens.append(trimBlanks(piece));
    return tokens;
}

QString ARRAY2STRING(const QStringList &tokens, QChar delimiter)
{
    return tokens.join(QString(delimiter) + QLatin1Char(' '));
}

QString CHANGETOKEN(const QString &text, int position, const QString &newToken, QChar delimiter)
{
    QStringList tokens = STRING2ARRAY(text, delimiter);
    // The new token goes in as given, without trimming. With "a,b" and "x", position 2 gives "a,
    // x" and position 5 gives "a, b, x".
    if (position >= 1 && position <= tokens.size())
        tokens[position - 1] = newToken;
    else if (position > tokens.size())
        tokens.append(newToken);
    return ARRAY2STRING(tokens, delimiter);
}
