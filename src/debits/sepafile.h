// The SEPA debit file of a run: the pain.008 document of the debits that may be written,
// saved under a temporary name and renamed into place beside MITGLIED.INI, copied into the
// transfer directory, and the file counter SepaNum.dbf moved on, in that order and only
// when every step before succeeded. The run windows call createSepaFile; the counter
// dialog reads and sets the number through sepaFileNumber and setSepaFileNumber.
#pragma once

#include "debits/pain008.h"

#include <functional>

namespace debits {

// What a file write did. On failure `error` says why in German and no counter moved; a
// file already written stays where `path` says (the copy is the delivered one).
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
    // Told the file's place in the transfer directory, its number and its bytes before it is
    // written anywhere; a German text back stops the step with nothing written.
    std::function<QString(const QString &target, int number, const QByteArray &bytes)> beforeWrite;
    // Told once the copy is in the transfer directory, before the counter moves on.
    std::function<void()> delivered;
};

// The whole file step of a run. Under the lock of the counter record: takes the number,
// writes the file, copies it into the transfer directory of MITGLIED.INI ([Uebergabe]
// Ueberga) and stores the number plus one. A missing transfer directory setting, a counter
// another workstation holds, a file that cannot be written or copied, or a copy the caller
// does not allow to replace ends the step with the counter where it was.
SepaFileResult createSepaFile(const SepaFileRequest &request, const QList<SepaDebit> &debits);
// The same for debits checked already (a step that books before its file): they are checked
// again only when they were checked for another version than the request's.
SepaFileResult createSepaFile(const SepaFileRequest &request, const PassedDebits &debits);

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
