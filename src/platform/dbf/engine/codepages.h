// The code page a table's header marks (byte 29): which ones the engine reads and which it
// writes. Texts are kept as the table's bytes; the server face decodes them.
#pragma once

#include <cstdint>

namespace dbf {

constexpr uint8_t kCodePageNone = 0x00;           // no mark: read and written as Windows-1252
constexpr uint8_t kCodePageWindows1252 = 0x03;    // what we write
constexpr uint8_t kCodePageWindows1252Alt = 0x57; // the same code page, another writer's mark

// The Unicode code points of bytes 0x80..0xFF in the code page of `mark`, for the marks
// known besides Windows-1252: DOS 0x01 (437), 0x02 (850) and Windows 0xC8 (1250), 0xC9
// (1251), 0xCA (1254), 0xCB (1253), 0x7D (1255), 0x7E (1256). nullptr for Windows-1252,
// no mark, and marks not known here (their bytes are read as Windows-1252).
const char16_t *codePageHighHalf(uint8_t mark);
// The code page's number for messages ("1251"); nullptr for a mark not known here.
const char *codePageName(uint8_t mark);
// Records of a table of this mark are written in Windows-1252, the one code page the
// program writes: no mark, 0x03 and 0x57. Any other table is read-only.
bool writesCodePage(uint8_t mark);

} // namespace dbf
