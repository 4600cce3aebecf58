// INIFILESPEC and WININIFILESPEC: the plain settings-file pair. Texts and whole numbers by
// section and key, a section with its values, deleting entries and sections, an empty
// file. The start-up makes MITGLIEDINI (over MITGLIED.INI) and WININI of these classes.
// WIN.INI does not exist on Linux: WININIFILESPEC works on the file path it is given
// (the start-up puts it beside MITGLIED.INI).
#pragma once

#include "core/inifilebase.h"

#include <QList>
#include <QString>

#include <optional>

// One key of a section with its value.
struct IniEntry
{
    QString key;
    QString value;
    friend bool operator==(const IniEntry &, const IniEntry &) = default;
};

class INIFILESPEC : public IniFileBase
{
public:
    static constexpr int kValueBuffer = 1024;
    static constexpr int kKeyListBuffer = 1024;

    INIFILESPEC() = default;
    explicit INIFILESPEC(const QString &fileName) { INIT(fileName); }

    // Takes the name unchanged (no extension is added) and completes it to a full path.
    INIFILESPEC &INIT(const QString &fileName);
    // Creates the file empty, or empties it; leaves a file named WIN.* alone.
    INIFILESPEC &CREATE();

    // The whole number the value begins with; 0 when the key is missing or the value does
    // not begin with a number.
    int GETINT(const QString &section, const QString &key) const;
    // The value without surrounding blanks, at most 1023 characters; "" for a missing key.
    QString GETSTRING(const QString &section, const QString &key) const;
    QString GETSTRINGUPPER(const QString &section, const QString &key) const;
    // {key, value} per key in file order; only keys whose names fit the 1024-byte key list
    // whole. Empty for a missing or empty section.
    QList<IniEntry> GETSECTION(const QString &section) const;

    INIFILESPEC &WRITEINT(const QString &section, const QString &key, long long number);
    INIFILESPEC &WRITESTRING(const QString &section, const QString &key, const QString &value);
    INIFILESPEC &DELETEENTRY(const QString &section, const QString &key);
    INIFILESPEC &DELETESECTION(const QString &section);

private:
    // The profile write: no value removes the key; no key removes the section.
    INIFILESPEC &writeEntry(const QString &section, const std::optional<QString> &key,
                            const std::optional<QString> &value);
};

class WININIFILESPEC : public INIFILESPEC
{
public:
    WININIFILESPEC() = default;
    // REQUIRES: the path of the file that stands for WIN.INI.
    explicit WININIFILESPEC(const QString &winIniPath) { INIT(winIniPath); }
    WININIFILESPEC &INIT(const QString &winIniPath);
};
