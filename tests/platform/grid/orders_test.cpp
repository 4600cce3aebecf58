// The grid follows whatever order the server's cursor has: a caption click that switches
// the order, an incremental search that narrows the rows with a scope and tells the grid
// once (NOTIFY 3 after a suspended seek), and two grids joined by a selective relation
// with a descending child order. The orders are in-memory cursors installed through the
// server's cursor seam, as an index order is.
#include "support/gridtesthelpers.h"

namespace {

using namespace gridtest;

std::vector<dbf::TableField> memberFields()
{
    return {{"NAME", 'C', 20, 0}, {"VORNAME", 'C', 20, 0}, {"ORT", 'C', 20, 0}, {"LFD_NR_PER", 'N', 10, 0}};
}

// Record numbers 1..8.
std::vector<Row> members()
{
    return {
        {std::string("Meier"), std::string("Anna"), std::string("Bonn"), rt::Decimal(1)},
        {std::string("Schulz"), std::string("Bernd"), std::string("Aachen"), rt::Decimal(2)},
        {std::string("mein"), std::string("Carla"), std::string("Essen"), rt::Decimal(3)},
        {std::string("Albers"), std::string("Dora"), std::string("Koeln"), rt::Decimal(4)},
        {std::string("Meister"), std::string("Emil"), std::string("Aachen"), rt::Decimal(5)},
        {std::string("Zander"), std::string("Frida"), std::string("Bonn"), rt::Decimal(6)},
        {std::string("Mai"), std::string("Gerd"), std::string("Dortmund"), rt::Decimal(7)},
        {std::string("Becker"), std::string("Hanna"), std::string("Essen"), rt::Decimal(8)},
    };
}

class OrdersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        path = makeTable(dir.path(), "Mitglied.dbf", memberFields(), members());
        server = std::make_shared<SortedServer>(path);
        ASSERT_TRUE(server->USED());
        server->SETORDER({"NAME", "VORNAME"});
        EXPECT_TRUE(server->GOTOP());
        window.browser->widget()->resize(400, 300); // room for every row
        ASSERT_TRUE(window.browser->USE(server, {}, {"NAME", "VORNAME", "ORT"}));
        window.browser->GETCOLUMN("NAME")->CAPTION(QStringLiteral("Nachname"));
        window.browser->GETCOLUMN("ORT")->CAPTION(QStringLiteral("Wohnort"));
        window.browser->ENABLECAPTIONCLICK(true);
    }
    std::vector<long long> shown()
    {
        std::vector<long long> r;
        for (int i = 0; i < window.browser->visibleRowCount(); ++i)
            r.push_back(window.browser->rowRecno(i));
        return r;
    }
    long long currentShown() { return window.browser->rowRecno(window.browser->rows().currentRow()); }

    // The browsers' incremental search: suspended seek, scope on a hit, NOTIFY(3) once.
    bool search(const std::string &text)
    {
        const long long before = server->RECNO();
        server->SUSPENDNOTIFICATION();
        const bool found = server->SEEK(text, true);
        if (!found) {
            EXPECT_TRUE(server->GOTO(before));
        }
        server->RESETNOTIFICATION();
        if (found) {
            server->ORDERSCOPE(text, text);
            server->NOTIFY(dbf::notify::kRecordChange);
        }
        return found;
    }

    QTemporaryDir dir;
    std::string path;
    std::shared_ptr<SortedServer> server;
    GridWindow window;
};

TEST_F(OrdersTest, ShowsTheServersOrder)
{
    // Upper-cased keys: ALBERS, BECKER, MAI, MEIER, MEIN, MEISTER, SCHULZ, ZANDER.
    EXPECT_EQ(shown(), (std::vector<long long>{4, 8, 7, 1, 3, 5, 2, 6}));
    EXPECT_EQ(currentShown(), 4);
}

TEST_F(OrdersTest, CaptionClickSwitchesTheOrderAndKeepsTheRecord)
{
    window.onCaption = [&](grid::CaptionClickEvent &e) {
        if (e.CAPTION() == QStringLiteral("Wohnort"))
            server->SETORDER({"ORT", "NAME", "VORNAME"});
        if (e.CAPTION() == QStringLiteral("Nachname"))
            server->SETORDER({"NAME", "VORNAME"});
        e.COLUMN()->DATAVIEW(std::make_shared<BVIEWSTYLE>(nullptr, std::make_shared<BRUSH>(COLOR(COLORYELLOW))));
        window.browser->REFRESH();
    };
    window.browser->clickRow(3); // Meier, record 1
    ASSERT_EQ(server->RECNO(), 1);

    window.browser->clickCaption(3);
    ASSERT_EQ(window.captions.size(), 1u);
    // AACHEN MEISTER, AACHEN SCHULZ, BONN MEIER, BONN ZANDER, DORTMUND, ESSEN BECKER, ESSEN MEIN, KOELN
    const std::vector<long long> byTown{5, 2, 1, 6, 7, 8, 3, 4};
    EXPECT_EQ(shown(), byTown);
    EXPECT_EQ(server->RECNO(), 1) << "the record pointer stays";
    EXPECT_EQ(currentShown(), 1);
    EXPECT_TRUE(window.browser->GETCOLUMN("ORT")->DATAVIEW());

    // Moving down walks the new order.
    window.browser->moveBy(1);
    EXPECT_EQ(server->RECNO(), 6);

    window.browser->clickCaption(1);
    EXPECT_EQ(shown(), (std::vector<long long>{4, 8, 7, 1, 3, 5, 2, 6}));
    EXPECT_EQ(currentShown(), 6);
}

// With key numbers from the order, the thumb's place is the record's place in the order.
TEST_F(OrdersTest, ThumbFollowsTheKeyPosition)
{
    window.browser->widget()->resize(400, 80); // a few rows only
    window.browser->REFRESH();
    window.browser->scrollToFraction(0.5);
    const long long place = server->send(rt::Symbol("ORDERKEYNO"), {}).toNumber().toLongLong();
    EXPECT_NEAR(double(place), 4.5, 1.0);
    EXPECT_NEAR(window.browser->scrollFraction(), double(place - 1) / 7, 1e-9);
}

TEST_F(OrdersTest, SearchNarrowsTheRowsWithAScope)
{
    struct Step
    {
        const char *text;
        bool found;
        std::vector<long long> rows;
        long long current;
    };
    const Step steps[] = {
        {"M", true, {7, 1, 3, 5}, 7},
        {"ME", true, {1, 3, 5}, 1},
        {"MEIS", true, {5}, 5},
        {"MEISX", false, {5}, 5},                // a miss keeps the last narrowing and the record
        {"MEI", true, {1, 3, 5}, 5},             // sought inside the last scope: stays on Meister, the scope widens
        {"", true, {4, 8, 7, 1, 3, 5, 2, 6}, 4}, // blank: the first record, no narrowing
    };
    for (const Step &st : steps) {
        SCOPED_TRACE(st.text);
        if (std::string(st.text).empty()) {
            server->ORDERSCOPE("", "");
            EXPECT_TRUE(search(""));
        } else {
            EXPECT_EQ(search(st.text), st.found);
        }
        processEvents();
        EXPECT_EQ(shown(), st.rows);
        EXPECT_EQ(currentShown(), st.current);
        EXPECT_EQ(server->RECNO(), st.current);
    }
}

TEST_F(OrdersTest, SuspendedSearchIsShownOnlyAfterTheNotification)
{
    ASSERT_EQ(shown().size(), 8u);
    server->SUSPENDNOTIFICATION();
    server->SEEK("SCH", true);
    server->ORDERSCOPE("SCH", "SCH");
    server->RESETNOTIFICATION();
    processEvents();
    EXPECT_EQ(shown().size(), 8u) << "no notification yet: the grid keeps its rows";
    server->NOTIFY(dbf::notify::kRecordChange);
    processEvents();
    EXPECT_EQ(shown(), (std::vector<long long>{2}));
}

std::vector<dbf::TableField> bookingFields()
{
    return {{"LFD_NR_PER", 'N', 10, 0}, {"BEITEURO", 'N', 10, 2}, {"BEITJAHR", 'C', 10, 0}};
}

// Member 1 has bookings 1, 3, 6; member 2 has 2; member 3 none; member 5 has 4, 5.
std::vector<Row> bookings()
{
    auto b = [](int person, long long cents, const char *period) {
        return Row{rt::Decimal(person), rt::Decimal::fromMantissa(cents, 2), std::string(period)};
    };
    return {b(1, 1000, "2021"), b(2, 2000, "2021"), b(1, 1100, "2022"),
            b(5, 5000, "2021"), b(5, 5100, "2022"), b(1, 1200, "2023")};
}

TEST_F(OrdersTest, ChildGridFollowsTheParentThroughASelectiveRelationInDescendingOrder)
{
    const std::string bpath = makeTable(dir.path(), "Beitrag.dbf", bookingFields(), bookings());
    auto child = std::make_shared<SortedServer>(bpath);
    child->SETORDER({"LFD_NR_PER"}, true);
    GridWindow childWindow;
    childWindow.browser->widget()->resize(300, 300);
    ASSERT_TRUE(childWindow.browser->USE(child, {}, {"BEITEURO", "BEITJAHR"}));
    SelectiveRelation relation(*server, *child, "LFD_NR_PER");
    BBROWSER &payments = *childWindow.browser;
    auto childRows = [&] {
        processEvents();
        std::vector<QString> r;
        for (int i = 0; i < payments.visibleRowCount(); ++i)
            r.push_back(payments.cellText(i, 2).trimmed());
        return r;
    };

    struct Case
    {
        int parentRow; // in name order: Albers(4) Becker(8) Mai(7) Meier(1) mein(3) Meister(5) ...
        long long member;
        std::vector<QString> periods; // newest booking first
    };
    const Case cases[] = {
        {3, 1, {"2023", "2022", "2021"}},
        {4, 3, {}},
        {5, 5, {"2022", "2021"}},
        {6, 2, {"2021"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.member);
        window.browser->clickRow(c.parentRow);
        ASSERT_EQ(server->FIELDGET(rt::Value("LFD_NR_PER")).toNumber().toLongLong(), c.member);
        EXPECT_EQ(childRows(), c.periods);
        EXPECT_EQ(payments.CURRENTRECNO() > 0 && !child->EOF_(), !c.periods.empty());
    }

    // The parent's own reading (suspended) does not drag the child along.
    window.browser->clickRow(3);
    const auto before = childRows();
    window.browser->REFRESH();
    EXPECT_EQ(childRows(), before);

    // A seek on the parent that the window announces moves the child as well.
    EXPECT_TRUE(search("MEIS"));
    EXPECT_EQ(childRows(), (std::vector<QString>{"2022", "2021"}));
}

} // namespace
