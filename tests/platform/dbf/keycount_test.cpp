// The key count of an order made a slice at a time (DBSERVER::orderKeyCountStep), as the
// grid does while it stays responsive: the slices end, the count they give is the order's,
// key numbers answer from it afterwards, and another server's write in between starts the
// count again instead of giving a stale one.
#include "platform/dbf/dbfilespec.h"
#include "platform/dbf/dbserver.h"
#include "platform/runtime/settings.h"
#include "tablehelpers.h"

using namespace dbftest;

namespace {

class KeyCountTest : public DataDir
{
protected:
    void SetUp() override { rt::applyGermanDefaults(); }
    std::string table() const { return path("Zahl.dbf"); }

    void create(long long count)
    {
        auto row = [](const char *n, const char *t, int l, int d) {
            return rt::Value::array({rt::Value(n), rt::Value(t), rt::Value(l), rt::Value(d)});
        };
        DBFILESPEC spec;
        ASSERT_TRUE(spec.CREATE(QString::fromStdString(table()),
                                rt::Value::array({row("ID", "N", 8, 0), row("NAME", "C", 60, 0)})));
        DBSERVER s(QString::fromStdString(table()), false);
        ASSERT_TRUE(s.USED());
        for (long long id = 1; id <= count; ++id) {
            ASSERT_TRUE(s.APPEND());
            ASSERT_FALSE(s.FIELDPUT("ID", rt::Decimal(id)).isNil());
            ASSERT_FALSE(s.FIELDPUT("NAME", QString::number(id * 7919 % 100003)).isNil());
        }
        ASSERT_TRUE(s.CREATEORDER("NAME", {}, "Name"));
        ASSERT_TRUE(s.CLOSE());
    }
};

// Slices of no time at all walk a few leaves each: many slices, then the whole count, and
// key numbers without another walk; after another server appends, the count starts again
// and ends at the new size.
TEST_F(KeyCountTest, ACountInSlicesEndsAtTheOrdersCountAndStartsAgainAfterAWrite)
{
    create(6000);
    DBSERVER s(QString::fromStdString(table()));
    ASSERT_TRUE(s.USED());
    ASSERT_TRUE(s.SETORDER(rt::Value("NAME")));
    ASSERT_TRUE(s.GOTOP());
    ASSERT_FALSE(s.orderKeyCountKnown());
    int slices = 1;
    while (!s.orderKeyCountStep(0) && slices < 100000)
        ++slices;
    EXPECT_GT(slices, 2) << "a slice without time walks only a few leaves";
    ASSERT_TRUE(s.orderKeyCountKnown());
    EXPECT_EQ(s.ORDERKEYCOUNT(), 6000);
    ASSERT_TRUE(s.GOBOTTOM());
    EXPECT_EQ(s.ORDERKEYNO(), 6000);
    EXPECT_TRUE(s.STATUS().isOk()) << s.STATUS().toString();

    // Half a count, then a write elsewhere: the slices go on to the new count.
    ASSERT_TRUE(s.GOTOP());
    {
        DBSERVER other(QString::fromStdString(table()));
        ASSERT_TRUE(other.USED());
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(other.APPEND());
            ASSERT_FALSE(other.FIELDPUT("NAME", QStringLiteral("ZZ")).isNil());
            ASSERT_TRUE(other.COMMIT());
            if (i == 0) {
                for (int k = 0; k < 3; ++k)
                    static_cast<void>(s.orderKeyCountStep(0));
            }
        }
        ASSERT_TRUE(other.CLOSE());
    }
    slices = 0;
    while (!s.orderKeyCountStep(0) && slices < 100000)
        ++slices;
    EXPECT_EQ(s.ORDERKEYCOUNT(), 6003);
    ASSERT_TRUE(s.GOBOTTOM());
    EXPECT_EQ(s.ORDERKEYNO(), 6003);
    ASSERT_TRUE(s.CLOSE());
}

} // namespace
