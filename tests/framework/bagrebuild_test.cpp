// Rebuilding a table's bags from its table class's list on real files: a missing bag is
// made, a bag spelt in capitals is replaced in place, a table open elsewhere and a table
// that is not there are left alone.
#include "frameworktest.h"

#include "data/tablecatalogue.h"
#include "data/tables.h"
#include "framework/bagrebuild.h"
#include "platform/dbf/cdx/bag.h"

#include <QDir>
#include <QFile>

namespace {

// Runs framework::rebuildBags on real table files and checks the outcome on disk and through the
// reopened table. Tests start from makeMembers(), which leaves a closed table with two records and
// no bag, and then call rebuild() with the index list of the table class. bagsOnDisk() and
// tagCount() judge the bag by file name and number of tags, so a replaced bag can be told from a
// second one beside it. The table must be closed before a rebuild, since an open server turns the
// result into Locked.
class BagRebuildTest : public fwtest::DataDirTest
{
protected:
    // The member table with two records and no bag (the one it was made with taken away).
    QString makeMembers()
    {
        auto members = data::createTableServer("MITGLIED");
        EXPECT_TRUE(members && members->USED());
        // Zander is appended before Abel so that record order and name order differ.
        for (const char *name : {"Zander", "Abel"}) {
            EXPECT_TRUE(members->APPEND());
            EXPECT_FALSE(
                members->FIELDPUT(rt::Value(rt::Symbol("NAME")), rt::Value(QString::fromLatin1(name))).isNil());
            EXPECT_TRUE(members->COMMIT());
        }
        EXPECT_TRUE(members->CLOSE());
        // Made with its bag; these tests start from a table without one.
        EXPECT_TRUE(QFile::remove(dataPath(QStringLiteral("Mitglied.cdx"))));
        return dataPath(QStringLiteral("Mitglied.dbf"));
    }
    QStringList bagsOnDisk() const
    {
        // QDir tests each file against the whole filter list, so a bag matching both spellings is
        // still listed once.
        return QDir(m_dir.path()).entryList({QStringLiteral("*.cdx"), QStringLiteral("*.CDX")}, QDir::Files);
    }
    size_t tagCount(const QString &bag) const
    {
        dbf::cdx::Bag::Options options;
        options.readOnly = true;
        auto opened = dbf::cdx::Bag::open(dataPath(bag).toStdString(), options);
        // A bag that cannot be opened counts as 0 tags, so the caller's comparison with the list
        // size fails instead of reading a value that is not there.
        return opened.isOk() ? opened.value()->tagCount() : 0;
    }
    framework::RebuildOutcome rebuild(const QString &table)
    {
        return framework::rebuildBags(table, m_dir.path(), data::tableInfo("MITGLIED").indexes);
    }
};

TEST_F(BagRebuildTest, AMissingBagIsMadeWithEveryListedTagAndOpensAsProductionBag)
{
    const QString table = makeMembers();
    ASSERT_TRUE(bagsOnDisk().isEmpty());
    EXPECT_EQ(rebuild(table).result, framework::RebuildResult::Rebuilt);
    ASSERT_EQ(bagsOnDisk(), QStringList{QStringLiteral("Mitglied.cdx")});
    EXPECT_EQ(tagCount(QStringLiteral("Mitglied.cdx")), data::tableInfo("MITGLIED").indexes.size());
    auto members = data::createTableServer("MITGLIED");
    ASSERT_TRUE(members && members->INDEXOPENED());
    ASSERT_TRUE(members->SETORDER(rt::Value(QStringLiteral("Miname"))));
    ASSERT_TRUE(members->GOTOP());
    // Abel is the second record, so finding it at the top shows that the rebuilt tag is really
    // used for the order.
    EXPECT_EQ(members->FIELDGET(rt::Value(rt::Symbol("NAME"))).toString().trimmed(), QStringLiteral("Abel"));
    EXPECT_TRUE(members->CLOSE());
}

TEST_F(BagRebuildTest, ABagSpeltInCapitalsIsReplacedInPlace)
{
    const QString table = makeMembers();
    ASSERT_EQ(rebuild(table).result, framework::RebuildResult::Rebuilt);
    ASSERT_TRUE(QFile::rename(dataPath(QStringLiteral("Mitglied.cdx")), dataPath(QStringLiteral("MITGLIED.CDX"))));
    EXPECT_EQ(rebuild(table).result, framework::RebuildResult::Rebuilt);
    EXPECT_EQ(bagsOnDisk(), QStringList{QStringLiteral("MITGLIED.CDX")}) << "no second bag beside it";
    EXPECT_EQ(tagCount(QStringLiteral("MITGLIED.CDX")), data::tableInfo("MITGLIED").indexes.size());
}

TEST_F(BagRebuildTest, ATableOpenElsewhereOrNotThereIsLeftAlone)
{
    const QString table = makeMembers();
    ASSERT_EQ(rebuild(table).result, framework::RebuildResult::Rebuilt);
    QFile bag(dataPath(QStringLiteral("Mitglied.cdx")));
    ASSERT_TRUE(bag.open(QIODevice::ReadOnly));
    // Kept as raw bytes, so that even a rewrite with the same tags would be noticed if the bytes
    // differ.
    const QByteArray before = bag.readAll();
    bag.close();
    {
        // The inner block keeps this server open across the rebuild.
        auto held = data::createTableServer("MITGLIED");
        ASSERT_TRUE(held && held->USED());
        EXPECT_EQ(rebuild(table).result, framework::RebuildResult::Locked);
        EXPECT_TRUE(held->CLOSE());
    }
    ASSERT_TRUE(bag.open(QIODevice::ReadOnly));
    EXPECT_EQ(bag.readAll(), before);
    EXPECT_EQ(rebuild(dataPath(QStringLiteral("Fehlt.dbf"))).result, framework::RebuildResult::Missing);
}

} // namespace
