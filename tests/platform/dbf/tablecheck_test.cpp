// Tables whose header contradicts itself open read-only and are never written; a
// production bag that will not open (damaged, locked elsewhere, a key the evaluator cannot
// compute) or is found damaged makes its table refuse writes until it opens or a reindex
// rebuilds it.
#include "orders_support.h"

#include "platform/dbf/cdx/bag.h"
#include "support/paths.h"

#include <QDirIterator>

#include <random>

using namespace dbftest;
using namespace orderstest;

namespace {

constexpr int kMembers = 500;

class TableCheckTest : public DataDir
{
protected:
    void SetUp() override { rt::applyGermanDefaults(); }
    std::string table() const { return path("Mitglied.dbf"); }
    std::string bag() const { return path("Mitglied.cdx"); }
    QString qtable() const { return QString::fromStdString(table()); }

    void makeMembers(int count, bool withBag)
    {
        ASSERT_TRUE(dbf::Table::create(table(), personFields()));
        DBSERVER s(qtable());
        for (int i = 1; i <= count; ++i) {
            ASSERT_TRUE(s.APPEND()) << s.STATUS().toString();
            ASSERT_FALSE(s.FIELDPUT("NAME", QStringLiteral("Mitglied%1").arg(i, 3, 10, QLatin1Char('0'))).isNil());
            ASSERT_FALSE(s.FIELDPUT("NR", rt::Decimal(i)).isNil());
        }
        ASSERT_TRUE(s.UNLOCK());
        if (withBag) {
            ASSERT_TRUE(s.CREATEORDER("Miname", "", "Upper(Name)")) << s.STATUS().toString();
            ASSERT_TRUE(s.CREATEORDER("MiNr", "", "Nr"));
        }
    }

    // Tries every kind of write through a server; none may change a byte of the files.
    static void expectNothingWritten(DBSERVER &s, const std::vector<std::string> &files, const QString &message)
    {
        std::vector<std::string> before;
        for (const auto &f : files)
            before.push_back(readFile(f));
        EXPECT_TRUE(s.READONLY());
        EXPECT_EQ(s.readOnlyMessage(), message);
        EXPECT_FALSE(s.APPEND());
        EXPECT_EQ(s.ERRORMESSAGE(), message);
        if (s.GOTOP() && !s.EOF_()) {
            EXPECT_TRUE(s.FIELDPUT("NAME", QStringLiteral("Neu")).isNil());
            EXPECT_EQ(s.ERRORMESSAGE(), message);
            EXPECT_FALSE(s.DELETE());
            (void)s.RLOCK(); // a lock may be granted; the write under it is not
            EXPECT_TRUE(s.FIELDPUT("NR", rt::Decimal(1)).isNil());
            EXPECT_TRUE(s.UNLOCK());
        }
        EXPECT_FALSE(s.DELETEALL());
        EXPECT_EQ(s.ERRORMESSAGE(), message);
        EXPECT_TRUE(s.CLOSE()) << "nothing was pending";
        for (size_t i = 0; i < files.size(); ++i)
            EXPECT_EQ(readFile(files[i]), before[i]) << files[i];
    }
};

const QString kDamagedHeader = QStringLiteral(
    "Die Tabelle Mitglied.dbf ist beschädigt und wurde nur zum Lesen geöffnet. Änderungen werden nicht gespeichert.");

// The measured case: 32 garbage header bytes whose header length points at member 454 and
// whose record length spans the rest. The list showed empty and saving one new member
// overwrote members 454-500; now the table opens read-only, reads its members through the
// intact field descriptors, and nothing is written.
TEST_F(TableCheckTest, GarbageHeaderBytesOpenReadOnlyAndOverwriteNothing)
{
    makeMembers(kMembers, false);
    const uint32_t recordLength = 1 + 20 + 10 + 6 + 8;
    const uint32_t headerLength = 32 + 32 * 4 + 1;
    std::string garbage(32, '\0');
    std::mt19937 rng(454);
    for (char &c : garbage)
        c = static_cast<char>(rng());
    garbage.replace(8, 2, le16(static_cast<uint16_t>(headerLength + 453 * recordLength)));
    garbage.replace(10, 2, le16(static_cast<uint16_t>(47 * recordLength)));
    corruptAt(table(), 0, garbage);

    DBSERVER s(qtable());
    ASSERT_TRUE(s.USED()) << s.STATUS().toString();
    EXPECT_EQ(s.STATUS().code(), dbf::Code::ReadOnly) << s.STATUS().toString();
    EXPECT_EQ(s.ERRORMESSAGE(), kDamagedHeader);
    EXPECT_EQ(s.LASTREC(), kMembers);
    ASSERT_TRUE(s.GOTO(454));
    EXPECT_EQ(s.FIELDGET("NAME").toString().trimmed(), QStringLiteral("Mitglied454"));
    EXPECT_EQ(s.FIELDGET("NR").toNumber(), rt::Decimal(454));
    expectNothingWritten(s, {table()}, kDamagedHeader);
}

// Whatever 32 random bytes make of the header: the open fails with a message naming the
// file, or the table opens read-only; no write attempt changes the file.
TEST_F(TableCheckTest, RandomHeaderBytesNeverLetAWriteThrough)
{
    makeMembers(60, false);
    const std::string intact = readFile(table());
    std::mt19937 rng(17);
    for (int round = 0; round < 100; ++round) {
        std::string damaged = intact;
        for (int i = 0; i < 32; ++i)
            damaged[static_cast<size_t>(i)] = static_cast<char>(rng());
        writeFile(table(), damaged);
        DBSERVER s(qtable());
        if (!s.USED()) {
            EXPECT_TRUE(s.ERRORMESSAGE().contains(QStringLiteral("Mitglied.dbf"))) << s.STATUS().toString();
            continue;
        }
        EXPECT_TRUE(s.READONLY()) << round;
        EXPECT_TRUE(s.ERRORMESSAGE().contains(QStringLiteral("Mitglied.dbf"))) << s.STATUS().toString();
        EXPECT_FALSE(s.APPEND()) << round;
        if (s.GOTOP() && !s.EOF_()) {
            EXPECT_TRUE(s.FIELDPUT("NAME", QStringLiteral("Neu")).isNil()) << round;
        }
        EXPECT_TRUE(s.CLOSE()) << "nothing was pending";
        ASSERT_EQ(readFile(table()), damaged) << "round " << round;
    }
}

// Each contradiction in a header opens the table read-only (never failing the read), and
// what writers of the format really produce opens for writing.
TEST_F(TableCheckTest, HeaderContradictionsOpenReadOnlyAndRealVariantsStayWritable)
{
    struct Case
    {
        const char *what;
        size_t offset;
        std::string bytes;
        bool damaged;
    };
    const uint32_t header = 32 + 32 * 4 + 1; // personFields
    const Case cases[] = {
        {"intact", 0, {}, false},
        {"count one short (cut append)", 4, le32(2), false},
        {"count one ahead (a writer counting first)", 4, le32(4), false},
        {"one padding byte counted in the header", 8, le16(header + 1), false},
        {"header length taking in the first record's deletion flag", 8, le16(header + 1), true},
        {"header length beyond the descriptors", 8, le16(header + 32), true},
        {"record length longer than the fields", 10, le16(1 + 20 + 10 + 6 + 8 + 3), true},
        {"count far beyond the file", 4, le32(1000), true},
        {"unknown field type", 32 + 11, "X", true},
        {"date of width 7 (record length adjusted)", 32 + 3 * 32 + 16, std::string(1, '\7'), true},
        {"control character in a name", 32 + 32 + 2, std::string(1, '\1'), true},
        {"header length cutting off the end mark", 8, le16(header - 1), true},
    };
    for (const Case &c : cases) {
        std::remove(table().c_str());
        ASSERT_TRUE(dbf::Table::create(table(), personFields()));
        {
            auto t = dbf::Table::open(table());
            ASSERT_TRUE(t);
            for (int i = 0; i < 3; ++i)
                ASSERT_TRUE((*t)->append((*t)->blankRecord()));
        }
        if (!c.bytes.empty())
            corruptAt(table(), c.offset, c.bytes);
        if (std::string(c.what).rfind("date of width 7", 0) == 0)
            corruptAt(table(), 10, le16(1 + 20 + 10 + 6 + 7));
        if (std::string(c.what).rfind("one padding byte", 0) == 0) { // a 0x00 behind the end mark
            std::string all = readFile(table());
            all.insert(header, 1, '\0');
            writeFile(table(), all);
        }
        const std::string before = readFile(table());
        auto t = dbf::Table::open(table());
        ASSERT_TRUE(t) << c.what << ": " << t.status().toString();
        EXPECT_EQ((*t)->headerDamaged(), c.damaged) << c.what << ": " << (*t)->writeRefusal().toString();
        EXPECT_EQ((*t)->isReadOnly(), c.damaged) << c.what;
        auto appended = (*t)->append((*t)->blankRecord());
        EXPECT_EQ(appended.isOk(), !c.damaged) << c.what;
        if (c.damaged) {
            EXPECT_EQ(appended.status().code(), dbf::Code::ReadOnly) << c.what;
            EXPECT_EQ(dbf::germanMessage(appended.status()), kDamagedHeader) << c.what;
            EXPECT_EQ((*t)->lockRecord(1).code(), dbf::Code::ReadOnly) << c.what;
            t->reset();
            EXPECT_EQ(readFile(table()), before) << c.what;
        }
    }
}

// No table another program wrote is taken for damaged.
TEST_F(TableCheckTest, FixtureTablesOfOtherProgramsOpenForWriting)
{
    QUENDEL_REQUIRE_FIXTURE(root, "xbase");
    QDirIterator it(root, {QStringLiteral("*.dbf")}, QDir::Files, QDirIterator::Subdirectories);
    int tables = 0;
    while (it.hasNext()) {
        const std::string file = it.next().toStdString();
        auto t = dbf::Table::open(file, {.shared = true, .readOnly = true});
        ASSERT_TRUE(t) << file << ": " << t.status().toString();
        EXPECT_FALSE((*t)->headerDamaged()) << file << ": " << (*t)->writeRefusal().toString();
        ++tables;
    }
    EXPECT_GE(tables, 11);
}

// ---------------------------------------------------------------- bags

uint32_t changeCounter(const std::string &bagPath)
{
    auto raw = dbf::cdx::Bag::open(bagPath, {});
    return raw ? (*raw)->changeCounter() : 0;
}

// Rewrites a tag's key expression in its header (same length) to one the evaluator has no
// function for, as a VFP datetime key would be.
void replaceKeyExpression(const std::string &bagPath, const std::string &from, const std::string &to)
{
    ASSERT_EQ(from.size(), to.size());
    std::string bytes = readFile(bagPath);
    const auto at = bytes.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    bytes.replace(at, to.size(), to);
    writeFile(bagPath, bytes);
}

TEST_F(TableCheckTest, ABagWithAKeyTheEvaluatorCannotComputeMakesTheTableReadOnly)
{
    makeMembers(30, true);
    replaceKeyExpression(bag(), "Upper(Name)", "TTOC(Dat,1)");
    const uint32_t counter = changeCounter(bag());
    const QString message = QStringLiteral(
        "Der Index Mitglied.cdx der Tabelle Mitglied.dbf enthält einen Schlüssel, den das Programm nicht berechnen "
        "kann. Die Tabelle ist deshalb nur zum Lesen geöffnet.");
    {
        DBSERVER s(qtable());
        ASSERT_TRUE(s.USED());
        EXPECT_EQ(s.ERRORMESSAGE(), message) << s.STATUS().toString();
        EXPECT_EQ(s.INDEXORD(), 0);
        // A window names the order it thinks it set; here it shows why there is none.
        EXPECT_EQ(s.orderInfo(QStringLiteral("Sortiert nach Name!")), message);
        EXPECT_EQ(walkForward(s).size(), 30u);
        expectNothingWritten(s, {table(), bag()}, message);
    }
    EXPECT_EQ(changeCounter(bag()), counter);
    // Opened read-only on purpose the order is still missing, and the caption says why.
    DBSERVER r(qtable(), true, true);
    EXPECT_TRUE(r.READONLY());
    EXPECT_EQ(r.orderInfo(QStringLiteral("Sortiert nach Name!")), message);
}

// The other tags of such a bag are offered for reading: SETORDER walks them in key order
// and SEEK finds in them; the tag we cannot key is not offered, and writes stay refused.
TEST_F(TableCheckTest, ABagWithOneTagWeCannotKeyOffersItsOtherTagsForReading)
{
    makeMembers(30, true);
    replaceKeyExpression(bag(), "Upper(Name)", "TTOC(Dat,1)");
    for (const bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly ? "opened read-only" : "opened for writing");
        DBSERVER s(qtable(), true, readOnly);
        ASSERT_TRUE(s.USED());
        EXPECT_EQ(s.INDEXORD(), 0);
        EXPECT_FALSE(s.SETORDER(QStringLiteral("Miname")));
        ASSERT_TRUE(s.SETORDER(QStringLiteral("MiNr"))) << s.STATUS().toString();
        EXPECT_EQ(s.ORDERNAME(), "MINR");
        static_cast<void>(s.ORDERDESCEND(rt::Value(), rt::Value(), rt::Value(true))); // answers the old direction
        const std::vector<long long> walked = walkForward(s);
        ASSERT_EQ(walked.size(), 30u);
        EXPECT_EQ(walked.front(), 30);
        EXPECT_EQ(walked.back(), 1);
        EXPECT_TRUE(s.SEEK(rt::Value(rt::Decimal(17LL))));
        EXPECT_EQ(s.RECNO(), 17);
        EXPECT_TRUE(s.READONLY());
        EXPECT_FALSE(s.APPEND());
    }
}

TEST_F(TableCheckTest, ABagLockedElsewhereRefusesWritesUntilItOpens)
{
    makeMembers(20, true);
    auto holder = dbf::cdx::Bag::open(bag(), {});
    ASSERT_TRUE(holder);
    {
        auto guard = (*holder)->lock(dbf::cdx::LockMode::Exclusive);
        ASSERT_TRUE(guard) << guard.status().toString();
        DBSERVER s(qtable()); // waits out the bag's lock patience
        ASSERT_TRUE(s.USED());
        const QString message = QStringLiteral(
            "Der Index Mitglied.cdx der Tabelle Mitglied.dbf ist von einem anderen Benutzer gesperrt. Die Tabelle ist "
            "deshalb nur zum Lesen geöffnet.");
        EXPECT_EQ(s.ERRORMESSAGE(), message) << s.STATUS().toString();
        EXPECT_FALSE(s.APPEND());
        EXPECT_EQ(s.ERRORMESSAGE(), message);
        EXPECT_EQ(s.LASTREC(), 20);
        // Nor is the held bag replaced by a build (its holder may be another program).
        const std::string held = readFile(bag());
        EXPECT_FALSE(s.CREATEORDER("Miname", "", "Upper(Name)"));
        EXPECT_EQ(s.STATUS().code(), dbf::Code::Locked) << s.STATUS().toString();
        EXPECT_EQ(readFile(bag()), held);
        EXPECT_TRUE(s.CLOSE());
    }
    // Released: the next open keeps the bag again, and its counter moves with the append.
    const uint32_t counter = changeCounter(bag());
    DBSERVER s(qtable());
    EXPECT_TRUE(s.STATUS().isOk()) << s.STATUS().toString();
    EXPECT_FALSE(s.READONLY());
    ASSERT_TRUE(s.APPEND()) << s.STATUS().toString();
    ASSERT_FALSE(s.FIELDPUT("NAME", QStringLiteral("Neu")).isNil());
    ASSERT_TRUE(s.COMMIT());
    EXPECT_NE(changeCounter(bag()), counter);
    ASSERT_TRUE(s.SEEK(QStringLiteral("NEU")));
    EXPECT_EQ(s.RECNO(), 21);
}

TEST_F(TableCheckTest, ABagThatOpensLaterThroughSetIndexLiftsTheRefusal)
{
    makeMembers(10, true);
    const std::string intact = readFile(bag());
    corruptAt(bag(), 0, std::string(16, '\xEE'));
    DBSERVER s(qtable());
    ASSERT_TRUE(s.READONLY());
    writeFile(bag(), intact); // e.g. another workstation rebuilt it meanwhile
    ASSERT_TRUE(s.SETINDEX("Mitglied")) << s.STATUS().toString();
    EXPECT_FALSE(s.READONLY());
    EXPECT_TRUE(s.readOnlyMessage().isEmpty());
    ASSERT_TRUE(s.APPEND()) << s.STATUS().toString();
    ASSERT_FALSE(s.FIELDPUT("NAME", QStringLiteral("Zuletzt")).isNil());
    ASSERT_TRUE(s.COMMIT());
    ASSERT_TRUE(s.SEEK(QStringLiteral("ZULETZT")));
    EXPECT_EQ(s.RECNO(), 11);
}

// A bag whose tag directory is gone cannot be rebuilt from itself: REINDEX says so every
// time (never Ok over a refused table), and building its tags from the table's own list
// replaces it and lifts the refusal.
TEST_F(TableCheckTest, AnUnsalvageableBagIsReplacedByBuildingItsTagsAnew)
{
    makeMembers(25, true);
    corruptAt(bag(), 0, std::string(1024, '\xEE'));
    DBSERVER s(qtable());
    ASSERT_TRUE(s.READONLY());
    EXPECT_TRUE(s.hasUnopenedBag());
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_FALSE(s.REINDEX()) << attempt;
        EXPECT_TRUE(s.READONLY()) << attempt;
    }
    ASSERT_TRUE(s.CREATEORDER("Miname", "", "Upper(Name)")) << s.STATUS().toString();
    EXPECT_FALSE(s.hasUnopenedBag());
    EXPECT_FALSE(s.READONLY()) << s.readOnlyMessage().toStdString();
    ASSERT_TRUE(s.CREATEORDER("MiNr", "", "Nr")) << s.STATUS().toString();
    ASSERT_TRUE(s.APPEND());
    ASSERT_FALSE(s.FIELDPUT("NAME", QStringLiteral("Neu")).isNil());
    ASSERT_TRUE(s.COMMIT());
    ASSERT_TRUE(s.CLOSE());
    const TagDump tags = dumpBag(bag(), table());
    ASSERT_EQ(tags.size(), 2u);
    for (const auto &[tag, entries] : tags)
        EXPECT_EQ(entries.size(), 26u) << tag;
}

// A bag that turns out damaged while a write keeps its keys: that write is not made, the
// table refuses the next ones, and a reindex under exclusive use lifts the refusal.
TEST_F(TableCheckTest, ABagFoundDamagedByAWriteStopsTheWritesUntilReindex)
{
    makeMembers(40, true);
    DBSERVER s(qtable());
    ASSERT_TRUE(s.STATUS().isOk()) << s.STATUS().toString();
    ASSERT_TRUE(s.GOTO(5));
    // Behind the server's back: the tag's root page garbage, the counter moved so that
    // the next lock reads the pages again.
    uint32_t root = 0;
    {
        auto raw = dbf::cdx::Bag::open(bag(), {});
        ASSERT_TRUE(raw);
        root = (*raw)->tag(0).root;
    }
    corruptAt(bag(), root, std::string(512, '\xEE'));
    std::string header = readFile(bag()).substr(0, 12);
    corruptAt(bag(), 8, le32(dbf::format::le32(reinterpret_cast<const uint8_t *>(header.data() + 8)) + 1));
    const std::string tableBefore = readFile(table());

    ASSERT_FALSE(s.FIELDPUT("NAME", QStringLiteral("Anders")).isNil());
    EXPECT_FALSE(s.COMMIT());
    EXPECT_EQ(s.STATUS().code(), dbf::Code::ReadOnly) << s.STATUS().toString();
    const QString message = QStringLiteral("Der Index Mitglied.cdx der Tabelle Mitglied.dbf ist beschädigt. Bis er "
                                           "reindiziert ist, ist die Tabelle nur zum Lesen geöffnet.");
    EXPECT_EQ(s.ERRORMESSAGE(), message);
    EXPECT_EQ(readFile(table()), tableBefore);
    EXPECT_FALSE(s.APPEND());
    EXPECT_EQ(s.ERRORMESSAGE(), message);
    EXPECT_EQ(s.readOnlyMessage(), message);

    // The refused change is not written by the close either; the reindex (as the menu's
    // runs it, on a fresh open) rebuilds the bag and lifts the refusal.
    EXPECT_FALSE(s.CLOSE());
    EXPECT_EQ(readFile(table()), tableBefore);
    DBSERVER again(qtable());
    EXPECT_TRUE(again.READONLY());
    ASSERT_TRUE(again.REINDEX()) << again.STATUS().toString();
    EXPECT_FALSE(again.READONLY());
    ASSERT_TRUE(again.APPEND()) << again.STATUS().toString();
    ASSERT_FALSE(again.FIELDPUT("NAME", QStringLiteral("Neu")).isNil());
    ASSERT_TRUE(again.COMMIT());
    ASSERT_TRUE(again.SEEK(QStringLiteral("NEU")));
    EXPECT_EQ(again.RECNO(), 41);
    ASSERT_TRUE(again.CLOSE());
    for (const auto &[tag, entries] : dumpBag(bag(), table()))
        EXPECT_EQ(entries.size(), 41u) << tag;
}

} // namespace
