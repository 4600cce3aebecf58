// Text functions. Case goes through the ANSI byte tables so the program and the index
// keys of the storage engine agree on every letter.
#include "platform/runtime/strings.h"

#include "platform/runtime/ansi.h"

namespace rt {

namespace {

template <uint8_t (*Fold)(uint8_t)>
QString foldCase(const QString &text)
{
    QString out = text;
    QChar *p = out.data(); // detaches once
    for (qsizetype i = 0; i < out.size(); ++i) {
        const char16_t u = p[i].unicode();
        uint8_t b;
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            b = static_cast<uint8_t>(u);
        } else {
            b = unicodeToAnsi(u, 0);
            if (b == 0)
                continue;
        }
        const uint8_t f = Fold(b);
        if (f != b)
            p[i] = QChar(static_cast<char16_t>(ansiToUnicode(f)));
    }
    return out;
}

} // namespace

QString UPPER(const QString &text) { return foldCase<upperAnsiByte>(text); }
QString LOWER(const QString &text) { return foldCase<lowerAnsiByte>(text); }

QString RTRIM(const QString &text)
{
    qsizetype n = text.size();
    while (n > 0 && text[n - 1] == QLatin1Char(' '))
        --n;
    return n == text.size() ? text : text.left(n);
}

QString TRIM(const QString &text) { return RTRIM(text); }

QString LTRIM(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == QLatin1Char(' '))
        ++i;
    return i == 0 ? text : text.mid(i);
}

QString ALLTRIM(const QString &text) { return LTRIM(RTRIM(text)); }

QString LEFT(const QString &text, int count)
{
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
    if (count < 0)
        return text.mid(from);
    return text.mid(from, count);
}

int AT(const QString &needle, const QString &haystack)
{
    if (needle.isEmpty())
        return 0;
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

QString SPACE(int count) { return REPLICATE(QStringLiteral(" "), count); }

} // namespace rt
