// DTACOPY: "Sicherheitskopie erstellen", the backup of the data directory into the backup
// directory of MITGLIED.INI (backup.h), file by file with its size and the free space,
// asking for a new medium when the target is full. Every failure is listed afterwards;
// the day of the backup is recorded only when every file was copied.
#pragma once

#include "admin/backup.h"
#include "forms/dtacopy.h"

class DTACOPY : public form::DTACOPY
{
public:
    explicit DTACOPY(WINDOW *owner, int controlId = 0, DBSERVER *server = nullptr, const rt::Value & = {});
    QString className() const override { return QStringLiteral("DTACOPY"); }
    static const gui::HandlerTable &classHandlers();
    const gui::HandlerTable &handlers() const override { return classHandlers(); }

    // Runs the backup and closes.
    void PSHOK();
    void PSHCANCEL();

    // The free-space probe (tests give one of their own).
    void setFreeSpace(std::function<long long(const QString &)> probe) { m_freeSpace = std::move(probe); }
    const admin::BackupResult &lastResult() const { return m_result; }

private:
    std::function<long long(const QString &)> m_freeSpace;
    admin::BackupResult m_result;
};

namespace admin {
// Writes today into SITAG of the organisation record under its lock; the German reason of
// a failure, empty on success (also when there is no record: nothing to mark).
QString markBackupDay();
} // namespace admin
