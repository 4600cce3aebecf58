// A table with its bag: appends, field writes, delete and recall through the table keep every
// tag right; builds read the table's own records.
#include "../indexdump.h"
#include "cdx_support.h"

#include "platform/dbf/cdx/tablehook.h"

#include <algorithm>

namespace {

using namespace cdxtest;
using dbf::cdx::Bag;
using dbf::cdx::BagMaintenance;
using dbf::cdx::Cursor;
using dbf::cdx::TagDefinition;

// The first key joins two text fields, the second takes a numeric field as it stands, the third is
// computed from a date. None has a FOR condition, so a record keeps its keys when it is deleted.
const std::vector<TagDefinition> kTags = {
    {"Miname", "Upper(Name)+Upper(Vorname)", "", false, false},
    {"MiPerNum", "lfd_nr_per", "", false, false},
    {"GebList1", "Month(Dat)*100+Day(Dat)", "", false, false},
};

// The keys each tag should hold, computed from the table's records.
std::vector<Entry> expectedKeys(dbf::Table &table, const dbf::cdx::Tag &tag)
{
    // Works from what the table reads back, so the expectation follows what the writes really left
    // there.
    std::vector<Entry> out;
    std::string rec;
    for (uint32_t r = 1; r <= table.recordCount(); ++r) {
        EXPECT_TRUE(table.readRecord(r, rec));
        std::string key(static_cast<size_t>(tag.keyLength), '\0');
        // A record for which keyOf() answers false gets no entry.
        if (tag.keyOf(reinterpret_cast<const uint8_t *>(rec.data()), reinterpret_cast<uint8_t *>(key.data())))
            out.emplace_back(key, r);
    }
    // The order of the index: key bytes first, then record number.
    std::sort(out.begin(), out.end());
    return out;
}

TEST(TableWithBag, EveryRecordWriteKeepsTheTagsRight)
{
    TempDir dir;
    const std::string dbf = dir.file("Mitglied.dbf"), cdx = dir.file("Mitglied.cdx");
    ASSERT_TRUE(dbf::Table::create(
        dbf,
        {{"lfd_nr_per", 'N', 10, 0, 0}, {"Name", 'C', 30, 0, 0}, {"Vorname", 'C', 20, 0, 0}, {"Dat", 'D', 8, 0, 0}}));
    auto table = dbf::Table::open(dbf);
    ASSERT_TRUE(table) << table.status().toString();
    Bag::Options o;
    o.fields = dbf::cdx::keyFields((*table)->fields());
    // The table is still empty here, so the keys found in the bag later come from the hook and not
    // from this build.
    auto made = dbf::cdx::writeBagFile(cdx, kTags, o.fields, (*table)->recordCount(), dbf::cdx::tableReader(**table));
    ASSERT_TRUE(made) << made.status().toString();
    auto opened = Bag::open(cdx, o);
    ASSERT_TRUE(opened) << opened.status().toString();
    // Shared by the hook, which keeps the keys up to date, and the test, which reads them through
    // cursors.
    std::shared_ptr<Bag> bag = std::move(*opened);
    auto hook = std::make_shared<BagMaintenance>(bag);
    (*table)->addHook(hook);

    const char *names[] = {"Meier", "schulz", "Abel", "Müller", "Zander"};
    for (int i = 0; i < 300; ++i) {
        std::string rec = (*table)->blankRecord();
        // The numbers fall from 1000 to 701 while record numbers rise, so each new MiPerNum key
        // goes in at the front of the tag rather than at its end.
        ASSERT_TRUE((*table)->encode(0, rt::Decimal(1000 - i), rec));
        ASSERT_TRUE((*table)->encode(1, std::string(names[i % 5]), rec));
        ASSERT_TRUE((*table)->encode(2, std::string("V") + std::to_string(i % 17), rec));
        // Days stop at 28, so each mix of year, month and day is a real date.
        ASSERT_TRUE((*table)->encode(3, rt::Date::fromYmd(1950 + i % 50, 1 + i % 12, 1 + i % 28), rec));
        auto recno = (*table)->append(rec);
        ASSERT_TRUE(recno) << recno.status().toString();
        (*table)->unlockRecord(*recno);
    }
    // Field writes, a delete and a recall.
    std::string rec;
    // Records 5, 12 and so on up to 299, 43 of them. Only Name changes, to Neu5 for record 5, so
    // the Miname key must move to its new place while the other two tags stay as they are. The
    // lock comes before the read, so that the write rests on the record's current state.
    for (uint32_t r = 5; r <= 300; r += 7) {
        ASSERT_TRUE((*table)->lockRecord(r));
        ASSERT_TRUE((*table)->readRecord(r, rec));
        ASSERT_TRUE((*table)->encode(1, std::string("Neu") + std::to_string(r), rec));
        ASSERT_TRUE((*table)->writeRecord(r, rec));
        (*table)->unlockRecord(r);
    }
    ASSERT_TRUE((*table)->lockRecord(9));
    ASSERT_TRUE((*table)->readRecord(9, rec));
    // Byte 0 is the deletion flag. Record 9 is not among those renamed above; after the delete and
    // the recall it must have the keys it had before.
    rec[0] = '*';
    ASSERT_TRUE((*table)->writeRecord(9, rec, dbf::ChangeKind::Delete));
    rec[0] = ' ';
    ASSERT_TRUE((*table)->writeRecord(9, rec, dbf::ChangeKind::Recall));
    (*table)->unlockRecord(9);

    for (size_t t = 0; t < bag->tagCount(); ++t) {
        Cursor c(*bag, t);
        // Entries are compared in cursor order, so a missing, doubled or misplaced key shows,
        // whichever write caused it.
        EXPECT_EQ(readAll(c), expectedKeys(**table, bag->tag(t))) << bag->tag(t).name;
        auto n = bag->verify(t);
        ASSERT_TRUE(n) << n.status().toString();
    }
    // A fresh bag built from the table's records holds the same keys.
    const std::string rebuilt = dir.file("rebuilt.cdx");
    ASSERT_TRUE(
        dbf::cdx::writeBagFile(rebuilt, kTags, o.fields, (*table)->recordCount(), dbf::cdx::tableReader(**table)));
    auto fresh = Bag::open(rebuilt, o);
    ASSERT_TRUE(fresh);
    for (size_t t = 0; t < bag->tagCount(); ++t) {
        Cursor a(*bag, t), b(**fresh, t);
        // Compares entries rather than file bytes, since a bag grown by single inserts can divide
        // its keys among pages differently from one built in a single go.
        EXPECT_EQ(readAll(a), readAll(b)) << bag->tag(t).name;
    }
    EXPECT_FALSE(hook->stale());
    indexdump::expectAgrees(cdx, dbf);
    indexdump::expectAgrees(rebuilt, dbf);
}

TEST(TableWithBag, ALockedBagRefusesTheRecordWrite)
{
    TempDir dir;
    const std::string dbf = dir.file("t.dbf"), cdx = dir.file("t.cdx");
    ASSERT_TRUE(dbf::Table::create(dbf, {{"Name", 'C', 10, 0, 0}}));
    auto table = dbf::Table::open(dbf);
    ASSERT_TRUE(table);
    Bag::Options o;
    o.fields = dbf::cdx::keyFields((*table)->fields());
    // Keeps the test quick: the append below gives up on the bag's lock after about 30 ms.
    o.lockTimeoutMs = 30;
    ASSERT_TRUE(dbf::cdx::writeBagFile(cdx, {{"Name", "Upper(Name)", "", false, false}}, o.fields, 0,
                                       dbf::cdx::tableReader(**table)));
    std::shared_ptr<Bag> bag = std::move(*Bag::open(cdx, o));
    (*table)->addHook(std::make_shared<BagMaintenance>(bag));
    auto other = Bag::open(cdx, o); // another workstation in the middle of a read
    ASSERT_TRUE(other);
    // The guard must live until append() has returned; released earlier, it would no longer stand
    // in the way of the bag's write.
    auto guard = (*other)->lock(dbf::cdx::LockMode::Shared);
    ASSERT_TRUE(guard);
    std::string rec = (*table)->blankRecord();
    auto recno = (*table)->append(rec);
    ASSERT_FALSE(recno);
    EXPECT_EQ(recno.status().code(), dbf::Code::Locked);
    // The refused append must leave no record behind, or the table would hold one that its tag
    // does not know.
    EXPECT_EQ((*table)->recordCount(), 0u);
}

} // namespace
