#include "admin/backup.h"

#include "core/settingsfiles.h"
#include "data/worktablelock.h"
#include "platform/dbf/dbserver.h"
#include "platform/runtime/strings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QStorageInfo>
#include <QTemporaryFile>

#include <algorithm>
#include <memory>
#include <set>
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
    bool told = false;
    for (;;) {
        dbf::Result<data::WorkTableLock> lock = data::WorkTableLock::acquire(path.toStdString());
        if (lock || lock.status().code() != dbf::Code::Locked || std::chrono::steady_clock::now() >= deadline)
            return lock;
        if (!told && progress.waiting)
            progress.waiting(QStringLiteral("Die Sicherung wartet auf das Ende der Buchung in der Tabelle %1.")
                                 .arg(QFileInfo(path).fileName()));
        told = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

// The files of one table: its .dbf with the .fpt and .cdx of the same name (compared
// without case). A memo file or bag without its table is a group of its own.
struct FileGroup
{
    QString table; // empty for such a group
    QStringList files;
};

std::vector<FileGroup> groupByTable(const QStringList &files)
{
    std::vector<FileGroup> groups;
    QHash<QString, size_t> byStem;
    for (const QString &name : files) {
        const QFileInfo info(name);
        const QString stem = info.completeBaseName().toLower();
        auto found = byStem.constFind(stem);
        if (found == byStem.constEnd())
            found = byStem.insert(stem, groups.size());
        if (*found == groups.size())
            groups.emplace_back();
        FileGroup &group = groups[*found];
        group.files << name;
        if (info.suffix().compare(QLatin1String("dbf"), Qt::CaseInsensitive) == 0)
            group.table = name;
    }
    return groups;
}

bool isBag(const QString &name)
{
    return QFileInfo(name).suffix().compare(QLatin1String("cdx"), Qt::CaseInsensitive) == 0;
}

enum class TableHold { Held, Unheld, InUse };

// The table's file lock (FLOCK) for the time its files are copied: every writer of a
// record, its memo and its keys holds the record's lock (an append the new record's) or the
// file lock for the whole write, so under it the table, its memo file and its bag are one
// state. A table this program cannot open for writing (damaged, read-only) is written by no
// workstation of ours and is copied as it is (Unheld).
TableHold holdTable(const QString &path, const BackupProgress &progress, std::unique_ptr<DBSERVER> &held)
{
    const auto deadline = std::chrono::steady_clock::now() + progress.tablePatience;
    bool told = false;
    for (;;) {
        if (!held || !held->USED())
            held = std::make_unique<DBSERVER>(path, rt::Value(true), rt::Value(false));
        if (held->USED() && held->FLOCK())
            return TableHold::Held;
        if (held->STATUS().code() != dbf::Code::Locked) {
            held.reset();
            return TableHold::Unheld;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            held.reset();
            return TableHold::InUse;
        }
        if (!told && progress.waiting)
            progress.waiting(QStringLiteral("Die Sicherung wartet auf die Tabelle %1, die gerade an einem anderen "
                                            "Arbeitsplatz oder in einem anderen Fenster bearbeitet wird.")
                                 .arg(QFileInfo(path).fileName()));
        told = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

QString noRoom(const QString &name)
{
    return QStringLiteral("Die Datei %1 wurde nicht gesichert: kein Platz mehr im Sicherungsverzeichnis.").arg(name);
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
    std::vector<data::FileByteLock> marks; // a run refused meanwhile says a backup holds it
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
        marks.push_back(data::takeBackupMark(from.filePath(name).toStdString()));
    }
    const auto freeSpace = progress.freeSpace ? progress.freeSpace : systemFreeSpace;
    std::set<QString> copied;
    for (const FileGroup &group : groupByTable(files)) {
        // Room first, before the table is held: a question to the user keeps no one waiting.
        QStringList chosen;
        QStringList bagsLeftOut;
        QString missing; // the table or memo file that did not fit: nothing of the table is copied
        for (const QString &name : group.files) {
            if (!missing.isEmpty())
                break;
            const long long size = QFileInfo(from.filePath(name)).size();
            long long free = freeSpace(to.absolutePath());
            if (progress.showFile)
                progress.showFile(name, size, free - kBackupReserve);
            if (free - size <= kBackupReserve) {
                const bool replaced = progress.askNewMedium && progress.askNewMedium();
                if (!replaced) {
                    if (isBag(name) && !group.table.isEmpty()) {
                        bagsLeftOut << name;
                        result.failures << noRoom(name) + QStringLiteral(" Der Index wird nach dem Zurückspielen "
                                                                         "neu aufgebaut.");
                    } else {
                        missing = name;
                        result.failures << noRoom(name);
                    }
                    continue;
                }
                free = freeSpace(to.absolutePath());
                if (progress.showFile)
                    progress.showFile(name, size, free - kBackupReserve);
            }
            chosen << name;
        }
        if (!missing.isEmpty()) {
            for (const QString &name : group.files) {
                if (name != missing && !bagsLeftOut.contains(name))
                    result.failures << QStringLiteral("Die Datei %1 wurde nicht gesichert, weil die Datei %2 nicht "
                                                      "gesichert werden konnte.")
                                           .arg(name, missing);
            }
            continue;
        }
        std::unique_ptr<DBSERVER> held;
        if (!group.table.isEmpty() && holdTable(from.filePath(group.table), progress, held) == TableHold::InUse) {
            result.failures << QStringLiteral("Die Tabelle %1 wird gerade an einem anderen Arbeitsplatz oder in "
                                              "einem anderen Fenster bearbeitet und wurde nicht gesichert; bitte "
                                              "die Sicherung später wiederholen.")
                                   .arg(group.table);
            continue;
        }
        // The table and its memo file before the bag: a bag is copied only beside them.
        std::stable_partition(chosen.begin(), chosen.end(), [](const QString &name) { return !isBag(name); });
        bool tableCopied = true;
        for (const QString &name : chosen) {
            if (isBag(name) && !group.table.isEmpty() && !tableCopied) {
                bagsLeftOut << name;
                result.failures << QStringLiteral("Die Datei %1 wurde nicht gesichert, weil ihre Tabelle nicht "
                                                  "gesichert werden konnte.")
                                       .arg(name);
                continue;
            }
            const QString problem = copyProblem(from.filePath(name), to.filePath(name));
            if (problem.isEmpty()) {
                copied.insert(name);
            } else {
                result.failures << problem;
                if (!isBag(name))
                    tableCopied = false;
            }
        }
        held.reset(); // the table's writers go on
        // An older copy of a bag left out would disagree with the table copied now.
        for (const QString &bag : bagsLeftOut) {
            if (QFile::exists(to.filePath(bag)) && !QFile::remove(to.filePath(bag)))
                result.failures << unwritable(from.filePath(bag), to.filePath(bag));
        }
    }
    for (const QString &name : files) {
        if (copied.count(name))
            result.copied << name;
    }
    return result;
}

} // namespace admin
