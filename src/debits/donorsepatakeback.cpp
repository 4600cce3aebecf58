// Finishing a donor SEPA file step that was cut off (donorsepa.h, finishCutOffDonorSepaRun):
// by its note, its file is taken as delivered (its donations stay, the counter moves past
// it), or it never went out (its donations are taken back), or the user decides later.
#include "debits/donorsepa.h"

#include "data/donationtables.h"
#include "debits/donorsepaparts.h"
#include "platform/dbf/dbserver.h"

#include <QDir>
#include <QFile>

namespace debits {

namespace {

using namespace donorsepa;

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

QString damagedText(const QString &path)
{
    return QStringLiteral("Die Notiz %1 eines abgebrochenen Laufs ist beschädigt; nach ihr wird nichts "
                          "zurückgenommen und nichts gebucht. Bitte prüfen Sie die Spenden des Laufs und ob "
                          "seine SEPA-Datei an die Bank gegeben wurde, und löschen Sie die Notiz dann.")
        .arg(native(path));
}

// The live donations of the note: booked after its start, by one of its donors, for its
// period, on its collection day, as the step books them.
dbf::Result<std::vector<long long>> bookingsOf(const Journal &j, DonorSepaRun run)
{
    const std::string dayText = j.day.toDtos();
    std::vector<long long> records;
    if (dbf::Status read = forEachDonationOf(run, j.periodText,
                                             [&](long long recno, long long person, std::string_view day) {
                                                 if (recno > j.after && day == dayText && j.persons.count(person))
                                                     records.push_back(recno);
                                             });
        !read.isOk())
        return read;
    return records;
}

// Where the step's file stands, and what is to be done with it: asked when it may have gone
// to the bank.
DeliveryAnswer answerFor(const Journal &j, CutOffFileState state, long long bookings, const AskDelivered &ask)
{
    if (state == CutOffFileState::Delivered)
        return DeliveryAnswer::Delivered;
    if (state != CutOffFileState::MaybeDelivered)
        return DeliveryAnswer::NotDelivered;
    if (!ask)
        return DeliveryAnswer::Undecided;
    const QString n = bookingsText(bookings);
    return ask(j.file,
               maybeDeliveredQuestion(j.file, QStringLiteral("Ihre %1 für %2 bleiben gebucht.").arg(n, j.periodText),
                                      QStringLiteral("Ihre %1 für %2 werden zurückgenommen.").arg(n, j.periodText)));
}

QString undecidedText(const Journal &j, long long bookings)
{
    return QStringLiteral("Die SEPA-Datei %1 der SEPA-Lastschrift für %2 wurde vielleicht schon an die Bank "
                          "gegeben. Solange das nicht entschieden ist, bleiben ihre %3 gebucht, und es wird "
                          "keine SEPA-Datei für die Spender erstellt. Öffnen Sie das Fenster noch einmal, um "
                          "zu entscheiden.")
        .arg(native(j.file.path), j.periodText, bookingsText(bookings));
}

// The bank collects the file, so its donations stay; a counter the step did not move yet is
// moved past the file's number, so no later file takes it again. FALSE with `out.error`.
bool keepDelivered(const Journal &j, DonorSepaRecovery &out)
{
    QString counterError;
    const std::optional<bool> moved = moveSepaFileNumberPast(j.file.number, &counterError);
    out.message = QStringLiteral("Die SEPA-Lastschrift für %1 wurde abgebrochen, nachdem ihre Datei %2 übergeben "
                                 "war. Ihre %3 bleiben gebucht.")
                      .arg(j.periodText, native(j.file.target), bookingsText(out.bookings));
    if (!moved) {
        out.error =
            out.message +
            QStringLiteral("\nDie Nummer der nächsten SEPA-Datei konnte nicht gesetzt werden: %1").arg(counterError);
        out.message.clear();
        return false;
    }
    if (*moved)
        out.message +=
            QStringLiteral(" Die Nummer der nächsten SEPA-Datei ist jetzt %1.").arg(fileNumberText(j.file.number + 1));
    return true;
}

// The file did not go out: a file the user says so of is made void first, so nobody sends
// it once its donations are gone; then the donations go. FALSE with `out.error`.
bool takeBackUndelivered(const Journal &j, CutOffFileState state, const std::vector<long long> &records,
                         DonorSepaRecovery &out)
{
    const bool asked = state == CutOffFileState::MaybeDelivered;
    if (asked) {
        if (const QString failed = makeFileVoid(j.file.path); !failed.isEmpty()) {
            out.error = failed;
            return false;
        }
    }
    if (!records.empty()) {
        SPENDEN donations;
        if (!takeBack(donations, records)) {
            out.error = QStringLiteral("Die SEPA-Lastschrift für %1 wurde abgebrochen, bevor ihre Datei übergeben "
                                       "war, und ihre Spendenbuchungen konnten nicht alle zurückgenommen werden.\n%2")
                            .arg(j.periodText, donations.ERRORMESSAGE());
            return false;
        }
        out.takenBack = true;
    }
    const QString were = out.bookings == 1 ? QStringLiteral("wurde") : QStringLiteral("wurden");
    if (asked)
        out.message = QStringLiteral("Die SEPA-Datei %1 gilt als nicht an die Bank gegeben; sie heißt jetzt %2. "
                                     "Die %3 der SEPA-Lastschrift für %4 %5 zurückgenommen.\nSuchen Sie die Daten "
                                     "noch einmal, um die Datei zu erstellen.")
                          .arg(native(j.file.path), native(voidFilePath(j.file.path)), bookingsText(out.bookings),
                               j.periodText, were);
    else if (out.takenBack)
        out.message = QStringLiteral("Die SEPA-Lastschrift für %1 wurde abgebrochen, bevor ihre Datei erstellt "
                                     "war. Ihre %2 %3 zurückgenommen.\nSuchen Sie die Daten noch einmal, um die "
                                     "Datei zu erstellen.")
                          .arg(j.periodText, bookingsText(out.bookings), were);
    return true;
}

} // namespace

DonorSepaRecovery finishCutOffDonorSepaRun(DonorSepaRun run, const AskDelivered &ask)
{
    DonorSepaRecovery out;
    const data::RunJournal note = journalOf(run);
    bool damaged = false;
    const std::optional<Journal> j = readJournal(note, damaged);
    if (damaged) {
        out.found = true;
        out.error = damagedText(note.path());
        return out;
    }
    if (!j)
        return out;
    out.found = true;
    out.periodText = j->periodText;
    const dbf::Result<std::vector<long long>> records = bookingsOf(*j, run);
    if (!records) {
        out.error = QStringLiteral("Der abgebrochene Lauf für %1 kann nicht beendet werden.\n").arg(j->periodText) +
                    dbf::germanMessage(records.status());
        return out;
    }
    out.bookings = static_cast<long long>(records->size());
    const CutOffFileState state =
        !j->hasFile ? CutOffFileState::NotWritten : cutOffFileState(j->file, j->handedOver, [&](QIODevice &file) {
            return markOf(file, j->fileHash) == j->fileHash;
        });
    const DeliveryAnswer answer = answerFor(*j, state, out.bookings, ask);
    if (answer == DeliveryAnswer::Undecided) {
        out.undecided = true;
        out.error = undecidedText(*j, out.bookings);
        return out;
    }
    out.delivered = answer == DeliveryAnswer::Delivered;
    if (!(out.delivered ? keepDelivered(*j, out) : takeBackUndelivered(*j, state, *records, out)))
        return out;
    if (!QFile::remove(note.path()) && QFile::exists(note.path())) {
        out.error =
            QStringLiteral("Die Notiz %1 des abgebrochenen Laufs kann nicht gelöscht werden.").arg(native(note.path()));
        out.message.clear();
    }
    return out;
}

} // namespace debits
