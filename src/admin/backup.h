// The backup of the data directory: every table, memo and index file (.dbf, .fpt, .cdx)
// is copied to the backup directory named in MITGLIED.INI ([Verzeichnisse],
// Sicherungsverzeichnis). Each copy is written whole beside its target and renamed into
// place, so a failed copy leaves the older backup of that file as it was. A table is copied
// with its memo file and its bag under the table's file lock, so the three are one state:
// no record, memo or key is written meanwhile. Each failure is named; the day of the backup
// (SITAG of the organisation record) is written only when every file was copied.
#pragma once

#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <vector>

namespace admin {

inline constexpr const char *kBackupSection = "Verzeichnisse";
inline constexpr const char *kBackupKey = "Sicherungsverzeichnis";
// Kept free on the target medium.
inline constexpr long long kBackupReserve = 30000;

// The backup directory of MITGLIED.INI; empty when none is set.
QString backupDirectory();

// The files of the data directory that a backup copies, sorted by name.
QStringList backupFiles(const QString &dataDirectory);

struct BackupProgress
{
    // Before each file: its name, its size and the free space of the target less the reserve.
    std::function<void(const QString &file, long long size, long long usable)> showFile;
    // The target has no room for the file: TRUE when a new medium was inserted (the file
    // is then copied), FALSE to skip it.
    std::function<bool()> askNewMedium;
    // Free bytes of the target directory; the file system's by default (tests set it).
    std::function<long long(const QString &directory)> freeSpace;
    // While the backup waits for a table in use (a booking run, a record being edited): a
    // German sentence saying so, to be shown until the next showFile.
    std::function<void(const QString &text)> waiting;
    // How long a booking run that holds a table is waited for before the backup gives up.
    std::chrono::milliseconds runPatience{30000};
    // How long a table whose records are being written is waited for before it is left out.
    std::chrono::milliseconds tablePatience{30000};
};

struct BackupResult
{
    QStringList copied;
    QStringList failures; // one German sentence per file that was not copied
    bool complete() const { return failures.isEmpty(); }
};

// Copies backupFiles(dataDirectory) into `target` (created when missing), holding the run
// lock of every table but the work tables meanwhile, so no booking run writes during the
// copy; a run that keeps one for `runPatience` leaves nothing copied and is named. Each
// table (.dbf) is copied with its .fpt and .cdx under its file lock, waited for up to
// `tablePatience` (else the table is left out and named). Where a table or its memo file
// does not fit, nothing of it is copied; where only its bag does not fit, the target's
// older bag of it is removed, so a restore builds the bag anew instead of using one that
// disagrees with its table. A target that takes no file is one failure naming it, before
// anything else is asked.
BackupResult backupData(const QString &dataDirectory, const QString &target, const BackupProgress &progress = {});

} // namespace admin
