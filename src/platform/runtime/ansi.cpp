// Case tables for Windows-1252, built once at compile time.
#include "platform/runtime/ansi.h"

#include <array>

namespace rt {

namespace {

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
        for (int i = 0; i < 256; ++i) {
            upper[i] = static_cast<uint8_t>(i);
            lower[i] = static_cast<uint8_t>(i);
        }
        for (int c = 'a'; c <= 'z'; ++c) {
            upper[c] = static_cast<uint8_t>(c - 32);
            lower[c - 32] = static_cast<uint8_t>(c);
        }
        for (int c = 0xE0; c <= 0xFE; ++c) {
            if (c == 0xF7) // ÷ against ×
                continue;
            upper[c] = static_cast<uint8_t>(c - 32);
            lower[c - 32] = static_cast<uint8_t>(c);
        }
        const int pairs[][2] = {{0x9A, 0x8A}, {0x9C, 0x8C}, {0x9E, 0x8E}, {0xFF, 0x9F}};
        for (const auto &p : pairs) {
            upper[p[0]] = static_cast<uint8_t>(p[1]);
            lower[p[1]] = static_cast<uint8_t>(p[0]);
        }
    }
};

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
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return static_cast<uint8_t>(cp);
    for (int i = 0; i < 32; ++i) {
        if (kHigh[i] == cp)
            return static_cast<uint8_t>(0x80 + i);
    }
    return replacement;
}

} // namespace rt
