// Table classes with their index bags: the orders the catalogue declares, selected by tag
// name in any case or by number, and the position a freshly opened server stands on.
#include "data/tables.h"

#include "core/globalstore.h"
#include "data/tablecatalogue.h"
#include "platform/runtime/settings.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using rt::Symbol;
using rt::Value;

// FIELDGET and FIELDPUT take the field name as a symbol wrapped in a Value.
Value sym(const char *name)
{
    return Value(Symbol(name));
}

// Gives each test an empty directory of its own. The table classes find it through the global DBF,
// so the tests name classes and never pass a path to them.
class OrdersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        rt::applyGermanDefaults();
        // Must be set before a test opens its first table. The value ends with a slash.
        SETGLOBAL(Symbol("DBF"), Value(m_dir.path() + QLatin1Char('/')));
    }
    // The global outlives the fixture, so it is cleared before m_dir removes the directory it
    // points to.
    void TearDown() override { SETGLOBAL(Symbol("DBF"), Value(QString())); }

    // What the shell's registry does for a missing bag: every tag of the index list, in
    // order, into the table's bag. The bag the table was made with is removed first, so
    // the tags are built from the records.
    void buildBag(const char *className)
    {
        // Also makes the table when no add() ran before, as in the SPENDER and SPENDERHILF tests.
        auto server = data::createTableServer(className);
        ASSERT_TRUE(server && server->USED());
        // The path is read while the server is still open, and the server is closed before its bag
        // is removed. All tags of a table share one bag, so the first entry's name is enough.
        // Reopening does not bring the bag back, which the check below confirms.
        if (server->INDEXOPENED()) {
            const std::string bag = server->indexDirectory() + server->INDEXARRAY().front().bag;
            EXPECT_TRUE(server->CLOSE());
            ASSERT_TRUE(QFile::remove(QString::fromStdString(bag))) << bag;
            server = data::createTableServer(className);
            ASSERT_TRUE(server && server->USED());
        }
        ASSERT_FALSE(server->INDEXOPENED());
        // The sequence matters: the tags get their order numbers from it, and the tests select
        // orders by number.
        for (const data::IndexInfo &entry : server->INDEXARRAY())
            ASSERT_TRUE(server->CREATEORDER(QString::fromStdString(entry.tag),
                                            QString::fromStdString(server->indexDirectory() + entry.bag),
                                            QString::fromStdString(entry.keyText)))
                << className << " " << entry.tag << ": " << server->STATUS().toString();
        EXPECT_TRUE(server->CLOSE());
    }
    template <typename T> void add(std::initializer_list<std::pair<const char *, Value>> fields)
    {
        // Opens, appends one record and closes again, so the next opening finds it on disk. Fields
        // not named stay blank. A failed ASSERT leaves only this helper, not the test that called
        // it.
        T table;
        ASSERT_TRUE(table.APPEND());
        for (const auto &[name, value] : fields)
            ASSERT_FALSE(table.FIELDPUT(sym(name), value).isNil()) << name;
        ASSERT_TRUE(table.COMMIT());
        EXPECT_TRUE(table.UNLOCK());
        EXPECT_TRUE(table.CLOSE());
    }

    QTemporaryDir m_dir;
};

TEST_F(OrdersTest, MemberOrdersByNameAndNumber)
{
    // Zander goes in first so that record order and name order differ; opening on Albers then
    // proves that the first order is in control.
    add<MITGLIED>({{"NAME", Value("Zander")}, {"LFD_NR_PER", Value(1)}, {"BLZ", Value("30000000")}});
    add<MITGLIED>({{"NAME", Value("Albers")}, {"LFD_NR_PER", Value(2)}, {"BLZ", Value("10000000")}});
    buildBag("MITGLIED");

    MITGLIED m;
    EXPECT_TRUE(m.INDEXCHECKED());
    EXPECT_TRUE(m.INDEXOPENED());
    EXPECT_EQ(m.INDEXITEMS(), 0u);
    EXPECT_EQ(m.INDEXORD(), 1);
    EXPECT_EQ(m.FIELDGET(sym("NAME")).toString().trimmed(), QStringLiteral("Albers"))
        << "opens on the first record of the first order";
    // The value asked for with 9 equals the number of tags in the bag: 12 here and 10 for
    // SPENDERHILF.
    EXPECT_EQ(m.ORDERINFO(9).toNumber(), rt::Decimal(12));

    struct Case
    {
        Value order;
        int number;
    } cases[] = {
        {Value("MiName"), 1}, {Value("miblz"), 8}, {Value("MIPERNUM"), 10}, {Value(12), 12}, {Value("MiValNum"), 12}};
    for (const Case &c : cases) {
        ASSERT_TRUE(m.SETORDER(c.order)) << c.order.toString().toStdString();
        EXPECT_EQ(m.INDEXORD(), c.number) << c.order.toString().toStdString();
    }
    EXPECT_FALSE(m.SETORDER(Value("Spename"))) << "an unknown name changes nothing";
    // Still the order chosen by the last case above.
    EXPECT_EQ(m.INDEXORD(), 12);

    ASSERT_TRUE(m.SETORDER(Value("MiPerNum")));
    // The person number is a numeric key, so the search value is a number as well. It leads to
    // Zander, who comes second by name.
    EXPECT_TRUE(m.SEEK(Value(1)));
    EXPECT_EQ(m.FIELDGET(sym("NAME")).toString().trimmed(), QStringLiteral("Zander"));

    // The registry sends INDEXOPEN a second time; the orders stay as they are.
    m.INDEXOPEN();
    // Opening the same bag twice must not add its tags again, which would make 24.
    EXPECT_EQ(m.ORDERINFO(9).toNumber(), rt::Decimal(12));
}

TEST_F(OrdersTest, MembershipNumberByTextAndByValue)
{
    // The leading blanks in "  7" are part of the stored text and decide its place in the text
    // order.
    for (const char *number : {"100", "99", "abc", "  7"})
        add<MITGLIED>({{"MITNUMMER", Value(number)}});
    buildBag("MITGLIED");
    MITGLIED m;
    auto numbers = [&](const char *order) {
        EXPECT_TRUE(m.SETORDER(Value(order)));
        QStringList out;
        // After the last record the server stands one past LASTREC, so the record number ends the
        // loop even if SKIP still reports success.
        for (bool moved = m.GOTOP(); moved && m.RECNO() <= m.LASTREC(); moved = m.SKIP(1))
            out << m.FIELDGET(sym("MITNUMMER")).toString().trimmed();
        return out;
    };
    // A blank sorts before digits and digits before letters, and "100" comes before "99" because 1
    // is less than 9. By value the same records read 0, 7, 99, 100.
    EXPECT_EQ(numbers("MiNummer"), (QStringList{"7", "100", "99", "abc"})) << "by the stored text";
    EXPECT_EQ(numbers("MiValNum"), (QStringList{"abc", "7", "99", "100"})) << "by value, text without digits is 0";
}

TEST_F(OrdersTest, DonorBankCodeTagInAnyCase)
{
    // No record is added: the tags can be selected on an empty table too.
    buildBag("SPENDER");
    SPENDER s;
    for (const char *name : {"SpBlz", "SPBLZ", "Spblz"}) {
        ASSERT_TRUE(s.SETORDER(Value(name))) << name;
        EXPECT_EQ(s.INDEXORD(), 7) << name;
    }
    ASSERT_TRUE(s.SETORDER(Value(9)));
    // Compared in upper case, so the test does not depend on how the bag spells the tag.
    EXPECT_EQ(s.ORDERNAME().toUpper(), QStringLiteral("SPPERNUM"));
}

TEST_F(OrdersTest, BagNamedUnlikeTheFile)
{
    buildBag("SPENDERHILF");
    // The table file is SpendHil.dbf, so a bag looked for under the table's own name would not be
    // found.
    EXPECT_TRUE(QFile::exists(m_dir.filePath(QStringLiteral("SpenderHilf.cdx"))));
    SPENDERHILF work;
    EXPECT_TRUE(work.INDEXOPENED());
    EXPECT_EQ(work.INDEXORD(), 1);
    EXPECT_EQ(work.ORDERINFO(9).toNumber(), rt::Decimal(10));
    ASSERT_TRUE(work.SETORDER(Value("ShPerNum")));
    EXPECT_EQ(work.INDEXORD(), 8);
}

TEST_F(OrdersTest, BankCodeDirectoryByValue)
{
    // The key is VAL(BLZ), so the text "01234567" is indexed as the number 1234567 and its leading
    // zero plays no part in the search.
    add<BLZ>({{"BLZ", Value("01234567")}, {"BIC", Value("TESTDEFFXXX")}});
    buildBag("BLZ");
    BLZ directory;
    EXPECT_EQ(directory.INDEXORD(), 1) << "the only tag controls without SETORDER";
    EXPECT_TRUE(directory.SEEK(Value(1234567)));
    EXPECT_EQ(directory.FIELDGET(sym("BIC")).toString().trimmed(), QStringLiteral("TESTDEFFXXX"));
}

TEST_F(OrdersTest, BirthdayOrders)
{
    // Chosen so that the orders disagree with each other and with the order of entry: the earliest
    // day falls in the last month, and the oldest date is neither first nor last in the file.
    add<GEBLIST>({{"NAME", Value("Januar")}, {"DAT", Value(rt::Date::fromYmd(1990, 1, 2))}});
    add<GEBLIST>({{"NAME", Value("Dezember")}, {"DAT", Value(rt::Date::fromYmd(1950, 12, 1))}});
    add<GEBLIST>({{"NAME", Value("Schalttag")}, {"DAT", Value(rt::Date::fromYmd(1972, 2, 29))}});
    buildBag("GEBLIST");
    GEBLIST g;
    auto names = [&](const char *order) {
        EXPECT_TRUE(g.SETORDER(Value(order))) << order;
        QStringList out;
        for (bool moved = g.GOTOP(); moved && g.RECNO() <= g.LASTREC(); moved = g.SKIP(1))
            out << g.FIELDGET(sym("NAME")).toString().trimmed();
        return out;
    };
    // The keys are the first five characters of the date: "01.12", "02.01" and "29.02".
    EXPECT_EQ(names("GEBLIST3"), (QStringList{"Dezember", "Januar", "Schalttag"})) << "day before month";
    // Month times 100 plus day gives 102, 229 and 1201.
    EXPECT_EQ(names("GebList1"), (QStringList{"Januar", "Schalttag", "Dezember"})) << "month and day";
    EXPECT_EQ(names("Geblist2"), (QStringList{"Dezember", "Januar", "Schalttag"}));
    // The year decides first: 1950, 1972, 1990.
    EXPECT_EQ(names("GebList6"), (QStringList{"Dezember", "Schalttag", "Januar"})) << "whole date";
}

TEST_F(OrdersTest, ErasedBagReportsItsKeys)
{
    // Zander is record 1, so the last check can tell record order from name order, where Albers
    // would lead.
    add<MITGLIED>({{"NAME", Value("Zander")}});
    add<MITGLIED>({{"NAME", Value("Albers")}});
    buildBag("MITGLIED");
    ASSERT_TRUE(QFile::remove(m_dir.filePath(QStringLiteral("Mitglied.cdx"))));
    MITGLIED m;
    ASSERT_TRUE(m.USED()) << m.STATUS().toString();
    EXPECT_FALSE(m.INDEXCHECKED());
    EXPECT_FALSE(m.INDEXOPENED());
    EXPECT_EQ(m.INDEXITEMS(), 24u) << "12 tags x 2 records";
    // Order 0 means that no order is in control. The table can still be used and is read record by
    // record.
    EXPECT_EQ(m.INDEXORD(), 0);
    EXPECT_EQ(m.FIELDGET(sym("NAME")).toString().trimmed(), QStringLiteral("Zander")) << "record order";
}

TEST_F(OrdersTest, CounterWithoutBagWorksInRecordOrder)
{
    {
        // The inner block ends this server before its bag is removed. Only making the table writes
        // the bag; opening the existing table again leaves it missing, as the checks on sepa show.
        SEPANUM made;
        EXPECT_TRUE(made.INDEXOPENED()) << "made with its bag";
        EXPECT_TRUE(made.CLOSE());
    }
    ASSERT_TRUE(QFile::remove(m_dir.filePath(QStringLiteral("SepaNum.cdx"))));
    SEPANUM sepa;
    EXPECT_FALSE(sepa.INDEXCHECKED()) << "nothing builds the SEPA counter's bag";
    EXPECT_EQ(sepa.INDEXORD(), 0);
    EXPECT_EQ(sepa.RECNO(), 1);
}

} // namespace
