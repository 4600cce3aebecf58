// The grid over the table server's own index orders (CDX tags): an order switch, a scoped
// search told with NOTIFY(3), and a selective relation to a child in a descending order.
#include "support/gridtesthelpers.h"

namespace {

using namespace gridtest;

class CdxGridTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mpath = makeTable(dir.path(), "Mitglied.dbf",
                          {{"NAME", 'C', 20, 0}, {"ORT", 'C', 20, 0}, {"LFD_NR_PER", 'N', 10, 0}},
                          {{std::string("Meier"), std::string("Bonn"), rt::Decimal(1)},
                           {std::string("Schulz"), std::string("Aachen"), rt::Decimal(2)},
                           {std::string("mein"), std::string("Essen"), rt::Decimal(3)},
                           {std::string("Albers"), std::string("Koeln"), rt::Decimal(4)},
                           {std::string("Meister"), std::string("Aachen"), rt::Decimal(5)}});
        bpath = makeTable(dir.path(), "Beitrag.dbf", {{"LFD_NR_PER", 'N', 10, 0}, {"BEITJAHR", 'C', 4, 0}},
                          {{rt::Decimal(1), std::string("2021")},
                           {rt::Decimal(5), std::string("2021")},
                           {rt::Decimal(1), std::string("2022")},
                           {rt::Decimal(1), std::string("2023")}});
        members = std::make_shared<DBSERVER>(QString::fromStdString(mpath));
        ASSERT_TRUE(members->CREATEORDER(QStringLiteral("MiOrt"), {}, QStringLiteral("Upper(Ort)+Upper(Name)")));
        ASSERT_TRUE(members->CREATEORDER(QStringLiteral("Miname"), {}, QStringLiteral("Upper(Name)")));
        EXPECT_TRUE(members->GOTOP());
        window.browser->widget()->resize(400, 300);
        ASSERT_TRUE(window.browser->USE(members, {}, {"NAME", "ORT"}));
    }
    std::vector<long long> shown(BBROWSER &g)
    {
        processEvents();
        std::vector<long long> r;
        for (int i = 0; i < g.visibleRowCount(); ++i)
            r.push_back(g.rowRecno(i));
        return r;
    }

    QTemporaryDir dir;
    std::string mpath, bpath;
    std::shared_ptr<DBSERVER> members;
    GridWindow window;
};

TEST_F(CdxGridTest, OrderSwitchAndScopedSearch)
{
    EXPECT_EQ(shown(*window.browser), (std::vector<long long>{4, 1, 3, 5, 2}));
    window.browser->clickRow(1); // Meier
    ASSERT_TRUE(members->SETORDER(rt::Value("MiOrt")));
    window.browser->REFRESH();
    EXPECT_EQ(shown(*window.browser), (std::vector<long long>{5, 2, 1, 3, 4}));
    EXPECT_EQ(members->RECNO(), 1);

    ASSERT_TRUE(members->SETORDER(rt::Value("Miname")));
    members->SUSPENDNOTIFICATION();
    const bool found = members->SEEK(rt::Value("MEI"), rt::Value(true));
    members->RESETNOTIFICATION();
    ASSERT_TRUE(found);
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
    bookings->ORDERDESCEND({}, {}, rt::Value(true));
    GridWindow child;
    ASSERT_TRUE(child.browser->USE(bookings, {}, {"BEITJAHR"}));
    ASSERT_TRUE(members->SETSELECTIVERELATION(rt::ObjectRef(bookings), rt::Value("LFD_NR_PER")));

    window.browser->clickRow(1); // Meier, member 1
    EXPECT_EQ(shown(*child.browser), (std::vector<long long>{4, 3, 1}));
    window.browser->clickRow(3); // Meister, member 5
    EXPECT_EQ(shown(*child.browser), (std::vector<long long>{2}));
    window.browser->clickRow(0); // Albers, no bookings
    EXPECT_EQ(shown(*child.browser), std::vector<long long>{});
}

} // namespace
