// Letter case on raw Windows-1252 bytes, as the ANSI code page folds them. Plain C++ so
// the storage engine can build index keys without Qt; "ß" and "µ" have no capital here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace rt {

// Upper case of one Windows-1252 byte (a-z, à-þ except ÷, š œ ž ÿ); others unchanged.
uint8_t upperAnsiByte(uint8_t c);
// Lower case of one Windows-1252 byte (A-Z, À-Þ except ×, Š Œ Ž Ÿ); others unchanged.
uint8_t lowerAnsiByte(uint8_t c);

// The bytes in upper case (the run-time's UPPER on stored text); length unchanged.
std::string upperAnsi(std::string_view bytes);
// The bytes in lower case; length unchanged.
std::string lowerAnsi(std::string_view bytes);
// Folds in place; for key buffers that are already allocated.
void upperAnsiInPlace(char *bytes, size_t length);
inline void upperAnsiInPlace(std::string &bytes)
{
    upperAnsiInPlace(bytes.data(), bytes.size());
}
void lowerAnsiInPlace(char *bytes, size_t length);
inline void lowerAnsiInPlace(std::string &bytes)
{
    lowerAnsiInPlace(bytes.data(), bytes.size());
}

// Unicode code point of a Windows-1252 byte; the five unassigned bytes map to themselves
// (U+0081, U+008D, U+008F, U+0090, U+009D), as Windows does.
char32_t ansiToUnicode(uint8_t c);
// Windows-1252 byte of a code point, or `replacement` when the code page has none.
uint8_t unicodeToAnsi(char32_t cp, uint8_t replacement = '?');

// Unicode code points of DOS code page 850's bytes 0x80..0xFF (128 entries): the OEM text of
// the run-time's conversions and the code page tables marked 0x02 are kept in.
const char16_t *oem850HighHalf();

} // namespace rt
