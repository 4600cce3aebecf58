// INIFILE and WININIFILE: the fuller settings-file pair. Besides texts and numbers they
// read and write logic values, texts in capitals, in proper-name capitalisation, in the
// OEM code page and scrambled, read a directory path, and list a section's key names.
// WIN.INI does not exist on Linux: WININIFILE works on the file path it is given.
#pragma once

#include "core/inifilebase.h"

#include <QString>
#include <QStringList>

#include <optional>

// A directory as a settings value holds it, ready to put a file name after: its own letter
// case, "\" and "/" both turned into "/", a closing "/" added when missing. Empty stays
// empty. For callers that read a directory with GETSTRING (GETSTRINGUPPER would change the
// letter case, which a Linux path must keep).
QString directoryFromSetting(const QString &value);

class INIFILE : public IniFileBase
{
public:
    static constexpr int kValueBuffer = 4096;
    static constexpr int kKeyListBuffer = 8192;

    INIFILE() = default;
    explicit INIFILE(const QString &fileName) { INIT(fileName); }

    // Adds ".INI" when the name holds no point anywhere, then completes it to a full path
    // (a bare name lies in the current directory). An empty name addresses no file.
    INIFILE &INIT(const QString &fileName);

    // The value without surrounding blanks, at most 4095 characters; "" for a missing key.
    QString GETSTRING(const QString &section, const QString &key) const;
    int GETINT(const QString &section, const QString &key) const;
    bool GETLOGIC(const QString &section, const QString &key) const;
    QString GETSTRINGUPPER(const QString &section, const QString &key) const;
    QString GETSTRINGPROPER(const QString &section, const QString &key) const;
    QString GETSTRINGOEM(const QString &section, const QString &key) const;
    QString GETSTRINGCRYPT(const QString &section, const QString &key) const;
    // A directory: directoryFromSetting of the value ("d:\daten" gives "d:/daten/"). A
    // missing or empty key gives the empty text, not the root directory: the caller decides.
    QString GETPATH(const QString &section, const QString &key) const;
    // The key names of the section in file order; empty for a missing or empty section.
    QStringList GETSECTION(const QString &section) const;

    INIFILE &WRITESTRING(const QString &section, const QString &key, const QString &value);
    INIFILE &WRITEINT(const QString &section, const QString &key, long long number);
    // "1" for TRUE, "0" for FALSE.
    INIFILE &WRITELOGIC(const QString &section, const QString &key, bool value);
    INIFILE &WRITESTRINGUPPER(const QString &section, const QString &key, const QString &value);
    INIFILE &WRITESTRINGPROPER(const QString &section, const QString &key, const QString &value);
    INIFILE &WRITESTRINGOEM(const QString &section, const QString &key, const QString &value);
    INIFILE &WRITESTRINGCRYPT(const QString &section, const QString &key, const QString &value);
    INIFILE &DELETEENTRY(const QString &section, const QString &key);
    INIFILE &DELETESECTION(const QString &section);

private:
    INIFILE &writeEntry(const QString &section, const std::optional<QString> &key, const std::optional<QString> &value);
};

class WININIFILE : public INIFILE
{
public:
    WININIFILE() = default;
    // REQUIRES: the path of the file that stands for WIN.INI.
    explicit WININIFILE(const QString &winIniPath) { INIT(winIniPath); }
    // Trailing blanks of the path are removed, as of the Windows directory once.
    WININIFILE &INIT(const QString &winIniPath);
};
