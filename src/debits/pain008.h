// The pain.008 document of a SEPA debit file in the three versions the runs offer, byte for
// byte: UTF-8, lines ending in CR LF except the last, the indentation of each version, the
// namespace and the schemaLocation form of its schema. Plain text building; the checks that
// decide what may be written are in sepadebit.h, the file and its counter in sepafile.h.
#pragma once

#include "debits/sepadebit.h"

#include <QByteArray>
#include <QDateTime>

#include <functional>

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

// Takes the document piece by piece, in order; false stops the writing (a write failed).
using Pain008Sink = std::function<bool(const char *data, qsizetype size)>;

// The size of the pieces writePain008 hands on: large enough for few writes, small beside
// the document of a large run.
inline constexpr qsizetype kPain008PieceSize = 256 * 1024;

// The document handed to `sink` debit by debit, for a step that does not hold its debits
// all at once: the header with the count and control sum given (the sum of the amounts
// rounded to cents), each debit as it is added, the end. The same bytes as writePain008 of
// the same debits, in the same pieces. add and finish answer false once the sink stopped the
// writing.
// REQUIRES: what writePain008 requires of the header and of each debit added, and that the
// debits added are those `count` and `sum` of begin tell of (else the document is no valid
// file).
class Pain008Writer
{
public:
    Pain008Writer(const Pain008Header &header, Pain008Sink sink, qsizetype pieceSize = kPain008PieceSize);
    // The declaration to the last line before the first transaction.
    void begin(long long count, const rt::Decimal &sum);
    bool add(const SepaDebit &debit);
    // The end of the document, and the rest handed on.
    bool finish();

private:
    bool handOn();

    Pain008Header m_header;
    Pain008Sink m_sink;
    qsizetype m_pieceSize;
    QByteArray m_doc; // the piece being filled, reused
};

// The document handed to `sink` in pieces of about `pieceSize` bytes, from the declaration
// to the last byte; NbOfTxs and CtrlSum count and sum exactly the debits given (a pass over
// them before the header is written). False when the sink stopped it.
// REQUIRES: creditorProblem(header.creditor) and debitProblem(d, header.version) of every
// debit are empty, and the collection date is not empty (sepafile.h checks all of it).
bool writePain008(const Pain008Header &header, const QList<SepaDebit> &debits, const Pain008Sink &sink,
                  qsizetype pieceSize = kPain008PieceSize);

// The whole document in memory: the same bytes as writePain008.
QByteArray pain008Document(const Pain008Header &header, const QList<SepaDebit> &debits);

} // namespace debits
