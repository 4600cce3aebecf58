// A COMMIT the engine refuses: it answers FALSE with the reason, and a record the server
// appended for it does not stay behind live: it is marked deleted, its keys as every tag
// keeps a deleted record's.
#include "orders_support.h"
#include "platform/dbf/engine/journal.h"

#include <map>

using namespace dbftest;
using namespace orderstest;

namespace {

class RefusedCommitTest : public DataDir
{
protected:
    void SetUp() override { rt::applyGermanDefaults(); }
    std::string table() const { return path("Mitglied.dbf"); }
    std::string bag() const { return path("Mitglied.cdx"); }
    QString qtable() const { return QString::fromStdString(table()); }

    // Each record of the table once in every tag.
    void expectEveryRecordKeyedOnce(long long records)
    {
        for (const auto &[tag, entries] : dumpBag(bag(), table())) {
            std::map<uint32_t, int> seen;
            for (const auto &entry : entries)
                ++seen[entry.second];
            EXPECT_EQ(seen.size(), static_cast<size_t>(records)) << tag;
            for (const auto &[recno, n] : seen)
                EXPECT_EQ(n, 1) << tag << " record " << recno;
        }
    }
};

TEST_F(RefusedCommitTest, ADamagedMemoFileLeavesNoNewRecordBehind)
{
    ASSERT_TRUE(dbf::Table::create(table(), {{"NAME", 'C', 20, 0}, {"NOTIZ", 'M', 10, 0}}).isOk());
    {
        DBSERVER s(qtable());
        for (const char *name : {"Anton", "Berta", "Carl"}) {
            ASSERT_TRUE(s.APPEND());
            ASSERT_FALSE(s.FIELDPUT("NAME", QString::fromLatin1(name)).isNil());
            ASSERT_TRUE(s.UNLOCK());
        }
        ASSERT_TRUE(s.CREATEORDER("Miname", "", "Upper(Name)")) << s.STATUS().toString();
    }
    corruptAt(path("Mitglied.fpt"), 0, std::string("\x00\xFF\xFF\x00", 4)); // next free block past the end
    DBSERVER s(qtable());
    ASSERT_TRUE(s.USED());
    ASSERT_TRUE(s.APPEND());
    const long long added = s.RECNO();
    ASSERT_FALSE(s.FIELDPUT("NAME", QStringLiteral("Dora")).isNil());
    ASSERT_FALSE(s.FIELDPUT("NOTIZ", QStringLiteral("Notiz")).isNil());
    EXPECT_FALSE(s.COMMIT());
    EXPECT_EQ(s.STATUS().code(), dbf::Code::Corrupt) << s.STATUS().toString();
    EXPECT_EQ(s.ERRORMESSAGE(), QStringLiteral("Die Datei Mitglied.fpt ist beschädigt (Position 0)."));
    ASSERT_TRUE(s.GOTO(added));
    EXPECT_TRUE(s.DELETED()) << "the blank record stays live";
    EXPECT_EQ(s.FIELDGET("NAME").toString().trimmed(), QString());
    ASSERT_TRUE(s.CLOSE());
    auto pending = dbf::Journal::peek(table());
    ASSERT_TRUE(pending) << pending.status().toString();
    EXPECT_TRUE(pending->empty()) << "nothing left to repair";
    expectEveryRecordKeyedOnce(added);
}

// A free list pointing at a live page: the COMMIT whose keys need a new page writes its
// record but not all its keys. It answers FALSE with the damaged bag, and the record it
// was appending is marked deleted; the next open puts the keys right.
TEST_F(RefusedCommitTest, ACommitWhoseKeysWereNotWrittenAnswersFalse)
{
    ASSERT_TRUE(dbf::Table::create(table(), personFields()).isOk());
    {
        DBSERVER s(qtable());
        for (int i = 0; i < 3000; ++i) {
            ASSERT_TRUE(s.APPEND());
            ASSERT_FALSE(
                s.FIELDPUT("NAME", QStringLiteral("Name%1").arg((i * 37) % 101, 3, 10, QLatin1Char('0'))).isNil());
            ASSERT_FALSE(s.FIELDPUT("NR", rt::Decimal((i * 53) % 97)).isNil());
            ASSERT_TRUE(s.UNLOCK());
        }
        ASSERT_TRUE(s.CREATEORDER("Miname", "", "Upper(Name)")) << s.STATUS().toString();
        // A blank record splits the full leaf where blank keys go, so the appends below find
        // room there and the commits that follow are the writes that need a page.
        ASSERT_TRUE(s.APPEND());
        ASSERT_TRUE(s.UNLOCK());
    }
    uint32_t root = 0;
    {
        auto raw = dbf::cdx::Bag::open(bag(), {});
        ASSERT_TRUE(raw) << raw.status().toString();
        root = (*raw)->tag(0).root;
    }
    corruptAt(bag(), 4, le32(root - 512)); // a live page of the first tag: the next split meets it
    long long refused = 0, records = 0;
    {
        DBSERVER s(qtable());
        ASSERT_TRUE(s.STATUS().isOk()) << s.STATUS().toString();
        for (int i = 0; i < 400 && !s.READONLY(); ++i) {
            ASSERT_TRUE(s.APPEND()) << s.STATUS().toString(); // a blank key: no split
            ASSERT_FALSE(s.FIELDPUT("NAME", QStringLiteral("Zuletzt%1").arg(i, 3, 10, QLatin1Char('0'))).isNil());
            const bool committed = s.COMMIT();
            EXPECT_EQ(committed, !s.READONLY()) << s.STATUS().toString();
            if (!committed) {
                refused = s.RECNO();
                EXPECT_EQ(s.ERRORMESSAGE(), QStringLiteral("Der Index Mitglied.cdx der Tabelle Mitglied.dbf ist "
                                                           "beschädigt. Bis er reindiziert ist, ist die Tabelle nur "
                                                           "zum Lesen geöffnet."));
            }
            ASSERT_TRUE(s.UNLOCK() || s.READONLY());
        }
        ASSERT_TRUE(s.READONLY()) << "no page was ever needed";
        ASSERT_GT(refused, 0);
        records = s.LASTREC();
        ASSERT_TRUE(s.GOTO(refused));
        EXPECT_TRUE(s.DELETED()) << "the refused record stays live";
        EXPECT_TRUE(s.CLOSE());
    }
    {
        DBSERVER s(qtable()); // the repair
        ASSERT_TRUE(s.USED()) << s.STATUS().toString();
        EXPECT_FALSE(s.READONLY()) << s.readOnlyMessage().toStdString();
        ASSERT_TRUE(s.GOTO(refused));
        EXPECT_TRUE(s.DELETED());
        ASSERT_TRUE(s.CLOSE());
    }
    expectEveryRecordKeyedOnce(records);
}

} // namespace
