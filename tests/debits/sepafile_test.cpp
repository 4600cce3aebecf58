// The file step of the SEPA runs over a temporary data directory: SepaNum.dbf made when
// missing, the file beside MITGLIED.INI and its copy in the transfer directory, the counter
// moved on only after both, past 99 with three digits, and every failure leaving the
// counter where it was.
#include "debitstest.h"

#include "core/globalstore.h"
#include "core/settingsfiles.h"
#include "data/countertables.h"
#include "debits/sepafile.h"
#include "support/dbfreadrows.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>
#include <gtest/gtest.h>

#include <csignal>

#include <sys/mount.h>
#include <sys/resource.h>

using namespace debits;
using namespace debitstest;

namespace {

class SepaFileTest : public ::testing::Test
{
protected:
    // The order matters: writeIni opens a file inside m_work and puts the path of m_transfer into
    // it, so both directories must exist and both members must be set before it runs. A fatal
    // failure here makes GoogleTest skip the test body.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // The value ends in a slash, and the counter table then turns up directly in m_dir, which
        // the first test checks by its path.
        SETGLOBAL(rt::Symbol("DBF"), rt::Value(m_dir.path() + QLatin1Char('/')));
        m_work = m_dir.filePath(QStringLiteral("arbeit"));
        m_transfer = m_dir.filePath(QStringLiteral("Übergabe"));
        ASSERT_TRUE(QDir().mkpath(m_work));
        ASSERT_TRUE(QDir().mkpath(m_transfer));
        writeIni(QStringLiteral("[Uebergabe]\nUeberga=%1\n").arg(m_transfer));
    }
    // Runs before m_dir is destroyed and its directory deleted, so neither the settings nor the
    // DBF global still name a directory that is gone when the next test starts.
    void TearDown() override
    {
        MITGLIEDINI().INIT(QString());
        SETGLOBAL(rt::Symbol("DBF"), rt::Value(QString()));
    }
    // Also called in the middle of a test to change the transfer directory. The file is closed
    // before INIT so that the whole text is on disk when it is read, and INIT is called again
    // because new text on disk alone would not change the settings in use. UTF-8 carries the
    // umlaut in the name of the transfer directory.
    void writeIni(const QString &text)
    {
        const QString ini = m_work + QStringLiteral("/MITGLIED.INI");
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8());
        f.close();
        MITGLIEDINI().INIT(ini);
    }
    // A counter that cannot be read records a failure and returns -1. No test expects that number,
    // so the comparison at the caller fails as well instead of passing by chance.
    static int counter()
    {
        QString error;
        const std::optional<int> n = sepaFileNumber(&error);
        EXPECT_TRUE(n.has_value()) << error.toStdString();
        return n.value_or(-1);
    }
    // ASSERT_TRUE leaves just this helper. After a failure the calling test goes on, with the
    // failure recorded.
    static void setCounter(int n)
    {
        QString error;
        ASSERT_TRUE(setSepaFileNumber(n, &error)) << error.toStdString();
    }
    // The standard request: outputDirectory stays unset, so the file goes beside MITGLIED.INI, and
    // confirmReplace stays unset, so an old copy is not replaced. Tests change single fields of
    // it.
    static SepaFileRequest request()
    {
        SepaFileRequest r;
        r.collectionDate = rt::Date::fromYmd(2016, 4, 1);
        // A fixed offset of 3600 seconds, one hour ahead of UTC, keeps the creation time the same
        // whatever time zone the machine is in. It reaches the document: 14:05:33 ends the message
        // id as 140533.
        r.created = QDateTime(QDate(2016, 3, 19), QTime(14, 5, 33), QTimeZone(3600));
        r.creditor = validCreditor();
        return r;
    }
    QString workFile(const char *name) const { return m_work + QLatin1Char('/') + QLatin1String(name); }
    QString transferFile(const char *name) const { return m_transfer + QLatin1Char('/') + QLatin1String(name); }

    QTemporaryDir m_dir;
    QString m_work;
    QString m_transfer;
};

TEST_F(SepaFileTest, AMissingCounterTableIsCreatedAtZero)
{
    // SetUp makes no counter table, so the read on the next line is what creates it. Without this
    // check the test could pass with a table that was there already.
    ASSERT_FALSE(QFile::exists(m_dir.filePath(QStringLiteral("SepaNum.dbf"))));
    EXPECT_EQ(counter(), 0);
    EXPECT_TRUE(QFile::exists(m_dir.filePath(QStringLiteral("SepaNum.dbf"))));
    setCounter(12);
    EXPECT_EQ(counter(), 12);
    // Opens the table once more, after three calls that went through the counter functions. A
    // create step that ran at every opening would show here as a second record.
    SEPANUM table;
    EXPECT_EQ(table.LASTREC(), 1); // one record, however often it is opened
    EXPECT_TRUE(table.CLOSE());
}

TEST_F(SepaFileTest, WritesBesideTheIniCopiesAndMovesTheCounterOn)
{
    setCounter(5);
    // The braces make a list of unchecked debits, so this call includes the check. The overload
    // taking PassedDebits is used further down for debits that were checked before.
    const SepaFileResult r = createSepaFile(request(), {validDebit()});
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_EQ(r.fileNumber, 5);
    EXPECT_EQ(r.path, workFile("dta00005.xml"));
    EXPECT_EQ(r.copyPath, transferFile("dta00005.xml"));
    EXPECT_EQ(readAll(r.copyPath), readAll(r.path));
    // The message id is COBADEFF, then the number in two digits, 05, then the creation time
    // 20160319140533 from request().
    EXPECT_TRUE(readAll(r.path).contains("<MsgId>COBADEFF0520160319140533</MsgId>"));
    EXPECT_EQ(counter(), 6);
    // No temporary file stays behind in either directory.
    EXPECT_EQ(QDir(m_transfer).entryList(QDir::Files), QStringList{QStringLiteral("dta00005.xml")});
}

TEST_F(SepaFileTest, PastNinetyNineTheNumberKeepsThreeDigits)
{
    // 99 is the last number of two digits. The name is "dta000" followed by the number in at least
    // two digits, so 99 gives dta00099.xml and 100 gives dta000100.xml, one character longer.
    setCounter(99);
    ASSERT_TRUE(createSepaFile(request(), {validDebit()}).ok());
    const SepaFileResult r = createSepaFile(request(), {validDebit()});
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_EQ(r.copyPath, transferFile("dta000100.xml"));
    EXPECT_TRUE(QFile::exists(transferFile("dta00099.xml")));
    // Two files were written from 99 on: the first moved the counter to 100, the second to 101.
    EXPECT_EQ(counter(), 101);
    // An outside reader sees the one record holding the next number.
    EXPECT_EQ(testsupport::dbfreadRows(m_dir.filePath(QStringLiteral("SepaNum.dbf")), {QStringLiteral("ZIFFER")}),
              QStringList{QStringLiteral("101")});
}

// The accepted debits keep their order wherever the refused ones stand, and a part keeps
// what its flags keep (all of them when every flag is set; a flag missing keeps nothing).
TEST_F(SepaFileTest, CheckedDebitsAndTheirPartsKeepTheirOrder)
{
    const auto list = [](const char *pattern) { // 'v' valid, 'x' refused, person numbers from 1
        QList<SepaDebit> rows;
        // The loop ends at the terminating zero of the pattern, so an empty pattern gives an empty
        // list, which is the last of the cases below.
        for (int i = 0; pattern[i]; ++i) {
            SepaDebit d = validDebit();
            // The person number is the position in the pattern plus one. It stays with the debit,
            // so the numbers left after the check tell which rows passed and in what order.
            d.personNumber = i + 1;
            if (pattern[i] == 'x')
                d.iban = QStringLiteral("DE00000000000000000000");
            rows << d;
        }
        return rows;
    };
    // Joins the person numbers without a separator. That is unambiguous because no list here has
    // more than four rows, so each number is one digit.
    const auto numbers = [](const QList<SepaDebit> &rows) {
        QString out;
        for (const SepaDebit &d : rows)
            out += QString::number(d.personNumber);
        return out.toStdString();
    };
    // The refused row stands at the start, in the middle, at the end, everywhere and nowhere. In
    // "vxv" the rows are numbered 1, 2 and 3; row 2 is refused, so "13" is left and the refused
    // list has one entry.
    const struct
    {
        const char *pattern, *accepted;
        qsizetype refused;
    } cases[] = {{"vvv", "123", 0}, {"xvv", "23", 1}, {"vxv", "13", 1}, {"vvx", "12", 1}, {"xxx", "", 3}, {"", "", 0}};
    for (const auto &c : cases) {
        const CheckedDebits checked = checkDebits(list(c.pattern), PainVersion::V27);
        EXPECT_EQ(numbers(checked.passed.rows()), c.accepted) << c.pattern;
        EXPECT_EQ(checked.refused.size(), c.refused) << c.pattern;
    }
    // part() takes one flag per row, by position. With four rows, {true, false, true, true} drops
    // row 2 and gives "134", while {true, true} has no flag for rows 3 and 4 and gives "12".
    const PassedDebits passed = checkDebits(list("vvvv"), PainVersion::V27).passed;
    EXPECT_EQ(numbers(passed.part({true, true, true, true}).rows()), "1234");
    EXPECT_EQ(numbers(passed.part({true, false, true, true}).rows()), "134");
    EXPECT_EQ(numbers(passed.part({true, true}).rows()), "12");
    EXPECT_EQ(numbers(passed.part({}).rows()), "");
}

// Debits checked before the file step are written as checked; checked for another version
// than the file's, they are checked again, so a debit that version refuses stays out.
TEST_F(SepaFileTest, DebitsCheckedBeforeAreCheckedAgainOnlyForAnotherVersion)
{
    SepaDebit dashed = validDebit();
    dashed.personNumber = 2;
    dashed.creditorId = QStringLiteral("DE98ZZZ-9999999999"); // a dash: 2.5 and 2.7 only
    const CheckedDebits checked = checkDebits({validDebit(), dashed}, PainVersion::V27);
    // Both debits must pass for V27, otherwise the counts of written and refused debits below
    // would prove nothing about the second check.
    ASSERT_EQ(checked.passed.rows().size(), 2);
    // The part is made of debits that already passed, and it keeps the dashed one, number 2,
    // alone.
    const PassedDebits second = checked.passed.part({false, true});
    ASSERT_EQ(second.rows().size(), 1);
    EXPECT_EQ(second.rows()[0].personNumber, 2);

    SepaFileRequest same = request();
    same.version = PainVersion::V27;
    const SepaFileResult written = createSepaFile(same, checked.passed);
    ASSERT_TRUE(written.ok()) << written.error.toStdString();
    // The version of the request is the version the debits were checked for, so both are written,
    // the dashed creditor id included.
    EXPECT_EQ(written.written, 2);

    SepaFileRequest older = request();
    older.version = PainVersion::V24;
    // The same checked debits for V24: the dashed one is now refused and handed back in refused,
    // the other is written. The first file moved the counter on, so this one has a name of its own
    // and needs no confirmReplace.
    const SepaFileResult rechecked = createSepaFile(older, checked.passed);
    ASSERT_TRUE(rechecked.ok()) << rechecked.error.toStdString();
    EXPECT_EQ(rechecked.written, 1);
    ASSERT_EQ(rechecked.refused.size(), 1);
    EXPECT_EQ(rechecked.refused[0].debit.personNumber, 2);
    EXPECT_FALSE(readAll(rechecked.path).contains("DE98ZZZ-9999999999"));

    // Nothing checked is nothing to write.
    EXPECT_EQ(createSepaFile(same, PassedDebits()).error,
              QStringLiteral("Es gibt keine Lastschriften. Es wurde keine SEPA-Datei erstellt."));
}

TEST_F(SepaFileTest, ASameNamedCopyIsReplacedOnlyWhenTheCallerSaysYes)
{
    setCounter(7);
    // Puts a file with the text "alt" under the name the next copy will have, so a replaced copy
    // can be told from a kept one by its content.
    ASSERT_TRUE(debitstest::writeOldCopy(transferFile("dta00007.xml")));

    // Collects the paths the question was asked for. Comparing the whole list below proves that it
    // was asked once, and about the file in the transfer directory rather than the local one.
    QStringList asked;
    SepaFileRequest no = request();
    no.confirmReplace = [&](const QString &path) {
        asked << path;
        return false;
    };
    SepaFileResult r = createSepaFile(no, {validDebit()});
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(asked, QStringList{transferFile("dta00007.xml")});
    EXPECT_EQ(r.error, QStringLiteral("Im Übergabeverzeichnis gibt es schon eine Datei %1; sie wurde nicht ersetzt. "
                                      "Es wurde keine SEPA-Datei erstellt; die Nummer der SEPA-Datei bleibt 07.")
                           .arg(transferFile("dta00007.xml")));
    EXPECT_EQ(readAll(transferFile("dta00007.xml")), QByteArray("alt"));
    EXPECT_FALSE(QFile::exists(workFile("dta00007.xml"))); // asked before anything is written
    // The number was not used up by the refused attempt, so the two further attempts below meet
    // the same old copy, dta00007.xml.
    EXPECT_EQ(counter(), 7);

    // Without a question nothing is replaced either.
    EXPECT_FALSE(createSepaFile(request(), {validDebit()}).ok());
    EXPECT_EQ(counter(), 7);

    SepaFileRequest yes = request();
    yes.confirmReplace = [](const QString &) { return true; };
    r = createSepaFile(yes, {validDebit()});
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    // After a yes the old text is gone and the copy has the same bytes as the local file, which is
    // now written too.
    EXPECT_EQ(readAll(transferFile("dta00007.xml")), readAll(workFile("dta00007.xml")));
    EXPECT_EQ(counter(), 8);
}

TEST_F(SepaFileTest, ATransferDirectoryBesideTheIniIsNoSecondCopy)
{
    setCounter(2);
    // The transfer directory is now the directory of MITGLIED.INI, so the file and its copy have
    // one and the same path.
    writeIni(QStringLiteral("[Uebergabe]\nUeberga=%1\n").arg(m_work));
    SepaFileRequest r = request();
    // If the step took its own new file for an old copy, it would ask here, and the test fails at
    // that point with a message.
    r.confirmReplace = [](const QString &) {
        ADD_FAILURE() << "asked to replace the file with itself";
        return false;
    };
    const SepaFileResult result = createSepaFile(r, {validDebit()});
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    EXPECT_EQ(result.copyPath, workFile("dta00002.xml"));
    // The file still begins with its XML declaration, so the copy step did not empty it by copying
    // it onto itself. copyPath is filled in all the same and names this file.
    EXPECT_TRUE(readAll(result.path).startsWith("<?xml"));
    EXPECT_EQ(counter(), 3);
}

TEST_F(SepaFileTest, FailuresKeepTheCounterAndWriteNothing)
{
    setCounter(3);
    // One cause of failure per case, the other inputs being valid. errorStart is compared with the
    // beginning of the message, because some messages go on with a path or further reasons.
    struct Case
    {
        const char *what;
        const char *ini; // %1: the transfer directory
        bool badCreditor;
        QList<SepaDebit> debits;
        const char *errorStart;
    };
    SepaDebit placeholder = validDebit();
    // This debit is refused by the check. The list is then not empty and still has nothing to
    // write, which has another message than a list without debits: "Keine der 1 Lastschriften"
    // against "Es gibt keine Lastschriften."
    placeholder.iban = QStringLiteral("DEXXXXXXXXXX");
    const Case cases[] = {
        {"no transfer key",
         "[Uebergabe]\n",
         false,
         {validDebit()},
         "In MITGLIED.INI ist kein Übergabeverzeichnis eingetragen (Abschnitt [Uebergabe], Schlüssel Ueberga). Es "
         "wurde keine SEPA-Datei erstellt."},
        {"transfer directory missing",
         "[Uebergabe]\nUeberga=%1/fehlt\n",
         false,
         {validDebit()},
         "Das Übergabeverzeichnis "},
        {"creditor refused", "[Uebergabe]\nUeberga=%1\n", true, {validDebit()}, "Die BIC des Vereins"},
        {"nothing to write", "[Uebergabe]\nUeberga=%1\n", false, {placeholder}, "Keine der 1 Lastschriften"},
        {"no debits", "[Uebergabe]\nUeberga=%1\n", false, {}, "Es gibt keine Lastschriften."},
    };
    for (const Case &c : cases) {
        const QString ini = QString::fromUtf8(c.ini);
        // The case without a transfer key has no %1, and QString::arg prints a warning when there
        // is no place marker to fill, so arg is called just where the marker exists.
        writeIni(ini.contains(QLatin1String("%1")) ? ini.arg(m_transfer) : ini);
        SepaFileRequest r = request();
        if (c.badCreditor)
            r.creditor.bic = QStringLiteral("XXXXXXXX");
        const SepaFileResult result = createSepaFile(r, c.debits);
        EXPECT_TRUE(result.error.startsWith(QString::fromUtf8(c.errorStart)))
            << c.what << ": " << result.error.toStdString();
        // The counter is set once, before the loop, and must still be 3 after every case. A case
        // that moved it would also make the following ones fail.
        EXPECT_EQ(counter(), 3) << c.what;
        EXPECT_FALSE(QFile::exists(workFile("dta00003.xml"))) << c.what;
        EXPECT_TRUE(QDir(m_transfer).entryList(QDir::Files).isEmpty()) << c.what;
    }
}

TEST_F(SepaFileTest, AFileThatCannotBeWrittenIsReportedAndNotCounted)
{
    setCounter(6);
    SepaFileRequest r = request();
    // This directory is never made. outputDirectory takes the place of the directory beside
    // MITGLIED.INI, so the local file fails while the transfer directory is in good order; the
    // check below shows that no copy is left there alone.
    r.outputDirectory = m_dir.filePath(QStringLiteral("fehlt"));
    const SepaFileResult result = createSepaFile(r, {validDebit()});
    EXPECT_EQ(result.error, QStringLiteral("Die Datei %1 kann nicht geschrieben werden. Das Verzeichnis gibt es nicht. "
                                           "Es wurde keine SEPA-Datei erstellt; die Nummer der SEPA-Datei bleibt 06.")
                                .arg(r.outputDirectory + "/dta00006.xml"));
    EXPECT_TRUE(QDir(m_transfer).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(counter(), 6);
}

TEST_F(SepaFileTest, ACounterHeldElsewhereIsNotTaken)
{
    setCounter(4);
    SEPANUM other; // another workstation numbering at this moment
    // The record lock stays with this second table object until UNLOCK. Meanwhile both the file
    // step and setSepaFileNumber must give up, since a number taken now could be given out twice.
    ASSERT_TRUE(other.RLOCK());
    const SepaFileResult r = createSepaFile(request(), {validDebit()});
    EXPECT_EQ(r.error, QStringLiteral("Die Nummer der SEPA-Datei wird gerade an einem anderen Arbeitsplatz vergeben. "
                                      "Bitte später noch einmal versuchen."));
    EXPECT_FALSE(QFile::exists(workFile("dta00004.xml")));
    QString error;
    EXPECT_FALSE(setSepaFileNumber(9, &error));
    // Released before the counter is read again. The number is still 4, neither 5 from the file
    // step nor 9 from the refused setSepaFileNumber, and the next file can take it.
    ASSERT_TRUE(other.UNLOCK());
    EXPECT_TRUE(other.CLOSE());
    EXPECT_EQ(counter(), 4);
    EXPECT_TRUE(createSepaFile(request(), {validDebit()}).ok());
    EXPECT_EQ(counter(), 5);
}

// Enough debits for a file of some megabytes, far more than the small disks below hold.
QList<SepaDebit> debitsOfMegabytes()
{
    QList<SepaDebit> rows;
    // The number of rows must keep the document above one megabyte, the size of the small disk and
    // of the file size limit below. With far fewer rows the write would succeed and the failure
    // tests would have nothing to test.
    for (int i = 0; i < 3000; ++i) {
        SepaDebit d = validDebit();
        d.personNumber = i + 1;
        d.mandateId = QStringLiteral("M-%1").arg(i);
        rows << d;
    }
    return rows;
}

// A disk of one megabyte mounted on `path` for as long as it lives (root only).
class SmallDisk
{
public:
    // mount and umount2 take the path as bytes in the encoding of the file system. They are kept
    // in a member because the destructor has to unmount the same path.
    explicit SmallDisk(const QString &path) : m_path(QFile::encodeName(path))
    {
        // The directory must exist before something can be mounted on it. A failed mount is not an
        // error here: m_mounted stays false, the caller asks mounted() and skips the test, and the
        // destructor then unmounts nothing.
        m_mounted = QDir().mkpath(path) && ::mount("tmpfs", m_path.constData(), "tmpfs", 0, "size=1m") == 0;
    }
    ~SmallDisk()
    {
        // MNT_DETACH takes the mount away even if a file on it is still open. The plain directory
        // below it is then visible and writable again.
        if (m_mounted)
            ::umount2(m_path.constData(), MNT_DETACH);
    }
    bool mounted() const { return m_mounted; }

private:
    QByteArray m_path;
    bool m_mounted = false;
};

// Every file of a directory, hidden ones (temporary files) too.
QStringList filesIn(const QString &dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

// A write that fails half-way, in the file or in its copy: a full disk, a file larger than
// the process may write, the directory gone before the file is renamed into place. No file
// of the step is left under its name or half written anywhere, the reason is German, the
// counter stays, and the note forgets the file: the next step writes the same number.
class HalfWrittenSepaFileTest : public SepaFileTest
{
protected:
    // Must run while the directories exist and a small disk is still mounted, because it lists
    // what the failed step left there. failedPath is the file that could not be written, either
    // the local one or the copy.
    void expectNothingLeft(const SepaFileResult &r, const QString &failedPath, const char *reason, const char *what)
    {
        EXPECT_EQ(r.error, QStringLiteral("Die Datei %1 kann nicht geschrieben werden. %2 Es wurde keine SEPA-Datei "
                                          "erstellt; die Nummer der SEPA-Datei bleibt 06.")
                               .arg(failedPath, QString::fromUtf8(reason)))
            << what;
        // Both paths are empty even when the local file had been written and just its copy failed:
        // the step takes back its first half too.
        EXPECT_TRUE(r.path.isEmpty()) << what;
        EXPECT_TRUE(r.copyPath.isEmpty()) << what;
        EXPECT_EQ(counter(), 6) << what;
        EXPECT_EQ(filesIn(m_transfer), QStringList()) << what;
        EXPECT_EQ(filesIn(m_out), QStringList()) << what;
        // In these tests the file goes to m_out, so the directory of MITGLIED.INI must hold
        // nothing but that file.
        EXPECT_EQ(filesIn(m_work), QStringList{QStringLiteral("MITGLIED.INI")}) << what;
    }
    // Call this after the cause of the failure has been lifted. It writes number 6 for real, which
    // shows that the failed step blocks neither the number nor the names, then removes both files
    // and sets the counter back, so the next round starts from the same state.
    void expectTheNumberWrittenAnew(const char *what)
    {
        SepaFileRequest r = request();
        r.outputDirectory = m_out;
        const SepaFileResult again = createSepaFile(r, {validDebit()});
        ASSERT_TRUE(again.ok()) << what << ": " << again.error.toStdString();
        EXPECT_EQ(again.fileNumber, 6) << what;
        EXPECT_EQ(counter(), 7) << what;
        EXPECT_FALSE(QFile::exists(m_dir.filePath(QStringLiteral("SepaDatei.lauf")))) << what;
        ASSERT_TRUE(QFile::remove(again.path) && QFile::remove(again.copyPath));
        setCounter(6);
    }
    void SetUp() override
    {
        // The base comes first: it makes m_dir's directories and points the DBF global at it, and
        // setCounter below needs that. m_out is a third directory, so it can be filled up or
        // removed without touching MITGLIED.INI.
        SepaFileTest::SetUp();
        m_out = m_dir.filePath(QStringLiteral("ausgabe"));
        ASSERT_TRUE(QDir().mkpath(m_out));
        setCounter(6);
    }
    QString m_out;
};

TEST_F(HalfWrittenSepaFileTest, AFullDiskLeavesNoHalfFileOfTheStep)
{
    const QList<SepaDebit> rows = debitsOfMegabytes();
    // First the disk lies over the directory of the file, then over the transfer directory. In the
    // second round the local file is written in full before its copy fails, so the step has a
    // finished file to take back.
    for (const bool copyFails : {false, true}) {
        const char *what = copyFails ? "transfer directory full" : "directory of the file full";
        const QString full = copyFails ? m_transfer : m_out;
        {
            // The inner block sets how long the disk lives: the leftovers are checked while it is
            // mounted, and it is gone before the number is written anew in the plain directory.
            SmallDisk disk(full);
            if (!disk.mounted())
                GTEST_SKIP() << "a small tmpfs cannot be mounted here (needs root); skipped";
            SepaFileRequest r = request();
            r.outputDirectory = m_out;
            const SepaFileResult result = createSepaFile(r, rows);
            expectNothingLeft(result, QDir(full).filePath(QStringLiteral("dta00006.xml")),
                              "Auf dem Laufwerk ist kein Platz mehr frei.", what);
        }
        expectTheNumberWrittenAnew(what);
    }
}

TEST_F(HalfWrittenSepaFileTest, AFileTooLargeOrADirectoryGoneLeavesNoHalfFile)
{
    // More than the process may write into one file: the write stops half-way.
    {
        rlimit before{};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
        // SIGXFSZ by default ends the process that writes past the limit. When it is ignored, the
        // write fails with an error instead, and that error is what the step has to report.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = before;
        // Just the soft limit is lowered. The hard limit stays, so the process may raise the soft
        // one again afterwards without special rights.
        small.rlim_cur = 1024 * 1024;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
        SepaFileRequest r = request();
        r.outputDirectory = m_out;
        const SepaFileResult result = createSepaFile(r, debitsOfMegabytes());
        // The limit holds for the whole process, so it is put back before the checks, which open
        // and write files themselves.
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &before), 0);
        std::signal(SIGXFSZ, oldHandler);
        expectNothingLeft(result, m_out + QStringLiteral("/dta00006.xml"), "Die Datei ist zu groß für das Laufwerk.",
                          "file size limit");
    }
    expectTheNumberWrittenAnew("file size limit");

    // The directory of the file, or of its copy, removed after the document was written and
    // before the file is renamed into place.
    for (const bool copyGone : {false, true}) {
        const char *what = copyGone ? "transfer directory gone" : "directory of the file gone";
        const QString gone = copyGone ? m_transfer : m_out;
        SepaFileRequest r = request();
        r.outputDirectory = m_out;
        // The hook removes the directory at the moment the step calls it. It returns an empty
        // string and so gives no reason of its own; the error expected below is that of the
        // missing directory.
        r.beforeWrite = [&](const NotedSepaFile &, const QByteArray &) {
            EXPECT_TRUE(QDir(gone).removeRecursively());
            return QString();
        };
        const SepaFileResult result = createSepaFile(r, {validDebit()});
        // Made again before the check, because listing a directory that does not exist also gives
        // an empty list, and because the number is written anew into it afterwards.
        ASSERT_TRUE(QDir().mkpath(gone));
        expectNothingLeft(result, QDir(gone).filePath(QStringLiteral("dta00006.xml")), "Das Verzeichnis gibt es nicht.",
                          what);
        expectTheNumberWrittenAnew(what);
    }
}

} // namespace

// A note of the files as today's program writes it (SepaDatei.lauf, each entry's fields
// and its mark separated by tabs) is still read: a file it names that reached the transfer
// directory, by its own bytes or by its hand-over entry, moves the counter past it.
TEST_F(SepaFileTest, ANoteOfTodaysFormatIsStillSettled)
{
    const QByteArray bytes = "<Document>the step's own file</Document>\n";
    const QByteArray mark = sepaFileMark(bytes);
    // Joins the fields with tabs and appends the mark of exactly this text, without the tab that
    // follows it, and a line end. A change in the order or spelling of a field therefore changes
    // the mark as well.
    const auto signedEntry = [](const QStringList &fields) {
        const QByteArray text = fields.join(QLatin1Char('\t')).toUtf8();
        return text + '\t' + sepaFileMark(text) + '\n';
    };
    // Two proofs that the file went out, one per case. In the second the transfer directory is
    // empty, and the hand-over entry in the note has to be enough.
    const struct
    {
        const char *what;
        bool copyThere;
        bool handOverEntry;
    } cases[] = {{"its bytes in the transfer directory", true, false}, {"its hand-over entry", false, true}};
    for (const auto &c : cases) {
        setCounter(5);
        const QString local = workFile("dta00005.xml"), target = transferFile("dta00005.xml");
        for (const QString &path : {local, target}) {
            // The local file is written in both cases, the one in the transfer directory only in
            // the first.
            if (path == target && !c.copyThere)
                continue;
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(f.write(bytes), bytes.size());
        }
        // The entry holds the mark of the file's bytes, so a file found in the transfer directory
        // can be recognised by its content. The local path and the path of the copy come last.
        QByteArray note =
            signedEntry({QStringLiteral("datei"), QStringLiteral("5"), QString::fromLatin1(mark), QStringLiteral("2"),
                         QStringLiteral("72.50"), QStringLiteral("2016-03-19T14:05:33"), local, target});
        // The hand-over entry repeats the number and the mark of the entry before it, which ties
        // it to that file.
        if (c.handOverEntry)
            note += signedEntry({QStringLiteral("uebergeben"), QStringLiteral("5"), QString::fromLatin1(mark)});
        const QString notePath = m_dir.filePath(QStringLiteral("SepaDatei.lauf"));
        {
            QFile f(notePath);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(f.write(note), note.size());
        }
        const SettledSepaFiles settled = settleCutOffSepaFiles({});
        EXPECT_EQ(settled.error, QString()) << c.what;
        ASSERT_EQ(settled.told.size(), 1) << c.what;
        EXPECT_TRUE(settled.told[0].contains(QStringLiteral("ist an die Bank übergeben"))) << c.what;
        // The note names number 5 and the counter stood at 5, so it moves to 6. The note itself is
        // removed once it has been settled.
        EXPECT_EQ(counter(), 6) << c.what;
        EXPECT_FALSE(QFile::exists(notePath)) << c.what;
        // Without this the copy from the first case would still lie in the transfer directory in
        // the second, and the hand-over entry would no longer be the one proof tested.
        QFile::remove(local);
        QFile::remove(target);
    }
}
