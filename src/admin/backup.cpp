#include "admin/backup.h"

#include "core/settingsfiles.h"
#include "data/worktablelock.h"
#include "platform/runtime/strings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStorageInfo>
#include <QTemporaryFile>

#include <thread>

namespace admin {

namespace {

// German sentences only: the system's own error texts are English.
QString unreadable(const QString &source)
{
    return QStringLiteral("Die Datei %1 konnte nicht gelesen werden.").arg(QFileInfo(source).fileName());
}

QString unwritable(const QString &source, const QString &target)
{
    return QStringLiteral("Die Datei %1 konnte nicht in das Sicherungsverzeichnis %2 geschrieben werden.")
        .arg(QFileInfo(source).fileName(), QDir::toNativeSeparators(QFileInfo(target).absolutePath()));
}

QString copyProblem(const QString &source, const QString &target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return unreadable(source);
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return unwritable(source, target);
    constexpr qint64 kChunk = 1 << 20;
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(kChunk);
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError)
            return unreadable(source);
        if (out.write(chunk) != chunk.size())
            return unwritable(source, target);
    }
    if (!out.commit())
        return unwritable(source, target);
    return QString();
}

// TRUE when a file can be made in `directory` (a read-only medium or a directory without
// rights refuses it).
bool writable(const QString &directory)
{
    QTemporaryFile probe(QDir(directory).filePath(QStringLiteral("probe-XXXXXX")));
    return probe.open();
}

// The work tables hold no booking of their own: their lock is held by the windows that
// fill them, for as long as they are open.
bool isWorkTable(const QString &fileName)
{
    static const QStringList kWorkTables = {QStringLiteral("beithilf.dbf"), QStringLiteral("beitkass.dbf"),
                                            QStringLiteral("mithilf.dbf"), QStringLiteral("spendhil.dbf"),
                                            QStringLiteral("geblist.dbf")};
    return kWorkTables.contains(fileName.toLower());
}

dbf::Result<data::WorkTableLock> takeRunLock(const QString &path, const BackupProgress &progress)
{
    const auto deadline = std::chrono::steady_clock::now() + progress.runPatience;
    for (;;) {
        dbf::Result<data::WorkTableLock> lock = data::WorkTableLock::acquire(path.toStdString());
        if (lock || lock.status().code() != dbf::Code::Locked || std::chrono::steady_clock::now() >= deadline)
            return lock;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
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
    if (!writable(to.absolutePath())) {
        result.failures << QStringLiteral("In das Sicherungsverzeichnis %1 kann nicht geschrieben werden "
                                          "(schreibgeschützt oder ohne Schreibrecht). Es wurde nichts gesichert.")
                               .arg(QDir::toNativeSeparators(to.absolutePath()));
        return result;
    }
    // The run lock of every table, held while it is copied: a booking run running now is
    // waited for, and none starts until the copy is whole, so the copy is one state.
    std::vector<data::WorkTableLock> runLocks;
    for (const QString &name : files) {
        if (!name.endsWith(QLatin1String(".dbf"), Qt::CaseInsensitive) || isWorkTable(name))
            continue;
        dbf::Result<data::WorkTableLock> lock = takeRunLock(from.filePath(name), progress);
        if (!lock) {
            result.failures << (lock.status().code() == dbf::Code::Locked
                                    ? QStringLiteral("In der Tabelle %1 läuft gerade eine Buchung. Es wurde nichts "
                                                     "gesichert; bitte die Sicherung nach ihrem Ende wiederholen.")
                                          .arg(name)
                                    : unreadable(from.filePath(name)));
            return result;
        }
        runLocks.push_back(std::move(*lock));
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
