// The grid over the table server's own index orders (CDX tags): an order switch, a scoped
// search told with NOTIFY(3), and a selective relation to a child in a descending order.
#include "support/gridtesthelpers.h"

namespace {

using namespace gridtest;

// Members table and grid shared by the two fixture tests; the bookings table is only written here,
// and the test that needs it opens it itself.
class CdxGridTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Record number and LFD_NR_PER agree, so expected rows can be read as member numbers. The
        // lower-case "mein" sorts between Meier and Meister only because the order keys are
        // upper-cased.
        mpath = makeTable(dir.path(), "Mitglied.dbf",
                          {{"NAME", 'C', 20, 0}, {"ORT", 'C', 20, 0}, {"LFD_NR_PER", 'N', 10, 0}},
                          {{std::string("Meier"), std::string("Bonn"), rt::Decimal(1)},
                           {std::string("Schulz"), std::string("Aachen"), rt::Decimal(2)},
                           {std::string("mein"), std::string("Essen"), rt::Decimal(3)},
                           {std::string("Albers"), std::string("Koeln"), rt::Decimal(4)},
                           {std::string("Meister"), std::string("Aachen"), rt::Decimal(5)}});
        // Member 1 owns records 1, 3 and 4, member 5 owns record 2, and the others have no
        // bookings.
        bpath = makeTable(dir.path(), "Beitrag.dbf", {{"LFD_NR_PER", 'N', 10, 0}, {"BEITJAHR", 'C', 4, 0}},
                          {{rt::Decimal(1), std::string("2021")},
                           {rt::Decimal(5), std::string("2021")},
                           {rt::Decimal(1), std::string("2022")},
                           {rt::Decimal(1), std::string("2023")}});
        members = std::make_shared<DBSERVER>(QString::fromStdString(mpath));
        ASSERT_TRUE(members->CREATEORDER(QStringLiteral("MiOrt"), {}, QStringLiteral("Upper(Ort)+Upper(Name)")));
        // Created last, and the order in force when the grid opens: the first expectation below is
        // by name.
        ASSERT_TRUE(members->CREATEORDER(QStringLiteral("Miname"), {}, QStringLiteral("Upper(Name)")));
        EXPECT_TRUE(members->GOTOP());
        window.browser->widget()->resize(400, 300);
        ASSERT_TRUE(window.browser->USE(members, {}, {"NAME", "ORT"}));
    }
    std::vector<long long> shown(BBROWSER &g)
    {
        // Pending events run first, so the rows read are those the grid has settled on.
        processEvents();
        std::vector<long long> r;
        for (int i = 0; i < g.visibleRowCount(); ++i)
            r.push_back(g.rowRecno(i));
        return r;
    }

    // Declared first and so destroyed last: the window and the server are gone before the
    // directory is removed.
    QTemporaryDir dir;
    std::string mpath, bpath;
    std::shared_ptr<DBSERVER> members;
    GridWindow window;
};

TEST_F(CdxGridTest, OrderSwitchAndScopedSearch)
{
    EXPECT_EQ(shown(*window.browser), (std::vector<long long>{4, 1, 3, 5, 2}));
    window.browser->clickRow(1); // Meier
    // Keys now start with the town: AACHEN MEISTER 5, AACHEN SCHULZ 2, BONN MEIER 1, ESSEN MEIN 3,
    // KOELN ALBERS 4. The switch must leave the record pointer on Meier.
    ASSERT_TRUE(members->SETORDER(rt::Value("MiOrt")));
    window.browser->REFRESH();
    EXPECT_EQ(shown(*window.browser), (std::vector<long long>{5, 2, 1, 3, 4}));
    EXPECT_EQ(members->RECNO(), 1);

    ASSERT_TRUE(members->SETORDER(rt::Value("Miname")));
    // The seek runs suspended so that the grid does not react to the new position before the scope
    // is set.
    members->SUSPENDNOTIFICATION();
    const bool found = members->SEEK(rt::Value("MEI"), rt::Value(true));
    members->RESETNOTIFICATION();
    ASSERT_TRUE(found);
    // The same partial key serves as both bounds and admits the keys that begin with it: MEIER,
    // MEIN and MEISTER, records 1, 3 and 5.
    members->ORDERSCOPE(0, rt::Value("MEI"));
    members->ORDERSCOPE(1, rt::Value("MEI"));
    members->NOTIFY(dbf::notify::kRecordChange);
    EXPECT_EQ(shown(*window.browser), (std::vector<long long>{1, 3, 5}));
    EXPECT_EQ(window.browser->CURRENTRECNO(), 1);
}

TEST_F(CdxGridTest, SelectiveRelationWithADescendingChild)
{
    auto bookings = std::make_shared<DBSERVER>(QString::fromStdString(bpath));
    ASSERT_TRUE(bookings->CREATEORDER(QStringLiteral("Beitper"), {}, QStringLiteral("LFD_NR_PER")));
    // With the order reversed, bookings that share a key also come out in reverse record order,
    // hence 4, 3, 1 for member 1.
    bookings->ORDERDESCEND({}, {}, rt::Value(true));
    GridWindow child;
    ASSERT_TRUE(child.browser->USE(bookings, {}, {"BEITJAHR"}));
    // The child's controlling order must be on the related value, here LFD_NR_PER, for the
    // relation to pick out one member's bookings.
    ASSERT_TRUE(members->SETSELECTIVERELATION(rt::ObjectRef(bookings), rt::Value("LFD_NR_PER")));

    window.browser->clickRow(1); // Meier, member 1
    EXPECT_EQ(shown(*child.browser), (std::vector<long long>{4, 3, 1}));
    window.browser->clickRow(3); // Meister, member 5
    EXPECT_EQ(shown(*child.browser), (std::vector<long long>{2}));
    // A parent without bookings must empty the child grid rather than leave the previous member's
    // rows standing.
    window.browser->clickRow(0); // Albers, no bookings
    EXPECT_EQ(shown(*child.browser), std::vector<long long>{});
}

} // namespace

// A grid opened on a record deep inside a large order puts the thumb first where the tree
// says (without counting the order) and, once the events ran, exactly where the record is.
TEST(CdxGridThumb, EstimatedFirstThenExactWhereTheCursorIs)
{
    QTemporaryDir dir;
    std::vector<std::vector<dbf::FieldValue>> records;
    // 7919 and 6000 have no common factor, so the remainders 0 to 5999 each occur once and the
    // names are unique. Record 1 gets N01919 and record 2 N03838, which keeps record order far
    // from key order.
    for (int i = 1; i <= 6000; ++i)
        records.push_back(
            {QStringLiteral("N%1").arg((i * 7919) % 6000, 5, 10, QLatin1Char('0')).toStdString(), rt::Decimal(i)});
    const std::string path =
        makeTable(dir.path(), "Mitglied.dbf", {{"NAME", 'C', 20, 0}, {"LFD_NR_PER", 'N', 10, 0}}, records);
    struct Case
    {
        const char *what;
        bool descending;
        const char *scope; // both bounds; empty: none
        const char *name;  // the record to open on
    };
    // The records lie about 0.75, 0.75 and, within the 1000 keys of the scope, 0.70 of the way
    // along. A thumb left at either end would therefore fail.
    const Case cases[] = {
        {"ascending", false, "", "N04500"},
        {"descending", true, "", "N01500"},
        {"scoped", false, "N03", "N03700"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto server = std::make_shared<DBSERVER>(QString::fromStdString(path));
        ASSERT_TRUE(server->CREATEORDER(QStringLiteral("Miname"), {}, QStringLiteral("Upper(Name)")));
        if (c.descending)
            server->ORDERDESCEND({}, {}, rt::Value(true));
        if (*c.scope) {
            server->ORDERSCOPE(0, rt::Value(c.scope));
            server->ORDERSCOPE(1, rt::Value(c.scope));
        }
        // Positioned after direction and scope are set, and before the grid opens, so the grid has
        // to place its thumb for a record in mid-order.
        ASSERT_TRUE(server->SEEK(rt::Value(c.name)));
        // Reopened, so nothing is counted yet.
        GridWindow window;
        window.browser->widget()->resize(400, 300);
        ASSERT_TRUE(window.browser->USE(server, {}, {"NAME"}));
        // If the count were already known here, the first thumb position would prove nothing about
        // the estimate.
        EXPECT_FALSE(server->orderKeyCountKnown());
        window.browser->REFRESH();
        // Must be read before the events run, because they replace the estimate with the exact
        // place.
        const double estimated = window.browser->scrollFraction();
        processEvents();
        ASSERT_TRUE(server->orderKeyCountKnown());
        // Asked after the check above, so it was the event loop and not these calls that made the
        // count known.
        const long long no = server->ORDERKEYNO(), count = server->ORDERKEYCOUNT();
        // The first key maps to 0 and the last to 1. Key number 4501 of 6000, for example, gives
        // 4500 / 5999, about 0.750.
        const double exact = double(no - 1) / double(count - 1);
        // The tolerance of 0.05 allows the estimate to be off by about 300 keys in the unscoped
        // order.
        EXPECT_NEAR(estimated, exact, 0.05);
        EXPECT_DOUBLE_EQ(window.browser->scrollFraction(), exact);
        EXPECT_FALSE(window.browser->scrollFraction() == 0.0 || window.browser->scrollFraction() == 1.0);
    }
}
