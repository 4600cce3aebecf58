// The settings-file classes: name completion, the derived getters and writers, section
// lists, deleting and creating, as the start-up and the dialogs use them.
#include "core/inifile.h"
#include "core/inifilespec.h"
#include "core/inifunctions.h"
#include "core/settingsfiles.h"

#include "inifixture.h"

#include <gtest/gtest.h>

namespace {

using IniNameTest = CurrentDirIniTest;

// The expected paths are built from the directory noted before the objects exist, so they stay
// comparable after the switch below. INIFILE adds .INI when the name has no extension and leaves
// an existing one in its own letter case.
TEST_F(IniNameTest, BareNamesLieInTheCurrentDirectoryFixedAtCreation)
{
    const QString here = QDir::currentPath();
    const INIFILE ini("MITGLIED");
    const INIFILESPEC spec("MITGLIED");
    const INIFILE withExtension("mitglied.ini");
    EXPECT_EQ(ini.FULLPATH(), here + "/MITGLIED.INI");
    EXPECT_EQ(spec.FULLPATH(), here + "/MITGLIED"); // the plain class adds no extension
    EXPECT_EQ(withExtension.FULLPATH(), here + "/mitglied.ini");
    // A backslash in a name becomes a slash, and the extension is added after the last part.
    EXPECT_EQ(INIFILE("sub\\Fenster").FULLPATH(), here + "/sub/Fenster.INI");

    // From here the current directory differs from the one the object was built in. The same path
    // must still come back, so a relative name is resolved once, in the constructor, and not at
    // each call.
    ASSERT_TRUE(QDir().mkdir("anders"));
    ASSERT_TRUE(QDir::setCurrent("anders"));
    EXPECT_EQ(ini.FULLPATH(), here + "/MITGLIED.INI");
}

TEST_F(IniNameTest, NamesWithAPathAreNotCompleted)
{
    // The point lies in the directory part, not in the file name, and still keeps INIFILE from
    // adding .INI. The next case gets its extension only because the temporary path holds no point
    // either.
    const QString dotted = dirPath() + "/conf.d/settings";
    EXPECT_EQ(INIFILE(dotted).FULLPATH(), dotted); // a point anywhere: no extension
    EXPECT_EQ(INIFILE(dirPath() + "/x").FULLPATH(), dirPath() + "/x.INI");
    EXPECT_EQ(INIFILESPEC("/etc/quendel/MITGLIED.INI").FULLPATH(), "/etc/quendel/MITGLIED.INI");
}

TEST_F(IniNameTest, AnEmptyNameAddressesNoFile)
{
    // Completing the empty name would give a file called just .INI. The listing at the end
    // includes hidden files because such a name begins with a point and would otherwise go
    // unnoticed.
    INIFILE ini("");
    EXPECT_EQ(ini.FULLPATH(), "");
    EXPECT_EQ(INIFILESPEC("  ").FULLPATH(), "");
    ini.WRITESTRING("A", "b", "c");
    EXPECT_FALSE(ini.lastWriteOk());
    EXPECT_TRUE(QDir::current().entryList(QDir::Files | QDir::Hidden).isEmpty());
}

using IniReadTest = IniFileTest;

struct PathCase
{
    const char *stored; // nullptr: no key
    const char *expected;
};

TEST_F(IniReadTest, GetPathKeepsCaseAndEndsWithTheSeparator)
{
    const PathCase cases[] = {
        {"d:\\daten", "d:/daten/"},
        {"D:\\Daten\\", "D:/Daten/"},
        {"/home/Verein/Daten", "/home/Verein/Daten/"},
        {"/home/Verein/Daten/", "/home/Verein/Daten/"},
        {"  /srv/daten  ", "/srv/daten/"},
        {"", ""},
        {nullptr, ""}, // a missing key is no directory at all
    };
    for (const PathCase &c : cases) {
        // The nullptr row writes the section header alone, so the section is found and only the
        // key is missing. That must give empty text, not a lone separator, which would mean the
        // root directory.
        writeBytes("MITGLIED.INI",
                   c.stored ? QByteArray("[Path]\r\nDBF=") + c.stored + "\r\n" : QByteArray("[Path]\r\n"));
        EXPECT_EQ(INIFILE(path("MITGLIED.INI")).GETPATH("Path", "DBF"), QString::fromUtf8(c.expected))
            << (c.stored ? c.stored : "(missing)");
        // directoryFromSetting starts from text already read, so the row without a key has nothing
        // to hand it. The other rows must give the same result by both ways.
        if (c.stored) {
            EXPECT_EQ(directoryFromSetting(QString::fromUtf8(c.stored)), QString::fromUtf8(c.expected));
        }
    }
}

TEST_F(IniReadTest, MissingKeysGiveEmptyTextZeroAndFalse)
{
    writeBytes("M.INI", "[Runtime]\r\nOpeningDialog=yes\r\n");
    const INIFILE ini(path("M.INI"));
    const INIFILESPEC spec(path("M.INI"));
    EXPECT_EQ(ini.GETSTRING("Runtime", "Fehlt"), ""); // not the blank of the default
    EXPECT_EQ(spec.GETSTRING("Runtime", "Fehlt"), "");
    // Here the section is missing though the key name exists elsewhere in the file, so a key must
    // not be found across section borders.
    EXPECT_EQ(spec.GETSTRINGUPPER("Fehlt", "OpeningDialog"), "");
    EXPECT_EQ(spec.GETINT("Runtime", "Debug"), 0);
    EXPECT_FALSE(ini.GETLOGIC("Runtime", "Fehlt"));
    EXPECT_EQ(spec.GETSTRINGUPPER("Runtime", "OpeningDialog"), "YES");
    const INIFILE none(path("FEHLT.INI"));
    EXPECT_EQ(none.GETSTRING("Runtime", "OpeningDialog"), "");
    EXPECT_TRUE(none.GETSECTION("Runtime").isEmpty());
}

struct LogicCase
{
    const char *text;
    bool expected;
};

TEST(Usual2LogicTest, TrueWordsInAnyCase)
{
    // clang-format off
    const LogicCase cases[] = {
        {"ein", true},  {"EIN", true},  {"On", true},   {"ja", true},  {"Ja", true},   {"yEs", true},
        {"TRUE", true}, {"j", true},    {"Y", true},    {"1", true},   {"0", false},   {"nein", false},
        {"", false},    {" ja", false}, {"ja ", false}, {"2", false},  {"jaa", false}, {"_ja_", false},
        {"ein_/_on", false}, // a piece of the word list is no true word
    };
    // clang-format on
    for (const LogicCase &c : cases)
        EXPECT_EQ(USUAL2LOGIC(rt::Value(c.text)), c.expected) << "\"" << c.text << "\"";
    // Values that are not text follow their own type: a logical counts as it is, the number 1 is
    // true, 2 is false like the text "2", and an empty value is false.
    EXPECT_TRUE(USUAL2LOGIC(rt::Value(true)));
    EXPECT_FALSE(USUAL2LOGIC(rt::Value(false)));
    EXPECT_TRUE(USUAL2LOGIC(rt::Value(1)));
    EXPECT_FALSE(USUAL2LOGIC(rt::Value(2)));
    EXPECT_FALSE(USUAL2LOGIC(rt::Value()));
}

TEST_F(IniReadTest, WriteLogicThenGetLogic)
{
    // Both calls are chained on one object, and the second must add to the section the first one
    // created. Logical values are stored as 1 and 0, which the getter reads back through the same
    // kind of word rule as typed settings.
    INIFILE ini(path("L.INI"));
    ini.WRITELOGIC("Setup", "An", true).WRITELOGIC("Setup", "Aus", false);
    EXPECT_TRUE(ini.GETLOGIC("Setup", "An"));
    EXPECT_FALSE(ini.GETLOGIC("Setup", "Aus"));
    EXPECT_EQ(readBytes("L.INI"), QByteArray("[Setup]\r\nAn=1\r\nAus=0\r\n"));
}

TEST_F(IniReadTest, SectionsAsPairsOrAsNames)
{
    // The SPEC class returns names with their values, the other class only the names. A section
    // that is present but empty cannot be told from a missing one through either getter.
    writeBytes("W.INI", "[PrinterPorts]\r\nHP LaserJet=winspool,LPT1:,15,45\r\nPDF=winspool,FILE:\r\n[Leer]\r\n");
    const QList<IniEntry> pairs = WININIFILESPEC(path("W.INI")).GETSECTION("printerports");
    const QList<IniEntry> expected{{"HP LaserJet", "winspool,LPT1:,15,45"}, {"PDF", "winspool,FILE:"}};
    EXPECT_EQ(pairs, expected);
    EXPECT_EQ(WININIFILE(path("W.INI")).GETSECTION("PrinterPorts"), QStringList({"HP LaserJet", "PDF"}));
    for (const char *section : {"Leer", "Fehlt"}) {
        EXPECT_TRUE(INIFILESPEC(path("W.INI")).GETSECTION(section).isEmpty());
        EXPECT_TRUE(INIFILE(path("W.INI")).GETSECTION(section).isEmpty());
    }
}

TEST_F(IniReadTest, KeyListsAreBoundByTheirBuffers)
{
    // 40-character names take 41 bytes each in the key list.
    auto writeKeys = [this](int count) {
        QByteArray bytes = "[Viele]\r\n";
        // The counter is filled with zeros to 39 digits behind the K, so each name is 40
        // characters long and still unique. With its closing zero it takes 41 bytes.
        for (int i = 0; i < count; ++i)
            bytes += QByteArray("K") + QByteArray::number(i).rightJustified(39, '0') + "=v\r\n";
        writeBytes("K.INI", bytes);
    };
    writeKeys(30);
    // 24 names take 24 × 41 = 984 bytes; a 25th would need 1025 and no longer fits. Its cut
    // remainder must not turn up as a pair.
    EXPECT_EQ(INIFILESPEC(path("K.INI")).GETSECTION("Viele").size(), 24); // 1024 bytes hold 24 whole names
    EXPECT_EQ(INIFILE(path("K.INI")).GETSECTION("Viele").size(), 30);
    writeKeys(250);
    const QStringList names = INIFILE(path("K.INI")).GETSECTION("Viele");
    // 199 names take 199 × 41 = 8159 bytes. The 31 characters left for the next one reach 8190,
    // and two closing zeros make 8192. Unlike the pairs above, the name list keeps the cut name.
    ASSERT_EQ(names.size(), 200); // 199 whole names and the cut one
    EXPECT_EQ(names[198].size(), 40);
    EXPECT_EQ(names[199].size(), 31);
}

TEST_F(IniReadTest, LongValuesAreCutPerClass)
{
    writeBytes("L.INI", "[A]\r\nk=" + QByteArray(5000, 'x') + "\r\n");
    // The value is longer than both limits. One place of 1024 or 4096 goes to the closing zero,
    // which leaves 1023 and 4095 characters.
    EXPECT_EQ(INIFILESPEC(path("L.INI")).GETSTRING("A", "k").size(), 1023);
    EXPECT_EQ(INIFILE(path("L.INI")).GETSTRING("A", "k").size(), 4095);
}

TEST_F(IniReadTest, DeleteEntryAndSection)
{
    INIFILESPEC spec(path("D.INI"));
    spec.WRITESTRING("A", "x", "1").WRITESTRING("A", "y", "2").WRITEINT("B", "z", -42);
    EXPECT_EQ(spec.GETINT("B", "z"), -42);
    // Deleting ignores letter case like reading does: X removes x, and a below removes section A.
    // The blank line between the sections goes too, so the file then starts directly with [B].
    spec.DELETEENTRY("A", "X");
    EXPECT_EQ(spec.GETSECTION("A"), QList<IniEntry>({{"y", "2"}}));
    spec.DELETESECTION("a");
    EXPECT_EQ(readBytes("D.INI"), QByteArray("[B]\r\nz=-42\r\n"));

    INIFILE ini(path("D.INI"));
    // Creating C puts a blank line before its header. The exact bytes below show that deleting C
    // takes this separator away again, while B stays as a header without keys.
    ini.WRITESTRING("C", "k", "v").DELETEENTRY("B", "z").DELETESECTION("C");
    EXPECT_TRUE(ini.lastWriteOk());
    EXPECT_EQ(readBytes("D.INI"), QByteArray("[B]\r\n"));
}

TEST_F(IniReadTest, CreateEmptiesAFileButLeavesWinIniAlone)
{
    const QByteArray printers = "[windows]\r\ndevice=PDF,winspool,FILE:\r\n";
    writeBytes("win.ini", printers);
    writeBytes("MITGLIED.INI", "[Path]\r\nDBF=/daten/\r\n");
    // CREATE on the WIN.INI class must leave the content alone, whereas the plain class empties an
    // existing file and makes a missing one.
    WININIFILESPEC(path("win.ini")).CREATE();
    INIFILESPEC(path("MITGLIED.INI")).CREATE();
    INIFILESPEC(path("NEU.INI")).CREATE();
    EXPECT_EQ(readBytes("win.ini"), printers);
    // readBytes also returns an empty array for a file it cannot open, so the existence check is
    // needed to tell an emptied file from a deleted one.
    EXPECT_TRUE(QFile::exists(path("MITGLIED.INI")));
    EXPECT_EQ(readBytes("MITGLIED.INI"), QByteArray());
    EXPECT_TRUE(QFile::exists(path("NEU.INI")));
}

TEST_F(IniReadTest, WinIniIsAddressedAsWindowsAndDevice)
{
    WININIFILESPEC win(path("win.ini"));
    win.WRITESTRING("windows", "device", "HP LaserJet,winspool,LPT1:");
    EXPECT_EQ(win.GETSTRING("Windows", "Device"), "HP LaserJet,winspool,LPT1:");
    // Blanks after the file name are dropped, so this object addresses the same file as the first
    // one.
    EXPECT_EQ(WININIFILE(path("win.ini") + "  ").GETSTRING("WINDOWS", "DEVICE"), "HP LaserJet,winspool,LPT1:");
}

TEST_F(IniReadTest, CaseVariantsOfTextGetters)
{
    INIFILE ini(path("T.INI"));
    // The ß has to stay: Qt's own toUpper would turn it into SS and lengthen the text.
    ini.WRITESTRINGUPPER("Verein", "Ort", QString::fromUtf8("münchen straße"));
    EXPECT_EQ(ini.GETSTRING("Verein", "Ort"), QString::fromUtf8("MÜNCHEN STRAßE"));
    // A capital follows a blank, a hyphen or an apostrophe, but not a digit, so 3d keeps its small
    // d. All other letters become small.
    ini.WRITESTRINGPROPER("Verein", "Name", QString::fromUtf8("HANS-JÜRGEN o'neil 3d"));
    EXPECT_EQ(ini.GETSTRING("Verein", "Name"), QString::fromUtf8("Hans-Jürgen O'Neil 3d"));
    // This text is stored unchanged, so the two getters below show that the case is converted on
    // reading and not only on writing.
    ini.WRITESTRING("Verein", "Roh", QString::fromUtf8("äRGER mit ÜBERWEISUNG"));
    EXPECT_EQ(ini.GETSTRINGPROPER("Verein", "Roh"), QString::fromUtf8("Ärger Mit Überweisung"));
    EXPECT_EQ(ini.GETSTRINGUPPER("Verein", "Roh"), QString::fromUtf8("ÄRGER MIT ÜBERWEISUNG"));
}

TEST_F(IniReadTest, OemValuesHoldCodePage850Bytes)
{
    INIFILE ini(path("O.INI"));
    ini.WRITESTRINGOEM("Dos", "Ort", QString::fromUtf8("Straße Äpfel ö"));
    // The literal is split after \xE1 because a hex escape takes every hex digit that follows, and
    // the e of Straße would become part of it.
    EXPECT_EQ(readBytes("O.INI"), QByteArray("[Dos]\r\nOrt=Stra\xE1"
                                             "e \x8E"
                                             "pfel \x94\r\n"));
    EXPECT_EQ(ini.GETSTRINGOEM("Dos", "Ort"), QString::fromUtf8("Straße Äpfel ö"));
    // A value a DOS program wrote: box characters stay box characters.
    writeBytes("P.INI", "[Dos]\r\nRahmen=\xC9\xCD\xBB \x81\r\n");
    EXPECT_EQ(INIFILE(path("P.INI")).GETSTRINGOEM("Dos", "Rahmen"), QString::fromUtf8("╔═╗ ü"));
}

TEST(CryptTest, InvertsExactlyAndKeepsTheLength)
{
    const char *texts[] = {
        "", "a", "geheim", "Passwort mit Blanks ", " vorn", "äöüÄÖÜß€", "~~~~~~~~~~~~~~", "\t\r\n", "中文 und Latin"};
    for (const char *t : texts) {
        const QString text = QString::fromUtf8(t);
        const QString scrambled = CRYPT(text);
        // The length is compared in UTF-16 units, so the scrambled text needs exactly as much room
        // in the file as the plain one.
        EXPECT_EQ(scrambled.size(), text.size());
        EXPECT_EQ(DECRYPT(scrambled), text) << t;
    }
    EXPECT_NE(CRYPT("geheim"), "geheim");
    // Equal characters at different places scramble differently.
    const QString same = CRYPT("aaaa");
    EXPECT_NE(same[0], same[1]);
}

TEST(CryptTest, EveryAnsiCharacterAtManyPositionsRoundTrips)
{
    // The codes 0x80 to 0x9F are control characters in Unicode, while Windows-1252 has printable
    // ones at these bytes; the euro sign stands in for all of them. Zero is left out.
    QString all;
    for (int b = 1; b < 256; ++b)
        all += QChar(static_cast<char16_t>(b < 0x80 || b >= 0xA0 ? b : 0x20AC)); // € for the gap
    // Each added x moves the whole set one place on, so every character is scrambled at five
    // different positions.
    for (int shift = 0; shift < 5; ++shift) {
        const QString text = QString(shift, 'x') + all;
        EXPECT_EQ(DECRYPT(CRYPT(text)), text);
    }
}

TEST_F(IniReadTest, ScrambledValuesSurviveTheFile)
{
    INIFILE ini(path("C.INI"));
    const QString secret = QString::fromUtf8("!Kennwört 42~");
    ini.WRITESTRINGCRYPT("Login", "Kennwort", secret);
    // The plain getter returns what is stored, which must not be the readable text.
    EXPECT_NE(ini.GETSTRING("Login", "Kennwort"), secret);
    EXPECT_EQ(ini.GETSTRINGCRYPT("Login", "Kennwort"), secret);
    // Scrambling never yields a blank, so the reader's trimming cannot hurt it.
    for (int i = 0; i < 300; ++i) {
        // The text grows from 1 to 300 characters, so its last character tests every position in
        // turn. The exclamation mark is the character directly after the blank in the code table.
        const QString scrambled = CRYPT(QString(i + 1, QChar('!')));
        EXPECT_NE(scrambled.back(), QChar(' '));
        EXPECT_NE(scrambled.front(), QChar(' '));
    }
}

TEST(Psz2ArrayTest, WalksToTheFirstEmptyText)
{
    // The zeros are appended as QChar because a C string literal would end at the first of them.
    const QChar z(0);
    EXPECT_EQ(PSZ2ARRAY(QString("a") + z + "bc" + z + z), QStringList({"a", "bc"}));
    // The b stands behind an empty text, which ends the list, and must not be read.
    EXPECT_EQ(PSZ2ARRAY(QString("a") + z + z + "b" + z + z), QStringList({"a"}));
    EXPECT_TRUE(PSZ2ARRAY(QString(z)).isEmpty());
    EXPECT_TRUE(PSZ2ARRAY(QString()).isEmpty());
    EXPECT_EQ(PSZ2ARRAY("ohne Ende"), QStringList({"ohne Ende"}));
}

TEST_F(IniReadTest, FailedWritesAreVisibleToTheCaller)
{
    INIFILE ini(path("fehlt/x.ini"));
    EXPECT_TRUE(ini.lastWriteOk());
    ini.WRITESTRING("A", "b", "c");
    EXPECT_FALSE(ini.lastWriteOk());
    EXPECT_TRUE(ini.lastError().contains("kann nicht geschrieben werden")) << ini.lastError().toStdString();
    // The state belongs to the latest write: a line break in the value is refused, and the valid
    // write after it clears both the flag and the error text.
    INIFILE good(path("x.ini"));
    good.WRITESTRING("A", "b", "c\nd");
    EXPECT_FALSE(good.lastWriteOk());
    good.WRITESTRING("A", "b", "c");
    EXPECT_TRUE(good.lastWriteOk());
    EXPECT_TRUE(good.lastError().isEmpty());
}

TEST(SettingsFilesTest, UnsetObjectsReadDefaultsAndRefuseWrites)
{
    INIFILESPEC &ini = MITGLIEDINI();
    EXPECT_EQ(&ini, &MITGLIEDINI());
    EXPECT_EQ(ini.GETINT("Runtime", "Debug"), 0);
    EXPECT_EQ(WININI().GETSTRING("windows", "device"), "");
    // A write is tried only while the shared object has no path. If one was set earlier in the
    // same process, the test would otherwise change that file.
    if (ini.FULLPATH().isEmpty()) {
        ini.WRITESTRING("Runtime", "Debug", "1");
        EXPECT_FALSE(ini.lastWriteOk());
        EXPECT_FALSE(ini.lastError().isEmpty());
    }
}

} // namespace
