// Record writes a kill cut at a 4 KiB file page boundary, for records of every size around a
// page (one boundary inside, several, none) and for tables with and without an index bag:
// the real update runs to the point after its record write, the files are copied there as
// the kill would leave them, the record is put back to the state a cut at each boundary
// leaves (new before it, old after it), and the next open must give the old record back,
// with keys that agree. A journal an older build made without room for the cut list keeps
// its entries.
#include "platform/dbf/dbserver.h"
#include "platform/dbf/engine/journal.h"
#include "platform/runtime/settings.h"
#include "tablehelpers.h"

#include <filesystem>
#include <map>

using namespace dbftest;

namespace {

namespace fs = std::filesystem;

// The files of a directory by name.
using Files = std::map<std::string, std::string>;

Files snapshot(const std::string &dir)
{
    Files files;
    for (const auto &e : fs::directory_iterator(dir))
        files[e.path().filename().string()] = readFile(e.path().string());
    return files;
}

void restore(const std::string &dir, const Files &files)
{
    for (const auto &e : fs::directory_iterator(dir)) {
        if (!files.count(e.path().filename().string()))
            fs::remove(e.path());
    }
    for (const auto &[name, bytes] : files)
        writeFile(dir + "/" + name, bytes);
}

// ID N(8), then text fields of up to 200 bytes (a key can hold one) filling the record to `length` bytes.
std::vector<dbf::TableField> fieldsFor(size_t length)
{
    std::vector<dbf::TableField> fields{{"ID", 'N', 8, 0}};
    size_t left = length - 1 - 8;
    for (int i = 0; left > 0; ++i) {
        const size_t width = std::min<size_t>(left, 200);
        fields.push_back({"F" + std::to_string(i), 'C', static_cast<uint16_t>(width), 0});
        left -= width;
    }
    return fields;
}

// A text that fills its field, so an update changes every byte of the record.
std::string textOf(char letter, size_t field, size_t width)
{
    std::string text = std::string(1, letter) + std::to_string(field);
    return text.append(width - text.size(), letter);
}

class JournalCutTest : public DataDir
{
protected:
    void SetUp() override { rt::applyGermanDefaults(); }
    void TearDown() override
    {
        dbf::faults::setCrashHandler({});
        dbf::faults::setCrashPoint({}, 0);
    }
};

TEST_F(JournalCutTest, AnUpdateCutAtAnyPageBoundaryIsUndoneOnTheNextOpen)
{
    enum class Disk { Cut, WrittenWhole, RewrittenSince };
    for (const size_t length : {52, 4095, 4096, 4097, 5000, 9000}) {
        for (const bool bag : {false, true}) {
            SCOPED_TRACE("record length " + std::to_string(length) + (bag ? ", with a bag" : ", no bag"));
            const std::vector<dbf::TableField> fields = fieldsFor(length);
            const size_t textFields = fields.size() - 1;
            const std::string last = fields.back().name;
            // Enough records that two of them cross a boundary, also for short records.
            const uint32_t records = length < 4096 ? static_cast<uint32_t>(8300 / length + 1) : 3;
            const std::string base = path("base" + std::to_string(length) + (bag ? "b" : ""));
            fs::create_directories(base);
            const std::string table = base + "/Schnitt.dbf";
            ASSERT_TRUE(dbf::Table::create(table, fields));
            {
                DBSERVER s(QString::fromStdString(table), false);
                ASSERT_TRUE(s.USED()) << s.STATUS().toString();
                for (uint32_t r = 1; r <= records; ++r) {
                    ASSERT_TRUE(s.APPEND());
                    ASSERT_FALSE(s.FIELDPUT("ID", static_cast<long long>(r)).isNil());
                    for (size_t f = 0; f < textFields; ++f)
                        ASSERT_FALSE(s.FIELDPUT(QString::fromStdString(fields[f + 1].name),
                                                QString::fromStdString(textOf('a', f, fields[f + 1].length)))
                                         .isNil());
                    ASSERT_TRUE(s.COMMIT()) << s.STATUS().toString();
                }
                if (bag) {
                    ASSERT_TRUE(s.CREATEORDER("ID", {}, "Str(Id,8)")) << s.STATUS().toString();
                    ASSERT_TRUE(s.CREATEORDER("LAST", {}, QString::fromStdString("Left(" + last + ",3)")))
                        << s.STATUS().toString();
                }
                ASSERT_TRUE(s.CLOSE());
            }
            const Files before = snapshot(base);
            const std::string original = before.at("Schnitt.dbf");
            const size_t header = static_cast<uint8_t>(original[8]) | (static_cast<uint8_t>(original[9]) << 8);
            ASSERT_EQ(static_cast<uint8_t>(original[10]) | (static_cast<uint8_t>(original[11]) << 8), length);

            int crossing = 0;
            for (uint32_t r = 1; r <= records && crossing < 2; ++r) {
                const uint64_t at = header + uint64_t(r - 1) * length;
                std::vector<size_t> boundaries;
                for (uint64_t b = (at / dbf::kFilePageBytes + 1) * dbf::kFilePageBytes; b < at + length;
                     b += dbf::kFilePageBytes)
                    boundaries.push_back(static_cast<size_t>(b - at));
                if (boundaries.empty() && length < 4096)
                    continue; // a record inside one page: its write is never cut
                crossing += boundaries.empty() ? 0 : 1;
                const std::string old = original.substr(at, length);

                struct Case
                {
                    std::string what;
                    Disk disk;
                    size_t cut;
                };
                std::vector<Case> cases;
                for (size_t b : boundaries)
                    cases.push_back({"cut at " + std::to_string(b), Disk::Cut, b});
                cases.push_back({"written whole, killed before its keys", Disk::WrittenWhole, 0});
                if (!boundaries.empty())
                    cases.push_back(
                        {"cut, then written again whole by another writer", Disk::RewrittenSince, boundaries.back()});
                for (const Case &c : cases) {
                    SCOPED_TRACE("record " + std::to_string(r) + ": " + c.what);
                    const std::string dir = path("case");
                    fs::remove_all(dir);
                    fs::create_directories(dir);
                    restore(dir, before);
                    const std::string caseTable = dir + "/Schnitt.dbf";
                    Files atKill;
                    std::vector<dbf::JournalEntry> entries;
                    dbf::faults::setCrashPoint("write.record");
                    dbf::faults::setCrashHandler([&] {
                        atKill = snapshot(dir);
                        entries = *dbf::Journal::peek(caseTable);
                    });
                    {
                        DBSERVER s(QString::fromStdString(caseTable));
                        ASSERT_TRUE(s.USED()) << s.STATUS().toString();
                        ASSERT_TRUE(s.GOTO(r));
                        ASSERT_TRUE(s.RLOCK());
                        ASSERT_FALSE(s.FIELDPUT("ID", static_cast<long long>(9000 + r)).isNil());
                        for (size_t f = 0; f < textFields; ++f)
                            ASSERT_FALSE(s.FIELDPUT(QString::fromStdString(fields[f + 1].name),
                                                    QString::fromStdString(textOf('n', f, fields[f + 1].length)))
                                             .isNil());
                        ASSERT_TRUE(s.COMMIT()) << s.STATUS().toString();
                        ASSERT_TRUE(s.CLOSE());
                    }
                    ASSERT_FALSE(atKill.empty()) << "the record write was not reached";
                    // Guarded exactly where a cut can mix the record (and always with a bag).
                    ASSERT_EQ(entries.size(), bag || !boundaries.empty() ? 1u : 0u);
                    if (!entries.empty()) {
                        EXPECT_EQ(entries.front().checksCut(), !boundaries.empty());
                        EXPECT_EQ(entries.front().bytes, old);
                    }
                    std::string &disk = atKill.at("Schnitt.dbf");
                    const std::string fresh = disk.substr(at, length);
                    ASSERT_NE(fresh, old);
                    std::string since = old;
                    since.replace(1, 8, "    7777");
                    if (c.disk == Disk::Cut)
                        disk.replace(at + c.cut, length - c.cut, old.substr(c.cut));
                    else if (c.disk == Disk::RewrittenSince) // differs from old only before the boundary
                        disk.replace(at, length, since);
                    restore(dir, atKill);

                    {
                        DBSERVER s(QString::fromStdString(caseTable));
                        ASSERT_TRUE(s.USED()) << s.STATUS().toString();
                        EXPECT_TRUE(s.STATUS().isOk()) << s.STATUS().toString();
                    }
                    EXPECT_TRUE(dbf::Journal::peek(caseTable)->empty());
                    const std::string now = readFile(caseTable).substr(at, length);
                    const std::string &expect = c.disk == Disk::Cut            ? old
                                                : c.disk == Disk::WrittenWhole ? fresh
                                                                               : since;
                    EXPECT_TRUE(now == expect) << "the record is neither the one expected";
                    if (bag) { // the keys follow the record as it is now
                        DBSERVER s(QString::fromStdString(caseTable));
                        const bool isNew = now == fresh;
                        ASSERT_TRUE(s.SETORDER("LAST"));
                        EXPECT_EQ(s.SEEK(QString::fromStdString(textOf('n', textFields - 1, 3))), isNew);
                        if (isNew) {
                            EXPECT_EQ(s.RECNO(), static_cast<long long>(r));
                        }
                        ASSERT_TRUE(s.SETORDER("ID"));
                        const std::string id = std::to_string(isNew ? 9000 + r : now == since ? 7777 : r);
                        EXPECT_TRUE(s.SEEK(QString::fromStdString(std::string(8 - id.size(), ' ') + id)));
                        EXPECT_EQ(s.RECNO(), static_cast<long long>(r));
                    }
                }
            }
        }
    }
}

// A repair killed in its own restore (cut at the first boundary) leaves the record old, then
// new, then old again and a second entry for that restore, in a later slot: undoing that
// one brings the first cut back, which the first entry then undoes. With a bag, both
// restores pass through the keys, which must end as the old record's.
TEST_F(JournalCutTest, ARepairKilledInItsOwnRestoreIsFinishedByTheNextOpen)
{
    constexpr size_t kLength = 9000;
    for (const bool bag : {false, true}) {
        SCOPED_TRACE(bag ? "with a bag" : "no bag");
        const std::string dir = path(bag ? "bag" : "plain");
        fs::create_directories(dir);
        const std::string table = dir + "/Schnitt.dbf";
        const std::vector<dbf::TableField> fields = fieldsFor(kLength);
        ASSERT_TRUE(dbf::Table::create(table, fields));
        {
            auto t = dbf::Table::open(table, {.shared = false});
            ASSERT_TRUE(t);
            std::string record = (*t)->blankRecord();
            std::fill(record.begin() + 1, record.end(), 'a');
            ASSERT_TRUE((*t)->append(record));
        }
        if (bag) { // keys of the first field and the last, on either side of the boundaries
            DBSERVER s(QString::fromStdString(table), false);
            ASSERT_TRUE(s.CREATEORDER("FIRST", {}, "Left(F0,3)")) << s.STATUS().toString();
            ASSERT_TRUE(s.CREATEORDER("LAST", {}, QString::fromStdString("Left(" + fields.back().name + ",3)")))
                << s.STATUS().toString();
            ASSERT_TRUE(s.CLOSE());
        }
        std::string all = readFile(table);
        const size_t at = static_cast<uint8_t>(all[8]) | (static_cast<uint8_t>(all[9]) << 8);
        const size_t first = dbf::kFilePageBytes - at % dbf::kFilePageBytes, second = first + dbf::kFilePageBytes;
        ASSERT_LT(second, kLength);
        const std::string old = all.substr(at, kLength);
        std::string fresh = old;
        std::fill(fresh.begin() + 1, fresh.end(), 'n');
        const std::string cut = fresh.substr(0, second) + old.substr(second); // the killed update
        dbf::JournalEntry update;
        update.recno = 1;
        update.bytes = old;
        dbf::noteCutPoint(update, at, fresh);
        dbf::JournalEntry undo; // the repair's restore of it
        undo.recno = 1;
        undo.bytes = cut;
        dbf::noteCutPoint(undo, at, old);
        ASSERT_TRUE(update.checksCut() && undo.checksCut());
        all.replace(at, kLength, old.substr(0, first) + cut.substr(first));
        writeFile(table, all);
        {
            auto journal = dbf::Journal::open(table, kLength, true);
            ASSERT_TRUE(journal);
            ASSERT_TRUE((*journal)->begin(update));
            ASSERT_TRUE((*journal)->begin(undo));
        }
        {
            DBSERVER s(QString::fromStdString(table));
            ASSERT_TRUE(s.USED()) << s.STATUS().toString();
            EXPECT_TRUE(s.STATUS().isOk()) << s.STATUS().toString();
            if (bag) { // the keys are the old record's, each once
                for (const char *tag : {"FIRST", "LAST"}) {
                    ASSERT_TRUE(s.SETORDER(tag));
                    EXPECT_TRUE(s.SEEK("aaa")) << tag;
                    EXPECT_FALSE(s.SEEK("nnn")) << tag;
                    long long keys = 0;
                    ASSERT_TRUE(s.GOTOP());
                    for (; !s.EOF_() && keys < 3; ++keys)
                        ASSERT_TRUE(s.SKIP(1));
                    EXPECT_EQ(keys, 1) << tag;
                }
            }
        }
        EXPECT_TRUE(readFile(table).substr(at, kLength) == old) << "the record is not the old one";
        EXPECT_TRUE(dbf::Journal::peek(table)->empty());
    }
}

} // namespace
