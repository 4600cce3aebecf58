// Case tables for Windows-1252, built once at compile time.
#include "platform/runtime/ansi.h"

#include <array>

namespace rt {

namespace {

// Indexed by byte - 0x80. Only these 32 bytes need a table, as every other Windows-1252 byte
// equals its code point.
constexpr char32_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 98-9F
};

struct CaseTables
{
    std::array<uint8_t, 256> upper{};
    std::array<uint8_t, 256> lower{};
    constexpr CaseTables()
    {
        // Every byte starts out mapped to itself, so whatever the loops below leave out, such as
        // digits or "ß", passes through unchanged.
        for (int i = 0; i < 256; ++i) {
            upper[i] = static_cast<uint8_t>(i);
            lower[i] = static_cast<uint8_t>(i);
        }
        for (int c = 'a'; c <= 'z'; ++c) {
            upper[c] = static_cast<uint8_t>(c - 32);
            lower[c - 32] = static_cast<uint8_t>(c);
        }
        // Here too the cases are 32 apart: 0xE4 becomes 0xC4. The loop stops before 0xFF, since 32
        // less would be 0xDF, the "ß"; "ÿ" is paired below.
        for (int c = 0xE0; c <= 0xFE; ++c) {
            if (c == 0xF7) // ÷ against ×
                continue;
            upper[c] = static_cast<uint8_t>(c - 32);
            lower[c - 32] = static_cast<uint8_t>(c);
        }
        // Lower and upper case of these letters are not 32 apart, so they are listed as pairs.
        const int pairs[][2] = {{0x9A, 0x8A}, {0x9C, 0x8C}, {0x9E, 0x8E}, {0xFF, 0x9F}};
        for (const auto &p : pairs) {
            upper[p[0]] = static_cast<uint8_t>(p[1]);
            lower[p[1]] = static_cast<uint8_t>(p[0]);
        }
    }
};

// Being constexpr, the tables are ready before any static constructor runs.
constexpr CaseTables kCase;

} // namespace

uint8_t upperAnsiByte(uint8_t c)
{
    return kCase.upper[c];
}
uint8_t lowerAnsiByte(uint8_t c)
{
    return kCase.lower[c];
}

void upperAnsiInPlace(char *bytes, size_t length)
{
    // The cast to uint8_t matters where char is signed: byte 0xE4 would otherwise be a negative
    // index.
    for (size_t i = 0; i < length; ++i)
        bytes[i] = static_cast<char>(kCase.upper[static_cast<uint8_t>(bytes[i])]);
}

void lowerAnsiInPlace(char *bytes, size_t length)
{
    for (size_t i = 0; i < length; ++i)
        bytes[i] = static_cast<char>(kCase.lower[static_cast<uint8_t>(bytes[i])]);
}

std::string upperAnsi(std::string_view bytes)
{
    std::string out(bytes);
    upperAnsiInPlace(out);
    return out;
}

std::string lowerAnsi(std::string_view bytes)
{
    std::string out(bytes);
    lowerAnsiInPlace(out);
    return out;
}

char32_t ansiToUnicode(uint8_t c)
{
    if (c >= 0x80 && c < 0xA0)
        return kHigh[c - 0x80];
    return c;
}

uint8_t unicodeToAnsi(char32_t cp, uint8_t replacement)
{
    // Code points 0x80 to 0x9F are left to the search: U+0081 is found in the table and maps to
    // itself, while U+0080 is not and yields the replacement, because byte 0x80 is the euro sign.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return static_cast<uint8_t>(cp);
    for (int i = 0; i < 32; ++i) {
        if (kHigh[i] == cp)
            return static_cast<uint8_t>(0x80 + i);
    }
    return replacement;
}

const char16_t *oem850HighHalf()
{
    // Index it with byte - 0x80. The table is static, so the pointer stays valid for the whole
    // run; there is no terminator, so callers must keep to the 128 entries.
    static constexpr std::array<char16_t, 128> table = {
        0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
        0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
        0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
        0x00BA, 0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
        0x2524, 0x00C1, 0x00C2, 0x00C0, 0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510, 0x2514,
        0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
        0x256C, 0x00A4, 0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE, 0x00CF, 0x2518, 0x250C,
        0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580, 0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,
        0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4, 0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6,
        0x00A7, 0x00F7, 0x00B8, 0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,
    };
    return table.data();
}

} // namespace rt
