// Interoperation with independent xBase readers and writers: tables we write are read by
// python3-dbfread, python3-dbf and dbf_dump with the same values; tables those tools
// write, and the fixture tables written by FoxPro, dBASE and a Clipper-family driver, are
// read by ours. Tests that need a missing tool skip with a message.
#include "platform/dbf/dbserver.h"
#include "platform/runtime/cp1252.h"
#include "platform/runtime/settings.h"
#include "support/paths.h"
#include "tablehelpers.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>

#include <cmath>

using namespace dbftest;

namespace {

// An absolute path, so that havePythonModule can test for the file itself, and so that the
// interpreter probed for a module is the one that later runs the scripts.
const char kPython[] = "/usr/bin/python3";

// exitCode keeps its -1 unless the process finished within the time limit, so a run that was cut
// short can't pass for a successful 0.
struct ToolRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

// The arguments go to the process as a list, with no shell between, so paths with blanks need no
// quoting. The call blocks for up to 60 seconds.
ToolRun runTool(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    ToolRun r;
    if (!p.waitForFinished(60000)) {
        p.kill();
        // The second wait collects the killed child, so that the QProcess isn't destroyed while
        // its process is still running.
        p.waitForFinished();
        r.err = QStringLiteral("timed out");
        return r;
    }
    r.exitCode = p.exitCode();
    // Suits the Python scripts, whose output is ASCII or UTF-8. A tool that prints code-page bytes
    // must not go through here: a Windows-1252 ü is the single byte FC, which is not valid UTF-8.
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

bool havePythonModule(const char *module)
{
    if (!QFileInfo::exists(QString::fromLatin1(kPython)))
        return false;
    // An import that raises ends the interpreter with a nonzero status, so 0 means the module
    // loaded. Nothing is cached; each call starts Python anew.
    return runTool(QString::fromLatin1(kPython), {QStringLiteral("-c"), QStringLiteral("import %1").arg(module)})
               .exitCode == 0;
}

// The oracle's view of a table: one line per live record, one cell per field:
// text and memo as hex of their bytes (trailing blanks and NULs cut), numbers as
// "N:<value>", dates "D:yyyymmdd" (or "D:"), datetimes "T:yyyymmdd hh:mm:ss.mmm" (or "T:"),
// logic T/F/?.
const char kDbfreadDump[] = R"PY(
import sys, dbfread, datetime
t = dbfread.DBF(sys.argv[1], encoding='latin-1', char_decode_errors='strict', recfactory=list)
for rec in t:
    cells = []
    for f, (name, v) in zip(t.fields, rec):
        if f.type == '0':
            continue
        if f.type in 'CMGVQW':
            b = v if isinstance(v, bytes) else (v or '').encode('latin-1')
            if f.type == 'C':
                b = b.rstrip(b' \0')
            cells.append(b.hex())
        elif f.type in 'NFIYB':
            cells.append('N:' + repr(float(v if v is not None else 0)))
        elif f.type == 'D':
            cells.append('D:' + (v.strftime('%Y%m%d') if v else ''))
        elif f.type == 'T':
            cells.append('T:' + (v.strftime('%Y%m%d %H:%M:%S.') + '%03d' % round(v.microsecond / 1000) if v else ''))
        elif f.type == 'L':
            cells.append('?' if v is None else ('T' if v else 'F'))
        else:
            cells.append('?')
    print('\t'.join(cells))
)PY";

// Lower-case digits, as Python's bytes.hex() gives them, because the two dumps are compared as
// text. The loop variable is unsigned so that bytes from 80 up index the digits correctly: FC
// gives 15 and 12, hence "fc"; as a signed char it would be negative.
std::string hex(std::string_view bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out;
}

// Our view in the oracle's form, through the engine; empty with a failure message set.
QStringList ourDump(const std::string &file, std::string &failure)
{
    // On an error the lines gathered so far are returned along with the message, so callers must
    // look at failure before they compare anything.
    QStringList lines;
    // Read-only, because the fixture tables pass through here as well and must stay as they are.
    auto t = dbf::Table::open(file, {.shared = true, .readOnly = true});
    if (!t) {
        failure = t.status().toString();
        return lines;
    }
    dbf::Table &table = **t;
    std::string rec;
    // Record numbers start at 1 and recordCount() includes deleted records, which are dropped
    // below because the oracle lists live ones only.
    for (uint32_t r = 1; r <= table.recordCount(); ++r) {
        if (auto st = table.readRecord(r, rec); !st) {
            failure = st.toString();
            return lines;
        }
        if (dbf::Table::isDeleted(rec))
            continue;
        QStringList cells;
        for (size_t i = 0; i < table.fields().size(); ++i) {
            const char type = table.fields()[i].type;
            // The script leaves out the same field type. Both sides must skip it, or the later
            // cells would be compared with the wrong neighbours.
            if (type == '0')
                continue;
            // A memo's text is not in the record, so it is fetched through readMemo. Its trailing
            // blanks stay, since the script trims type C only.
            if (type == 'M' || type == 'G' || type == 'W') {
                auto m = table.readMemo(static_cast<int>(i), rec);
                if (!m) {
                    failure = m.status().toString();
                    return lines;
                }
                cells << QString::fromStdString(hex(*m));
                continue;
            }
            const dbf::FieldValue v = table.decode(static_cast<int>(i), rec);
            if (const auto *s = std::get_if<std::string>(&v)) {
                std::string_view sv = *s;
                // Does what rstrip(b' \0') does in the script: "AB" padded with blanks becomes
                // "4142", and an entirely blank field becomes an empty cell.
                while (!sv.empty() && (sv.back() == ' ' || sv.back() == '\0'))
                    sv.remove_suffix(1);
                cells << QString::fromStdString(hex(sv));
            } else if (const auto *d = std::get_if<rt::Decimal>(&v)) {
                // The spelling may differ from the script's, which prints every number as a Python
                // float (3 as 3.0). sameCell evens that out.
                cells << QStringLiteral("N:%1").arg(QString::fromStdString(d->toString()));
            } else if (const auto *dt = std::get_if<rt::Date>(&v)) {
                // trimmed() reduces a blank date to the bare "D:" that the script prints for None.
                cells << QStringLiteral("D:%1").arg(QString::fromStdString(dt->toDtos()).trimmed());
            } else if (const auto *t = std::get_if<dbf::DateTime>(&v)) {
                QString cell = QStringLiteral("T:");
                // msec counts from midnight: 49530250 gives 13 hours, 45 minutes, 30 seconds and
                // 250 milliseconds, written 13:45:30.250. An empty date leaves the cell at "T:".
                if (!t->date.isEmpty())
                    cell += QStringLiteral("%1 %2:%3:%4.%5")
                                .arg(QString::fromStdString(t->date.toDtos()))
                                .arg(t->msec / 3600000, 2, 10, QLatin1Char('0'))
                                .arg(t->msec / 60000 % 60, 2, 10, QLatin1Char('0'))
                                .arg(t->msec / 1000 % 60, 2, 10, QLatin1Char('0'))
                                .arg(t->msec % 1000, 3, 10, QLatin1Char('0'));
                cells << cell;
            } else if (const auto *b = std::get_if<bool>(&v)) {
                cells << (*b ? QStringLiteral("T") : QStringLiteral("F"));
            } else {
                cells << QStringLiteral("?");
            }
        }
        lines << cells.join(QLatin1Char('\t'));
    }
    return lines;
}

// Cells agree when equal, or both numbers within a relative 1e-9.
bool sameCell(const QString &a, const QString &b)
{
    if (a == b)
        return true;
    // "N:3" and "N:3.0" differ as text but agree here. The tolerance is relative only above 1: for
    // 1000000 it is 0.001, while for values between -1 and 1 it is a fixed 1e-9, so that comparing
    // with 0 works. Text cells are hex and can't start with "N:", so they must match exactly.
    if (a.startsWith(QLatin1String("N:")) && b.startsWith(QLatin1String("N:"))) {
        const double x = a.mid(2).toDouble();
        const double y = b.mid(2).toDouble();
        return std::fabs(x - y) <= 1e-9 * std::max(1.0, std::fabs(x));
    }
    return false;
}

// The ASSERTs leave only this function, not the test that called it. They come before the loops
// because ours and b are indexed by the oracle's sizes.
void expectSameDump(const QStringList &oracle, const QStringList &ours, const std::string &what)
{
    ASSERT_EQ(oracle.size(), ours.size()) << what;
    for (int r = 0; r < oracle.size(); ++r) {
        // split keeps empty parts, so a blank text cell still holds its column.
        const QStringList a = oracle[r].split(QLatin1Char('\t'));
        const QStringList b = ours[r].split(QLatin1Char('\t'));
        ASSERT_EQ(a.size(), b.size()) << what << " record " << r + 1;
        for (int c = 0; c < a.size(); ++c)
            EXPECT_TRUE(sameCell(a[c], b[c])) << what << " record " << r + 1 << " field " << c + 1 << ": oracle "
                                              << a[c].toStdString() << ", ours " << b[c].toStdString();
    }
}

// Gives the tests their two shared steps: writeOurs produces a table with the engine, and dbfread
// returns any table as the oracle sees it, in the form ourDump also produces.
class InteropTest : public DataDir
{
protected:
    void SetUp() override { rt::applyGermanDefaults(); }

    // The script is written afresh on each call. It decodes and re-encodes as Latin-1, which maps
    // all 256 byte values one to one, so the hex shows the stored bytes whatever the table's code
    // page. A failed run is only recorded with EXPECT, since ASSERT can't be used in a function
    // that returns a value; callers check the number of lines.
    QStringList dbfread(const std::string &file)
    {
        const std::string script = path("dump.py");
        writeFile(script, kDbfreadDump);
        ToolRun r =
            runTool(QString::fromLatin1(kPython), {QString::fromStdString(script), QString::fromStdString(file)});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        return r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // A table with every field type written through DBSERVER.
    std::string writeOurs()
    {
        // One entry of the structure array CREATE takes: name, type, length, decimals.
        auto row = [](const char *n, const char *t, int l, int d) {
            return rt::Value::array({rt::Value(n), rt::Value(t), rt::Value(l), rt::Value(d)});
        };
        const std::string file = path("Ours.dbf");
        DBFILESPEC spec;
        EXPECT_TRUE(spec.CREATE(
            QString::fromStdString(file),
            rt::Value::array({row("NAME", "C", 20, 0), row("BETRAG", "N", 10, 2), row("ANZAHL", "N", 6, 0),
                              row("GEBDAT", "D", 8, 0), row("AKTIV", "L", 1, 0), row("BEMERKUNG", "M", 10, 0)})));
        DBSERVER s(QString::fromStdString(file));
        // betrag is text so that it is parsed straight into a Decimal and 12.29 never passes
        // through a binary double.
        struct Row
        {
            QString name;
            const char *betrag;
            int anzahl;
            rt::Date date;
            bool aktiv;
            QString memo;
            bool deleted;
        };
        const Row rows[] = {
            {QStringLiteral("Müller"), "12.29", 3, rt::Date::fromYmd(1995, 1, 31), true,
             QStringLiteral("Ärger über Öl – Straße"), false},
            {QStringLiteral("Gelöscht"), "1", 1, rt::Date(), false, QStringLiteral("weg"), true},
            {QStringLiteral("Zweiter"), "-5.5", -12345, rt::Date(), false, QString(), false},
            {QString(), "0", 0, rt::Date::fromYmd(2000, 2, 29), true, QString(1000, QLatin1Char('x')), false},
        };
        for (const Row &r : rows) {
            EXPECT_TRUE(s.APPEND());
            // FIELDPUT returns NIL when a write is refused, as the read-only check in the last
            // test shows, so each value is checked as it is stored.
            EXPECT_FALSE(s.FIELDPUT("NAME", r.name).isNil());
            EXPECT_FALSE(s.FIELDPUT("BETRAG", *rt::Decimal::parse(r.betrag)).isNil());
            EXPECT_FALSE(s.FIELDPUT("ANZAHL", rt::Decimal(r.anzahl)).isNil());
            EXPECT_FALSE(s.FIELDPUT("GEBDAT", r.date).isNil());
            EXPECT_FALSE(s.FIELDPUT("AKTIV", r.aktiv).isNil());
            EXPECT_FALSE(s.FIELDPUT("BEMERKUNG", r.memo).isNil());
            EXPECT_TRUE(s.COMMIT());
            // Deleted only after its values are committed: the record stays in the file with its
            // contents and a deletion mark, which the readers have to honour.
            if (r.deleted) {
                EXPECT_TRUE(s.DELETE());
            }
        }
        // Closed before the path is handed out, so the outside tools read a finished file.
        EXPECT_TRUE(s.CLOSE());
        return file;
    }
};

TEST_F(InteropTest, DbfreadReadsWhatWeWrite)
{
    if (!havePythonModule("dbfread"))
        GTEST_SKIP() << "python3-dbfread not installed; skipped";
    const std::string file = writeOurs();
    const QStringList oracle = dbfread(file);
    std::string failure;
    const QStringList ours = ourDump(file, failure);
    ASSERT_TRUE(failure.empty()) << failure;
    // Three of the four records are live. The fixed number also keeps two equally empty dumps from
    // passing as agreement.
    ASSERT_EQ(oracle.size(), 3);
    expectSameDump(oracle, ours, "Ours.dbf");
    // Spot checks against the values as written, not only against our own reader.
    EXPECT_TRUE(oracle[0].startsWith(QString::fromStdString(hex(rt::toAnsi(QStringLiteral("Müller")))) + "\tN:12.29"))
        << oracle[0].toStdString();
    // BETRAG, ANZAHL, the empty GEBDAT and AKTIV in field order; the last tab stands before the
    // empty memo.
    EXPECT_TRUE(oracle[1].contains(QStringLiteral("N:-5.5\tN:-12345.0\tD:\tF\t"))) << oracle[1].toStdString();
    EXPECT_TRUE(
        oracle[2].contains(QStringLiteral("D:20000229\tT\t") + QString::fromStdString(hex(std::string(1000, 'x')))));
}

TEST_F(InteropTest, PythonDbfReadsWhatWeWrite)
{
    if (!havePythonModule("dbf"))
        GTEST_SKIP() << "python3-dbf not installed; skipped";
    const std::string file = writeOurs();
    const std::string script = path("read.py");
    writeFile(script, R"PY(
import sys, dbf
t = dbf.Table(sys.argv[1], codepage='cp1252')
t.open(dbf.READ_ONLY)
for r in t:
    if dbf.is_deleted(r):
        continue
    print('|'.join([r.name.strip(), str(r.betrag), str(r.anzahl), r.gebdat.strftime('%Y%m%d') if r.gebdat else '',
                    str(r.aktiv), r.bemerkung[:30]]))
t.close()
)PY");
    ToolRun r = runTool(QString::fromLatin1(kPython), {QString::fromStdString(script), QString::fromStdString(file)});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3) << r.out.toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("Müller|12.29|3|19950131|True|Ärger über Öl – Straße"));
    EXPECT_EQ(lines[1], QStringLiteral("Zweiter|-5.5|-12345||False|"));
    // The script cuts memos to 30 characters, so only the start of the 1000 is seen. BETRAG has
    // decimals and comes back as a float, 0.0; ANZAHL has none and prints as 0.
    EXPECT_EQ(lines[2], QStringLiteral("|0.0|0|20000229|True|") + QString(30, QLatin1Char('x')));
}

TEST_F(InteropTest, DbfDumpReadsWhatWeWrite)
{
    if (!QFileInfo::exists(QStringLiteral("/usr/bin/dbf_dump")))
        GTEST_SKIP() << "dbf_dump (libdbd-xbase-perl) not installed; skipped";
    const std::string file = writeOurs();
    // Not run through runTool, which would decode the output as UTF-8; the raw bytes are needed
    // for rt::fromAnsi below.
    QProcess p;
    p.start(QStringLiteral("/usr/bin/dbf_dump"),
            {QStringLiteral("--fs"), QStringLiteral("|"), QString::fromStdString(file)});
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    // dbf_dump prints the stored bytes (Windows-1252) and shows deleted records too.
    const QStringList lines =
        rt::fromAnsi(p.readAllStandardOutput().toStdString()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const std::string out = lines.join(QLatin1Char('\n')).toStdString();
    ASSERT_GE(lines.size(), 3) << out;
    // dbf_dump prints logical fields as 1 and 0.
    EXPECT_TRUE(lines.contains(QStringLiteral("Müller|12.29|3|19950131|1|Ärger über Öl – Straße"))) << out;
    EXPECT_TRUE(lines.contains(QStringLiteral("Zweiter|-5.5|-12345||0|"))) << out;
}

TEST_F(InteropTest, WeReadWhatPythonDbfWrites)
{
    if (!havePythonModule("dbf"))
        GTEST_SKIP() << "python3-dbf not installed; skipped";
    // The same three records in two table formats, the second record marked deleted (t[1] counts
    // from 0).
    for (const char *kind : {"fp", "db3"}) {
        const std::string file = path(std::string("Their_") + kind + ".dbf");
        const std::string script = path("write.py");
        writeFile(script, R"PY(
import sys, dbf, datetime
t = dbf.Table(sys.argv[1], 'name C(20); betrag N(10,2); gebdat D; aktiv L; bem M', dbf_type=sys.argv[2], codepage='cp1252')
t.open(dbf.READ_WRITE)
t.append(('Müller', 12.29, datetime.date(1995, 1, 31), True, 'Memo äöü ß'))
t.append(('Zweiter', -5.5, None, False, ''))
t.append(('Dritter', 7, datetime.date(2024, 12, 24), True, 'x' * 700))
dbf.delete(t[1])
t.close()
)PY");
        ToolRun w = runTool(QString::fromLatin1(kPython),
                            {QString::fromStdString(script), QString::fromStdString(file), QString::fromLatin1(kind)});
        ASSERT_EQ(w.exitCode, 0) << w.err.toStdString();
        DBSERVER s(QString::fromStdString(file), true, true);
        ASSERT_TRUE(s.USED()) << kind << ": " << s.STATUS().toString();
        // LASTREC counts the deleted record too; only moving through the table passes over it.
        EXPECT_EQ(s.LASTREC(), 3);
        // Character fields come back at their full width, padded with blanks to the 20 of C(20).
        EXPECT_EQ(s.FIELDGET("NAME").toString(), QStringLiteral("Müller").leftJustified(20)) << kind;
        EXPECT_EQ(s.FIELDGET("BETRAG").toNumber().toString(2), "12.29") << kind;
        EXPECT_EQ(s.FIELDGET("GEBDAT").toDate(), rt::Date::fromYmd(1995, 1, 31)) << kind;
        EXPECT_TRUE(s.FIELDGET("AKTIV").toLogic()) << kind;
        EXPECT_EQ(s.FIELDGET("BEM").toString(), QStringLiteral("Memo äöü ß")) << kind << s.STATUS().toString();
        ASSERT_TRUE(s.SKIP());
        // One SKIP leads from record 1 to record 3.
        EXPECT_EQ(s.RECNO(), 3) << kind << ": the deleted record is hidden";
        EXPECT_EQ(s.FIELDGET("BEM").toString(), QString(700, QLatin1Char('x'))) << kind;
        EXPECT_EQ(s.FIELDGET("BETRAG").toNumber(), rt::Decimal(7));
        EXPECT_TRUE(s.CLOSE());
        // And we can write to it: the tool reads our change back.
        DBSERVER w2(QString::fromStdString(file));
        ASSERT_TRUE(w2.USED());
        if (std::string(kind) == "fp") {
            ASSERT_FALSE(w2.FIELDPUT("BEM", QStringLiteral("Neu geschrieben")).isNil());
            ASSERT_TRUE(w2.COMMIT());
            EXPECT_TRUE(w2.CLOSE());
            const QStringList oracle = dbfread(file);
            ASSERT_EQ(oracle.size(), 2);
            // BEM is the last field, so its hex ends the line. Two lines are expected because the
            // deleted record is still left out.
            EXPECT_TRUE(oracle[0].endsWith(QString::fromStdString(hex("Neu geschrieben")))) << oracle[0].toStdString();
        }
    }
}

// Every fixture table written by another program reads as dbfread reads it.
TEST_F(InteropTest, FixtureTablesReadLikeDbfread)
{
    if (!havePythonModule("dbfread"))
        GTEST_SKIP() << "python3-dbfread not installed; skipped";
    QUENDEL_REQUIRE_FIXTURE(root, "xbase");
    QDirIterator it(root, {QStringLiteral("*.dbf")}, QDir::Files, QDirIterator::Subdirectories);
    int tables = 0;
    while (it.hasNext()) {
        const std::string file = it.next().toStdString();
        const QStringList oracle = dbfread(file);
        std::string failure;
        const QStringList ours = ourDump(file, failure);
        // A table the engine can't read ends the test here, whereas differing contents only end
        // expectSameDump, and the remaining tables are still compared.
        ASSERT_TRUE(failure.empty()) << file << ": " << failure;
        expectSameDump(oracle, ours, file);
        ++tables;
    }
    // Without a minimum, a directory with no tables in it would pass with nothing compared.
    EXPECT_GE(tables, 11);
}

TEST_F(InteropTest, FixtureTablesOpenThroughTheServer)
{
    QUENDEL_REQUIRE_FIXTURE(users, "xbase/harbour/users.dbf");
    QUENDEL_REQUIRE_FIXTURE(json, "xbase/harbour/jsonform.dbf");
    QUENDEL_REQUIRE_FIXTURE(twice, "xbase/dbase/dbase_03.dbf");
    DBSERVER d(twice, true, true); // two fields named Point_ID: C12 first, N last
    ASSERT_TRUE(d.USED()) << d.STATUS().toString();
    // Access by name finds the first of the two fields, the character one; the numeric one is
    // reached by its position, FCOUNT().
    EXPECT_TRUE(d.FIELDGET("POINT_ID").isString());
    EXPECT_TRUE(d.FIELDGET(d.FCOUNT()).isNumber());
    DBSERVER u(users, true, true);
    ASSERT_TRUE(u.USED()) << u.STATUS().toString();
    EXPECT_EQ(u.LASTREC(), 8);
    int seen = 0;
    // Stops on a failed move as well as at the end of the table, so an error can't loop forever.
    for (bool moved = u.GOTOP(); moved && !u.EOF_(); moved = u.SKIP())
        ++seen;
    EXPECT_EQ(seen, 8);
    DBSERVER j(json, true, true);
    ASSERT_TRUE(j.USED()) << j.STATUS().toString();
    for (bool moved = j.GOTOP(); moved && !j.EOF_(); moved = j.SKIP()) {
        for (int f = 1; f <= j.FCOUNT(); ++f) {
            // The value itself doesn't matter here; the status after each read shows whether the
            // field could be decoded. Field positions start at 1.
            j.FIELDGET(f);
            EXPECT_TRUE(j.STATUS().isOk()) << j.STATUS().toString();
        }
    }
    EXPECT_TRUE(j.FIELDPUT(1, "x").isNil()) << "read-only open";
    // The code is checked too, so that the NIL above is known to come from the read-only open and
    // not from some other error.
    EXPECT_EQ(j.STATUS().code(), dbf::Code::ReadOnly);
}

} // namespace
