// Windows-1252 bytes <-> QString and the byte case tables the storage engine keys with.
#include "platform/runtime/cp1252.h"

#include "qstring_print.h"

#include <gtest/gtest.h>

using namespace rt;

namespace {

// The conversions are checked in both directions, first over all 256 byte values and then on
// chosen characters, and the case functions are checked directly on bytes. toAnsi reports a loss
// through its optional flag, and isAnsi answers the same question without converting.
TEST(Cp1252Test, RoundTripsEveryByte)
{
    std::string all;
    for (int i = 0; i < 256; ++i)
        all += static_cast<char>(i);
    const QString text = fromAnsi(all);
    // Each byte must give exactly one QChar, also the zero byte and bytes that Windows-1252 leaves
    // unassigned, such as 0x81.
    ASSERT_EQ(text.size(), 256);
    bool ok = true;
    EXPECT_EQ(toAnsi(text, &ok), all);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(isAnsi(text));
}

TEST(Cp1252Test, KnownCharacters)
{
    const struct
    {
        const char *bytes;
        const char *utf8;
    } cases[] = {
        {"\xE4\xF6\xFC\xDF", "äöüß"}, {"\xC4\xD6\xDC", "ÄÖÜ"}, {"\x80", "€"},
        {"\x84\x93", "„“"},           {"\x96\x97", "–—"},      {"abc", "abc"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(fromAnsi(c.bytes), QString::fromUtf8(c.utf8)) << c.utf8;
        EXPECT_EQ(toAnsi(QString::fromUtf8(c.utf8)), std::string(c.bytes)) << c.utf8;
    }
}

TEST(Cp1252Test, UnmappableCharactersAreReported)
{
    bool ok = true;
    // Each character without a byte becomes one question mark, while ó maps to 0xF3. The literal
    // is split there because the d would otherwise be read as part of the hex escape.
    EXPECT_EQ(toAnsi(QString::fromUtf8("Łódź"), &ok), std::string("?\xF3"
                                                                  "d?"));
    EXPECT_FALSE(ok);
    EXPECT_FALSE(isAnsi(QString::fromUtf8("Ω")));
    EXPECT_TRUE(isAnsi(QString::fromUtf8("Müller €")));
}

TEST(Cp1252Test, UpperAnsiOnBytes)
{
    // The distance between the cases is not constant: 0xFC becomes 0xDC, but 0x9A becomes 0x8A and
    // 0xFF becomes 0x9F.
    const struct
    {
        const char *in;
        const char *upper;
    } cases[] = {
        {"m\xFCller", "M\xDCLLER"}, // müller
        {"stra\xDF"
         "e",
         "STRA\xDF"
         "E"}, // ß stays
        {"\x9A\x9C\x9E\xFF", "\x8A\x8C\x8E\x9F"},
        {"\xF7\xB5", "\xF7\xB5"}, // ÷ and µ stay
        {"abc 123", "ABC 123"},
        {"", ""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(upperAnsi(c.in), std::string(c.upper)) << c.in;
        // Raising a text first must not change its lower form, so both spellings lead to the same
        // folded text.
        EXPECT_EQ(lowerAnsi(upperAnsi(c.in)), lowerAnsi(c.in)) << c.in;
    }
    EXPECT_EQ(lowerAnsi("M\xDCLLER"), std::string("m\xFCller"));
    std::string buf = "\xE4pfel";
    upperAnsiInPlace(buf);
    EXPECT_EQ(buf, std::string("\xC4PFEL"));
}

} // namespace
