/*
 * Stores, takes back or deletes one table record under its lock and turns a refusal into a message
 * for the user. A save moves to the record, locks it, takes a snapshot, lets the caller's writer
 * fill the buffer and commits; the snapshot undoes the buffer when a step fails. New records take
 * a separate path, where undoing means blanking and deleting. Failures travel as WriteResult
 * values, and the Locked status in them decides which box is shown.
 */
#include "framework/recordsave.h"

#include "framework/recordlock.h"
#include "platform/dbf/dbserver.h"
#include "platform/gui/textbox.h"
#include "platform/gui/window.h"

namespace framework {

RecordSnapshot RecordSnapshot::ofRecord(DBSERVER &s)
{
    RecordSnapshot snapshot;
    // Field positions run from 1 to FCOUNT inclusive.
    for (int i = 1; i <= s.FCOUNT(); ++i) {
        const rt::Symbol field = s.FIELDSYM(i);
        snapshot.m_values.emplace_back(field, s.FIELDGET(rt::Value(field)));
    }
    return snapshot;
}

RecordSnapshot RecordSnapshot::ofFields(DBSERVER &s, const std::vector<rt::Symbol> &fields)
{
    RecordSnapshot snapshot;
    for (const rt::Symbol &field : fields)
        snapshot.m_values.emplace_back(field, s.FIELDGET(rt::Value(field)));
    return snapshot;
}

void RecordSnapshot::restore(DBSERVER &s) const
{
    for (const auto &[field, value] : m_values)
        // The stored values fitted before; a refused field keeps what the write put in the
        // buffer, which the caller drops with its next move or reports anyway.
        static_cast<void>(s.FIELDPUT(rt::Value(field), value));
}

// Both a Locked status and an Ok one end as Locked here, so isLockConflict recognises either;
// other codes keep their own status and message.
WriteResult lockRefused(const dbf::Status &refusal)
{
    // A refusal without a status of its own still never reads as a success.
    if (refusal.isOk() || refusal.code() == dbf::Code::Locked)
        return WriteResult::failed(QString::fromUtf8(kLockedText),
                                   refusal.isOk() ? dbf::Status(dbf::Code::Locked, std::string(), "record lock")
                                                  : refusal);
    return WriteResult::failed(dbf::germanMessage(refusal), refusal);
}

bool isLockConflict(const WriteResult &result)
{
    return !result.isOk() && result.status().code() == dbf::Code::Locked;
}

WriteResult takeBackNewRecord(DBSERVER &s, const RecordSnapshot &blank)
{
    // Blanking comes before the delete mark so that the one commit at the end carries both.
    blank.restore(s);
    if (!s.DELETE())
        return WriteResult::failedOn(s);
    return commitRecord(s);
}

WriteResult saveRecord(DBSERVER &s, long long recno, const RecordWriter &write, bool lockHeld)
{
    if (!s.USED())
        return WriteResult::failedOn(s);
    if (recno <= 0) {
        // In shared mode the appended record stays locked until it is unlocked below.
        if (!s.APPEND())
            return WriteResult::failedOn(s);
        // Noted before the writer runs, so the unlock below names the appended record wherever the
        // server stands by then.
        const long long added = s.RECNO();
        const RecordSnapshot blank = RecordSnapshot::ofRecord(s);
        WriteResult r = write(s);
        if (r)
            r = commitRecord(s);
        if (!r)
            static_cast<void>(takeBackNewRecord(s, blank)); // the refusal above is what the user hears
        static_cast<void>(s.UNLOCK(rt::Value(added)));      // the record is committed or taken back
        return r;
    }
    // The move has to precede the lock, because RLOCK takes the record the server stands on.
    if (WriteResult moved = moveToRecord(s, recno); !moved)
        return moved;
    if (s.EOF_() || s.DELETED())
        return WriteResult::failed(
            QStringLiteral("Der Datensatz ist nicht mehr vorhanden; er wurde inzwischen gelöscht."));
    // Declared outside the condition so that the lock lasts until the function returns. With
    // lockHeld it stays empty and its destructor unlocks nothing.
    RecordLock lock;
    if (!lockHeld && !lock.lock(s, recno))
        return lockRefused(lock.refusal());
    // Read under the lock, so no other holder can change the record between this copy and the
    // write.
    const RecordSnapshot before = RecordSnapshot::ofRecord(s);
    WriteResult r = write(s);
    if (r)
        r = commitRecord(s);
    // The old values must be back before the guard goes out of scope, since its UNLOCK writes the
    // buffer.
    if (!r)
        before.restore(s);
    return r;
}

void reportSaveFailure(WINDOW *owner, const WriteResult &result, const QString &caption, const QString &text)
{
    // A lock conflict ignores the caller's caption and text.
    if (isLockConflict(result)) {
        TEXTBOX(owner, QString::fromUtf8(kLockedCaption), QString::fromUtf8(kLockedText), BOXOK | BOXICONEXCLAMATION)
            .SHOW();
        return;
    }
    const QString body = result.reason().isEmpty() ? text : text + QLatin1Char('\n') + result.reason();
    TEXTBOX(owner, caption, body, BOXOK | BOXICONEXCLAMATION).SHOW();
}

bool deleteCurrentRecord(WINDOW &window, DBSERVER &s)
{
    RecordLock lock;
    if (!lock.lock(s, s.RECNO())) {
        const WriteResult refused = lockRefused(lock.refusal());
        if (isLockConflict(refused))
            TEXTBOX(&window, QString::fromUtf8(kLockedCaption), QString::fromUtf8(kLockedText),
                    BOXOK | BOXICONEXCLAMATION)
                .SHOW();
        else
            ERRORBOX(&window, QStringLiteral("Der Datensatz wurde nicht gelöscht.\n") + refused.reason()).SHOW();
        return false;
    }
    // COMMIT runs only after a successful DELETE, and the message is read before the guard's
    // unlock on return.
    if (!s.DELETE() || !s.COMMIT()) {
        ERRORBOX(&window, QStringLiteral("Der Datensatz wurde nicht gelöscht.\n") + s.ERRORMESSAGE()).SHOW();
        return false;
    }
    return true;
}

void broadcastToOwner(WINDOW &sender, const char *message)
{
    // Without an owner nothing is sent; the sender's reference goes along as the first argument,
    // ahead of the message symbol.
    if (WINDOW *owner = sender.OWNER())
        owner->sendIfAnswered(rt::Symbol("BROADCASTMESSAGE"),
                              {rt::Value(sender.ref()), rt::Value(rt::Symbol(message))});
}

} // namespace framework
