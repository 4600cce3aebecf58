#include "admin/recordsave.h"

#include "framework/recordlock.h"
#include "platform/dbf/dbserver.h"
#include "platform/gui/textbox.h"
#include "platform/gui/window.h"

#include <utility>
#include <vector>

namespace admin {

namespace {

// Every field of the current record, for putting the buffer back after a refused write.
std::vector<std::pair<rt::Value, rt::Value>> recordValues(DBSERVER &s)
{
    std::vector<std::pair<rt::Value, rt::Value>> values;
    for (int i = 1; i <= s.FCOUNT(); ++i) {
        const rt::Value field(s.FIELDSYM(i));
        values.emplace_back(field, s.FIELDGET(field));
    }
    return values;
}

void restore(DBSERVER &s, const std::vector<std::pair<rt::Value, rt::Value>> &values)
{
    for (const auto &[field, value] : values)
        // The stored values fitted before; a refusal here leaves the field as the write
        // put it, and the lock release below does not write what was never committed.
        static_cast<void>(s.FIELDPUT(field, value));
}

} // namespace

framework::WriteResult saveRecord(DBSERVER &s, long long recno, const RecordWriter &write, bool lockHeld)
{
    if (!s.USED())
        return framework::WriteResult::failedOn(s);
    if (recno <= 0) {
        // In shared mode the appended record stays locked until it is unlocked below.
        if (!s.APPEND())
            return framework::WriteResult::failedOn(s);
        const long long added = s.RECNO();
        framework::WriteResult r = write(s);
        if (r)
            r = framework::commitRecord(s);
        if (!r) {
            // Take the blank record back, so a refused save leaves no half record.
            if (s.DELETE())
                static_cast<void>(s.COMMIT());
        }
        static_cast<void>(s.UNLOCK(rt::Value(added))); // the record is committed or taken back
        return r;
    }
    if (framework::WriteResult moved = framework::moveToRecord(s, recno); !moved)
        return moved;
    if (s.EOF_() || s.DELETED())
        return framework::WriteResult::failed(
            QStringLiteral("Der Datensatz ist nicht mehr vorhanden; er wurde inzwischen gelöscht."));
    framework::RecordLock lock;
    if (!lockHeld && !lock.lock(s, recno))
        return framework::WriteResult::failed(QString::fromUtf8(kLockedText),
                                              dbf::Status(dbf::Code::Locked, std::string(), "record lock"));
    const auto before = recordValues(s);
    framework::WriteResult r = write(s);
    if (r)
        r = framework::commitRecord(s);
    if (!r)
        restore(s, before);
    return r;
}

bool isLockConflict(const framework::WriteResult &result)
{
    return !result.isOk() && result.status().code() == dbf::Code::Locked;
}

void reportSaveFailure(WINDOW *owner, const framework::WriteResult &result, const QString &caption, const QString &text)
{
    if (isLockConflict(result)) {
        TEXTBOX(owner, QString::fromUtf8(kLockedCaption), QString::fromUtf8(kLockedText), BOXOK | BOXICONEXCLAMATION)
            .SHOW();
        return;
    }
    const QString body = result.reason().isEmpty() ? text : text + QLatin1Char('\n') + result.reason();
    TEXTBOX(owner, caption, body, BOXOK | BOXICONEXCLAMATION).SHOW();
}

} // namespace admin

namespace admin {

void broadcastToOwner(WINDOW &sender, const char *message)
{
    if (WINDOW *owner = sender.OWNER())
        owner->sendIfAnswered(rt::Symbol("BROADCASTMESSAGE"),
                              {rt::Value(sender.ref()), rt::Value(rt::Symbol(message))});
}

} // namespace admin
