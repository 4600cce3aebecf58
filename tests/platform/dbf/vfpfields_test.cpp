// VFP binary fields: a blank record holds zero bytes in integer, currency, double and
// datetime fields and in 4-byte memo pointers; their values read and write exactly, the
// time of day included, as python3-dbf and python3-dbfread read and write them.
#include "orders_support.h"

#include "support/paths.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

using namespace dbftest;

namespace {

// Carries binary field values through the engine and, in two of the tests, compares them with what
// independent Python libraries write and read. The files lie in a temporary directory: a fixture
// copied there or a table made by a script. DBSERVER changes the file, dbf::Table looks at or adds
// raw records, and runPython turns the result into one text line per record. A stage lets go of
// the file, by scope or by CLOSE, before the next one opens it.
const QString kPython = QStringLiteral("/usr/bin/python3");

// Tries the import in an interpreter of its own; a failed import ends python with a nonzero exit
// code. A run of more than 60 seconds also answers false, so the caller skips its Python checks
// instead of failing.
bool havePythonModule(const char *module)
{
    if (!QFileInfo::exists(kPython))
        return false;
    QProcess p;
    p.start(kPython, {QStringLiteral("-c"), QStringLiteral("import %1").arg(QLatin1String(module))});
    return p.waitForFinished(60000) && p.exitCode() == 0;
}

// Runs a python script on a file; its printed lines, or a failure that names the error.
QStringList runPython(const std::string &scriptPath, const std::string &script, const std::string &file)
{
    writeFile(scriptPath, script);
    QProcess p;
    p.start(kPython, {QString::fromStdString(scriptPath), QString::fromStdString(file)});
    if (!p.waitForFinished(60000)) {
        // The wait after kill() lets the process end before p goes out of scope. The empty list
        // returned then fails a caller that compares lines.
        p.kill();
        p.waitForFinished();
        ADD_FAILURE() << "python timed out";
        return {};
    }
    const QString err = QString::fromUtf8(p.readAllStandardError());
    // A nonfatal check, because gtest's ASSERT macros need a function that returns void. The
    // message carries the Python traceback into the test log.
    EXPECT_EQ(p.exitCode(), 0) << err.toStdString();
    // The output ends in a line break; without SkipEmptyParts the piece behind it would count as
    // one more record.
    return QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// One line per record, each field as repr() of what the reader makes of it.
const char kDbfreadValues[] = R"PY(
import sys, dbfread
for rec in dbfread.DBF(sys.argv[1], encoding='cp1252'):
    print('|'.join(repr(v) for v in rec.values()))
)PY";
const char kPythonDbfValues[] = R"PY(
import sys, dbf
t = dbf.Table(sys.argv[1])
t.open()
for rec in t:
    print('|'.join(repr(rec[i]) for i in range(len(t.field_names))))
t.close()
)PY";

class VfpFieldsTest : public DataDir
{
protected:
    // The tests write and expect dates such as 19.12.2026 07:15:30, so German settings are applied
    // before each test.
    void SetUp() override { rt::applyGermanDefaults(); }

    // A copy of a VFP fixture table (with its memo and index files) in the data directory.
    std::string copyFixture(const QString &fixtureDir, const QString &stem)
    {
        for (const QString &ext : {QStringLiteral(".dbf"), QStringLiteral(".FPT"), QStringLiteral(".CDX")}) {
            const QString from = fixtureDir + QLatin1Char('/') + stem + ext;
            if (QFileInfo::exists(from)) {
                EXPECT_TRUE(QFile::copy(from, QString::fromStdString(path((stem + ext).toStdString()))));
            }
            // QFile::copy takes the permissions over too, so a copy of a read-only fixture would
            // refuse the engine's writes. For an extension the fixture lacks, the call fails
            // without effect.
            QFile::setPermissions(QString::fromStdString(path((stem + ext).toStdString())),
                                  QFile::ReadOwner | QFile::WriteOwner);
        }
        return path((stem + QStringLiteral(".dbf")).toStdString());
    }
};

static rt::Value text(const char *s)
{
    return rt::Value(QString::fromUtf8(s));
}

TEST_F(VfpFieldsTest, AppendedRecordsHoldZeroBytesAndWhatWeWriteReadsBackExactly)
{
    QUENDEL_REQUIRE_FIXTURE(calls, "xbase/vfp/calls.dbf");
    const std::string file = copyFixture(QFileInfo(calls).absolutePath(), QStringLiteral("calls"));
    {
        DBSERVER s(QString::fromStdString(file));
        ASSERT_TRUE(s.USED()) << s.STATUS().toString();
        ASSERT_TRUE(s.STATUS().isOk()) << s.STATUS().toString(); // the bag over two integer keys opens
        ASSERT_TRUE(s.APPEND()) << s.STATUS().toString();
        // The fixture holds 16 records, so the new one is number 17 here and index 16 in the
        // Python lines below.
        EXPECT_EQ(s.RECNO(), 17);
        EXPECT_EQ(s.FIELDGET("CALL_ID").toNumber(), rt::Decimal(0));
        EXPECT_EQ(s.FIELDGET("CALL_DATE").toString(), QString());
        EXPECT_EQ(s.FIELDGET("NOTES").toString(), QString());
        EXPECT_TRUE(s.STATUS().isOk()) << s.STATUS().toString();
        ASSERT_TRUE(s.UNLOCK());
    }
    {
        // Zero bytes on disk (blanks would read 538976288 and a memo far beyond the file).
        auto t = dbf::Table::open(file, {.shared = true, .readOnly = true});
        ASSERT_TRUE(t);
        std::string rec;
        ASSERT_TRUE((*t)->readRecord(17, rec));
        for (const dbf::TableField &f : (*t)->fields()) {
            if (f.type != 'C') {
                // Four blanks are the bytes 20 20 20 20 in hex, which read as an integer give
                // 538976288. Character fields are left out because their blank form is spaces.
                EXPECT_EQ(rec.substr(f.offset, f.length), std::string(f.length, '\0')) << f.name;
            }
        }
    }
    {
        DBSERVER s(QString::fromStdString(file));
        ASSERT_TRUE(s.GOTO(17));
        ASSERT_FALSE(s.FIELDPUT("CALL_ID", rt::Decimal(17)).isNil()) << s.STATUS().toString();
        // One above the smallest 32-bit integer. A key order that lost the sign would put it
        // behind the positive contact numbers, and GOTOP below would land on another record.
        ASSERT_FALSE(s.FIELDPUT("CONTACT_ID", rt::Decimal(-2147483647LL)).isNil());
        ASSERT_FALSE(s.FIELDPUT("CALL_DATE", text("19.12.2026 07:15:30")).isNil()) << s.STATUS().toString();
        // 30.12.1899 is the day the fixture's first CALL_TIME also carries beside its time of day.
        // The 999 milliseconds come out of Python as 999000 microseconds.
        ASSERT_FALSE(s.FIELDPUT("CALL_TIME", text("30.12.1899 23:59:59,999")).isNil());
        ASSERT_FALSE(s.FIELDPUT("SUBJECT", text("Rückruf")).isNil());
        ASSERT_FALSE(s.FIELDPUT("NOTES", text("Neu")).isNil());
        ASSERT_TRUE(s.COMMIT()) << s.STATUS().toString();
        // The keys went into the bag: both integer orders find the new record.
        ASSERT_TRUE(s.SETORDER(QStringLiteral("CALL_ID"))) << s.STATUS().toString();
        EXPECT_TRUE(s.SEEK(rt::Decimal(17)));
        EXPECT_EQ(s.RECNO(), 17);
        ASSERT_TRUE(s.SETORDER(QStringLiteral("CONTACT_ID")));
        ASSERT_TRUE(s.GOTOP());
        EXPECT_EQ(s.RECNO(), 17) << "the most negative contact comes first";
    }
    // Placed after the engine's own checks, so that those run without dbfread too.
    if (!havePythonModule("dbfread"))
        GTEST_SKIP() << "python3-dbfread not installed; skipped";
    const QStringList lines = runPython(path("read.py"), kDbfreadValues, file);
    ASSERT_EQ(lines.size(), 17);
    EXPECT_EQ(lines[16], QStringLiteral("17|-2147483647|datetime.datetime(2026, 12, 19, 7, 15, 30)|"
                                        "datetime.datetime(1899, 12, 30, 23, 59, 59, 999000)|'Rückruf'|'Neu'"));
    // The records another program wrote are untouched, their times of day included.
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("1|1|datetime.datetime(1994, 11, 21, 13, 35, 39)|"
                                                   "datetime.datetime(1899, 12, 30, 13, 35, 38, 999000)|")))
        << lines[0].toStdString();
}

TEST_F(VfpFieldsTest, IntegerCurrencyDoubleAndDatetimeValuesTravelExactlyBothWays)
{
    if (!havePythonModule("dbf") || !havePythonModule("dbfread"))
        GTEST_SKIP() << "python3-dbf or python3-dbfread not installed; skipped";
    const std::string file = path("Vfp.dbf");
    runPython(path("write.py"), R"PY(
import sys, dbf, datetime, decimal
t = dbf.Table(sys.argv[1], 'name C(10); cnt I; amt Y; dbl B; ts T; bem M', dbf_type='vfp', codepage='cp1252')
t.open(dbf.READ_WRITE)
t.append(('Erster', -2147483646, decimal.Decimal('922337203685477.5807'), 1.5,
          datetime.datetime(1994, 11, 21, 13, 35, 38, 999000), 'Text'))
t.append(('Zweiter', 2147483646, decimal.Decimal('-0.0001'), -0.125, None, ''))
t.close()
)PY",
              file);
    DBSERVER s(QString::fromStdString(file));
    ASSERT_TRUE(s.USED()) << s.STATUS().toString();
    EXPECT_FALSE(s.READONLY()) << s.STATUS().toString();
    ASSERT_TRUE(s.GOTOP());
    EXPECT_EQ(s.FIELDGET("CNT").toNumber(), rt::Decimal(-2147483646LL));
    // A currency field is a 64-bit integer counting ten-thousandths, so this is its largest value,
    // 9223372036854775807 units. A double keeps about 16 digits and would lose the last ones,
    // which the comparison as text would show.
    EXPECT_EQ(s.FIELDGET("AMT").toNumber().toString(), "922337203685477.5807");
    EXPECT_EQ(s.FIELDGET("DBL").toNumber(), *rt::Decimal::parse("1.5"));
    EXPECT_EQ(s.FIELDGET("TS").toString(), QStringLiteral("21.11.1994 13:35:38,999"));
    ASSERT_TRUE(s.SKIP());
    EXPECT_EQ(s.FIELDGET("CNT").toNumber(), rt::Decimal(2147483646LL));
    EXPECT_EQ(s.FIELDGET("AMT").toNumber().toString(), "-0.0001");
    EXPECT_EQ(s.FIELDGET("TS").toString(), QString());

    // What does not fit is refused and leaves the buffer as it was.
    struct Refused
    {
        const char *field;
        rt::Value value;
        dbf::Code code;
    };
    // The numbers lie one step out of range: CNT ends at 2147483647 and AMT at
    // 922337203685477.5807. The dates are well formed but name no real day or hour, and a text is
    // no number even if it reads like one; these give InvalidArgument instead of DoesNotFit.
    const Refused refused[] = {
        {"CNT", rt::Decimal(2147483648LL), dbf::Code::DoesNotFit},
        {"CNT", rt::Decimal(-2147483649LL), dbf::Code::DoesNotFit},
        {"AMT", *rt::Decimal::parse("922337203685477.5808"), dbf::Code::DoesNotFit},
        {"TS", text("31.02.2020 10:00"), dbf::Code::InvalidArgument},
        {"TS", text("01.01.2020 24:00"), dbf::Code::InvalidArgument},
        {"CNT", text("1"), dbf::Code::InvalidArgument},
    };
    for (const Refused &r : refused) {
        EXPECT_TRUE(s.FIELDPUT(r.field, r.value).isNil()) << r.field << " " << r.value.toString().toStdString();
        EXPECT_EQ(s.STATUS().code(), r.code) << r.field << ": " << s.STATUS().toString();
    }
    EXPECT_EQ(s.FIELDGET("CNT").toNumber(), rt::Decimal(2147483646LL));

    ASSERT_TRUE(s.APPEND()) << s.STATUS().toString();
    ASSERT_FALSE(s.FIELDPUT("NAME", text("Dritter")).isNil());
    ASSERT_FALSE(s.FIELDPUT("CNT", rt::Decimal(-2147483648LL)).isNil()) << s.STATUS().toString();
    ASSERT_FALSE(s.FIELDPUT("AMT", *rt::Decimal::parse("-922337203685477.5808")).isNil());
    ASSERT_FALSE(s.FIELDPUT("DBL", *rt::Decimal::parse("2.25")).isNil());
    // Day, month and hour may have one digit. What follows the comma is a decimal fraction: ,5 is
    // half a second, 500000 microseconds in the expected line, not 5 milliseconds.
    ASSERT_FALSE(s.FIELDPUT("TS", text("1.1.2000 0:00:01,5")).isNil()) << s.STATUS().toString();
    ASSERT_FALSE(s.FIELDPUT("BEM", text("Memo äöü")).isNil());
    ASSERT_TRUE(s.APPEND()) << s.STATUS().toString(); // a blank one behind it
    ASSERT_TRUE(s.GOTO(1));
    // The text FIELDGET gives is the value: putting it back changes no byte.
    ASSERT_FALSE(s.FIELDPUT("TS", s.FIELDGET("TS")).isNil());
    // All 19 digits must survive the way out and back; the first expected line compares them with
    // what Python wrote.
    ASSERT_FALSE(s.FIELDPUT("AMT", s.FIELDGET("AMT")).isNil());
    ASSERT_TRUE(s.COMMIT());
    EXPECT_TRUE(s.CLOSE());

    // The last line is the blank record. Its memo reads None, while the second record, given an
    // empty text by Python, reads ''.
    const QStringList expected = {
        QStringLiteral("'Erster'|-2147483646|Decimal('922337203685477.5807')|1.5|"
                       "datetime.datetime(1994, 11, 21, 13, 35, 38, 999000)|'Text'"),
        QStringLiteral("'Zweiter'|2147483646|Decimal('-0.0001')|-0.125|None|''"),
        QStringLiteral("'Dritter'|-2147483648|Decimal('-922337203685477.5808')|2.25|"
                       "datetime.datetime(2000, 1, 1, 0, 0, 1, 500000)|'Memo äöü'"),
        QStringLiteral("''|0|Decimal('0')|0.0|None|None"),
    };
    EXPECT_EQ(runPython(path("read.py"), kDbfreadValues, file), expected);
    const QStringList viaDbf = runPython(path("read2.py"), kPythonDbfValues, file);
    ASSERT_EQ(viaDbf.size(), 4);
    // Compares just the binary fields of the third record; contains() passes over NAME and BEM at
    // the two ends.
    EXPECT_TRUE(viaDbf[2].contains(QStringLiteral("-2147483648|Decimal('-922337203685477.5808')|2.25|"
                                                  "datetime.datetime(2000, 1, 1, 0, 0, 1, 500000)")))
        << viaDbf[2].toStdString();
}

// Records an earlier version of this engine appended carry blanks in binary fields; they
// read as empty, not as 538976288 or a memo beyond the file.
TEST_F(VfpFieldsTest, BlanksInBinaryFieldsReadAsEmpty)
{
    QUENDEL_REQUIRE_FIXTURE(setup, "xbase/vfp/setup.dbf");
    const std::string file = copyFixture(QFileInfo(setup).absolutePath(), QStringLiteral("setup"));
    {
        auto t = dbf::Table::open(file, {.shared = false});
        ASSERT_TRUE(t) << t.status().toString();
        // A raw record of spaces bypasses the engine's own blank record, which has zero bytes in
        // binary fields. Its first byte, a space, marks the record as not deleted.
        std::string blanks((*t)->recordLength(), ' ');
        ASSERT_TRUE((*t)->append(blanks));
    }
    DBSERVER s(QString::fromStdString(file), true, true);
    ASSERT_TRUE(s.GOTO(s.LASTREC()));
    EXPECT_EQ(s.FIELDGET("VALUE").toNumber(), rt::Decimal(0));
}

} // namespace
