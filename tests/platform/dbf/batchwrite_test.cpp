// Batched record writes (Table::writeRecords, DBSERVER::WRITEBATCH): marks that change no
// key leave the bag file byte for byte as it was (no lock, no change counter), keyed changes
// of a batch move the counter once and leave every tag as a fresh walk computes it, a FOR
// clause the mark decides is kept right, and a refused batch writes nothing.
#include "platform/dbf/cdx/bag.h"
#include "platform/dbf/cdx/cursor.h"
#include "platform/dbf/cdx/tablehook.h"
#include "platform/dbf/dbfilespec.h"
#include "platform/dbf/dbserver.h"
#include "platform/dbf/engine/format.h"
#include "platform/dbf/engine/journal.h"
#include "platform/runtime/settings.h"
#include "tablehelpers.h"

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <unistd.h>

using namespace dbftest;

namespace {

namespace fs = std::filesystem;

class Server : public DBSERVER
{
public:
    using DBSERVER::DBSERVER;
    using DBSERVER::table;
};

std::string nameOf(long long id)
{
    static const char *const names[] = {"Zander", "abel", "Meier", "Otto", "Huber", "Beck"};
    return std::string(names[id % 6]) + " " + std::to_string(id % 11);
}

// Records 1..count with ID, NAME and MARK "SOLL"; tags NAME, ID and OFFEN (names of the
// members whose mark is "SOLL", a FOR clause the mark decides) when withFor.
void createTable(const std::string &path, long long count, bool withFor)
{
    auto row = [](const char *n, const char *t, int l, int d) {
        return rt::Value::array({rt::Value(n), rt::Value(t), rt::Value(l), rt::Value(d)});
    };
    DBFILESPEC spec;
    ASSERT_TRUE(spec.CREATE(QString::fromStdString(path),
                            rt::Value::array({row("ID", "N", 8, 0), row("NAME", "C", 24, 0), row("MARK", "C", 4, 0)})));
    Server s(QString::fromStdString(path), false);
    ASSERT_TRUE(s.USED()) << s.STATUS().toString();
    for (long long id = 1; id <= count; ++id) {
        ASSERT_TRUE(s.APPEND());
        ASSERT_FALSE(s.FIELDPUT("ID", rt::Decimal(id)).isNil());
        ASSERT_FALSE(s.FIELDPUT("NAME", QString::fromStdString(nameOf(id))).isNil());
        ASSERT_FALSE(s.FIELDPUT("MARK", QStringLiteral("SOLL")).isNil());
        ASSERT_TRUE(s.COMMIT());
    }
    ASSERT_TRUE(s.CREATEORDER("NAME", {}, "Upper(Name)"));
    ASSERT_TRUE(s.CREATEORDER("ID", {}, "Str(Id,8)"));
    if (withFor) {
        ASSERT_TRUE(s.SETORDERCONDITION({rt::Value("Mark = 'SOLL'")}));
        ASSERT_TRUE(s.CREATEORDER("OFFEN", {}, "Upper(Name)"));
    }
    ASSERT_TRUE(s.CLOSE());
}

std::string upper(std::string s)
{
    for (char &c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string padded(std::string s, size_t width)
{
    s.resize(width, ' ');
    return s;
}

// Every tag walked against keys computed here from the raw records, and each tag's check.
void expectTagsRight(const std::string &path)
{
    auto t = dbf::Table::open(path, {.shared = true, .readOnly = true});
    ASSERT_TRUE(t);
    std::map<std::string, std::vector<std::pair<std::string, uint32_t>>> want;
    std::string rec;
    for (uint32_t r = 1; r <= (*t)->recordCount(); ++r) {
        ASSERT_TRUE((*t)->readRecord(r, rec).isOk());
        const std::string name = upper(rec.substr(9, 24));
        const std::string id = rec.substr(1, 8);
        want["NAME"].emplace_back(name, r);
        want["ID"].emplace_back(id, r);
        if (rec.substr(33, 4) == "SOLL")
            want["OFFEN"].emplace_back(name, r);
    }
    for (auto &[tag, entries] : want)
        std::sort(entries.begin(), entries.end());
    dbf::cdx::Bag::Options o;
    o.fields = dbf::cdx::keyFields((*t)->fields());
    o.readOnly = true;
    auto bag = dbf::cdx::Bag::open(fs::path(path).replace_extension(".cdx").string(), o);
    ASSERT_TRUE(bag) << bag.status().toString();
    for (size_t tag = 0; tag < (*bag)->tagCount(); ++tag) {
        const std::string name = (*bag)->tag(tag).name;
        ASSERT_TRUE((*bag)->verify(tag)) << name;
        std::vector<std::pair<std::string, uint32_t>> walked;
        dbf::cdx::Cursor c(**bag, tag);
        for (dbf::Status st = c.first(); st && !c.eof(); st = c.next())
            walked.emplace_back(padded(c.keyString(), name == "ID" ? 8 : 24), c.recno());
        EXPECT_EQ(walked, want[name]) << "tag " << name;
    }
}

uint32_t bagCounter(const std::string &cdx)
{
    const std::string all = readFile(cdx);
    return static_cast<uint8_t>(all[8]) | static_cast<uint8_t>(all[9]) << 8 | static_cast<uint8_t>(all[10]) << 16 |
           uint32_t(static_cast<uint8_t>(all[11])) << 24;
}

std::vector<DBSERVER::BatchRow> marks(const std::vector<long long> &recnos, const char *mark)
{
    std::vector<DBSERVER::BatchRow> rows;
    for (long long r : recnos)
        rows.push_back({r, {{rt::Value("MARK"), rt::Value(QString::fromLatin1(mark))}}});
    return rows;
}

class BatchWriteTest : public DataDir
{
protected:
    void SetUp() override { rt::applyGermanDefaults(); }
    std::string table() const { return path("Marks.dbf"); }
    std::string bag() const { return path("Marks.cdx"); }
};

// The runs' marks: a field no tag keys. The bag is not touched at all (byte for byte, so
// neither its lock's counter nor a page moved), while the records hold their marks and
// nothing waits in the journal; a single COMMIT of such a field leaves the bag alone too,
// and so does one of a keyed field whose key stays.
TEST_F(BatchWriteTest, MarksThatChangeNoKeyLeaveTheBagUntouched)
{
    createTable(table(), 300, false);
    const std::string bagBefore = readFile(bag());
    {
        Server s(QString::fromStdString(table()));
        ASSERT_TRUE(s.USED());
        std::vector<long long> recnos;
        for (long long r = 300; r >= 1; r -= 3) // out of record order, as an index walk gives them
            recnos.push_back(r);
        for (long long r : recnos)
            ASSERT_TRUE(s.RLOCK(rt::Value(r))) << r;
        size_t written = 0;
        ASSERT_TRUE(s.WRITEBATCH(marks(recnos, "CASH"), &written)) << s.STATUS().toString();
        EXPECT_EQ(written, recnos.size());
        EXPECT_EQ(s.DBRLOCKLIST().size(), recnos.size()) << "the batch leaves the locks to its caller";
        ASSERT_TRUE(s.UNLOCK());
        ASSERT_TRUE(s.GOTO(7));
        ASSERT_FALSE(s.FIELDPUT("MARK", QStringLiteral("BANK")).isNil());
        ASSERT_TRUE(s.COMMIT());
        // A keyed field whose new bytes give the same key (the tag keys its upper case).
        ASSERT_TRUE(s.GOTO(5));
        ASSERT_FALSE(s.FIELDPUT("NAME", QStringLiteral("BECK 5")).isNil());
        ASSERT_TRUE(s.COMMIT());
        ASSERT_TRUE(s.CLOSE());
    }
    EXPECT_TRUE(readFile(bag()) == bagBefore) << "the bag file changed";
    auto pending = dbf::Journal::peek(table());
    ASSERT_TRUE(pending);
    EXPECT_TRUE(pending->empty());
    auto t = dbf::Table::open(table(), {.shared = true, .readOnly = true});
    ASSERT_TRUE(t);
    std::string rec;
    for (uint32_t r = 1; r <= 300; ++r) {
        ASSERT_TRUE((*t)->readRecord(r, rec).isOk());
        const std::string want = r == 7 ? "BANK" : r % 3 == 0 ? "CASH" : "SOLL";
        EXPECT_EQ(rec.substr(33, 4), want) << "record " << r;
        EXPECT_EQ(rec.substr(9, 24), padded(r == 5 ? "BECK 5" : nameOf(r), 24)) << "record " << r;
    }
    expectTagsRight(table());
}

// Keyed batches: new names for some records, the mark alone for others, the same bytes for
// a few. With a FOR clause on the mark the marks are key changes too. Every tag ends as the
// raw records give it, the bag's counter moves once for the whole batch, and the journal is
// empty.
TEST_F(BatchWriteTest, KeyedBatchesKeepEveryTagRightWithOneCounterStep)
{
    for (bool withFor : {false, true}) {
        SCOPED_TRACE(withFor ? "with a FOR clause on the mark" : "names only");
        for (const char *ext : {".dbf", ".cdx", ".qjl"})
            fs::remove(path(std::string("Marks") + ext));
        createTable(table(), 400, withFor);
        const uint32_t counterBefore = bagCounter(bag());
        {
            Server s(QString::fromStdString(table()));
            ASSERT_TRUE(s.USED());
            std::vector<DBSERVER::BatchRow> rows;
            for (long long r = 1; r <= 400; r += 2) {
                ASSERT_TRUE(s.RLOCK(rt::Value(r)));
                DBSERVER::BatchRow row{r, {{rt::Value("MARK"), rt::Value(QStringLiteral("CASH"))}}};
                if (r % 4 == 1)
                    row.values.push_back({rt::Value("NAME"), rt::Value(QString::fromStdString(nameOf(r * 7 + 3)))});
                if (r % 10 == 5)
                    row.values = {{rt::Value("MARK"), rt::Value(QStringLiteral("SOLL"))}}; // as it is
                rows.push_back(std::move(row));
            }
            ASSERT_TRUE(s.WRITEBATCH(rows)) << s.STATUS().toString();
            ASSERT_TRUE(s.CLOSE());
        }
        EXPECT_EQ(bagCounter(bag()), counterBefore + 1);
        auto pending = dbf::Journal::peek(table());
        ASSERT_TRUE(pending);
        EXPECT_TRUE(pending->empty());
        expectTagsRight(table());
    }
}

// A batch refused for one of its rows writes none of them: a record another server holds
// (and so this one cannot have locked), a record past the end, a value of the wrong type, a
// memo field. The table and the bag stay byte for byte; the reason is in STATUS.
TEST_F(BatchWriteTest, ARefusedBatchWritesNothing)
{
    createTable(table(), 50, true);
    const std::string tableBefore = readFile(table());
    const std::string bagBefore = readFile(bag());
    Server s(QString::fromStdString(table()));
    ASSERT_TRUE(s.USED());
    Server other(QString::fromStdString(table()));
    ASSERT_TRUE(other.USED());
    ASSERT_TRUE(other.RLOCK(rt::Value(30)));
    for (long long r : {10, 20, 40})
        ASSERT_TRUE(s.RLOCK(rt::Value(r)));
    struct Case
    {
        const char *what;
        std::vector<DBSERVER::BatchRow> rows;
        dbf::Code code;
    };
    const Case cases[] = {
        {"a record held elsewhere", marks({10, 20, 30}, "CASH"), dbf::Code::Locked},
        {"a record past the end", marks({10, 51}, "CASH"), dbf::Code::NotFound},
        {"a number into a text field",
         {{10, {{rt::Value("MARK"), rt::Value("CASH")}}}, {20, {{rt::Value("MARK"), rt::Value(rt::Decimal(5))}}}},
         dbf::Code::InvalidArgument},
        {"an unknown field",
         {{10, {{rt::Value("MARK"), rt::Value("CASH")}}}, {20, {{rt::Value("NIX"), rt::Value("")}}}},
         dbf::Code::NotFound},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        size_t written = 99;
        EXPECT_FALSE(s.WRITEBATCH(c.rows, &written));
        EXPECT_EQ(written, 0u);
        EXPECT_EQ(s.STATUS().code(), c.code) << s.STATUS().toString();
        EXPECT_TRUE(readFile(table()) == tableBefore) << "the table changed";
        EXPECT_TRUE(readFile(bag()) == bagBefore) << "the bag changed";
    }
    ASSERT_TRUE(other.CLOSE());
    ASSERT_TRUE(s.CLOSE());
}

} // namespace

// A batch's locks go in one release: exactly the records listed, while the locks of this
// server between them stay held, for other servers of this program and for other
// workstations alike.
TEST_F(BatchWriteTest, ABatchOfLocksGoesTogetherAndKeepsTheOthers)
{
    createTable(table(), 40, false);
    Server s(QString::fromStdString(table()));
    ASSERT_TRUE(s.USED());
    std::vector<long long> batch;
    for (long long r = 1; r <= 30; ++r) {
        ASSERT_TRUE(s.RLOCK(rt::Value(r)));
        if (r != 5 && r != 12 && r != 13)
            batch.push_back(r);
    }
    batch.push_back(35); // not held: passed over
    ASSERT_TRUE(s.UNLOCKRECORDS(batch));
    EXPECT_EQ(s.DBRLOCKLIST(), (std::vector<long long>{5, 12, 13}));
    Server other(QString::fromStdString(table()));
    ASSERT_TRUE(other.USED());
    for (uint32_t r = 1; r <= 30; ++r) {
        const bool kept = r == 5 || r == 12 || r == 13;
        EXPECT_EQ(OtherWorkstation(table()).seesLocked(r), kept) << "record " << r;
        EXPECT_EQ(other.RLOCK(rt::Value(static_cast<long long>(r))), !kept) << "record " << r;
    }
    ASSERT_TRUE(other.CLOSE());
    ASSERT_TRUE(s.CLOSE());
}

// The bytes read under a record's lock are what the batch writes over: a change this server
// committed to the record meanwhile stays, and after the lock went and came back another
// server's change stays too.
TEST_F(BatchWriteTest, ABatchWritesOverWhatIsOnDiskNow)
{
    createTable(table(), 20, false);
    Server s(QString::fromStdString(table()));
    ASSERT_TRUE(s.USED());
    Server other(QString::fromStdString(table()));
    ASSERT_TRUE(other.USED());
    for (long long r : {3, 8}) {
        ASSERT_TRUE(s.GOTO(r));
        ASSERT_TRUE(s.RLOCK()); // the current record: read again under the lock
    }
    ASSERT_TRUE(s.GOTO(3));
    ASSERT_FALSE(s.FIELDPUT("NAME", QStringLiteral("Own 3")).isNil());
    ASSERT_TRUE(s.COMMIT());
    ASSERT_TRUE(s.UNLOCKRECORDS({8}));
    ASSERT_TRUE(other.GOTO(8));
    ASSERT_TRUE(other.RLOCK());
    ASSERT_FALSE(other.FIELDPUT("NAME", QStringLiteral("Other 8")).isNil());
    ASSERT_TRUE(other.UNLOCK());
    ASSERT_TRUE(s.RLOCK(rt::Value(8)));
    ASSERT_TRUE(s.WRITEBATCH(marks({3, 8}, "CASH"))) << s.STATUS().toString();
    ASSERT_TRUE(s.CLOSE());
    ASSERT_TRUE(other.CLOSE());
    auto t = dbf::Table::open(table(), {.shared = true, .readOnly = true});
    ASSERT_TRUE(t);
    std::string rec;
    for (auto [r, name] : {std::pair<uint32_t, const char *>{3, "Own 3"}, {8, "Other 8"}}) {
        ASSERT_TRUE((*t)->readRecord(r, rec).isOk());
        EXPECT_EQ(rec.substr(9, 24), padded(name, 24)) << "record " << r;
        EXPECT_EQ(rec.substr(33, 4), "CASH") << "record " << r;
    }
    expectTagsRight(table());
}
