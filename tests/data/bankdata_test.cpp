// The banking rules for QString callers: the typed-IBAN check every form applies, the
// cashier code of bank debit and the BIC look-up in a real bank table.
#include "data/bankdata.h"

#include "core/globalstore.h"
#include "data/referencetables.h"
#include "platform/dbf/engine/table.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Checks the bank rules in two layers. The first tests call plain functions on typed text: what is
// reported as a problem, and what form is stored. The later ones look up a BIC in real tables
// inside a temporary directory, which the fixture announces through the global DBF before a table
// is opened. One set of look-ups runs over two layouts of the directory, so that both must give
// the same answers.
TEST(BankData, TypedIbanCheckIsTheOneRuleOfEveryForm)
{
    // Nothing typed, blanks only and the placeholder DEXXXXXXXXXX count as no problem. Small
    // letters and blanks between the groups are accepted as well.
    for (const char *fine : {"", "   ", "DEXXXXXXXXXX", "DE89370400440532013000", "de89370400440532013000",
                             " DE89 3704 0044 0532 0130 00 ", "AT611904300234573201"})
        EXPECT_EQ(data::ibanInputProblem(QString::fromLatin1(fine)), QString()) << fine;
    // In turn: a last digit that no longer fits the check digits, a German IBAN with 12 instead of
    // 22 characters, and a country code that begins with a digit. The message quotes the text as
    // typed.
    for (const char *bad : {"DE89370400440532013001", "DE5212345678", "1E671234567890123"})
        EXPECT_EQ(data::ibanInputProblem(QString::fromLatin1(bad)),
                  QStringLiteral("Die IBAN „%1“ ist nicht gültig. Bitte die IBAN prüfen.").arg(QLatin1String(bad)))
            << bad;
    // A digit of another script is no IBAN digit, nor does it fold onto an ASCII one.
    EXPECT_FALSE(data::ibanInputProblem(QStringLiteral("DE8937040044053201300") + QChar(0xFF10)).isEmpty());
    // A bank code with a digit of another script gives noIban() instead of an IBAN built from part
    // of it.
    EXPECT_EQ(data::germanIban(QStringLiteral("3704004") + QChar(0x0664), QStringLiteral("532013000")), data::noIban());
    // Blanks and hyphens are dropped and the nine digits of the account are filled up to ten:
    // DE89, 37040044, 0532013000.
    EXPECT_EQ(data::germanIban(QStringLiteral(" 37040044"), QStringLiteral("53-2013000")),
              QStringLiteral("DE89370400440532013000"));
}

// What a form stores of a typed IBAN, BIC and account number: the form the runs take.
TEST(BankData, TypedBankDataIsStoredAsTheRunsTakeIt)
{
    // Blanks are removed and letters raised, also inside the text; the placeholder and an empty
    // field stay as they are.
    const std::pair<const char *, const char *> ibans[] = {
        {"de89370400440532013000", "DE89370400440532013000"},
        {"DE89 3704 0044 0532 0130 00", "DE89370400440532013000"},
        {" at61 1904 3002 3457 3201 ", "AT611904300234573201"},
        {"DEXXXXXXXXXX", "DEXXXXXXXXXX"},
        {"", ""},
    };
    for (const auto &[typed, stored] : ibans)
        EXPECT_EQ(data::ibanAsStored(QString::fromLatin1(typed)), QString::fromLatin1(stored)) << typed;
    EXPECT_EQ(data::bicAsStored(QStringLiteral(" cobadeffxxx ")), QStringLiteral("COBADEFFXXX"));

    // Blanks and hyphens go, but a leading zero stays. A text made only of them becomes empty.
    const std::pair<const char *, const char *> accounts[] = {
        {"532-013 000", "532013000"},
        {" 53 20 13 00 0 ", "532013000"},
        {"0532013000", "0532013000"},
        {"12-34-56-78-90", "1234567890"},
        {" - ", ""},
        {"1234/56", "1234/56"}, // not an account: as typed
    };
    // All of these also pass the input check, even "1234/56", which is stored unchanged.
    for (const auto &[typed, stored] : accounts) {
        EXPECT_EQ(data::accountAsStored(QString::fromLatin1(typed)), QString::fromLatin1(stored)) << typed;
        EXPECT_EQ(data::accountInputProblem(QString::fromLatin1(typed)), QString()) << typed;
    }
    // Digits are counted without separators: 53201300012 has 11, one more than allowed. The
    // message still shows the typed form.
    EXPECT_EQ(data::accountInputProblem(QStringLiteral("532-013 000 12")),
              QStringLiteral("Die Kontonummer „532-013 000 12“ hat 11 Ziffern; eine Kontonummer hat höchstens 10 "
                             "Ziffern. Bitte die Kontonummer prüfen."));
    EXPECT_FALSE(data::accountInputProblem(QStringLiteral("DE89370400440532013000")).isEmpty());
}

// Blanks around the code are ignored, but a blank inside it or a further letter makes it another
// code.
TEST(BankData, CashierCodeBlaInAnyCaseMeansBankDebit)
{
    for (const char *code : {"BLA", "bla", " Bla ", "BLA  "})
        EXPECT_TRUE(data::paysByBankDebit(QString::fromLatin1(code))) << code;
    for (const char *code : {"", "BL", "BLAU", "K01", "B LA"})
        EXPECT_FALSE(data::paysByBankDebit(QString::fromLatin1(code))) << code;
}

// Gives each test its own directory. QTemporaryDir deletes it with the fixture, so TearDown takes
// the path out of the global again.
class BankBicTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Must be set before a BANKEN or BLZ is constructed, since these get no path from the
        // test.
        SETGLOBAL(rt::Symbol("DBF"), rt::Value(m_dir.path() + QLatin1Char('/')));
    }
    void TearDown() override { SETGLOBAL(rt::Symbol("DBF"), rt::Value(QString())); }
    // Opens and closes a server of its own for each record, so the record is in the file when the
    // test opens the table to read. A failed ASSERT leaves only this helper, not the calling test.
    void addBank(const char *blz, const char *bic)
    {
        BANKEN s;
        ASSERT_TRUE(s.APPEND());
        ASSERT_FALSE(s.FIELDPUT(rt::Value(rt::Symbol("BLZ")), rt::Value(QString::fromLatin1(blz))).isNil());
        ASSERT_FALSE(s.FIELDPUT(rt::Value(rt::Symbol("BIC")), rt::Value(QString::fromLatin1(bic))).isNil());
        ASSERT_TRUE(s.COMMIT());
        EXPECT_TRUE(s.CLOSE());
    }
    QTemporaryDir m_dir;
};

TEST_F(BankBicTest, FirstBankWithTheCodeInRecordOrderGivesTheBic)
{
    // The order of these calls is the record order. 37040044 comes twice, and the earlier record
    // has to win.
    addBank("50010517", "INGDDEFFXXX");
    addBank("37040044", "COBADEFFXXX");
    addBank("37040044", "SECONDXXXXX");
    addBank("", "EMPTYCODEXX");
    BANKEN banks;
    EXPECT_EQ(data::bicForBankCode(banks, QStringLiteral("37040044")), QStringLiteral("COBADEFFXXX"));
    EXPECT_EQ(data::bicForBankCode(banks, QStringLiteral("50010517")), QStringLiteral("INGDDEFFXXX"));
    // Seven digits that begin a stored code are no match; the whole code is compared.
    EXPECT_EQ(data::bicForBankCode(banks, QStringLiteral("3704004")), std::nullopt);
    EXPECT_EQ(data::bicForBankCode(banks, QStringLiteral("12345678")), std::nullopt);
    // A member without bank code does not take the BIC of a bank without one.
    EXPECT_EQ(data::bicForBankCode(banks, QStringLiteral("        ")), std::nullopt);
    EXPECT_TRUE(banks.CLOSE());
}

// The directory BLZ004 through the order on the numeric bank code, and a directory whose BIC
// column is named BIC1 and has no bag, walked in record order: the same answers.
class BicDirectoryTest : public BankBicTest
{
protected:
    // The column name is a parameter because the two directory layouts differ in it. A column that
    // is missing would give nil from FIELDPUT and stop here.
    void addEntry(DBSERVER &s, const char *bicColumn, const char *blz, const char *bic)
    {
        ASSERT_TRUE(s.APPEND());
        ASSERT_FALSE(s.FIELDPUT(rt::Value(rt::Symbol("BLZ")), rt::Value(QString::fromLatin1(blz))).isNil());
        ASSERT_FALSE(s.FIELDPUT(rt::Value(rt::Symbol(bicColumn)), rt::Value(QString::fromLatin1(bic))).isNil());
        ASSERT_TRUE(s.COMMIT());
    }
    // The entries are not in numeric order, so the index and the record order differ. "01234567"
    // and "1234567 " have the same value 1234567.
    void fill(DBSERVER &s, const char *bicColumn)
    {
        addEntry(s, bicColumn, "50010517", "INGDDEFFXXX");
        addEntry(s, bicColumn, "01234567", "FIRSTDEFXXX");
        addEntry(s, bicColumn, "1234567 ", "SECONDDEFXX"); // same value, later in every order
        addEntry(s, bicColumn, "37040044", "            ");
        addEntry(s, bicColumn, "76026000", "HYVEDEMM");
    }
    void expectLookups(DBSERVER &s)
    {
        // An unknown code yields nothing and is turned into noBic(), while a known code with a
        // blank BIC yields an empty text. The two must stay distinct, as 37040044 and 12345678
        // show.
        const std::pair<const char *, const char *> cases[] = {
            {"50010517", "INGDDEFFXXX"},
            {"01234567", "FIRSTDEFXXX"}, // the first of two entries with the value
            {"1234567 ", "FIRSTDEFXXX"}, // leading zero and trailing blank: the same value
            {"37040044", ""},            // a blank BIC stays blank
            {" 76026000", "HYVEDEMM"},
            {"12345678", "XXXXXXXX"}, // unknown
            {"99999999", "XXXXXXXX"}, // beyond the last entry
            {"", "XXXXXXXX"},
        };
        const data::BicDirectory directory = data::BicDirectory::read(s);
        EXPECT_EQ(directory.problem(), QString());
        // Counts all five records, the second one with an equal value and the one with a blank BIC
        // included.
        EXPECT_EQ(directory.entries(), 5);
        for (const auto &[blz, bic] : cases)
            EXPECT_EQ(directory.bicOf(QString::fromLatin1(blz)).value_or(data::noBic()), QString::fromLatin1(bic))
                << blz;
    }
};

TEST_F(BicDirectoryTest, SeeksTheNumericBankCodeOrder)
{
    BLZ directory;
    ASSERT_TRUE(directory.USED());
    fill(directory, "BIC");
    // VAL makes the key a number, so codes that differ only in a leading zero or trailing blank
    // meet at one key. The name is checked next to make sure this order is the active one.
    ASSERT_TRUE(directory.CREATEINDEX(QStringLiteral("BLZ004"), QStringLiteral("BLZ"), QStringLiteral("VAL(BLZ)")));
    ASSERT_EQ(directory.ORDERNAME().toUpper(), QStringLiteral("BLZ"));
    expectLookups(directory);
    EXPECT_TRUE(directory.CLOSE());
}

TEST_F(BicDirectoryTest, ReadsTheBic1ColumnOfAnOlderDirectory)
{
    std::vector<dbf::TableField> fields = {
        {"ANGELEGT", 'D', 8, 0}, {"KASSE", 'C', 27, 0}, {"BLZ", 'C', 8, 0},  {"BIC1", 'C', 12, 0},
        {"STRASSE", 'C', 25, 0}, {"PLZ", 'C', 5, 0},    {"ORT", 'C', 30, 0},
    };
    // Created before BLZ is constructed, so the server opens this table with its own columns. No
    // index is made here.
    ASSERT_TRUE(dbf::Table::create(m_dir.filePath(QStringLiteral("BLZ004.dbf")).toStdString(), fields).isOk());
    BLZ directory;
    ASSERT_TRUE(directory.USED());
    fill(directory, "BIC1");
    expectLookups(directory);
    EXPECT_TRUE(directory.CLOSE());
}

// A directory the BIC run cannot use whole says why; it then knows no bank code at all.
TEST_F(BicDirectoryTest, ADirectoryWithoutBankCodesOrBicsIsRefused)
{
    // Builds a fresh directory, reads it and returns the reported problem. The server is closed
    // before the look-up, so the answer comes from what was read, and the file can be removed for
    // the next case.
    const auto problemOf = [&](const std::vector<dbf::TableField> &fields,
                               const std::vector<std::pair<const char *, const char *>> &entries) {
        const QString path = m_dir.filePath(QStringLiteral("BLZ004.dbf"));
        QFile::remove(path);
        // An index left over from an earlier case would not belong to the new table.
        QFile::remove(m_dir.filePath(QStringLiteral("BLZ004.cdx")));
        EXPECT_TRUE(dbf::Table::create(path.toStdString(), fields).isOk());
        BLZ s;
        EXPECT_TRUE(s.USED());
        for (const auto &[blz, bic] : entries)
            addEntry(s, "BIC", blz, bic);
        const data::BicDirectory directory = data::BicDirectory::read(s);
        EXPECT_TRUE(s.CLOSE());
        // In the case where 37040044 is stored with a blank BIC, an accepted directory would
        // answer an empty text. Here nothing comes back, because the directory is refused as a
        // whole.
        EXPECT_EQ(directory.bicOf(QStringLiteral("37040044")), std::nullopt);
        return directory.problem();
    };
    const std::vector<dbf::TableField> good = {{"BLZ", 'C', 8, 0}, {"BIC", 'C', 11, 0}};
    EXPECT_EQ(problemOf(good, {}), QStringLiteral("Das Bankleitzahlenverzeichnis enthält keine Bankleitzahlen."));
    // An empty code and one without digits do not count as bank codes, although both rows have a
    // BIC.
    EXPECT_EQ(problemOf(good, {{"", "COBADEFFXXX"}, {"abc", "COBADEFFXXX"}}),
              QStringLiteral("Das Bankleitzahlenverzeichnis enthält keine Bankleitzahlen."));
    EXPECT_EQ(problemOf(good, {{"37040044", ""}, {"50010517", "   "}}),
              QStringLiteral("Das Bankleitzahlenverzeichnis enthält keine BIC."));
    // The cases with a missing column pass no entries, since addEntry writes to BLZ and BIC and
    // would fail on them.
    EXPECT_EQ(problemOf({{"BANK", 'C', 8, 0}, {"BIC", 'C', 11, 0}}, {}),
              QStringLiteral("Das Bankleitzahlenverzeichnis hat keine Spalte BLZ."));
    EXPECT_EQ(problemOf({{"BLZ", 'C', 8, 0}, {"SWIFT", 'C', 11, 0}}, {}),
              QStringLiteral("Das Bankleitzahlenverzeichnis hat keine Spalte BIC."));
}

} // namespace
