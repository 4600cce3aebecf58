// The file step over the work table walked where it lies: the check pass and the write pass
// give the bytes, the refusals and the totals of the file of the rows held in a list, and
// rows changed between the two passes leave no file and the counter where it was.
#include "debitstest.h"

#include "core/globalstore.h"
#include "core/settingsfiles.h"
#include "data/duestables.h"
#include "debits/sepafile.h"
#include "debits/sepaworktable.h"
#include "framework/tablewrite.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>
#include <gtest/gtest.h>

using namespace debits;
using namespace debitstest;

namespace {

// Each test works in its own temporary directory. The data path and the INI object are shared by
// the whole process, so SetUp points them there and TearDown resets them.
class SepaWalkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // The trailing slash belongs to the value, since filesWritten and the DBF global use it as
        // a directory prefix.
        m_data = m_dir.path() + QLatin1Char('/');
        SETGLOBAL(rt::Symbol("DBF"), rt::Value(m_data));
        m_transfer = m_dir.filePath(QStringLiteral("uebergabe"));
        ASSERT_TRUE(QDir().mkpath(m_transfer));
        const QString ini = m_dir.filePath(QStringLiteral("MITGLIED.INI"));
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QStringLiteral("[Uebergabe]\nUeberga=%1\n").arg(m_transfer).toUtf8());
        // QFile buffers what is written, so the file is closed before INIT gets its path.
        // Otherwise the section naming the transfer directory might not be on disk yet.
        f.close();
        MITGLIEDINI().INIT(ini);
    }
    void TearDown() override
    {
        // Both settings outlive the fixture. Left alone, they would lead a later test into a
        // directory that is removed together with m_dir.
        MITGLIEDINI().INIT(QString());
        SETGLOBAL(rt::Symbol("DBF"), rt::Value(QString()));
    }

    // The work table of `rows` as a search leaves it.
    static void writeWorkTable(const QList<SepaDebit> &rows)
    {
        BEITKASS work;
        // An ASSERT leaves only this helper, not the test that called it. After a failure here the
        // test is marked failed but runs on with the table as it stands.
        ASSERT_TRUE(work.USED());
        // The index sets the reading order. Names such as Name0, Name1 and Name2 sort as they were
        // appended, so record number n holds row n - 1 of the list, which the tests below rely on.
        ASSERT_TRUE(work.CREATEINDEX(QStringLiteral("BeitKass"), QStringLiteral("BeitKass"),
                                     QStringLiteral("Upper(Name)+Upper(Vorname)")));
        for (const SepaDebit &d : rows) {
            const SepaWorkRecord record{d, d.amount, rt::Date::fromYmd(2016, 4, 1), QStringLiteral("Folgelastschrift"),
                                        QStringLiteral("Jahresbeitrag 2016")};
            ASSERT_TRUE(appendSepaWorkRecord(work, record).isOk());
        }
        ASSERT_TRUE(work.CLOSE());
    }
    static SepaFileRequest request(PainVersion version)
    {
        SepaFileRequest r;
        r.version = version;
        r.collectionDate = rt::Date::fromYmd(2016, 4, 1);
        // A fixed time at a fixed offset of one hour from UTC: the documents are compared byte by
        // byte, so neither the clock nor the time zone of the machine may enter them.
        r.created = QDateTime(QDate(2016, 3, 19), QTime(14, 5, 33), QTimeZone(3600));
        r.creditor = validCreditor();
        return r;
    }
    // The number the next file will get, or -1 if it cannot be read; the error text is dropped.
    static int counter()
    {
        QString error;
        return sepaFileNumber(&error).value_or(-1);
    }
    QStringList filesWritten() const
    {
        // The data directory also holds the tables and the INI file, so only names starting with
        // dta count there. In the transfer directory any file counts. An empty list therefore
        // means neither the file nor its copy exists.
        return QDir(m_data).entryList({QStringLiteral("dta*")}, QDir::Files) + QDir(m_transfer).entryList(QDir::Files);
    }

    QTemporaryDir m_dir;
    QString m_data;
    QString m_transfer;
};

// Five debits, the refused among them first, in the middle and last.
QList<SepaDebit> mixedRows()
{
    QList<SepaDebit> rows;
    for (int i = 0; i < 5; ++i) {
        SepaDebit d = validDebit();
        d.personNumber = i + 1;
        // The ampersand cannot stand as it is in XML text, so the comparison of the bytes covers
        // escaping too.
        d.name = QStringLiteral("Name%1 & Co").arg(i);
        // The amounts run 10.01, 13.34, 16.67, 20.00 and 23.33. All differ, so a row taken for
        // another changes the document.
        d.amount = rt::Decimal::fromMantissa(1001 + 333 * i, 2);
        d.mandateId = QStringLiteral("M-%1").arg(i);
        d.period = QStringLiteral("Jahresbeitrag 2016");
        rows << d;
    }
    // The last digit is 2 where the IBAN of validDebit ends in 1.
    rows[0].iban = QStringLiteral("DE02120300000000202052"); // fails mod 97
    rows[2].mandateId.clear();
    rows[3].creditorId = QStringLiteral("DE98ZZZ-9999999999"); // a dash: refused by 2.4 only
    rows[4].bic = QStringLiteral("XXXXDEFF");
    return rows;
}

TEST_F(SepaWalkTest, TheWalkedStepWritesWhatTheStepOfTheHeldRowsWrites)
{
    writeWorkTable(mixedRows());
    for (const PainVersion version : {PainVersion::V24, PainVersion::V25, PainVersion::V27}) {
        SCOPED_TRACE(painSchemaFile(version).toStdString());
        BEITKASS work;
        // The same table is read twice: here into a list, whose check gives the expected result,
        // and below through WorkTableDebits, which is what the test is about.
        const QList<SepaDebit> held = readSepaDebits(work);
        ASSERT_EQ(held.size(), 5);
        const CheckedDebits expected = checkDebits(held, version);
        const WorkTableDebits rows(work);
        const CheckedWalk checked = checkDebits(rows, version);
        ASSERT_TRUE(checked.status.isOk());
        EXPECT_EQ(checked.handed, 5);
        EXPECT_EQ(checked.passed, expected.passed.rows().size());

        const int number = counter();
        // Only the request and the result of the check are handed over, so the write pass reaches
        // the rows through checked. The table must stay open until this call is back.
        const SepaFileResult r = createSepaFile(request(version), checked);
        ASSERT_TRUE(r.ok()) << r.error.toStdString();
        EXPECT_EQ(r.written, expected.passed.rows().size());
        ASSERT_EQ(r.refused.size(), expected.refused.size());
        // Compared by position, so the order of the refusals counts as well. For 2.4 these are
        // persons 1, 3, 4 and 5, for the later versions 1, 3 and 5.
        for (qsizetype i = 0; i < r.refused.size(); ++i) {
            EXPECT_EQ(r.refused[i].reason, expected.refused[i].reason);
            EXPECT_EQ(r.refused[i].debit.personNumber, expected.refused[i].debit.personNumber);
        }
        Pain008Header h;
        h.version = version;
        h.sequence = SequenceType::Recurring;
        h.collectionDate = rt::Date::fromYmd(2016, 4, 1);
        // The number read before the run: the file carries it, and the counter moves on by one
        // only afterwards.
        h.fileNumber = number;
        h.created = request(version).created;
        h.creditor = validCreditor();
        const QByteArray document = pain008Document(h, expected.passed.rows());
        EXPECT_EQ(readAll(r.path), document);
        EXPECT_EQ(readAll(r.copyPath), document);
        EXPECT_EQ(counter(), number + 1);
        data::closeRead(work);
    }
}

TEST_F(SepaWalkTest, RowsCheckedForAnotherVersionAreCheckedAgain)
{
    writeWorkTable(mixedRows());
    BEITKASS work;
    const WorkTableDebits rows(work);
    const CheckedWalk checked = checkDebits(rows, PainVersion::V27);
    // Persons 2 and 4 pass for 2.7. Person 4 has the dashed creditor id and falls out once the
    // request asks for 2.4.
    ASSERT_EQ(checked.passed, 2);
    const SepaFileResult r = createSepaFile(request(PainVersion::V24), checked);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_EQ(r.written, 1); // the dashed creditor id is 2.5 and 2.7 only
    // Persons 1, 3, 4 and 5. The refusals belong to the version of the request, not to the earlier
    // check, which had three.
    EXPECT_EQ(r.refused.size(), 4);
    EXPECT_FALSE(readAll(r.path).contains("DE98ZZZ-9999999999"));
    data::closeRead(work);
}

// What another writer may do to the work table between the check pass and the file: each
// leaves the same number of rows to write or the same sum, or both, but other rows.
TEST_F(SepaWalkTest, RowsChangedBetweenThePassesWriteNoFile)
{
    // Stops at the first step that fails and hands back false, so that a case cannot go on with a
    // table it did not change.
    const auto put = [](DBSERVER &t, long long recno, const char *field, const rt::Value &v) {
        return t.GOTO(recno) && framework::putField(t, field, v) && framework::commitRecord(t);
    };
    const struct
    {
        const char *what;
        std::function<bool(DBSERVER &other)> change;
    } cases[] = {
        {"a row appended",
         [](DBSERVER &t) {
             // A fourth row without a mandate id. Two rows of 30.00 together are still to be
             // written, so neither the number nor the sum gives the change away.
             SepaDebit d = validDebit();
             d.name = QStringLiteral("Zuletzt");
             d.mandateId.clear(); // refused: the rows to write and their sum stay
             return appendSepaWorkRecord(
                        t, {d, d.amount, rt::Date::fromYmd(2016, 4, 1), QStringLiteral("Folgelastschrift"), QString()})
                 .isOk();
         }},
        {"an IBAN changed",
         [&](DBSERVER &t) { return put(t, 2, "IBAN", rt::Value(QStringLiteral("DE89370400440532013000"))); }},
        {"two amounts swapped",
         [&](DBSERVER &t) {
             // 10.00 and 20.00 become 20.00 and 10.00: still two rows and 30.00, but each person
             // would be charged the other's amount.
             return put(t, 1, "BEITOFFEN", rt::Value(money("20.00"))) &&
                    put(t, 2, "BEITOFFEN", rt::Value(money("10.00")));
         }},
        {"a refused row mended", [&](DBSERVER &t) { return put(t, 3, "MANDATSID", rt::Value(QStringLiteral("M-9"))); }},
        {"a refused row deleted", [](DBSERVER &t) { return t.GOTO(3) && t.DELETE() && framework::commitRecord(t); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QList<SepaDebit> rows;
        for (int i = 0; i < 3; ++i) {
            SepaDebit d = validDebit();
            d.personNumber = i + 1;
            d.name = QStringLiteral("Name%1").arg(i);
            d.amount = money(i == 0 ? "10.00" : "20.00");
            rows << d;
        }
        // The third row is refused from the start, which leaves 10.00 and 20.00 to write. The last
        // two cases work on this row.
        rows[2].mandateId.clear();
        writeWorkTable(rows);
        const int number = counter();
        BEITKASS work;
        const WorkTableDebits walked(work);
        const CheckedWalk checked = checkDebits(walked, PainVersion::V27);
        ASSERT_EQ(checked.passed, 2);
        {
            // A second handle on the table while work is still open, as another workstation would
            // have. It is closed before the write pass starts.
            BEITKASS other;
            ASSERT_TRUE(c.change(other));
            ASSERT_TRUE(other.CLOSE());
        }
        const SepaFileResult r = createSepaFile(request(PainVersion::V27), checked);
        EXPECT_EQ(r.error, QStringLiteral("Die Lastschriften wurden geändert, während die SEPA-Datei geschrieben "
                                          "wurde. Es wurde keine SEPA-Datei erstellt; die Nummer der SEPA-Datei "
                                          "bleibt %1.")
                               .arg(fileNumberText(number)));
        EXPECT_TRUE(r.path.isEmpty());
        EXPECT_EQ(filesWritten(), QStringList());
        EXPECT_EQ(counter(), number);
        data::closeRead(work);
        // writeWorkTable only appends, so the table has to go before the next case writes its
        // three rows. The handle is closed first, because Windows does not remove a file that is
        // held open.
        ASSERT_TRUE(QFile::remove(m_dir.filePath(QStringLiteral("BeitKass.dbf"))));
        QFile::remove(m_dir.filePath(QStringLiteral("BeitKass.cdx")));
    }
}

// Another program cuts the table short between the passes: the write pass cannot read the
// rows checked, and says so.
TEST_F(SepaWalkTest, ATableCutShortBetweenThePassesWritesNoFile)
{
    QList<SepaDebit> rows;
    for (int i = 0; i < 3; ++i) {
        SepaDebit d = validDebit();
        d.name = QStringLiteral("Name%1").arg(i);
        rows << d;
    }
    writeWorkTable(rows);
    const int number = counter();
    BEITKASS work;
    const WorkTableDebits walked(work);
    const CheckedWalk checked = checkDebits(walked, PainVersion::V27);
    ASSERT_EQ(checked.passed, 3);
    QFile file(m_dir.filePath(QStringLiteral("BeitKass.dbf")));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const QByteArray header = file.read(12);
    const auto byte = [&](int i) { return qint64(static_cast<unsigned char>(header.at(i))); };
    // A DBF header keeps its own length in bytes 8 and 9 and the record length in bytes 10 and 11,
    // low byte first. For example, 0x61 and 0x01 give 0x161, or 353. The file is cut after the
    // first record, while the header stays as it was. The cast to unsigned char keeps bytes above
    // 127 from turning negative.
    ASSERT_TRUE(file.resize((byte(8) | byte(9) << 8) + (byte(10) | byte(11) << 8)));
    file.close();

    const SepaFileResult r = createSepaFile(request(PainVersion::V27), checked);
    // Only the beginning and the end of the message are fixed here; the text between them is left
    // open.
    EXPECT_TRUE(r.error.startsWith(QStringLiteral("Die Lastschriften konnten beim Schreiben der SEPA-Datei nicht "
                                                  "vollständig gelesen werden.")))
        << r.error.toStdString();
    EXPECT_TRUE(r.error.endsWith(QStringLiteral(" Es wurde keine SEPA-Datei erstellt; die Nummer der SEPA-Datei "
                                                "bleibt %1.")
                                     .arg(fileNumberText(number))))
        << r.error.toStdString();
    EXPECT_EQ(filesWritten(), QStringList());
    EXPECT_EQ(counter(), number);
    data::closeRead(work);
}

} // namespace
