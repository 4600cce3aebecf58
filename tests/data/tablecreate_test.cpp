// Making the tables of a data directory: a bag left by a removed table is replaced by the
// new empty one durably, and a system that refuses threads still gets every table made.
#include "data/tablecatalogue.h"
#include "data/tablecreate.h"
#include "platform/dbf/cdx/bag.h"
#include "platform/dbf/cdx/tablehook.h"
#include "platform/dbf/engine/journal.h"
#include "platform/dbf/engine/table.h"
#include "platform/dbf/engine/threads.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

std::string fileBytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Counts how often a named point of the engine is reached (the crash seam, with a handler
// in place of the kill); the seam is off again at the end of scope.
class PointReached
{
public:
    explicit PointReached(const char *point, std::function<void()> then = {}) : m_then(std::move(then))
    {
        dbf::faults::setCrashHandler([this] {
            ++m_hits;
            if (m_then)
                m_then();
        });
        dbf::faults::setCrashPoint(point, 1);
    }
    ~PointReached()
    {
        dbf::faults::setCrashPoint("", 0);
        dbf::faults::setCrashHandler({});
    }
    int hits() const { return m_hits; }

private:
    std::function<void()> m_then;
    int m_hits = 0;
};

// ORTE with its bag made in `dir`, and three records with their keys.
void orteWithRecords(const std::string &dir)
{
    const data::TableInfo &orte = data::tableInfo("ORTE");
    const std::string path = dir + orte.fileName;
    ASSERT_TRUE(data::createTableWithBags(path, orte.fields, orte.indexes).isOk());
    auto table = dbf::Table::open(path);
    ASSERT_TRUE(table) << table.status().toString();
    dbf::cdx::Bag::Options o;
    o.fields = dbf::cdx::keyFields((*table)->fields());
    auto bag = dbf::cdx::Bag::open(std::filesystem::path(path).replace_extension(".cdx").string(), o);
    ASSERT_TRUE(bag) << bag.status().toString();
    (*table)->addHook(std::make_shared<dbf::cdx::BagMaintenance>(std::shared_ptr<dbf::cdx::Bag>(std::move(*bag))));
    for (int i = 0; i < 3; ++i) {
        std::string record = (*table)->blankRecord();
        ASSERT_TRUE((*table)->encode((*table)->fieldIndex("Plz"), std::to_string(10115 + i), record).isOk());
        ASSERT_TRUE((*table)->append(record));
    }
}

// A new table where the bag of a removed one was left: the stale bag (holding keys of
// records that are gone) is replaced by the new empty one, synced with its directory before
// the create goes on; a table made where no bag was needs no such sync.
TEST(TableCreate, AStaleBagIsReplacedDurablyAndOnlyThen)
{
    QTemporaryDir stale, fresh;
    ASSERT_TRUE(stale.isValid() && fresh.isValid());
    const std::string staleDir = stale.path().toStdString() + "/", freshDir = fresh.path().toStdString() + "/";
    const data::TableInfo &orte = data::tableInfo("ORTE");
    const std::string bagName = std::filesystem::path(orte.fileName).replace_extension(".cdx").string();
    {
        PointReached replaced("create.replaced");
        ASSERT_TRUE(data::createTableWithBags(freshDir + orte.fileName, orte.fields, orte.indexes).isOk());
        EXPECT_EQ(replaced.hits(), 0) << "a bag made where none was is not synced";
    }
    const std::string emptyBag = fileBytes(freshDir + bagName);

    orteWithRecords(staleDir);
    ASSERT_NE(fileBytes(staleDir + bagName), emptyBag);
    ASSERT_TRUE(std::filesystem::remove(staleDir + orte.fileName));
    std::string bagAtThePoint;
    {
        PointReached replaced("create.replaced", [&] { bagAtThePoint = fileBytes(staleDir + bagName); });
        const std::vector<dbf::Status> failures = data::createMissingTables(staleDir, {&orte});
        EXPECT_TRUE(failures.empty());
        EXPECT_EQ(replaced.hits(), 1);
    }
    EXPECT_EQ(bagAtThePoint, emptyBag) << "the new bag is in place when the point is reached";
    EXPECT_EQ(fileBytes(staleDir + bagName), emptyBag);
    auto table = dbf::Table::open(staleDir + orte.fileName);
    ASSERT_TRUE(table) << table.status().toString();
    EXPECT_EQ((*table)->recordCount(), 0u);
}

// Thread starts the system refuses (none, or one of several): every table of the catalogue
// is still made, each with its bags, on the threads there are; none is left half made.
TEST(TableCreate, TablesAreMadeWhenTheSystemRefusesThreads)
{
    std::vector<const data::TableInfo *> tables;
    for (const data::TableInfo &info : data::allTables())
        tables.push_back(&info);
    ASSERT_GT(tables.size(), 4u);
    QTemporaryDir reference;
    ASSERT_TRUE(reference.isValid());
    ASSERT_TRUE(data::createMissingTables(reference.path().toStdString(), tables).empty());
    std::vector<std::string> expected;
    for (const auto &entry : std::filesystem::directory_iterator(reference.path().toStdString()))
        expected.push_back(entry.path().filename().string());
    std::sort(expected.begin(), expected.end());
    for (const int starts : {0, 1}) {
        SCOPED_TRACE(std::to_string(starts) + " thread(s) to be had");
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        dbf::faults::setThreadStartLimit(starts);
        const std::vector<dbf::Status> failures = data::createMissingTables(dir.path().toStdString(), tables);
        dbf::faults::setThreadStartLimit(-1);
        EXPECT_TRUE(failures.empty()) << failures.front().toString();
        std::vector<std::string> made;
        for (const auto &entry : std::filesystem::directory_iterator(dir.path().toStdString())) {
            made.push_back(entry.path().filename().string());
            EXPECT_EQ(fileBytes(entry.path().string()).size(),
                      std::filesystem::file_size(reference.path().toStdString() + "/" + made.back()))
                << made.back();
        }
        std::sort(made.begin(), made.end());
        EXPECT_EQ(made, expected);
    }
}

} // namespace
