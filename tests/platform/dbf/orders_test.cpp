// Orders of DBSERVER over the CDX engine: opening a table with its bag, order selection,
// ORDERINFO, seek, scopes, direction, relations, building with progress and cancel, and a
// random run of writes and moves against a model of the order.
#include "orders_support.h"

#include "platform/runtime/cp1252.h"

#include <QFile>

#include <algorithm>
#include <filesystem>
#include <random>

using namespace dbftest;
using namespace orderstest;

namespace {

// Each test starts from a fresh, empty table of its own. The bag has the same stem beside it, so a
// server that opens the table later picks it up unasked.
class OrdersTest : public DataDir
{
protected:
    // A fatal failure here makes the framework skip the test body, so no test runs against a table
    // that could not be created.
    void SetUp() override
    {
        // The settings come before the table and the servers, so everything in a test is created
        // and keyed under the same ones.
        rt::applyGermanDefaults();
        ASSERT_TRUE(dbf::Table::create(table(), personFields()));
    }
    // Whatever bag a test leaves behind reads the same through index_dump.
    void TearDown() override
    {
        // Some tests end without a bag, such as one whose builds were all cancelled; there is
        // nothing to compare then.
        if (std::filesystem::exists(bag()))
            indexdump::expectAgrees(bag(), table(), true);
    }
    std::string table() const { return path("Mitglied.dbf"); }
    std::string bag() const { return path("Mitglied.cdx"); }
    QString qtable() const { return QString::fromStdString(table()); }

    // Appends one record, writes it and releases it, so on return its keys are in the open orders
    // and no change is pending. In a fresh table the n-th call makes record n, which the expected
    // record numbers rely on. An assertion that fails here ends only this helper, not the calling
    // test. Leaving out the date stores an empty one.
    static void add(DBSERVER &s, const QString &name, long long nr, rt::Date dat = {}, const QString &vorname = {})
    {
        ASSERT_TRUE(s.APPEND()) << s.STATUS().toString();
        ASSERT_FALSE(s.FIELDPUT("NAME", name).isNil()) << s.STATUS().toString();
        ASSERT_FALSE(s.FIELDPUT("VORNAME", vorname).isNil());
        ASSERT_FALSE(s.FIELDPUT("NR", rt::Decimal(nr)).isNil());
        ASSERT_FALSE(s.FIELDPUT("DAT", dat).isNil());
        // COMMIT comes before UNLOCK: the record is written while it is still held, so another
        // server cannot lock it half filled.
        ASSERT_TRUE(s.COMMIT()) << s.STATUS().toString();
        ASSERT_TRUE(s.UNLOCK());
    }
    // The three tags of these tests, in creation order.
    static void createTags(DBSERVER &s)
    {
        // The creation order fixes the numbers 1, 2 and 3 that SETORDER and ORDERINFO take. As
        // each new order becomes the controlling one, MiDat controls on return, and a test that
        // needs another order has to select it.
        ASSERT_TRUE(s.CREATEORDER("Miname", "Mitglied", "Upper(Name)+Upper(Vorname)")) << s.STATUS().toString();
        ASSERT_TRUE(s.CREATEORDER("MiNr", "Mitglied", "Nr")) << s.STATUS().toString();
        ASSERT_TRUE(s.CREATEORDER("MiDat", "Mitglied", "Dat")) << s.STATUS().toString();
    }
    // A character field comes back padded to its width of 20, so the blanks go before a comparison
    // with a plain name.
    QString name(DBSERVER &s) { return s.FIELDGET("NAME").toString().trimmed(); }
};

TEST_F(OrdersTest, ABagBuiltThroughTheServerOpensWithTheTableFirstTagControlling)
{
    {
        // The inner block closes this server before the file is looked at, so the flag and the
        // second server's orders come from disk and not from a live object.
        DBSERVER s(qtable());
        ASSERT_TRUE(s.USED());
        add(s, "Zander", 3);
        add(s, "abel", 1);
        add(s, "Meier", 2);
        createTags(s);
        EXPECT_EQ(s.ORDERNAME(), "MIDAT"); // a new order is the controlling one
    }
    // The production flag is set in the header of the table.
    EXPECT_EQ(readFile(table())[28] & 0x01, 0x01);

    // Found without case by the table's name.
    QFile::rename(QString::fromStdString(bag()), QString::fromStdString(path("MITGLIED.CDX")));
    DBSERVER s(qtable());
    ASSERT_TRUE(s.USED()) << s.STATUS().toString();
    EXPECT_TRUE(s.STATUS().isOk()) << s.STATUS().toString();
    EXPECT_EQ(s.INDEXORD(), 1);
    EXPECT_EQ(s.ORDERNAME(), "MINAME");
    EXPECT_EQ(name(s), "abel"); // the new server stands on the first record of the first tag
    // By upper-case key the order is ABEL (record 2), MEIER (3), ZANDER (1). Compared without
    // Upper, the small "abel" would come last.
    EXPECT_EQ(walkForward(s), (std::vector<long long>{2, 3, 1}));

    // SETINDEX of the bag already open leaves the order list as it is.
    EXPECT_TRUE(s.SETINDEX("Mitglied"));
    // Still three orders: opening the same bag twice must not list its tags again, which would
    // make six.
    EXPECT_EQ(s.ORDERINFO(9).toNumber().toLongLong(), 3);
}

TEST_F(OrdersTest, OrderSelectionByNameWithoutCaseOrNumberAndUnknownNamesKeepTheOrder)
{
    DBSERVER s(qtable());
    add(s, "Zander", 1);
    add(s, "Abel", 3);
    add(s, "Meier", 2);
    createTags(s);
    // Record 3 is neither the first nor the last in any of the orders, so a selection that moved
    // to an end would show in RECNO.
    ASSERT_TRUE(s.GOTO(3));
    // The rows build on each other: a refused order expects the name set by the last accepted row.
    // "KUTOUR" and the empty text keep MINR, and number 7 keeps the MINAME that number 1 selected.
    // Reordering rows changes what they must expect.
    struct Case
    {
        rt::Value order;
        bool accepted;
        QString controlling;
    } cases[] = {
        {QStringLiteral("miname"), true, "MINAME"},
        {QStringLiteral("MINR"), true, "MINR"},
        {QStringLiteral("KUTOUR"), false, "MINR"},
        {QStringLiteral(""), false, "MINR"},
        {rt::Value(1), true, "MINAME"},
        {rt::Value(7), false, "MINAME"},
        {rt::Symbol("MiDat"), true, "MIDAT"},
        {QStringLiteral(" MiNr "), true, "MINR"},
        {rt::Value(0), true, ""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(s.SETORDER(c.order), c.accepted) << c.order.toString().toStdString();
        EXPECT_EQ(s.ORDERNAME(), c.controlling) << c.order.toString().toStdString();
        EXPECT_EQ(s.RECNO(), 3); // the current record stays
    }
    ASSERT_TRUE(s.SETORDER(QStringLiteral("MiNr")));
    // The Nr values of records 1, 2 and 3 are 1, 3 and 2, so by number the records run 1, 3, 2.
    EXPECT_EQ(walkForward(s), (std::vector<long long>{1, 3, 2}));
    ASSERT_TRUE(s.SETORDER(0));
    EXPECT_EQ(walkForward(s), (std::vector<long long>{1, 2, 3}));
    // Late-bound, as windows reach it.
    EXPECT_TRUE(s.send(rt::Symbol("SETORDER"), {QStringLiteral("MiName")}).toLogic());
    EXPECT_EQ(s.ORDERNAME(), "MINAME");
}

TEST_F(OrdersTest, OrderInfoTellsNameKeyBagAndCounts)
{
    DBSERVER s(qtable());
    EXPECT_EQ(s.ORDERINFO(8).toString(), ".cdx"); // before any bag
    EXPECT_EQ(s.ORDERINFO(5).toString(), "");
    for (int i = 0; i < 5; ++i)
        add(s, QStringLiteral("N%1").arg(i), i);
    // The condition stays in force for later builds. It is cleared again before Miname is created,
    // or that order would leave out the same records.
    ASSERT_TRUE(s.SETORDERCONDITION({QStringLiteral("Nr > 1")}));
    // An empty bag name means the table's own bag: the next order names Mitglied.cdx outright and
    // becomes number 2 in the same list.
    ASSERT_TRUE(s.CREATEORDER("MiNr", "", "Nr")) << s.STATUS().toString();
    ASSERT_TRUE(s.SETORDERCONDITION({}));
    ASSERT_TRUE(s.CREATEORDER("Miname", "Mitglied.cdx", "Upper(Name)"));
    // The first argument picks the fact and the second the order, by number or by name. An unknown
    // name gives an empty text, not an error.
    EXPECT_EQ(s.ORDERINFO(5, 1).toString(), "MINR");
    EXPECT_EQ(s.ORDERINFO(2, 1).toString(), "Nr");
    EXPECT_EQ(s.ORDERINFO(1, 1).toString(), "Nr > 1");
    EXPECT_EQ(s.ORDERINFO(6, QStringLiteral("miname")).toNumber().toLongLong(), 2);
    EXPECT_EQ(s.ORDERINFO(7).toString(), "Mitglied.cdx");
    EXPECT_EQ(s.ORDERINFO(8).toString(), ".cdx");
    EXPECT_EQ(s.ORDERINFO(9).toNumber().toLongLong(), 2);
    EXPECT_EQ(s.ORDERINFO(5, QStringLiteral("Unbekannt")).toString(), "");
    ASSERT_TRUE(s.SETORDER(1));
    // Nr runs from 0 to 4 over records 1 to 5, so "Nr > 1" keeps records 3, 4 and 5.
    EXPECT_EQ(s.ORDERKEYCOUNT(), 3); // the FOR clause leaves two out
    EXPECT_EQ(walkForward(s), (std::vector<long long>{3, 4, 5}));
    ASSERT_TRUE(s.GOTO(4));
    // Record 4 is the second of 3, 4, 5: the key number is the place in the order, not the record
    // number.
    EXPECT_EQ(s.ORDERKEYNO(), 2);
    EXPECT_EQ(s.ORDERINFO(26).toNumber().toLongLong(), 3);
    // Without a controlling order both calls fall back to the table: five records, and record 4 at
    // place 4.
    ASSERT_TRUE(s.SETORDER(0));
    EXPECT_EQ(s.ORDERKEYCOUNT(), 5);
    EXPECT_EQ(s.ORDERKEYNO(), 4);
}

// A record whose key fields are changed but not yet written still stands where its stored
// entry is: ORDERKEYNO finds that place, whether the change moves the key or leaves the
// record outside the FOR clause, and the place after COMMIT follows the new key.
TEST_F(OrdersTest, KeyNumberOfARecordWithAPendingKeyChangeIsItsStoredPlace)
{
    // Each row changes one field of record 4 and names the place it takes once written.
    const struct
    {
        const char *what;
        const char *field;
        rt::Value value;
        long long committed; // its place after COMMIT, 0: outside the order
    } cases[] = {
        {"key moved", "NAME", rt::Value(QStringLiteral("A")), 1},
        {"FOR clause left", "NR", rt::Value(rt::Decimal(0)), 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // COMMIT of the previous row changed both data and keys, so each row begins with a new
        // table and no bag. The bag has to go along with the table, or its keys would point at
        // records that no longer exist.
        std::filesystem::remove(table());
        std::filesystem::remove(bag());
        ASSERT_TRUE(dbf::Table::create(table(), personFields()));
        {
            DBSERVER s(qtable());
            // The records are N0 to N4 with Nr 2 to 6, so all five pass "Nr > 1" and record n
            // stands at place n.
            for (int i = 0; i < 5; ++i)
                add(s, QStringLiteral("N%1").arg(i), i + 2);
            ASSERT_TRUE(s.SETORDERCONDITION({QStringLiteral("Nr > 1")}));
            ASSERT_TRUE(s.CREATEORDER("Miname", "", "Upper(Name)")) << s.STATUS().toString();
        }
        // A second server opens the finished bag, so the FOR clause it applies on writing is the
        // one stored with the tag, not a condition left over from the build.
        DBSERVER s(qtable());
        ASSERT_TRUE(s.GOTO(4));
        ASSERT_TRUE(s.RLOCK());
        ASSERT_FALSE(s.FIELDPUT(c.field, c.value).isNil()) << s.STATUS().toString();
        // The stored key is still N3, the fourth, although the buffer already holds "A" or a Nr of
        // 0. Computing the key from the buffer would look for an entry that is not there.
        EXPECT_EQ(s.ORDERKEYNO(), 4);
        ASSERT_TRUE(s.COMMIT()) << s.STATUS().toString();
        // Once written, "A" sorts before N0 and gives place 1. Nr 0 fails the FOR clause, so that
        // record has no place and the result is 0.
        EXPECT_EQ(s.ORDERKEYNO(), c.committed);
        ASSERT_TRUE(s.UNLOCK());
    }
}

TEST_F(OrdersTest, SeekFindsPrefixesNumbersAndDatesAndSoftSeekStandsOnTheNextKey)
{
    DBSERVER s(qtable());
    add(s, "Meier", 10, rt::Date::fromYmd(1960, 5, 1), "Anna");    // 1
    add(s, "Müller", 30, rt::Date::fromYmd(1970, 1, 1), "Karl");   // 2
    add(s, "Abel", 20, rt::Date::fromYmd(1950, 3, 3), "Zora");     // 3
    add(s, "Meier", 40, rt::Date::fromYmd(1980, 12, 24), "Bernd"); // 4
    add(s, "Otto", 50, {}, "");                                    // 5, deleted below
    add(s, "Müller", 60, {}, "Anna");                              // 6, deleted below: before Karl
    createTags(s);
    // Deleting leaves the keys in the tags, so a seek has to step over them. The deleted Anna
    // sorts before Karl and Otto is the last name, which covers a hit behind a deleted key and one
    // with nothing behind it.
    for (long long r : {5, 6}) {
        ASSERT_TRUE(s.GOTO(r));
        ASSERT_TRUE(s.DELETE());
    }
    // Each row is one seek in one order. The name fills 20 places of the Miname key, so the first
    // name starts at place 21: "MEIER" padded to 20 plus "BERND" finds record 4, while
    // "MEIERBERND" finds nothing. A soft seek that lands on a later key still reports not found,
    // as with 25 in MiNr, which stands on the 30 of record 2.
    struct Case
    {
        const char *order;
        rt::Value key;
        rt::Value soft;
        bool found;
        long long recno; // 0: past the end
    } cases[] = {
        {"Miname", QStringLiteral("MEIER"), false, true, 1},
        {"Miname", QStringLiteral("MEIER").leftJustified(20) + QStringLiteral("BERND"), false, true, 4},
        {"Miname", QStringLiteral("MEIERBERND"), false, false, 0},
        {"Miname", QStringLiteral("ME"), false, true, 1},
        {"Miname", QStringLiteral("MÜ"), false, true, 2}, // past the deleted Anna, still a hit
        {"Miname", QStringLiteral("MÜLLER"), true, true, 2},
        {"Miname", QStringLiteral("meier"), false, false, 0}, // keys are upper case; no soft seek
        {"Miname", QStringLiteral("N"), true, false, 0},      // the next key is the deleted Otto: hidden
        {"Miname", QStringLiteral("B"), true, false, 1},
        {"Miname", QStringLiteral("Z"), true, false, 0},
        {"Miname", QStringLiteral("OTTO"), false, false, 0},   // only a deleted record has it
        {"Miname", QStringLiteral("M"), rt::Value(), true, 1}, // NIL: the run-time setting
        {"MiNr", rt::Decimal(30), false, true, 2},
        {"MiNr", rt::Decimal(25), false, false, 0},
        {"MiNr", rt::Decimal(25), true, false, 2},
        {"MiNr", QStringLiteral("20"), false, true, 3}, // a text on a numeric tag counts as Val()
        {"MiDat", rt::Date::fromYmd(1970, 1, 1), false, true, 2},
        {"MiDat", rt::Date::fromYmd(1975, 1, 1), true, false, 4},
        {"MiDat", rt::Date(), false, false, 0}, // the empty date is only Otto's
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.order) + " " + c.key.toString().toStdString());
        // The order is selected anew for every row, so rows may be added or moved freely.
        ASSERT_TRUE(s.SETORDER(QString::fromLatin1(c.order)));
        EXPECT_EQ(s.SEEK(c.key, c.soft), c.found);
        // FOUND must repeat what SEEK returned, also when a soft seek came to rest on a record.
        EXPECT_EQ(s.FOUND(), c.found);
        // At the end of the file no record is current, so for these rows only EOF is checked and
        // not a record number.
        if (c.recno == 0) {
            EXPECT_TRUE(s.EOF_());
        } else {
            EXPECT_FALSE(s.EOF_());
            EXPECT_EQ(s.RECNO(), c.recno);
        }
    }
    // A key of the wrong type is refused, not guessed.
    ASSERT_TRUE(s.SETORDER(QStringLiteral("MiDat")));
    EXPECT_FALSE(s.SEEK(QStringLiteral("01.01.1970")));
    // The status tells a refused key from one that was merely not found; SEEK returns false in
    // both cases.
    EXPECT_EQ(s.STATUS().code(), dbf::Code::InvalidArgument);
    // Record order has nothing to seek in.
    ASSERT_TRUE(s.SETORDER(0));
    EXPECT_FALSE(s.SEEK(QStringLiteral("MEIER")));
}

TEST_F(OrdersTest, ScopesAndDescendingKeepMovesAndSeeksInside)
{
    DBSERVER s(qtable());
    // In key order these are Abel 4, Bach 1, Beck 6, Becker 2, Berg 3, Braun 5, Zorn 7. All
    // expected walks below are slices of this row or of its reverse.
    const char *names[] = {"Bach", "Becker", "Berg", "Abel", "Braun", "Beck", "Zorn"};
    for (int i = 0; i < 7; ++i)
        add(s, names[i], i + 1);
    ASSERT_TRUE(s.CREATEORDER("Miname", "", "Upper(Name)"));
    // Setting a scope returns the one it replaces, here NIL as none was set. The bounds compare as
    // prefixes, so "BE" as both top and bottom covers Beck, Becker and Berg.
    ASSERT_TRUE(s.ORDERSCOPE(0, QStringLiteral("BE")).isNil());
    ASSERT_TRUE(s.ORDERSCOPE(1, QStringLiteral("BE")).isNil());
    EXPECT_EQ(walkForward(s), (std::vector<long long>{6, 2, 3}));
    EXPECT_EQ(walkBackward(s), (std::vector<long long>{6, 2, 3}));
    EXPECT_EQ(s.ORDERKEYCOUNT(), 3);
    EXPECT_FALSE(s.SEEK(QStringLiteral("BR"), false)); // outside the scope
    EXPECT_TRUE(s.SEEK(QStringLiteral("BERG")));
    EXPECT_EQ(s.RECNO(), 3);
    // SKIP past the scope's end stands at EOF; SKIP -1 from there returns to its last key.
    ASSERT_TRUE(s.SKIP(1));
    EXPECT_TRUE(s.EOF_());
    ASSERT_TRUE(s.SKIP(-1));
    EXPECT_EQ(s.RECNO(), 3);

    // Descending: equal-direction walk reversed, scope kept.
    EXPECT_FALSE(s.ORDERDESCEND({}, {}, true));
    EXPECT_TRUE(s.ORDERDESCEND());
    // Called without a value, ORDERSCOPE returns the old bound and clears it. These two lines
    // therefore both check that the scope outlived the change of direction and remove it, which is
    // why the next walk shows all seven records.
    ASSERT_TRUE(s.ORDERSCOPE(0).toString() == "BE");
    ASSERT_TRUE(s.ORDERSCOPE(1).toString() == "BE");
    EXPECT_EQ(walkForward(s), (std::vector<long long>{7, 5, 3, 2, 6, 1, 4}));
    // In a descending order the top is the higher key: from "BR" down to "BA" gives Braun, Berg,
    // Becker, Beck, Bach. The same bounds in an ascending order would enclose nothing.
    ASSERT_TRUE(s.ORDERSCOPE(0, QStringLiteral("BR")).isNil());
    ASSERT_TRUE(s.ORDERSCOPE(1, QStringLiteral("BA")).isNil());
    EXPECT_EQ(walkForward(s), (std::vector<long long>{5, 3, 2, 6, 1}));
    ASSERT_TRUE(s.ORDERDESCEND({}, {}, false));
    ASSERT_EQ(s.ORDERSCOPE(0).toString(), "BR");
    ASSERT_EQ(s.ORDERSCOPE(1).toString(), "BA");
    EXPECT_EQ(walkForward(s), (std::vector<long long>{4, 1, 6, 2, 3, 5, 7}));
}

TEST_F(OrdersTest, SkipsFromARecordOutsideTheOrderGoOnFromItsKey)
{
    DBSERVER s(qtable());
    const char *names[] = {"Bach", "Dorn", "Abel", "Cramer", "Ebert"};
    for (int i = 0; i < 5; ++i)
        add(s, names[i], i + 1);
    // Record 4 has no entry in the order but can still be reached with GOTO, which is the starting
    // point of the first two cases.
    ASSERT_TRUE(s.SETORDERCONDITION({QStringLiteral("Nr <> 4")})); // Cramer is not in the order
    ASSERT_TRUE(s.CREATEORDER("Miname", "", "Upper(Name)"));
    ASSERT_TRUE(s.SETORDERCONDITION({}));
    EXPECT_EQ(walkForward(s), (std::vector<long long>{3, 1, 2, 5}));
    // Each row sets a scope, goes to a record and skips once. With the scope from "A" to "B", Dorn
    // lies behind the last entry: forward runs to the end, back lands on Bach, record 1.
    struct Case
    {
        long long from;
        rt::Value top, bottom;
        long long skip, to; // 0: past the end
    } cases[] = {
        {4, {}, {}, 1, 2}, // Cramer sorts between Bach and Dorn
        {4, {}, {}, -1, 1},
        {2, QStringLiteral("A"), QStringLiteral("B"), 1, 0}, // Dorn lies after the scope
        {2, QStringLiteral("A"), QStringLiteral("B"), -1, 1},
        {3, QStringLiteral("C"), QStringLiteral("E"), 1, 2}, // Abel lies before it
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " " + std::to_string(c.skip));
        // Both bounds are set before the GOTO in every row, so none keeps a bound from the row
        // before.
        s.ORDERSCOPE(0, c.top);
        s.ORDERSCOPE(1, c.bottom);
        ASSERT_TRUE(s.GOTO(c.from));
        ASSERT_TRUE(s.SKIP(c.skip));
        if (c.to == 0)
            EXPECT_TRUE(s.EOF_());
        else
            EXPECT_EQ(s.RECNO(), c.to);
    }
    // A changed key of the current record: the next skip goes on from the new key.
    s.ORDERSCOPE(0);
    s.ORDERSCOPE(1);
    // With Abel changed to Dachs the order reads Bach, Dachs, Dorn, Ebert. Going on from the old
    // key would lead to Bach, record 1, instead.
    ASSERT_TRUE(s.GOTO(3)); // Abel, first
    ASSERT_FALSE(s.FIELDPUT("NAME", QStringLiteral("Dachs")).isNil());
    ASSERT_TRUE(s.SKIP(1));
    EXPECT_EQ(s.RECNO(), 2); // Dorn follows Dachs
}

// The child is walked after each parent move without being touched in between, so what the walk
// sees comes only from the relation.
TEST_F(OrdersTest, SelectiveRelationScopesTheChildToTheParentsValue)
{
    const std::string child = path("Beitrag.dbf");
    ASSERT_TRUE(dbf::Table::create(child, {{"NR", 'N', 6, 0}, {"BETRAG", 'N', 8, 2}}));
    auto parent = std::make_shared<DBSERVER>(qtable());
    auto dues = std::make_shared<DBSERVER>(QString::fromStdString(child));
    add(*parent, "Abel", 2);
    add(*parent, "Bach", 1);
    add(*parent, "Cramer", 9);
    // These are the Nr values of child records 1 to 6: number 1 is in records 1, 3 and 6, number 2
    // in 2 and 5. Number 3 has no parent, and the parent's 9 has no child.
    for (int nr : {1, 2, 1, 3, 2, 1}) {
        ASSERT_TRUE(dues->APPEND());
        EXPECT_FALSE(dues->FIELDPUT("NR", rt::Decimal(nr)).isNil());
        ASSERT_TRUE(dues->UNLOCK());
    }
    ASSERT_TRUE(parent->CREATEORDER("Miname", "", "Upper(Name)"));
    // The child's controlling order is keyed on the field the relation passes, so the parent's
    // value can serve as its scope.
    ASSERT_TRUE(dues->CREATEORDER("Beitper", "", "Nr"));
    ASSERT_TRUE(parent->SETSELECTIVERELATION(dues, rt::Symbol("NR")));
    ASSERT_TRUE(parent->GOTOP()); // Abel, 2
    EXPECT_EQ(walkForward(*dues), (std::vector<long long>{2, 5}));
    ASSERT_TRUE(parent->SKIP(1)); // Bach, 1
    EXPECT_EQ(walkForward(*dues), (std::vector<long long>{1, 3, 6}));
    ASSERT_TRUE(parent->SKIP(1)); // Cramer, 9: nothing
    EXPECT_TRUE(dues->EOF_());
    ASSERT_TRUE(parent->SKIP(1)); // the parent past the end: so is the child
    EXPECT_TRUE(dues->EOF_());
    // An unknown field is refused with false.
    EXPECT_FALSE(parent->SETSELECTIVERELATION(dues, rt::Symbol("GIBTESNICHT")));
    dues.reset(); // a child that is gone is dropped, not called
    EXPECT_TRUE(parent->GOTOP());
}

TEST_F(OrdersTest, BuildProgressCountsEveryRecordAndACancelLeavesNoBag)
{
    DBSERVER s(qtable());
    // With names taken from i % 7 each key occurs seven or eight times, so the build also has many
    // equal keys to sort.
    for (int i = 0; i < 50; ++i)
        add(s, QStringLiteral("N%1").arg(i % 7), i);
    int steps = 0;
    // The callback returns false on its 20th call. A count of exactly 20 below shows that the
    // build stops there and does not ask again.
    s.setOrderProgress([&] { return ++steps < 20; });
    EXPECT_FALSE(s.CREATEORDER("Miname", "", "Upper(Name)"));
    EXPECT_EQ(steps, 20);
    EXPECT_FALSE(std::filesystem::exists(bag()));
    // A cancelled build must not leave the server on an order that was never finished.
    EXPECT_EQ(s.INDEXORD(), 0);
    for (const auto &e : std::filesystem::directory_iterator(dir())) // no temporary file left
        EXPECT_TRUE(e.path().extension() == ".dbf" || e.path().extension() == ".qjl") << e.path();
    steps = 0;
    // This one never cancels and only counts: two builds over 50 records make the 100 calls
    // expected below.
    s.setOrderProgress([&] { return ++steps > 0; });
    ASSERT_TRUE(s.CREATEORDER("Miname", "", "Upper(Name)"));
    ASSERT_TRUE(s.CREATEORDER("MiNr", "", "Nr"));
    EXPECT_EQ(steps, 100); // the condition holds for the following builds too
    // A cancelled replacement leaves the old tag.
    steps = 0;
    s.setOrderProgress([&] { return ++steps < 5; });
    EXPECT_FALSE(s.CREATEORDER("MiNr", "", "Upper(Name)"));
    // The replacement was to have the key "Upper(Name)"; still reading "Nr" proves that the old
    // tag is untouched.
    EXPECT_EQ(s.ORDERINFO(2, QStringLiteral("MiNr")).toString(), "Nr");
    // The block form of the library: the fifth argument of SETORDERCONDITION.
    int blockSteps = 0;
    const rt::Value block(
        rt::CodeBlock([&](const std::vector<rt::Value> &) -> rt::Value { return ++blockSteps < 10; }));
    // The earlier callback has used up its count and would refuse at its first call. Ten block
    // calls therefore also show that the block has taken its place.
    ASSERT_TRUE(s.SETORDERCONDITION({{}, {}, {}, {}, block}));
    EXPECT_FALSE(s.CREATEORDER("MiDat", "", "Dat"));
    EXPECT_EQ(blockSteps, 10);
}

TEST_F(OrdersTest, CreateIndexReplacesItsBagAndClearIndexReturnsToRecordOrder)
{
    DBSERVER s(qtable());
    add(s, "Bach", 2);
    add(s, "Abel", 1);
    createTags(s);
    // Unlike CREATEORDER, which adds a tag, this starts the bag afresh: the three tags are gone
    // and one remains, named after the file.
    ASSERT_TRUE(s.CREATEINDEX("Mitglied", "", "Upper(Vorname)+Upper(Name)")) << s.STATUS().toString();
    EXPECT_EQ(s.ORDERINFO(9).toNumber().toLongLong(), 1);
    EXPECT_EQ(s.ORDERNAME(), "MITGLIED");
    // A second file joins the open bags instead of replacing them, so the list grows to two and
    // the new order takes control.
    ASSERT_TRUE(s.CREATEINDEX(QString::fromStdString(path("Extra")), "", "Nr"));
    EXPECT_TRUE(std::filesystem::exists(path("Extra.cdx")));
    EXPECT_EQ(s.ORDERINFO(9).toNumber().toLongLong(), 2);
    EXPECT_EQ(s.ORDERNAME(), "EXTRA");
    EXPECT_EQ(walkForward(s), (std::vector<long long>{2, 1}));
    ASSERT_TRUE(s.CLEARINDEX());
    EXPECT_EQ(s.INDEXORD(), 0);
    // The new record has Nr 0, the lowest, so it belongs at the front of the Extra order, yet no
    // open bag takes its key.
    add(s, "Cramer", 0); // no longer maintained by this server: the bag is behind
    EXPECT_EQ(walkForward(s), (std::vector<long long>{1, 2, 3}));
    ASSERT_TRUE(s.SETINDEX("Extra"));
    EXPECT_EQ(s.ORDERNAME(), "EXTRA");
    // REINDEX reads the whole table again and so picks up record 3, which was added while the bag
    // was closed.
    ASSERT_TRUE(s.REINDEX());
    EXPECT_EQ(walkForward(s), (std::vector<long long>{3, 2, 1}));
}

TEST_F(OrdersTest, ZapAndPackRebuildTheOpenBags)
{
    DBSERVER s(qtable(), false);
    // Names fall from N9 to N0 while record numbers rise, so name order is the exact reverse of
    // record order and renumbering after PACK is easy to see.
    for (int i = 0; i < 10; ++i)
        add(s, QStringLiteral("N%1").arg(9 - i), i);
    createTags(s);
    for (long long r : {2, 5, 6}) {
        ASSERT_TRUE(s.GOTO(r));
        ASSERT_TRUE(s.DELETE());
    }
    // PACK removes records 2, 5 and 6 and moves the rest up to 1 to 7. Keys with the old numbers
    // would point at the wrong records, so the bags must be built again.
    ASSERT_TRUE(s.PACK()) << s.STATUS().toString();
    ASSERT_TRUE(s.SETORDER(QStringLiteral("MiName")));
    EXPECT_EQ(walkForward(s), (std::vector<long long>{7, 6, 5, 4, 3, 2, 1}));
    EXPECT_EQ(s.ORDERKEYCOUNT(), 7);
    ASSERT_TRUE(s.ZAP());
    EXPECT_TRUE(walkForward(s).empty());
    // After ZAP the orders are still open and still maintained: the new record gets number 1 and
    // appears in the walk at once.
    add(s, "Neu", 1);
    EXPECT_EQ(walkForward(s), (std::vector<long long>{1}));
}

// ---------------------------------------------------------------- random run against a model

struct ModelRecord
{
    std::string name; // as stored, ASCII
    int nr = 0;
    bool deleted = false;
};

// Plain reference for the server's order: it keeps no index but filters and sorts all records anew
// on each question, so an error cannot build up in it. It describes the controlling order only.
// Name bounds and number scope have separate fields, so each order keeps its own when the other is
// selected.
class Model
{
public:
    std::vector<ModelRecord> records; // record n at n-1
    int order = 1;                    // 1 name, 2 nr
    bool descending = false;
    // An empty bound means no limit on that side. Top is where a walk starts, so in a descending
    // order it is the higher key.
    std::string top, bottom; // name prefixes (order 1)
    bool hasNrScope = false;
    int nrScope = 0; // order 2: top = bottom

    // Builds what the Miname tag stores: upper case, padded to the field width of 20. "Ab" becomes
    // "AB" and 18 blanks. Record numbers start at 1; a 0 or one beyond the list would read outside
    // it.
    std::string key(int recno) const
    {
        std::string k = records[recno - 1].name;
        for (char &c : k)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        k.resize(20, ' ');
        return k;
    }
    // Says whether a record's key lies within the bounds; deletion is left to the caller.
    bool inScope(int recno) const
    {
        // Top and bottom hold the same number here, so the direction makes no difference.
        if (order == 2)
            return !hasNrScope || records[recno - 1].nr == nrScope;
        const std::string k = key(recno);
        // Only as many characters as the bound has are compared. A bottom of "BE" therefore still
        // takes in "BERG", which a full comparison would put behind it.
        auto cmp = [&](const std::string &b) { return k.compare(0, b.size(), b); };
        if (!descending)
            return (top.empty() || cmp(top) >= 0) && (bottom.empty() || cmp(bottom) <= 0);
        // Descending swaps the two tests while the bounds stay as set. A top of "A" with a bottom
        // of "M" holds several names ascending and none descending.
        return (top.empty() || cmp(top) <= 0) && (bottom.empty() || cmp(bottom) >= 0);
    }
    // The visible order; with deleted, every key of the order (what key numbers count).
    std::vector<long long> expected(bool withDeleted = false) const
    {
        std::vector<int> recs;
        for (int r = 1; r <= static_cast<int>(records.size()); ++r) {
            if ((withDeleted || !records[r - 1].deleted) && inScope(r))
                recs.push_back(r);
        }
        // Equal keys are ordered by record number, as in the bag. That also makes the result
        // unique, since names and numbers repeat often in the run.
        std::sort(recs.begin(), recs.end(), [&](int a, int b) {
            if (order == 2 && records[a - 1].nr != records[b - 1].nr)
                return records[a - 1].nr < records[b - 1].nr;
            if (order == 1 && key(a) != key(b))
                return key(a) < key(b);
            return a < b;
        });
        // Reversing the whole list turns the ties too: equal keys in records 2 and 5 come out as
        // 5, 2.
        if (descending)
            std::reverse(recs.begin(), recs.end());
        return {recs.begin(), recs.end()};
    }
};

TEST_F(OrdersTest, RandomWritesMovesAndScopesFollowTheModel)
{
    DBSERVER s(qtable());
    // Both orders are built on an empty table, so every key they hold later comes from single
    // writes and not from a sorted build.
    ASSERT_TRUE(s.CREATEORDER("Miname", "", "Upper(Name)"));
    ASSERT_TRUE(s.CREATEORDER("MiNr", "", "Nr"));
    Model m;
    // Direction of the order that is not controlling. With two orders one spare value is enough.
    bool otherDescending = false;
    // The fixed seed repeats the same steps on each run of the program, so the step number in a
    // failure message can be reached again.
    std::mt19937 rng(20261218);
    // The pool mixes letter case and holds names that are prefixes of others, such as Ab and Abel
    // or Be and Berg. Ten names over many records also give long runs of equal keys.
    const char *pool[] = {"Meier", "meyer", "Abel", "Zander", "Otto", "Ab", "Be", "Berg", "M", "Bach"};
    auto pick = [&] { return std::string(pool[rng() % std::size(pool)]); };
    // MiNr was created last and is controlling, while the model starts on the name order.
    ASSERT_TRUE(s.SETORDER(1));
    for (int step = 0; step < 400; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        const int n = static_cast<int>(m.records.size());
        const unsigned op = rng() % 10;
        // Three in ten steps append. The first steps do so whatever was drawn, so the branches
        // below never take a remainder by zero.
        if (op <= 2 || n < 3) {
            const ModelRecord r{pick(), static_cast<int>(rng() % 20), false};
            add(s, QString::fromStdString(r.name), r.nr);
            m.records.push_back(r);
        } else if (op == 3) {
            const int recno = 1 + static_cast<int>(rng() % n);
            ASSERT_TRUE(s.GOTO(recno));
            // The model changes at once while the server still holds the change in its buffer; any
            // later step has to cope with that.
            m.records[recno - 1].name = pick();
            m.records[recno - 1].nr = static_cast<int>(rng() % 20);
            ASSERT_FALSE(s.FIELDPUT("NAME", QString::fromStdString(m.records[recno - 1].name)).isNil());
            ASSERT_FALSE(s.FIELDPUT("NR", rt::Decimal(m.records[recno - 1].nr)).isNil());
            // The next move writes the buffer; the walk below starts there.
        } else if (op == 4) {
            const int recno = 1 + static_cast<int>(rng() % n);
            ASSERT_TRUE(s.GOTO(recno));
            // Two of three draws delete and one recalls. Deleting a deleted record or recalling a
            // live one changes nothing in the model and must change nothing in the order.
            const bool del = rng() % 3 != 0;
            ASSERT_TRUE(del ? s.DELETE() : s.RECALL());
            m.records[recno - 1].deleted = del;
        } else if (op == 5) {
            // Scope and direction belong to each order: the model keeps the other's aside.
            const int order = 1 + static_cast<int>(rng() % 2);
            ASSERT_TRUE(s.SETORDER(order));
            // Selecting the same order again must not swap, or the model would take on the other
            // order's direction.
            if (order != m.order) {
                std::swap(m.descending, otherDescending);
                m.order = order;
            }
        } else if (op == 6) {
            if (m.order == 1) {
                const unsigned kind = rng() % 4;
                // One letter, with an E after it half the time, gives bounds such as "M" or "ME".
                // Some match several names and some none.
                const std::string prefix = std::string(1, "ABMZO"[rng() % 5]) + (rng() % 2 ? "E" : "");
                if (kind == 0) {
                    s.ORDERSCOPE(0);
                    s.ORDERSCOPE(1);
                    m.top = m.bottom = "";
                } else if (kind == 1) {
                    s.ORDERSCOPE(0, QString::fromStdString(prefix));
                    s.ORDERSCOPE(1, QString::fromStdString(prefix));
                    m.top = m.bottom = prefix;
                } else if (kind == 2) {
                    // Only one bound changes here and the other stays from earlier steps, so the
                    // two may cross and leave nothing visible.
                    s.ORDERSCOPE(0, QString::fromStdString(prefix));
                    m.top = prefix;
                } else {
                    s.ORDERSCOPE(1, QString::fromStdString(prefix));
                    m.bottom = prefix;
                }
            } else if (rng() % 2) {
                m.hasNrScope = true;
                m.nrScope = static_cast<int>(rng() % 20);
                s.ORDERSCOPE(0, rt::Decimal(m.nrScope));
                s.ORDERSCOPE(1, rt::Decimal(m.nrScope));
            } else {
                m.hasNrScope = false;
                s.ORDERSCOPE(0);
                s.ORDERSCOPE(1);
            }
        } else if (op == 7) {
            // The bounds are kept on purpose: turning the direction changes what they enclose, and
            // the walks below check that straight away.
            m.descending = !m.descending;
            s.ORDERDESCEND({}, {}, m.descending);
        } else if (op == 8 && !m.descending) {
            // Soft seek against the model: the first entry at or after the key.
            const std::vector<long long> exp = m.expected();
            if (m.order == 1) {
                // One to three letters of a name from the pool; a shorter name such as "M" is
                // simply used whole.
                const std::string prefix =
                    rt::toAnsi(QString::fromStdString(pick()).toUpper()).substr(0, 1 + rng() % 3);
                const bool found = s.SEEK(QString::fromStdString(prefix), true);
                long long want = 0;
                bool wantFound = false;
                for (long long r : exp) {
                    if (m.key(static_cast<int>(r)).compare(0, prefix.size(), prefix) >= 0) {
                        want = r;
                        // The seek counts as found only if the entry it lands on begins with the
                        // prefix, not if it is merely the next one.
                        wantFound = m.key(static_cast<int>(r)).compare(0, prefix.size(), prefix) == 0;
                        break;
                    }
                }
                EXPECT_EQ(found, wantFound) << prefix;
                // Record numbers start at 1, so 0 can stand for the end of the order on both
                // sides.
                EXPECT_EQ(s.EOF_() ? 0 : s.RECNO(), want) << prefix;
            } else {
                // Stored numbers end at 19, so 20 and 21 are sure misses. This seek is not soft,
                // so a miss has to end at EOF.
                const int nr = static_cast<int>(rng() % 22);
                const bool found = s.SEEK(rt::Decimal(nr), false);
                long long want = 0;
                for (long long r : exp) {
                    // Among equal numbers the first in the order counts, which is the lowest
                    // record number as seeks run only in ascending orders.
                    if (m.records[r - 1].nr == nr) {
                        want = r;
                        break;
                    }
                }
                EXPECT_EQ(found, want != 0) << nr;
                EXPECT_EQ(s.EOF_() ? 0 : s.RECNO(), want) << nr;
            }
        } else {
            // A few skips from a random record in both directions.
            const std::vector<long long> exp = m.expected();
            // A narrow scope or many deletions can leave nothing visible, and there is no record
            // to start from then.
            if (!exp.empty()) {
                const long long at = static_cast<long long>(rng() % exp.size());
                ASSERT_TRUE(s.GOTO(exp[at]));
                // One to three rows forward or back.
                const long long steps = (1 + static_cast<long long>(rng() % 3)) * (rng() % 2 ? 1 : -1);
                ASSERT_TRUE(s.SKIP(steps));
                const long long to = at + steps;
                if (to >= static_cast<long long>(exp.size())) {
                    EXPECT_TRUE(s.EOF_());
                } else if (to < 0) {
                    // Skipping back beyond the first entry sets BOF but stays on that entry: from
                    // index 1 with -3 the target is -2, and the first record remains current.
                    EXPECT_TRUE(s.BOF());
                    EXPECT_EQ(s.RECNO(), exp.front());
                } else {
                    EXPECT_EQ(s.RECNO(), exp[to]);
                }
            }
        }
        // Full walks are costly, so they run on every fifth step, and after each draw of a scope
        // or direction change, where the whole visible set may differ.
        if (step % 5 == 0 || op == 6 || op == 7) {
            SCOPED_TRACE("op " + std::to_string(op) + " order " + std::to_string(m.order) + " desc " +
                         std::to_string(m.descending) + " top '" + m.top + "' bottom '" + m.bottom + "' nr " +
                         std::to_string(m.hasNrScope) + "/" + std::to_string(m.nrScope));
            const std::vector<long long> exp = m.expected();
            // Fatal on purpose: once server and model disagree, later steps would only repeat the
            // failure.
            ASSERT_EQ(walkForward(s), exp);
            ASSERT_EQ(walkBackward(s), exp);
            // Key numbers count deleted records' keys too; a walk asks them row by row.
            const std::vector<long long> all = m.expected(true);
            ASSERT_EQ(s.ORDERKEYCOUNT(), static_cast<long long>(all.size()));
            ASSERT_TRUE(s.GOTOP());
            // At most twelve rows are asked, which keeps the cost of a step bounded as the table
            // grows.
            for (int i = 0; i < 12 && !s.EOF_(); ++i) {
                const auto at = std::find(all.begin(), all.end(), s.RECNO());
                // The index counts from 0 and key numbers from 1. With three keys of which the
                // second is deleted, the two visible records have the numbers 1 and 3.
                ASSERT_EQ(s.ORDERKEYNO(), at - all.begin() + 1) << s.RECNO();
                ASSERT_TRUE(s.SKIP(1 + static_cast<long long>(rng() % 3)));
            }
        }
    }
    // Whatever the run did, a fresh reindex gives the same bag.
    ASSERT_TRUE(s.COMMIT());
    // Taken before REINDEX, this is the bag as the single writes left it. Equal dumps mean the
    // same tags with the same keys and record numbers in the same sequence, also for deleted
    // records and those outside a scope.
    const TagDump before = dumpBag(bag(), table());
    ASSERT_TRUE(s.REINDEX());
    EXPECT_EQ(dumpBag(bag(), table()), before);
}

} // namespace
