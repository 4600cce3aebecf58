// INIFILESPEC over the profile functions; WININIFILESPEC differs only in where its file
// lies, since the profile reader here behaves alike for both.
#include "core/inifilespec.h"

#include "platform/runtime/strings.h"

#include <QFileInfo>

INIFILESPEC &INIFILESPEC::INIT(const QString &fileName)
{
    setFileName(fileName);
    return *this;
}

INIFILESPEC &INIFILESPEC::CREATE()
{
    // The name is compared without its last extension and in capitals, so "win.ini" matches. This
    // return comes before recordWrite, so lastWriteOk() still tells the outcome of the write
    // before.
    if (rt::UPPER(QFileInfo(FULLPATH()).completeBaseName()) == QLatin1String("WIN"))
        return *this;
    recordWrite(createEmptyProfile(FULLPATH()));
    return *this;
}

int INIFILESPEC::GETINT(const QString &section, const QString &key) const
{
    return readProfileInt(FULLPATH(), section, key, 0);
}

QString INIFILESPEC::GETSTRING(const QString &section, const QString &key) const
{
    // readProfileString trims the end of a default text, so the blank given here comes back as ""
    // for a missing key.
    return readProfileString(FULLPATH(), section, key, QStringLiteral(" "), kValueBuffer);
}

QString INIFILESPEC::GETSTRINGUPPER(const QString &section, const QString &key) const
{
    return rt::UPPER(GETSTRING(section, key));
}

QList<IniEntry> INIFILESPEC::GETSECTION(const QString &section) const
{
    int count = 0;
    // When the names do not fit, count is 1022 and the text may end inside a name. That remainder
    // has no closing zero, so the loop below stops before it and no half name is looked up.
    const QString buffer = keyListBuffer(readProfileKeys(FULLPATH(), section), kKeyListBuffer, &count);
    QString rest = buffer.left(count);
    QList<IniEntry> entries;
    qsizetype zero;
    while ((zero = rest.indexOf(QChar(0))) >= 0) {
        const QString key = rest.left(zero);
        entries.append(IniEntry{key, GETSTRING(section, key)});
        rest.remove(0, zero + 1);
    }
    return entries;
}

INIFILESPEC &INIFILESPEC::WRITEINT(const QString &section, const QString &key, long long number)
{
    // Numbers beyond the int range are stored in full, but GETINT reads them back limited:
    // 3000000000 comes back as 2147483647.
    return WRITESTRING(section, key, QString::number(number));
}

INIFILESPEC &INIFILESPEC::WRITESTRING(const QString &section, const QString &key, const QString &value)
{
    return writeEntry(section, key, value);
}

INIFILESPEC &INIFILESPEC::writeEntry(const QString &section, const std::optional<QString> &key,
                                     const std::optional<QString> &value)
{
    // Without a key the value is dropped too, so the call can only mean removing the section. The
    // outcome is kept for lastWriteOk(), since the method returns just the object.
    recordWrite(writeProfileString(FULLPATH(), section, key, key ? value : std::nullopt));
    return *this;
}

INIFILESPEC &INIFILESPEC::DELETEENTRY(const QString &section, const QString &key)
{
    return writeEntry(section, key, std::nullopt);
}

INIFILESPEC &INIFILESPEC::DELETESECTION(const QString &section)
{
    return writeEntry(section, std::nullopt, std::nullopt);
}

WININIFILESPEC &WININIFILESPEC::INIT(const QString &winIniPath)
{
    INIFILESPEC::INIT(winIniPath);
    return *this;
}
