// Orders and the files on disk: builds refused while another user has the table open, a
// damaged bag reported and repaired, two servers and two processes writing one table and
// its bag, and our bags read back by index_dump.
#include "indexdump.h"
#include "orders_support.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <chrono>
#include <filesystem>
#include <random>
#include <set>
#include <sstream>
#include <thread>

using namespace dbftest;
using namespace orderstest;

namespace {

constexpr int kChildAppends = 300;

class OrdersFilesTest : public DataDir
{
protected:
    void SetUp() override
    {
        rt::applyGermanDefaults();
        ASSERT_TRUE(dbf::Table::create(table(), personFields()));
    }
    // Whatever bag a test leaves behind reads the same through index_dump.
    void TearDown() override
    {
        if (std::filesystem::exists(bag()))
            indexdump::expectAgrees(bag(), table(), true);
    }
    std::string table() const { return path("Mitglied.dbf"); }
    std::string bag() const { return path("Mitglied.cdx"); }
    QString qtable() const { return QString::fromStdString(table()); }

    static void add(DBSERVER &s, const QString &name, long long nr, rt::Date dat = {})
    {
        int tries = 0;
        while (!s.APPEND()) { // another process may hold the append lock for a moment
            ASSERT_EQ(s.STATUS().code(), dbf::Code::Locked) << s.STATUS().toString();
            ASSERT_LT(++tries, 100000);
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
        ASSERT_FALSE(s.FIELDPUT("NAME", name).isNil()) << s.STATUS().toString();
        ASSERT_FALSE(s.FIELDPUT("NR", rt::Decimal(nr)).isNil());
        ASSERT_FALSE(s.FIELDPUT("DAT", dat).isNil());
        ASSERT_TRUE(s.UNLOCK()) << s.STATUS().toString();
    }
    void makeBag(int records)
    {
        DBSERVER s(qtable());
        for (int i = 0; i < records; ++i)
            add(s, QStringLiteral("Name%1").arg((i * 37) % 101, 3, 10, QLatin1Char('0')), (i * 53) % 97,
                rt::Date::fromYmd(1940 + i % 60, 1 + i % 12, 1 + i % 28));
        ASSERT_TRUE(s.CREATEORDER("Miname", "", "Upper(Name)")) << s.STATUS().toString();
        ASSERT_TRUE(s.CREATEORDER("MiNr", "", "Nr"));
        ASSERT_TRUE(s.CREATEORDER("MiDat", "", "Dat"));
    }
};

TEST_F(OrdersFilesTest, BuildsAreRefusedWhileAnotherServerHasTheTableOpen)
{
    makeBag(20);
    DBSERVER a(qtable()), b(qtable());
    ASSERT_TRUE(a.USED() && b.USED());
    const QString refused =
        QStringLiteral("Der Index der Tabelle Mitglied.dbf kann nicht aufgebaut werden, solange ein anderer Benutzer "
                       "die Tabelle geöffnet hat.");
    EXPECT_FALSE(a.REINDEX());
    EXPECT_EQ(a.STATUS().code(), dbf::Code::NotExclusive);
    EXPECT_EQ(a.ERRORMESSAGE(), refused);
    EXPECT_FALSE(a.CREATEORDER("MiNeu", "", "Upper(Name)"));
    EXPECT_EQ(a.ERRORMESSAGE(), refused);
    EXPECT_FALSE(a.CREATEINDEX("Mitglied", "", "Nr"));
    EXPECT_EQ(a.ERRORMESSAGE(), refused);
    // Nothing changed, and both still work with their orders.
    EXPECT_EQ(a.ORDERINFO(9).toNumber().toLongLong(), 3);
    EXPECT_TRUE(b.SEEK(QStringLiteral("NAME0")));
    add(b, "Neu", 1);
    EXPECT_TRUE(a.SEEK(QStringLiteral("NEU")));
    ASSERT_TRUE(b.CLOSE());
    EXPECT_TRUE(a.REINDEX()) << a.STATUS().toString();
    EXPECT_TRUE(a.CREATEORDER("MiNeu", "", "Upper(Name)")) << a.STATUS().toString();
    // While it builds nobody else may open; afterwards anyone may.
    DBSERVER c(qtable());
    EXPECT_TRUE(c.USED()) << c.STATUS().toString();
    EXPECT_EQ(c.ORDERINFO(9).toNumber().toLongLong(), 4);
}

// Overwrites a tag's root page (found by a Bag of its own) with garbage.
void damageTag(const std::string &bagPath, size_t tag)
{
    uint32_t root = 0;
    {
        auto raw = dbf::cdx::Bag::open(bagPath, {});
        ASSERT_TRUE(raw) << raw.status().toString();
        root = (*raw)->tag(tag).root;
    }
    corruptAt(bagPath, root, std::string(512, '\xEE'));
}

const QString kRefusedUntilReindex = QStringLiteral(
    "Der Index Mitglied.cdx der Tabelle Mitglied.dbf ist beschädigt. Bis er reindiziert ist, ist die Tabelle nur zum "
    "Lesen geöffnet.");

// Every write of the server is refused with the refusal, and the files stay as they were.
void expectWritesRefused(DBSERVER &s, const std::vector<std::string> &files, const QString &message)
{
    std::vector<std::string> before;
    for (const auto &f : files)
        before.push_back(readFile(f));
    const long long count = s.LASTREC();
    EXPECT_TRUE(s.READONLY());
    EXPECT_EQ(s.readOnlyMessage(), message);
    EXPECT_FALSE(s.APPEND());
    EXPECT_EQ(s.ERRORMESSAGE(), message);
    if (s.GOTOP() && !s.EOF_()) {
        EXPECT_TRUE(s.FIELDPUT("NAME", QStringLiteral("Anders")).isNil());
        EXPECT_EQ(s.ERRORMESSAGE(), message);
        EXPECT_FALSE(s.DELETE());
        EXPECT_EQ(s.ERRORMESSAGE(), message);
    }
    EXPECT_FALSE(s.DELETEALL());
    EXPECT_EQ(s.ERRORMESSAGE(), message);
    EXPECT_EQ(s.LASTREC(), count);
    for (size_t i = 0; i < files.size(); ++i)
        EXPECT_EQ(readFile(files[i]), before[i]) << files[i];
}

TEST_F(OrdersFilesTest, ADamagedTagIsReportedTheTableRefusesWritesAndReindexRepairsIt)
{
    makeBag(40);
    damageTag(bag(), 0);
    DBSERVER s(qtable());
    ASSERT_TRUE(s.USED());
    const QString damaged = QStringLiteral("Index Mitglied.cdx ist beschädigt, bitte reindizieren.");
    // Here the open meets the damage already (a damaged page found later by a move is the
    // other test below).
    EXPECT_EQ(s.STATUS().code(), dbf::Code::ReadOnly) << s.STATUS().toString();
    EXPECT_EQ(s.ERRORMESSAGE(), kRefusedUntilReindex);
    // From then on record order, both ways, and no writes: other workstations still use
    // the bag, which would not know them.
    std::vector<long long> all;
    for (long long r = 1; r <= 40; ++r)
        all.push_back(r);
    EXPECT_EQ(walkForward(s), all);
    EXPECT_EQ(walkBackward(s), all);
    EXPECT_EQ(s.INDEXORD(), 0);
    EXPECT_FALSE(s.SETORDER(QStringLiteral("MiNr")));
    EXPECT_FALSE(s.SETINDEX("Mitglied"));
    EXPECT_EQ(s.ERRORMESSAGE(), damaged);
    expectWritesRefused(s, {table(), bag()}, kRefusedUntilReindex);
    EXPECT_FALSE(s.SEEK(QStringLiteral("NAME")));

    ASSERT_TRUE(s.REINDEX()) << s.STATUS().toString();
    EXPECT_FALSE(s.READONLY());
    EXPECT_TRUE(s.readOnlyMessage().isEmpty());
    add(s, "Nachher", 500);
    EXPECT_EQ(s.LASTREC(), 41);
    EXPECT_EQ(s.ORDERNAME(), "MINAME");
    EXPECT_TRUE(s.SEEK(QStringLiteral("NACHHER")));
    EXPECT_EQ(s.RECNO(), 41);
    ASSERT_TRUE(s.SETORDER(QStringLiteral("MiNr")));
    EXPECT_TRUE(s.SEEK(rt::Decimal(500)));
    EXPECT_EQ(s.ORDERKEYCOUNT(), 41);
    ASSERT_TRUE(s.CLOSE());
    for (const auto &[tag, entries] : dumpBag(bag(), table()))
        EXPECT_EQ(entries.size(), 41u) << tag;
}

TEST_F(OrdersFilesTest, ADamagedPageMetByAMoveIsReportedOnceAndTheWalkGoesOnInRecordOrder)
{
    makeBag(3000); // several leaves per tag
    uint32_t root = 0;
    {
        auto raw = dbf::cdx::Bag::open(bag(), {});
        ASSERT_TRUE(raw) << raw.status().toString();
        root = (*raw)->tag(2).root;
    }
    corruptAt(bag(), root - 512, std::string(512, '\xEE')); // written just before its root: a page of MiDat
    DBSERVER s(qtable());
    ASSERT_TRUE(s.STATUS().isOk()) << s.STATUS().toString();
    ASSERT_TRUE(s.SETORDER(QStringLiteral("MiDat")));
    bool met = s.GOTOP() == false;
    for (int i = 0; !met && i < 3000 && !s.EOF_(); ++i)
        met = !s.SKIP(1);
    ASSERT_TRUE(met) << "the damaged page was never read";
    EXPECT_EQ(s.ERRORMESSAGE(), QStringLiteral("Index Mitglied.cdx ist beschädigt, bitte reindizieren."));
    EXPECT_EQ(walkForward(s).size(), 3000u);
    EXPECT_EQ(walkForward(s).front(), 1);
    // A bag found damaged is not kept any more: the table takes no writes until a reindex.
    expectWritesRefused(s, {table(), bag()}, kRefusedUntilReindex);
    ASSERT_TRUE(s.REINDEX()) << s.STATUS().toString();
    add(s, "Danach", 1);
    EXPECT_TRUE(s.STATUS().isOk()) << s.STATUS().toString(); // reported once, not on every write
    EXPECT_EQ(s.ORDERNAME(), "MIDAT");
    EXPECT_EQ(walkForward(s).size(), 3001u);
    ASSERT_TRUE(s.SETORDER(QStringLiteral("Miname")));
    EXPECT_TRUE(s.SEEK(QStringLiteral("DANACH")));
    EXPECT_EQ(s.RECNO(), 3001);
}

TEST_F(OrdersFilesTest, ABagWhoseDirectoryIsDamagedLeavesTheTableInRecordOrder)
{
    makeBag(10);
    corruptAt(bag(), 0, std::string(16, '\xEE'));
    DBSERVER s(qtable());
    ASSERT_TRUE(s.USED());
    EXPECT_EQ(s.ERRORMESSAGE(), kRefusedUntilReindex) << s.STATUS().toString();
    EXPECT_EQ(s.INDEXORD(), 0);
    EXPECT_EQ(walkForward(s).size(), 10u);
    EXPECT_FALSE(s.SETINDEX("Mitglied"));
    EXPECT_EQ(s.ERRORMESSAGE(), QStringLiteral("Index Mitglied.cdx ist beschädigt, bitte reindizieren."));
    expectWritesRefused(s, {table(), bag()}, kRefusedUntilReindex);
}

// Writes a name into a record's bytes directly, as a program without index upkeep would.
void putNameBehindTheBagsBack(const std::string &tablePath, long long recno, const std::string &name)
{
    uint32_t at = 0;
    {
        auto t = dbf::Table::open(tablePath, {.shared = true, .readOnly = true});
        ASSERT_TRUE(t) << t.status().toString();
        const int field = (*t)->fieldIndex("NAME");
        at = (*t)->headerLength() + static_cast<uint32_t>(recno - 1) * (*t)->recordLength() +
             (*t)->fields()[static_cast<size_t>(field)].offset;
        std::string padded = name;
        padded.resize((*t)->fields()[static_cast<size_t>(field)].length, ' ');
        corruptAt(tablePath, at, padded);
    }
}

// A tag entry whose record was changed behind the bag's back: every walk in that order ends
// within N + 1 moves in both directions, the damage is reported with the bag's message, and
// no move returns to an entry already passed.
TEST_F(OrdersFilesTest, AKeyChangedBehindTheBagsBackIsReportedAndEveryWalkEnds)
{
    constexpr long long kRecords = 10;
    const QString damaged = QStringLiteral("Index Mitglied.cdx ist beschädigt, bitte reindizieren.");
    struct Case
    {
        long long recno;
        const char *name;        // sorts before, after or between the others
        bool extraEntry = false; // the record keeps its name; the bag gains a second entry for it
    } cases[] = {{5, "A00"}, {5, "A99"},       {5, "A02 "},      {1, "A09"},      {10, "A00"},
                 {3, "ZZZ"}, {5, "A99", true}, {5, "A00", true}, {9, "A03", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.recno) + " " + c.name + (c.extraEntry ? " (extra entry)" : ""));
        std::filesystem::remove(table());
        std::filesystem::remove(bag());
        ASSERT_TRUE(dbf::Table::create(table(), personFields()));
        {
            DBSERVER s(qtable());
            for (long long r = 1; r <= kRecords; ++r)
                add(s, QStringLiteral("A%1").arg(r, 2, 10, QLatin1Char('0')), r);
            ASSERT_TRUE(s.CREATEORDER("Miname", "", "Upper(Name)")) << s.STATUS().toString();
        }
        if (c.extraEntry) {
            // As a crash between adding the new key and removing the old one leaves it.
            auto raw = dbf::cdx::Bag::open(bag(), {});
            ASSERT_TRUE(raw) << raw.status().toString();
            std::string key = c.name;
            key.resize(20, ' ');
            ASSERT_TRUE((*raw)->insertKey(0, reinterpret_cast<const uint8_t *>(key.data()), c.recno));
        } else {
            putNameBehindTheBagsBack(table(), c.recno, c.name);
        }
        // The walk goes on in record order from where the damage showed: with the entry at
        // its record's own place that is at most N + 1 moves, with an extra entry at most
        // one walk more.
        const long long bound = c.extraEntry ? 2 * kRecords + 1 : kRecords + 1;

        for (bool forward : {true, false}) {
            SCOPED_TRACE(forward ? "forward" : "backward");
            DBSERVER s(qtable());
            ASSERT_TRUE(s.USED());
            bool reported = s.STATUS().code() == dbf::Code::Corrupt;
            auto note = [&] {
                ASSERT_EQ(s.STATUS().code(), dbf::Code::Corrupt) << s.STATUS().toString();
                EXPECT_EQ(s.ERRORMESSAGE().toStdString(), damaged.toStdString());
                reported = true;
            };
            if (!(forward ? s.GOTOP() : s.GOBOTTOM())) {
                note();
                ASSERT_TRUE(forward ? s.GOTOP() : s.GOBOTTOM()) << s.STATUS().toString();
            }
            std::set<long long> seen;
            long long moves = 0;
            while (!s.EOF_() && !(forward ? false : s.BOF()) && moves <= bound) {
                seen.insert(s.RECNO());
                ++moves;
                if (!s.SKIP(forward ? 1 : -1))
                    note();
            }
            EXPECT_LE(moves, bound);
            EXPECT_TRUE(reported);
            if (!c.extraEntry) { // else the records between the two entries may be left out
                EXPECT_EQ(seen.size(), static_cast<size_t>(kRecords));
            }
        }
        {
            // A seek that finds the stale entry does not stand on a record without that key.
            DBSERVER s(qtable());
            const QString stale = QStringLiteral("A%1").arg(c.recno, 2, 10, QLatin1Char('0'));
            if (s.STATUS().isOk()) { // else the first record met it already
                if (s.SEEK(stale))
                    EXPECT_EQ(s.FIELDGET("NAME").toString().trimmed().toStdString(), stale.toStdString());
                else
                    EXPECT_EQ(s.ERRORMESSAGE().toStdString(), damaged.toStdString());
            } else {
                EXPECT_EQ(s.ERRORMESSAGE().toStdString(), damaged.toStdString());
            }
        }
        {
            DBSERVER s(qtable(), false);
            ASSERT_TRUE(s.REINDEX()) << s.STATUS().toString();
            EXPECT_EQ(walkForward(s).size(), static_cast<size_t>(kRecords));
            EXPECT_TRUE(s.STATUS().isOk()) << s.STATUS().toString();
        }
    }
}

// The other side of the check above: another workstation changes the key of the record this
// one stands on (forward, back, not at all); the walk goes on from the record's new place
// without any report.
TEST_F(OrdersFilesTest, AKeyAnotherWorkstationChangedIsNoDamage)
{
    {
        DBSERVER s(qtable());
        for (long long r = 1; r <= 10; ++r)
            add(s, QStringLiteral("A%1").arg(r, 2, 10, QLatin1Char('0')), r);
        ASSERT_TRUE(s.CREATEORDER("Miname", "", "Upper(Name)")) << s.STATUS().toString();
    }
    DBSERVER a(qtable()), b(qtable());
    ASSERT_TRUE(a.SETORDER(QStringLiteral("Miname")));
    ASSERT_TRUE(b.SETORDER(QStringLiteral("Miname")));
    struct Case
    {
        long long recno;
        const char *newName;
        long long expectedNext; // where a's SKIP from that record goes
    } cases[] = {{5, "A07x", 8}, {6, "A01x", 2}, {3, "A03", 4}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.newName);
        ASSERT_TRUE(a.SEEK(QStringLiteral("A%1").arg(c.recno, 2, 10, QLatin1Char('0')))) << a.STATUS().toString();
        ASSERT_EQ(a.RECNO(), c.recno);
        ASSERT_TRUE(b.GOTO(c.recno));
        ASSERT_FALSE(b.FIELDPUT("NAME", QString::fromLatin1(c.newName)).isNil());
        ASSERT_TRUE(b.COMMIT()) << b.STATUS().toString();
        ASSERT_TRUE(a.SKIP(0)); // a reads the record again: it is found under its new key
        ASSERT_TRUE(a.SKIP(1)) << a.STATUS().toString();
        EXPECT_TRUE(a.STATUS().isOk()) << a.STATUS().toString();
        EXPECT_EQ(a.RECNO(), c.expectedNext);
        EXPECT_EQ(a.INDEXORD(), 1);
    }
    EXPECT_EQ(walkForward(a).size(), 10u);
    EXPECT_EQ(walkBackward(a).size(), 10u);
    EXPECT_TRUE(a.STATUS().isOk()) << a.STATUS().toString();
}

// A free list pointing at a live page of a tag: the write whose keys need a new page reports
// the damaged bag, and the page is not handed out again.
TEST_F(OrdersFilesTest, AFreeListIntoALivePageIsReportedByTheWriteThatWouldReuseIt)
{
    makeBag(3000); // several leaves a tag: most splits take a single page
    uint32_t root = 0;
    {
        auto raw = dbf::cdx::Bag::open(bag(), {});
        ASSERT_TRUE(raw) << raw.status().toString();
        root = (*raw)->tag(2).root;
    }
    corruptAt(bag(), 4, le32(root - 512)); // written just before its root: a live page of MiDat
    DBSERVER s(qtable());
    ASSERT_TRUE(s.STATUS().isOk()) << s.STATUS().toString();
    bool reported = false;
    // The write that meets the damage is refused, and the table with it until a reindex.
    auto check = [&] {
        reported =
            reported || (s.STATUS().code() == dbf::Code::ReadOnly &&
                         s.STATUS().toString().find("free-page list points at a page in use") != std::string::npos);
    };
    // The answers are not asserted: one of these steps is meant to fail, and check() reads why.
    for (int i = 0; i < 400 && !reported; ++i) {
        (void)s.APPEND();
        check();
        if (!reported) {
            (void)s.FIELDPUT("NAME", QStringLiteral("Name%1").arg(i, 3, 10, QLatin1Char('0')));
            (void)s.COMMIT();
            check();
        }
    }
    ASSERT_TRUE(reported) << "no page was ever needed";
    EXPECT_EQ(s.INDEXORD(), 0);
    EXPECT_EQ(s.ERRORMESSAGE().toStdString(), "Der Index Mitglied.cdx der Tabelle Mitglied.dbf ist beschädigt. Bis er "
                                              "reindiziert ist, ist die Tabelle nur zum Lesen geöffnet.");
    // Every tree is whole.
    ASSERT_TRUE(s.CLOSE());
    auto t = dbf::Table::open(table(), {.shared = true, .readOnly = true});
    ASSERT_TRUE(t) << t.status().toString();
    dbf::cdx::Bag::Options o;
    o.fields = dbf::cdx::keyFields((*t)->fields());
    auto raw = dbf::cdx::Bag::open(bag(), o);
    ASSERT_TRUE(raw) << raw.status().toString();
    EXPECT_EQ((*raw)->tag(2).root, root);
    for (size_t t = 0; t < (*raw)->tagCount(); ++t) {
        auto n = (*raw)->verify(t);
        EXPECT_TRUE(n) << n.status().toString();
    }
}

// A server that hands out its table, for batch appends.
class TableServer : public DBSERVER
{
public:
    using DBSERVER::DBSERVER;
    using DBSERVER::table;
};

// The same damage met by a write that is kept (the damage is reported, the table refuses
// writes from then on): its keys may be missing from the tag that met it and every tag
// after it, so its journal entry stays and the next open mends them (building the bag anew
// where the damage asks for it): every tag holds each record once, as a fresh reindex
// gives it, and an open after that changes nothing.
TEST_F(OrdersFilesTest, AWriteKeptWhereTheBagWasDamagedHasItsKeysMendedAtTheNextOpen)
{
    enum class Write { BlankAppend, FieldWrite, Batch };
    struct Case
    {
        const char *what;
        Write write;
    };
    for (const Case c : {Case{"blank appends", Write::BlankAppend}, Case{"field writes", Write::FieldWrite},
                         Case{"batch appends", Write::Batch}}) {
        SCOPED_TRACE(c.what);
        for (const std::string &file : {table(), bag(), dbf::Journal::pathFor(table())})
            std::filesystem::remove(file);
        ASSERT_TRUE(dbf::Table::create(table(), personFields()));
        makeBag(3000);
        uint32_t root = 0;
        {
            auto raw = dbf::cdx::Bag::open(bag(), {});
            ASSERT_TRUE(raw) << raw.status().toString();
            root = (*raw)->tag(0).root;
        }
        corruptAt(bag(), 4, le32(root - 512)); // a live page of the first tag: the next split meets it
        long long records = 0;
        {
            TableServer s(qtable());
            ASSERT_TRUE(s.STATUS().isOk()) << s.STATUS().toString();
            for (int i = 0; i < 400 && !s.READONLY(); ++i) {
                bool written = false;
                switch (c.write) {
                case Write::BlankAppend:
                    written = s.APPEND();
                    break;
                case Write::FieldWrite:
                    ASSERT_TRUE(s.GOTO(1 + i) && s.RLOCK()) << s.STATUS().toString();
                    ASSERT_FALSE(
                        s.FIELDPUT("NAME", QStringLiteral("Zuletzt%1").arg(i, 3, 10, QLatin1Char('0'))).isNil());
                    written = s.COMMIT();
                    break;
                case Write::Batch: {
                    dbf::Table &t = *s.table();
                    std::string batch;
                    for (int r = 0; r < 20; ++r) {
                        std::string record = t.blankRecord();
                        ASSERT_TRUE(t.encode(0, std::string("Stapel") + std::to_string(i * 20 + r), record).isOk());
                        batch += record;
                    }
                    written = t.appendBatch(batch).isOk();
                    break;
                }
                }
                ASSERT_TRUE(written || s.READONLY()) << s.STATUS().toString();
            }
            ASSERT_TRUE(s.READONLY()) << "no page was ever needed";
            records = s.LASTREC();
            ASSERT_TRUE(s.CLOSE());
        }
        auto pending = dbf::Journal::peek(table());
        ASSERT_TRUE(pending) << pending.status().toString();
        EXPECT_EQ(pending->size(), 1u) << "the entry of the write kept without all its keys";
        TagDump mended;
        for (int open = 0; open < 2; ++open) { // the repair, then an open with nothing to do
            SCOPED_TRACE(open == 0 ? "the repairing open" : "the open after it");
            {
                DBSERVER s(qtable());
                ASSERT_TRUE(s.USED()) << s.STATUS().toString();
                EXPECT_TRUE(s.STATUS().isOk()) << s.STATUS().toString();
                EXPECT_FALSE(s.READONLY());
                EXPECT_EQ(s.LASTREC(), records);
                ASSERT_TRUE(s.CLOSE());
            }
            pending = dbf::Journal::peek(table());
            ASSERT_TRUE(pending) << pending.status().toString();
            EXPECT_TRUE(pending->empty());
            const TagDump now = dumpBag(bag(), table());
            for (const auto &[tag, entries] : now)
                EXPECT_EQ(entries.size(), static_cast<size_t>(records)) << "tag " << tag;
            if (open == 1) {
                EXPECT_EQ(now, mended);
            }
            mended = now;
        }
        {
            DBSERVER s(qtable());
            ASSERT_TRUE(s.REINDEX()) << s.STATUS().toString();
            ASSERT_TRUE(s.CLOSE());
        }
        EXPECT_EQ(dumpBag(bag(), table()), mended) << "not the bag a fresh reindex gives";
    }
}

TEST_F(OrdersFilesTest, TwoServersWritingOneTableLeaveTheBagAFreshReindexGives)
{
    makeBag(30);
    DBSERVER a(qtable()), b(qtable());
    std::mt19937 rng(77);
    for (int i = 0; i < 300; ++i) {
        DBSERVER &s = rng() % 2 ? a : b;
        DBSERVER &other = &s == &a ? b : a;
        const unsigned op = rng() % 4;
        if (op == 0) {
            const QString name = QStringLiteral("W%1").arg(i);
            add(s, name, i % 13);
            // The other workstation sees it at its next seek.
            ASSERT_TRUE(other.SETORDER(QStringLiteral("Miname")));
            EXPECT_TRUE(other.SEEK(name.toUpper())) << name.toStdString();
            EXPECT_EQ(other.RECNO(), s.RECNO());
        } else if (op == 1) {
            const long long r = 1 + static_cast<long long>(rng() % static_cast<unsigned>(s.LASTREC()));
            ASSERT_TRUE(s.GOTO(r));
            ASSERT_FALSE(s.FIELDPUT("NR", rt::Decimal(static_cast<long long>(rng() % 50))).isNil())
                << s.STATUS().toString();
            ASSERT_FALSE(s.FIELDPUT("NAME", QStringLiteral("X%1").arg(rng() % 40)).isNil());
            ASSERT_TRUE(s.COMMIT()) << s.STATUS().toString();
        } else if (op == 2) {
            const long long r = 1 + static_cast<long long>(rng() % static_cast<unsigned>(s.LASTREC()));
            ASSERT_TRUE(s.GOTO(r));
            ASSERT_TRUE(rng() % 2 ? s.DELETE() : s.RECALL()) << s.STATUS().toString();
        } else {
            ASSERT_TRUE(s.SETORDER(1 + static_cast<int>(rng() % 3)));
            ASSERT_TRUE(s.SKIP(static_cast<long long>(rng() % 5) - 2));
        }
    }
    for (int order = 1; order <= 3; ++order) {
        ASSERT_TRUE(a.SETORDER(order));
        ASSERT_TRUE(b.SETORDER(order));
        EXPECT_EQ(walkForward(a), walkForward(b)) << order;
        EXPECT_EQ(walkBackward(a), walkForward(b)) << order;
    }
    ASSERT_TRUE(b.CLOSE());
    ASSERT_TRUE(a.CLOSE());
    const TagDump before = dumpBag(bag(), table());
    {
        DBSERVER s(qtable(), false);
        ASSERT_TRUE(s.REINDEX()) << s.STATUS().toString();
    }
    EXPECT_EQ(dumpBag(bag(), table()), before);
}

// ---------------------------------------------------------------- two processes

QProcess *startChild(const QString &role, const QString &table, int id)
{
    auto *p = new QProcess();
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(QStringLiteral("ORDERS_CHILD_ROLE"), role);
    e.insert(QStringLiteral("ORDERS_CHILD_TABLE"), table);
    e.insert(QStringLiteral("ORDERS_CHILD_ID"), QString::number(id));
    p->setProcessEnvironment(e);
    p->setProcessChannelMode(QProcess::MergedChannels);
    p->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=OrdersChild.Run")});
    return p;
}

// Appends and rewrites records through a server with the bag open.
void appendAndRewrite(DBSERVER &s, int id)
{
    for (int seq = 1; seq <= kChildAppends; ++seq) {
        int tries = 0;
        while (!s.APPEND()) {
            ASSERT_EQ(s.STATUS().code(), dbf::Code::Locked) << s.STATUS().toString();
            ASSERT_LT(++tries, 200000) << "append lock never free";
            std::this_thread::sleep_for(std::chrono::microseconds(30));
        }
        ASSERT_FALSE(s.FIELDPUT("NAME", QStringLiteral("P%1-%2").arg(id).arg(seq, 4, 10, QLatin1Char('0'))).isNil())
            << s.STATUS().toString();
        ASSERT_FALSE(s.FIELDPUT("NR", rt::Decimal(id * 10000 + seq)).isNil());
        ASSERT_TRUE(s.UNLOCK()) << s.STATUS().toString();
        if (seq % 10 == 0) { // the key of an own earlier record changes
            ASSERT_TRUE(s.SEEK(rt::Decimal(id * 10000 + seq - 5)));
            ASSERT_FALSE(s.EOF_());
            ASSERT_FALSE(s.FIELDPUT("NAME", QStringLiteral("Q%1-%2").arg(id).arg(seq)).isNil())
                << s.STATUS().toString();
            ASSERT_TRUE(s.UNLOCK()) << s.STATUS().toString();
        }
    }
}

TEST(OrdersChild, Run)
{
    const QString role = qEnvironmentVariable("ORDERS_CHILD_ROLE");
    if (role.isEmpty())
        GTEST_SKIP() << "helper process of OrdersFilesTest; runs only when started by it";
    rt::applyGermanDefaults();
    const QString table = qEnvironmentVariable("ORDERS_CHILD_TABLE");
    const int id = qEnvironmentVariable("ORDERS_CHILD_ID").toInt();
    DBSERVER s(table);
    ASSERT_TRUE(s.USED()) << s.STATUS().toString();
    ASSERT_TRUE(s.SETORDER(QStringLiteral("MiNr")));
    if (role == QLatin1String("append")) {
        appendAndRewrite(s, id);
    } else if (role == QLatin1String("hold")) {
        writeFile(table.toStdString() + ".ready", "1");
        for (int waited = 0; waited < 20000 && !QFileInfo::exists(table + QStringLiteral(".done")); waited += 10)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(s.CLOSE());
}

TEST_F(OrdersFilesTest, TwoProcessesWritingOneTableLeaveTheBagAFreshReindexGives)
{
    makeBag(5);
    std::unique_ptr<QProcess> child(startChild(QStringLiteral("append"), qtable(), 2));
    {
        DBSERVER s(qtable());
        ASSERT_TRUE(s.SETORDER(QStringLiteral("MiNr")));
        appendAndRewrite(s, 1);
    }
    ASSERT_TRUE(child->waitForFinished(120000));
    ASSERT_EQ(child->exitCode(), 0) << child->readAll().toStdString();
    const TagDump before = dumpBag(bag(), table());
    for (const auto &[tag, entries] : before)
        EXPECT_EQ(entries.size(), 5u + 2 * kChildAppends) << tag;
    {
        DBSERVER s(qtable(), false);
        ASSERT_TRUE(s.REINDEX()) << s.STATUS().toString();
    }
    EXPECT_EQ(dumpBag(bag(), table()), before);
}

TEST_F(OrdersFilesTest, ScansInOrderWhileAnotherProcessWritesMeetNoErrorAndEndWithEveryRecord)
{
    makeBag(5);
    std::unique_ptr<QProcess> child(startChild(QStringLiteral("append"), qtable(), 3));
    DBSERVER s(qtable());
    ASSERT_TRUE(s.SETORDER(QStringLiteral("MiNr")));
    auto scan = [&] {
        long long n = 0;
        EXPECT_TRUE(s.GOTOP()) << s.STATUS().toString();
        while (!s.EOF_() && n <= 4 * (5 + kChildAppends)) {
            ++n;
            EXPECT_TRUE(s.SKIP(1)) << s.STATUS().toString();
        }
        EXPECT_TRUE(s.STATUS().isOk()) << s.STATUS().toString();
        return n;
    };
    ASSERT_TRUE(child->waitForStarted(30000));
    int scans = 0;
    while (!child->waitForFinished(0) && child->state() == QProcess::Running && scans < 100000) {
        // A record whose key moves on while we pass can be met twice, but a scan ends.
        EXPECT_LE(scan(), 2 * (5 + kChildAppends));
        ++scans;
    }
    if (child->state() != QProcess::NotRunning) {
        ASSERT_TRUE(child->waitForFinished(120000));
    }
    ASSERT_EQ(child->exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(child->exitCode(), 0) << child->readAll().toStdString();
    EXPECT_GT(scans, 0);
    EXPECT_EQ(scan(), 5 + kChildAppends);
}

TEST_F(OrdersFilesTest, AReindexIsRefusedWhileAnotherProcessHasTheTableOpen)
{
    makeBag(5);
    std::unique_ptr<QProcess> child(startChild(QStringLiteral("hold"), qtable(), 1));
    const QString ready = qtable() + QStringLiteral(".ready");
    for (int waited = 0; waited < 20000 && !QFileInfo::exists(ready); waited += 10)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(QFileInfo::exists(ready)) << child->readAll().toStdString();
    const std::string bagBefore = readFile(bag());
    {
        DBSERVER s(qtable());
        EXPECT_FALSE(s.REINDEX());
        EXPECT_EQ(s.STATUS().code(), dbf::Code::NotExclusive);
        EXPECT_FALSE(s.CREATEINDEX("Mitglied", "", "Nr"));
    }
    EXPECT_EQ(readFile(bag()), bagBefore); // the bag the other process reads is untouched
    writeFile(table() + ".done", "1");
    ASSERT_TRUE(child->waitForFinished(30000));
    EXPECT_EQ(child->exitCode(), 0) << child->readAll().toStdString();
}

// ---------------------------------------------------------------- independent reader

// "key recno" lines of index_dump for one tag.
std::vector<std::string> indexDump(const std::string &bagFile, const char *type, const char *tag)
{
    QProcess p;
    p.start(QStringLiteral("index_dump"),
            {QStringLiteral("-type=%1").arg(QLatin1String(type)), QString::fromStdString(bagFile), QLatin1String(tag)});
    EXPECT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    std::vector<std::string> lines;
    std::istringstream in(p.readAllStandardOutput().toStdString());
    for (std::string line; std::getline(in, line);) {
        if (!line.empty())
            lines.push_back(line);
    }
    return lines;
}

TEST_F(OrdersFilesTest, BagsWeWriteReadBackByIndexDumpWithTheSameKeysInTheSameOrder)
{
    if (QStandardPaths::findExecutable(QStringLiteral("index_dump")).isEmpty())
        GTEST_SKIP() << "index_dump (libdbd-xbase-perl) not installed";
    const std::string lower = path("personen.dbf");
    ASSERT_TRUE(dbf::Table::create(lower, personFields()));
    DBSERVER s(QString::fromStdString(lower));
    std::mt19937 rng(5);
    for (int i = 0; i < 700; ++i) // enough for interior pages
        add(s, QStringLiteral("Name%1").arg(rng() % 300), static_cast<long long>(rng() % 5000) - 1000,
            i % 9 == 0 ? rt::Date()
                       : rt::Date::fromYmd(1930 + static_cast<int>(rng() % 80), 1 + rng() % 12, 1 + rng() % 28));
    ASSERT_TRUE(s.CREATEORDER("Name", "", "Upper(Name)"));
    ASSERT_TRUE(s.CREATEORDER("Nr", "", "Nr"));
    ASSERT_TRUE(s.CREATEORDER("Dat", "", "Dat"));
    // Maintenance after the build writes pages too.
    for (int i = 0; i < 100; ++i)
        add(s, QStringLiteral("Neu%1").arg(rng() % 50), static_cast<long long>(rng() % 100),
            rt::Date::fromYmd(2000, 1, 1 + i % 28));
    struct Case
    {
        const char *tag, *type;
    } cases[] = {{"NAME", "char"}, {"NR", "num"}, {"DAT", "num"}}; // a date key is the day number
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tag);
        ASSERT_TRUE(s.SETORDER(QString::fromLatin1(c.tag)));
        std::vector<std::string> ours;
        for (long long r : walkForward(s)) {
            ASSERT_TRUE(s.GOTO(r));
            std::string key;
            const rt::Value v = s.FIELDGET(QString::fromLatin1(c.tag));
            if (v.isString())
                key = v.toString().toUpper().trimmed().toStdString();
            else if (v.isNumber())
                key = v.toNumber().toString();
            else
                key = std::to_string(v.toDate().julianDay()); // 0 when empty
            ours.push_back(key + " " + std::to_string(r));
        }
        const std::vector<std::string> theirs = indexDump(path("personen.cdx"), c.type, c.tag);
        ASSERT_EQ(theirs.size(), ours.size());
        for (size_t i = 0; i < ours.size(); ++i)
            EXPECT_EQ(theirs[i], ours[i]) << i;
    }
}

// Names whose keys differ only after blanks: a key may share with the one before it only
// the bytes that one stores, not its cut-off blank tail. Checked for a sorted build and for
// single inserts into a bag made on the empty table.
TEST_F(OrdersFilesTest, KeysWithInnerBlanksReadTheSameByIndexDumpAfterBuildsAndInserts)
{
    if (!indexdump::available())
        GTEST_SKIP() << "index_dump (libdbd-xbase-perl) not installed";
    const QString names[] = {"Meier", "Meier   Anna", "Meier  A",  "Meier A",       "MeierA", "Meie", "Meier   B", "M",
                             "",      "Meier  Anna",  "Meier    ", "Meier   Anna b"};
    const QString firstNames[] = {"", "Anna", "A", " B", "Anna  b"};
    auto fill = [&](DBSERVER &s, int round) {
        int n = 0;
        for (const QString &name : names)
            for (const QString &first : firstNames) {
                ASSERT_TRUE(s.APPEND()) << s.STATUS().toString();
                ASSERT_FALSE(s.FIELDPUT("NAME", name).isNil());
                ASSERT_FALSE(s.FIELDPUT("VORNAME", first).isNil());
                ASSERT_FALSE(s.FIELDPUT("NR", rt::Decimal(round * 1000 + (n++ * 7) % 61)).isNil());
                ASSERT_TRUE(s.UNLOCK()) << s.STATUS().toString();
            }
    };
    auto makeOrders = [](DBSERVER &s) {
        ASSERT_TRUE(s.CREATEORDER("Name", "", "Upper(Name+Vorname)")) << s.STATUS().toString();
        ASSERT_TRUE(s.CREATEORDER("Vorname", "", "Vorname+Name"));
        ASSERT_TRUE(s.CREATEORDER("Nur", "", "Upper(Name)"));
        ASSERT_TRUE(s.CREATEORDER("Nr", "", "Nr"));
    };
    const std::string built = path("gebaut.dbf"), inserted = path("einzeln.dbf");
    ASSERT_TRUE(dbf::Table::create(built, personFields()));
    ASSERT_TRUE(dbf::Table::create(inserted, personFields()));
    {
        DBSERVER s(QString::fromStdString(built));
        for (int round = 0; round < 8; ++round) // a few hundred keys: several leaves a tag
            fill(s, round);
        makeOrders(s);
    }
    {
        DBSERVER s(QString::fromStdString(inserted));
        makeOrders(s);
        for (int round = 0; round < 8; ++round)
            fill(s, round);
        // Keys changed in place move entries between leaves.
        for (long long r = 1; r <= s.LASTREC(); r += 5) {
            ASSERT_TRUE(s.GOTO(r));
            ASSERT_FALSE(s.FIELDPUT("NAME", names[static_cast<size_t>(r) % std::size(names)] + "  x").isNil());
            ASSERT_TRUE(s.COMMIT()) << s.STATUS().toString();
        }
    }
    for (const std::string &table : {built, inserted}) {
        SCOPED_TRACE(table);
        const std::string bagFile = table.substr(0, table.size() - 4) + ".cdx";
        const std::vector<std::string> diff = indexdump::disagreements(bagFile, table);
        EXPECT_TRUE(diff.empty()) << indexdump::joined(diff);
        // Every record is there once in every tag.
        for (const auto &[tag, entries] : dumpBag(bagFile, table))
            EXPECT_EQ(entries.size(), 8 * std::size(names) * std::size(firstNames)) << tag;
    }
}

} // namespace
