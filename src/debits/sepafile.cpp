// The file step of the SEPA runs and the file counter.
#include "debits/sepafile.h"

#include "core/inifile.h"
#include "core/settingsfiles.h"
#include "data/countertables.h"
#include "data/records.h"
#include "debits/donorsepa.h"
#include "debits/filewrite.h"
#include "framework/recordlock.h"
#include "framework/tablewrite.h"
#include "print/listframe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace debits {

namespace {

const rt::Value &zifferField()
{
    static const rt::Value field{rt::Symbol("ZIFFER")};
    return field;
}

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

QString outputDirectoryOf(const SepaFileRequest &request)
{
    return request.outputDirectory.isEmpty() ? sepaOutputDirectory() : request.outputDirectory;
}

QString counterUnreadable(const SEPANUM &counter)
{
    const QString reason = counter.ERRORMESSAGE();
    return reason.isEmpty() ? QStringLiteral("Die Nummer der SEPA-Datei in SepaNum.dbf kann nicht gelesen werden.")
                            : reason;
}

std::optional<int> counterValue(SEPANUM &counter, QString *error)
{
    if (!counter.USED() || counter.RECNO() > counter.LASTREC()) {
        *error = counterUnreadable(counter);
        return std::nullopt;
    }
    const rt::Decimal value = counter.FIELDGET(zifferField()).toNumber();
    if (value.sign() < 0 || value > rt::Decimal(999999999)) {
        *error = QStringLiteral("Die Nummer der nächsten SEPA-Datei in SepaNum.dbf ist ungültig.");
        return std::nullopt;
    }
    return int(value.toLongLong());
}

QString counterLockedText()
{
    return QStringLiteral("Die Nummer der SEPA-Datei wird gerade an einem anderen Arbeitsplatz vergeben. Bitte "
                          "später noch einmal versuchen.");
}

} // namespace

namespace {

// The debits of a file step, checked for the header's version: how many were handed and
// which left out, the number and sum the headers carry, and how the rows get into the file.
struct StepDebits
{
    qsizetype handed = 0;
    long long count = 0;
    rt::Decimal sum;
    QList<RefusedDebit> refused;
    // Adds the rows to the document begun. False when the sink stopped it, or with `problem`
    // set (German) when the rows cannot be read as they were checked.
    std::function<bool(Pain008Writer &writer, QString *problem)> add;
};

StepDebits heldDebits(const PassedDebits &passed, qsizetype handed, QList<RefusedDebit> refused)
{
    StepDebits out;
    out.handed = handed;
    out.refused = std::move(refused);
    const QList<SepaDebit> rows = passed.rows(); // shared, not copied
    out.count = rows.size();
    for (const SepaDebit &d : rows)
        out.sum += d.amount.rounded(2);
    out.add = [rows](Pain008Writer &writer, QString *) {
        for (const SepaDebit &d : rows)
            if (!writer.add(d))
                return false;
        return true;
    };
    return out;
}

// The rows of a check pass, walked again into the file. The walk must meet the very rows
// checked (the run holds its table, but nothing else keeps a writer off it): a row more or
// less, or another mark, and the document is given up.
StepDebits walkedDebits(const CheckedWalk &checked)
{
    StepDebits out;
    out.handed = qsizetype(checked.handed);
    out.count = checked.passed;
    out.sum = checked.sum;
    out.refused = checked.refused;
    out.add = [&checked](Pain008Writer &writer, QString *problem) {
        DebitMarker marker;
        long long at = 0, passed = 0;
        size_t nextRefused = 0;
        bool stopped = false;
        const dbf::Status walked = checked.rows->walk([&](const SepaDebit &d) {
            marker.add(d);
            const bool refused = nextRefused < checked.refusedAt.size() && checked.refusedAt[nextRefused] == at;
            ++at;
            if (refused) {
                ++nextRefused;
                return true;
            }
            // Beyond the count the headers carry the rows are no longer those checked.
            if (++passed > checked.passed)
                return false;
            stopped = !writer.add(d);
            return !stopped;
        });
        if (stopped)
            return false;
        if (!walked.isOk()) {
            *problem = QStringLiteral("Die Lastschriften konnten beim Schreiben der SEPA-Datei nicht vollständig "
                                      "gelesen werden. ") +
                       dbf::germanMessage(walked);
            return false;
        }
        if (at != checked.handed || passed != checked.passed || marker.mark() != checked.mark) {
            *problem = QStringLiteral("Die Lastschriften wurden geändert, während die SEPA-Datei geschrieben wurde.");
            return false;
        }
        return true;
    };
    return out;
}

// The document of `debits` into `sink`; false when the sink stopped it or `problem` is set.
bool writeDocument(const Pain008Header &header, const StepDebits &debits, const Pain008Sink &sink, QString *problem)
{
    Pain008Writer writer(header, sink);
    writer.begin(debits.count, debits.sum);
    return debits.add(writer, problem) && writer.finish();
}

// The checks of the header's data and of there being debits to write: the result with the
// count and sum of the debits, `error` set when no file may be written.
SepaFileResult preparePain008(const Pain008Header &header, const StepDebits &debits)
{
    SepaFileResult result;
    result.fileNumber = header.fileNumber;
    result.refused = debits.refused;
    if (QString problem = creditorProblem(header.creditor); !problem.isEmpty()) {
        result.error = problem + QStringLiteral(" Es wurde keine SEPA-Datei erstellt.");
        return result;
    }
    if (header.collectionDate.isEmpty()) {
        result.error = QStringLiteral("Das Datum, an dem die Zahlungen abgebucht werden, fehlt. Es wurde keine "
                                      "SEPA-Datei erstellt.");
        return result;
    }
    if (debits.count == 0) {
        result.error = debits.handed == 0 ? QStringLiteral("Es gibt keine Lastschriften. Es wurde keine SEPA-Datei "
                                                           "erstellt.")
                                          : QStringLiteral("Keine der %1 Lastschriften kann in die Datei geschrieben "
                                                           "werden. Es wurde keine SEPA-Datei erstellt.")
                                                .arg(debits.handed);
        return result;
    }
    result.sum = debits.sum;
    result.written = int(debits.count);
    return result;
}

// Debits checked for another version than the file's are checked again for the file's.
CheckedDebits checkedFor(const PassedDebits &passed, PainVersion version)
{
    if (passed.version() == version) {
        CheckedDebits same;
        same.passed = passed;
        return same;
    }
    return checkDebits(passed.rows(), version);
}

SepaFileResult fileStep(const SepaFileRequest &request, const StepDebits &debits);

} // namespace

SepaFileResult writePain008File(const QString &path, const Pain008Header &header, const QList<SepaDebit> &debits)
{
    CheckedDebits checked = checkDebits(debits, header.version);
    const StepDebits step = heldDebits(checked.passed, debits.size(), std::move(checked.refused));
    SepaFileResult result = preparePain008(header, step);
    if (!result.ok())
        return result;
    FileInPlace file(path);
    QString problem;
    const bool written =
        file.open() &&
        writeDocument(
            header, step, [&](const char *data, qsizetype size) { return file.write(data, size); }, &problem) &&
        file.commit();
    if (!written) {
        result.error =
            problem.isEmpty() ? file.failure() : problem + QStringLiteral(" Es wurde keine SEPA-Datei erstellt.");
        return result;
    }
    result.path = path;
    return result;
}

SepaFileResult createSepaFile(const SepaFileRequest &request, const QList<SepaDebit> &debits)
{
    CheckedDebits checked = checkDebits(debits, request.version);
    return fileStep(request, heldDebits(checked.passed, debits.size(), std::move(checked.refused)));
}

SepaFileResult createSepaFile(const SepaFileRequest &request, const PassedDebits &debits)
{
    CheckedDebits checked = checkedFor(debits, request.version);
    return fileStep(request, heldDebits(checked.passed, debits.rows().size(), std::move(checked.refused)));
}

SepaFileResult createSepaFile(const SepaFileRequest &request, const CheckedWalk &debits)
{
    std::optional<CheckedWalk> again;
    if (debits.version != request.version && debits.rows && debits.status.isOk())
        again = checkDebits(*debits.rows, request.version);
    const CheckedWalk &checked = again ? *again : debits;
    if (!checked.status.isOk() || !checked.rows) {
        SepaFileResult unread;
        unread.error = QStringLiteral("Die Lastschriften können nicht vollständig gelesen werden. Es wurde keine "
                                      "SEPA-Datei erstellt.\n") +
                       dbf::germanMessage(checked.status);
        return unread;
    }
    return fileStep(request, walkedDebits(checked));
}

QByteArray sepaFileMark(const QByteArray &bytes)
{
    return data::checkMark(bytes);
}

QByteArray sepaFileMark(QIODevice &device)
{
    return data::checkMark(device);
}

CutOffFileState cutOffFileState(const NotedSepaFile &file, bool handedOver,
                                const std::function<bool(QIODevice &file)> &isOwn)
{
    if (handedOver)
        return CutOffFileState::Delivered;
    const auto own = [&](const QString &path) {
        QFile f(path);
        return !path.isEmpty() && f.open(QIODevice::ReadOnly) && isOwn(f);
    };
    if (own(file.target))
        return CutOffFileState::Delivered;
    // The copy is made only after the file beside MITGLIED.INI is in place: without that
    // file the step never reached the transfer directory.
    if (own(file.path))
        return CutOffFileState::MaybeDelivered;
    return CutOffFileState::NotWritten;
}

QString sepaOutputDirectory()
{
    const QString ini = MITGLIEDINI().FULLPATH();
    return ini.isEmpty() ? QDir::currentPath() : QFileInfo(ini).absolutePath();
}

QString voidFilePath(const QString &path)
{
    return path + QStringLiteral(".ungueltig");
}

QString makeFileVoid(const QString &path)
{
    if (!QFile::exists(path))
        return {};
    const QString to = voidFilePath(path);
    QFile::remove(to);
    QFile f(path);
    if (f.rename(to))
        return {};
    return QStringLiteral("Die Datei %1 kann nicht in %2 umbenannt werden. %3 Bitte löschen Sie sie; sie darf nicht "
                          "an die Bank gegeben werden.")
        .arg(native(path), native(to), fileFailureReason(0, f.error()));
}

QString maybeDeliveredQuestion(const NotedSepaFile &file, const QString &ifDelivered, const QString &ifNot)
{
    const QString number = fileNumberText(file.number);
    return QStringLiteral("Die SEPA-Datei %1 (Nummer %2, %3 über %4 EUR, erstellt am %5 um %6 Uhr) wurde vielleicht "
                          "schon an die Bank gegeben: Ihr Lauf wurde abgebrochen, nachdem sie geschrieben war, und im "
                          "Übergabeverzeichnis liegt sie nicht als %7; vielleicht hat das Bankprogramm sie dort schon "
                          "abgeholt.\n\nWurde die Datei an die Bank gegeben?\n"
                          "Ja: Sie gilt als übergeben; die nächste SEPA-Datei bekommt die Nummer %8.%9\n"
                          "Nein: Sie wird in %10 umbenannt, damit niemand sie an die Bank gibt; die nächste SEPA-Datei "
                          "bekommt wieder die Nummer %2.%11\n"
                          "Abbrechen: Später entscheiden; bis dahin wird keine SEPA-Datei mit der Nummer %2 erstellt.")
        .arg(native(file.path), number,
             file.debits == 1 ? QStringLiteral("1 Lastschrift") : QStringLiteral("%1 Lastschriften").arg(file.debits),
             print::trimmedAmount(file.sum), file.created.toString(QStringLiteral("dd.MM.yyyy")),
             file.created.toString(QStringLiteral("HH:mm")), native(file.target), fileNumberText(file.number + 1),
             ifDelivered.isEmpty() ? QString() : QLatin1Char(' ') + ifDelivered)
        .arg(native(voidFilePath(file.path)), ifNot.isEmpty() ? QString() : QLatin1Char(' ') + ifNot);
}

namespace {

// The note of the files the step writes, a run journal beside SepaNum.dbf: an entry of the
// file before it is written, one of its hand-over once its copy is in the transfer
// directory; both go once the counter moved past it.
data::RunJournal fileNote()
{
    return data::RunJournal(data::tablePath<SEPANUM>(), QStringLiteral("SepaDatei.lauf"));
}

QString fileEntry(const NotedSepaFile &f, const QByteArray &mark)
{
    return QStringList{QStringLiteral("datei"),
                       QString::number(f.number),
                       QString::fromLatin1(mark),
                       QString::number(f.debits),
                       QString::fromStdString(f.sum.toString(2)),
                       f.created.toString(Qt::ISODate),
                       f.path,
                       f.target}
        .join(QLatin1Char('\t'));
}

QString handOverEntry(int number, const QByteArray &mark)
{
    return QStringList{QStringLiteral("uebergeben"), QString::number(number), QString::fromLatin1(mark)}.join(
        QLatin1Char('\t'));
}

struct NotedEntry
{
    NotedSepaFile file;
    QByteArray mark;
    QString entry;    // as noted
    QString handOver; // its hand-over entry, when there is one
    bool handedOver = false;
};

QString damagedNoteText()
{
    return QStringLiteral("Die Notiz %1 der SEPA-Dateien ist beschädigt und wird nicht benutzt. Bitte prüfen Sie, "
                          "welche SEPA-Dateien an die Bank gegeben wurden, stellen Sie die Nummer der nächsten "
                          "SEPA-Datei danach ein und löschen Sie die Notiz dann.")
        .arg(native(fileNote().path()));
}

// The file entry of a noted line; FALSE when it is none.
bool parseFileEntry(const QString &entry, NotedEntry &e)
{
    const QStringList fields = entry.split(QLatin1Char('\t'));
    if (fields.size() != 8 || fields[0] != QLatin1String("datei"))
        return false;
    bool numberOk = false, countOk = false;
    e.file.number = fields[1].toInt(&numberOk);
    e.mark = fields[2].toLatin1();
    e.file.debits = fields[3].toLongLong(&countOk);
    e.file.sum = rt::Decimal::parse(fields[4].toStdString()).value_or(rt::Decimal());
    e.file.created = QDateTime::fromString(fields[5], Qt::ISODate);
    e.file.path = fields[6];
    e.file.target = fields[7];
    e.entry = entry;
    return numberOk && countOk;
}

// The files of the note; nothing with `damaged` set when an entry does not check.
std::vector<NotedEntry> notedFiles(bool &damaged)
{
    damaged = false;
    const data::RunJournal::Lines noted = fileNote().read();
    std::vector<NotedEntry> files;
    QStringList handOvers;
    for (const QString &entry : noted.lines) {
        if (entry.startsWith(QLatin1String("uebergeben\t")) && entry.count(QLatin1Char('\t')) == 2) {
            handOvers << entry;
            continue;
        }
        NotedEntry e;
        if (!parseFileEntry(entry, e)) {
            damaged = true;
            return {};
        }
        files.push_back(std::move(e));
    }
    damaged = !noted.ok();
    for (const QString &entry : handOvers) {
        const QStringList fields = entry.split(QLatin1Char('\t'));
        for (NotedEntry &e : files)
            if (fields[1].toInt() == e.file.number && fields[2].toLatin1() == e.mark) {
                e.handedOver = true;
                e.handOver = entry;
            }
    }
    return files;
}

void forget(const NotedEntry &e)
{
    // A line left over only asks again at the next open.
    static_cast<void>(fileNote().take({e.handOver, e.entry}));
}

// Stores `next` as the counter, whose record the caller holds.
framework::WriteResult storeCounter(SEPANUM &counter, int next)
{
    framework::WriteResult stored = framework::putField(counter, "ZIFFER", rt::Value(rt::Decimal(next)));
    if (stored)
        stored = framework::commitRecord(counter);
    return stored;
}

// Settles the noted files while the caller holds the counter's record, which stands at
// `*number`; `*number` follows the counter.
void settleLocked(SEPANUM &counter, int *number, const AskDelivered &ask, SettledSepaFiles &out)
{
    bool damaged = false;
    const std::vector<NotedEntry> files = notedFiles(damaged);
    if (damaged) {
        out.error = damagedNoteText();
        return;
    }
    for (const NotedEntry &e : files) {
        if (e.file.number != *number) {
            // The counter stands elsewhere: the step moved it, or it was set by hand since.
            forget(e);
            continue;
        }
        const CutOffFileState state =
            cutOffFileState(e.file, e.handedOver, [&](QIODevice &f) { return sepaFileMark(f) == e.mark; });
        DeliveryAnswer answer = DeliveryAnswer::NotDelivered;
        if (state == CutOffFileState::Delivered)
            answer = DeliveryAnswer::Delivered;
        else if (state == CutOffFileState::MaybeDelivered)
            answer = ask ? ask(e.file, maybeDeliveredQuestion(e.file)) : DeliveryAnswer::Undecided;
        if (answer == DeliveryAnswer::Undecided) {
            out.undecided = true;
            continue;
        }
        if (answer == DeliveryAnswer::Delivered) {
            if (framework::WriteResult stored = storeCounter(counter, e.file.number + 1); !stored) {
                out.error = QStringLiteral("Die Nummer der nächsten SEPA-Datei konnte nicht gespeichert werden: %1")
                                .arg(stored.reason());
                return;
            }
            *number = e.file.number + 1;
            out.told << QStringLiteral("Die SEPA-Datei %1 ist an die Bank übergeben; ihr Lauf wurde abgebrochen, "
                                       "bevor die Nummer der nächsten Datei gespeichert war. Die Nummer der nächsten "
                                       "SEPA-Datei ist jetzt %2.")
                            .arg(native(e.file.path), fileNumberText(*number));
        } else if (state == CutOffFileState::MaybeDelivered) {
            if (const QString failed = makeFileVoid(e.file.path); !failed.isEmpty()) {
                out.error = failed;
                return;
            }
            out.told << QStringLiteral("Die SEPA-Datei %1 gilt als nicht an die Bank gegeben; sie heißt jetzt %2. Die "
                                       "nächste SEPA-Datei bekommt wieder die Nummer %3.")
                            .arg(native(e.file.path), native(voidFilePath(e.file.path)), fileNumberText(*number));
        }
        forget(e);
    }
}

// Whether the note holds a file of `number` still to be decided on.
bool numberInQuestion(int number)
{
    bool damaged = false;
    const std::vector<NotedEntry> files = notedFiles(damaged);
    return damaged ||
           std::any_of(files.begin(), files.end(), [&](const NotedEntry &e) { return e.file.number == number; });
}

SepaFileResult fileStep(const SepaFileRequest &request, const StepDebits &debits)
{
    SepaFileResult result;
    const QString transfer =
        directoryFromSetting(MITGLIEDINI().GETSTRING(QStringLiteral("Uebergabe"), QStringLiteral("Ueberga")));
    if (transfer.isEmpty()) {
        result.error = QStringLiteral("In MITGLIED.INI ist kein Übergabeverzeichnis eingetragen (Abschnitt "
                                      "[Uebergabe], Schlüssel Ueberga). Es wurde keine SEPA-Datei erstellt.");
        return result;
    }
    if (!QFileInfo(transfer).isDir()) {
        result.error = QStringLiteral("Das Übergabeverzeichnis %1 gibt es nicht. Es wurde keine SEPA-Datei erstellt.")
                           .arg(native(transfer));
        return result;
    }

    SEPANUM counter;
    QString error;
    if (!counter.USED() || counter.RECNO() > counter.LASTREC()) {
        result.error = counterUnreadable(counter);
        return result;
    }
    // The number is read under the lock, so two workstations never write the same one.
    framework::RecordLock lock;
    if (!lock.lock(counter, counter.RECNO())) {
        result.error = counterLockedText();
        return result;
    }
    if (!counter.GOTO(counter.RECNO())) { // re-reads the record another workstation may have moved on
        result.error = counter.ERRORMESSAGE();
        return result;
    }
    std::optional<int> number = counterValue(counter, &error);
    if (!number) {
        result.error = error;
        return result;
    }
    // A file of a step cut off that may have gone to the bank is decided on before its
    // number is written again.
    SettledSepaFiles settled;
    int next = *number;
    settleLocked(counter, &next, request.askDelivered, settled);
    if (!settled.error.isEmpty()) {
        result.error = settled.error + QStringLiteral(" Es wurde keine SEPA-Datei erstellt.");
        return result;
    }
    number = next;
    if (numberInQuestion(*number)) {
        result.error =
            QStringLiteral("Die SEPA-Datei %1 wurde vielleicht schon an die Bank gegeben. Solange das nicht "
                           "entschieden ist, wird keine SEPA-Datei mit der Nummer %2 erstellt.")
                .arg(native(QDir(outputDirectoryOf(request)).filePath(sepaFileName(*number))), fileNumberText(*number));
        return result;
    }
    // The donor runs keep their own notes of the same counter's numbers.
    if (const QString waiting = donorSepaNumberWaiting(*number); !waiting.isEmpty()) {
        result.error = waiting;
        return result;
    }

    Pain008Header header;
    header.version = request.version;
    header.sequence = request.sequence;
    header.collectionDate = request.collectionDate;
    header.fileNumber = *number;
    header.created = request.created;
    header.creditor = request.creditor;
    const QString name = sepaFileName(*number);
    const QString target = transfer + name;
    result = preparePain008(header, debits);
    if (!result.ok())
        return result;
    const QString path = QDir(outputDirectoryOf(request)).filePath(name);
    const QString kept = QStringLiteral(" Es wurde keine SEPA-Datei erstellt; die Nummer der SEPA-Datei bleibt %1.")
                             .arg(fileNumberText(*number));

    // Nothing of the name is replaced unasked, before anything is written. A transfer
    // directory that is the directory of the file itself gets no second copy.
    const bool sameFile = QDir(transfer).canonicalPath() == QDir(outputDirectoryOf(request)).canonicalPath();
    if (QFileInfo::exists(target) && !(request.confirmReplace && request.confirmReplace(target))) {
        result.error = QStringLiteral("Im Übergabeverzeichnis gibt es schon eine Datei %1; sie wurde nicht ersetzt.")
                           .arg(native(target)) +
                       kept;
        return result;
    }
    if (!sameFile && QFileInfo::exists(path) && !(request.confirmReplaceLocal && request.confirmReplaceLocal(path))) {
        result.error =
            QStringLiteral("Die SEPA-Datei %1 gibt es schon; sie wurde nicht ersetzt.").arg(native(path)) + kept;
        return result;
    }

    // The document goes straight into the temporary files of the file and of its copy, in one
    // pass: the copy holds the very bytes of the file, and the mark is taken over them on the
    // way. Neither lands under its name before the note knows its mark.
    FileInPlace local(path);
    std::optional<FileInPlace> copy;
    if (!sameFile)
        copy.emplace(target);
    SepaFileMarker marker;
    QString problem;
    const bool written = local.open() && (!copy || copy->open()) &&
                         writeDocument(
                             header, debits,
                             [&](const char *data, qsizetype size) {
                                 marker.add(data, size);
                                 return local.write(data, size) && (!copy || copy->write(data, size));
                             },
                             &problem);
    if (!written) {
        if (!problem.isEmpty())
            result.error = problem + kept;
        else
            result.error = (local.failure().isEmpty() ? copy->failure() : local.failure()) + kept;
        return result;
    }

    NotedSepaFile noted{*number, path, target, result.written, result.sum, request.created};
    const QByteArray mark = marker.mark();
    const bool ownNote = !request.beforeWrite;
    const QString entry = ownNote ? fileEntry(noted, mark) : QString();
    const QString handOver = ownNote ? handOverEntry(*number, mark) : QString();
    const auto unnote = [&] {
        if (ownNote)
            static_cast<void>(fileNote().take({handOver, entry}));
    };
    // Told before the file lands anywhere, the transfer directory included.
    if (!ownNote) {
        if (QString refusedWrite = request.beforeWrite(noted, mark); !refusedWrite.isEmpty()) {
            result.error = refusedWrite;
            return result;
        }
    } else if (const QString unwritten = fileNote().add({entry}); !unwritten.isEmpty()) {
        result.error = unwritten + QStringLiteral(" Es wurde keine SEPA-Datei erstellt.");
        return result;
    }
    if (!local.commit()) {
        unnote();
        result.error = local.failure() + kept;
        return result;
    }
    result.path = path;

    if (copy && !copy->commit()) {
        // Never delivered: the file goes, so nobody sends it by hand.
        result.path.clear();
        result.error = copy->failure() + kept;
        if (!QFile::remove(path) && QFile::exists(path)) {
            if (const QString notVoid = makeFileVoid(path); !notVoid.isEmpty())
                result.error += QLatin1Char('\n') + notVoid;
        }
        unnote();
        return result;
    }
    result.copyPath = target;
    if (request.delivered)
        request.delivered();
    if (ownNote)
        static_cast<void>(fileNote().add({handOver})); // else the copy tells

    if (auto stored = storeCounter(counter, *number + 1); !stored) {
        // The note stays: the next open moves the counter past the delivered file.
        result.error = QStringLiteral("Die SEPA-Datei %1 wurde erstellt und kopiert, aber die Nummer der nächsten "
                                      "Datei konnte nicht gespeichert werden: %2 Bitte die Nummer von Hand auf %3 "
                                      "setzen.")
                           .arg(native(target), stored.reason(), fileNumberText(*number + 1));
        return result;
    }
    unnote();
    return result;
}

} // namespace

SettledSepaFiles settleCutOffSepaFiles(const AskDelivered &ask)
{
    SettledSepaFiles out;
    if (!QFile::exists(fileNote().path()))
        return out;
    SEPANUM counter;
    if (!counter.USED() || counter.RECNO() > counter.LASTREC()) {
        out.error = counterUnreadable(counter);
        return out;
    }
    // A step that holds the counter may be running: its file is not one of a step cut off.
    framework::RecordLock lock;
    if (!lock.lock(counter, counter.RECNO()))
        return out;
    if (!counter.GOTO(counter.RECNO())) {
        out.error = counter.ERRORMESSAGE();
        return out;
    }
    QString error;
    std::optional<int> number = counterValue(counter, &error);
    if (!number) {
        out.error = error;
        return out;
    }
    settleLocked(counter, &*number, ask, out);
    return out;
}

std::optional<int> sepaFileNumber(QString *error)
{
    SEPANUM counter;
    return counterValue(counter, error);
}

std::optional<bool> moveSepaFileNumberPast(int number, QString *error)
{
    SEPANUM counter;
    if (!counter.USED() || counter.RECNO() > counter.LASTREC()) {
        *error = counterUnreadable(counter);
        return std::nullopt;
    }
    framework::RecordLock lock;
    if (!lock.lock(counter, counter.RECNO())) {
        *error = counterLockedText();
        return std::nullopt;
    }
    if (!counter.GOTO(counter.RECNO())) {
        *error = counter.ERRORMESSAGE();
        return std::nullopt;
    }
    const std::optional<int> now = counterValue(counter, error);
    if (!now)
        return std::nullopt;
    if (*now != number)
        return false;
    framework::WriteResult stored = framework::putField(counter, "ZIFFER", rt::Value(rt::Decimal(number + 1)));
    if (stored)
        stored = framework::commitRecord(counter);
    if (!stored) {
        *error = stored.reason();
        return std::nullopt;
    }
    return true;
}

bool setSepaFileNumber(int number, QString *error)
{
    if (number < 0) {
        *error = QStringLiteral("Die Nummer der SEPA-Datei darf nicht negativ sein.");
        return false;
    }
    SEPANUM counter;
    if (!counter.USED() || counter.RECNO() > counter.LASTREC()) {
        *error = counterUnreadable(counter);
        return false;
    }
    framework::RecordLock lock;
    if (!lock.lock(counter, counter.RECNO())) {
        *error = counterLockedText();
        return false;
    }
    framework::WriteResult stored = framework::putField(counter, "ZIFFER", rt::Value(rt::Decimal(number)));
    if (stored)
        stored = framework::commitRecord(counter);
    if (!stored) {
        *error = stored.reason();
        return false;
    }
    return true;
}

} // namespace debits
