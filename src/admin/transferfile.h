// The accounting transfer: the members (or donors) who pay by bank direct debit (cashier
// code "BLA") are gathered into the work table BeitKass, written from there as a
// semicolon-separated text file ("Mitglieder.txt", "Spender.txt") for the accounting
// program and printed as a control list. Plain functions; the windows are in dtafibu.h.
//
// File format, one line per BeitKass row in the order of its first tag (upper-case
// surname, then first name), Windows-1252, each line ending in a line feed alone:
//   "surname";"BIC (11)";"IBAN (22)";"mandate";"dd.mm.yyyy";"creditor id";"0";      members
//   ... ;"1";"1";                                                                   donors
// Every field stands in double quotes followed by ";". A double quote inside a value is
// written twice, so a value with a quote or a semicolon reaches the reader whole.
#pragma once

#include "framework/tablewrite.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

class DBSERVER;

namespace admin {

// What tells the member transfer from the donor transfer.
struct TransferKind
{
    const char *personClass; // MITGLIED or SPENDER
    const char *caption;
    const char *groupCaption;
    const char *searchCaption;
    const char *stepPrefix;
    const char *fileName;
    QStringList constants; // the fields after the creditor id
    const char *listTitle;
};

const TransferKind &memberTransfer();
const TransferKind &donorTransfer();

// The work-table values of one person: surname and first name with the lower-case
// umlauts and ß spelt out (capitals stay), the account number without blanks and hyphens.
QString transferName(const QString &name);
QString transferAccount(const QString &account);

// Whether the person pays by bank direct debit: the cashier code, trimmed and upper-cased,
// is "BLA".
bool paysByDirectDebit(const QString &cashierCode);

// A value between double quotes, inner quotes doubled.
QString quotedField(const QString &value);

// The line of the current BeitKass row, line feed included, in Windows-1252.
QByteArray transferLine(DBSERVER &work, const TransferKind &kind);

// Empties `work` (marks every row deleted) and appends one row per person of the person
// table, in its first order, who pays by direct debit; `step` is called once per person
// with the progress text. The creditor id comes from the organisation record. Answers why
// it failed; the rows written before a failure stay (the next search empties them).
framework::WriteResult fillTransferTable(DBSERVER &work, const TransferKind &kind,
                                         const std::function<void(const QString &)> &step = {});

// Marks every row of `work` deleted.
framework::WriteResult emptyTransferTable(DBSERVER &work);

// Writes the file of every row of `work` (first order) to `path` (replaced as a whole,
// or left as it was on failure); `step` once per row. Answers the German reason of a
// failure, empty on success.
QString writeTransferFile(DBSERVER &work, const TransferKind &kind, const QString &path,
                          const std::function<void(const QString &)> &step = {});

// The transfer directory of MITGLIED.INI ([Uebergabe] Ueberga) as written there, with a
// closing separator; empty when none is set.
QString transferDirectory();

} // namespace admin
