// The pain.008 text. Each version's differences are named where they occur; the rest is
// shared line for line.
#include "debits/pain008.h"

#include "platform/runtime/strings.h"

#include <QTimeZone>

namespace debits {

namespace {

// Appends lines as the document writes them: indentation, text, CR LF.
class Lines
{
public:
    // Holds a reference to the caller's buffer, so it is cheap to build one per call, and the
    // buffer must outlive it. Direct appends to the same buffer and calls here land in the order
    // they are made.
    explicit Lines(QByteArray &out) : m_out(out) {}

    void open(int indent, const char *tag)
    {
        pad(indent);
        m_out += '<';
        m_out += tag;
        m_out += ">\r\n";
    }
    // Without `lineEnd` nothing follows the bracket; finish() uses that for the last line of the
    // document.
    void close(int indent, const char *tag, bool lineEnd = true)
    {
        pad(indent);
        m_out += "</";
        m_out += tag;
        m_out += '>';
        if (lineEnd)
            m_out += "\r\n";
    }
    void leaf(int indent, const char *tag, const QString &value) { leaf(indent, tag, value.toUtf8()); }
    // Only the value is escaped, the tag is written as given: "A & B" becomes "A &amp; B".
    void leaf(int indent, const char *tag, const QByteArray &utf8)
    {
        pad(indent);
        m_out += '<';
        m_out += tag;
        m_out += '>';
        escaped(utf8);
        m_out += "</";
        m_out += tag;
        m_out += ">\r\n";
    }
    void raw(const char *line)
    {
        m_out += line;
        m_out += "\r\n";
    }
    // Copies runs without markup characters whole; most values have none.
    void escaped(const QByteArray &utf8)
    {
        // Comparing single bytes is enough in UTF-8, because the bytes of a multi-byte character
        // are all 0x80 or above and cannot match a markup character. Quotes stay as they are,
        // which suits element text but not an attribute value.
        const char *p = utf8.constData();
        const char *end = p + utf8.size();
        while (p < end) {
            const char *q = p;
            while (q < end && *q != '&' && *q != '<' && *q != '>')
                ++q;
            m_out.append(p, q - p);
            if (q == end)
                break;
            m_out += *q == '&' ? "&amp;" : (*q == '<' ? "&lt;" : "&gt;");
            p = q + 1;
        }
    }
    void pad(int indent)
    {
        // append() copies `indent` bytes from this array, so an indent beyond its blanks would
        // read past the end. The assertion compares the array with the literal 18 only: a deeper
        // indent in a caller needs both adjusted.
        static constexpr char kBlanks[] = "                        ";
        static_assert(sizeof(kBlanks) > 18, "the deepest indentation is 18");
        m_out.append(kBlanks, indent);
    }
    QByteArray &out() { return m_out; }

private:
    QByteArray &m_out;
};

QByteArray isoDate(const rt::Date &d)
{
    // An empty date still fills the element, with a text that is no calendar date. That is why the
    // collection date must not be empty.
    if (d.isEmpty())
        return "0000-00-00";
    return QByteArray::number(d.year()).rightJustified(4, '0') + '-' +
           QByteArray::number(d.month()).rightJustified(2, '0') + '-' +
           QByteArray::number(d.day()).rightJustified(2, '0');
}

QByteArray creationTime(const QDateTime &t)
{
    QByteArray text = t.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toLatin1();
    const int offset = t.offsetFromUtc();
    // "Z" needs a time marked as UTC, or one in the UTC zone. Local time that merely happens to
    // have offset 0 is written as "+00:00".
    if (t.timeSpec() == Qt::UTC || (t.timeSpec() == Qt::TimeZone && t.timeZone() == QTimeZone::utc()))
        return text + 'Z';
    // The sign is written separately and the division works on the absolute value, so hours and
    // minutes never carry a minus: -12600 seconds are 210 minutes, written "-03:30".
    const int minutes = std::abs(offset) / 60;
    text += offset < 0 ? '-' : '+';
    text += QByteArray::number(minutes / 60).rightJustified(2, '0') + ':' +
            QByteArray::number(minutes % 60).rightJustified(2, '0');
    return text;
}

// begin() opens and finish() closes the root element through this one function, so the two tags
// match in each version.
const char *rootTag(PainVersion version)
{
    return version == PainVersion::V24 ? "pain.008.001.01" : "CstmrDrctDbtInitn";
}

} // namespace

QString fileNumberText(int number)
{
    return QString::number(number).rightJustified(2, QLatin1Char('0'));
}

QString sepaFileName(int number)
{
    // The fixed part has three zeros of its own: 5 gives "dta00005.xml", and 100 gives the one
    // character longer "dta000100.xml".
    return QStringLiteral("dta000") + fileNumberText(number) + QStringLiteral(".xml");
}

QString painNamespace(PainVersion version)
{
    switch (version) {
    case PainVersion::V24:
        // The dollar sign belongs to the namespace text; nothing is substituted for it.
        return QStringLiteral("urn:swift:xsd:$pain.008.002.01");
    case PainVersion::V25:
        return QStringLiteral("urn:iso:std:iso:20022:tech:xsd:pain.008.002.02");
    case PainVersion::V27:
        break;
    }
    return QStringLiteral("urn:iso:std:iso:20022:tech:xsd:pain.008.003.02");
}

// Must change together with painNamespace(): begin() writes both results side by side as the pair
// in xsi:schemaLocation.
QString painSchemaFile(PainVersion version)
{
    switch (version) {
    case PainVersion::V24:
        return QStringLiteral("pain.008.002.01.xsd");
    case PainVersion::V25:
        return QStringLiteral("pain.008.002.02.xsd");
    case PainVersion::V27:
        break;
    }
    return QStringLiteral("pain.008.003.02.xsd");
}

QByteArray amountText(const rt::Decimal &amount)
{
    const std::string s = amount.rounded(2).toString(2);
    return QByteArray(s.data(), qsizetype(s.size()));
}

Pain008Writer::Pain008Writer(const Pain008Header &header, Pain008Sink sink, qsizetype pieceSize)
    : m_header(header), m_sink(std::move(sink)), m_pieceSize(pieceSize)
{
    // One buffer, handed on and reused whenever it has grown past a piece.
    m_doc.reserve(pieceSize + 4096);
}

bool Pain008Writer::handOn()
{
    // The pointer is good only during the call, since the buffer is emptied and refilled
    // afterwards. A sink has to write or copy the bytes before it returns.
    if (!m_sink(m_doc.constData(), m_doc.size()))
        return false;
    m_doc.resize(0); // keeps its capacity
    return true;
}

// Comes once, before the first add(). Count and sum stand ahead of the transactions, so they must
// be known by now. Nothing reaches the sink here: the header stays in the buffer and leaves with
// the first piece.
void Pain008Writer::begin(long long debits, const rt::Decimal &sum)
{
    const Pain008Header &h = m_header;
    const bool v24 = h.version == PainVersion::V24;
    const QByteArray count = QByteArray::number(debits);
    const QByteArray ctrlSum = amountText(sum);
    const QByteArray bic = rt::ALLTRIM(h.creditor.bic).toUtf8();
    // BIC, file number and creation second make the identifier, which serves as PmtInfId too. With
    // an 11-character BIC and file number 5 it has 11 + 2 + 14 = 27 characters, within the 35 that
    // ISO 20022 allows.
    const QByteArray msgId =
        bic + fileNumberText(h.fileNumber).toLatin1() + h.created.toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1();
    const QByteArray orgName = rt::UPPER(rt::ALLTRIM(h.creditor.name)).toUtf8();
    const QByteArray ns = painNamespace(h.version).toLatin1();
    QByteArray &doc = m_doc;
    Lines l(doc);

    // Header: the declaration has a blank before "?>" in 2.4 and 2.5/2.6 only.
    l.raw(h.version == PainVersion::V27 ? "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                                        : "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>");
    doc += "<Document xmlns=\"" + ns + "\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" " +
           "xsi:schemaLocation= \"" + ns + ' ' + painSchemaFile(h.version).toLatin1() + "\">\r\n";

    // Group header and payment information.
    l.open(2, rootTag(h.version));
    l.open(4, "GrpHdr");
    l.leaf(6, "MsgId", msgId);
    l.leaf(6, "CreDtTm", creationTime(h.created));
    l.leaf(6, "NbOfTxs", count);
    l.leaf(6, "CtrlSum", ctrlSum);
    if (v24)
        l.leaf(6, "Grpg", QByteArray("MIXD"));
    l.open(6, "InitgPty");
    l.leaf(8, "Nm", orgName);
    l.close(6, "InitgPty");
    l.close(4, "GrpHdr");
    l.open(4, "PmtInf");
    l.leaf(6, "PmtInfId", msgId);
    l.leaf(6, "PmtMtd", QByteArray("DD"));
    // The file has a single PmtInf, so its count and sum equal those of the group header; 2.4
    // gives them in the group header only.
    if (!v24) {
        l.leaf(6, "NbOfTxs", count);
        l.leaf(6, "CtrlSum", ctrlSum);
    }
    // Sequence type, collection date and creditor account are stated once for the payment block,
    // so all debits of one file share them.
    l.open(6, "PmtTpInf");
    l.open(8, "SvcLvl");
    l.leaf(10, "Cd", QByteArray("SEPA"));
    l.close(8, "SvcLvl");
    l.open(8, "LclInstrm");
    l.leaf(10, "Cd", QByteArray(h.version == PainVersion::V27 ? "COR1" : "CORE"));
    l.close(8, "LclInstrm");
    l.leaf(8, "SeqTp", sequenceCode(h.sequence));
    l.close(6, "PmtTpInf");
    l.leaf(6, "ReqdColltnDt", isoDate(h.collectionDate));
    l.open(6, "Cdtr");
    l.leaf(8, "Nm", orgName);
    l.close(6, "Cdtr");
    l.open(6, "CdtrAcct");
    l.open(8, "Id");
    l.leaf(10, "IBAN", rt::ALLTRIM(h.creditor.iban));
    l.close(8, "Id");
    l.close(6, "CdtrAcct");
    l.open(6, "CdtrAgt");
    l.open(8, "FinInstnId");
    l.leaf(10, "BIC", bic);
    l.close(8, "FinInstnId");
    l.close(6, "CdtrAgt");
    l.leaf(6, "ChrgBr", QByteArray("SLEV"));
}

// Appends one complete transaction to the buffer, between begin() and finish(). The version
// decides element names, optional elements and indents.
bool Pain008Writer::add(const SepaDebit &d)
{
    const bool v24 = m_header.version == PainVersion::V24;
    const bool v25 = m_header.version == PainVersion::V25;
    const char *other = v24 ? "OthrId" : "Othr";
    QByteArray &doc = m_doc;
    Lines l(doc);
    l.open(6, "DrctDbtTxInf");
    l.open(8, "PmtId");
    l.leaf(10, "EndToEndId", QByteArray("NOTPROVIDED"));
    l.close(8, "PmtId");
    // Written by hand because leaf() has no way to add the currency attribute. The amount is plain
    // number text and needs no escaping.
    l.pad(8);
    doc += "<InstdAmt Ccy=\"EUR\">" + amountText(d.amount) + "</InstdAmt>\r\n";
    l.open(8, "DrctDbtTx");
    l.open(10, "MndtRltdInf");
    l.leaf(12, "MndtId", rt::ALLTRIM(d.mandateId));
    l.leaf(12, "DtOfSgntr", isoDate(d.mandateDate));
    if (!v25)
        l.leaf(12, "AmdmntInd", QByteArray("false"));
    l.close(10, "MndtRltdInf");
    l.open(10, "CdtrSchmeId");
    l.open(12, "Id");
    l.open(14, "PrvtId");
    l.open(16, other);
    l.leaf(18, "Id", rt::ALLTRIM(d.creditorId));
    if (v24) {
        l.leaf(18, "IdTp", QByteArray("SEPA"));
    } else {
        l.open(18, "SchmeNm");
        l.leaf(18, "Prtry", QByteArray("SEPA"));
        l.close(18, "SchmeNm");
    }
    l.close(16, other);
    l.close(14, "PrvtId");
    l.close(12, "Id");
    l.close(10, "CdtrSchmeId");
    l.close(8, "DrctDbtTx");
    l.open(8, "DbtrAgt");
    l.open(10, "FinInstnId");
    l.leaf(12, "BIC", rt::ALLTRIM(d.bic));
    l.close(10, "FinInstnId");
    l.close(8, "DbtrAgt");
    l.open(8, "Dbtr");
    l.leaf(10, "Nm", rt::ALLTRIM(d.firstName) + QLatin1Char(' ') + rt::ALLTRIM(d.name));
    l.close(8, "Dbtr");
    // The uneven indents of 2.5 here and at Ustrd affect only the blanks between elements, but the
    // output is meant to match byte for byte, so they must not be evened out.
    l.open(v25 ? 10 : 8, "DbtrAcct");
    l.open(10, "Id");
    l.leaf(12, "IBAN", rt::ALLTRIM(d.iban));
    l.close(10, "Id");
    l.close(8, "DbtrAcct");
    l.open(8, "RmtInf");
    l.leaf(v25 ? 10 : 18, "Ustrd",
           rt::ALLTRIM(d.period) + QLatin1Char(' ') + QString::fromStdString(d.runDate.toText()));
    l.close(8, "RmtInf");
    l.close(6, "DrctDbtTxInf");
    // The size is tested only after a whole transaction, so a piece never ends inside one and may
    // exceed the limit. With a limit of 262144, a buffer of 262000 bytes waits; one more debit of
    // 1000 bytes sends 263000.
    return doc.size() < m_pieceSize || handOn();
}

// Hands on whatever is left, even if the last add() has just emptied the buffer; the final piece
// then holds the closing tags alone.
bool Pain008Writer::finish()
{
    const bool v24 = m_header.version == PainVersion::V24;
    Lines l(m_doc);
    // Footer: 2.4 writes it without indentation.
    l.close(v24 ? 0 : 4, "PmtInf");
    l.close(v24 ? 0 : 2, rootTag(m_header.version));
    l.close(0, "Document", false);
    return handOn();
}

bool writePain008(const Pain008Header &h, const QList<SepaDebit> &debits, const Pain008Sink &sink, qsizetype pieceSize)
{
    // Each amount is rounded before it is added, as add() prints it rounded. Three debits of 1.004
    // print as 1.00 each and sum to 3.00; adding first would give 3.012 and a control sum of 3.01.
    rt::Decimal sum;
    for (const SepaDebit &d : debits)
        sum += d.amount.rounded(2);
    Pain008Writer writer(h, sink, pieceSize);
    writer.begin(debits.size(), sum);
    // The first refusal ends the writing without finish(), so what the sink has received by then
    // is an incomplete document.
    for (const SepaDebit &d : debits)
        if (!writer.add(d))
            return false;
    return writer.finish();
}

QByteArray pain008Document(const Pain008Header &header, const QList<SepaDebit> &debits)
{
    QByteArray whole;
    // An estimate that saves reallocations, not a limit: 1000 debits reserve 1,202,048 bytes, and
    // append() grows the array if they need more.
    whole.reserve(2048 + qsizetype(debits.size()) * 1200);
    // This sink accepts every piece, so the result of writePain008 carries no news and is dropped.
    writePain008(header, debits, [&](const char *data, qsizetype size) {
        whole.append(data, size);
        return true;
    });
    return whole;
}

} // namespace debits
