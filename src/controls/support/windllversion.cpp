/*
 * Fills in version numbers for one module, the program's own; for another name DLL() stores the
 * name and leaves the version fields alone. Module and version come from setProgram() when set,
 * else from the application, so setProgram() must come before the constructor, which already calls
 * DLL().
 */
#include "controls/support/windllversion.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>

namespace {

QString g_module;
QString g_version;

QString moduleName()
{
    if (!g_module.isEmpty())
        return g_module;
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

QString programVersion()
{
    if (!g_version.isEmpty())
        return g_version;
    const QString v = QCoreApplication::applicationVersion();
    return v.isEmpty() ? QStringLiteral("0.1.0") : v;
}

QString bareName(QString name)
{
    // Off Windows, QFileInfo does not split at a backslash.
    name.replace(u'\\', u'/');
    return QFileInfo(name.trimmed()).completeBaseName();
}

} // namespace

void WINDLLVERSION::setProgram(const QString &module, const QString &version)
{
    g_module = module;
    g_version = version;
}

WINDLLVERSION::WINDLLVERSION(const QString &dllName)
{
    DLL(dllName);
}

QString WINDLLVERSION::DLL(const QString &name)
{
    m_name = name;
    if (name.trimmed().isEmpty() || bareName(name).compare(moduleName(), Qt::CaseInsensitive) != 0)
        return name;
    const QStringList parts = programVersion().split(u'.');
    // Missing parts become 0: "2.5" gives 2, 5 and 0.
    MAJORVERSION = parts.value(0).toUInt();
    MINORVERSION = parts.value(1).toUInt();
    BUILD = parts.value(2).toUInt();
    // Not a Windows NT platform.
    PLATFORMID = 0;
    return name;
}
