// The note of a donor SEPA file step (donorsepaparts.h): a run journal of a head (period,
// collection day, donations before the step, its donors, "ende") and, once the file is
// about to be written, its contents and mark, then its hand-over. A note of the earlier
// version (its head "Spendenlauf 1") has no line marks and is still read, so a step cut
// off by that version is finished.
#include "debits/donorsepaparts.h"

#include "data/donationtables.h"
#include "data/records.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace debits::donorsepa {

namespace {

const QString kJournalHead = QStringLiteral("Spendenlauf 2");
constexpr const char *kEarlierJournalHead = "Spendenlauf 1";

// A line of the note: its key and what follows the first blank.
struct NoteLine
{
    QByteArray key, value;
    bool whole = true; // followed by its line end (an earlier note may end in a cut line)
};

NoteLine noteLine(const QByteArray &line, bool whole)
{
    const qsizetype blank = line.indexOf(' ');
    return {blank < 0 ? line : line.left(blank), blank < 0 ? QByteArray() : line.mid(blank + 1), whole};
}

// The lines of the head, up to "ende"; FALSE for a line the head does not know.
bool readHead(const NoteLine &l, Journal &j, bool &ended)
{
    bool ok = true;
    if (l.key == "zeitraum")
        j.periodText = QString::fromUtf8(l.value);
    else if (l.key == "tag")
        j.day = rt::Date::fromDtos(l.value.toStdString());
    else if (l.key == "nach")
        j.after = l.value.toLongLong(&ok);
    else if (l.key == "personen") {
        for (const QByteArray &p : l.value.split(' '))
            if (!p.isEmpty())
                j.persons.insert(p.toLongLong());
    } else if (l.key == "ende")
        ended = true;
    else
        ok = false;
    return ok;
}

// The lines of the file after the head; `localPath` gets the file's place beside MITGLIED.INI.
void readFileLine(const NoteLine &l, Journal &j, QString &localPath)
{
    if (!l.whole)
        return; // only a whole line counts
    const QByteArray &value = l.value;
    if (l.key == "uebergeben") {
        j.handedOver = j.hasFile;
    } else if (l.key == "inhalt") {
        const QList<QByteArray> parts = value.split(' ');
        if (parts.size() >= 4) {
            j.file.debits = parts[0].toLongLong();
            j.file.sum = rt::Decimal::parse(parts[1].toStdString()).value_or(rt::Decimal());
            j.file.created = QDateTime::fromString(QString::fromUtf8(parts[2]), Qt::ISODate);
            localPath = QString::fromUtf8(value.mid(parts[0].size() + parts[1].size() + parts[2].size() + 3));
        }
    } else if (l.key == "datei") {
        const QList<QByteArray> parts = value.split(' ');
        if (parts.size() >= 3) {
            j.file.number = parts[0].toInt(&j.hasFile);
            j.fileHash = parts[1];
            j.file.target = QString::fromUtf8(value.mid(parts[0].size() + parts[1].size() + 2));
        }
    }
}

// The note's lines after its head line; nothing when it does not check.
std::optional<std::vector<NoteLine>> noteLines(const data::RunJournal &note)
{
    QFile f(note.path());
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray all = f.readAll();
    std::vector<NoteLine> out;
    if (all.startsWith(QByteArray(kEarlierJournalHead) + '\n')) {
        const QList<QByteArray> lines = all.split('\n');
        for (qsizetype i = 1; i < lines.size(); ++i)
            out.push_back(noteLine(lines[i], i + 1 < lines.size()));
        return out;
    }
    const data::RunJournal::Lines read = note.read();
    if (!read.ok() || read.lines.value(0) != kJournalHead)
        return std::nullopt;
    for (qsizetype i = 1; i < read.lines.size(); ++i)
        out.push_back(noteLine(read.lines[i].toUtf8(), true));
    return out;
}

} // namespace

data::RunJournal journalOf(DonorSepaRun run)
{
    return data::RunJournal(data::tablePath<SPENDEN>(), run == DonorSepaRun::Monthly
                                                            ? QStringLiteral("SepaSpendeMonat.buchung")
                                                            : QStringLiteral("SepaSpendeQuartal.buchung"));
}

QString journalUnwritten(const QString &path)
{
    return QStringLiteral("Die Notiz %1 des Laufs kann nicht geschrieben werden. Es wurden keine Spenden gebucht, es "
                          "wurde keine Datei erstellt.")
        .arg(QDir::toNativeSeparators(path));
}

QByteArray markOf(QIODevice &file, const QByteArray &asNoted)
{
    // A note of the earlier version holds a 256-bit BLAKE2b digest in hex.
    if (asNoted.size() == 64) {
        QCryptographicHash digest(QCryptographicHash::Blake2b_256);
        return digest.addData(&file) ? digest.result().toHex() : QByteArray();
    }
    return sepaFileMark(file);
}

QString writeJournal(const data::RunJournal &note, const Journal &j)
{
    QString persons = QStringLiteral("personen");
    for (long long p : j.persons)
        persons += QLatin1Char(' ') + QString::number(p);
    return note.write({kJournalHead, QStringLiteral("zeitraum ") + j.periodText,
                       QStringLiteral("tag ") + QString::fromStdString(j.day.toDtos()),
                       QStringLiteral("nach ") + QString::number(j.after), persons, QStringLiteral("ende")});
}

QString noteFile(const data::RunJournal &note, const NotedSepaFile &file, const QByteArray &mark)
{
    return note.add(
        {QStringLiteral("inhalt %1 %2 %3 %4")
             .arg(file.debits)
             .arg(QString::fromStdString(file.sum.toString(2)), file.created.toString(Qt::ISODate), file.path),
         QStringLiteral("datei %1 %2 %3").arg(file.number).arg(QString::fromLatin1(mark), file.target)});
}

QString noteHandOver(const data::RunJournal &note)
{
    return note.add({QStringLiteral("uebergeben")});
}

std::optional<Journal> readJournal(const data::RunJournal &note, bool &damaged)
{
    damaged = false;
    if (!QFile::exists(note.path()))
        return std::nullopt;
    const std::optional<std::vector<NoteLine>> lines = noteLines(note);
    Journal j;
    bool ended = false;
    bool ok = lines.has_value();
    QString localPath;
    for (size_t i = 0; ok && i < lines->size(); ++i) {
        if (!ended)
            ok = readHead((*lines)[i], j, ended);
        else
            readFileLine((*lines)[i], j, localPath);
    }
    if (!ok || !ended) {
        damaged = true;
        return std::nullopt;
    }
    // A note of the earlier version names no file beside MITGLIED.INI: the step wrote it there.
    j.file.path =
        !localPath.isEmpty() ? localPath : QDir(sepaOutputDirectory()).filePath(QFileInfo(j.file.target).fileName());
    return j;
}

} // namespace debits::donorsepa

namespace debits {

QString donorSepaNumberWaiting(int number)
{
    for (const DonorSepaRun run : {DonorSepaRun::Monthly, DonorSepaRun::Quarterly}) {
        const data::RunJournal note = donorsepa::journalOf(run);
        bool damaged = false;
        const std::optional<donorsepa::Journal> j = donorsepa::readJournal(note, damaged);
        if (damaged)
            return QStringLiteral("Die Notiz %1 eines Spendenlaufs ist beschädigt; ob sie eine SEPA-Datei mit der "
                                  "Nummer %2 nennt, die schon an die Bank gegeben sein kann, ist nicht zu erkennen. "
                                  "Öffnen Sie zuerst das Fenster des Spendenlaufs. Es wurde keine SEPA-Datei erstellt.")
                .arg(QDir::toNativeSeparators(note.path()), fileNumberText(number));
        if (j && j->hasFile && j->file.number == number) {
            const QString file = j->file.path.isEmpty() ? sepaFileName(number) : j->file.path;
            return QStringLiteral("Die SEPA-Datei %1 eines Spendenlaufs wurde vielleicht schon an die Bank gegeben. "
                                  "Solange das im Fenster des Spendenlaufs nicht entschieden ist, wird keine "
                                  "SEPA-Datei mit der Nummer %2 erstellt.")
                .arg(QDir::toNativeSeparators(file), fileNumberText(number));
        }
    }
    return {};
}

} // namespace debits
