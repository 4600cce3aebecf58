// The backup of the data directory: every table, memo and index file reaches the backup
// directory byte for byte and the day is recorded; a full target asks for a new medium,
// and a backup with a file missing names it and records no day.
#include "admintest.h"

#include "admin/backup.h"
#include "admin/dtacopy.h"
#include "data/wir.h"
#include "platform/runtime/date.h"

#include <QDir>
#include <QFile>

using apptest::text;

namespace {

class BackupTest : public admintest::AdminTest
{
protected:
    void SetUp() override
    {
        AdminTest::SetUp();
        m_target = m_dir.filePath(QStringLiteral("Sicherung"));
        writeIni(QStringLiteral("[Verzeichnisse]\nSicherungsverzeichnis=%1\n").arg(m_target));
        addRecord<WIR>({{"LIZ1", text("Verband")}});
        rt::Date::setToday(rt::Date::fromYmd(2026, 12, 18));
    }
    DTACOPY *openCopy()
    {
        auto *w = openDialogOfClass<DTACOPY>("DTACOPY", "SETUP");
        EXPECT_NE(w, nullptr);
        return w;
    }
    rt::Date backupDay() { return stored<WIR>(1, "SITAG").toDate(); }
    static QByteArray bytes(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
    }
    QString m_target;
};

TEST_F(BackupTest, CopiesTheDataDirectoryAndRecordsTheDay)
{
    QFile stray(dataPath(QStringLiteral("notiz.txt")));
    ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
    stray.write("not a table");
    stray.close();
    const QStringList files = admin::backupFiles(m_dir.path());
    EXPECT_TRUE(files.contains(QStringLiteral("Mitglied.dbf")));
    EXPECT_TRUE(files.contains(QStringLiteral("Mitglied.cdx")));
    EXPECT_FALSE(files.contains(QStringLiteral("notiz.txt")));

    auto *w = openCopy();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->CAPTION(), QStringLiteral("Sicherheitskopie erstellen"));
    press(*w, "PSHOK");
    EXPECT_TRUE(w->isClosed());
    EXPECT_TRUE(w->lastResult().complete());
    EXPECT_EQ(w->lastResult().copied, files);
    for (const QString &f : files) {
        if (f.startsWith(QStringLiteral("Wir."), Qt::CaseInsensitive))
            continue; // the day is written after the copy
        EXPECT_EQ(bytes(m_target + QLatin1Char('/') + f), bytes(dataPath(f))) << f.toStdString();
    }
    EXPECT_FALSE(QFile::exists(m_target + QStringLiteral("/notiz.txt")));
    EXPECT_EQ(backupDay(), rt::Date::fromYmd(2026, 12, 18));
}

TEST_F(BackupTest, FullTargetAsksAndASkippedFileRecordsNoDay)
{
    auto *w = openCopy();
    ASSERT_NE(w, nullptr);
    // Room for nothing: every file asks; the first is skipped, the others copied.
    w->setFreeSpace([](const QString &) { return admin::kBackupReserve; });
    const int files = int(admin::backupFiles(m_dir.path()).size());
    ASSERT_GT(files, 2);
    testsupport::ScriptedReplies r;
    r.box(QStringLiteral("Neue, leere Diskette eingelegt?"), BOXREPLYNO);
    for (int i = 1; i < files; ++i)
        r.box(QStringLiteral("Neue, leere Diskette eingelegt?"), BOXREPLYYES);
    r.boxContaining(
        QStringLiteral("Die Sicherung ist nicht vollständig; der Tag der Sicherung wurde nicht eingetragen."),
        BOXREPLYOK);
    press(*w, "PSHOK");
    r.verify();
    EXPECT_TRUE(w->isClosed());
    EXPECT_EQ(w->lastResult().copied.size(), files - 1);
    ASSERT_EQ(w->lastResult().failures.size(), 1);
    EXPECT_TRUE(w->lastResult().failures[0].contains(QStringLiteral("kein Platz mehr")));
    EXPECT_TRUE(backupDay().isEmpty());
}

TEST_F(BackupTest, SpaceRuleKeepsTheReserveFree)
{
    // 100000 free: a file of 60000 fits (40000 remain), one of 75000 does not (25000),
    // and exactly 30000 remaining asks as well.
    const struct
    {
        long long size;
        bool asks;
    } cases[] = {{60000, false}, {75000, true}, {70000, true}};
    for (const auto &c : cases) {
        QTemporaryDir data;
        QFile f(data.filePath(QStringLiteral("Eins.dbf")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(int(c.size), 'x'));
        f.close();
        bool asked = false;
        long long shownUsable = -1;
        admin::BackupProgress progress;
        progress.freeSpace = [](const QString &) { return 100000LL; };
        progress.askNewMedium = [&asked] {
            asked = true;
            return true;
        };
        progress.showFile = [&shownUsable](const QString &, long long, long long usable) { shownUsable = usable; };
        QTemporaryDir target;
        const admin::BackupResult result = admin::backupData(data.path(), target.path(), progress);
        EXPECT_EQ(asked, c.asks) << c.size;
        EXPECT_EQ(shownUsable, 70000) << c.size;
        EXPECT_TRUE(result.complete()) << c.size;
    }
}

TEST_F(BackupTest, CancelAndMissingSettingChangeNothing)
{
    auto *w = openCopy();
    ASSERT_NE(w, nullptr);
    press(*w, "PSHCANCEL");
    EXPECT_TRUE(w->isClosed());
    EXPECT_FALSE(QDir(m_target).exists());
    writeIni(QString());
    auto *second = openCopy();
    ASSERT_NE(second, nullptr);
    {
        testsupport::ScriptedReplies r;
        r.boxContaining(QStringLiteral("kein Sicherungsverzeichnis eingetragen"), BOXREPLYOK);
        press(*second, "PSHOK");
    }
    EXPECT_TRUE(backupDay().isEmpty());
    press(*second, "PSHCANCEL");
}

} // namespace

#include "data/duestables.h"
#include "data/worktablelock.h"

#include <thread>

namespace {

// The backup holds the run lock of every table while it copies, so no booking run writes
// into the middle of the copy; a run that holds one is waited for, and one that keeps it
// leaves nothing copied and is named. Work tables are no run's and are not waited for.
TEST_F(BackupTest, WaitsForARunningBookingAndCopiesOneState)
{
    const std::string members = dataPath(QStringLiteral("Mitglied.dbf")).toStdString();
    const QString target = m_dir.filePath(QStringLiteral("Ziel"));
    {
        auto running = data::WorkTableLock::acquire(members);
        ASSERT_TRUE(running);
        {
            BEITHILF made;
        } // a window filling the work table stays open meanwhile
        auto work = data::WorkTableLock::acquire(dataPath(QStringLiteral("Beithilf.dbf")).toStdString());
        ASSERT_TRUE(work);
        admin::BackupProgress progress;
        progress.runPatience = std::chrono::milliseconds(100);
        const admin::BackupResult refused = admin::backupData(m_dir.path(), target, progress);
        EXPECT_TRUE(refused.copied.isEmpty());
        EXPECT_EQ(refused.failures,
                  QStringList{QStringLiteral("In der Tabelle Mitglied.dbf läuft gerade eine Buchung. Es wurde nichts "
                                             "gesichert; bitte die Sicherung nach ihrem Ende wiederholen.")});
        EXPECT_TRUE(QDir(target).entryList(QDir::Files).isEmpty());

        // The run ends while the backup waits: it copies everything, and no run starts
        // while it copies.
        std::thread ending([&running] {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            running->release();
        });
        int refusedStarts = 0, files = 0, marked = 0;
        progress.runPatience = std::chrono::milliseconds(10000);
        progress.showFile = [&](const QString &, long long, long long) {
            ++files;
            if (!data::WorkTableLock::acquire(members))
                ++refusedStarts;
            if (data::backupRunning(members)) // the refused run says why
                ++marked;
        };
        const admin::BackupResult whole = admin::backupData(m_dir.path(), target, progress);
        ending.join();
        EXPECT_TRUE(whole.complete()) << whole.failures.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(whole.copied, admin::backupFiles(m_dir.path()));
        EXPECT_GT(files, 0);
        EXPECT_EQ(refusedStarts, files);
        EXPECT_EQ(marked, files);
    }
    EXPECT_TRUE(data::WorkTableLock::acquire(members)) << "the backup gives its locks back";
    EXPECT_FALSE(data::backupRunning(members));
}

// A target that takes no file gets one German message that names it: no question about
// the medium first and no system text.
TEST_F(BackupTest, ReadOnlyTargetGetsOneMessageNamingIt)
{
    writeIni(QStringLiteral("[Verzeichnisse]\nSicherungsverzeichnis=/proc\n"));
    auto *w = openCopy();
    ASSERT_NE(w, nullptr);
    testsupport::ScriptedReplies r;
    r.box(QStringLiteral("Die Sicherung ist nicht vollständig; der Tag der Sicherung wurde nicht eingetragen.\n"
                         "In das Sicherungsverzeichnis /proc kann nicht geschrieben werden (schreibgeschützt oder "
                         "ohne Schreibrecht). Es wurde nichts gesichert."),
          BOXREPLYOK);
    press(*w, "PSHOK");
    r.verify();
    EXPECT_TRUE(w->isClosed());
    EXPECT_TRUE(w->lastResult().copied.isEmpty());
    EXPECT_TRUE(backupDay().isEmpty());
}

} // namespace

#include "platform/dbf/dbserver.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

namespace {

constexpr const char *kRaceDirVariable = "QUENDEL_BACKUP_RACE_DIR";

// The colleague of the race below, in a process of its own: renames members one after the
// other (each name new) until the stop file appears. A rename the backup's lock refuses is
// tried again with the next member.
TEST(BackupRaceHelper, RenamesMembersUntilStopped)
{
    const QString dir = qEnvironmentVariable(kRaceDirVariable);
    if (dir.isEmpty())
        GTEST_SKIP() << "runs only as the helper of BackupTest.ATableIsCopiedWithItsBagAsOneState";
    DBSERVER members(dir + QStringLiteral("/Mitglied.dbf"), rt::Value(true), rt::Value(false));
    ASSERT_TRUE(members.USED()) << members.ERRORMESSAGE().toStdString();
    const long long count = members.LASTREC();
    ASSERT_GT(count, 0);
    uint32_t seed = 7;
    long long renames = 0;
    while (!QFile::exists(dir + QStringLiteral("/stop"))) {
        seed = seed * 1103515245u + 12345u;
        if (!members.GOTO(1 + (seed >> 8) % count))
            continue;
        const QString name = QStringLiteral("Neu%1").arg(renames);
        if (members.FIELDPUT(apptest::sym("NAME"), rt::Value(name)).isNil() || !members.COMMIT()) {
            static_cast<void>(members.UNLOCK()); // refused: the next member
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        if (++renames == 1) {
            QFile ready(dir + QStringLiteral("/ready"));
            ASSERT_TRUE(ready.open(QIODevice::WriteOnly));
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    QFile done(dir + QStringLiteral("/renames"));
    ASSERT_TRUE(done.open(QIODevice::WriteOnly));
    done.write(QByteArray::number(renames));
}

// The members of the table at `path` that its bag's name order does not find under their
// own name.
long long membersNotFoundUnderTheirKey(const QString &path)
{
    DBSERVER copy(path, rt::Value(true), rt::Value(true));
    EXPECT_TRUE(copy.USED()) << copy.ERRORMESSAGE().toStdString();
    EXPECT_TRUE(copy.readOnlyMessage().isEmpty()) << copy.readOnlyMessage().toStdString();
    std::vector<QString> names;
    for (long long r = 1; r <= copy.LASTREC(); ++r) {
        EXPECT_TRUE(copy.GOTO(r));
        names.push_back(copy.FIELDGET(apptest::sym("NAME")).toString().toUpper());
    }
    long long lost = 0;
    if (!copy.SETORDER(rt::Value(QStringLiteral("Mi2name"))))
        return static_cast<long long>(names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        if (!copy.SEEK(rt::Value(names[i])) || copy.RECNO() != static_cast<long long>(i + 1))
            ++lost;
    }
    return lost;
}

// A backup while a colleague renames members: each table is copied with its bag as one
// state, so in every restored copy every member is found under his own name, and the
// colleague's renames go on around the copies.
TEST_F(BackupTest, ATableIsCopiedWithItsBagAsOneState)
{
    constexpr int kMembers = 3000;
    {
        DBSERVER members(dataPath(QStringLiteral("Mitglied.dbf")), rt::Value(true), rt::Value(false));
        ASSERT_TRUE(members.USED());
        for (int i = 1; i <= kMembers; ++i) {
            ASSERT_TRUE(members.APPEND());
            ASSERT_FALSE(
                members.FIELDPUT(apptest::sym("NAME"), rt::Value(QStringLiteral("Mitglied%1").arg(i))).isNil());
            ASSERT_FALSE(members.FIELDPUT(apptest::sym("VORNAME"), rt::Value(QStringLiteral("Eva"))).isNil());
            ASSERT_TRUE(members.COMMIT());
        }
        ASSERT_TRUE(members.UNLOCK());
    }
    QProcess colleague;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kRaceDirVariable), m_dir.path());
    colleague.setProcessEnvironment(env);
    colleague.setProcessChannelMode(QProcess::ForwardedChannels);
    colleague.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=BackupRaceHelper.RenamesMembersUntilStopped")});
    ASSERT_TRUE(colleague.waitForStarted());
    for (int i = 0; i < 1000 && !QFile::exists(dataPath(QStringLiteral("ready"))); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(QFile::exists(dataPath(QStringLiteral("ready"))));

    constexpr int kRounds = 4;
    std::vector<admin::BackupResult> results;
    for (int round = 0; round < kRounds; ++round) {
        admin::BackupProgress progress;
        // Time between the files, as a slow medium gives it: renames fall between them.
        progress.showFile = [](const QString &file, long long, long long) {
            if (file.startsWith(QStringLiteral("Mitglied."), Qt::CaseInsensitive))
                std::this_thread::sleep_for(std::chrono::milliseconds(30));
        };
        results.push_back(
            admin::backupData(m_dir.path(), m_dir.filePath(QStringLiteral("Runde%1").arg(round)), progress));
    }
    QFile stop(dataPath(QStringLiteral("stop")));
    ASSERT_TRUE(stop.open(QIODevice::WriteOnly));
    stop.close();
    ASSERT_TRUE(colleague.waitForFinished(60000));
    EXPECT_EQ(colleague.exitCode(), 0);
    QFile renames(dataPath(QStringLiteral("renames")));
    ASSERT_TRUE(renames.open(QIODevice::ReadOnly));
    EXPECT_GT(renames.readAll().toLongLong(), kRounds * 10) << "the colleague kept renaming during the backups";

    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        const admin::BackupResult &r = results[size_t(round)];
        EXPECT_TRUE(r.complete()) << r.failures.join(QLatin1Char('\n')).toStdString();
        const QString copy = m_dir.filePath(QStringLiteral("Runde%1/Mitglied.dbf").arg(round));
        EXPECT_EQ(membersNotFoundUnderTheirKey(copy), 0);
    }
}

} // namespace

namespace {

// A table whose record is being edited is waited for, and the backup says that it waits;
// one that stays in use past the patience is left out and named, the others are copied.
TEST_F(BackupTest, WaitsForATableBeingEditedAndSaysSo)
{
    const QString target = m_dir.filePath(QStringLiteral("Ziel"));
    const QString waitText = QStringLiteral("Die Sicherung wartet auf die Tabelle Mitglied.dbf, die gerade an einem "
                                            "anderen Arbeitsplatz oder in einem anderen Fenster bearbeitet wird.");
    DBSERVER editor(dataPath(QStringLiteral("Mitglied.dbf")), rt::Value(true), rt::Value(false));
    ASSERT_TRUE(editor.USED());
    ASSERT_TRUE(editor.APPEND()); // the new record stays locked meanwhile
    QStringList told;
    admin::BackupProgress progress;
    progress.waiting = [&told](const QString &text) { told << text; };
    progress.tablePatience = std::chrono::milliseconds(100);
    const admin::BackupResult refused = admin::backupData(m_dir.path(), target, progress);
    EXPECT_EQ(told, QStringList{waitText});
    EXPECT_EQ(refused.failures,
              QStringList{QStringLiteral("Die Tabelle Mitglied.dbf wird gerade an einem anderen Arbeitsplatz oder in "
                                         "einem anderen Fenster bearbeitet und wurde nicht gesichert; bitte die "
                                         "Sicherung später wiederholen.")});
    EXPECT_FALSE(refused.copied.contains(QStringLiteral("Mitglied.dbf")));
    EXPECT_FALSE(refused.copied.contains(QStringLiteral("Mitglied.cdx")));
    EXPECT_TRUE(refused.copied.contains(QStringLiteral("Aust.dbf")));

    told.clear();
    std::thread saved([&editor] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        static_cast<void>(editor.UNLOCK());
    });
    progress.tablePatience = std::chrono::milliseconds(10000);
    const admin::BackupResult whole = admin::backupData(m_dir.path(), target, progress);
    saved.join();
    EXPECT_EQ(told, QStringList{waitText});
    EXPECT_TRUE(whole.complete()) << whole.failures.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(whole.copied, admin::backupFiles(m_dir.path()));
}

// A table is copied only with its memo file, and never beside an older bag of it: where
// its bag has no room the older copy of the bag goes (the restore builds it anew); where
// the table or its memo file has no room nothing of it is copied.
TEST_F(BackupTest, ATableIsNeverLeftBesideAnOlderBag)
{
    const struct
    {
        const char *what;
        const char *tooLarge;
        QStringList copied;
        QStringList target; // afterwards
    } cases[] = {
        {"bag",
         "Eins.cdx",
         {QStringLiteral("Eins.dbf"), QStringLiteral("Eins.fpt")},
         {QStringLiteral("Eins.dbf"), QStringLiteral("Eins.fpt")}},
        {"table", "Eins.dbf", {}, {QStringLiteral("Eins.cdx"), QStringLiteral("Eins.dbf"), QStringLiteral("Eins.fpt")}},
        {"memo", "Eins.fpt", {}, {QStringLiteral("Eins.cdx"), QStringLiteral("Eins.dbf"), QStringLiteral("Eins.fpt")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir data;
        QTemporaryDir target;
        for (const QString &name :
             {QStringLiteral("Eins.cdx"), QStringLiteral("Eins.dbf"), QStringLiteral("Eins.fpt")}) {
            QFile f(data.filePath(name));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(name == QLatin1String(c.tooLarge) ? 5000 : 100, 'n'));
            QFile old(target.filePath(name));
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("alt");
        }
        admin::BackupProgress progress;
        progress.freeSpace = [](const QString &) { return admin::kBackupReserve + 1000; };
        progress.askNewMedium = [] { return false; };
        const admin::BackupResult result = admin::backupData(data.path(), target.path(), progress);
        EXPECT_EQ(result.copied, c.copied);
        EXPECT_FALSE(result.complete());
        EXPECT_TRUE(result.failures.join(QLatin1Char('\n')).contains(QLatin1String(c.tooLarge)));
        EXPECT_EQ(QDir(target.path()).entryList(QDir::Files, QDir::Name), c.target);
        for (const QString &name : c.target)
            EXPECT_EQ(bytes(target.filePath(name)) == "alt", !c.copied.contains(name)) << name.toStdString();
    }
}

} // namespace
