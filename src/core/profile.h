// Profile functions over a settings file given by its path, in place of the Windows
// private-profile functions: reads never fail (a missing or unreadable file reads as an
// empty one); a write re-reads the file, changes one key or section and replaces the file
// atomically (QSaveFile), so a crash never leaves half a file and other lines stay.
// An existing file is found without regard to the letter case of its name (Mitglied.ini
// serves for MITGLIED.INI); a new one is created with the spelling given.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

// The outcome of a write; `error` is a whole German sentence for the user.
struct ProfileWrite
{
    bool ok = true;
    QString error;
};

// The path of the existing file that `path` names, allowing another letter case of the
// file name; `path` itself when there is none.
QString resolveProfilePath(const QString &path);

// GetPrivateProfileString: the value, cut to bufferSize - 1 characters; when the key is
// missing, `defaultText` without trailing blanks (cut likewise).
QString readProfileString(const QString &path, const QString &section, const QString &key, const QString &defaultText,
                          int bufferSize);
// GetPrivateProfileInt: the whole number the value begins with (optional sign, decimal
// digits, limited to the int range); `defaultValue` when the key is missing or empty,
// 0 when the value does not begin with a number.
int readProfileInt(const QString &path, const QString &section, const QString &key, int defaultValue);
// The key names of a section in file order; empty for a missing section or file.
QStringList readProfileKeys(const QString &path, const QString &section);

// WritePrivateProfileString: key and value given write the value (creating file, section
// and key as needed); no value removes the key; no key removes the section with all its
// keys. A name or value with a line break, or a key with "=", is refused; so is a value
// the file's code page cannot hold. On failure the file is unchanged.
ProfileWrite writeProfileString(const QString &path, const QString &section, const std::optional<QString> &key,
                                const std::optional<QString> &value);
// Writes several keys of one section in one replacement of the file: all or none.
ProfileWrite writeProfileStrings(const QString &path, const QString &section,
                                 const QList<std::pair<QString, QString>> &entries);
// Creates the file empty, or empties an existing one.
ProfileWrite createEmptyProfile(const QString &path);
