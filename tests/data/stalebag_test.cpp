// A member table another program appended to without our bag (python3-dbf as that program):
// the table class opens its bag a second time through SETINDEX, and that open must keep the
// bag set aside as stale, so the program's start builds it anew instead of writing through it.
#include "data/tables.h"

#include "core/globalstore.h"
#include "platform/runtime/settings.h"
#include "support/pythondbf.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using rt::Symbol;
using rt::Value;

class StaleBagTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        rt::applyGermanDefaults();
        SETGLOBAL(Symbol("DBF"), Value(m_dir.path() + QLatin1Char('/')));
    }
    void TearDown() override { SETGLOBAL(Symbol("DBF"), Value(QString())); }

    QTemporaryDir m_dir;
};

TEST_F(StaleBagTest, AnotherProgramsAppendsKeepTheMemberBagSetAsideThroughEveryOpen)
{
    if (!testsupport::havePythonDbf())
        GTEST_SKIP() << "python3-dbf not installed; skipped";
    {
        MITGLIED made; // the table with its bag, empty
        ASSERT_TRUE(made.USED()) << made.STATUS().toString();
        ASSERT_TRUE(made.STATUS().isOk()) << made.STATUS().toString();
        EXPECT_FALSE(made.hasUnopenedBag());
        ASSERT_TRUE(made.CLOSE());
    }
    const QString failed =
        testsupport::pythonDbfAppend(m_dir.filePath(QStringLiteral("Mitglied.dbf")), 600,
                                     {QStringLiteral("NAME=Fremd{i}"), QStringLiteral("LFD_NR_PER={i}")}, 1);
    ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
    for (int open = 0; open < 2; ++open) {
        SCOPED_TRACE(open);
        MITGLIED m;
        ASSERT_TRUE(m.USED());
        EXPECT_EQ(m.STATUS().code(), dbf::Code::Corrupt) << m.STATUS().toString();
        EXPECT_TRUE(m.INDEXOPENED());
        EXPECT_TRUE(m.hasUnopenedBag()) << "the start-up builds it anew";
        EXPECT_EQ(m.INDEXORD(), 0);
        EXPECT_TRUE(m.READONLY());
        EXPECT_FALSE(m.APPEND());
        EXPECT_EQ(m.LASTREC(), 600);
        EXPECT_FALSE(m.SETORDER(QStringLiteral("Miname"))) << "no order of the stale bag is offered";
        // The registry sends INDEXOPEN again: the bag stays set aside.
        m.INDEXOPEN();
        EXPECT_TRUE(m.hasUnopenedBag());
        EXPECT_TRUE(m.READONLY());
        long long seen = 0;
        ASSERT_TRUE(m.GOTOP());
        while (!m.EOF_()) {
            ++seen;
            ASSERT_TRUE(m.SKIP(1)) << m.STATUS().toString();
        }
        EXPECT_EQ(seen, 600);
        ASSERT_TRUE(m.CLOSE());
    }
}

} // namespace
