// Tables whose header marks another code page than Windows-1252: their texts read in that
// code page, and they take no writes, since ours would be Windows-1252 bytes in them. A
// table without a mark is read and written as Windows-1252, like our own.
#include "platform/dbf/dbserver.h"
#include "platform/dbf/engine/codepages.h"
#include "support/paths.h"
#include "tablehelpers.h"

using namespace dbftest;

namespace {

// Makes small tables and gives them any code page mark, so most cases need no file from another
// program.
class CodePageTest : public DataDir
{
protected:
    // A table of one text and one memo field holding `bytes`, marked with `mark`.
    std::string tableOf(const std::string &name, uint8_t mark, const std::string &bytes)
    {
        const std::string file = path(name);
        EXPECT_TRUE(dbf::Table::create(file, {{"NAME", 'C', 20, 0}, {"NOTIZ", 'M', 10, 0}}).isOk());
        {
            // The inner block closes the table before its header is patched.
            auto t = dbf::Table::open(file);
            EXPECT_TRUE(t.isOk());
            std::string rec = (*t)->blankRecord();
            EXPECT_TRUE((*t)->encode(0, bytes, rec).isOk());
            // putMemo() works on the record buffer too, so it has to come before append() writes
            // that buffer.
            EXPECT_TRUE((*t)->putMemo(1, bytes, rec).isOk());
            EXPECT_TRUE((*t)->append(rec).isOk());
        }
        // The text is stored first and the mark patched in afterwards as a single header byte,
        // since a table with a foreign mark takes no writes.
        corruptAt(file, dbf::format::kOffCodePage, std::string(1, char(mark)));
        return file;
    }
};

TEST_F(CodePageTest, ATableReadsInItsCodePageAndOneWeCannotWriteTakesNoWrites)
{
    // Each row gives the mark, the raw bytes, the text they must read as and whether the table
    // takes writes. The mark alone decides the reading: byte E8 is и under 0xC9, č under 0xC8 and
    // θ under 0xCB.
    const struct
    {
        uint8_t mark;
        const char *bytes;
        const char16_t *text;
        bool writable;
    } cases[] = {
        {0xC9, "\xCF\xF0\xE8\xE2\xE5\xF2", u"Привет", false}, // Windows-1251
        {0xC8, "\x8A\xB9\xE8", u"Šąč", false},                // Windows-1250
        {0xCA, "\xF0\xDD", u"ğİ", false},                     // Windows-1254
        {0xCB, "\xC1\xE8", u"Αθ", false},                     // Windows-1253
        {0x7D, "\xE0\xFA", u"את", false},                     // Windows-1255
        {0x7E, "\xC7\xE1", u"ال", false},                     // Windows-1256
        {0x01, "\x81\xE1\xC4", u"üß─", false},                // DOS 437
        {0x02, "\x81\xE1\xD1", u"üßÐ", false},                // DOS 850
        {0x64, "\xE4", u"ä", false},                          // DOS 852, not known: read as Windows-1252, not written
        {0x03, "\xE4\x80", u"ä€", true},                      // Windows-1252
        {0x57, "\xE4\x80", u"ä€", true},
        {0x00, "\xE4\x80", u"ä€", true}, // no mark
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.mark));
        // The mark prints as a decimal number, so 0xC9 gives cp201.dbf and each row has a file of
        // its own.
        const std::string file = tableOf("cp" + std::to_string(c.mark) + ".dbf", c.mark, c.bytes);
        // Taken before the server opens the table, so a byte changed by opening or closing it
        // counts as a write too.
        const std::string before = readFile(file);
        // Cuts the four characters of .dbf to reach the memo file of the same name.
        const std::string memoBefore = readFile(file.substr(0, file.size() - 4) + ".fpt");
        {
            // The server is destroyed at the end of this block, so whatever it might write on
            // closing is there when the files are compared.
            DBSERVER s(QString::fromStdString(file));
            ASSERT_TRUE(s.USED()) << s.ERRORMESSAGE().toStdString();
            const QString expected = QString::fromUtf16(c.text);
            // The text field is padded to 20 characters and needs trimming; the memo keeps its own
            // length and is compared as it is.
            EXPECT_EQ(s.FIELDGET(rt::Value(QStringLiteral("NAME"))).toString().trimmed(), expected);
            EXPECT_EQ(s.FIELDGET(rt::Value(QStringLiteral("NOTIZ"))).toString(), expected);
            EXPECT_EQ(s.READONLY(), !c.writable);
            EXPECT_EQ(dbf::writesCodePage(c.mark), c.writable);
            if (c.writable) {
                EXPECT_TRUE(s.readOnlyMessage().isEmpty());
                // Also skips the byte comparison at the end of the loop, which is made for the
                // refused tables only.
                continue;
            }
            EXPECT_TRUE(s.readOnlyMessage().contains(QStringLiteral("nur zum Lesen geöffnet")))
                << s.readOnlyMessage().toStdString();
            // A refusal shows differently by call: FIELDPUT returns nil, APPEND and DELETE return
            // false. The status checked after them is the one left once all three were tried.
            EXPECT_TRUE(s.FIELDPUT(rt::Value(QStringLiteral("NAME")), rt::Value(QStringLiteral("Neu"))).isNil());
            EXPECT_FALSE(s.APPEND());
            EXPECT_FALSE(s.DELETE());
            EXPECT_EQ(s.STATUS().code(), dbf::Code::ReadOnly);
        }
        EXPECT_EQ(readFile(file), before);
        EXPECT_EQ(readFile(file.substr(0, file.size() - 4) + ".fpt"), memoBefore);
    }
}

TEST_F(CodePageTest, TheRefusalNamesTheCodePage)
{
    const std::string file = tableOf("kyrillisch.dbf", 0xC9, "\xCF\xF0\xE8\xE2\xE5\xF2");
    DBSERVER s(QString::fromStdString(file));
    ASSERT_TRUE(s.USED());
    // Compared word for word, as the user reads it. The mark 0xC9 appears as code page number
    // 1251, and the file by its name without the directory.
    EXPECT_EQ(s.readOnlyMessage(),
              QStringLiteral("Die Tabelle kyrillisch.dbf ist in der Codepage 1251 gespeichert, in der das Programm "
                             "nicht schreiben kann. Sie wurde nur zum Lesen geöffnet; Änderungen werden nicht "
                             "gespeichert."));
    const std::string unknown = tableOf("mitteleuropa.dbf", 0x64, "x");
    DBSERVER t(QString::fromStdString(unknown));
    ASSERT_TRUE(t.USED());
    // For a mark without a known code page the message gives the mark itself in hex.
    EXPECT_TRUE(t.readOnlyMessage().contains(QStringLiteral("Codepage mit der Kennung 0x64")))
        << t.readOnlyMessage().toStdString();
}

// A Visual FoxPro table of another program, marked Windows-1251.
TEST_F(CodePageTest, ACyrillicTableOfAnotherProgramReadsRight)
{
    QUENDEL_REQUIRE_FIXTURE(fixture, "xbase/dbase/cp1251.dbf");
    const std::string copy = path("cp1251.dbf");
    // Works on a copy, so the fixture stays as it is whatever the server does to the file.
    writeFile(copy, readFile(fixture.toStdString()));
    DBSERVER s(QString::fromStdString(copy));
    ASSERT_TRUE(s.USED()) << s.ERRORMESSAGE().toStdString();
    EXPECT_TRUE(s.READONLY());
    QStringList names;
    // EOF_() is asked before each read, so the loop ends there even if SKIP() answered true.
    for (bool more = s.GOTOP(); more && !s.EOF_(); more = s.SKIP())
        names << s.FIELDGET(rt::Value(QStringLiteral("NAME"))).toString().trimmed();
    // The whole list is compared, so a missing, extra or misplaced record fails the test just as a
    // wrongly read letter does.
    EXPECT_EQ(names, (QStringList{QStringLiteral("амбулаторно-поликлиническое"), QStringLiteral("больничное"),
                                  QStringLiteral("НИИ"), QStringLiteral("образовательное медицинское учреждение")}));
}

} // namespace
