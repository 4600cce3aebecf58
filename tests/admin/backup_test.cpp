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
        int refusedStarts = 0, files = 0;
        progress.runPatience = std::chrono::milliseconds(10000);
        progress.showFile = [&](const QString &, long long, long long) {
            ++files;
            if (!data::WorkTableLock::acquire(members))
                ++refusedStarts;
        };
        const admin::BackupResult whole = admin::backupData(m_dir.path(), target, progress);
        ending.join();
        EXPECT_TRUE(whole.complete()) << whole.failures.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(whole.copied, admin::backupFiles(m_dir.path()));
        EXPECT_GT(files, 0);
        EXPECT_EQ(refusedStarts, files);
    }
    EXPECT_TRUE(data::WorkTableLock::acquire(members)) << "the backup gives its locks back";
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
