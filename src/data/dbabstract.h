// DBABSTRACT: the lowest of the system's own table servers. Record operations that cope
// with another workstation holding a lock: lock a record, append, lock a selection, each
// retried while the user answers Retry in the box "Netzwerksperrung"; delete under a lock.
#pragma once

#include "platform/dbf/dbserver.h"

#include <QString>

#include <optional>
#include <vector>

class DBABSTRACT : public DBSERVER
{
public:
    QString className() const override { return QStringLiteral("DBABSTRACT"); }

    // Locks record nRecord (NIL: the current one) and re-reads it into the buffer. While
    // another holder has it, asks with cText (none: the default text) whether to retry.
    // FALSE when the user gave up, or at once (no box) when the failure is not a lock
    // held elsewhere (closed table, no such record, a re-read that failed: the lock it took
    // is given back); STATUS() tells why.
    [[nodiscard]] bool NETRLOCK(const rt::Value &nRecord = {}, const std::optional<QString> &cText = std::nullopt);
    // Locks the current record once (no box), marks it deleted and, when lUnlock, releases
    // all locks. TRUE when the record was marked; otherwise STATUS() tells why.
    [[nodiscard]] bool NETDELETE(bool lUnlock = true);
    // Appends a blank record keeping the locks held (the new one stays locked); retried
    // like NETRLOCK. lUnlock releases all locks afterwards.
    [[nodiscard]] bool NETAPPEND(bool lUnlock = false);
    // Locks every record of the current selection, retried like NETRLOCK. On giving up
    // every record lock of this server is released, so nothing stays half locked.
    [[nodiscard]] bool NETLOCKSELECTION();
    // {name, type, length, decimals} of each field named (position or name) in aFields,
    // in that order; a name that is no field gives a row of NILs.
    rt::ArrayRef GETSTRUCT(const std::vector<rt::Value> &aFields) const;

protected:
    DBABSTRACT() = default;
};
