// Every table of the catalogue made with its bags written in one go: the bytes the general
// build writes for an empty table, and bags that take appends, seeks and a reindex.
#include "data/indexlist.h"
#include "data/tablecatalogue.h"
#include "data/tablecreate.h"
#include "platform/dbf/cdx/bag.h"
#include "platform/dbf/cdx/cursor.h"
#include "platform/dbf/cdx/rebuild.h"
#include "platform/dbf/cdx/tablehook.h"
#include "platform/dbf/engine/table.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened reads as an empty
// string, so equal results alone do not prove that the files exist.
std::string fileBytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

using Entries = std::vector<std::pair<std::string, uint32_t>>;

// Walks one tag from its first key to its last and collects key bytes with record numbers. The key
// is copied with its explicit length because a numeric key may contain zero bytes. Leaving the
// loop when next() fails keeps a broken bag from looping for ever.
Entries entriesOf(dbf::cdx::Bag &bag, size_t tag)
{
    Entries out;
    dbf::cdx::Cursor c(bag, tag);
    EXPECT_TRUE(c.first());
    while (!c.eof()) {
        out.emplace_back(std::string(reinterpret_cast<const char *>(c.key()), bag.tag(tag).keyLength), c.recno());
        if (!c.next())
            break;
    }
    return out;
}

TEST(CatalogueBags, EveryNewTableGetsTheBagsTheGeneralBuildWritesAndTheyWork)
{
    // Two directories, because the reference bag carries the same file name as the one made with
    // the table.
    QTemporaryDir made, built;
    ASSERT_TRUE(made.isValid() && built.isValid());
    const std::string madeDir = made.path().toStdString() + "/", builtDir = built.path().toStdString() + "/";
    // The reference is written for 0 records, so there is nothing for this reader to deliver.
    const dbf::cdx::RecordReader none = [](uint32_t, const uint8_t *&) { return dbf::Status{}; };
    for (const data::TableInfo &info : data::allTables()) {
        const std::string tablePath = madeDir + info.fileName;
        ASSERT_TRUE(data::createTableWithBags(tablePath, info.fields, info.indexes)) << info.className;
        auto table = dbf::Table::open(tablePath);
        ASSERT_TRUE(table) << info.className << ": " << table.status().toString();
        dbf::cdx::Bag::Options o;
        o.fields = dbf::cdx::keyFields((*table)->fields());

        // A copy, since normalising changes the list and the catalogue's own entries must stay as
        // declared. It has to come before bagPlansOf so that the planned file names carry ".cdx".
        data::IndexList indexes = info.indexes;
        data::normaliseIndexList(indexes, ".cdx");
        for (const data::BagPlan &plan : data::bagPlansOf(indexes)) {
            const std::string what = info.className + " " + plan.fileName;
            auto reference = dbf::cdx::writeBagFile(builtDir + plan.fileName, plan.tags, o.fields, 0, none);
            ASSERT_TRUE(reference) << what << ": " << reference.status().toString();
            // Has to be compared before the appends below, which change the bag in madeDir.
            EXPECT_EQ(fileBytes(madeDir + plan.fileName), fileBytes(builtDir + plan.fileName)) << what;

            auto opened = dbf::cdx::Bag::open(madeDir + plan.fileName, o);
            ASSERT_TRUE(opened) << what << ": " << opened.status().toString();
            // Shared, because the maintenance hook holds the bag while the test goes on reading
            // it. The hook must be on the table before the first append, or the new records would
            // not reach the tags.
            std::shared_ptr<dbf::cdx::Bag> bag = std::move(*opened);
            ASSERT_EQ(bag->tagCount(), plan.tags.size()) << what;
            auto hook = std::make_shared<dbf::cdx::BagMaintenance>(bag);
            (*table)->addHook(hook);
            const uint32_t before = (*table)->recordCount();
            ASSERT_TRUE((*table)->append((*table)->blankRecord())) << what;
            ASSERT_TRUE((*table)->append((*table)->blankRecord())) << what;
            for (size_t t = 0; t < bag->tagCount(); ++t) {
                const std::string tag = what + " " + bag->tag(t).name;
                auto keys = bag->verify(t);
                ASSERT_TRUE(keys) << tag << ": " << keys.status().toString();
                // Both blank records give the same key. A unique tag keeps one entry for it, while
                // the others hold one per record: with before at 0 in a new table that makes 2.
                EXPECT_EQ(*keys, bag->tag(t).unique ? 1u : uint64_t(before) + 2) << tag;
                // A seek for the blank records' key finds the first of them.
                const Entries entries = entriesOf(*bag, t);
                ASSERT_FALSE(entries.empty()) << tag;
                // A fresh cursor, so the seek does not start from a position left by the walk in
                // entriesOf.
                dbf::cdx::Cursor c(*bag, t);
                auto found = c.seek(entries.front().first);
                ASSERT_TRUE(found) << tag;
                EXPECT_TRUE(*found) << tag;
                EXPECT_EQ(c.recno(), entries.front().second) << tag;
            }
            // A reindex from the records finds what the appends made.
            auto rebuilt = dbf::cdx::writeBagFile(builtDir + plan.fileName, plan.tags, o.fields,
                                                  (*table)->recordCount(), dbf::cdx::tableReader(**table));
            // Checks both that the call worked and that the value it returned is true. The reindex
            // writes over the reference in builtDir, which is no longer needed by now.
            ASSERT_TRUE(rebuilt && *rebuilt) << what;
            auto re = dbf::cdx::Bag::open(builtDir + plan.fileName, o);
            ASSERT_TRUE(re) << what;
            // Compares keys and record numbers rather than file bytes, because keys inserted one
            // at a time need not be laid out in pages as a build in one go lays them out.
            for (size_t t = 0; t < bag->tagCount(); ++t)
                EXPECT_EQ(entriesOf(**re, t), entriesOf(*bag, t)) << what << " " << bag->tag(t).name;
        }
    }
}

} // namespace
