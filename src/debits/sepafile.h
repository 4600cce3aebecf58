// The SEPA debit file of a run: the pain.008 document of the debits that may be written,
// saved under a temporary name and renamed into place beside MITGLIED.INI, copied into the
// transfer directory, and the file counter SepaNum.dbf moved on, in that order and only
// when every step before succeeded. The run windows call createSepaFile; the counter
// dialog reads and sets the number through sepaFileNumber and setSepaFileNumber.
#pragma once

#include "data/runjournal.h"
#include "debits/pain008.h"

#include <QIODevice>
#include <QStringList>

#include <functional>

namespace debits {

// What a file write did. On failure `error` says why in German and no counter moved; the
// step's file is left nowhere, unless its copy reached the transfer directory (`copyPath`
// set: only its next number could not be stored).
struct SepaFileResult
{
    QString error;
    QString path;     // the file beside MITGLIED.INI
    QString copyPath; // its copy in the transfer directory
    int fileNumber = 0;
    int written = 0; // NbOfTxs
    rt::Decimal sum; // CtrlSum
    QList<RefusedDebit> refused;

    bool ok() const { return error.isEmpty(); }
};

// Writes the document of the debits that pass their checks to `path` (a temporary file
// renamed into place; an existing file of that name is replaced only then). Refuses, with
// nothing written, when the creditor's data or the collection date are not fit, or when no
// debit is left to write. The refused debits are listed in the result either way.
SepaFileResult writePain008File(const QString &path, const Pain008Header &header, const QList<SepaDebit> &debits);

// Answers whether a file of the same name in the transfer directory may be replaced.
using ConfirmReplace = std::function<bool(const QString &existingPath)>;

// A file a step noted before writing it: what a step cut off (a killed workstation) leaves
// to tell the user.
struct NotedSepaFile
{
    int number = 0;
    QString path;   // beside MITGLIED.INI
    QString target; // its copy in the transfer directory
    long long debits = 0;
    rt::Decimal sum;
    QDateTime created;
};

// The user's word on a file that may have been handed to the bank.
enum class DeliveryAnswer {
    Delivered,    // it went to the bank: the counter moves past it, bookings stay
    NotDelivered, // it did not: it is made void, bookings are taken back
    Undecided,    // later: nothing changes, and no file of its number is written meanwhile
};
// `question` is the text to put to the user (maybeDeliveredQuestion).
using AskDelivered = std::function<DeliveryAnswer(const NotedSepaFile &file, const QString &question)>;

// Where the file of a step cut off stands: handed over (the note says so, or its very bytes
// lie in the transfer directory), written beside MITGLIED.INI only (it may have been copied
// and taken away by the bank's program meanwhile), or never written. `isOwn` tells the
// step's bytes from any other file of the name; it gets the file opened for reading and
// reads it in blocks (sepaFileMark of a device), never whole.
enum class CutOffFileState { NotWritten, Delivered, MaybeDelivered };
CutOffFileState cutOffFileState(const NotedSepaFile &file, bool handedOver,
                                const std::function<bool(QIODevice &file)> &isOwn);

// The question about such a file: "Die SEPA-Datei … wurde vielleicht schon an die Bank
// gegeben …" with its number, debits, sum and time, what "Ja", "Nein" and "Abbrechen" do;
// `ifDelivered` and `ifNot` add what each answer does to a run's bookings.
QString maybeDeliveredQuestion(const NotedSepaFile &file, const QString &ifDelivered = {}, const QString &ifNot = {});
// The directory the step writes its file to when the request names none: beside MITGLIED.INI.
QString sepaOutputDirectory();
// The name a void file gets, so that nobody sends it: "dta00005.xml.ungueltig".
QString voidFilePath(const QString &path);
// Renames the file to voidFilePath (an older void file of the name goes). Empty when done or
// when there is no file; otherwise the German reason.
QString makeFileVoid(const QString &path);
// A 64-bit fingerprint of a file's bytes ("f" and 16 hex digits), to know the file again:
// the check mark of the run journal (data/runjournal.h).
QByteArray sepaFileMark(const QByteArray &bytes);

// The fingerprint of what `device` holds from where it stands, read in blocks; empty when it
// cannot be read to its end.
QByteArray sepaFileMark(QIODevice &device);

// The same fingerprint taken over the bytes piece by piece, as a file is written.
using SepaFileMarker = data::CheckMarker;

struct SepaFileRequest
{
    PainVersion version = PainVersion::V27;
    SequenceType sequence = SequenceType::Recurring;
    rt::Date collectionDate;
    QDateTime created;
    Creditor creditor;
    // Where the file is written; empty: beside MITGLIED.INI.
    QString outputDirectory;
    // Asked before a same-named file in the transfer directory is replaced; none: never.
    ConfirmReplace confirmReplace;
    // Asked before a file of the same number beside MITGLIED.INI is replaced (it may have
    // gone to the bank); none: never.
    ConfirmReplace confirmReplaceLocal;
    // Asked about the file of a step cut off after it may have been handed over, before a
    // file of its number is written; none: undecided, and no file is written.
    AskDelivered askDelivered;
    // Told the file and its mark (sepaFileMark of its bytes) before it lands under its name
    // anywhere; a German text back stops the step with nothing written. A caller that gives
    // it keeps the note of the file itself; otherwise the step notes it
    // (settleCutOffSepaFiles).
    std::function<QString(const NotedSepaFile &file, const QByteArray &mark)> beforeWrite;
    // Told once the copy is in the transfer directory, before the counter moves on.
    std::function<void()> delivered;
};

// What settling the files of steps cut off did.
struct SettledSepaFiles
{
    QStringList told;       // German reports of what was done
    QString error;          // why it could not be done; the note stays
    bool undecided = false; // a file was left for later: no file of its number may be written
};

// Settles the files the step noted (all runs but the donor runs, which keep their own note)
// whose step was cut off: a file handed over moves the counter past its number; a file that
// may have been is asked about; one never written is forgotten. Nothing while another
// workstation holds the counter (a step may be running there).
SettledSepaFiles settleCutOffSepaFiles(const AskDelivered &ask);

// The whole file step of a run. Under the lock of the counter record: settles a file of a
// step cut off, takes the number, writes the file, copies it into the transfer directory of
// MITGLIED.INI ([Uebergabe] Ueberga) and stores the number plus one. A missing transfer
// directory setting, a counter another workstation holds, a file of the number that may
// have gone to the bank and is not decided on, a file that cannot be written or copied, or
// a same-named file the caller does not allow to replace ends the step with the counter
// where it was and no file of the step left anywhere.
SepaFileResult createSepaFile(const SepaFileRequest &request, const QList<SepaDebit> &debits);
// The same for debits checked already (a step that books before its file): they are checked
// again only when they were checked for another version than the request's.
SepaFileResult createSepaFile(const SepaFileRequest &request, const PassedDebits &debits);
// The same for debits walked where they lie (the member run's work table): the check pass
// gave the headers' count and sum, and the rows are walked once more into the file, so no
// more than one of them is held. Rows that are not the ones checked when walked again (a
// row more or less, a field changed), or that cannot be read again, end the step with
// nothing written. Checked again first when checked for another version than the request's.
SepaFileResult createSepaFile(const SepaFileRequest &request, const CheckedWalk &debits);

// The number the next file gets (SepaNum.dbf is created with one record holding 0 when
// missing); nothing with `error` set when the table cannot be read.
std::optional<int> sepaFileNumber(QString *error);
// Stores `number` + 1 as the next file number when the counter still holds `number` (a file
// of that number delivered, its step cut off before the counter moved): true when moved,
// false when the counter stands elsewhere, nothing with `error` set when it cannot be read or
// stored.
std::optional<bool> moveSepaFileNumberPast(int number, QString *error);
// Stores `number` as the next file number under the record's lock. False with `error`.
bool setSepaFileNumber(int number, QString *error);

} // namespace debits
