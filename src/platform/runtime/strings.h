// The run-time's text functions on QString with xBase semantics: 1-based positions,
// counts that may be out of range, case by the Windows-1252 code page (ß stays ß).
#pragma once

#include <QString>

namespace rt {

// Upper / lower case as the ANSI code page folds: ä -> Ä, ÿ -> Ÿ, œ -> Œ; ß and µ stay.
// Characters outside the code page are left as they are.
QString UPPER(const QString &text);
QString LOWER(const QString &text);

// TRIM and RTRIM drop trailing blanks, LTRIM leading blanks, ALLTRIM both. Only the
// blank (code 32) counts, as in the xBase run-time.
QString TRIM(const QString &text);
QString RTRIM(const QString &text);
QString LTRIM(const QString &text);
QString ALLTRIM(const QString &text);

// The first / last `count` characters; a count <= 0 gives "", one beyond the length the text.
QString LEFT(const QString &text, int count);
QString RIGHT(const QString &text, int count);
// From 1-based `start` (0 counts as 1; negative counts from the end: -1 is the last
// character), `count` characters or the rest when count < 0. Beyond the end: "".
QString SUBSTR(const QString &text, int start, int count = -1);
// 1-based position of the first `needle` in `haystack`; 0 when absent or when needle is "".
int AT(const QString &needle, const QString &haystack);

// Padded with `fill` on the right / left to exactly `length`; a longer text is cut to
// its first `length` characters in both cases. A length <= 0 gives "".
QString PADR(const QString &text, int length, QChar fill = QLatin1Char(' '));
QString PADL(const QString &text, int length, QChar fill = QLatin1Char(' '));

// `text` repeated `count` times; SPACE(n) is n blanks. A count <= 0 gives "".
QString REPLICATE(const QString &text, int count);
QString SPACE(int count);

// The run-time's collating comparison under the German nation module: negative when a
// sorts before b, 0 when equal, positive otherwise. Character by character by a weight per
// Windows-1252 character: controls, blank, punctuation, digits, then the letters with each
// capital just before its small letter and accented forms after the plain one
// (A a Ä ä B b ... S s ß T t ...); a text that is a prefix of the other sorts first.
// Characters outside the code page sort last, by code point.
int compareCollated(const QString &a, const QString &b);

} // namespace rt
