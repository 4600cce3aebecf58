// Tables changed behind the engine's back or damaged in ways a reader could pass over: a
// bag another program's appends made stale, index entries for records past the table's
// end, damage a walk met and the next open must still know, a leaf linked back to an
// earlier one, a search that lands before its key, a header one byte too long, and a memo file whose next-free pointer
// lies past its end. Every file is made here and damaged by hand (or by python3-dbf as the other program).
#include "orders_support.h"
#include "platform/dbf/engine/journal.h"
#include "support/pythondbf.h"

#include <filesystem>

using namespace dbftest;
using namespace orderstest;

namespace {

namespace fs = std::filesystem;

const QString kDamaged = QStringLiteral("Index Mitglied.cdx ist beschädigt, bitte reindizieren.");
const QString kRefusedUntilReindex = QStringLiteral(
    "Der Index Mitglied.cdx der Tabelle Mitglied.dbf ist beschädigt. Bis er reindiziert ist, ist die Tabelle nur zum "
    "Lesen geöffnet.");

class BehindOurBackTest : public DataDir
{
protected:
    void SetUp() override { rt::applyGermanDefaults(); }
    std::string table() const { return path("Mitglied.dbf"); }
    std::string bag() const { return path("Mitglied.cdx"); }

    // The root of the bag's tag `index`, an interior page: its child pages and the greatest
    // record number under each, as stored.
    struct Root
    {
        uint32_t page = 0;
        size_t keyLength = 0;
        std::vector<uint32_t> children, lastRecnos;
    };
    void readRoot(size_t index, const char *name, Root &out) const
    {
        auto t = dbf::Table::open(table(), {.shared = true, .readOnly = true});
        ASSERT_TRUE(t);
        dbf::cdx::Bag::Options o;
        o.fields = dbf::cdx::keyFields((*t)->fields());
        o.readOnly = true;
        auto b = dbf::cdx::Bag::open(bag(), o);
        ASSERT_TRUE(b) << b.status().toString();
        const dbf::cdx::Tag &tag = (*b)->tag(index);
        ASSERT_EQ(tag.name, name);
        out.page = tag.root;
        out.keyLength = size_t(tag.keyLength);
        const std::string all = readFile(bag());
        const auto *r = reinterpret_cast<const uint8_t *>(all.data()) + out.page;
        ASSERT_FALSE(dbf::cdx::get16(r + dbf::cdx::node::kAttributes) & dbf::cdx::node::kLeafBit);
        const uint16_t count = dbf::cdx::get16(r + dbf::cdx::node::kCount);
        for (uint16_t i = 0; i < count; ++i) {
            const uint8_t *entry = r + dbf::cdx::node::kInteriorEntries + i * (out.keyLength + 8);
            out.children.push_back(dbf::cdx::get32be(entry + out.keyLength + 4));
            out.lastRecnos.push_back(dbf::cdx::get32be(entry + out.keyLength));
        }
    }
    QString qtable() const { return QString::fromStdString(table()); }

    // `records` members with a name order and a number order.
    void makeTable(int records)
    {
        ASSERT_TRUE(dbf::Table::create(table(), personFields()));
        DBSERVER s(qtable());
        for (int i = 1; i <= records; ++i) {
            ASSERT_TRUE(s.APPEND());
            ASSERT_FALSE(
                s.FIELDPUT("NAME", QStringLiteral("Name%1").arg((i * 37) % 101, 3, 10, QLatin1Char('0'))).isNil());
            ASSERT_FALSE(s.FIELDPUT("NR", rt::Decimal(static_cast<long long>(i))).isNil());
            ASSERT_TRUE(s.UNLOCK()) << s.STATUS().toString();
        }
        ASSERT_TRUE(s.CREATEORDER("Miname", "", "Upper(Name)")) << s.STATUS().toString();
        ASSERT_TRUE(s.CREATEORDER("MiNr", "", "Nr"));
        ASSERT_TRUE(s.CLOSE());
    }

    static std::vector<long long> upTo(long long n)
    {
        std::vector<long long> all;
        for (long long r = 1; r <= n; ++r)
            all.push_back(r);
        return all;
    }

    // The damage is met by the open's own first move (in the first order) or by the first
    // walk in `order`, and reported with the bag's message; from then on record order over
    // every record, and no writes until a reindex.
    void expectDamageMet(DBSERVER &s, const QString &order, long long records)
    {
        bool met = s.STATUS().code() == dbf::Code::Corrupt;
        if (!met) {
            ASSERT_TRUE(s.SETORDER(order)) << s.STATUS().toString();
            met = !s.GOTOP();
            for (long long i = 0; !met && !s.EOF_() && i <= records; ++i)
                met = !s.SKIP(1);
        }
        ASSERT_TRUE(met) << "the walk ended without a word";
        EXPECT_EQ(s.ERRORMESSAGE(), kDamaged) << s.STATUS().toString();
        EXPECT_EQ(walkForward(s), upTo(records));
        EXPECT_TRUE(s.READONLY());
        EXPECT_EQ(s.readOnlyMessage(), kRefusedUntilReindex);
        EXPECT_FALSE(s.APPEND());
    }

    // The leaves of tag `index` (a root over leaves), decoded as stored.
    void readLeaves(size_t index, const char *name, std::vector<dbf::cdx::Node> &out, size_t atLeast = 3) const
    {
        Root root;
        ASSERT_NO_FATAL_FAILURE(readRoot(index, name, root));
        const std::string all = readFile(bag());
        const uint8_t pad = index == 1 ? 0 : ' '; // only the number order is not of characters
        for (uint32_t page : root.children) {
            dbf::cdx::Node n;
            const auto *bytes = reinterpret_cast<const uint8_t *>(all.data()) + page;
            ASSERT_TRUE(dbf::cdx::decodeNode(bytes, page, int(root.keyLength), pad, bag(), n));
            ASSERT_TRUE(n.isLeaf());
            out.push_back(std::move(n));
        }
        ASSERT_GE(out.size(), atLeast) << "the order needs a root over leaves";
    }
    // Entry `entry` of the leaf at `page` names record `recno` (the bits of its record number
    // changed, nothing else).
    void setEntryRecno(uint32_t page, size_t entry, uint32_t recno) const
    {
        const std::string all = readFile(bag());
        const auto *p = reinterpret_cast<const uint8_t *>(all.data()) + page;
        const int bits = p[dbf::cdx::leaf::kRecnoBits], width = p[dbf::cdx::leaf::kEntryBytes];
        ASSERT_LT(recno, 1u << bits);
        const size_t at = page + dbf::cdx::leaf::kEntries + entry * size_t(width);
        uint64_t v = 0;
        for (int b = 0; b < width; ++b)
            v |= uint64_t(uint8_t(all[at + size_t(b)])) << (8 * b);
        v = (v & ~((uint64_t(1) << bits) - 1)) | recno;
        std::string bytes(size_t(width), '\0');
        for (int b = 0; b < width; ++b)
            bytes[size_t(b)] = char(v >> (8 * b));
        corruptAt(bag(), at, bytes);
    }

    struct Walk
    {
        std::vector<long long> seen;
        bool ended = false; // EOF (forward) or BOF (backward) with every step Ok
        dbf::Code code = dbf::Code::Ok;
    };
    // SKIPs through `order` from one end, bounded well past the record count so a walk in a
    // circle ends the test instead of hanging it.
    static Walk walk(DBSERVER &s, const QString &order, bool forward, long long records)
    {
        Walk w;
        if (!s.SETORDER(order) || !(forward ? s.GOTOP() : s.GOBOTTOM())) {
            w.code = s.STATUS().code();
            return w;
        }
        while (!(forward ? s.EOF_() : s.BOF()) && static_cast<long long>(w.seen.size()) < 3 * records) {
            w.seen.push_back(s.RECNO());
            if (!s.SKIP(forward ? 1 : -1)) {
                w.code = s.STATUS().code();
                return w;
            }
        }
        w.ended = forward ? s.EOF_() : s.BOF();
        return w;
    }

    // An entry for record `recno` put into the number order before all others.
    void putEntryFirst(uint32_t recno)
    {
        auto t = dbf::Table::open(table(), {.shared = true, .readOnly = true});
        ASSERT_TRUE(t);
        dbf::cdx::Bag::Options o;
        o.fields = dbf::cdx::keyFields((*t)->fields());
        auto b = dbf::cdx::Bag::open(bag(), o);
        ASSERT_TRUE(b) << b.status().toString();
        ASSERT_EQ((*b)->tag(1).name, "MINR");
        const std::vector<uint8_t> key(static_cast<size_t>((*b)->tag(1).keyLength), 0);
        ASSERT_TRUE((*b)->insertKey(1, key.data(), recno));
    }
};

// python3-dbf appends without our bag: the next open finds the bag stale (a tag lacks the
// last record's key), opens in record order and read-only, and keeps the bag as one that
// would not open, so the program's start builds it anew; a reindex makes it whole.
TEST_F(BehindOurBackTest, ABagAnotherProgramsAppendsMadeStaleIsFoundAtOpen)
{
    if (!testsupport::havePythonDbf())
        GTEST_SKIP() << "python3-dbf not installed; skipped";
    makeTable(60);
    const QString failed =
        testsupport::pythonDbfAppend(qtable(), 1000, {QStringLiteral("NAME=Fremd{i}"), QStringLiteral("NR={i}")}, 61);
    ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
    {
        DBSERVER s(qtable());
        ASSERT_TRUE(s.USED());
        EXPECT_EQ(s.ERRORMESSAGE(), kDamaged) << s.STATUS().toString();
        EXPECT_EQ(s.readOnlyMessage(), kRefusedUntilReindex);
        EXPECT_EQ(s.LASTREC(), 1060);
        EXPECT_EQ(s.INDEXORD(), 0);
        EXPECT_TRUE(s.hasUnopenedBag());
        EXPECT_EQ(walkForward(s).size(), 1060u);
        EXPECT_TRUE(s.READONLY());
        EXPECT_FALSE(s.APPEND());
        EXPECT_EQ(s.ERRORMESSAGE(), kRefusedUntilReindex);
    }
    DBSERVER s(qtable(), false);
    ASSERT_TRUE(s.REINDEX()) << s.STATUS().toString();
    EXPECT_FALSE(s.READONLY());
    ASSERT_TRUE(s.SETORDER(QStringLiteral("MiNr")));
    EXPECT_EQ(walkForward(s), upTo(1060));
    ASSERT_TRUE(s.SETORDER(QStringLiteral("Miname")));
    EXPECT_EQ(walkForward(s).size(), 1060u);
}

// python3-dbf appends while we hold the table open: our next append (one by one or a batch
// of rows) finds the records appended since ours without their keys and is refused, so the
// last record stays another program's and every later open finds the bag stale. Records
// another server of ours appended meanwhile carry their keys: those let the append go on.
TEST_F(BehindOurBackTest, AnAppendAfterAnotherProgramsAppendsIsRefusedAndTheBagStaysStale)
{
    if (!testsupport::havePythonDbf())
        GTEST_SKIP() << "python3-dbf not installed; skipped";
    for (const bool batch : {false, true}) {
        SCOPED_TRACE(batch ? "a batch of rows" : "APPEND");
        for (const std::string &f : {table(), bag()})
            fs::remove(f);
        makeTable(60);
        DBSERVER s(qtable());
        ASSERT_TRUE(s.STATUS().isOk()) << s.STATUS().toString();
        std::string row;
        ASSERT_TRUE(s.encodeRow(
            {{rt::Value("NAME"), rt::Value("Eigen")}, {rt::Value("NR"), rt::Value(rt::Decimal(999ll))}}, row));
        const auto appendOne = [&] { return batch ? bool(s.appendRows(row, 1)) : s.APPEND() && s.UNLOCK(); };
        {
            DBSERVER other(qtable());
            for (int i = 0; i < 40; ++i)
                ASSERT_TRUE(other.APPEND() && other.UNLOCK()) << other.STATUS().toString();
        }
        ASSERT_TRUE(appendOne()) << s.STATUS().toString();
        EXPECT_EQ(s.LASTREC(), 101);
        const QString failed = testsupport::pythonDbfAppend(
            qtable(), 300, {QStringLiteral("NAME=Fremd{i}"), QStringLiteral("NR={i}")}, 102);
        ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
        EXPECT_FALSE(appendOne());
        EXPECT_EQ(s.ERRORMESSAGE(), kRefusedUntilReindex) << s.STATUS().toString();
        EXPECT_TRUE(s.READONLY());
        ASSERT_TRUE(s.CLOSE());
        for (int open = 0; open < 2; ++open) {
            DBSERVER again(qtable());
            ASSERT_TRUE(again.USED());
            EXPECT_EQ(again.LASTREC(), 401) << "the refused append left nothing";
            EXPECT_EQ(again.ERRORMESSAGE(), kDamaged) << again.STATUS().toString();
            EXPECT_TRUE(again.hasUnopenedBag()) << again.STATUS().toString();
            EXPECT_TRUE(again.READONLY());
            EXPECT_EQ(walkForward(again), upTo(401));
        }
    }
}

// An index entry names a record past the table's end: one entry put in by hand before all
// others, or the table cut short by another program (header count and all). The walk in
// that order reports the damage instead of ending there silently.
TEST_F(BehindOurBackTest, AnIndexEntryPastTheTableEndIsDamageNotTheEndOfTheWalk)
{
    struct Case
    {
        const char *what;
        bool cut; // else one entry for record 301 first in the name order
    } cases[] = {{"an entry for a record that never was", false}, {"the table cut at record 201", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (const std::string &f : {table(), bag()})
            fs::remove(f);
        makeTable(300);
        long long records = 300;
        if (c.cut) {
            records = 200;
            auto t = dbf::Table::open(table(), {.shared = true, .readOnly = true});
            ASSERT_TRUE(t);
            const uint64_t end = (*t)->headerLength() + uint64_t(records) * (*t)->recordLength();
            (*t).reset();
            fs::resize_file(table(), end);
            corruptAt(table(), end, "\x1A");
            corruptAt(table(), 4, le32(static_cast<uint32_t>(records)));
        } else {
            putEntryFirst(301);
        }
        DBSERVER s(qtable());
        ASSERT_TRUE(s.USED());
        if (!c.cut) { // the first order is whole: the table opens as usual
            EXPECT_TRUE(s.STATUS().isOk()) << s.STATUS().toString();
            EXPECT_FALSE(s.READONLY());
        }
        expectDamageMet(s, c.cut ? QStringLiteral("Miname") : QStringLiteral("MiNr"), records);
        ASSERT_TRUE(s.CLOSE());
        DBSERVER x(qtable(), false);
        ASSERT_TRUE(x.REINDEX()) << x.STATUS().toString();
        EXPECT_EQ(walkForward(x).size(), static_cast<size_t>(records));
    }
}

// Damage a walk met is kept in the journal: every later open knows it before any walk
// (reported at once, record order, no writes) until a reindex builds the bag again.
TEST_F(BehindOurBackTest, DamageFoundWhileTheProgramRunsIsKnownToTheNextOpens)
{
    makeTable(50);
    putEntryFirst(51);
    {
        DBSERVER s(qtable());
        ASSERT_TRUE(s.STATUS().isOk()) << s.STATUS().toString();
        expectDamageMet(s, QStringLiteral("MiNr"), 50);
    }
    for (int open = 0; open < 2; ++open) {
        DBSERVER s(qtable());
        ASSERT_TRUE(s.USED());
        EXPECT_EQ(s.ERRORMESSAGE(), kDamaged) << s.STATUS().toString();
        EXPECT_EQ(s.INDEXORD(), 0);
        EXPECT_EQ(walkForward(s), upTo(50));
        EXPECT_TRUE(s.READONLY());
        EXPECT_EQ(s.readOnlyMessage(), kRefusedUntilReindex);
        EXPECT_FALSE(s.APPEND());
        EXPECT_FALSE(s.SETORDER(QStringLiteral("MiNr")));
    }
    EXPECT_FALSE(dbf::Journal::peek(table())->empty());
    {
        DBSERVER s(qtable(), false);
        ASSERT_TRUE(s.REINDEX()) << s.STATUS().toString();
    }
    EXPECT_TRUE(dbf::Journal::peek(table())->empty());
    DBSERVER s(qtable());
    EXPECT_TRUE(s.STATUS().isOk()) << s.STATUS().toString();
    EXPECT_FALSE(s.READONLY());
    ASSERT_TRUE(s.SETORDER(QStringLiteral("MiNr")));
    EXPECT_EQ(walkForward(s), upTo(50));
}

// A leaf of the number order whose right neighbour link points back to itself or to the
// first leaf: a plain walk would meet the same entries again and again. It stops with the
// damage reported, never taking more steps than the table has records.
// The page hop, the order check of a step and the order's own step check each stop it.
TEST_F(BehindOurBackTest, ALeafLinkedBackToAnEarlierLeafStopsTheWalkWithTheDamage)
{
    constexpr int kRecords = 2000;
    struct Case
    {
        const char *what;
        int target; // leaf index the third leaf's right link is set to
    } cases[] = {{"the third leaf linked right to itself", 2}, {"the third leaf linked right to the first", 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (const std::string &f : {table(), bag()})
            fs::remove(f);
        makeTable(kRecords);
        Root root;
        ASSERT_NO_FATAL_FAILURE(readRoot(1, "MINR", root));
        const std::vector<uint32_t> &leaves = root.children;
        {
            const std::string all = readFile(bag());
            for (uint32_t leaf : leaves)
                ASSERT_TRUE(dbf::cdx::get16(reinterpret_cast<const uint8_t *>(all.data()) + leaf) &
                            dbf::cdx::node::kLeafBit);
        }
        ASSERT_GE(leaves.size(), 4u) << "the order needs a root over leaves";
        corruptAt(bag(), leaves[2] + dbf::cdx::node::kRight, le32(leaves[static_cast<size_t>(c.target)]));

        DBSERVER s(qtable());
        ASSERT_TRUE(s.USED());
        bool met = s.STATUS().code() == dbf::Code::Corrupt;
        long long steps = 0;
        if (!met) {
            ASSERT_TRUE(s.SETORDER(QStringLiteral("MiNr"))) << s.STATUS().toString();
            met = !s.GOTOP();
            // Bounded well past the record count so a circling walk ends the test, not hangs it.
            while (!met && !s.EOF_() && steps < 3 * kRecords) {
                met = !s.SKIP(1);
                ++steps;
            }
        }
        EXPECT_TRUE(met) << "the walk ended without a word after " << steps << " steps";
        EXPECT_LE(steps, kRecords);
        EXPECT_EQ(s.STATUS().code(), dbf::Code::Corrupt) << s.STATUS().toString();
        EXPECT_EQ(s.ERRORMESSAGE(), kDamaged);
        EXPECT_TRUE(s.READONLY());
        EXPECT_EQ(walkForward(s), upTo(kRecords));
    }
}

// A leaf entry of the name order whose record number was changed: to a record with an entry
// of its own further up the order, whose key is not the entry's, or to one past the table's
// end. The entry is the leaf's last and now names a record behind its parent's entry, so a
// search by its key cannot find it. Stepping on from the record's own entry would go back
// and run in a circle, and ending the walk there would leave out the rest of the order; each
// walk, forward and backward, ends with the damage instead.
TEST_F(BehindOurBackTest, AnEntryNamingAnotherRecordStopsTheWalkWithTheDamage)
{
    constexpr int kRecords = 300;
    const auto nameOf = [](uint32_t r) {
        return QStringLiteral("NAME%1").arg((r * 37) % 101, 3, 10, QLatin1Char('0'));
    };
    for (const bool pastTheEnd : {false, true}) {
        for (const bool forward : {true, false}) {
            SCOPED_TRACE(std::string(pastTheEnd ? "a record past the end" : "a record with its own entry") +
                         (forward ? ", forward" : ", backward"));
            for (const std::string &f : {table(), bag()})
                fs::remove(f);
            makeTable(kRecords);
            std::vector<dbf::cdx::Node> leaves;
            ASSERT_NO_FATAL_FAILURE(readLeaves(0, "MINAME", leaves));
            const dbf::cdx::Node &leaf = leaves[1];
            const uint32_t was = leaf.recnos.back();
            uint32_t other = pastTheEnd ? kRecords + 50 : was + 1;
            while (!pastTheEnd && other <= kRecords && nameOf(other) >= nameOf(was))
                ++other;
            ASSERT_LE(other, uint32_t(pastTheEnd ? kRecords + 50 : kRecords)) << "a record after it, named before it";
            setEntryRecno(leaf.offset, leaf.count() - 1, other);

            DBSERVER s(qtable());
            ASSERT_TRUE(s.STATUS().isOk()) << s.STATUS().toString();
            const Walk w = walk(s, QStringLiteral("Miname"), forward, kRecords);
            EXPECT_FALSE(w.ended) << "the walk ended Ok after " << w.seen.size() << " records";
            EXPECT_EQ(w.code, dbf::Code::Corrupt);
            EXPECT_LE(w.seen.size(), size_t(kRecords));
            EXPECT_EQ(s.ERRORMESSAGE(), kDamaged) << s.STATUS().toString();
            EXPECT_TRUE(s.READONLY());
            EXPECT_FALSE(s.APPEND());
        }
    }
}

// A FOR clause leaves records 1 to 100 out of an order by name; one entry of a record behind
// them is changed to name the record with the same name 101 before it, which the clause leaves
// out. Key and order still agree, so only the clause tells: the walk ends with the damage
// instead of showing that record and leaving the other out.
TEST_F(BehindOurBackTest, AnEntryForARecordItsForClauseLeavesOutStopsTheWalkWithTheDamage)
{
    constexpr int kRecords = 300;
    makeTable(kRecords);
    {
        DBSERVER s(qtable(), false);
        std::vector<rt::Value> condition(11);
        condition[0] = rt::Value("Nr > 100");
        ASSERT_TRUE(s.SETORDERCONDITION(condition));
        ASSERT_TRUE(s.CREATEORDER("MiAb", "", "Upper(Name)")) << s.STATUS().toString();
        ASSERT_TRUE(s.CLOSE());
    }
    std::vector<dbf::cdx::Node> leaves;
    ASSERT_NO_FATAL_FAILURE(readLeaves(2, "MIAB", leaves, 2));
    uint32_t page = 0;
    size_t entry = 0;
    for (const dbf::cdx::Node &leaf : leaves)
        for (size_t i = 0; page == 0 && i < leaf.count(); ++i)
            if (leaf.recnos[i] >= 102 && leaf.recnos[i] <= 201) {
                page = leaf.offset;
                entry = i;
            }
    ASSERT_NE(page, 0u);
    const dbf::cdx::Node &leaf = *std::find_if(leaves.begin(), leaves.end(), [&](auto &l) { return l.offset == page; });
    setEntryRecno(page, entry, leaf.recnos[entry] - 101);

    DBSERVER s(qtable());
    ASSERT_TRUE(s.STATUS().isOk()) << s.STATUS().toString();
    const Walk w = walk(s, QStringLiteral("MiAb"), true, kRecords);
    EXPECT_FALSE(w.ended) << "the walk ended Ok after " << w.seen.size() << " records";
    EXPECT_EQ(w.code, dbf::Code::Corrupt);
    EXPECT_EQ(s.ERRORMESSAGE(), kDamaged) << s.STATUS().toString();
}

// A leaf whose key count was lowered: its last entries are lost to a reader, while its
// parent's entry still names the last of them. Walks in either direction that would pass
// with fewer records end with the damage, wherever the leaf lies, and the table then takes
// no append.
TEST_F(BehindOurBackTest, AWalkThatWouldLeaveRecordsOutEndsWithTheDamage)
{
    constexpr int kRecords = 300;
    struct Case
    {
        const char *what;
        int leaf; // -1: the last, which holds the last record's key: the open finds that missing
    } cases[] = {{"the first leaf", 0}, {"a middle leaf", 1}, {"the last leaf", -1}};
    for (const Case &c : cases) {
        for (const bool forward : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (forward ? ", forward" : ", backward"));
            for (const std::string &f : {table(), bag()})
                fs::remove(f);
            makeTable(kRecords);
            std::vector<dbf::cdx::Node> leaves;
            ASSERT_NO_FATAL_FAILURE(readLeaves(1, "MINR", leaves));
            const dbf::cdx::Node &leaf = c.leaf < 0 ? leaves.back() : leaves[size_t(c.leaf)];
            corruptAt(bag(), leaf.offset + dbf::cdx::node::kCount, le16(uint16_t(leaf.count() - 2)));

            DBSERVER s(qtable());
            Walk w;
            if (c.leaf < 0) {
                EXPECT_EQ(s.STATUS().code(), dbf::Code::Corrupt) << s.STATUS().toString();
                w.code = s.STATUS().code();
            } else {
                ASSERT_TRUE(s.STATUS().isOk()) << s.STATUS().toString();
                w = walk(s, QStringLiteral("MiNr"), forward, kRecords);
            }
            EXPECT_FALSE(w.ended) << "the walk ended Ok after " << w.seen.size() << " records";
            EXPECT_EQ(w.code, dbf::Code::Corrupt);
            EXPECT_EQ(s.ERRORMESSAGE(), kDamaged) << s.STATUS().toString();
            EXPECT_TRUE(s.READONLY());
            EXPECT_FALSE(s.APPEND());
        }
    }
}

// A step from a record outside a conditional, descending order goes on from that record's
// key. A parent entry of that order pointing two leaves too far right makes the search for
// the key land behind it, on entries whose leaves and links are all in order: the step
// would go back in the order (over records already passed) without a word. It stops with
// the damage; whole, it finds the next record.
TEST_F(BehindOurBackTest, AStepThatLandsBeforeItsKeyStopsWithTheDamage)
{
    constexpr int kRecords = 2000;
    constexpr int kOutside = 1500; // the record the condition leaves out
    for (const bool damaged : {false, true}) {
        SCOPED_TRACE(damaged ? "a parent entry pointing two leaves to the right" : "the order whole");
        for (const std::string &f : {table(), bag()})
            fs::remove(f);
        makeTable(kRecords);
        {
            DBSERVER s(qtable(), false);
            std::vector<rt::Value> condition(11);
            condition[0] = rt::Value("Nr <> 1500");
            condition[10] = rt::Value(true); // descending
            ASSERT_TRUE(s.SETORDERCONDITION(condition));
            ASSERT_TRUE(s.CREATEORDER("MiOhne", "", "Nr")) << s.STATUS().toString();
            ASSERT_TRUE(s.CLOSE());
        }
        if (damaged) {
            // The leaves in key order, each with its greatest record number (Nr = recno).
            Root r;
            ASSERT_NO_FATAL_FAILURE(readRoot(2, "MIOHNE", r));
            const uint32_t root = r.page;
            const size_t keyLength = r.keyLength;
            const std::vector<uint32_t> &leaves = r.children;
            const std::vector<uint32_t> &lastRecnos = r.lastRecnos;
            // The parent entry over the leaf the left-out key falls in: its recno bounds it.
            size_t over = 0;
            while (over < lastRecnos.size() && lastRecnos[over] < kOutside)
                ++over;
            ASSERT_LT(over + 2, leaves.size()) << "the left-out key needs two leaves after its own";
            corruptAt(bag(), root + dbf::cdx::node::kInteriorEntries + over * (keyLength + 8) + keyLength + 4,
                      std::string{char(leaves[over + 2] >> 24), char(leaves[over + 2] >> 16),
                                  char(leaves[over + 2] >> 8), char(leaves[over + 2])});
        }

        DBSERVER s(qtable());
        ASSERT_TRUE(s.USED());
        ASSERT_TRUE(s.STATUS().isOk()) << s.STATUS().toString();
        ASSERT_TRUE(s.SETORDER(QStringLiteral("MiOhne"))) << s.STATUS().toString();
        ASSERT_TRUE(s.GOTO(kOutside)) << s.STATUS().toString();
        if (!damaged) {
            ASSERT_TRUE(s.SKIP(1)) << s.STATUS().toString();
            EXPECT_EQ(s.RECNO(), kOutside - 1);
            EXPECT_FALSE(s.READONLY());
            continue;
        }
        const bool stepped = s.SKIP(1);
        EXPECT_FALSE(stepped) << "the step went to record " << s.RECNO();
        EXPECT_EQ(s.STATUS().code(), dbf::Code::Corrupt) << s.STATUS().toString();
        EXPECT_EQ(s.ERRORMESSAGE(), kDamaged);
        EXPECT_TRUE(s.READONLY());
        EXPECT_EQ(walkForward(s), upTo(kRecords));
    }
}

// The header one byte longer than its fields need: 0x00 there is padding and the table is
// written as usual; any other byte is the first record's deletion flag, so the table is
// read from that byte on and takes no write.
TEST_F(BehindOurBackTest, AHeaderOneByteTooLongIsAcceptedOnlyOverAZeroByte)
{
    struct Case
    {
        const char *what;
        bool insertZero; // a 0x00 put in behind the end mark; else the length alone grows
        bool writable;
    } cases[] = {{"padding byte 0x00", true, true}, {"the length takes in the first record's flag", false, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(table());
        ASSERT_TRUE(dbf::Table::create(table(), personFields()));
        {
            DBSERVER s(qtable());
            for (const char *name : {"Erster", "Zweiter", "Dritter"}) {
                ASSERT_TRUE(s.APPEND());
                ASSERT_FALSE(s.FIELDPUT("NAME", QString::fromLatin1(name)).isNil());
            }
            ASSERT_TRUE(s.CLOSE());
        }
        std::string all = readFile(table());
        const uint16_t header =
            static_cast<uint16_t>(static_cast<uint8_t>(all[8]) | (static_cast<uint8_t>(all[9]) << 8));
        ASSERT_EQ(all[header - 1], '\x0D');
        if (c.insertZero)
            all.insert(header, 1, '\0');
        all.replace(8, 2, le16(static_cast<uint16_t>(header + 1)));
        writeFile(table(), all);
        const std::string before = readFile(table());
        DBSERVER s(qtable());
        ASSERT_TRUE(s.USED());
        EXPECT_EQ(s.READONLY(), !c.writable) << s.STATUS().toString();
        ASSERT_TRUE(s.GOTO(1));
        EXPECT_EQ(s.FIELDGET("NAME").toString().trimmed(), QStringLiteral("Erster"));
        ASSERT_TRUE(s.GOTO(3));
        EXPECT_EQ(s.FIELDGET("NAME").toString().trimmed(), QStringLiteral("Dritter"));
        EXPECT_EQ(s.LASTREC(), 3);
        const bool put = !s.FIELDPUT("NAME", QStringLiteral("Neu")).isNil() && s.COMMIT();
        EXPECT_EQ(put, c.writable) << s.STATUS().toString();
        ASSERT_TRUE(s.CLOSE());
        if (!c.writable) {
            EXPECT_EQ(readFile(table()), before) << "a byte of the damaged table was written";
            continue;
        }
        DBSERVER again(qtable());
        ASSERT_TRUE(again.GOTO(3));
        EXPECT_EQ(again.FIELDGET("NAME").toString().trimmed(), QStringLiteral("Neu"));
        ASSERT_TRUE(again.GOTO(1));
        EXPECT_EQ(again.FIELDGET("NAME").toString().trimmed(), QStringLiteral("Erster"));
    }
}

// The memo file's next-free pointer past the file's end (garbled, or the file cut after
// the pointer moved on): a memo write is refused with the file's message and writes
// nothing, where it would have made a file of that size or turned memos the cut damaged
// into empty ones.
TEST_F(BehindOurBackTest, AMemoNextFreePointerPastTheFileEndRefusesMemoWrites)
{
    struct Case
    {
        const char *what;
        bool cut; // else the pointer set to 0xFFFFFFF0
    } cases[] = {{"pointer 0xFFFFFFF0", false}, {"the memo file cut to its first memos", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(table());
        fs::remove(path("Mitglied.fpt"));
        ASSERT_TRUE(dbf::Table::create(table(), allTypes()));
        {
            DBSERVER s(qtable());
            for (int i = 0; i < 20; ++i) {
                ASSERT_TRUE(s.APPEND());
                ASSERT_FALSE(s.FIELDPUT("BEMERKUNG", QString(200, QChar(u'a' + i))).isNil());
                ASSERT_TRUE(s.COMMIT()) << s.STATUS().toString();
            }
            ASSERT_TRUE(s.CLOSE());
        }
        const std::string memo = path("Mitglied.fpt");
        if (c.cut)
            fs::resize_file(memo, 512 + 4 * 256);
        else
            corruptAt(memo, 0, std::string("\xFF\xFF\xFF\xF0", 4));
        const std::string dbfBefore = readFile(table()), memoBefore = readFile(memo);
        DBSERVER s(qtable());
        ASSERT_TRUE(s.USED());
        ASSERT_TRUE(s.GOTO(1));
        EXPECT_EQ(s.FIELDGET("BEMERKUNG").toString(), QString(200, QLatin1Char('a')));
        const bool written = !s.FIELDPUT("BEMERKUNG", QStringLiteral("neu")).isNil() && s.COMMIT();
        EXPECT_FALSE(written);
        EXPECT_EQ(s.ERRORMESSAGE(), QStringLiteral("Die Datei Mitglied.fpt ist beschädigt (Position 0)."))
            << s.STATUS().toString();
        static_cast<void>(s.CLOSE());
        EXPECT_EQ(readFile(memo), memoBefore);
        EXPECT_EQ(fs::file_size(memo), memoBefore.size());
        EXPECT_EQ(readFile(table()).substr(32), dbfBefore.substr(32)) << "a record was written";
    }
}

} // namespace
