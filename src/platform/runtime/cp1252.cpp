// Conversions between QString and Windows-1252 through the tables of ansi.cpp.
#include "platform/runtime/cp1252.h"

namespace rt {

QString fromAnsi(std::string_view bytes)
{
    QString out(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    QChar *p = out.data();
    for (size_t i = 0; i < bytes.size(); ++i)
        p[i] = QChar(static_cast<char16_t>(ansiToUnicode(static_cast<uint8_t>(bytes[i]))));
    return out;
}

std::string toAnsi(const QString &text, bool *ok)
{
    // One byte per UTF-16 unit, so indexes in the text and the result match.
    std::string out(static_cast<size_t>(text.size()), '\0');
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        uint8_t b;
        // ASCII and 0xA0 to 0xFF have the same number in both sets, so the table is asked just for
        // the rest, such as the euro sign U+20AC.
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            b = static_cast<uint8_t>(u);
        } else {
            // The fallback 0 can mean "no byte" because U+0000 itself took the branch above.
            b = unicodeToAnsi(u, 0);
            if (b == 0) {
                b = '?';
                if (ok)
                    *ok = false;
            }
        }
        out[static_cast<size_t>(i)] = static_cast<char>(b);
    }
    return out;
}

bool isAnsi(const QString &text)
{
    bool ok = true;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // The same split as in toAnsi, so true here means toAnsi leaves *ok untouched.
        if (u >= 0x80 && (u < 0xA0 || u > 0xFF) && unicodeToAnsi(u, 0) == 0) {
            ok = false;
            break;
        }
    }
    return ok;
}

} // namespace rt
