// Text functions. Case goes through the ANSI byte tables so the program and the index
// keys of the storage engine agree on every letter.
#include "platform/runtime/strings.h"

#include "platform/runtime/ansi.h"

namespace rt {

namespace {

// Each character goes to its ANSI byte, through Fold and back. It is always one for one, so the
// length of the text never changes.
template <uint8_t (*Fold)(uint8_t)> QString foldCase(const QString &text)
{
    QString out = text;
    QChar *p = out.data(); // detaches once
    for (qsizetype i = 0; i < out.size(); ++i) {
        const char16_t u = p[i].unicode();
        uint8_t b;
        // In these two ranges the Unicode value equals the Windows-1252 byte. Others, such as Œ,
        // need the lookup.
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            b = static_cast<uint8_t>(u);
        } else {
            b = unicodeToAnsi(u, 0);
            // 0 is the fallback for a character without a byte. A real NUL took the branch above,
            // so the two cannot be confused.
            if (b == 0)
                continue;
        }
        const uint8_t f = Fold(b);
        // The way back needs the table too, because a folded byte may lie outside Latin-1: ÿ is
        // byte FF, but its capital Ÿ is byte 9F and U+0178.
        if (f != b)
            p[i] = QChar(static_cast<char16_t>(ansiToUnicode(f)));
    }
    return out;
}

// Letters in collating order; the pairs are capital and small, accents after the plain letter.
constexpr const char *kLetterOrder[] = {
    "Aa",       "\xC0\xE0", "\xC1\xE1", "\xC2\xE2", "\xC3\xE3", "\xC4\xE4", "\xC5\xE5", "\xC6\xE6", "Bb",
    "Cc",       "\xC7\xE7", "Dd",       "\xD0\xF0", "Ee",       "\xC8\xE8", "\xC9\xE9", "\xCA\xEA", "\xCB\xEB",
    "Ff",       "Gg",       "Hh",       "Ii",       "\xCC\xEC", "\xCD\xED", "\xCE\xEE", "\xCF\xEF", "Jj",
    "Kk",       "Ll",       "Mm",       "Nn",       "\xD1\xF1", "Oo",       "\xD2\xF2", "\xD3\xF3", "\xD4\xF4",
    "\xD5\xF5", "\xD6\xF6", "\xD8\xF8", "\x8C\x9C", "Pp",       "Qq",       "Rr",       "Ss",       "\x8A\x9A",
    "\xDF",     "Tt",       "\xDE\xFE", "Uu",       "\xD9\xF9", "\xDA\xFA", "\xDB\xFB", "\xDC\xFC", "Vv",
    "Ww",       "Xx",       "Yy",       "\xDD\xFD", "\x9F\xFF", "Zz",       "\x8E\x9E",
};

// Gives each of the 256 bytes its own weight from 0 to 255 in the order of placing. Controls and
// blank take 0 to 32, ASCII punctuation 33 to 65, digits 66 to 75, then come the other symbols and
// last the letters. The steps must together reach every byte, since the weight array has no
// initial values.
struct CollationTable
{
    uint16_t weight[256];
    CollationTable()
    {
        bool placed[256] = {};
        uint16_t next = 0;
        // The first placing of a byte counts; a repeated one changes nothing and uses up no
        // weight.
        const auto place = [&](uint8_t c) {
            if (!placed[c]) {
                weight[c] = next++;
                placed[c] = true;
            }
        };
        for (int c = 0; c <= 32; ++c)
            place(static_cast<uint8_t>(c));
        for (int c = 33; c < 128; ++c) {
            const bool alnum = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
            if (!alnum)
                place(static_cast<uint8_t>(c));
        }
        for (int c = '0'; c <= '9'; ++c)
            place(static_cast<uint8_t>(c));
        // Symbols of the upper half that are not letters come before the letters too.
        bool letter[256] = {};
        // The letters are marked before any is placed, so that the next loop can pass over the
        // accented ones and leave them for the end.
        for (const char *group : kLetterOrder) {
            for (const char *p = group; *p; ++p)
                letter[static_cast<uint8_t>(*p)] = true;
        }
        for (int c = 128; c < 256; ++c) {
            if (!letter[c])
                place(static_cast<uint8_t>(c));
        }
        // Capital and small letter get neighbouring but different weights, so the comparison tells
        // them apart.
        for (const char *group : kLetterOrder) {
            for (const char *p = group; *p; ++p)
                place(static_cast<uint8_t>(*p));
        }
    }
};

const CollationTable &collation()
{
    // Built on the first call and only read afterwards.
    static const CollationTable table;
    return table;
}

// The weight of one character; characters outside the code page follow all 256 weights.
uint32_t collationWeight(char16_t u)
{
    uint8_t b;
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
        b = static_cast<uint8_t>(u);
    } else {
        b = unicodeToAnsi(u, 0);
        // Byte weights end at 255, so 256 plus the code unit sorts behind all of them. The 32-bit
        // result keeps the sum from wrapping.
        if (b == 0)
            return 256u + u;
    }
    return collation().weight[b];
}

} // namespace

// The first differing weight decides and there is no second pass for case: "Ab" sorts before "aa",
// because A comes before a.
int compareCollated(const QString &a, const QString &b)
{
    const qsizetype n = a.size() < b.size() ? a.size() : b.size();
    for (qsizetype i = 0; i < n; ++i) {
        const uint32_t wa = collationWeight(a[i].unicode());
        const uint32_t wb = collationWeight(b[i].unicode());
        if (wa != wb)
            return wa < wb ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

QString UPPER(const QString &text)
{
    return foldCase<upperAnsiByte>(text);
}
QString LOWER(const QString &text)
{
    return foldCase<lowerAnsiByte>(text);
}

// A text without trailing blanks is returned as it is, which shares its data instead of copying
// it.
QString RTRIM(const QString &text)
{
    qsizetype n = text.size();
    while (n > 0 && text[n - 1] == QLatin1Char(' '))
        --n;
    return n == text.size() ? text : text.left(n);
}

QString TRIM(const QString &text)
{
    return RTRIM(text);
}

QString LTRIM(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == QLatin1Char(' '))
        ++i;
    return i == 0 ? text : text.mid(i);
}

QString ALLTRIM(const QString &text)
{
    return LTRIM(RTRIM(text));
}

QString LEFT(const QString &text, int count)
{
    // The check is needed because QString::left returns the whole text for a negative count; right
    // does the same.
    if (count <= 0)
        return QString();
    return text.left(count);
}

QString RIGHT(const QString &text, int count)
{
    if (count <= 0)
        return QString();
    return text.right(count);
}

// The start is turned into a 0-based index. For "HELLO", -2 gives 5 - 2 = 3 and so "LO", while -9
// would fall before the text and is raised to 0.
QString SUBSTR(const QString &text, int start, int count)
{
    const qsizetype len = text.size();
    qsizetype from;
    if (start > 0)
        from = start - 1;
    else if (start == 0)
        from = 0;
    else
        from = len + start < 0 ? 0 : len + start;
    if (from >= len)
        return QString();
    // Only a negative count means the rest; a count of 0 gives an empty text.
    if (count < 0)
        return text.mid(from);
    return text.mid(from, count);
}

int AT(const QString &needle, const QString &haystack)
{
    // indexOf finds an empty needle at index 0, which would come out as position 1.
    if (needle.isEmpty())
        return 0;
    // An absent needle gives -1, and adding 1 turns that into the 0 callers expect.
    return static_cast<int>(haystack.indexOf(needle)) + 1;
}

QString PADR(const QString &text, int length, QChar fill)
{
    if (length <= 0)
        return QString();
    if (text.size() >= length)
        return text.left(length);
    return text + QString(length - text.size(), fill);
}

QString PADL(const QString &text, int length, QChar fill)
{
    if (length <= 0)
        return QString();
    // The cut keeps the beginning although the padding goes on the left: PADL("12345", 3) gives
    // "123".
    if (text.size() >= length)
        return text.left(length);
    return QString(length - text.size(), fill) + text;
}

QString REPLICATE(const QString &text, int count)
{
    if (count <= 0)
        return QString();
    return text.repeated(count);
}

QString SPACE(int count)
{
    return REPLICATE(QStringLiteral(" "), count);
}

} // namespace rt
