// One settings file held as its lines, read and edited by the rules of the Windows profile
// functions: "[section]" lines open sections, "key=value" lines follow; sections and keys
// are found without regard to letter case and surrounding blanks; values come back without
// surrounding blanks; lines starting with ";" are comments. Only the first section of a
// name counts, and within it the first key of a name.
// Edits keep every other line as it was (unknown sections, keys, comments, blank lines).
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

class ProfileDocument
{
public:
    enum class Encoding { Ansi, Utf8 };

    ProfileDocument() = default;
    // Lines end at CR LF, LF or CR. A UTF-8 byte order mark, or non-ASCII bytes that form
    // valid UTF-8 (a file edited with a Linux editor), read as UTF-8; all else as
    // Windows-1252.
    static ProfileDocument fromBytes(const QByteArray &bytes);
    // The file bytes: every line ends with CR LF. Windows-1252 without a byte order mark
    // when every character has a byte there; a document read as UTF-8 that holds others
    // stays UTF-8 (with its mark, if it had one), so nothing is lost. Nothing for an ANSI
    // document that holds such characters.
    std::optional<QByteArray> toBytes() const;

    // The value (blanks around it removed), or nothing when section or key is missing.
    std::optional<QString> value(const QString &section, const QString &key) const;
    // The key names of the section in file order, as they are spelled in the file; a line
    // without "=" counts as a key with an empty value. Empty for a missing section.
    QStringList keys(const QString &section) const;
    bool hasSection(const QString &section) const;

    // Replaces the key's value (the key keeps its spelling) or adds "key=value" after the
    // section's last non-blank line; a missing section is appended at the end.
    void setValue(const QString &section, const QString &key, const QString &value);
    // Removes every line of the key in the section. Returns false when there was none.
    bool removeKey(const QString &section, const QString &key);
    // Removes every section of that name with all its lines (a last section also takes the
    // blank lines before it). False when there was none.
    bool removeSection(const QString &section);

    const QStringList &lines() const { return m_lines; }
    Encoding encoding() const { return m_encoding; }

private:
    struct Range
    {
        qsizetype header = -1; // index of the "[section]" line
        qsizetype end = -1;    // one past the section's last line
    };
    std::optional<Range> findSection(const QString &section, qsizetype from = 0) const;
    qsizetype findKey(const Range &range, const QString &key) const;

    QStringList m_lines;
    Encoding m_encoding = Encoding::Ansi;
    bool m_utf8Mark = false;
};
