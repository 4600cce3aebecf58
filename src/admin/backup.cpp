#include "admin/backup.h"

#include "core/settingsfiles.h"
#include "platform/runtime/strings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStorageInfo>

namespace admin {

namespace {

QString copyProblem(const QString &source, const QString &target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return QStringLiteral("Die Datei %1 konnte nicht gelesen werden: %2")
            .arg(QFileInfo(source).fileName(), in.errorString());
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return QStringLiteral("Die Datei %1 konnte nicht gesichert werden: %2")
            .arg(QFileInfo(source).fileName(), out.errorString());
    constexpr qint64 kChunk = 1 << 20;
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(kChunk);
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError)
            return QStringLiteral("Die Datei %1 konnte nicht gelesen werden: %2")
                .arg(QFileInfo(source).fileName(), in.errorString());
        if (out.write(chunk) != chunk.size())
            return QStringLiteral("Die Datei %1 konnte nicht gesichert werden: %2")
                .arg(QFileInfo(source).fileName(), out.errorString());
    }
    if (!out.commit())
        return QStringLiteral("Die Datei %1 konnte nicht gesichert werden: %2")
            .arg(QFileInfo(source).fileName(), out.errorString());
    return QString();
}

long long systemFreeSpace(const QString &directory)
{
    const QStorageInfo info(directory);
    return info.isValid() ? info.bytesAvailable() : 0;
}

} // namespace

QString backupDirectory()
{
    return rt::ALLTRIM(MITGLIEDINI().GETSTRING(QString::fromLatin1(kBackupSection), QString::fromLatin1(kBackupKey)));
}

QStringList backupFiles(const QString &dataDirectory)
{
    QStringList out;
    const QDir dir(dataDirectory);
    for (const QFileInfo &f : dir.entryInfoList(QDir::Files, QDir::Name)) {
        const QString suffix = f.suffix().toLower();
        if (suffix == QLatin1String("dbf") || suffix == QLatin1String("fpt") || suffix == QLatin1String("cdx"))
            out << f.fileName();
    }
    return out;
}

BackupResult backupData(const QString &dataDirectory, const QString &target, const BackupProgress &progress)
{
    BackupResult result;
    const QStringList files = backupFiles(dataDirectory);
    if (target.isEmpty() || !QDir().mkpath(target)) {
        result.failures << QStringLiteral("Das Sicherungsverzeichnis %1 kann nicht angelegt werden.")
                               .arg(QDir::toNativeSeparators(target));
        return result;
    }
    const QDir from(dataDirectory);
    const QDir to(target);
    if (QFileInfo(from.absolutePath()) == QFileInfo(to.absolutePath())) {
        result.failures << QStringLiteral("Das Sicherungsverzeichnis ist das Datenverzeichnis selbst.");
        return result;
    }
    const auto freeSpace = progress.freeSpace ? progress.freeSpace : systemFreeSpace;
    for (const QString &name : files) {
        const QString source = from.filePath(name);
        const long long size = QFileInfo(source).size();
        long long free = freeSpace(to.absolutePath());
        if (progress.showFile)
            progress.showFile(name, size, free - kBackupReserve);
        if (free - size <= kBackupReserve) {
            const bool replaced = progress.askNewMedium && progress.askNewMedium();
            if (!replaced) {
                result.failures << QStringLiteral("Die Datei %1 wurde nicht gesichert: kein Platz mehr im "
                                                  "Sicherungsverzeichnis.")
                                       .arg(name);
                continue;
            }
            free = freeSpace(to.absolutePath());
            if (progress.showFile)
                progress.showFile(name, size, free - kBackupReserve);
        }
        const QString problem = copyProblem(source, to.filePath(name));
        if (problem.isEmpty())
            result.copied << name;
        else
            result.failures << problem;
    }
    return result;
}

} // namespace admin
