// One way to write through a table server and hear why it failed: a field write, a commit
// and a move each answer a WriteResult that carries the German reason the server's status
// gives (dbf::germanMessage), so every window reports a refused write the same way and no
// caller tests the server's answer by the value's type.
#pragma once

#include "data/records.h"
#include "platform/dbf/status.h"
#include "platform/runtime/value.h"

#include <QString>

#include <string_view>

class DBSERVER;

namespace framework {

class [[nodiscard]] WriteResult
{
public:
    static WriteResult ok() { return WriteResult(); }
    // The failure the server's current status describes.
    static WriteResult failedOn(const DBSERVER &server);
    // A failure with a reason of the caller's own (already German).
    static WriteResult failed(QString reason, dbf::Status status = {});

    bool isOk() const { return !m_failed; }
    explicit operator bool() const { return isOk(); }
    // The German sentence for the user; empty when the write succeeded.
    const QString &reason() const { return m_reason; }
    // The server's status of the failure (Ok for a success or a reason of the caller's).
    const dbf::Status &status() const { return m_status; }

private:
    WriteResult() = default;
    bool m_failed = false;
    QString m_reason;
    dbf::Status m_status;
};

// The status of a refused step: the record module's, so windows and services say it alike.
using data::failureOf;

// Stores `value` in field `field` of the record buffer (FIELDPUT); nothing is committed.
WriteResult putField(DBSERVER &server, const char *field, const rt::Value &value);
// Writes the record buffer (COMMIT).
WriteResult commitRecord(DBSERVER &server);
// Goes to record `recno` (GOTO), which writes the buffer first.
WriteResult moveToRecord(DBSERVER &server, long long recno);
// Moves `n` records in the current order (SKIP; 0 re-reads the record), which writes the
// buffer first.
WriteResult skipRecords(DBSERVER &server, long long n = 1);

} // namespace framework
