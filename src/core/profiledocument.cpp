// Profile-file lines: classification, lookup and edits.
#include "core/profiledocument.h"

#include "platform/runtime/cp1252.h"
#include "platform/runtime/strings.h"

#include <QStringDecoder>

namespace {

// fromBytes cuts this mark off before decoding, so toBytes has to put it back itself.
const QByteArray kUtf8Mark("\xEF\xBB\xBF", 3);

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

QStringView trimmed(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

// Compares trimmed, upper-cased copies, so " Druck" and "DRUCK " are the same name, while the
// spelling in the file stays untouched.
bool sameName(QStringView a, QStringView b)
{
    return rt::UPPER(trimmed(a).toString()) == rt::UPPER(trimmed(b).toString());
}

enum class Kind { Blank, Comment, Section, Entry };

// The views point into the text given to classify. A Line must not outlive that text, nor be read
// after its line in the document was replaced or removed.
struct Line
{
    Kind kind = Kind::Blank;
    QStringView name;  // section or key name, trimmed
    QStringView value; // entry value, trimmed
};

// Decides by the first character after trimming, so an indented ";" still opens a comment and an
// indented "[" a section.
Line classify(const QString &text)
{
    const QStringView line = trimmed(text);
    if (line.isEmpty())
        return {Kind::Blank, {}, {}};
    if (line.startsWith(QLatin1Char(';')))
        return {Kind::Comment, {}, {}};
    if (line.startsWith(QLatin1Char('['))) {
        // The last bracket closes the name: "[a]b]" names "a]b", and text after it is ignored.
        // Without a closing bracket the line is read as an entry, so "[a=1" has the key "[a".
        const qsizetype close = line.lastIndexOf(QLatin1Char(']'));
        if (close > 0)
            return {Kind::Section, trimmed(line.mid(1, close - 1)), {}};
    }
    // The first "=" splits the line, so a value may hold more of them: "a = b = c" gives the name
    // "a" and the value "b = c".
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0)
        return {Kind::Entry, line, {}};
    const QStringView name = trimmed(line.left(eq));
    if (name.isEmpty())
        return {Kind::Comment, {}, {}}; // "=value" names no key
    return {Kind::Entry, name, trimmed(line.mid(eq + 1))};
}

// A line end closes a line instead of opening the next one: "a\r\n" and "a" both give one line,
// "a\n\nb" gives "a", an empty line and "b".
QStringList splitLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        lines.append(text.mid(start, i - start));
        // CR LF is one line end; without this step the LF would add an empty line after each line.
        if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

bool hasHighBytes(const QByteArray &bytes)
{
    for (char c : bytes) {
        // Where char is signed, bytes from 0x80 up are negative, so the comparison needs the cast.
        if (static_cast<unsigned char>(c) >= 0x80)
            return true;
    }
    return false;
}

} // namespace

ProfileDocument ProfileDocument::fromBytes(const QByteArray &bytes)
{
    ProfileDocument doc;
    QString text;
    if (bytes.startsWith(kUtf8Mark)) {
        doc.m_encoding = Encoding::Utf8;
        doc.m_utf8Mark = true;
        text = QString::fromUtf8(bytes.mid(kUtf8Mark.size()));
    } else if (hasHighBytes(bytes)) {
        QStringDecoder decoder(QStringDecoder::Utf8);
        // The decoder does its work on conversion to QString, so hasError can be asked only after
        // this line.
        const QString utf8 = decoder(bytes);
        if (!decoder.hasError()) {
            doc.m_encoding = Encoding::Utf8;
            text = utf8;
        } else {
            // For example, the byte FC followed by a letter is not valid UTF-8 and is read as
            // Windows-1252.
            text = rt::fromAnsi(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
        }
    } else {
        // Pure ASCII reads the same either way and leaves the encoding at Ansi, so toBytes later
        // refuses characters outside Windows-1252 for such a document.
        text = rt::fromAnsi(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
    }
    doc.m_lines = splitLines(text);
    return doc;
}

std::optional<QByteArray> ProfileDocument::toBytes() const
{
    QString text;
    for (const QString &line : m_lines) {
        text += line;
        text += QLatin1String("\r\n");
    }
    bool lossless = true;
    const std::string ansi = rt::toAnsi(text, &lossless);
    if (lossless)
        return QByteArray(ansi.data(), static_cast<qsizetype>(ansi.size()));
    if (m_encoding != Encoding::Utf8)
        return std::nullopt;
    return (m_utf8Mark ? kUtf8Mark : QByteArray()) + text.toUtf8();
}

// Searches from line `from` on, which lets removeSection continue behind a removed section; the
// other callers start at 0 and so get the first section of the name.
std::optional<ProfileDocument::Range> ProfileDocument::findSection(const QString &section, qsizetype from) const
{
    for (qsizetype i = from; i < m_lines.size(); ++i) {
        const Line line = classify(m_lines[i]);
        if (line.kind != Kind::Section || !sameName(line.name, section))
            continue;
        // The range runs up to the next header of whatever name, blank lines included: in "[A]",
        // "x=1", "", "[B]" section A is header 0, end 3.
        Range range{i, i + 1};
        while (range.end < m_lines.size() && classify(m_lines[range.end]).kind != Kind::Section)
            ++range.end;
        return range;
    }
    return std::nullopt;
}

qsizetype ProfileDocument::findKey(const Range &range, const QString &key) const
{
    for (qsizetype i = range.header + 1; i < range.end; ++i) {
        const Line line = classify(m_lines[i]);
        if (line.kind == Kind::Entry && sameName(line.name, key))
            return i;
    }
    return -1;
}

std::optional<QString> ProfileDocument::value(const QString &section, const QString &key) const
{
    const auto range = findSection(section);
    if (!range || trimmed(key).isEmpty())
        return std::nullopt;
    const qsizetype at = findKey(*range, key);
    if (at < 0)
        return std::nullopt;
    return classify(m_lines[at]).value.toString();
}

QStringList ProfileDocument::keys(const QString &section) const
{
    QStringList names;
    const auto range = findSection(section);
    if (!range)
        return names;
    for (qsizetype i = range->header + 1; i < range->end; ++i) {
        const Line line = classify(m_lines[i]);
        if (line.kind == Kind::Entry)
            names.append(line.name.toString());
    }
    return names;
}

bool ProfileDocument::hasSection(const QString &section) const
{
    return findSection(section).has_value();
}

void ProfileDocument::setValue(const QString &section, const QString &key, const QString &value)
{
    const auto range = findSection(section);
    if (!range) {
        if (!m_lines.isEmpty() && classify(m_lines.last()).kind != Kind::Blank)
            m_lines.append(QString());
        m_lines.append(QLatin1Char('[') + trimmed(section).toString() + QLatin1Char(']'));
        m_lines.append(trimmed(key).toString() + QLatin1Char('=') + value);
        return;
    }
    const qsizetype at = findKey(*range, key);
    if (at >= 0) {
        // The line is rebuilt from key and value, so blanks around "=" go: "Key = 1" becomes
        // "Key=2". Only the first line of the key changes, the one that value reads.
        m_lines[at] = classify(m_lines[at]).name.toString() + QLatin1Char('=') + value;
        return;
    }
    // Steps back over the blank lines that close the section, so the new key joins the others and
    // the gap before the next header stays. With "[A]", "x=1", "", "[B]" the index goes from 3 to
    // 2. It stops right below the header when the section holds only blank lines.
    qsizetype insertAt = range->end;
    while (insertAt > range->header + 1 && classify(m_lines[insertAt - 1]).kind == Kind::Blank)
        --insertAt;
    m_lines.insert(insertAt, trimmed(key).toString() + QLatin1Char('=') + value);
}

bool ProfileDocument::removeKey(const QString &section, const QString &key)
{
    const auto range = findSection(section);
    if (!range)
        return false;
    bool removed = false;
    // Runs backwards so that removing a line does not shift those still to be visited. All
    // duplicates must go, or the next one would become the key's value.
    for (qsizetype i = range->end - 1; i > range->header; --i) {
        const Line line = classify(m_lines[i]);
        if (line.kind == Kind::Entry && sameName(line.name, key)) {
            m_lines.removeAt(i);
            removed = true;
        }
    }
    return removed;
}

bool ProfileDocument::removeSection(const QString &section)
{
    bool removed = false;
    qsizetype from = 0;
    // Repeats because a second section of the same name would otherwise become the first and bring
    // old keys back.
    while (const auto range = findSection(section, from)) {
        qsizetype begin = range->header;
        // The blank line that separated a last section goes with it.
        if (range->end == m_lines.size()) {
            while (begin > 0 && classify(m_lines[begin - 1]).kind == Kind::Blank)
                --begin;
        }
        m_lines.remove(begin, range->end - begin);
        // The lines behind the removed range have moved up to `begin`, so the search goes on there
        // without skipping one.
        from = begin;
        removed = true;
    }
    return removed;
}
