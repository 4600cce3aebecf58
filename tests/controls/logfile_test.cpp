// The log file's names, its backup and append rules, its lines and the error dump, and
// the program's own version.
#include "controls/support/logfile.h"
#include "controls/support/windllversion.h"

#include "platform/runtime/datefunctions.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Opened without the text flag, so the line ends come back as the bytes in the file. A file that
// cannot be opened reads as empty.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A name without a folder goes beside the program, and its extension gives way to .log. Only the
// last dot counts, so a.b.c becomes a.b.log, and a dot in a folder such as x.y is left alone. With
// logDir set, the log folder replaces even a folder given with the name, with or without a closing
// slash.
TEST(LogFileNames, BaseNamesFolderAndExtension)
{
    struct
    {
        const char *file;
        bool logDir;
        const char *dir;
        const char *expected;
    } cases[] = {
        {"", false, "", "/opt/verein/prog.log"},
        {"lauf.txt", false, "", "/opt/verein/lauf.log"},
        {"lauf", false, "", "/opt/verein/lauf.log"},
        {"/tmp/x.y/lauf", false, "", "/tmp/x.y/lauf.log"},
        {"/tmp/a.b.c", false, "", "/tmp/a.b.log"},
        {"", true, "/var/log/quendel", "/var/log/quendel/prog.log"},
        {"/tmp/lauf.txt", true, "/var/log/quendel/", "/var/log/quendel/lauf.log"},
        {"lauf", true, "", "/opt/verein/lauf.log"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(controls::logFileName(QString::fromLatin1(c.file), c.logDir, "/opt/verein/prog.exe",
                                        QString::fromLatin1(c.dir)),
                  QString::fromLatin1(c.expected))
            << c.file;
    EXPECT_EQ(controls::backupFileName("/opt/verein/prog.log"), "/opt/verein/prog.bak");
    EXPECT_EQ(controls::backupFileName("/opt/ver.ein/prog"), "/opt/ver.ein/prog.bak");
}

// The program path, the log folder, the date and the time are all shared by the whole program.
// SetUp points them at a temporary folder and a fixed moment, and TearDown undoes what would
// disturb later tests.
class LogFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // If this fails, the test body is skipped but TearDown still runs.
        ASSERT_TRUE(dir.isValid());
        LOGFILE::setProgramPath(dir.filePath("prog"));
        LOGFILE::setLogDirectory({});
        rt::Date::setToday(rt::Date::fromYmd(2016, 3, 1));
        // The time of day is counted in seconds: 10:05:07 is 36000 + 300 + 7 = 36307. The -1 in
        // TearDown ends the fixed time.
        rt::setTimeOfDay(10 * 3600 + 5 * 60 + 7);
    }
    void TearDown() override
    {
        LOGFILE::setProgramPath({});
        rt::Date::setToday({});
        rt::setTimeOfDay(-1);
    }
    QTemporaryDir dir;
};

// Three log objects share one file. The second adds to what the first wrote; the third, with
// appending off, moves the old lines to the .bak file and starts an empty log.
TEST_F(LogFileTest, WritesLinesAndKeepsOrBacksUpTheOldLog)
{
    LOGFILE log;
    EXPECT_EQ(log.FNAME(), dir.filePath("prog.log"));
    // SERVERPATH ends with a slash and LOGPATH does not, so a file name can be joined directly to
    // the first only.
    EXPECT_EQ(log.SERVERPATH(), dir.path() + "/");
    EXPECT_EQ(log.LOGPATH(), dir.path());
    EXPECT_TRUE(log.LOG2FILE());
    EXPECT_TRUE(log.DEBUGMSG("eins"));
    EXPECT_TRUE(log.DEBUGMSG("zwei"));
    // The file is read while log still exists, so each line has to be on the disk when DEBUGMSG
    // returns.
    EXPECT_EQ(readAll(log.FNAME()), "eins\r\nzwei\r\n");

    LOGFILE appended;
    appended.DEBUGMSG("drei");
    EXPECT_EQ(readAll(log.FNAME()), "eins\r\nzwei\r\ndrei\r\n");

    LOGFILE fresh({}, false, false);
    EXPECT_EQ(fresh.BACKUPNAME(), dir.filePath("prog.bak"));
    EXPECT_EQ(readAll(fresh.BACKUPNAME()), "eins\r\nzwei\r\ndrei\r\n");
    EXPECT_EQ(readAll(fresh.FNAME()), "");
}

// A log that cannot be opened is no error for the caller: LOG2FILE turns false and messages still
// count as written. Only a message without text is refused.
TEST_F(LogFileTest, AnUnusableFileSendsMessagesToTheDebugOutput)
{
    LOGFILE log("/nonexistent-folder/x/lauf");
    EXPECT_FALSE(log.LOG2FILE());
    EXPECT_TRUE(log.DEBUGMSG("nach stderr"));
    EXPECT_FALSE(log.DEBUGMSG(""));
}

// Each call returns the value now in force. A value of the wrong type is ignored, so the number
// leaves the name as it was and the text leaves APPEND true.
TEST_F(LogFileTest, PropertiesTakeOnlyTheirType)
{
    LOGFILE log;
    EXPECT_EQ(log.FNAME(rt::Value(5)), dir.filePath("prog.log"));
    EXPECT_EQ(log.FNAME(rt::Value("/tmp/a.log")), "/tmp/a.log");
    EXPECT_TRUE(log.APPEND(rt::Value("nein")));
    EXPECT_FALSE(log.APPEND(rt::Value(false)));
    EXPECT_EQ(LOGFILE("/tmp/nopath").LOGPATH(), "/tmp");
}

// The base for the dump tests, with a value in nearly every field. The exception test changes the
// few that it needs.
ErrorInfo sampleError()
{
    ErrorInfo e;
    e.subSystem = "DBFCDX";
    e.subCode = 1012;
    e.genCodeText = "Fehler beim Öffnen";
    // Two calls in one text, parted by line ends. The dump splits them and puts each on a line of
    // its own.
    e.stack = QStringLiteral("MITGLIED:INIT (12)\r\nSTART (3)\r\n");
    e.osCode = 2;
    e.argTypeName = "STRING";
    e.funcPtr = 0;
    e.argNum = 1;
    e.funcSym = rt::Symbol("DBUSEAREA");
    e.severity = 2;
    e.canDefault = false;
    e.canRetry = true;
    e.canSubstitute = false;
    e.operation = "Open";
    e.description = "Datei fehlt";
    e.fileName = "MITGLIED.DBF";
    e.tries = 1;
    e.fileHandle = -1;
    e.subCodeText = "";
    e.arg = "x";
    e.argTypeReqName = "NIL";
    e.maxSize = 0;
    e.substituteTypeName = "NIL";
    e.callFuncSym = rt::Symbol("START");
    return e;
}

TEST(ErrorDump, LinesAndLabels)
{
    // The version and the time are passed in, so the lines do not depend on the clock. Labels are
    // filled up to 16 characters before the colon, and the second stack line has blanks in place
    // of a label.
    const QStringList lines = controls::errorDumpLines(sampleError(), "VER", "01.03.2016 10:05:07");
    const QStringList expected = {
        "***********************ERROR********************************",
        "VER",
        "01.03.2016 10:05:07",
        " ",
        "Error Object created:",
        "--------------------",
        "SubSystem       :DBFCDX",
        "SubCode         :1012",
        "GenCode         :Fehler beim Öffnen",
        "Stack           :'MITGLIED:INIT (12)'",
        "                :'START (3)'",
        "OsCode          :2",
        "ArgType         :STRING",
        "FuncPtr         :0",
        "ArgNum          :1",
        "FuncSym         :DBUSEAREA",
        "Severity        :2",
        "CanDefault      :.F.",
        "CanRetry        :.T.",
        "CanSubstitute   :.F.",
        "Operation       :Open",
        "Description     :Datei fehlt",
        "FileName        :MITGLIED.DBF",
        "Tries           :1",
        "FileHandle      :-1",
        "SubCodeText     :",
        "Arg             :x",
        "ArgTypeReq      :NIL",
        "MaxSize         :0",
        "SubstituteType  :NIL",
        "CallFuncSym     :START",
        "--------------------",
    };
    // Compares the whole list, so a new, missing or moved line fails as well as a wrong text.
    EXPECT_EQ(lines, expected);
}

TEST(ErrorDump, OperatingSystemExceptionAndNoStack)
{
    ErrorInfo e = sampleError();
    // This subcode switches the dump to the exception labels: the same fields are printed under
    // other names and mostly in hex, so funcPtr 4096 appears as address 00001000 and funcSym 16 as
    // 00000010.
    e.subCode = 5333;
    // Without a stack the label is left out altogether, not printed with nothing behind it.
    e.stack.reset();
    // Too large for a signed 32-bit number, so it goes in as a decimal; in hex it is C0000005.
    e.osCode = rt::Value(rt::Decimal(3221225477LL));
    e.argType = 0;
    e.funcPtr = 4096;
    e.funcSym = 16;
    const QStringList lines = controls::errorDumpLines(e, "V", "D");
    EXPECT_FALSE(lines.join("\n").contains("Stack"));
    EXPECT_TRUE(lines.contains("ExceptionCode   :C0000005"));
    EXPECT_TRUE(lines.contains("ExceptionFlags  :00000000"));
    EXPECT_TRUE(lines.contains("ExceptionAddress:00001000"));
    EXPECT_TRUE(lines.contains("ParamNumber     :1"));
    EXPECT_TRUE(lines.contains("ExceptionInfo   :00000010"));
}

// The dump follows the earlier message directly, takes its time from the fixed date and time, and
// ends with a line break, so the next message starts on a new line.
TEST_F(LogFileTest, DumpGoesToTheEndOfTheFile)
{
    LOGFILE log;
    log.DEBUGMSG("vorher");
    log.DUMPERROR(sampleError());
    const QByteArray all = readAll(log.FNAME());
    EXPECT_TRUE(all.startsWith("vorher\r\n***********************ERROR"));
    EXPECT_TRUE(all.contains("\r\n01.03.2016 10:05:07\r\n"));
    EXPECT_TRUE(all.endsWith("--------------------\r\n"));
}

TEST(HexTexts, StringAndUsualHex)
{
    // Each character gives two hex digits and a blank, the last one too.
    EXPECT_EQ(STRINGHEX(QStringLiteral("AB")), "41 42 ");
    EXPECT_EQ(STRINGHEX(QString()), "");
    // One byte, as in the Windows code page; UTF-8 would give two.
    EXPECT_EQ(USUALHEX(rt::Value("Ä")), "C4 ");
    EXPECT_EQ(USUALHEX(rt::Value(255)), "000000FF");
    // Whole numbers are shown in 32 bits, so 4294967295 and -1 look the same.
    EXPECT_EQ(USUALHEX(rt::Value(rt::Decimal(4294967295LL))), "FFFFFFFF");
    EXPECT_EQ(USUALHEX(rt::Value(-1)), "FFFFFFFF");
    // A fraction is shown as the eight bytes of its double, highest byte first.
    EXPECT_EQ(USUALHEX(rt::Value(rt::Decimal::fromDouble(1.5))), "3FF8000000000000");
    EXPECT_EQ(USUALHEX(rt::Value(true)), "00000001");
}

// The program is recognised by its bare name: folder, extension and upper case make no difference.
// Any other library leaves the numbers at 0.
TEST(DllVersion, OnlyTheProgramReportsAVersion)
{
    WINDLLVERSION::setProgram("quendel", "1.2.3");
    WINDLLVERSION other("comctl32.dll");
    EXPECT_EQ(other.MAJORVERSION, 0u);
    EXPECT_EQ(other.MINORVERSION, 0u);
    EXPECT_FALSE(other.ISWINNT());
    WINDLLVERSION own("C:\\Verein\\QUENDEL.EXE");
    EXPECT_EQ(own.MAJORVERSION, 1u);
    EXPECT_EQ(own.MINORVERSION, 2u);
    EXPECT_EQ(own.BUILD, 3u);
    EXPECT_EQ(own.DLL("shell32.dll"), "shell32.dll");
    EXPECT_EQ(own.MAJORVERSION, 1u); // a failed query keeps the numbers
    // ISWINNT goes by PLATFORMID, where 2 is the Windows NT family.
    own.PLATFORMID = 2;
    EXPECT_TRUE(own.ISWINNT());
    // The program's name and version are shared by all objects, so they are cleared for later
    // tests.
    WINDLLVERSION::setProgram({}, {});
}

} // namespace
