// The run core without a window: one run at a time through the run lock, the note of how
// far a run came (read back as written, also a note of the earlier program), a note that
// cannot be read refused rather than taken as empty, and the words a cut-off run is told in.
#include "data/runcore.h"

#include "data/worktablelock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using data::RunCore;
using data::RunKind;
using data::RunNoteEntry;
using data::RunStage;

class RunCoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        QFile table(tablePath());
        ASSERT_TRUE(table.open(QIODevice::WriteOnly));
    }
    QString tablePath() const { return m_dir.filePath(QStringLiteral("Lauf.dbf")); }
    QString notePath() const { return m_dir.filePath(QStringLiteral("Probe.lauf")); }
    QByteArray noteBytes() const
    {
        QFile f(notePath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void writeNote(const QByteArray &bytes) const
    {
        QFile f(notePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QList<RunNoteEntry> note() const
    {
        auto read = data::readRunNote(tablePath(), QStringLiteral("Probe"));
        EXPECT_TRUE(read.isOk()) << read.status().toString();
        return read ? *read : QList<RunNoteEntry>();
    }

    QTemporaryDir m_dir;
};

TEST_F(RunCoreTest, OneRunAtATimeOnTheRunLock)
{
    RunCore first(tablePath(), QStringLiteral("Probe"), QStringLiteral("1.2026"));
    ASSERT_TRUE(first.lock().isOk());
    RunCore second(tablePath(), QStringLiteral("Probe"), QStringLiteral("2.2026"));
    EXPECT_EQ(second.lock().code(), dbf::Code::Locked);
    bool ran = false;
    EXPECT_EQ(second
                  .run([&](RunCore &) {
                      ran = true;
                      return dbf::Status();
                  })
                  .code(),
              dbf::Code::Locked);
    EXPECT_FALSE(ran);
    EXPECT_FALSE(QFile::exists(notePath())); // refused before anything was noted
    first.unlock();
    EXPECT_TRUE(second
                    .run([&](RunCore &) {
                        EXPECT_TRUE(data::WorkTableLock::heldElsewhere(tablePath().toStdString()));
                        ran = true;
                        return dbf::Status();
                    })
                    .isOk());
    EXPECT_TRUE(ran);
    EXPECT_FALSE(data::WorkTableLock::heldElsewhere(tablePath().toStdString()));

    // A run without a run lock and without a note (a search over a held work table).
    RunCore search(QString(), QString(), QStringLiteral("Suche"));
    EXPECT_TRUE(search.lock().isOk());
    EXPECT_TRUE(search.begin().isOk());
    EXPECT_EQ(*search.countDone({}), 0);
}

// Each stage is one line, in the order the runs were begun; the last finished run takes the
// file away. A rerun begun over a cut-off one keeps what that one reached.
TEST_F(RunCoreTest, TheNoteSaysHowFarEachRunCame)
{
    RunCore a(tablePath(), QStringLiteral("Probe"), QStringLiteral("1.2026 (Verein Nord)"));
    RunCore b(tablePath(), QStringLiteral("Probe"), QStringLiteral("2.2026"));
    const struct
    {
        RunCore *core;
        std::optional<RunStage> stage; // nullopt: finished
        const char *bytes;             // the note afterwards; null: no note
    } steps[] = {
        {&a, RunStage::Begun, "1.2026 (Verein Nord)\n"},
        {&b, RunStage::Begun, "1.2026 (Verein Nord)\n2.2026\n"},
        {&a, RunStage::Booked, "gebucht: 1.2026 (Verein Nord)\n2.2026\n"},
        {&a, RunStage::Begun, "gebucht: 1.2026 (Verein Nord)\n2.2026\n"},
        {&b, RunStage::Delivered, "gebucht: 1.2026 (Verein Nord)\nübergeben: 2.2026\n"},
        {&a, std::nullopt, "übergeben: 2.2026\n"},
        {&b, std::nullopt, nullptr},
    };
    for (const auto &s : steps) {
        const dbf::Status done = !s.stage                      ? s.core->finish()
                                 : *s.stage == RunStage::Begun ? s.core->begin()
                                                               : s.core->reached(*s.stage);
        ASSERT_TRUE(done.isOk()) << done.toString();
        if (!s.bytes) {
            EXPECT_FALSE(QFile::exists(notePath()));
            continue;
        }
        EXPECT_EQ(noteBytes(), QByteArray(s.bytes)) << s.bytes;
        // Read back as written.
        const QStringList lines = QString::fromUtf8(s.bytes).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        const QList<RunNoteEntry> entries = note();
        ASSERT_EQ(entries.size(), lines.size());
        for (qsizetype i = 0; i < lines.size(); ++i)
            EXPECT_TRUE(lines[i].endsWith(entries[i].what)) << lines[i].toStdString();
    }
}

// A note of the earlier program (the `what` of each run alone on its line) is read as runs
// begun, and finishing one leaves the others' lines as they were.
TEST_F(RunCoreTest, ANoteOfTheEarlierProgramIsReadAndKept)
{
    writeNote("4.2025 (Verein Süd, Kassierer K2)\n1.2026 (Verein Nord, Kassierer K1)\n");
    const QList<RunNoteEntry> expected{{QStringLiteral("4.2025 (Verein Süd, Kassierer K2)"), RunStage::Begun},
                                       {QStringLiteral("1.2026 (Verein Nord, Kassierer K1)"), RunStage::Begun}};
    EXPECT_EQ(note(), expected);
    RunCore rerun(tablePath(), QStringLiteral("Probe"), QStringLiteral("4.2025 (Verein Süd, Kassierer K2)"));
    ASSERT_TRUE(rerun.run([](RunCore &) { return dbf::Status(); }).isOk());
    EXPECT_EQ(noteBytes(), QByteArray("1.2026 (Verein Nord, Kassierer K1)\n"));
}

// A service that fails or throws leaves its note, to be told at the next open; one that runs
// through takes it off. The lock goes either way.
TEST_F(RunCoreTest, ARunCutOffStaysOnTheNote)
{
    RunCore core(tablePath(), QStringLiteral("Probe"), QStringLiteral("1.2026"));
    EXPECT_EQ(core.run([](RunCore &c) {
                      EXPECT_TRUE(c.reached(RunStage::Booked).isOk());
                      return dbf::Status(dbf::Code::DiskFull, "", "full");
                  })
                  .code(),
              dbf::Code::DiskFull);
    EXPECT_EQ(note(), (QList<RunNoteEntry>{{QStringLiteral("1.2026"), RunStage::Booked}}));
    EXPECT_FALSE(data::WorkTableLock::heldElsewhere(tablePath().toStdString()));
    {
        RunCore thrown(tablePath(), QStringLiteral("Probe"), QStringLiteral("2.2026"));
        EXPECT_THROW(thrown.run([](RunCore &) -> dbf::Status { throw std::runtime_error("cut off"); }),
                     std::runtime_error);
    }
    EXPECT_EQ(note().size(), 2);
    EXPECT_FALSE(data::WorkTableLock::heldElsewhere(tablePath().toStdString()));
    // A run begun and given up before anything ran (its work table held elsewhere) takes
    // off only its own line, never that of the cut-off run it repeats.
    for (const char *what : {"2.2026", "3.2026"}) {
        RunCore given(tablePath(), QStringLiteral("Probe"), QString::fromLatin1(what));
        ASSERT_TRUE(given.begin().isOk());
        ASSERT_TRUE(given.abandon().isOk());
    }
    EXPECT_EQ(note(), (QList<RunNoteEntry>{{QStringLiteral("1.2026"), RunStage::Booked},
                                           {QStringLiteral("2.2026"), RunStage::Begun}}));
    ASSERT_TRUE(core.run([](RunCore &) { return dbf::Status(); }).isOk());
    EXPECT_EQ(note(), (QList<RunNoteEntry>{{QStringLiteral("2.2026"), RunStage::Begun}}));
}

// A note that cannot be read is refused: nothing is begun over it and its bytes stay.
TEST_F(RunCoreTest, ANoteThatCannotBeReadIsRefusedAndKept)
{
    const QByteArray damaged("1.2026\n\xff\xfe kaputt\n");
    writeNote(damaged);
    const auto read = data::readRunNote(tablePath(), QStringLiteral("Probe"));
    ASSERT_FALSE(read.isOk());
    RunCore core(tablePath(), QStringLiteral("Probe"), QStringLiteral("2.2026"));
    bool ran = false;
    const dbf::Status refused = core.run([&](RunCore &) {
        ran = true;
        return dbf::Status();
    });
    EXPECT_FALSE(refused.isOk());
    EXPECT_FALSE(ran);
    EXPECT_FALSE(core.finish().isOk());
    EXPECT_EQ(noteBytes(), damaged);
    const QString told = data::runNoteFailureText(refused, tablePath(), QStringLiteral("Probe"));
    EXPECT_EQ(told, data::unreadableRunNoteText(tablePath(), QStringLiteral("Probe")));
    EXPECT_TRUE(told.contains(QDir::toNativeSeparators(notePath()))) << told.toStdString();

    // A note that is no file at all.
    ASSERT_TRUE(QFile::remove(notePath()));
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("Probe.lauf")));
    const auto unreadable = data::readRunNote(tablePath(), QStringLiteral("Probe"));
    ASSERT_FALSE(unreadable.isOk());
    EXPECT_EQ(data::runNoteFailureText(unreadable.status(), tablePath(), QStringLiteral("Probe")), told);
}

// The words of a cut-off run fit its kind and how far it came; a booking keeps the text
// (and its "Nur fehlende buchen") that notes of the earlier program were told in.
TEST(RunNoteTexts, EachKindAndStageIsToldWhatToDo)
{
    const QString what = QStringLiteral("1.2026 (Verein Nord)");
    EXPECT_EQ(data::unfinishedRunText(RunKind::Booking, {what, RunStage::Begun}),
              QStringLiteral("Die Buchung für 1.2026 (Verein Nord) wurde nicht beendet.\nStarten Sie sie noch einmal "
                             "und wählen Sie bei der Frage „Nur fehlende buchen“: dann wird jeder genau einmal "
                             "gebucht."));
    const struct
    {
        RunKind kind;
        RunStage stage;
        const char *says;
    } cases[] = {
        {RunKind::Booking, RunStage::Booked, "„Nur fehlende buchen“"},
        {RunKind::File, RunStage::Begun, "Die Datei für 1.2026 (Verein Nord) wurde nicht fertig erstellt."},
        {RunKind::File, RunStage::Booked, "ihre Buchungen sind schon geschrieben"},
        {RunKind::File, RunStage::Delivered, "wurde schon übergeben"},
        {RunKind::Conversion, RunStage::Begun, "Die Umsetzung „1.2026 (Verein Nord)“ wurde nicht beendet"},
        {RunKind::Search, RunStage::Begun, "Die Suche „1.2026 (Verein Nord)“ wurde nicht beendet"},
    };
    QStringList texts;
    for (const auto &c : cases) {
        const QString text = data::unfinishedRunText(c.kind, {what, c.stage});
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.says))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("\nStarten Sie")) || text.contains(QStringLiteral("\nErstellen Sie")))
            << "no step to take: " << text.toStdString();
        texts << text;
    }
    texts.removeDuplicates();
    EXPECT_EQ(texts.size(), std::size(cases));
}

} // namespace
