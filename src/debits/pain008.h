// The pain.008 document of a SEPA debit file in the three versions the runs offer, byte for
// byte: UTF-8, lines ending in CR LF except the last, the indentation of each version, the
// namespace and the schemaLocation form of its schema. Plain text building; the checks that
// decide what may be written are in sepadebit.h, the file and its counter in sepafile.h.
#pragma once

#include "debits/sepadebit.h"

#include <QByteArray>
#include <QDateTime>

namespace debits {

struct Pain008Header
{
    PainVersion version = PainVersion::V27;
    SequenceType sequence = SequenceType::Recurring;
    rt::Date collectionDate; // ReqdColltnDt
    int fileNumber = 0;      // the SepaNum counter the file is named after
    // The creation time with its offset: local time gives "+01:00" and the like, UTC "Z".
    QDateTime created;
    Creditor creditor;
};

// The file number as the name and the message identifier carry it: two digits with a
// leading zero, three and more past 99 ("05", "99", "100").
QString fileNumberText(int number);
// "dta000" + fileNumberText + ".xml".
QString sepaFileName(int number);

// The namespace and the schema file name of a version ("pain.008.003.02.xsd").
QString painNamespace(PainVersion version);
QString painSchemaFile(PainVersion version);

// "12.50": rounded to cents, the point, two decimals.
QByteArray amountText(const rt::Decimal &amount);

// The whole document. NbOfTxs and CtrlSum count and sum exactly the debits given.
// REQUIRES: creditorProblem(header.creditor) and debitProblem(d, header.version) of every
// debit are empty, and the collection date is not empty (sepafile.h checks all of it).
QByteArray pain008Document(const Pain008Header &header, const QList<SepaDebit> &debits);

} // namespace debits
