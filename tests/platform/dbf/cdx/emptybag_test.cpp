// The bag of an empty table written in one go: the bytes of the general build for zero
// records, and a bag that takes appends, seeks and a reindex like a built one.
#include "cdx_support.h"

#include "platform/dbf/cdx/emptybag.h"
#include "platform/dbf/cdx/tablehook.h"
#include "platform/dbf/engine/table.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

using namespace cdxtest;
using dbf::cdx::Bag;
using dbf::cdx::Cursor;
using dbf::cdx::TagDefinition;

// Offsets count the deleted flag at byte 0: Name fills 1 to 10, Nummer 11 to 16, Dat 17 to 24 and
// Aktiv 25, so a record has 26 bytes. record() below writes to these positions and must change
// with them.
const std::vector<dbf::FieldDef> kFields = {
    {"Name", 'C', 1, 10, 0}, {"Nummer", 'N', 11, 6, 0}, {"Dat", 'D', 17, 8, 0}, {"Aktiv", 'L', 25, 1, 0}};

std::string fileBytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Sorted because a directory is iterated in no particular order, and the tests compare the whole
// list.
std::vector<std::string> filesIn(const std::string &dir)
{
    std::vector<std::string> names;
    for (const auto &e : fs::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Many long names: more than one directory page, which only the general build writes.
std::vector<TagDefinition> manyTags()
{
    std::vector<TagDefinition> tags;
    for (int i = 0; i < 80; ++i) {
        // The first two letters number the tag in base 26, so no two names are equal: 0 gives AA,
        // 27 gives BB and 79 gives DB.
        std::string name{char('A' + i / 26), char('A' + i % 26)};
        // Eight more letters that vary with the tag and the position, so that neighbouring names
        // have little in common beyond the start.
        for (int c = 2; c < 10; ++c)
            name += char('A' + (i * 7 + c * 11 + c * c * i) % 26);
        tags.push_back({name, "Upper(Name)", "", false, false});
    }
    return tags;
}

// Builds each set of tags twice, by writeBagFile with zero records and by writeEmptyBagFile, and
// compares the files byte for byte. The sets that emptyBagBytes refuses must come out equal as
// well, so writeEmptyBagFile has to succeed for them too.
TEST(EmptyBag, WritesTheBytesOfTheGeneralBuild)
{
    const struct
    {
        const char *what;
        std::vector<TagDefinition> tags;
    } cases[] = {
        {"no tag", {}},
        {"one tag", {{"Name", "Upper(Name)", "", false, false}}},
        {"FOR, descending, unique and every key type",
         {{"Zname", "Upper(Name)+Str(Nummer,6)", "Aktiv", false, false},
          {"Nr", "Nummer", "", true, false},
          {"Datum", "Dat", "!Deleted()", false, true},
          {"abc", "Upper(Name)", "Nummer>10", true, true},
          {"Monat", "Month(Dat)*100+Day(Dat)", "", false, false}}},
        {"names out of order", {{"Zz", "Name", "", false, false}, {"Aa", "Name", "", false, false}}},
        {"more tags than one directory page holds", manyTags()},
        {"a name twice", {{"Name", "Upper(Name)", "", false, false}, {"NAME", "Nummer", "", false, false}}},
    };
    // The last two are left to the general build.
    for (const auto &c : {cases[4], cases[5]}) {
        // Refers to the cases by position, so a new case must go before these two or the indexes
        // must move along.
        auto bytes = dbf::cdx::emptyBagBytes(c.tags, kFields);
        EXPECT_EQ(bytes.status().code(), dbf::Code::DoesNotFit) << c.what;
    }
    // Both refusals carry the same code; the detail shows that this one is about the size of the
    // directory and not about a name.
    EXPECT_NE(dbf::cdx::emptyBagBytes(cases[4].tags, kFields).status().detail().find("directory page"),
              std::string::npos);
    for (const auto &c : cases) {
        TempDir dir;
        // The build needs a reader, but with a record count of 0 there is no record to deliver, so
        // it leaves the pointer alone and reports success.
        const dbf::cdx::RecordReader none = [](uint32_t, const uint8_t *&) { return dbf::Status{}; };
        auto built = dbf::cdx::writeBagFile(dir.file("built.cdx"), c.tags, kFields, 0, none);
        ASSERT_TRUE(built) << c.what << ": " << built.status().toString();
        const dbf::Status fast = dbf::cdx::writeEmptyBagFile(dir.file("fast.cdx"), c.tags, kFields);
        ASSERT_TRUE(fast) << c.what << ": " << fast.toString();
        const std::string expected = fileBytes(dir.file("built.cdx"));
        EXPECT_EQ(fileBytes(dir.file("fast.cdx")), expected) << c.what;
        // Exactly the two targets may remain, so a temporary file left behind by either way of
        // writing fails here.
        EXPECT_EQ(filesIn(dir.path()), (std::vector<std::string>{"built.cdx", "fast.cdx"})) << c.what;
    }
}

// One unknown field in the key, one unknown field in the condition and one name of 12 characters.
// The directory is looked at after all three, so none of them may leave even a partial file.
TEST(EmptyBag, RefusesABadTagAndLeavesNoFile)
{
    TempDir dir;
    for (const TagDefinition &bad : {TagDefinition{"Name", "Upper(Gibtsnicht)", "", false, false},
                                     TagDefinition{"Name", "Upper(Name)", "Gibtsnicht>1", false, false},
                                     TagDefinition{"Viel_zu_lang", "Upper(Name)", "", false, false}}) {
        const dbf::Status st = dbf::cdx::writeEmptyBagFile(dir.file("x.cdx"), {bad}, kFields);
        EXPECT_FALSE(st.isOk()) << bad.keyExpr << " " << bad.forExpr << " " << bad.name;
    }
    EXPECT_TRUE(filesIn(dir.path()).empty());
}

// Records for the table behind the bag: name, number, date, active flag.
std::string record(const std::string &name, int number, const std::string &date, bool active)
{
    // Starts all blank, which leaves the deleted flag at byte 0 unset and pads a short name.
    std::string r(26, ' ');
    std::memcpy(&r[1], name.data(), std::min<size_t>(name.size(), 10));
    const std::string n = std::to_string(number);
    // Numbers stand right-aligned in their six bytes: 7 lands at byte 16, 12 at bytes 15 and 16.
    // More than six characters would run into the name.
    std::memcpy(&r[11 + 6 - n.size()], n.data(), n.size());
    // The date must have all eight digits, since eight bytes are copied whatever its length.
    std::memcpy(&r[17], date.data(), 8);
    r[25] = active ? 'T' : 'F';
    return r;
}

// Every entry of every tag, in the tag's own order.
std::vector<std::vector<Entry>> entriesOf(Bag &bag)
{
    std::vector<std::vector<Entry>> all;
    for (size_t t = 0; t < bag.tagCount(); ++t) {
        Cursor c(bag, t);
        all.push_back(readAll(c));
    }
    return all;
}

// Creates the table and its empty bag, hooks the bag to the table, and lets the appends alone fill
// the tags. The order matters: the hook must be in place before the first append, or the bag would
// miss that record.
TEST(EmptyBag, TakesAppendsSeeksAndAReindexLikeABuiltBag)
{
    TempDir dir;
    std::vector<dbf::TableField> fields;
    for (const dbf::FieldDef &f : kFields)
        fields.push_back({f.name, f.type, static_cast<uint16_t>(f.length), static_cast<uint8_t>(f.decimals)});
    const std::string tablePath = dir.file("t.dbf");
    dbf::CreateOptions create;
    create.productionIndex = true;
    ASSERT_TRUE(dbf::Table::create(tablePath, fields, create));
    const std::vector<TagDefinition> tags = {{"Aktname", "Upper(Name)", "Aktiv", false, false},
                                             {"Nr", "Nummer", "", true, false},
                                             {"Datum", "Dat", "", false, true}};
    ASSERT_TRUE(dbf::cdx::writeEmptyBagFile(dir.file("t.cdx"), tags, kFields));

    auto table = dbf::Table::open(tablePath);
    ASSERT_TRUE(table) << table.status().toString();
    Bag::Options o;
    o.fields = dbf::cdx::keyFields((*table)->fields());
    auto opened = Bag::open(dir.file("t.cdx"), o);
    ASSERT_TRUE(opened) << opened.status().toString();
    // Shared, because the maintenance hook and the cursors of the test work on the same open bag.
    std::shared_ptr<Bag> bag = std::move(*opened);
    ASSERT_EQ(bag->tagCount(), 3u);
    for (size_t t = 0; t < 3; ++t) {
        auto keys = bag->verify(t);
        ASSERT_TRUE(keys) << keys.status().toString();
        EXPECT_EQ(*keys, 0u);
    }
    (*table)->addHook(std::make_shared<dbf::cdx::BagMaintenance>(bag));
    // Appended in this order they become records 1 to 4, the numbers expected below. Records 1 and
    // 3 share the number 7, and record 2 is the inactive one.
    const std::string records[] = {record("meier", 7, "20240315", true), record("Abel", 3, "20230101", false),
                                   record("schulz", 7, "20251231", true), record("Bauer", 12, "20240101", true)};
    for (const std::string &r : records)
        ASSERT_TRUE((*table)->append(r));

    // FOR leaves the inactive one out, the unique tag keeps the first 7, descending runs newest first.
    Cursor active(*bag, 0);
    // The upper-case keys run BAUER, MEIER, SCHULZ, which are records 4, 1 and 3.
    std::vector<uint32_t> order;
    for (const Entry &e : readAll(active))
        order.push_back(e.second);
    EXPECT_EQ(order, (std::vector<uint32_t>{4, 1, 3}));
    Cursor numbers(*bag, 1);
    // The numbers run 3, 7, 12, which are records 2, 1 and 4; record 3 brought the second 7 and
    // has no entry.
    order.clear();
    for (const Entry &e : readAll(numbers))
        order.push_back(e.second);
    EXPECT_EQ(order, (std::vector<uint32_t>{2, 1, 4}));
    Cursor dates(*bag, 2);
    // On a descending tag first() gives the largest key, here 20251231 of record 3.
    ASSERT_TRUE(dates.first());
    EXPECT_EQ(dates.recno(), 3u);
    // The text is shorter than the ten-byte key and is still found.
    auto found = active.seek("SCHULZ");
    ASSERT_TRUE(found);
    EXPECT_TRUE(*found);
    EXPECT_EQ(active.recno(), 3u);
    for (size_t t = 0; t < 3; ++t)
        EXPECT_TRUE(bag->verify(t)) << t;

    // A reindex from the records finds the same entries the appends made.
    const auto appended = entriesOf(*bag);
    auto rebuilt = dbf::cdx::writeBagFile(dir.file("re.cdx"), tags, o.fields, (*table)->recordCount(),
                                          dbf::cdx::tableReader(**table));
    ASSERT_TRUE(rebuilt && *rebuilt);
    auto re = Bag::open(dir.file("re.cdx"), o);
    ASSERT_TRUE(re);
    // Compares keys and record numbers of all three tags, so the unique tag must also have kept
    // the same one of the two sevens.
    EXPECT_EQ(entriesOf(**re), appended);
}

} // namespace
