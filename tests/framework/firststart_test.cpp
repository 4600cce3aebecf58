// The first start in a new data directory, killed at each step of making a table (a
// workstation switched off there), and files a cut write leaves: the next start opens the
// directory with every table usable, its bag open and agreeing with its records.
#include "frameworktest.h"

#include "data/tablecatalogue.h"
#include "data/tablecreate.h"
#include "data/tables.h"
#include "framework/winshellserver.h"
#include "platform/dbf/cdx/bag.h"
#include "platform/dbf/cdx/cursor.h"
#include "platform/dbf/engine/journal.h"
#include "platform/dbf/engine/table.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

#include <cstdlib>
#include <string>

namespace {

// The child side: the shell's start on QF_DIR with a crash point armed; it is killed there
// or ends normally when the point is not reached that often.
TEST(FirstStartChild, Run)
{
    const char *dir = std::getenv("QF_DIR");
    if (!dir)
        GTEST_SKIP() << "helper process of FirstStartTest; runs only when started by it";
    framework::START();
    framework::registerControls();
    SETGLOBAL(rt::Symbol("DBF"), rt::Value(QString::fromUtf8(dir) + QLatin1Char('/')));
    const std::string crash = std::getenv("QF_CRASH") ? std::getenv("QF_CRASH") : "";
    if (const auto colon = crash.find(':'); colon != std::string::npos)
        dbf::faults::setCrashPoint(crash.substr(0, colon), std::stoi(crash.substr(colon + 1)));
    WINSHELLSERVER shell;
    shell.SERVER(data::shellCatalogue());
    shell.OPENSERVER();
    for (const auto &[alias, server] : shell.SERVER())
        EXPECT_TRUE(server && server->USED()) << alias.name() << ": " << (server ? server->STATUS().toString() : "");
    shell.CLOSEALLSERVER();
}

class FirstStartTest : public fwtest::DataDirTest
{
protected:
    // Runs the child's start on the data directory; true when a kill ended it.
    bool startKilledAt(const std::string &crash)
    {
        QProcess child;
        startChild(child, crash);
        EXPECT_TRUE(child.waitForFinished(120000)) << crash;
        if (child.exitStatus() == QProcess::NormalExit) {
            EXPECT_EQ(child.exitCode(), 0) << crash << ": " << child.readAllStandardOutput().toStdString();
        }
        return child.exitStatus() == QProcess::CrashExit;
    }

    void startChild(QProcess &child, const std::string &crash)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QF_DIR"), m_dir.path());
        env.insert(QStringLiteral("QF_CRASH"), QString::fromStdString(crash));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=FirstStartChild.Run"), QStringLiteral("--gtest_brief=1")});
    }

    // The next start: every catalogued table open with its bag, its controlling order
    // holding every record, and one more record appended and found in that order.
    void expectEveryTableUsable(const std::string &what)
    {
        WINSHELLSERVER shell;
        shell.SERVER(data::shellCatalogue());
        shell.OPENSERVER();
        ASSERT_EQ(shell.SERVER().size(), data::shellCatalogue().size()) << what;
        for (const auto &[alias, server] : shell.SERVER()) {
            const std::string name = alias.name() + " after " + what;
            ASSERT_TRUE(server && server->USED()) << name << ": " << (server ? server->STATUS().toString() : "");
            EXPECT_TRUE(server->INDEXOPENED() && !server->hasUnopenedBag()) << name;
            EXPECT_GE(server->INDEXORD(), 1) << name;
            EXPECT_EQ(inOrder(*server), server->LASTREC()) << name;
            ASSERT_TRUE(server->APPEND()) << name << ": " << server->STATUS().toString();
            ASSERT_TRUE(server->COMMIT()) << name << ": " << server->STATUS().toString();
            static_cast<void>(server->UNLOCK());
            EXPECT_EQ(inOrder(*server), server->LASTREC()) << name << ": the new record has its keys";
        }
        shell.CLOSEALLSERVER();
        // Every tag holds one key per record, no more: a bag left from before holds none.
        for (const data::CatalogueEntry &entry : data::shellCatalogue()) {
            const data::TableInfo &info = data::tableInfo(entry.className);
            const std::string table = dataPath(QString::fromStdString(info.fileName)).toStdString();
            const std::string bag = dataPath(QString::fromStdString(info.indexes.front().bag + ".cdx")).toStdString();
            auto t = dbf::Table::open(table);
            ASSERT_TRUE(t.isOk()) << table;
            for (const size_t keys : keysPerTag(bag))
                EXPECT_EQ(keys, t.value()->recordCount()) << bag << " after " << what;
        }
    }

    static std::vector<size_t> keysPerTag(const std::string &bagPath)
    {
        dbf::cdx::Bag::Options options;
        options.readOnly = true;
        auto bag = dbf::cdx::Bag::open(bagPath, options);
        EXPECT_TRUE(bag.isOk()) << bagPath;
        std::vector<size_t> counts;
        if (!bag.isOk())
            return counts;
        for (size_t tag = 0; tag < bag.value()->tagCount(); ++tag) {
            dbf::cdx::Cursor c(*bag.value(), tag);
            size_t n = 0;
            for (dbf::Status st = c.first(); st && !c.eof(); st = c.next())
                ++n;
            counts.push_back(n);
        }
        return counts;
    }

    static long long inOrder(DBSHELLSERVER &server)
    {
        long long n = 0;
        if (!server.GOTOP())
            return -1;
        while (!server.EOF_() && n <= server.LASTREC()) {
            ++n;
            if (!server.SKIP(1))
                return -1;
        }
        return n;
    }

    void clearDirectory()
    {
        for (const QString &f : QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden))
            ASSERT_TRUE(QFile::remove(dataPath(f))) << f.toStdString();
    }
};

TEST_F(FirstStartTest, AKillAtEachStepOfMakingTheTablesLeavesADirectoryTheNextStartOpens)
{
    // Point, hit, and whether the start reaches it that often (three tables have memos,
    // twenty-two are made).
    struct Case
    {
        const char *point;
        int hit;
    };
    const Case cases[] = {
        {"create.memo", 1},     {"create.memo", 3},    {"create.written", 1},  {"create.written", 11},
        {"create.written", 22}, {"create.renamed", 1}, {"create.renamed", 12}, {"create.renamed", 22},
        {"build.written", 1},   {"build.written", 22},
    };
    for (const Case &c : cases) {
        const std::string crash = std::string(c.point) + ":" + std::to_string(c.hit);
        SCOPED_TRACE(crash);
        clearDirectory();
        EXPECT_TRUE(startKilledAt(crash)) << "the start did not reach " << crash;
        expectEveryTableUsable("a kill at " + crash);
    }
}

// What a write cut short by a kill can leave: temporary files of a create or a bag build
// half written, and a bag of an empty table cut short under its own name.
TEST_F(FirstStartTest, HalfWrittenFilesOfAnEarlierStartAreNoObstacle)
{
    struct Leftover
    {
        const char *file;
        int bytes;
    };
    const Leftover leftovers[] = {
        {"Mitglied.dbf.tmp99999", 100}, {"Mitglied.fpt.tmp99999", 7}, {"Orte.cdx.nwAbCdEfGh", 600}, {"Spender.fpt", 0},
        {"Kassierer.cdx", 100},
    };
    for (const Leftover &l : leftovers) {
        QFile f(dataPath(QString::fromLatin1(l.file)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(l.bytes, '\x03'));
    }
    // The bag of a table since removed, whole and holding keys of records that are gone.
    {
        ORTE old;
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(old.APPEND() && old.COMMIT());
            static_cast<void>(old.UNLOCK());
        }
        EXPECT_TRUE(old.CLOSE());
    }
    ASSERT_TRUE(QFile::remove(dataPath(QStringLiteral("Orte.dbf"))));
    expectEveryTableUsable("a new directory with leftovers");

    // A table made whole whose bag a cut left short; and what a power cut can leave of a bag
    // written without a sync: its name with no bytes, or its length in zeros.
    QFile bag(dataPath(QStringLiteral("Orte.cdx")));
    ASSERT_TRUE(bag.resize(100));
    expectEveryTableUsable("a bag cut short");
    ASSERT_TRUE(bag.resize(0));
    expectEveryTableUsable("a bag left empty");
    const qint64 length = QFileInfo(dataPath(QStringLiteral("Mitglied.cdx"))).size();
    ASSERT_GT(length, 0);
    QFile zeros(dataPath(QStringLiteral("Mitglied.cdx")));
    ASSERT_TRUE(zeros.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(zeros.write(QByteArray(length, '\0')), length);
    zeros.close();
    expectEveryTableUsable("a bag of zeros");
}

// Two workstations starting on the same new directory at the same moment: each opens every
// table, and each table is made once, with its bag, and takes records in order.
TEST_F(FirstStartTest, TwoWorkstationsStartingAtOnceOnANewDirectory)
{
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        clearDirectory();
        QProcess first;
        QProcess second;
        startChild(first, "");
        startChild(second, "");
        for (QProcess *child : {&first, &second}) {
            EXPECT_TRUE(child->waitForFinished(120000));
            EXPECT_EQ(child->exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(child->exitCode(), 0) << child->readAllStandardOutput().toStdString();
        }
        const QStringList files = QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden);
        for (const data::CatalogueEntry &entry : data::shellCatalogue()) {
            const QString name = QString::fromStdString(data::tableInfo(entry.className).fileName);
            EXPECT_EQ(files
                          .filter(QRegularExpression(QRegularExpression::escape(name) + QStringLiteral(".+"),
                                                     QRegularExpression::CaseInsensitiveOption))
                          .join(u' ')
                          .toStdString(),
                      "")
                << "left beside " << name.toStdString();
        }
        expectEveryTableUsable("two starts at once");
    }
}

// A table the shell's start finds made meanwhile by another workstation is opened, not
// made again over it.
TEST_F(FirstStartTest, ATableThatIsThereIsNeverMadeAgain)
{
    const data::TableInfo &orte = data::tableInfo("ORTE");
    ASSERT_TRUE(data::createTableWithBags(dataPath(QString::fromStdString(orte.fileName)).toStdString(), orte.fields,
                                          orte.indexes)
                    .isOk());
    {
        ORTE kept;
        ASSERT_TRUE(kept.APPEND() && kept.COMMIT());
        static_cast<void>(kept.UNLOCK());
        EXPECT_TRUE(kept.CLOSE());
    }
    const dbf::Status again =
        data::createTableWithBags(dataPath(QStringLiteral("ORTE.DBF")).toStdString(), orte.fields, orte.indexes);
    EXPECT_EQ(again.code(), dbf::Code::InvalidArgument) << "another spelling is the same file";
    EXPECT_TRUE(data::createMissingTables(m_dir.path().toStdString(), {&orte}).empty());
    ORTE opened;
    EXPECT_EQ(opened.LASTREC(), 1);
    EXPECT_EQ(inOrder(opened), 1);
}

} // namespace
