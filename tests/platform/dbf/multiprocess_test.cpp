// Several processes on one table: concurrent appends lose and duplicate no record, and a
// record one process holds cannot be locked or written by another, whether that is our
// program or another one using POSIX locks at the DBFCDX offsets. The children are this
// test binary started again with a filter and a role in the environment.
#include "platform/dbf/dbserver.h"
#include "platform/runtime/settings.h"
#include "tablehelpers.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <chrono>
#include <random>
#include <set>
#include <thread>

using namespace dbftest;

namespace {

// Tests how a shared table behaves when separate processes append, edit, lock and die. The parent
// test creates an empty table, starts children through environment variables, then checks the
// result with its own DBSERVER, from the raw header bytes or through Python. A child runs the
// single test MultiProcessChild.Run, which picks its branch by role and reports back through its
// exit code and merged output. Where order matters, the two sides meet through marker files beside
// the table, or the parent waits for the child to exit.
constexpr int kProcesses = 4;
constexpr int kAppendsEach = 2000;

QString env(const char *name)
{
    return qEnvironmentVariable(name);
}

// Returns at once, without waiting for the process to come up. With no parent object the caller
// owns the pointer; the tests keep it in a unique_ptr, and destroying a QProcess kills a child
// that still runs, so a failed ASSERT leaves none behind.
QProcess *startChild(const QString &role, const QString &table, int id, QObject *parent = nullptr)
{
    auto *p = new QProcess(parent);
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(QStringLiteral("DBF_CHILD_ROLE"), role);
    e.insert(QStringLiteral("DBF_CHILD_TABLE"), table);
    e.insert(QStringLiteral("DBF_CHILD_ID"), QString::number(id));
    p->setProcessEnvironment(e);
    // Standard error joins standard output, so one readAll() in the parent shows everything the
    // child's failed assertions printed.
    p->setProcessChannelMode(QProcess::MergedChannels);
    p->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=MultiProcessChild.Run")});
    return p;
}

// Polls every 10 ms and adds up the sleeps rather than reading a clock, so the real wait can be
// somewhat longer than ms.
bool waitForFile(const QString &file, int ms)
{
    for (int waited = 0; waited < ms; waited += 10) {
        if (QFileInfo::exists(file))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// Each row is name, type, length and decimals. The widths fit the test data: the longest name,
// "Prozess 4 Satz 2000", takes 19 of the 30 characters.
rt::Value structure()
{
    auto row = [](const char *n, const char *t, int l, int d) {
        return rt::Value::array({rt::Value(n), rt::Value(t), rt::Value(l), rt::Value(d)});
    };
    return rt::Value::array(
        {row("PROC", "N", 2, 0), row("SEQ", "N", 6, 0), row("NAME", "C", 30, 0), row("NOTIZ", "M", 10, 0)});
}

// The child side: not a test of its own (skips when run without a role).
TEST(MultiProcessChild, Run)
{
    const QString role = env("DBF_CHILD_ROLE");
    // A plain run of the whole binary also reaches this test; without a role it has no table to
    // open.
    if (role.isEmpty())
        GTEST_SKIP() << "helper process of MultiProcessTest; runs only when started by it";
    const QString table = env("DBF_CHILD_TABLE");
    const int id = env("DBF_CHILD_ID").toInt();
    DBSERVER s(table);
    ASSERT_TRUE(s.USED()) << s.STATUS().toString();
    if (role == QLatin1String("append")) {
        // The seed differs by id, so children that collide on the append lock do not retry in
        // step; each pause is 20 to 119 microseconds.
        std::mt19937 rng(static_cast<unsigned>(id) * 7919u);
        for (int seq = 1; seq <= kAppendsEach; ++seq) {
            int tries = 0;
            while (!s.APPEND()) {
                // Only a held lock is worth another try. Any other status ends the child here, and
                // the parent sees a nonzero exit code.
                ASSERT_EQ(s.STATUS().code(), dbf::Code::Locked) << s.STATUS().toString();
                ASSERT_LT(++tries, 100000) << "append lock never free";
                std::this_thread::sleep_for(std::chrono::microseconds(20 + rng() % 100));
            }
            ASSERT_FALSE(s.FIELDPUT("PROC", rt::Decimal(id)).isNil()) << s.STATUS().toString();
            ASSERT_FALSE(s.FIELDPUT("SEQ", rt::Decimal(seq)).isNil());
            ASSERT_FALSE(s.FIELDPUT("NAME", QStringLiteral("Prozess %1 Satz %2").arg(id).arg(seq)).isNil());
            // The text is repeated 1 to 7 times so that memo lengths vary: record 10 gets 10 % 7 +
            // 1 = 4 copies, record 70 gets one. The parent rebuilds the same text from PROC and
            // SEQ, so both formulas must change together.
            if (seq % 10 == 0) { // memo blocks are allocated under the memo file's lock
                ASSERT_FALSE(
                    s.FIELDPUT("NOTIZ", QStringLiteral("Notiz %1/%2 ").arg(id).arg(seq).repeated(seq % 7 + 1)).isNil());
            }
            ASSERT_TRUE(s.UNLOCK()) << s.STATUS().toString();
        }
    } else if (role == QLatin1String("endless")) {
        // This role never reaches the CLOSE below. Its checks are EXPECTs, so a failed one does
        // not end the loop before the kill.
        for (int seq = 1;; ++seq) { // until the parent kills us
            if (!s.APPEND())
                continue;
            EXPECT_FALSE(s.FIELDPUT("PROC", rt::Decimal(id)).isNil());
            EXPECT_FALSE(s.FIELDPUT("SEQ", rt::Decimal(seq)).isNil());
            EXPECT_FALSE(s.FIELDPUT("NAME", QStringLiteral("Prozess %1 Satz %2").arg(id).arg(seq)).isNil());
            EXPECT_TRUE(s.UNLOCK());
        }
    } else if (role == QLatin1String("edit")) {
        // Record 3 is the one the parent's reader moves to next, already inside its read-ahead
        // window.
        ASSERT_TRUE(s.GOTO(3));
        ASSERT_FALSE(s.FIELDPUT("NAME", "GEAENDERT").isNil()) << s.STATUS().toString();
        ASSERT_TRUE(s.COMMIT());
    } else if (role == QLatin1String("hold")) {
        ASSERT_TRUE(s.RLOCK(1)) << s.STATUS().toString();
        // Written only after the lock is held, so a parent that sees the file can count on record
        // 1 being taken. The wait for ".done" is bounded, so the child does not linger if the
        // parent is gone.
        writeFile(table.toStdString() + ".ready", "1");
        ASSERT_TRUE(waitForFile(table + QStringLiteral(".done"), 20000));
        ASSERT_TRUE(s.UNLOCK());
    }
    ASSERT_TRUE(s.CLOSE());
}

class MultiProcessTest : public DataDir
{
protected:
    // The table has to exist before a child starts, because the child only opens it.
    void SetUp() override
    {
        rt::applyGermanDefaults();
        DBFILESPEC spec;
        ASSERT_TRUE(spec.CREATE(table(), structure()));
    }
    QString table() const { return QString::fromStdString(path("Zugriff.dbf")); }
};

TEST_F(MultiProcessTest, ConcurrentAppendsLoseAndDuplicateNothing)
{
    std::vector<std::unique_ptr<QProcess>> children;
    // All children are started before the first wait, so their appends overlap.
    for (int id = 1; id <= kProcesses; ++id)
        children.emplace_back(startChild(QStringLiteral("append"), table(), id));
    for (auto &c : children) {
        ASSERT_TRUE(c->waitForFinished(120000)) << "child did not finish";
        EXPECT_EQ(c->exitCode(), 0) << c->readAll().toStdString();
    }
    DBSERVER s(table());
    ASSERT_EQ(s.LASTREC(), kProcesses * kAppendsEach);
    std::set<std::pair<int, int>> seen;
    // Ids start at 1, hence the extra element; index 0 stays unused.
    int lastSeq[kProcesses + 1] = {};
    for (bool moved = s.GOTOP(); moved && !s.EOF_(); moved = s.SKIP()) {
        const int proc = static_cast<int>(s.FIELDGET("PROC").toNumber().toLongLong());
        const int seq = static_cast<int>(s.FIELDGET("SEQ").toNumber().toLongLong());
        // This must stop the test, because proc is the index into lastSeq below.
        ASSERT_TRUE(proc >= 1 && proc <= kProcesses) << "record " << s.RECNO() << " is blank or torn";
        EXPECT_TRUE(seen.insert({proc, seq}).second) << "duplicate " << proc << "/" << seq;
        EXPECT_GT(seq, lastSeq[proc]) << "each process's records in its order";
        lastSeq[proc] = seq;
        EXPECT_EQ(s.FIELDGET("NAME").toString().trimmed(), QStringLiteral("Prozess %1 Satz %2").arg(proc).arg(seq));
        const QString memo =
            seq % 10 == 0 ? QStringLiteral("Notiz %1/%2 ").arg(proc).arg(seq).repeated(seq % 7 + 1) : QString();
        EXPECT_EQ(s.FIELDGET("NOTIZ").toString(), memo) << "memo of " << proc << "/" << seq;
    }
    // Also catches a scan that ended early because SKIP failed: the loop just stops then, and
    // fewer than 8000 pairs have been seen.
    EXPECT_EQ(seen.size(), static_cast<size_t>(kProcesses * kAppendsEach));
    // The header count agrees with the file (nothing left to recover).
    const std::string raw = readFile(table().toStdString());
    // Bytes 4 to 7 of a DBF header hold the record count, low byte first: 8000 is 40 1F 00 00.
    EXPECT_EQ(raw.substr(4, 4), le32(kProcesses * kAppendsEach));
    EXPECT_EQ(static_cast<uint8_t>(raw.back()), 0x1A);
}

// A writer killed at an arbitrary moment leaves a table that opens with every complete
// record, agrees with an independent reader, and takes further appends.
TEST_F(MultiProcessTest, KilledWriterLeavesATableThatOpens)
{
    std::unique_ptr<QProcess> child(startChild(QStringLiteral("endless"), table(), 1));
    ASSERT_TRUE(child->waitForStarted(10000));
    DBSERVER probe(table());
    // Lets the child get well into its work before the kill. If 700 records are not reached in the
    // time allowed, the loop simply ends and the count check after the reopen fails.
    for (int waited = 0; probe.LASTREC() < 700 && waited < 20000; waited += 5)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    child->kill(); // SIGKILL: no destructor, no close
    // Once the process is gone, the system has dropped its file locks, so nothing of the child's
    // can block the open below.
    ASSERT_TRUE(child->waitForFinished(10000));
    EXPECT_TRUE(probe.CLOSE());

    DBSERVER s(table());
    ASSERT_TRUE(s.USED()) << s.STATUS().toString();
    const long long count = s.LASTREC();
    // The probe had already seen 700 records before the kill, so a smaller count would mean the
    // reopen lost some.
    ASSERT_GE(count, 700);
    int expected = 1;
    for (bool moved = s.GOTOP(); moved && !s.EOF_(); moved = s.SKIP()) {
        const int seq = static_cast<int>(s.FIELDGET("SEQ").toNumber().toLongLong());
        // Real numbers start at 1, so 0 means SEQ was never written. The continue still runs the
        // SKIP in the loop header and leaves expected unchanged.
        if (seq == 0) { // appended, fields not yet written: only the very last record
            EXPECT_EQ(s.RECNO(), count);
            continue;
        }
        EXPECT_EQ(seq, expected++) << "record " << s.RECNO();
        EXPECT_EQ(s.FIELDGET("NAME").toString().trimmed(), QStringLiteral("Prozess 1 Satz %1").arg(seq));
    }
    ASSERT_TRUE(s.GOTO(count));
    const bool lastBlank = s.FIELDGET("SEQ").toNumber().toLongLong() == 0;
    if (lastBlank) {
        EXPECT_TRUE(s.DELETED()) << "the blank record of the killed append is marked deleted";
    }
    if (QFileInfo::exists(QStringLiteral("/usr/bin/python3"))) {
        QProcess py;
        py.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"),
                                                      QStringLiteral("import dbfread,sys\nt=dbfread.DBF(sys.argv[1])\n"
                                                                     "print(len(list(t)), len(list(t.deleted)))"),
                                                      table()});
        ASSERT_TRUE(py.waitForFinished(30000));
        // A failing script, for instance because dbfread is not installed, skips the comparison
        // instead of failing the test.
        if (py.exitCode() == 0) {
            const QStringList seen = QString::fromUtf8(py.readAllStandardOutput()).trimmed().split(QLatin1Char(' '));
            ASSERT_EQ(seen.size(), 2);
            // dbfread lists live and deleted records separately, so only their sum matches the
            // count: with 731 records and a blank last one it prints "730 1".
            EXPECT_EQ(seen[0].toLongLong() + seen[1].toLongLong(), count)
                << "the independent reader sees the same records";
            EXPECT_EQ(seen[1].toLongLong(), lastBlank ? 1 : 0);
        }
    }
    ASSERT_TRUE(s.APPEND());
    EXPECT_EQ(s.RECNO(), count + 1);
    ASSERT_TRUE(s.UNLOCK());
    EXPECT_TRUE(s.CLOSE());
    const std::string raw = readFile(table().toStdString());
    EXPECT_EQ(raw.substr(4, 4), le32(static_cast<uint32_t>(count + 1)));
}

// Another workstation's commit reaches a running scan at its next read once the
// read-ahead window is older than its bound.
TEST_F(MultiProcessTest, ScanSeesAnotherProcessCommit)
{
    {
        DBSERVER s(table());
        for (int i = 0; i < 5; ++i)
            ASSERT_TRUE(s.APPEND());
        ASSERT_TRUE(s.UNLOCK());
    }
    DBSERVER reader(table());
    ASSERT_TRUE(reader.SKIP()); // on record 2; records 3.. are in the read-ahead window
    std::unique_ptr<QProcess> child(startChild(QStringLiteral("edit"), table(), 1));
    // The child has committed and exited before the waiting starts, so the edit is on disk when
    // the reader moves.
    ASSERT_TRUE(child->waitForFinished(30000));
    ASSERT_EQ(child->exitCode(), 0) << child->readAll().toStdString();
    // The extra 5 ms put the window safely past its age limit; an earlier SKIP could still be
    // served record 3 as it was read before the edit.
    std::this_thread::sleep_for(std::chrono::milliseconds(dbf::Table::kReadAheadMaxAgeMs + 5));
    ASSERT_TRUE(reader.SKIP());
    EXPECT_EQ(reader.RECNO(), 3);
    EXPECT_EQ(reader.FIELDGET("NAME").toString().trimmed(), "GEAENDERT");
}

// Tries the held record through each kind of lock and a write, then repeats the lock and the write
// after the release, so the refusals can only come from the other process's lock.
TEST_F(MultiProcessTest, RecordHeldByAnotherProcessIsRefused)
{
    {
        DBSERVER s(table());
        ASSERT_TRUE(s.APPEND() && s.APPEND() && s.UNLOCK());
    }
    std::unique_ptr<QProcess> child(startChild(QStringLiteral("hold"), table(), 1));
    ASSERT_TRUE(waitForFile(table() + QStringLiteral(".ready"), 20000)) << child->readAll().toStdString();

    DBSERVER s(table());
    EXPECT_FALSE(s.RLOCK(1));
    EXPECT_EQ(s.STATUS().code(), dbf::Code::Locked);
    // Moving to the held record works; the lock bars writing, not positioning.
    ASSERT_TRUE(s.GOTO(1));
    EXPECT_TRUE(s.FIELDPUT("NAME", "X").isNil()) << "no write to a record another process holds";
    // A lock on the whole file cannot be had while another process holds even one record.
    EXPECT_FALSE(s.FLOCK());
    EXPECT_TRUE(s.RLOCK(2)) << "the other record is free";
    // Needed before the Python check: a lock this process kept on record 2 would make the script
    // print "held" for it too.
    ASSERT_TRUE(s.UNLOCK());

    // Another program taking a POSIX lock at the DBFCDX offset of record 1 sees it held.
    if (QFileInfo::exists(QStringLiteral("/usr/bin/python3"))) {
        QProcess py;
        // The byte for a record lies at 0x7FFFFFFE minus its number, so record 1 is 0x7FFFFFFD and
        // record 2 is 0x7FFFFFFC. LOCK_NB makes a taken byte raise OSError at once instead of
        // blocking. It has to be another process, as POSIX locks never conflict within one.
        py.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import fcntl,sys\nf=open(sys.argv[1],'r+b')\n"
                                 "def t(o):\n try:\n  fcntl.lockf(f,fcntl.LOCK_EX|fcntl.LOCK_NB,1,o); return 'free'\n"
                                 " except OSError: return 'held'\n"
                                 "print(t(0x7FFFFFFE-1), t(0x7FFFFFFE-2))"),
                  table()});
        ASSERT_TRUE(py.waitForFinished(30000));
        EXPECT_EQ(QString::fromUtf8(py.readAllStandardOutput()).trimmed(), QStringLiteral("held free"))
            << py.readAllStandardError().toStdString();
    }

    writeFile(table().toStdString() + ".done", "1");
    // Waiting for the exit, not just writing the marker, ensures the child has let go of record 1
    // before it is tried again.
    ASSERT_TRUE(child->waitForFinished(30000));
    EXPECT_EQ(child->exitCode(), 0) << child->readAll().toStdString();
    EXPECT_TRUE(s.RLOCK(1)) << "free once the holder let go";
    EXPECT_FALSE(s.FIELDPUT("NAME", "X").isNil());
    EXPECT_TRUE(s.COMMIT());
}

} // namespace
