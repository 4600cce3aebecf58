// The steps several windows share, on real tables of a temporary data directory: the
// failure status of a refused step, the taking of a search window's work table, and the
// copy of a person into the former persons' table.
#include "framework/personrecords.h"
#include "framework/tablewrite.h"
#include "framework/worktablerun.h"

#include "data/geblist.h"
#include "data/membertables.h"
#include "framework/dtawindow.h"
#include "frameworktest.h"
#include "platform/dbf/dbfilespec.h"
#include "platform/gui/textbox.h"
#include "platform/runtime/strings.h"
#include "support/scriptedreplies.h"

#include <QFileInfo>

namespace {

// Checks that shared steps which are refused leave nothing half done, using real table servers and
// files. The tests drive a shared function through its refusals and then compare what is left: the
// status it returns, the held state of the lock, or the rows that a freshly opened table shows.
// Servers are closed before the same table is opened again for counting, so those counts come from
// what was stored and not from the state of the server that did the work.
rt::Value sym(const char *name)
{
    return rt::Value(rt::Symbol(name));
}

// Takes a temporary, so the server opened for the call is also closed by it. Rows marked as
// deleted are walked over but add nothing to the count.
long long liveRows(DBSERVER &&table)
{
    long long n = 0;
    for (bool more = table.GOTOP(); more && !table.EOF_(); more = table.SKIP(1))
        n += table.DELETED() ? 0 : 1;
    EXPECT_TRUE(table.CLOSE());
    return n;
}

class SharedStepsTest : public fwtest::DataDirTest
{
};

TEST_F(SharedStepsTest, ARefusalWithoutAStatusStillNamesTheFileAndNeverReadsAsSuccess)
{
    GEBLIST table;
    ASSERT_TRUE(table.USED());
    // Nothing has failed on this table yet, so the status is built from the text given here and
    // the default code Io.
    const dbf::Status plain = framework::failureOf(table, "rows not deleted");
    EXPECT_EQ(plain.code(), dbf::Code::Io);
    EXPECT_EQ(plain.detail(), "rows not deleted");
    EXPECT_EQ(QFileInfo(QString::fromStdString(plain.file())).fileName().toLower(), QStringLiteral("geblist.dbf"));
    EXPECT_TRUE(dbf::germanMessage(plain).contains(QStringLiteral("GebList.dbf"), Qt::CaseInsensitive))
        << dbf::germanMessage(plain).toStdString();
    EXPECT_EQ(framework::failureOf(table, "field", dbf::Code::InvalidArgument).code(), dbf::Code::InvalidArgument);

    // A server that kept a status of its own answers that one.
    EXPECT_TRUE(table.FIELDPUT(sym("NOSUCHFIELD"), rt::Value(QStringLiteral("x"))).isNil());
    ASSERT_FALSE(table.STATUS().isOk());
    // The refused FIELDPUT left a status on the server, which now wins over both the passed text
    // and the default code.
    EXPECT_EQ(framework::failureOf(table, "ignored").code(), table.STATUS().code());
    EXPECT_NE(framework::failureOf(table, "ignored").detail(), "ignored");
    static_cast<void>(table.CLOSE());
}

TEST_F(SharedStepsTest, AWorkTableHeldElsewhereIsNeitherTakenNorEmptied)
{
    const std::string path = framework::workTablePathOf<GEBLIST>(nullptr);
    ASSERT_FALSE(path.empty());
    // This lock plays the other holder of the work table, although it lives in the same process.
    auto other = data::WorkTableLock::acquire(path);
    ASSERT_TRUE(other) << other.status().toString();

    DTAWINDOW w(nullptr, fwtest::templatePath("_fwMitglied.json"));
    data::WorkTableLock mine;
    // Set by the emptying callback, so it shows whether the callback ran without the lock.
    bool emptied = false;
    {
        testsupport::ScriptedReplies replies;
        replies.boxContaining(QStringLiteral("GebList.dbf"), BOXREPLYOK);
        EXPECT_FALSE(framework::takeWorkTable(w, mine, path, QStringLiteral("Achtung"), [&] {
            emptied = true;
            return true;
        }));
    }
    EXPECT_FALSE(emptied);
    EXPECT_FALSE(mine.held());

    // Once free: taken and emptied; a refused emptying gives a lock taken for it back, and a
    // lock held before stays.
    other.value().release();
    EXPECT_FALSE(framework::takeWorkTable(w, mine, path, QStringLiteral("Achtung"), [] { return false; }));
    EXPECT_FALSE(mine.held());
    EXPECT_TRUE(framework::takeWorkTable(w, mine, path, QStringLiteral("Achtung"), [] { return true; }));
    EXPECT_TRUE(mine.held());
    EXPECT_FALSE(framework::takeWorkTable(w, mine, path, QStringLiteral("Achtung"), [] { return false; }));
    EXPECT_TRUE(mine.held());
    EXPECT_FALSE(framework::emptyWorkTable<GEBLIST>());
}

TEST_F(SharedStepsTest, ACopyTheFormerTableRefusesLeavesNoCopyAndKeepsThePerson)
{
    {
        MITGLIED members;
        ASSERT_TRUE(members.USED());
        ASSERT_TRUE(members.APPEND());
        ASSERT_TRUE(framework::putField(members, "NAME", rt::Value(QStringLiteral("Meier"))));
        ASSERT_TRUE(framework::commitRecord(members));
        ASSERT_TRUE(members.CLOSE());
    }
    const char *const good[] = {"NAME", "EINTR"};
    const char *const bad[] = {"NAME", "NOSUCHFIELD"};
    // The order of the cases matters: the failed copy must leave Meier in the members' table,
    // because the second case moves that same person. Live rows then go from 1 and 0 to 0 and 1.
    const struct
    {
        std::span<const char *const> fields;
        framework::MoveOutcome::Kind kind;
        long long members, former;
    } cases[] = {
        {bad, framework::MoveOutcome::Failed, 1, 0},
        {good, framework::MoveOutcome::Moved, 0, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fields.back());
        MITGLIED members;
        AUST former;
        ASSERT_TRUE(members.GOTOP());
        // A successful move also removes this row from the members' table, so it is locked before
        // the call.
        ASSERT_TRUE(members.RLOCK());
        const framework::MoveOutcome outcome = framework::copyToFormer(members, former, c.fields, rt::Date::today());
        EXPECT_EQ(outcome.kind, c.kind) << outcome.message.toStdString();
        EXPECT_EQ(outcome.kind == framework::MoveOutcome::Failed, !outcome.message.isEmpty());
        static_cast<void>(members.UNLOCK());
        ASSERT_TRUE(members.CLOSE());
        ASSERT_TRUE(former.CLOSE());
        EXPECT_EQ(liveRows(MITGLIED()), c.members);
        EXPECT_EQ(liveRows(AUST()), c.former);
    }
    AUST former;
    ASSERT_TRUE(former.GOTOP());
    // The refused first case may have left a deleted row behind, so the search goes on to the
    // first live one.
    for (; !former.EOF_() && former.DELETED(); static_cast<void>(former.SKIP(1))) {
    }
    EXPECT_EQ(rt::ALLTRIM(former.FIELDGET(sym("NAME")).toString()), QStringLiteral("Meier"));
    // AUSTR is not in the field list; it is filled from the date argument.
    EXPECT_EQ(former.FIELDGET(sym("AUSTR")).toDate(), rt::Date::today());
    ASSERT_TRUE(former.CLOSE());
}

} // namespace
