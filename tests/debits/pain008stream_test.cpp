// The pain.008 document written as a stream: for every version the pieces the writer hands
// on, whatever their size, make the very bytes the writer of the whole document in memory
// made before (kept below as the oracle), also through the file; a sink that fails stops
// the writing; and the file mark taken piece by piece is the mark taken over the whole before.
#include "debitstest.h"

#include "debits/pain008.h"
#include "debits/sepafile.h"
#include "platform/runtime/strings.h"

#include <QTemporaryDir>
#include <QTimeZone>
#include <gtest/gtest.h>

#include <random>

using namespace debits;
using namespace debitstest;

namespace {

// The writer of the whole document as it was before it wrote a stream, unchanged.
namespace whole {

// Appends lines as the document writes them: indentation, text, CR LF.
class Lines
{
public:
    // Keeps a reference, not a copy: document() appends to the same buffer directly between calls,
    // and both kinds of writing land in order. The buffer must outlive this object.
    explicit Lines(QByteArray &out) : m_out(out) {}

    void open(int indent, const char *tag)
    {
        pad(indent);
        m_out += '<';
        m_out += tag;
        m_out += ">\r\n";
    }
    // Only the last tag of the document passes lineEnd = false, so the text ends with
    // "</Document>" and no CR LF.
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
    // Only the value is escaped. Tags go out as given, so they must be plain element names; a tag
    // with an attribute would repeat it in the end tag.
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
        // Scanning bytes works on UTF-8 because every byte of a multi-byte character is 0x80 or
        // above and never looks like markup. "Schmidt & Söhne" goes out as "Schmidt ", "&amp;" and
        // " Söhne". Quotes stay as they are, which element text allows.
        const char *p = utf8.constData();
        const char *end = p + utf8.size();
        while (p < end) {
            const char *q = p;
            while (q < end && *q != '&' && *q != '<' && *q != '>')
                ++q;
            m_out.append(p, q - p);
            // Without this exit the terminating zero behind the last run would fall through to the
            // last choice below and add "&gt;" to the value.
            if (q == end)
                break;
            m_out += *q == '&' ? "&amp;" : (*q == '<' ? "&lt;" : "&gt;");
            p = q + 1;
        }
    }
    void pad(int indent)
    {
        static constexpr char kBlanks[] = "                        ";
        // sizeof counts the terminating zero too, so "greater than 18" leaves at least 18 blanks
        // to copy from. A deeper indentation needs a longer string here.
        static_assert(sizeof(kBlanks) > 18, "the deepest indentation is 18");
        m_out.append(kBlanks, indent);
    }
    QByteArray &out() { return m_out; }

private:
    QByteArray &m_out;
};

QByteArray isoDate(const rt::Date &d)
{
    // An empty date still fills its element, with zeros. Other dates are padded to fixed widths: 5
    // March 2009 gives "2009-03-05".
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
    // UTC can come as its own time spec or as a time zone that equals UTC; both are written "Z"
    // and not "+00:00".
    if (t.timeSpec() == Qt::UTC || (t.timeSpec() == Qt::TimeZone && t.timeZone() == QTimeZone::utc()))
        return text + 'Z';
    // The sign is taken from the offset itself, since the minutes are absolute: -18000 seconds are
    // 300 minutes and give "-05:00". Taken from the hours, the sign would be lost for an offset of
    // less than an hour.
    const int minutes = std::abs(offset) / 60;
    text += offset < 0 ? '-' : '+';
    text += QByteArray::number(minutes / 60).rightJustified(2, '0') + ':' +
            QByteArray::number(minutes % 60).rightJustified(2, '0');
    return text;
}

QByteArray document(const Pain008Header &h, const QList<SepaDebit> &debits)
{
    const bool v24 = h.version == PainVersion::V24;
    const bool v25 = h.version == PainVersion::V25;

    // Each amount is rounded to cents before it is added. Two debits of 7.994 make 15.98, while
    // rounding their sum 15.988 would make 15.99 and no longer match the single amounts.
    rt::Decimal sum;
    for (const SepaDebit &d : debits)
        sum += d.amount.rounded(2);
    const QByteArray count = QByteArray::number(qsizetype(debits.size()));
    const QByteArray ctrlSum = amountText(sum);
    const QByteArray bic = rt::ALLTRIM(h.creditor.bic).toUtf8();
    // The same id serves as MsgId and as PmtInfId. Its time has seconds but no offset, so it shows
    // the clock time of h.created in that value's own zone.
    const QByteArray msgId =
        bic + fileNumberText(h.fileNumber).toLatin1() + h.created.toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1();
    const QByteArray orgName = rt::UPPER(rt::ALLTRIM(h.creditor.name)).toUtf8();
    const QByteArray ns = painNamespace(h.version).toLatin1();

    QByteArray doc;
    // An estimate that spares repeated copying while the text grows, not a limit: a longer
    // document still grows the array.
    doc.reserve(512 + qsizetype(debits.size()) * 1300);
    Lines l(doc);

    // Header: the declaration has a blank before "?>" in 2.4 and 2.5/2.6 only.
    l.raw(h.version == PainVersion::V27 ? "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                                        : "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>");
    // Written past Lines because the tag has attributes. The blank after "schemaLocation=" belongs
    // to the bytes compared, so tidying it would make the comparison fail.
    doc += "<Document xmlns=\"" + ns + "\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" " +
           "xsi:schemaLocation= \"" + ns + ' ' + painSchemaFile(h.version).toLatin1() + "\">\r\n";

    // Group header and payment information.
    const char *root = v24 ? "pain.008.001.01" : "CstmrDrctDbtInitn";
    l.open(2, root);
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
    // Count and control sum stand a second time in the payment block in all versions but 2.4, with
    // the same values as in the group header.
    if (!v24) {
        l.leaf(6, "NbOfTxs", count);
        l.leaf(6, "CtrlSum", ctrlSum);
    }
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

    // One transaction per debit.
    const char *other = v24 ? "OthrId" : "Othr";
    for (const SepaDebit &d : debits) {
        l.open(6, "DrctDbtTxInf");
        l.open(8, "PmtId");
        l.leaf(10, "EndToEndId", QByteArray("NOTPROVIDED"));
        l.close(8, "PmtId");
        // The amount carries an attribute, so leaf() cannot write it. The indentation goes through
        // l and the rest straight into doc, which is the same buffer.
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
        // 2.4 names the scheme in a single element, the later versions in a nested one; the
        // creditor id before it is the same for all.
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
        // The joining blank is written even without a first name: row 0 of manyRows gives "
        // Müller0". The same holds for an empty period in Ustrd below.
        l.leaf(10, "Nm", rt::ALLTRIM(d.firstName) + QLatin1Char(' ') + rt::ALLTRIM(d.name));
        l.close(8, "Dbtr");
        // The start tag is indented by 10 in 2.5 while its end tag stays at 8. Such blanks are
        // part of the expected bytes and must stay uneven here.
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
    }

    // Footer: 2.4 writes it without indentation.
    l.close(v24 ? 0 : 4, "PmtInf");
    l.close(v24 ? 0 : 2, root);
    l.close(0, "Document", false);
    return doc;
}

// The file mark as it was taken over the whole document: notes written before must check.
QByteArray mark(const QByteArray &bytes)
{
    // 64 bits over four lanes of eight-byte words and the length: a few times as fast as any
    // digest Qt offers over a file of 100,000 debits (the note is written while the user waits).
    constexpr uint64_t k1 = 0x9E3779B185EBCA87ULL, k2 = 0xC2B2AE3D27D4EB4FULL, k3 = 0x165667B19E3779F9ULL;
    // r must lie between 1 and 63: a shift by 64 bits, as r = 0 would need, is undefined.
    const auto rotl = [](uint64_t x, int r) { return (x << r) | (x >> (64 - r)); };
    const auto mix = [&](uint64_t lane, uint64_t word) { return rotl(lane + word * k2, 31) * k1; };
    // Starts with p[7] and shifts, so p[0] ends in the lowest byte. Reading single bytes needs no
    // alignment, and the cast to uint8_t keeps bytes from 0x80 on from spreading a sign into the
    // upper bits.
    const auto word = [](const char *p) {
        uint64_t w = 0;
        for (int i = 7; i >= 0; --i) // little-endian on every machine
            w = (w << 8) | uint8_t(p[i]);
        return w;
    };
    uint64_t lanes[4] = {k1 + k2, k2, 0, 0 - k1};
    const char *p = bytes.constData();
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    // Takes whole blocks of 32 bytes only. Of 65 bytes two blocks go through the lanes and i stops
    // at 64; below 32 bytes the lanes keep their start values.
    for (; i + 32 <= n; i += 32)
        for (int l = 0; l < 4; ++l)
            lanes[l] = mix(lanes[l], word(p + i + 8 * l));
    // Each lane is turned by a different amount, so the sum depends on which lane holds which
    // value.
    uint64_t h = rotl(lanes[0], 1) + rotl(lanes[1], 7) + rotl(lanes[2], 12) + rotl(lanes[3], 18);
    h ^= uint64_t(n) * k3;
    // Goes on where the block loop stopped and takes the up to 31 bytes left one at a time.
    for (; i < n; ++i)
        h = rotl(h ^ (uint8_t(p[i]) * k3), 11) * k1;
    h ^= h >> 33;
    h *= k2;
    h ^= h >> 29;
    h *= k3;
    h ^= h >> 32;
    // number() drops leading zeros; the padding keeps the mark at 17 characters, "f" and 16 hex
    // digits.
    return "f" + QByteArray::number(qulonglong(h), 16).rightJustified(16, '0');
}

} // namespace whole

// Rows that reach every branch of the text: markup characters, umlauts, an empty first name
// and period, the smallest and the largest amount, amounts with more decimals than cents,
// blanks around the values, and enough of them to fill many pieces.
QList<SepaDebit> manyRows(int count)
{
    const char *names[] = {"Müller", "<Oelmann>", "Schmidt & Söhne", "O'Neil \"Jr\"", "Groß", ""};
    const char *amounts[] = {"0.01", "12.5", "0.07", "999999999.99", "1234", "3.335", "7.994"};
    QList<SepaDebit> rows;
    // The cycles of 6 names, 5 steps for the first name and 7 amounts share no factor, so they
    // meet in every combination within 210 rows; the 500 rows of the first test cover them all.
    for (int i = 0; i < count; ++i) {
        SepaDebit d = validDebit();
        d.personNumber = i + 1;
        // The number also fills the empty entry, so no row has an empty name: row 5 is called "5".
        d.name = QString::fromUtf8(names[i % 6]) + QString::number(i);
        d.firstName = i % 5 == 0 ? QString() : QStringLiteral(" Käthe ");
        d.amount = money(amounts[i % 7]);
        d.mandateId = QStringLiteral("M-%1 ").arg(i);
        // The day stays between 1 and 28 and so exists in every month. Row 499 gets 24 August
        // 2018.
        d.mandateDate = rt::Date::fromYmd(2009 + i % 10, 1 + i % 12, 1 + i % 28);
        d.period = i % 3 == 0 ? QString() : QStringLiteral("Beitrag > 2016");
        d.runDate = rt::Date::fromYmd(2016, 3, 19);
        rows << d;
    }
    return rows;
}

Pain008Header headerOf(PainVersion version, SequenceType sequence, QDateTime created, int number)
{
    Pain008Header h;
    h.version = version;
    h.sequence = sequence;
    h.collectionDate = rt::Date::fromYmd(2016, 4, 1);
    h.fileNumber = number;
    h.created = created;
    h.creditor = validCreditor();
    return h;
}

TEST(Pain008StreamTest, EveryVersionStreamsTheBytesOfTheWholeDocument)
{
    struct Case
    {
        PainVersion version;
        SequenceType sequence;
        QDateTime created;
        int number;
    };
    // The times cover each form of offset: "+01:00", "+02:00", "Z" and "-05:00".
    const Case cases[] = {
        {PainVersion::V24, SequenceType::First, QDateTime(QDate(2016, 3, 19), QTime(14, 5, 33), QTimeZone(3600)), 5},
        {PainVersion::V25, SequenceType::OneOff, QDateTime(QDate(2016, 7, 1), QTime(0, 0, 1), QTimeZone(7200)), 99},
        {PainVersion::V27, SequenceType::Recurring, QDateTime(QDate(2016, 3, 19), QTime(13, 5), QTimeZone::utc()), 100},
        {PainVersion::V27, SequenceType::Final, QDateTime(QDate(2016, 12, 31), QTime(23, 59), QTimeZone(-18000)), 0},
    };
    const QList<SepaDebit> rows = manyRows(500);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const Case &c : cases) {
        const Pain008Header h = headerOf(c.version, c.sequence, c.created, c.number);
        const std::string what = painSchemaFile(c.version).toStdString() + " number " + std::to_string(c.number);
        // All three counts need the same type for the braced list to compile, hence the casts
        // beside rows.size().
        for (qsizetype count : {qsizetype(1), qsizetype(2), rows.size()}) {
            const QList<SepaDebit> part = rows.mid(0, count);
            const QByteArray expected = whole::document(h, part);
            // Pieces of one transaction each, of a few, and the default.
            for (qsizetype pieceSize : {qsizetype(1), qsizetype(5000), kPain008PieceSize}) {
                QByteArray streamed;
                int pieces = 0;
                ASSERT_TRUE(writePain008(
                    h, part,
                    [&](const char *data, qsizetype size) {
                        streamed.append(data, size);
                        ++pieces;
                        return true;
                    },
                    pieceSize));
                ASSERT_EQ(streamed.toStdString(), expected.toStdString())
                    << what << ", " << count << " debits, pieces of " << pieceSize;
                // With a size of 1 every transaction fills a piece at once. Two debits must give
                // three pieces, which leaves none for the header alone: it travels with the first
                // transaction.
                if (pieceSize == 1) {
                    EXPECT_EQ(pieces, count + 1) << what; // one per transaction, then the footer
                }
            }
            EXPECT_EQ(pain008Document(h, part), expected) << what;
        }
        // Through the file: the checks let all of these pass, so the file holds them all.
        const QString path = dir.filePath(sepaFileName(c.number));
        const SepaFileResult r = writePain008File(path, h, rows);
        ASSERT_TRUE(r.ok()) << r.error.toStdString();
        // Checked before the bytes, so a debit left out shows up as a wrong count and not merely
        // as a different file.
        ASSERT_EQ(r.written, rows.size()) << what;
        // Compared inside EXPECT_TRUE, so a failure does not print two documents of 500 debits.
        EXPECT_TRUE(readAll(path) == whole::document(h, rows)) << what;
    }
}

TEST(Pain008StreamTest, ASinkThatFailsStopsTheWriting)
{
    const QList<SepaDebit> rows = manyRows(50);
    const Pain008Header h =
        headerOf(PainVersion::V27, SequenceType::Recurring, QDateTime(QDate(2016, 3, 19), QTime(14, 5)), 5);
    // 50 debits in pieces of 1 make 51 calls, so 1 fails on the very first piece and 51 on the
    // footer. A call after the failure would push the counter past failAt.
    for (int failAt : {1, 2, 30, 51}) {
        int calls = 0;
        const bool done = writePain008(
            h, rows, [&](const char *, qsizetype) { return ++calls < failAt; }, 1);
        EXPECT_FALSE(done) << failAt;
        EXPECT_EQ(calls, failAt) << "nothing handed on after the failure";
    }
}

TEST(Pain008StreamTest, TheMarkTakenPieceByPieceIsTheMarkOfTheWhole)
{
    // The seed is fixed and the standard defines the sequence of this generator, so a failure
    // comes back with the same bytes on every run.
    std::mt19937 random(53);
    // The sizes lie on and beside the 32-byte block edges, where bytes move between the lanes and
    // the single-byte end.
    for (int size : {0, 1, 31, 32, 33, 63, 64, 65, 1000, 4099}) {
        QByteArray bytes(size, Qt::Uninitialized);
        for (char &b : bytes)
            b = char(random());
        const QByteArray expected = whole::mark(bytes);
        EXPECT_EQ(sepaFileMark(bytes), expected) << size;
        // Pieces of 1, 3, 31 or 33 bytes cut through blocks, so the marker has to carry an
        // unfinished block from one add() to the next. For size 0 it is never fed and must still
        // give the mark of no bytes.
        for (int piece : {1, 3, 31, 32, 33, 500}) {
            SepaFileMarker marker;
            for (qsizetype at = 0; at < bytes.size(); at += piece)
                marker.add(bytes.constData() + at, std::min<qsizetype>(piece, bytes.size() - at));
            EXPECT_EQ(marker.mark(), expected) << size << " bytes in pieces of " << piece;
        }
        // Pieces of changing sizes, empty ones among them.
        SepaFileMarker marker;
        for (qsizetype at = 0; at < bytes.size();) {
            // Gives 0 to 69 bytes. A zero adds an empty piece and leaves the position as it is;
            // the minimum keeps the last piece inside the array.
            const qsizetype n = std::min<qsizetype>(qsizetype(random() % 70), bytes.size() - at);
            marker.add(bytes.constData() + at, n);
            at += n;
        }
        EXPECT_EQ(marker.mark(), expected) << size << " bytes in changing pieces";
    }
}

TEST(Pain008StreamTest, TheMarkOfAFileIsReadInBlocksAndEqualsTheMarkOfItsBytes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::mt19937 random(8);
    // Past several blocks, and not a whole number of them.
    QByteArray bytes((qsizetype(3) << 20) + 77, Qt::Uninitialized);
    for (char &b : bytes)
        b = char(random());
    QFile f(dir.filePath(QStringLiteral("dta00005.xml")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
    f.close();
    // Opened anew so that reading starts at the first byte, and only after close() has written out
    // what was buffered.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(sepaFileMark(f), whole::mark(bytes));
}

} // namespace
