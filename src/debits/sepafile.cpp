// The file step of the SEPA runs and the file counter.
#include "debits/sepafile.h"

#include "core/inifile.h"
#include "core/settingsfiles.h"
#include "data/countertables.h"
#include "framework/recordlock.h"
#include "framework/tablewrite.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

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

// Writes `bytes` to `path` through a temporary file renamed into place.
QString saveWhole(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return QStringLiteral("Die Datei %1 kann nicht geschrieben werden: %2").arg(native(path), file.errorString());
    return {};
}

QString outputDirectoryOf(const SepaFileRequest &request)
{
    if (!request.outputDirectory.isEmpty())
        return request.outputDirectory;
    const QString ini = MITGLIEDINI().FULLPATH();
    return ini.isEmpty() ? QDir::currentPath() : QFileInfo(ini).absolutePath();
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

// The document of debits checked for the header's version, with the checks of the header's
// data; `bytes` is left empty when `error` is set. `handed` is how many debits the caller
// gave, `refused` those the checks left out.
SepaFileResult preparePain008(const Pain008Header &header, const PassedDebits &passed, qsizetype handed,
                              QList<RefusedDebit> refused, QByteArray &bytes)
{
    SepaFileResult result;
    result.fileNumber = header.fileNumber;
    result.refused = std::move(refused);
    if (QString problem = creditorProblem(header.creditor); !problem.isEmpty()) {
        result.error = problem + QStringLiteral(" Es wurde keine SEPA-Datei erstellt.");
        return result;
    }
    if (header.collectionDate.isEmpty()) {
        result.error = QStringLiteral("Das Datum, an dem die Zahlungen abgebucht werden, fehlt. Es wurde keine "
                                      "SEPA-Datei erstellt.");
        return result;
    }
    const QList<SepaDebit> &accepted = passed.rows();
    if (accepted.isEmpty()) {
        result.error = handed == 0 ? QStringLiteral("Es gibt keine Lastschriften. Es wurde keine SEPA-Datei "
                                                    "erstellt.")
                                   : QStringLiteral("Keine der %1 Lastschriften kann in die Datei geschrieben "
                                                    "werden. Es wurde keine SEPA-Datei erstellt.")
                                         .arg(handed);
        return result;
    }
    for (const SepaDebit &d : accepted)
        result.sum += d.amount.rounded(2);
    result.written = int(accepted.size());
    bytes = pain008Document(header, accepted);
    return result;
}

// The checks and the document of writePain008File.
SepaFileResult preparePain008(const Pain008Header &header, const QList<SepaDebit> &debits, QByteArray &bytes)
{
    CheckedDebits checked = checkDebits(debits, header.version);
    return preparePain008(header, checked.passed, debits.size(), std::move(checked.refused), bytes);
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

SepaFileResult fileStep(const SepaFileRequest &request, const PassedDebits &passed, qsizetype handed,
                        QList<RefusedDebit> refused);

} // namespace

SepaFileResult writePain008File(const QString &path, const Pain008Header &header, const QList<SepaDebit> &debits)
{
    QByteArray bytes;
    SepaFileResult result = preparePain008(header, debits, bytes);
    if (!result.ok())
        return result;
    if (QString failed = saveWhole(path, bytes); !failed.isEmpty()) {
        result.error = failed;
        return result;
    }
    result.path = path;
    return result;
}

SepaFileResult createSepaFile(const SepaFileRequest &request, const QList<SepaDebit> &debits)
{
    CheckedDebits checked = checkDebits(debits, request.version);
    return fileStep(request, checked.passed, debits.size(), std::move(checked.refused));
}

SepaFileResult createSepaFile(const SepaFileRequest &request, const PassedDebits &debits)
{
    CheckedDebits checked = checkedFor(debits, request.version);
    return fileStep(request, checked.passed, debits.rows().size(), std::move(checked.refused));
}

namespace {

SepaFileResult fileStep(const SepaFileRequest &request, const PassedDebits &passed, qsizetype handed,
                        QList<RefusedDebit> refused)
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
    const std::optional<int> number = counterValue(counter, &error);
    if (!number) {
        result.error = error;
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
    QByteArray bytes;
    result = preparePain008(header, passed, handed, std::move(refused), bytes);
    if (!result.ok())
        return result;
    if (request.beforeWrite) {
        // Told before the file lands anywhere, the transfer directory included.
        if (QString refused = request.beforeWrite(target, *number, bytes); !refused.isEmpty()) {
            result.error = refused;
            return result;
        }
    }
    const QString path = QDir(outputDirectoryOf(request)).filePath(name);
    if (QString failed = saveWhole(path, bytes); !failed.isEmpty()) {
        result.error = failed;
        return result;
    }
    result.path = path;

    // A transfer directory that is the directory of the file itself already holds it.
    const bool sameFile = QFileInfo(target).canonicalFilePath() == QFileInfo(result.path).canonicalFilePath();
    if (!sameFile && QFileInfo::exists(target) && !(request.confirmReplace && request.confirmReplace(target))) {
        result.error = QStringLiteral("Im Übergabeverzeichnis gibt es schon eine Datei %1; sie wurde nicht ersetzt. "
                                      "Die SEPA-Datei liegt nur in %2; die Nummer der SEPA-Datei bleibt %3.")
                           .arg(native(target), native(result.path), fileNumberText(*number));
        return result;
    }
    if (!sameFile) {
        // The copy is made from the bytes just written, not from a second read of the file.
        if (QString failed = saveWhole(target, bytes); !failed.isEmpty()) {
            result.error =
                failed + QStringLiteral(" Die SEPA-Datei liegt nur in %1; die Nummer der SEPA-Datei bleibt %2.")
                             .arg(native(result.path), fileNumberText(*number));
            return result;
        }
    }
    result.copyPath = target;
    if (request.delivered)
        request.delivered();

    if (auto stored = framework::putField(counter, "ZIFFER", rt::Value(rt::Decimal(*number + 1)));
        !stored || !(stored = framework::commitRecord(counter))) {
        result.error = QStringLiteral("Die SEPA-Datei %1 wurde erstellt und kopiert, aber die Nummer der nächsten "
                                      "Datei konnte nicht gespeichert werden: %2 Bitte die Nummer von Hand auf %3 "
                                      "setzen.")
                           .arg(native(target), stored.reason(), fileNumberText(*number + 1));
        return result;
    }
    return result;
}

} // namespace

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
