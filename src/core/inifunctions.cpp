// USUAL2LOGIC, PSZ2ARRAY, CRYPT and DECRYPT.
#include "core/inifunctions.h"

#include "platform/runtime/ansi.h"
#include "platform/runtime/strings.h"

#include <array>

namespace {

// The ANSI bytes CRYPT permutes: "!" to "~" and 0x80 to 0xFF without the five unassigned
// bytes and the no-break space. Blank, DEL and control bytes are left out on purpose.
constexpr bool inAlphabet(int b)
{
    if (b >= 0x21 && b <= 0x7E)
        return true;
    if (b < 0x80)
        return false;
    return b != 0x81 && b != 0x8D && b != 0x8F && b != 0x90 && b != 0x9D && b != 0xA0;
}

// Two-way table built at compile time: index gives the place of a byte in the alphabet, or -1
// outside it, and bytes gives the byte at a place.
struct Alphabet
{
    std::array<uint8_t, 256> bytes{};
    std::array<int, 256> index{};
    int size = 0;
    constexpr Alphabet()
    {
        for (int b = 0; b < 256; ++b) {
            index[b] = -1;
            if (inAlphabet(b)) {
                index[b] = size;
                bytes[size++] = static_cast<uint8_t>(b);
            }
        }
    }
};
constexpr Alphabet kAlphabet;
// 94 bytes from 0x21 to 0x7E plus 122 of the 128 upper ones. The size is the modulus of the shift,
// so another size would make texts already stored decrypt wrongly.
static_assert(kAlphabet.size == 216, "printable ANSI range");

int addend(qsizetype position)
{
    return static_cast<int>((position * 7 + 3) % kAlphabet.size);
}

// Direction 1 scrambles and -1 restores. "A" in first place has index 32, the addend is 10, and
// index 42 is "K". Characters left alone still count as positions, so both directions use the same
// addends.
QString shift(const QString &text, int direction)
{
    QString out = text;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const char16_t cp = out[i].unicode();
        const uint8_t b = cp == 0 ? 0 : rt::unicodeToAnsi(cp, 0);
        const int at = b == 0 ? -1 : kAlphabet.index[b];
        if (at < 0)
            continue;
        // The remainder of a negative number is negative in C++, so the size is added before the
        // second remainder: index 3 less 10 gives -7, then 209.
        const int moved = ((at + direction * addend(i + 1)) % kAlphabet.size + kAlphabet.size) % kAlphabet.size;
        out[i] = QChar(static_cast<char16_t>(rt::ansiToUnicode(kAlphabet.bytes[moved])));
    }
    return out;
}

} // namespace

bool USUAL2LOGIC(const rt::Value &value)
{
    if (value.isLogic())
        return value.toLogic();
    if (value.isNumber())
        return value.toNumber() == rt::Decimal(1);
    if (!value.isString())
        return false;
    static const QStringList kTrueWords{"ein", "on", "ja", "yes", "true", "j", "y", "1"};
    return kTrueWords.contains(rt::LOWER(value.toString()));
}

QStringList PSZ2ARRAY(const QString &buffer)
{
    QStringList texts;
    qsizetype pos = 0;
    while (pos < buffer.size()) {
        qsizetype zero = buffer.indexOf(QChar(0), pos);
        // A last text without a closing zero runs to the end of the buffer.
        if (zero < 0)
            zero = buffer.size();
        // Two zeros in a row end the list: "a", 0, "bc", 0, 0 gives "a" and "bc".
        if (zero == pos)
            break;
        texts.append(buffer.mid(pos, zero - pos));
        pos = zero + 1;
    }
    return texts;
}

QString CRYPT(const QString &text)
{
    return shift(text, 1);
}

QString DECRYPT(const QString &text)
{
    return shift(text, -1);
}
