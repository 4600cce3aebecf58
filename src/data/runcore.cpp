/*
 * Keeps a text note beside a run's table, one line for each run begun and not yet finished, and
 * wraps a service in the lock and the note keeping it needs. Reading goes from bytes to lines to
 * entries; a change reads the note, alters one entry and writes the file back whole. RunCore::run
 * drives this in the order lock, begin, service, finish, unlock, so an entry still there
 * afterwards tells of a run that did not end. The text functions turn such an entry, or a failed
 * note, into German messages.
 */
#include "data/runcore.h"

#include "platform/dbf/dbserver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include <algorithm>
#include <utility>

namespace data {

namespace {

// runNoteFailureText recognises a read failure by this very text, so no other failure may use it.
constexpr const char *kUnreadable = "run note not readable";

// These prefixes are part of the file format: with other wording, notes already on disk would read
// as Begun, the old prefix kept in their name.
const QString kBookedPrefix = QStringLiteral("gebucht: ");
const QString kDeliveredPrefix = QStringLiteral("übergeben: ");

QString lineOf(const RunNoteEntry &entry)
{
    switch (entry.stage) {
    case RunStage::Booked:
        return kBookedPrefix + entry.what;
    case RunStage::Delivered:
        return kDeliveredPrefix + entry.what;
    case RunStage::Begun:
        break;
    }
    return entry.what;
}

// Inverse of lineOf: "gebucht: A" gives A at Booked, while a line without a known prefix is taken
// whole as Begun.
RunNoteEntry entryOf(const QString &line)
{
    if (line.startsWith(kBookedPrefix))
        return {line.mid(kBookedPrefix.size()), RunStage::Booked};
    if (line.startsWith(kDeliveredPrefix))
        return {line.mid(kDeliveredPrefix.size()), RunStage::Delivered};
    return {line, RunStage::Begun};
}

QStringList linesOf(const QString &text)
{
    // Blank lines are dropped, among them the empty piece behind the final line break: "A\nB\n"
    // splits into three pieces and gives two lines.
    QStringList lines;
    for (const QString &line : text.split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty())
            lines << line;
    return lines;
}

// The note's bytes; none when there is no note.
dbf::Result<QByteArray> readBytes(const QString &path)
{
    if (!QFileInfo::exists(path))
        return QByteArray();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return dbf::Status(dbf::Code::Io, path.toStdString(), kUnreadable);
    QByteArray bytes = f.readAll();
    // readAll returns what it got even when reading broke off; without this check noteRun would
    // write a shortened note back and lose entries.
    if (f.error() != QFileDevice::NoError)
        return dbf::Status(dbf::Code::Io, path.toStdString(), kUnreadable);
    return bytes;
}

dbf::Result<QStringList> readLines(const QString &path)
{
    dbf::Result<QByteArray> bytes = readBytes(path);
    if (!bytes)
        return bytes.status();
    // Stateless makes a sequence cut off at the end count as an error instead of being kept for a
    // next call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The conversion happens when the result becomes a QString, so hasError has its answer only
    // after this line.
    const QString text = utf8.decode(*bytes);
    if (utf8.hasError())
        return dbf::corruption(path.toStdString(), -1, "run note is not UTF-8");
    return linesOf(text);
}

// Written whole under a temporary name, so a cut-off write leaves the old note.
dbf::Status writeLines(const QString &path, const QStringList &lines)
{
    // A note without entries is no file at all; one already absent counts as success.
    if (lines.isEmpty()) {
        if (QFile::exists(path) && !QFile::remove(path))
            return dbf::Status(dbf::Code::Io, path.toStdString(), "run note not removed");
        return {};
    }
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return dbf::Status(dbf::Code::Io, path.toStdString(), "run note not written");
    // The result of write needs no look: QSaveFile remembers a write error and commit then fails,
    // leaving the old file in place.
    f.write(lines.join(QLatin1Char('\n')).toUtf8() + '\n');
    if (!f.commit())
        return dbf::Status(dbf::Code::Io, path.toStdString(), "run note not written");
    return {};
}

} // namespace

// Only the directory of `lockPath` counts: "daten/A.dbf" with run name "B" gives "daten/B.lauf",
// so runs of one name in a directory share a note.
QString runNotePath(const QString &lockPath, const QString &runName)
{
    // Beside the run's table, so every workstation of the data directory sees it.
    return QFileInfo(lockPath).dir().filePath(runName + QStringLiteral(".lauf"));
}

dbf::Result<QList<RunNoteEntry>> readRunNote(const QString &lockPath, const QString &runName)
{
    if (runName.isEmpty())
        return QList<RunNoteEntry>();
    dbf::Result<QStringList> lines = readLines(runNotePath(lockPath, runName));
    if (!lines)
        return lines.status();
    QList<RunNoteEntry> entries;
    for (const QString &line : *lines)
        entries << entryOf(line);
    return entries;
}

// The lenient read: lines keep their stage prefix, bad UTF-8 is replaced, and a failed read looks
// like an empty note. Use readRunNote where that difference matters.
QStringList runNoteLines(const QString &lockPath, const QString &runName)
{
    if (runName.isEmpty())
        return {};
    dbf::Result<QByteArray> bytes = readBytes(runNotePath(lockPath, runName));
    return bytes ? linesOf(QString::fromUtf8(*bytes)) : QStringList();
}

// Sets the entry `what` to `stage`, or removes it when `stage` is empty. Unless `force` is given,
// an entry already at that stage or beyond, by the order of RunStage's values, stays as it is.
dbf::Status noteRun(const QString &lockPath, const QString &runName, const QString &what, std::optional<RunStage> stage,
                    bool force)
{
    if (runName.isEmpty())
        return {};
    const QString path = runNotePath(lockPath, runName);
    dbf::Result<QStringList> read = readLines(path);
    if (!read)
        return read.status();
    QStringList lines = *read;
    qsizetype at = -1;
    // Walking backwards keeps the indexes still to visit valid after a removal, and leaves `at` on
    // the first match. From A, X, B, X both X go and `at` is 1, so the new line gives A, X, B.
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        const RunNoteEntry noted = entryOf(lines[i]);
        if (noted.what != what)
            continue;
        if (stage && !force && noted.stage >= *stage)
            return {}; // a rerun begun keeps what the cut-off one reached
        lines.removeAt(i);
        at = i;
    }
    if (!stage && at < 0)
        return {};
    // An entry found keeps its place in the note; a new one goes to the end.
    if (stage)
        lines.insert(at < 0 ? lines.size() : at, lineOf({what, *stage}));
    return writeLines(path, lines);
}

QString unfinishedRunText(RunKind kind, const RunNoteEntry &entry)
{
    const QString &what = entry.what;
    switch (kind) {
    case RunKind::Booking:
        if (entry.stage == RunStage::Begun)
            return QStringLiteral("Die Buchung für %1 wurde nicht beendet.\n"
                                  "Starten Sie sie noch einmal und wählen Sie bei der Frage „Nur fehlende buchen“: "
                                  "dann wird jeder genau einmal gebucht.")
                .arg(what);
        // Booked and Delivered share this text, since for a booking run both mean that the records
        // are written.
        return QStringLiteral("Die Buchung für %1 ist geschrieben, aber nicht beendet worden.\n"
                              "Starten Sie sie noch einmal und wählen Sie bei der Frage „Nur fehlende buchen“: "
                              "dann wird nichts doppelt gebucht.")
            .arg(what);
    case RunKind::File:
        switch (entry.stage) {
        case RunStage::Begun:
            return QStringLiteral("Die Datei für %1 wurde nicht fertig erstellt.\n"
                                  "Erstellen Sie sie noch einmal und geben Sie erst die neue Datei weiter.")
                .arg(what);
        case RunStage::Booked:
            return QStringLiteral("Die Datei für %1 wurde nicht fertig erstellt; ihre Buchungen sind schon "
                                  "geschrieben.\nErstellen Sie sie noch einmal, ohne die Buchungen ein zweites Mal "
                                  "zu buchen, und geben Sie erst die neue Datei weiter.")
                .arg(what);
        case RunStage::Delivered:
            break;
        }
        // Here the advice turns round: the file may have reached its receiver, so making it again
        // could deliver it twice.
        return QStringLiteral("Die Datei für %1 wurde schon übergeben, ihr Lauf aber nicht beendet.\n"
                              "Erstellen Sie sie nicht noch einmal, bevor Sie geprüft haben, ob sie beim Empfänger "
                              "angekommen ist.")
            .arg(what);
    case RunKind::Conversion:
        return QStringLiteral("Die Umsetzung „%1“ wurde nicht beendet: der Lauf wurde abgebrochen; ein Teil der "
                              "Datensätze kann schon umgesetzt sein, jeder ganz.\n"
                              "Starten Sie die Umsetzung noch einmal; was schon umgesetzt ist, bleibt, wie es ist.")
            .arg(what);
    case RunKind::Search:
        break;
    }
    return QStringLiteral("Die Suche „%1“ wurde nicht beendet; ihr Ergebnis ist unvollständig.\n"
                          "Starten Sie sie noch einmal, bevor Sie das Ergebnis benutzen.")
        .arg(what);
}

QString unreadableRunNoteText(const QString &lockPath, const QString &runName)
{
    return QStringLiteral("Die Notiz %1 der begonnenen Läufe kann nicht gelesen werden. Ob ein Lauf abgebrochen "
                          "wurde, ist daher nicht bekannt.\nBitte prüfen Sie das Ergebnis des letzten Laufs und "
                          "löschen oder ersetzen Sie die Notiz dann; bis dahin wird der Lauf nicht gestartet.")
        .arg(QDir::toNativeSeparators(runNotePath(lockPath, runName)));
}

// Only a note that cannot be read or decoded gets the advice to check and delete it; a failed
// write or removal gets the general message for its status.
QString runNoteFailureText(const dbf::Status &status, const QString &lockPath, const QString &runName)
{
    if (status.code() == dbf::Code::Corrupt || status.detail() == kUnreadable)
        return unreadableRunNoteText(lockPath, runName);
    return dbf::germanMessage(status);
}

RunCore::RunCore(QString lockPath, QString runName, QString what)
    : m_lockPath(std::move(lockPath)), m_runName(std::move(runName)), m_what(std::move(what))
{
}

RunCore::~RunCore() = default;

// Calling it again while the lock is held does nothing, and an empty lock path succeeds without
// locking.
dbf::Status RunCore::lock()
{
    if (m_lockPath.isEmpty() || m_lock)
        return {};
    dbf::Result<WorkTableLock> taken = WorkTableLock::acquire(m_lockPath.toStdString());
    if (!taken)
        return taken.status();
    m_lock.emplace(std::move(*taken));
    return {};
}

void RunCore::unlock()
{
    m_lock.reset();
}

// Without a count function the answer is 0, as calling an empty std::function would throw.
dbf::Result<long long> RunCore::countDone(const std::function<dbf::Result<long long>()> &count) const
{
    return count ? count() : dbf::Result<long long>(0LL);
}

dbf::Status RunCore::begin()
{
    const dbf::Result<QList<RunNoteEntry>> note = readRunNote(m_lockPath, m_runName);
    if (!note)
        return note.status();
    // Must be looked up before noteRun adds the entry, or it would be true every time; abandon
    // depends on it.
    m_notedBefore = std::any_of(note->begin(), note->end(), [&](const RunNoteEntry &e) { return e.what == m_what; });
    return noteRun(m_lockPath, m_runName, m_what, RunStage::Begun);
}

// Forced, so the stage may also go back: a rerun of an entry left at Delivered that now reaches
// Booked is noted as Booked.
dbf::Status RunCore::reached(RunStage stage)
{
    return noteRun(m_lockPath, m_runName, m_what, stage, true);
}

dbf::Status RunCore::finish()
{
    return noteRun(m_lockPath, m_runName, m_what, std::nullopt);
}

// Takes back only what this run's begin added. An entry from an earlier unfinished run stays, so
// its warning is not lost. Call it after begin, which sets m_notedBefore.
dbf::Status RunCore::abandon()
{
    return m_notedBefore ? dbf::Status() : finish();
}

// The lock comes first, so that the note is read and changed under it. A failed service keeps its
// entry as the trace of the unfinished run, unless the service called abandon itself.
dbf::Status RunCore::run(const std::function<dbf::Status(RunCore &)> &service)
{
    if (dbf::Status locked = lock(); !locked.isOk())
        return locked;
    if (dbf::Status begun = begin(); !begun.isOk())
        return begun;
    dbf::Status ran = service(*this);
    // Done before unlock, so the entry goes while the table is still locked; a failure to remove
    // it becomes the run's result.
    if (ran.isOk())
        ran = finish();
    unlock();
    return ran;
}

} // namespace data
