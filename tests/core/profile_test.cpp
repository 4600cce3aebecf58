// The profile rules every settings class relies on: letter case, blanks, missing file,
// section or key, CR LF files, Windows-1252 bytes, and writes that keep the rest of a file.
#include "core/profile.h"
#include "core/profiledocument.h"

#include "inifixture.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// A file as a user or another program may have left it: comments, blanks around names
// and values, a line without "=", a second section of a name already used, umlauts.
const QByteArray kSample = "; Einstellungen\r\n"
                           "[Path]\r\n"
                           "DBF = d:\\daten  \r\n"
                           "  dbf=zweiter\r\n"
                           "\r\n"
                           "[ Runtime ]\r\n"
                           "OpeningDialog=yes\r\n"
                           "\tDebug\t=\t1\r\n"
                           "NurName\r\n"
                           "=ohneSchluessel\r\n"
                           "; Debug=9\r\n"
                           "[path]\r\n"
                           "Other=x\r\n"
                           "[Leer]\r\n"
                           "[Umlaut]\r\n"
                           "Stra\xDF"
                           "e=Gr\xF6\xDF"
                           "e \xE4\xF6\xFC \x80\r\n";

struct LookupCase
{
    const char *section;
    const char *key;
    // An empty text and no value are different results: a line without "=" is a key with empty
    // text, while a missing key gives nothing.
    std::optional<const char *> expected; // UTF-8; nothing when missing
};

const LookupCase kLookups[] = {
    {"Path", "DBF", "d:\\daten"},
    {"PATH", "dbf", "d:\\daten"}, // the first key of a name counts
    {" path ", " DBF ", "d:\\daten"},
    {"Path", "Other", std::nullopt}, // a later section of the same name is not read
    {"Runtime", "OpeningDialog", "yes"},
    {"RUNTIME", "debug", "1"}, // tabs count as blanks
    {"Runtime", "NurName", ""},
    {"Runtime", "", std::nullopt},
    {"Runtime", "; Debug", std::nullopt}, // comments are no keys
    {"Missing", "DBF", std::nullopt},
    {"Leer", "x", std::nullopt},
    {"umlaut", "STRAßE", "Größe äöü €"}, // ß has no capital; the bytes are Windows-1252
    {"Umlaut", "straße", "Größe äöü €"},
};

TEST(ProfileDocumentTest, LookupRules)
{
    const ProfileDocument doc = ProfileDocument::fromBytes(kSample);
    for (const LookupCase &c : kLookups) {
        const std::optional<QString> value = doc.value(QString::fromUtf8(c.section), QString::fromUtf8(c.key));
        if (c.expected) {
            ASSERT_TRUE(value.has_value()) << c.section << "/" << c.key;
            EXPECT_EQ(*value, QString::fromUtf8(*c.expected)) << c.section << "/" << c.key;
        } else {
            // The message is only built when the check fails, that is when a value exists, so
            // reading through the optional is valid here.
            EXPECT_FALSE(value.has_value()) << c.section << "/" << c.key << " gave " << value->toStdString();
        }
    }
}

TEST(ProfileDocumentTest, KeyListsInFileOrder)
{
    const ProfileDocument doc = ProfileDocument::fromBytes(kSample);
    // The comment line and the line that starts with "=" are left out, since neither has a key
    // name.
    EXPECT_EQ(doc.keys("runtime"), QStringList({"OpeningDialog", "Debug", "NurName"}));
    // Both spellings are listed although a lookup reaches only the first. The key Other is absent
    // because it stands in the later section of that name.
    EXPECT_EQ(doc.keys("Path"), QStringList({"DBF", "dbf"}));
    EXPECT_TRUE(doc.keys("Leer").isEmpty());
    EXPECT_TRUE(doc.keys("Missing").isEmpty());
    // An empty key list does not tell an empty section from a missing one; hasSection does.
    EXPECT_TRUE(doc.hasSection("LEER"));
}

TEST(ProfileDocumentTest, LineEndsOfEveryKindAndBackToCrLf)
{
    // The input mixes a lone LF, a lone CR and CR LF, and its last line has no end at all. Writing
    // gives each line CR LF, the last one included.
    const ProfileDocument doc = ProfileDocument::fromBytes("[A]\nx=1\ry=2\r\nz=3");
    EXPECT_EQ(doc.keys("A"), QStringList({"x", "y", "z"}));
    EXPECT_EQ(doc.toBytes().value(), QByteArray("[A]\r\nx=1\r\ny=2\r\nz=3\r\n"));
    // Untouched, the sample comes back byte for byte.
    EXPECT_EQ(ProfileDocument::fromBytes(kSample).toBytes().value(), kSample);
}

TEST(ProfileDocumentTest, FileEditedAsUtf8ReadsAsUtf8)
{
    // The bytes C3 9C form one Ü when read as UTF-8, but two characters in Windows-1252. The
    // literal is split after them because the b that follows is a hex digit.
    const ProfileDocument plain = ProfileDocument::fromBytes("[Path]\r\nDBF=/home/Verein/\xC3\x9C"
                                                             "bersicht\r\n");
    EXPECT_EQ(plain.value("Path", "DBF").value(), QString::fromUtf8("/home/Verein/Übersicht"));
    // The three leading bytes are the UTF-8 mark. They must be taken off before the lines are
    // read, or the first line would not begin with a bracket. The rest is plain ASCII, so the mark
    // alone decides the encoding.
    const ProfileDocument marked = ProfileDocument::fromBytes("\xEF\xBB\xBF[Path]\r\nDBF=x\r\n");
    EXPECT_EQ(marked.value("Path", "DBF").value(), "x");
    EXPECT_EQ(marked.encoding(), ProfileDocument::Encoding::Utf8);
}

using ProfileFileTest = IniFileTest;

TEST_F(ProfileFileTest, MissingFileReadsAsEmpty)
{
    const QString file = path("FEHLT.INI");
    // A default is trimmed at its end just like a stored value, so the single blank comes back as
    // empty text.
    EXPECT_EQ(readProfileString(file, "Path", "DBF", " ", 4096), "");
    EXPECT_EQ(readProfileString(file, "Path", "DBF", "vorgabe  ", 4096), "vorgabe");
    EXPECT_EQ(readProfileInt(file, "Setup", "Maximized", 0), 0);
    EXPECT_EQ(readProfileInt(file, "Setup", "Maximized", 7), 7);
    EXPECT_TRUE(readProfileKeys(file, "Path").isEmpty());
    EXPECT_EQ(readProfileString(QString(), "Path", "DBF", "", 4096), "");
    // Reading must not create the file it failed to find.
    EXPECT_FALSE(QFile::exists(file));
}

TEST_F(ProfileFileTest, WriteCreatesAnsiCrLfFileWithoutMark)
{
    const QString file = path("MITGLIED.INI");
    ASSERT_TRUE(writeProfileString(file, "Path", QString("DBF"), QString("/daten/")).ok);
    ASSERT_TRUE(
        writeProfileString(file, "Verein", QString("Name"), QString::fromUtf8("Förderverein Müllerstraße €")).ok);
    // A new section is set off from the previous one by a blank line, while the first section of a
    // new file gets none. The euro sign is the single byte 80.
    EXPECT_EQ(readBytes("MITGLIED.INI"), QByteArray("[Path]\r\nDBF=/daten/\r\n\r\n[Verein]\r\n"
                                                    "Name=F\xF6rderverein M\xFCllerstra\xDF"
                                                    "e \x80\r\n"));
    EXPECT_EQ(readProfileString(file, "VEREIN", "name", "", 4096), QString::fromUtf8("Förderverein Müllerstraße €"));
    EXPECT_EQ(fileNames(), QStringList({"MITGLIED.INI"})); // no temporary file left behind
}

TEST_F(ProfileFileTest, WritingOneKeyKeepsEverythingElse)
{
    writeBytes("MITGLIED.INI", kSample);
    const QString file = path("MITGLIED.INI");
    // Replace: the key keeps its spelling, the line loses its blanks.
    ASSERT_TRUE(writeProfileString(file, "PATH", QString("dbf"), QString("/neu/")).ok);
    // Add to an existing section: after its last line, before the blank separator.
    ASSERT_TRUE(writeProfileString(file, "Path", QString("Neu"), QString("1")).ok);
    QByteArray expected = kSample;
    // Only the first of the two dbf lines changes, the same one a lookup would return.
    expected.replace("DBF = d:\\daten  \r\n", "DBF=/neu/\r\n");
    // The new key goes to the first [Path] section. In the later [path] it could be written but
    // never read back.
    expected.replace("  dbf=zweiter\r\n\r\n", "  dbf=zweiter\r\nNeu=1\r\n\r\n");
    EXPECT_EQ(readBytes("MITGLIED.INI"), expected);
}

TEST_F(ProfileFileTest, DeletingKeysAndSections)
{
    // Two sections share a name in different letter case. Deleting a key works in the first of
    // them, and the d=4 of the second stays until the whole section is deleted.
    writeBytes("A.INI", "[Eins]\r\na=1\r\nb=2\r\n\r\n[Zwei]\r\nc=3\r\n[eins]\r\nd=4\r\n");
    const QString file = path("A.INI");
    ASSERT_TRUE(writeProfileString(file, "Eins", QString("A"), std::nullopt).ok);
    EXPECT_EQ(readBytes("A.INI"), QByteArray("[Eins]\r\nb=2\r\n\r\n[Zwei]\r\nc=3\r\n[eins]\r\nd=4\r\n"));
    // Every section of the name goes, with all its lines.
    ASSERT_TRUE(writeProfileString(file, "EINS", std::nullopt, std::nullopt).ok);
    EXPECT_EQ(readBytes("A.INI"), QByteArray("[Zwei]\r\nc=3\r\n"));
    // Deleting what is not there changes nothing and creates nothing.
    ASSERT_TRUE(writeProfileString(file, "Zwei", QString("fehlt"), std::nullopt).ok);
    // Deleting from a missing file counts as success, because the wanted state is already there.
    ASSERT_TRUE(writeProfileString(path("NEU.INI"), "X", QString("y"), std::nullopt).ok);
    EXPECT_EQ(readBytes("A.INI"), QByteArray("[Zwei]\r\nc=3\r\n"));
    EXPECT_FALSE(QFile::exists(path("NEU.INI")));
}

TEST_F(ProfileFileTest, ExistingFileIsFoundInAnyLetterCase)
{
    writeBytes("Mitglied.ini", "[Path]\r\nDBF=/daten/\r\n");
    const QString asked = path("MITGLIED.INI");
    EXPECT_EQ(readProfileString(asked, "Path", "DBF", "", 4096), "/daten/");
    ASSERT_TRUE(writeProfileString(asked, "Path", QString("DBF"), QString("/anders/")).ok);
    // The write went to the file found under the other spelling. A second file beside it would
    // leave two sets of settings on a file system that respects letter case.
    EXPECT_EQ(fileNames(), QStringList({"Mitglied.ini"}));
    EXPECT_EQ(readBytes("Mitglied.ini"), QByteArray("[Path]\r\nDBF=/anders/\r\n"));
}

struct RefusedWrite
{
    const char *section;
    // Key and value are optional to match writeProfileString, where no value deletes a key and no
    // key deletes the section.
    std::optional<const char *> key;
    std::optional<const char *> value;
};

TEST_F(ProfileFileTest, BadNamesAndValuesAreRefusedAndChangeNothing)
{
    const QByteArray before = "[Path]\r\nDBF=/daten/\r\n";
    writeBytes("M.INI", before);
    // The refused key names would be read back as something else: a=b with value x as key a with
    // value b=x, ;DBF as a comment and [DBF] as a section header.
    const RefusedWrite cases[] = {
        {"Path", "DBF", "a\r\n[Path]\r\nDBF=/anderswo/"}, // a value must not forge lines
        {"Path", "DBF", "a\nb"},
        {"Pa\nth", "DBF", "x"},
        {"", "DBF", "x"},
        {"Path", "", "x"},
        {"Path", "a=b", "x"},
        {"Path", ";DBF", "x"},
        {"Path", "[DBF]", "x"},
        {"Path", "DBF", "\xE4\xB8\xAD"}, // a character Windows-1252 lacks, in an ANSI file
    };
    for (const RefusedWrite &c : cases) {
        const std::optional<QString> key = c.key ? std::optional<QString>(QString::fromUtf8(*c.key)) : std::nullopt;
        const std::optional<QString> value =
            c.value ? std::optional<QString>(QString::fromUtf8(*c.value)) : std::nullopt;
        const ProfileWrite result = writeProfileString(path("M.INI"), QString::fromUtf8(c.section), key, value);
        EXPECT_FALSE(result.ok) << c.section << "/" << c.key.value_or("-");
        EXPECT_FALSE(result.error.isEmpty());
        // The file is compared after each case, so a refused write cannot hide behind a later one.
        EXPECT_EQ(readBytes("M.INI"), before);
    }
}

TEST_F(ProfileFileTest, SeveralKeysGoInAllOrNone)
{
    const QByteArray before = "[Liste]\r\nSpalte1=alt\r\n";
    writeBytes("B.INI", before);
    // The first pair is valid by itself and comes first, yet it must not reach the file when the
    // second is refused for its line break. All pairs are therefore checked before anything is
    // saved.
    const ProfileWrite refused =
        writeProfileStrings(path("B.INI"), "Liste", {{"Spalte1", "neu"}, {"Spalte2", "zwei\r\nSpalte9=x"}});
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(readBytes("B.INI"), before);
    ASSERT_TRUE(writeProfileStrings(path("B.INI"), "liste", {{"Spalte1", "neu"}, {"Spalte2", "zwei"}}).ok);
    // The header keeps the spelling [Liste] although the caller asked for liste.
    EXPECT_EQ(readBytes("B.INI"), QByteArray("[Liste]\r\nSpalte1=neu\r\nSpalte2=zwei\r\n"));
}

TEST_F(ProfileFileTest, Utf8FileKeepsCharactersWindows1252Lacks)
{
    writeBytes("U.INI", "[Verein]\r\nName=\xE4\xB8\xAD\xE6\x96\x87\r\n");
    ASSERT_TRUE(writeProfileString(path("U.INI"), "Verein", QString("Ort"), QString::fromUtf8("Köln")).ok);
    // Windows-1252 has no code for the two Chinese characters, so the whole file stays UTF-8 and
    // the new ö is written as two bytes.
    EXPECT_EQ(readBytes("U.INI"), QByteArray("[Verein]\r\nName=\xE4\xB8\xAD\xE6\x96\x87\r\nOrt=K\xC3\xB6ln\r\n"));
    // A UTF-8 file whose text fits Windows-1252 becomes an ANSI file.
    writeBytes("V.INI", "[Verein]\r\nOrt=K\xC3\xB6ln\r\n");
    ASSERT_TRUE(writeProfileString(path("V.INI"), "Verein", QString("PLZ"), QString("50667")).ok);
    // The encoding holds for the file as a whole, so the old line is converted with the new one:
    // its ö shrinks from C3 B6 to F6.
    EXPECT_EQ(readBytes("V.INI"), QByteArray("[Verein]\r\nOrt=K\xF6ln\r\nPLZ=50667\r\n"));
}

TEST_F(ProfileFileTest, FailedWriteIsReportedInGermanAndLeavesNoFile)
{
    // The directory does not exist, and a write must report this instead of creating it.
    const QString file = path("fehlt/MITGLIED.INI");
    const ProfileWrite result = writeProfileString(file, "Path", QString("DBF"), QString("/daten/"));
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.error.startsWith("Die Einstellungsdatei ")) << result.error.toStdString();
    EXPECT_TRUE(result.error.contains("kann nicht geschrieben werden"));
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_FALSE(writeProfileString(QString(), "Path", QString("DBF"), QString("x")).ok);
}

struct IntCase
{
    const char *value;
    int expected;
};

TEST_F(ProfileFileTest, WholeNumbersTheValueBeginsWith)
{
    // Reading takes an optional sign and the digits after it and stops at the first other
    // character: "12abc" gives 12, "0x10" gives 0. Numbers beyond the int range end at its nearest
    // limit.
    const IntCase cases[] = {
        {"1", 1},
        {"12abc", 12},
        {"abc", 0},
        {"-5", -5},
        {"+3", 3},
        {"  7  ", 7},
        {"0x10", 0},
        {"", 0},
        {"99999999999", 2147483647},
        {"-99999999999", -2147483647 - 1},
        {"2 Fenster", 2},
    };
    for (const IntCase &c : cases) {
        // The file is written anew for each row, so no value of an earlier row can be read.
        writeBytes("I.INI", QByteArray("[Setup]\r\nMaximized=") + c.value + "\r\n");
        EXPECT_EQ(readProfileInt(path("I.INI"), "Setup", "Maximized", 0), c.expected) << "\"" << c.value << "\"";
    }
}

TEST_F(ProfileFileTest, ReadsAreCutToTheBuffer)
{
    // 1500 characters lie between the two buffer sizes. The smaller one keeps 1024 - 1 = 1023 of
    // them because of the closing zero, and the larger returns the value whole.
    const QByteArray longValue(1500, 'x');
    writeBytes("L.INI", "[A]\r\nk=" + longValue + "\r\n");
    EXPECT_EQ(readProfileString(path("L.INI"), "A", "k", "", 1024).size(), 1023);
    EXPECT_EQ(readProfileString(path("L.INI"), "A", "k", "", 4096).size(), 1500);
}

} // namespace
