// A file our settings classes wrote, read by an independent INI reader (Python's
// configparser with the Windows-1252 code page).
#include "core/inifile.h"

#include "inifixture.h"

#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

using ProfileOracleTest = IniFileTest;

TEST_F(ProfileOracleTest, ConfigParserReadsWhatWeWrite)
{
    const QString python = QStandardPaths::findExecutable("python3");
    if (python.isEmpty())
        GTEST_SKIP() << "python3 not installed";
    // The file already holds a comment and a Debug key, so the writes below must replace one line
    // and add two sections that a foreign reader still accepts.
    writeBytes("MITGLIED.INI", "; von Hand angelegt\r\n[Runtime]\r\nDebug=0\r\n");
    INIFILE ini(path("MITGLIED.INI"));
    ini.WRITESTRING("Path", "DBF", "/srv/Vereinsdaten/")
        .WRITESTRING("Verein", "Name", QString::fromUtf8("Förderkreis Straßenbahn € e.V."))
        .WRITELOGIC("Runtime", "Debug", true);
    ASSERT_TRUE(ini.lastWriteOk());

    // Interpolation is off so that a percent sign would be plain text. The script asks for small
    // key names because configparser lowers them. It writes UTF-8 bytes straight to the output
    // buffer, so the result does not depend on the console's encoding.
    const QString script = "import configparser,sys\n"
                           "c=configparser.ConfigParser(interpolation=None)\n"
                           "c.read(sys.argv[1],encoding='cp1252')\n"
                           "sys.stdout.buffer.write('|'.join([c['Path']['dbf'],c['Verein']['name'],"
                           "c['Runtime']['debug']]).encode('utf-8'))\n";
    QProcess process;
    process.start(python, {"-c", script, path("MITGLIED.INI")});
    ASSERT_TRUE(process.waitForFinished(30000));
    // A missing section or key raises an exception in Python, which shows here as a nonzero exit
    // code with the traceback.
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    EXPECT_EQ(QString::fromUtf8(process.readAllStandardOutput()),
              QString::fromUtf8("/srv/Vereinsdaten/|Förderkreis Straßenbahn € e.V.|1"));
}

} // namespace
