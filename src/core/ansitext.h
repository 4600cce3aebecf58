// Text as the ANSI code page (Windows-1252) sees it, beyond the run-time's UPPER and
// LOWER: proper-name capitalisation and the OEM code page 850 of DOS-era values.
#pragma once

#include <QString>

// The first letter of each word in capitals, the other letters small; a word is a run of
// letters and digits, so "müller-lüdenscheidt" becomes "Müller-Lüdenscheidt".
QString ansiProper(const QString &text);

// OemToChar: the text's ANSI bytes read as code page 850. Characters without an ANSI byte
// stay as they are; box-drawing characters of 850 stay as Unicode box characters.
QString oemToAnsi(const QString &text);
// CharToOem: the text put into code page 850 bytes, each shown as its ANSI character, so
// that the file holds the 850 bytes. A character 850 lacks becomes '?'.
QString ansiToOem(const QString &text);
