// Delimited texts: lists of tokens separated by one delimiter character. TOKEN reads one
// token as it stands; STRING2ARRAY, ARRAY2STRING and CHANGETOKEN serve the browser layout
// entries, which they normalise to "a, b, c".
#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

// The n-th token (counted from 1), untrimmed; the empty text when the text has fewer than
// n tokens. Empty tokens count ("a,,b": token 2 is empty). n below 1 gives the first token.
QString TOKEN(const QString &text, int n, QChar delimiter = QLatin1Char(','));

// The tokens with leading and trailing blanks removed. Always at least one token: the
// empty text gives one empty token, two delimiters in a row an empty token between them.
QStringList STRING2ARRAY(const QString &text, QChar delimiter = QLatin1Char(','));

// The tokens joined by the delimiter and one blank ("a, b, c"); the empty text for none.
QString ARRAY2STRING(const QStringList &tokens, QChar delimiter);

// The text with token `position` (from 1) replaced by `newToken`; a position beyond the
// token count appends the new token at the end (no empty tokens are inserted). The result
// is normalised: tokens trimmed, every delimiter followed by one blank. A position below 1
// replaces nothing.
QString CHANGETOKEN(const QString &text, int position, const QString &newToken, QChar delimiter = QLatin1Char(','));
