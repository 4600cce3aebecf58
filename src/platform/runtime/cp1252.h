// Windows-1252 <-> QString: the program holds text as QString, the tables hold ANSI
// bytes. The byte-only helpers (upperAnsi and the code-point tables) are in ansi.h.
#pragma once

#include "platform/runtime/ansi.h"

#include <QString>

#include <string>
#include <string_view>

namespace rt {

// The bytes read as Windows-1252; every byte gives one character.
QString fromAnsi(std::string_view bytes);
// The text in Windows-1252. A character the code page lacks becomes '?' and clears *ok
// (left untouched when every character maps), so a caller that must not lose text can refuse.
std::string toAnsi(const QString &text, bool *ok = nullptr);
// True when every character of the text has a Windows-1252 byte.
bool isAnsi(const QString &text);

} // namespace rt
