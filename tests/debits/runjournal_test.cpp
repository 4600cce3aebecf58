// The check-marked run journal: lines written whole and read back, a journal that does not
// check refused whole with a German reason, and the notes today's program writes (the member
// file's note with its tab-separated marks, the donor runs' note with " #" marks) still read.
#include "debitstest.h"

#include "data/runjournal.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class RunJournalTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    // The table itself is never created; its path only tells the journal which directory to use.
    QString table() const { return m_dir.filePath(QStringLiteral("Spenden.dbf")); }
    // Builds a new object on each call, so a test that calls it again reads what is on disk and
    // not what an earlier object may hold.
    data::RunJournal journal() const { return data::RunJournal(table(), QStringLiteral("Lauf.buchung")); }
    void put(const QByteArray &bytes) const
    {
        // Writes past the journal's own code, which lets a test lay down damaged bytes. A failed
        // ASSERT leaves only this function, not the test that called it.
        QFile f(journal().path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    QByteArray bytes() const
    {
        QFile f(journal().path());
        // A file that is missing or cannot be opened looks the same as an empty one here.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir m_dir;
};

// The line as today's donor runs sign it, and as the member file's note does.
QByteArray hashLine(const QByteArray &text)
{
    // The mark covers the text alone, without the separator and the line end.
    return text + " #" + data::checkMark(text) + '\n';
}
QByteArray tabLine(const QByteArray &text)
{
    // The text may hold tabs of its own, as the "datei" line does, so only the last tab parts it
    // from the mark.
    return text + '\t' + data::checkMark(text) + '\n';
}

} // namespace

TEST_F(RunJournalTest, LinesGoWholeBesideTheTableAndComeBack)
{
    const data::RunJournal j = journal();
    EXPECT_EQ(j.path(), m_dir.filePath(QStringLiteral("Lauf.buchung")));
    // A journal that does not exist yet is no error: it reads as valid and without lines.
    EXPECT_TRUE(j.read().ok());
    EXPECT_TRUE(j.read().lines.isEmpty());
    // The third line holds tabs, an umlaut and " #1", which looks like the start of a mark; it has
    // to come back unchanged.
    const QStringList lines{QStringLiteral("Spendenlauf 2"), QStringLiteral("zeitraum 08.2026"),
                            QStringLiteral("datei\t5\tf0123\tC:/Übergabe/dta 00005.xml #1")};
    ASSERT_EQ(j.write(lines), QString());
    EXPECT_EQ(j.read().lines, lines);
    // lines[1] is in the journal already and is not written twice; only the new line is appended
    // at the end.
    ASSERT_EQ(j.add({QStringLiteral("uebergeben"), lines[1]}), QString());
    EXPECT_EQ(j.read().lines, lines + QStringList{QStringLiteral("uebergeben")});
    ASSERT_EQ(j.take({lines[0], lines[2]}), QString());
    EXPECT_EQ(j.read().lines, (QStringList{lines[1], QStringLiteral("uebergeben")}));
    // Without lines there is no journal.
    ASSERT_EQ(j.take({lines[1], QStringLiteral("uebergeben")}), QString());
    EXPECT_FALSE(QFile::exists(j.path()));
    // No temporary file is left beside it.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

TEST_F(RunJournalTest, TodaysNotesOfBothKindsAreRead)
{
    // Both ways of signing stand in one file, so the kind has to be told line by line and not once
    // for the whole journal.
    put(hashLine("Spendenlauf 2") + hashLine("zeitraum 08.2026") + hashLine("personen 1 2 3") +
        tabLine("datei\t5\tf00112233aabbccdd\t2\t72.50\t2026-08-03T10:00:00\t/d/dta00005.xml\t/u/dta00005.xml"));
    const data::RunJournal::Lines read = journal().read();
    ASSERT_TRUE(read.ok()) << read.refusal.toStdString();
    EXPECT_EQ(read.lines, (QStringList{QStringLiteral("Spendenlauf 2"), QStringLiteral("zeitraum 08.2026"),
                                       QStringLiteral("personen 1 2 3"),
                                       QStringLiteral("datei\t5\tf00112233aabbccdd\t2\t72.50\t2026-08-03T10:00:00\t/d/"
                                                      "dta00005.xml\t/u/dta00005.xml")}));
}

TEST_F(RunJournalTest, AJournalThatDoesNotCheckIsRefusedWholeAndLeftAsItIs)
{
    const QByteArray good = hashLine("zeitraum 08.2026") + hashLine("personen 1 2 3");
    // Each case spoils a copy of the good journal in one place. In "a mark changed" the third
    // character after the first '#' is replaced; in "the last line end lost" text and mark are
    // still complete, yet the journal counts as cut off.
    const struct
    {
        const char *what;
        QByteArray bytes;
        const char *reason;
    } cases[] = {
        {"a digit changed", QByteArray(good).replace("1 2 3", "1 2 4"), "ist beschädigt: Zeile 2"},
        {"a mark changed", QByteArray(good).replace(good.indexOf('#') + 3, 1, "x"), "ist beschädigt: Zeile 1"},
        {"a line without mark", good + "ende\n", "ist beschädigt: Zeile 3"},
        {"the last line end lost", good.chopped(1), "ist unvollständig"},
        {"an empty line", good + '\n', "ist beschädigt: Zeile 3"},
        {"two lines run into one", QByteArray(good).replace(good.indexOf('\n'), 1, ""), "ist beschädigt: Zeile 1"},
    };
    for (const auto &c : cases) {
        put(c.bytes);
        const data::RunJournal::Lines read = journal().read();
        EXPECT_TRUE(read.lines.isEmpty()) << c.what;
        // The reasons that name a line go on with the words about the mark; the one for a cut-off
        // journal ends with a full stop at once.
        EXPECT_EQ(read.refusal,
                  QStringLiteral("Die Notiz %1 ").arg(QDir::toNativeSeparators(journal().path())) +
                      QString::fromUtf8(c.reason) +
                      (QByteArray(c.reason).contains("Zeile") ? QStringLiteral(" passt nicht zu ihrem Prüfzeichen.")
                                                              : QStringLiteral(".")))
            << c.what;
        // Nothing is added to or taken from it on its word.
        EXPECT_EQ(journal().add({QStringLiteral("uebergeben")}), read.refusal) << c.what;
        // This line stands in the good journal, so without the refusal take() would have something
        // to remove and the bytes compared next would change.
        EXPECT_EQ(journal().take({QStringLiteral("zeitraum 08.2026")}), read.refusal) << c.what;
        EXPECT_EQ(bytes(), c.bytes) << c.what;
    }
}
