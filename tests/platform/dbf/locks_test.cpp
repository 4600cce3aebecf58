// The lock bookkeeping where it could go wrong: the flat map against an ordered model,
// many record locks taken and released out of order, releases by span that must keep what
// lies inside, shared and exclusive holders in one process, and entries that must outlive
// another open of the same file. Every answer is checked from outside too (an OFD probe of
// a descriptor of its own, as another workstation sees the file).
#include "platform/dbf/engine/locks.h"
#include "platform/dbf/engine/lockset.h"
#include "platform/dbf/engine/table.h"
#include "tablehelpers.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <random>
#include <set>

using namespace dbf;
using namespace dbftest;

namespace {

bool byThisProgram(const Status &st)
{
    return st.detail().find("held by this program") != std::string::npos;
}

class LocksTest : public DataDir
{
protected:
    std::unique_ptr<Table> open(const std::string &name)
    {
        auto t = Table::open(path(name));
        EXPECT_TRUE(t.isOk()) << t.status().toString();
        return t ? std::move(*t) : nullptr;
    }
    std::unique_ptr<Table> createAndOpen(const std::string &name)
    {
        EXPECT_TRUE(Table::create(path(name), allTypes()).isOk());
        return open(name);
    }
    // a holds exactly `held` among 1..upTo: a says so, another workstation meets each of
    // them locked and none else, and another Table of this process is refused exactly those.
    void expectHeld(Table &a, Table &b, const OtherWorkstation &other, const std::set<uint32_t> &held, uint32_t upTo)
    {
        for (uint32_t r = 1; r <= upTo; ++r) {
            const bool in = held.count(r) != 0;
            ASSERT_EQ(a.holdsRecordLock(r), in) << r;
            ASSERT_EQ(other.seesLocked(r), in) << r;
            const Status st = b.lockRecord(r);
            ASSERT_EQ(st.code(), in ? Code::Locked : Code::Ok) << r;
            if (in) // the in-process table refused it, before the kernel was asked
                ASSERT_TRUE(byThisProgram(st)) << r << ": " << st.detail();
            b.unlockRecord(r);
        }
        std::vector<uint32_t> listed = a.lockedRecords();
        ASSERT_EQ(std::set<uint32_t>(listed.begin(), listed.end()), held);
    }
};

// Random inserts and erases over few keys (long clusters, erases inside them, growth)
// against std::map: the backward-shift erase must leave every key findable.
TEST(OffsetMapTest, AgreesWithAnOrderedMapThroughInsertsAndErases)
{
    struct Case
    {
        uint64_t keys; // drawn from [base, base + keys)
        uint64_t base; // near the FoxPro lock bytes, and near 0
        uint64_t step; // between neighbouring keys (1: lock bytes, 87: Clipper records)
        int operations;
    };
    for (const Case c :
         {Case{40, 0x7FFFFFFEull - 40, 1, 20000}, Case{3000, 0, 1, 60000}, Case{500, 0x40000000ull, 87, 30000}}) {
        OffsetMap<uint32_t> map;
        std::map<uint64_t, uint32_t> model;
        std::mt19937 random(uint32_t(c.keys));
        for (int i = 0; i < c.operations; ++i) {
            const uint64_t key = c.base + (random() % c.keys) * c.step;
            switch (random() % 3) {
            case 0: {
                const auto [value, made] = map.emplace(key, uint32_t(i));
                ASSERT_EQ(made, model.emplace(key, uint32_t(i)).second) << key;
                ASSERT_EQ(*value, model.at(key));
                break;
            }
            case 1: {
                uint32_t out = 0;
                const bool erased = map.erase(key, &out);
                auto it = model.find(key);
                ASSERT_EQ(erased, it != model.end()) << key;
                if (erased) {
                    ASSERT_EQ(out, it->second);
                    model.erase(it);
                }
                break;
            }
            default: {
                const uint32_t *found = map.find(key);
                auto it = model.find(key);
                ASSERT_EQ(found != nullptr, it != model.end()) << key;
                if (found)
                    ASSERT_EQ(*found, it->second);
            }
            }
            ASSERT_EQ(map.size(), model.size());
        }
        std::map<uint64_t, uint32_t> seen;
        map.forEach([&](uint64_t key, uint32_t value) { seen.emplace(key, value); });
        EXPECT_EQ(seen, model);
        map.clear();
        EXPECT_TRUE(map.empty());
        EXPECT_FALSE(map.contains(c.base));
    }
}

// A run's pattern, many times over: a thousand records locked in random order, released
// record by record, in sets that interleave with the ones kept (each set let go by span),
// and all at once, and locked again in between.
TEST_F(LocksTest, ManyRecordLocksTakenAndReleasedOutOfOrder)
{
    constexpr uint32_t kRecords = 1500;
    auto a = createAndOpen("many.dbf");
    auto b = open("many.dbf");
    const OtherWorkstation other(path("many.dbf"));
    std::mt19937 random(4711);
    std::vector<uint32_t> recnos(kRecords);
    std::iota(recnos.begin(), recnos.end(), 1u);
    std::set<uint32_t> held;
    for (int round = 0; round < 3; ++round) {
        std::shuffle(recnos.begin(), recnos.end(), random);
        for (size_t i = 0; i < 1000; ++i) {
            ASSERT_TRUE(a->lockRecord(recnos[i]).isOk()) << recnos[i];
            held.insert(recnos[i]);
        }
        ASSERT_TRUE(a->lockRecord(recnos[0]).isOk()) << "held already";
        ASSERT_NO_FATAL_FAILURE(expectHeld(*a, *b, other, held, kRecords));
        std::vector<uint32_t> order(held.begin(), held.end());
        std::shuffle(order.begin(), order.end(), random);
        // A hundred one by one, then sets of every size up to 97 picked all over the held ones.
        size_t at = 0;
        for (; at < 100; ++at) {
            a->unlockRecord(order[at]);
            held.erase(order[at]);
        }
        for (size_t size = 1; at + size <= 700; at += size, size = size % 97 + 7) {
            std::vector<uint32_t> set(order.begin() + long(at), order.begin() + long(at + size));
            set.push_back(set.front()); // twice, and one not held
            set.push_back(kRecords + 1);
            a->unlockRecords(set);
            for (uint32_t r : set)
                held.erase(r);
            if (size % 5 == 1)
                ASSERT_NO_FATAL_FAILURE(expectHeld(*a, *b, other, held, kRecords));
        }
        ASSERT_NO_FATAL_FAILURE(expectHeld(*a, *b, other, held, kRecords));
        if (round < 2)
            continue; // the rest stays held into the next round
        a->unlockAllRecords();
        held.clear();
        ASSERT_NO_FATAL_FAILURE(expectHeld(*a, *b, other, held, kRecords));
    }
}

// Releases by span must not let go of what stays held inside the span: records kept
// between released ones, the file lock over all of them, and a run of neighbouring records
// taken with one call.
TEST_F(LocksTest, ASpanReleaseKeepsWhatIsHeldInsideIt)
{
    struct Case
    {
        const char *name;
        std::vector<uint32_t> single; // locked one by one
        uint32_t runFirst = 0;        // lockRecords(runFirst, runCount)
        uint32_t runCount = 0;
        bool fileLock = false;
        std::vector<uint32_t> released; // one unlockRecords call
        std::set<uint32_t> kept;        // record locks held afterwards
    };
    const std::vector<Case> cases = {
        {"every other released", {3, 4, 5, 6, 7}, 0, 0, false, {3, 5, 7}, {4, 6}},
        {"the ends released", {3, 4, 5, 6, 7}, 0, 0, false, {3, 7}, {4, 5, 6}},
        {"all released", {9, 2, 14, 5}, 0, 0, false, {2, 5, 9, 14}, {}},
        {"released out of order", {12, 1, 7, 19, 4}, 0, 0, false, {19, 1, 12}, {4, 7}},
        {"part of a run", {}, 10, 8, false, {10, 12, 17}, {11, 13, 14, 15, 16}},
        {"a run's middle", {}, 2, 10, false, {5, 6, 7}, {2, 3, 4, 8, 9, 10, 11}},
        {"a run and singles", {1, 20}, 5, 4, false, {1, 6, 20}, {5, 7, 8}},
        {"under the file lock", {5, 9, 13}, 0, 0, true, {5, 13}, {9}},
        {"all under the file lock", {2, 3, 18}, 0, 0, true, {2, 3, 18}, {}},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = "span" + std::to_string(n++) + ".dbf";
        auto a = createAndOpen(name);
        auto b = open(name);
        const OtherWorkstation other(path(name));
        for (uint32_t r : c.single)
            ASSERT_TRUE(a->lockRecord(r).isOk()) << r;
        std::vector<bool> locked;
        if (c.runCount)
            ASSERT_TRUE(a->lockRecords(c.runFirst, c.runCount, locked).isOk());
        if (c.fileLock)
            ASSERT_TRUE(a->lockFile().isOk());
        a->unlockRecords(c.released);
        if (!c.fileLock) {
            ASSERT_NO_FATAL_FAILURE(expectHeld(*a, *b, other, c.kept, 24));
            continue;
        }
        // The file lock still covers every record, the released ones too.
        for (uint32_t r = 1; r <= 24; ++r) {
            EXPECT_EQ(a->holdsRecordLock(r), c.kept.count(r) != 0) << r;
            EXPECT_TRUE(other.seesLocked(r)) << r;
            const Status st = b->lockRecord(r);
            EXPECT_EQ(st.code(), Code::Locked) << r;
            EXPECT_TRUE(byThisProgram(st)) << r << ": " << st.detail();
        }
        a->unlockFile();
        ASSERT_NO_FATAL_FAILURE(expectHeld(*a, *b, other, c.kept, 24));
    }
}

// Two Lockers of one file in one process meet each other's ranges as another workstation
// would, shared and exclusive, one-byte and longer, whichever lets go first; the in-process
// table answers (the kernel would too, but not on a file system without OFD locks).
TEST_F(LocksTest, TwoHoldersInOneProcessConflictLikeWorkstations)
{
    ASSERT_TRUE(Table::create(path("two.dbf"), allTypes()).isOk());
    File fx = std::move(*File::open(path("two.dbf"), true));
    File fy = std::move(*File::open(path("two.dbf"), true));
    File fz = std::move(*File::open(path("two.dbf"), true));
    Locker x(fx), y(fy), z(fz);
    constexpr uint64_t kByte = 0x7FFFFFF0;
    constexpr LockMode S = LockMode::Shared, E = LockMode::Exclusive;
    enum Who { X, Y, Z };
    Locker *lockers[] = {&x, &y, &z};
    struct Step
    {
        Who who;
        bool lock; // else unlock
        uint64_t start;
        uint64_t length;
        LockMode mode;
        Code expected;
    };
    const std::vector<Step> steps = {
        {X, true, kByte, 1, S, Code::Ok},
        {Y, true, kByte, 1, S, Code::Ok},          // shared beside shared
        {Z, true, kByte, 1, E, Code::Locked},      // exclusive against two shared
        {X, true, kByte, 1, E, Code::Locked},      // an upgrade while y shares lets go of x's share
        {X, true, kByte, 1, S, Code::Ok},          // taken again (as the builds do)
        {Y, false, kByte, 1, S, Code::Ok},         // y lets go ...
        {Z, true, kByte, 1, E, Code::Locked},      // ... x still shares
        {X, true, kByte, 1, E, Code::Ok},          // x alone: its upgrade is granted
        {Y, true, kByte, 1, S, Code::Locked},      // shared against exclusive
        {Z, true, kByte - 8, 16, E, Code::Locked}, // a longer range over x's byte
        {Z, true, kByte - 8, 8, E, Code::Ok},      // the bytes before it
        {Y, true, kByte - 4, 1, S, Code::Locked},  // a byte inside z's range
        {X, false, kByte, 1, E, Code::Ok},
        {Y, true, kByte, 1, S, Code::Ok},
        {Z, false, kByte - 8, 8, E, Code::Ok},
        {Y, true, kByte - 4, 1, E, Code::Ok},
        {X, true, kByte - 8, 16, S, Code::Locked}, // y's exclusive byte inside
        {Y, false, kByte - 4, 1, E, Code::Ok},
        {X, true, kByte - 8, 16, S, Code::Ok}, // over y's shared byte: shared beside shared
        {Z, true, kByte, 1, E, Code::Locked},
    };
    int i = 0;
    for (const Step &s : steps) {
        SCOPED_TRACE("step " + std::to_string(i++));
        Locker &l = *lockers[s.who];
        if (!s.lock) {
            ASSERT_TRUE(l.holds(s.start, s.length));
            l.unlock(s.start, s.length);
            EXPECT_FALSE(l.holds(s.start, s.length));
            continue;
        }
        const Status st = l.lock(s.start, s.length, s.mode);
        EXPECT_EQ(st.code(), s.expected);
        if (s.expected == Code::Locked) // by the in-process table, not only by the kernel
            EXPECT_TRUE(byThisProgram(st)) << st.detail();
        if (s.expected == Code::Ok)
            EXPECT_TRUE(l.holds(s.start, s.length));
    }
    x.unlockAll();
    y.unlockAll();
    EXPECT_EQ(x.heldCount() + y.heldCount() + z.heldCount(), 0u);
    EXPECT_TRUE(z.lock(kByte - 8, 16, E).isOk()) << "everything let go";
}

// The in-process entries belong to the file, not to one open: other opens of it that come
// and go, a reopen by the holder and a pack's replaced file keep them right.
TEST_F(LocksTest, LocksHeldAcrossAnotherOpenOfTheTable)
{
    auto a = createAndOpen("reopen.dbf");
    ASSERT_TRUE(a->lockRecord(5).isOk());
    ASSERT_TRUE(a->lockRecord(700).isOk());
    for (int i = 0; i < 3; ++i) { // opens of the same file that come and go
        auto b = open("reopen.dbf");
        EXPECT_EQ(b->lockRecord(5).code(), Code::Locked);
        EXPECT_TRUE(b->lockRecord(6).isOk());
    }
    auto c = open("reopen.dbf");
    const Status five = c->lockRecord(5);
    EXPECT_EQ(five.code(), Code::Locked) << "still held after the others closed";
    EXPECT_TRUE(byThisProgram(five)) << five.detail();
    EXPECT_EQ(c->lockRecord(700).code(), Code::Locked);
    EXPECT_TRUE(c->lockRecord(6).isOk()) << "their own locks went with them";
    // The holder closes and opens again: its locks went with its open, c's stay.
    a.reset();
    a = open("reopen.dbf");
    EXPECT_TRUE(a->lockRecord(5).isOk());
    EXPECT_EQ(a->lockRecord(6).code(), Code::Locked);
    a->unlockAllRecords();
    c.reset();
    a.reset();
    // A lock held by an exclusive open across its pack, whose copy replaces the file.
    auto ex = Table::open(path("reopen.dbf"), {.shared = false});
    ASSERT_TRUE(ex.isOk());
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE((*ex)->append((*ex)->blankRecord()).isOk());
    ASSERT_TRUE((*ex)->locker().lock(format::foxRecordLock(2), 1, LockMode::Exclusive).isOk());
    ASSERT_TRUE((*ex)->pack().isOk());
    {
        const OtherWorkstation other(path("reopen.dbf"));
        EXPECT_TRUE(other.seesLocked(2)) << "moved to the packed file";
    }
    File probe = std::move(*File::open(path("reopen.dbf"), true));
    Locker prober(probe);
    EXPECT_EQ(prober.lock(format::foxRecordLock(2), 1, LockMode::Exclusive).code(), Code::Locked);
    (*ex)->locker().unlock(format::foxRecordLock(2), 1);
    EXPECT_TRUE(prober.lock(format::foxRecordLock(2), 1, LockMode::Exclusive).isOk());
}

} // namespace
