// The work-table run guard on a real GEBLIST in a temporary data directory: a run starts
// from an empty table and holds the lock, a second guard is refused and changes nothing, a
// failed run leaves no rows, and leaving empties the table and frees it.
#include "framework/worktablerun.h"

#include "data/geblist.h"
#include "frameworktest.h"
#include "platform/runtime/strings.h"

#include <QStringList>

namespace {

using framework::WorkTableRun;

rt::Value sym(const char *name)
{
    return rt::Value(rt::Symbol(name));
}

dbf::Status appendNames(DBSERVER &table, const QStringList &names)
{
    for (const QString &name : names) {
        if (!table.APPEND())
            return table.STATUS();
        if (table.FIELDPUT(sym("NAME"), rt::Value(name)).isNil())
            return table.STATUS();
    }
    return dbf::Status::ok();
}

// The live rows' names as an independent server reads them, in record order.
QStringList liveNames()
{
    GEBLIST reader;
    QStringList out;
    EXPECT_TRUE(reader.GOTOP() || reader.EOF_());
    while (!reader.EOF_()) {
        out << rt::ALLTRIM(reader.FIELDGET(sym("NAME")).toString());
        if (!reader.SKIP(1))
            break;
    }
    EXPECT_TRUE(reader.CLOSE());
    return out;
}

class WorkTableRunTest : public fwtest::DataDirTest
{
protected:
    void SetUp() override
    {
        DataDirTest::SetUp();
        // Rows a window left behind that never closed.
        GEBLIST table;
        ASSERT_TRUE(table.USED());
        ASSERT_TRUE(appendNames(table, {QStringLiteral("Alt1"), QStringLiteral("Alt2")}).isOk());
        ASSERT_TRUE(table.COMMIT());
        ASSERT_TRUE(table.CLOSE());
    }
};

TEST_F(WorkTableRunTest, ARunStartsEmptyAndKeepsTheLockUntilLeft)
{
    WorkTableRun guard;
    GEBLIST table;
    const dbf::Status status = guard.run(table, [](DBSERVER &t) {
        return appendNames(t, {QStringLiteral("Meier"), QStringLiteral("Schulz")});
    });
    ASSERT_TRUE(status.isOk()) << status.toString();
    EXPECT_TRUE(guard.held());
    EXPECT_EQ(liveNames(), (QStringList{QStringLiteral("Meier"), QStringLiteral("Schulz")}));

    // A second run of the same guard replaces the rows instead of adding to them.
    ASSERT_TRUE(guard.run(table, [](DBSERVER &t) { return appendNames(t, {QStringLiteral("Huber")}); }).isOk());
    EXPECT_EQ(liveNames(), QStringList{QStringLiteral("Huber")});

    EXPECT_TRUE(guard.leave(table).isOk());
    EXPECT_FALSE(guard.held());
    EXPECT_TRUE(liveNames().isEmpty());
    EXPECT_TRUE(table.CLOSE());
}

TEST_F(WorkTableRunTest, ASecondHolderIsRefusedAndChangesNothing)
{
    WorkTableRun first;
    GEBLIST firstTable;
    ASSERT_TRUE(first.run(firstTable, [](DBSERVER &t) { return appendNames(t, {QStringLiteral("Meier")}); }).isOk());

    WorkTableRun second;
    GEBLIST secondTable;
    EXPECT_TRUE(second.inUseElsewhere(secondTable));
    EXPECT_FALSE(first.inUseElsewhere(firstTable));
    bool filled = false;
    const dbf::Status refused = second.run(secondTable, [&filled](DBSERVER &) {
        filled = true;
        return dbf::Status::ok();
    });
    EXPECT_EQ(refused.code(), dbf::Code::Locked);
    EXPECT_FALSE(filled);
    EXPECT_FALSE(second.held());
    // Leaving without the lock deletes nothing.
    EXPECT_TRUE(second.leave(secondTable).isOk());
    EXPECT_EQ(liveNames(), QStringList{QStringLiteral("Meier")});
    EXPECT_TRUE(WorkTableRun::inUseText(secondTable).contains(QStringLiteral("GebList.dbf")))
        << WorkTableRun::inUseText(secondTable).toStdString();

    // Once the first is left, the second may take the table.
    EXPECT_TRUE(first.leave(firstTable).isOk());
    EXPECT_FALSE(second.inUseElsewhere(secondTable));
    EXPECT_TRUE(second.run(secondTable, [](DBSERVER &t) { return appendNames(t, {QStringLiteral("Neu")}); }).isOk());
    EXPECT_EQ(liveNames(), QStringList{QStringLiteral("Neu")});
    EXPECT_TRUE(firstTable.CLOSE());
    EXPECT_TRUE(secondTable.CLOSE());
}

TEST_F(WorkTableRunTest, AFailedRunLeavesNoRows)
{
    const dbf::Status broken(dbf::Code::Io, "Mitglied.dbf", "read failed");
    const auto failAfterTwo = [&broken](DBSERVER &t) {
        const dbf::Status appended = appendNames(t, {QStringLiteral("Teil1"), QStringLiteral("Teil2")});
        return appended.isOk() ? broken : appended;
    };

    // A guard that took the lock for the run gives it back.
    {
        WorkTableRun guard;
        GEBLIST table;
        EXPECT_EQ(guard.run(table, failAfterTwo).code(), dbf::Code::Io);
        EXPECT_FALSE(guard.held());
        EXPECT_TRUE(liveNames().isEmpty());
        EXPECT_TRUE(table.CLOSE());
    }
    // A window's guard that held it before keeps it, and the earlier result is gone too.
    WorkTableRun guard;
    GEBLIST table;
    ASSERT_TRUE(guard.run(table, [](DBSERVER &t) { return appendNames(t, {QStringLiteral("Ganz")}); }).isOk());
    EXPECT_EQ(guard.run(table, failAfterTwo).code(), dbf::Code::Io);
    EXPECT_TRUE(guard.held());
    EXPECT_TRUE(liveNames().isEmpty());
    EXPECT_TRUE(guard.leave(table).isOk());
    EXPECT_TRUE(table.CLOSE());
}

} // namespace
