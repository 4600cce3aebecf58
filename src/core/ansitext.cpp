// ANSI and OEM text over the run-time's Windows-1252 byte tables.
#include "core/ansitext.h"

#include "platform/runtime/ansi.h"
#include "platform/runtime/strings.h"

#include <QList>

#include <array>

namespace {

constexpr uint8_t kNoByte = 0; // NUL is never a letter, so it marks "no ANSI byte"

// The ANSI byte of a character, or kNoByte.
uint8_t ansiByteOf(char32_t cp)
{
    if (cp == 0)
        return kNoByte;
    return rt::unicodeToAnsi(cp, kNoByte);
}

} // namespace

QString ansiProper(const QString &text)
{
    // Lowering the whole text first means only word starts need changing below.
    QString out = rt::LOWER(text);
    bool wordStart = true;
    for (QChar &ch : out) {
        if (!ch.isLetterOrNumber()) {
            wordStart = true;
            continue;
        }
        if (wordStart && ch.isLetter()) {
            const uint8_t b = ansiByteOf(ch.unicode());
            // A first letter without an ANSI byte stays small, as there is no byte to raise.
            if (b != kNoByte)
                ch = QChar(static_cast<char16_t>(rt::ansiToUnicode(rt::upperAnsiByte(b))));
        }
        // A digit also ends the word start, so "3abc" keeps its small "a".
        wordStart = false;
    }
    return out;
}

QString oemToAnsi(const QString &text)
{
    QString out = text;
    for (QChar &ch : out) {
        const uint8_t b = ansiByteOf(ch.unicode());
        // Both code pages agree below 0x80, and kNoByte falls there too, so such characters stay
        // untouched.
        if (b >= 0x80)
            ch = QChar(rt::oem850HighHalf()[b - 0x80]);
    }
    return out;
}

QString ansiToOem(const QString &text)
{
    QString out;
    out.reserve(text.size());
    // Going by whole code points makes a character outside the 16-bit range one "?", not two.
    for (char32_t cp : text.toUcs4()) {
        if (cp < 0x80) {
            out.append(QChar(static_cast<char16_t>(cp)));
            continue;
        }
        uint8_t oem = '?';
        const char16_t *oem850 = rt::oem850HighHalf();
        // The table index gives the byte: "ä" is found at 4, so the byte is 0x84, which is then
        // shown as its ANSI character "„".
        for (size_t i = 0; i < 128; ++i) {
            if (oem850[i] == cp) {
                oem = static_cast<uint8_t>(0x80 + i);
                break;
            }
        }
        out.append(QChar(static_cast<char16_t>(rt::ansiToUnicode(oem))));
    }
    return out;
}
