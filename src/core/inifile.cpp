// INIFILE over the profile functions; the derived getters and writers go through
// GETSTRING and WRITESTRING.
#include "core/inifile.h"

#include "core/ansitext.h"
#include "core/inifunctions.h"

#include "platform/runtime/strings.h"

QString directoryFromSetting(const QString &value)
{
    QString path = value.trimmed();
    // A blank setting must stay empty; with the slash added below it would name the root
    // directory.
    if (path.isEmpty())
        return path;
    // Backslashes are turned first, so the test for a closing slash sees either kind: "C:\DATEN"
    // and "C:\DATEN\" both become "C:/DATEN/".
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

INIFILE &INIFILE::INIT(const QString &fileName)
{
    // A name of blanks only counts as no name, which keeps it from becoming a file called ".INI".
    QString name = fileName.trimmed().isEmpty() ? QString() : fileName;
    if (!name.isEmpty() && !name.contains(QLatin1Char('.')))
        name += QLatin1String(".INI");
    setFileName(name);
    return *this;
}

QString INIFILE::GETSTRING(const QString &section, const QString &key) const
{
    // The default handed over is one blank, not the empty text, so a caller testing for a missing
    // value should trim first, as directoryFromSetting does.
    return readProfileString(FULLPATH(), section, key, QStringLiteral(" "), kValueBuffer);
}

int INIFILE::GETINT(const QString &section, const QString &key) const
{
    // The default is 0, so a missing key looks the same as a stored 0.
    return readProfileInt(FULLPATH(), section, key, 0);
}

bool INIFILE::GETLOGIC(const QString &section, const QString &key) const
{
    return USUAL2LOGIC(rt::Value(GETSTRING(section, key)));
}

QString INIFILE::GETSTRINGUPPER(const QString &section, const QString &key) const
{
    return rt::UPPER(GETSTRING(section, key));
}

QString INIFILE::GETSTRINGPROPER(const QString &section, const QString &key) const
{
    return ansiProper(GETSTRING(section, key));
}

QString INIFILE::GETSTRINGOEM(const QString &section, const QString &key) const
{
    // Reverses WRITESTRINGOEM: "ä" is written as byte 0x84, reads as "„" in the ANSI page and
    // becomes "ä" again here.
    return oemToAnsi(GETSTRING(section, key));
}

QString INIFILE::GETSTRINGCRYPT(const QString &section, const QString &key) const
{
    return DECRYPT(GETSTRING(section, key));
}

QString INIFILE::GETPATH(const QString &section, const QString &key) const
{
    return directoryFromSetting(GETSTRING(section, key));
}

QStringList INIFILE::GETSECTION(const QString &section) const
{
    int count = 0;
    const QString buffer = keyListBuffer(readProfileKeys(FULLPATH(), section), kKeyListBuffer, &count);
    // A section without keys returns here, so PSZ2ARRAY is not handed a buffer without entries.
    if (count == 0)
        return {};
    return PSZ2ARRAY(buffer);
}

INIFILE &INIFILE::WRITESTRING(const QString &section, const QString &key, const QString &value)
{
    return writeEntry(section, key, value);
}

INIFILE &INIFILE::WRITEINT(const QString &section, const QString &key, long long number)
{
    return writeEntry(section, key, QString::number(number));
}

INIFILE &INIFILE::WRITELOGIC(const QString &section, const QString &key, bool value)
{
    return writeEntry(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

INIFILE &INIFILE::WRITESTRINGUPPER(const QString &section, const QString &key, const QString &value)
{
    return WRITESTRING(section, key, rt::UPPER(value));
}

INIFILE &INIFILE::WRITESTRINGPROPER(const QString &section, const QString &key, const QString &value)
{
    return WRITESTRING(section, key, ansiProper(value));
}

INIFILE &INIFILE::WRITESTRINGOEM(const QString &section, const QString &key, const QString &value)
{
    // The conversion can lose text: a character that code page 850 lacks is stored as "?" and
    // cannot be read back.
    return WRITESTRING(section, key, ansiToOem(value));
}

INIFILE &INIFILE::WRITESTRINGCRYPT(const QString &section, const QString &key, const QString &value)
{
    return writeEntry(section, key, CRYPT(value));
}

INIFILE &INIFILE::DELETEENTRY(const QString &section, const QString &key)
{
    // No value at all means deletion, whereas an empty text would be a value to write.
    return writeEntry(section, key, std::nullopt);
}

INIFILE &INIFILE::DELETESECTION(const QString &section)
{
    // Leaving out the key as well extends the deletion to the whole section.
    return writeEntry(section, std::nullopt, std::nullopt);
}

INIFILE &INIFILE::writeEntry(const QString &section, const std::optional<QString> &key,
                             const std::optional<QString> &value)
{
    // Without a key the value is dropped too, so a section deletion cannot carry a stray value.
    // The outcome goes to recordWrite, since the return value is the object itself for chained
    // calls and does not show a failure.
    recordWrite(writeProfileString(FULLPATH(), section, key, key ? value : std::nullopt));
    return *this;
}

WININIFILE &WININIFILE::INIT(const QString &winIniPath)
{
    QString path = winIniPath;
    // Only blanks at the end are cut; leading ones stay part of the path.
    while (path.endsWith(QLatin1Char(' ')))
        path.chop(1);
    // The class name is needed to reach the inherited INIT, as the plain name would call this
    // method again. The inherited rules for blank names and ".INI" therefore apply here too.
    INIFILE::INIT(path);
    return *this;
}
