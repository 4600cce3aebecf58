// Damaged bags are reported as Corrupt and never crash or hang; two processes writing one
// bag at once leave exactly the tree a rebuild gives.
#include "cdx_support.h"

#include <chrono>
#include <fstream>
#include <random>
#include <set>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace cdxtest;
using dbf::cdx::Bag;
using dbf::cdx::Cursor;
using dbf::cdx::TagBuilder;
using dbf::cdx::TagSpec;

std::vector<uint8_t> readFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void writeFile(const std::string &path, const std::vector<uint8_t> &b)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(b.data()), static_cast<std::streamsize>(b.size()));
}

uint32_t get32(const std::vector<uint8_t> &b, size_t at)
{
    return dbf::cdx::get32(b.data() + at);
}
void put32(std::vector<uint8_t> &b, size_t at, uint32_t v)
{
    dbf::cdx::put32(b.data() + at, v);
}
void put32be(std::vector<uint8_t> &b, size_t at, uint32_t v)
{
    dbf::cdx::put32be(b.data() + at, v);
}

const std::vector<dbf::FieldDef> kFields = {{"NAME", 'C', 1, 20, 0}};

// A bag with one tag "NAME" = Upper(Name) over 2000 keys: an interior root over leaves.
class DamagedBag : public ::testing::Test
{
protected:
    void SetUp() override
    {
        path = dir.file("d.cdx");
        auto bag = Bag::create(path, {});
        ASSERT_TRUE(bag);
        TagSpec spec;
        spec.name = "NAME";
        spec.keyExpr = "Upper(Name)";
        spec.keyLength = 20;
        TagBuilder b(spec);
        for (uint32_t r = 1; r <= 2000; ++r) {
            const std::string k = charKey("N" + std::to_string(r * 7 % 2000), 20);
            ASSERT_TRUE(b.add(bytes(k), r));
        }
        ASSERT_TRUE((*bag)->addTag(b));
        tagHeader = (*bag)->tag(0).header;
        bytesOnDisk = readFile(path);
        root = get32(bytesOnDisk, tagHeader);
        ASSERT_EQ(bytesOnDisk[root] & dbf::cdx::node::kLeafBit, 0) << "root should be interior";
        // The leftmost leaf: follow the first child down.
        firstChild = root;
        for (int depth = 0; (bytesOnDisk[firstChild] & dbf::cdx::node::kLeafBit) == 0 && depth < 10; ++depth)
            firstChild = dbf::cdx::get32be(bytesOnDisk.data() + firstChild + 12 + 20 + 4);
        ASSERT_NE(bytesOnDisk[firstChild] & dbf::cdx::node::kLeafBit, 0);
    }

    // Opens and walks every way; the result must be a clean status, never a crash or hang.
    dbf::Status openAndWalk(bool withFields = true)
    {
        Bag::Options o;
        if (withFields)
            o.fields = kFields;
        auto bag = Bag::open(path, o);
        if (!bag)
            return bag.status();
        for (size_t t = 0; t < (*bag)->tagCount(); ++t) {
            Cursor c(**bag, t);
            dbf::Status st = c.first();
            for (int i = 0; st && !c.eof() && i < 5000; ++i)
                st = c.next();
            if (!st)
                return st;
            st = c.last();
            for (int i = 0; st && !c.bof() && i < 5000; ++i)
                st = c.prev();
            if (!st)
                return st;
            auto found = c.seek("N5");
            if (!found)
                return found.status();
            auto n = (*bag)->verify(t);
            if (!n)
                return n.status();
        }
        return {};
    }

    TempDir dir;
    std::string path;
    std::vector<uint8_t> bytesOnDisk;
    uint32_t tagHeader = 0, root = 0, firstChild = 0;
};

TEST_F(DamagedBag, IntactBagWalksCleanly)
{
    EXPECT_TRUE(openAndWalk());
}

TEST_F(DamagedBag, EachDamageIsACorruptStatus)
{
    struct Damage
    {
        const char *what;
        std::function<void(std::vector<uint8_t> &)> apply;
    };
    const uint32_t size = static_cast<uint32_t>(bytesOnDisk.size());
    const Damage damages[] = {
        {"root outside the file", [&](auto &b) { put32(b, tagHeader, size + 4096); }},
        {"root not on a page", [&](auto &b) { put32(b, tagHeader, root + 3); }},
        {"child outside the file", [&](auto &b) { put32be(b, root + 12 + 24, size + 512); }},
        {"child is the root itself (cycle)", [&](auto &b) { put32be(b, root + 12 + 24, root); }},
        {"leaf links to itself", [&](auto &b) { put32(b, firstChild + 8, firstChild); }},
        {"leaf entry bytes zero", [&](auto &b) { b[firstChild + 23] = 0; }},
        {"leaf count past the page",
         [&](auto &b) {
             b[firstChild + 2] = 0xFF;
             b[firstChild + 3] = 0x01;
         }},
        {"leaf duplicate bits too wide", [&](auto &b) { b[firstChild + 21] = 40; }},
        {"tag key length differs from the expression", [&](auto &b) { b[tagHeader + 12] = 21; }},
        {"tag key length zero",
         [&](auto &b) {
             b[tagHeader + 12] = 0;
             b[tagHeader + 13] = 0;
         }},
        {"directory points outside the file", [&](auto &b) { put32(b, 0, size + 512); }},
        {"file cut after the header", [&](auto &b) { b.resize(700); }},
    };
    for (const Damage &d : damages) {
        std::vector<uint8_t> b = bytesOnDisk;
        d.apply(b);
        writeFile(path, b);
        const dbf::Status st = openAndWalk();
        EXPECT_EQ(st.code(), dbf::Code::Corrupt) << d.what << ": " << st.toString();
        EXPECT_EQ(st.file(), path) << d.what;
    }
}

// A parent key damaged (still in order) while a cursor stands under the root's second child:
// finding its place again leads under the first, and the move reports that instead of
// returning an entry before the one it left.
TEST_F(DamagedBag, AMoveNeverReturnsAnEntryBeforeTheOneItLeft)
{
    Bag::Options o;
    o.fields = kFields;
    auto bag = Bag::open(path, o);
    ASSERT_TRUE(bag);
    constexpr size_t kEntry = 12, kStride = 20 + 8;
    const std::string firstMax(reinterpret_cast<const char *>(&bytesOnDisk[root + kEntry]), 20);
    // An entry well inside the second child of the root.
    Cursor walk(**bag, 0);
    walk.setDescending(false);
    ASSERT_TRUE(walk.first());
    while (!walk.eof() && walk.keyString() <= firstMax)
        ASSERT_TRUE(walk.next());
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(walk.next());
    const Entry at{walk.keyString(), walk.recno()};
    for (bool descending : {false, true}) {
        SCOPED_TRACE(descending ? "descending" : "ascending");
        writeFile(path, bytesOnDisk);
        Cursor c(**bag, 0);
        c.setDescending(descending);
        auto on = c.goTo(bytes(at.first), at.second);
        ASSERT_TRUE(on && *on);
        std::vector<uint8_t> b = bytesOnDisk;
        // The first child's parent entry made equal to the second's: still in order, but wrong.
        std::copy(b.begin() + root + kEntry + kStride, b.begin() + root + kEntry + kStride + 24,
                  b.begin() + root + kEntry);
        put32(b, 8, get32(b, 8) + 1); // as after another writer's change: the cursor finds its place again
        writeFile(path, b);
        // Onward in ascending storage order either way.
        const dbf::Status st = descending ? c.prev() : c.next();
        if (st) {
            const Entry after{c.keyString(), c.recno()};
            EXPECT_TRUE(c.eof() || after > at)
                << at.first << "/" << at.second << " -> " << after.first << "/" << after.second;
        } else {
            EXPECT_EQ(st.code(), dbf::Code::Corrupt) << st.toString();
        }
    }
}

TEST_F(DamagedBag, RandomByteDamageNeverCrashesOrHangs)
{
    std::mt19937 rng(1234);
    for (int round = 0; round < 150; ++round) {
        std::vector<uint8_t> b = bytesOnDisk;
        const int flips = 1 + static_cast<int>(rng() % 8);
        for (int i = 0; i < flips; ++i)
            b[rng() % b.size()] = static_cast<uint8_t>(rng());
        writeFile(path, b);
        const dbf::Status st = openAndWalk(rng() % 2 == 0);
        EXPECT_TRUE(st.isOk() || st.code() == dbf::Code::Corrupt || st.code() == dbf::Code::InvalidArgument)
            << st.toString();
    }
}

TEST_F(DamagedBag, ARebuildRepairsIt)
{
    std::vector<uint8_t> b = bytesOnDisk;
    put32be(b, root + 12 + 24, root);
    writeFile(path, b);
    Bag::Options o;
    o.fields = kFields;
    auto bag = Bag::open(path, o);
    ASSERT_TRUE(bag);
    Cursor c(**bag, 0);
    ASSERT_EQ(c.first().code(), dbf::Code::Corrupt);
    // Replacing the tag writes a fresh tree; the damaged one is left unreferenced.
    TagSpec spec;
    spec.name = "NAME";
    spec.keyExpr = "Upper(Name)";
    spec.keyLength = 20;
    TagBuilder builder(spec);
    for (uint32_t r = 1; r <= 10; ++r)
        ASSERT_TRUE(builder.add(bytes(charKey("R" + std::to_string(r), 20)), r));
    ASSERT_TRUE((*bag)->addTag(builder));
    EXPECT_TRUE(openAndWalk());
    auto n = (*bag)->verify(0);
    ASSERT_TRUE(n);
    EXPECT_EQ(*n, 10u);
}

// A free-page list that points at a page in use, outside the file or in a circle: the write
// that would take the page fails as Corrupt, and the tree it would have overwritten stays.
TEST_F(DamagedBag, ADamagedFreeListFailsTheWriteAndOverwritesNoLivePage)
{
    const uint32_t size = static_cast<uint32_t>(bytesOnDisk.size());
    struct Case
    {
        const char *what;
        std::function<void(std::vector<uint8_t> &)> apply;
        int pagesBeforeDamage; // pages the list really has before it goes wrong
    } cases[] = {
        {"a live leaf", [&](auto &b) { put32(b, 4, firstChild); }, 0},
        {"the root of a tag", [&](auto &b) { put32(b, 4, root); }, 0},
        {"a tag header", [&](auto &b) { put32(b, 4, tagHeader + 512); }, 0},
        {"the directory's root", [&](auto &b) { put32(b, 4, get32(b, 0)); }, 0},
        {"outside the file", [&](auto &b) { put32(b, 4, size + 4096); }, 0},
        {"two free pages, then a live leaf",
         [&](auto &b) {
             b.resize(size + 1024, 0);
             put32(b, size, size + 512);
             put32(b, size + 512, firstChild);
             put32(b, 4, size);
         },
         2},
        {"two free pages in a circle",
         [&](auto &b) {
             b.resize(size + 1024, 0);
             put32(b, size, size + 512);
             put32(b, size + 512, size);
             put32(b, 4, size);
         },
         2},
        {"a free page pointing at itself",
         [&](auto &b) {
             b.resize(size + 512, 0);
             put32(b, size, size);
             put32(b, 4, size);
         },
         1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> b = bytesOnDisk;
        c.apply(b);
        writeFile(path, b);
        uint32_t inserted = 0;
        dbf::Status st;
        {
            Bag::Options o;
            o.fields = kFields;
            auto bag = Bag::open(path, o);
            ASSERT_TRUE(bag) << bag.status().toString();
            // Keys before every other one: the first leaf splits again and again.
            for (uint32_t r = 1; r <= 2000 && st; ++r) {
                st = (*bag)->insertKey(0, bytes(charKey("M" + std::to_string(100000 + r), 20)), 3000 + r);
                if (st)
                    ++inserted;
            }
        }
        EXPECT_EQ(st.code(), dbf::Code::Corrupt) << st.toString();
        EXPECT_EQ(st.file(), path);
        // Splits before the damage used only the real free pages (about 60 keys a split).
        EXPECT_LT(inserted, static_cast<uint32_t>(c.pagesBeforeDamage + 1) * 200);
        // The tree is whole, with every key that was reported written.
        Bag::Options o;
        o.fields = kFields;
        auto again = Bag::open(path, o);
        ASSERT_TRUE(again) << again.status().toString();
        auto n = (*again)->verify(0);
        ASSERT_TRUE(n) << n.status().toString();
        EXPECT_EQ(*n, 2000u + inserted);
    }
}

// A tag whose tree cannot be walked hides which pages are in use: writes then add pages at
// the end instead of taking them from the free list.
TEST_F(DamagedBag, WithATreeThatCannotBeWalkedNoFreePageIsReused)
{
    // A second tag gives the bag a real free list (the first tree of MORE, replaced).
    {
        auto bag = Bag::open(path, {});
        ASSERT_TRUE(bag);
        for (int round = 0; round < 2; ++round) {
            TagSpec spec;
            spec.name = "MORE";
            spec.keyExpr = "Upper(Name)";
            spec.keyLength = 20;
            TagBuilder builder(spec);
            for (uint32_t r = 1; r <= 2000; ++r)
                ASSERT_TRUE(builder.add(bytes(charKey("X" + std::to_string(r), 20)), r));
            ASSERT_TRUE((*bag)->addTag(builder));
        }
    }
    std::vector<uint8_t> b = readFile(path);
    ASSERT_NE(get32(b, 4), 0u);
    const std::vector<uint8_t> before = b;
    put32be(b, root + 12 + 24, root); // NAME: a child pointing back at its root
    writeFile(path, b);
    Bag::Options o;
    o.fields = kFields;
    auto bag = Bag::open(path, o);
    ASSERT_TRUE(bag);
    const size_t more = static_cast<size_t>((*bag)->findTag("MORE"));
    for (uint32_t r = 1; r <= 300; ++r)
        ASSERT_TRUE((*bag)->insertKey(more, bytes(charKey("W" + std::to_string(r), 20)), 5000 + r));
    const std::vector<uint8_t> after = readFile(path);
    EXPECT_EQ(get32(after, 4), get32(before, 4)) << "the free list was used";
    EXPECT_GT(after.size(), before.size());
    auto n = (*bag)->verify(more);
    ASSERT_TRUE(n) << n.status().toString();
    EXPECT_EQ(*n, 2300u);
}

TEST(LockedBag, AWriterWaitsForTheReaderAndGivesUpWithLocked)
{
    TempDir dir;
    const std::string path = dir.file("l.cdx");
    auto bag = Bag::create(path, {});
    ASSERT_TRUE(bag);
    TagSpec spec;
    spec.name = "K";
    spec.keyExpr = "K";
    spec.keyLength = 4;
    TagBuilder b(spec);
    ASSERT_TRUE((*bag)->addTag(b));
    Bag::Options o;
    o.lockTimeoutMs = 50;
    auto other = Bag::open(path, o);
    ASSERT_TRUE(other);
    {
        auto guard = (*bag)->lock(dbf::cdx::LockMode::Shared);
        ASSERT_TRUE(guard);
        const dbf::Status st = (*other)->insertKey(0, bytes(std::string("AAAA")), 1);
        EXPECT_EQ(st.code(), dbf::Code::Locked) << st.toString();
    }
    EXPECT_TRUE((*other)->insertKey(0, bytes(std::string("AAAA")), 1));
    Cursor c(**bag, 0);
    EXPECT_EQ(readAll(c), (std::vector<Entry>{{"AAAA", 1}}));
}

// Two processes insert and delete in one bag at the same time; the result equals a fresh
// build from the keys that should be there.
TEST(SharedBag, TwoProcessesUpdatingAtOnceLeaveWhatARebuildGives)
{
    TempDir dir;
    const std::string path = dir.file("shared.cdx");
    {
        auto bag = Bag::create(path, {});
        ASSERT_TRUE(bag);
        TagSpec spec;
        spec.name = "K";
        spec.keyExpr = "K";
        spec.keyLength = 16;
        TagBuilder b(spec);
        ASSERT_TRUE((*bag)->addTag(b));
    }
    constexpr uint32_t kRecords = 4000;
    auto keyOf = [](uint32_t r) { return charKey("K" + std::to_string(r * 2654435761u % 100000), 16); };
    // Process p inserts records p, p+2, p+4 ... and deletes every third of its own again.
    auto work = [&](uint32_t parity) -> bool {
        Bag::Options o;
        o.lockTimeoutMs = 20000;
        auto bag = Bag::open(path, o);
        if (!bag)
            return false;
        for (uint32_t r = 1 + parity; r <= kRecords; r += 2) {
            if (!(*bag)->insertKey(0, bytes(keyOf(r)), r))
                return false;
            if (r % 3 == 0 && !(*bag)->deleteKey(0, bytes(keyOf(r)), r))
                return false;
        }
        return true;
    };
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        ::_exit(work(1) ? 0 : 1);
    const bool parentOk = work(0);
    int status = 0;
    for (int i = 0; i < 600 && ::waitpid(child, &status, WNOHANG) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_TRUE(WIFEXITED(status)) << "child did not finish";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(parentOk);

    std::set<Entry> expected;
    for (uint32_t r = 1; r <= kRecords; ++r)
        if (r % 3 != 0)
            expected.emplace(keyOf(r), r);
    auto bag = Bag::open(path, {});
    ASSERT_TRUE(bag);
    auto n = (*bag)->verify(0);
    ASSERT_TRUE(n) << n.status().toString();
    // Every write counted once from the value the other process left: none was lost.
    EXPECT_EQ((*bag)->changeCounter(), 1 + kRecords + kRecords / 3);
    Cursor c(**bag, 0);
    EXPECT_EQ(readAll(c), std::vector<Entry>(expected.begin(), expected.end()));

    auto rebuilt = Bag::create(dir.file("rebuilt.cdx"), {});
    ASSERT_TRUE(rebuilt);
    TagSpec spec;
    spec.name = "K";
    spec.keyExpr = "K";
    spec.keyLength = 16;
    TagBuilder b(spec);
    for (const Entry &e : expected)
        ASSERT_TRUE(b.add(bytes(e.first), e.second));
    ASSERT_TRUE((*rebuilt)->addTag(b));
    Cursor r(**rebuilt, 0);
    EXPECT_EQ(readAll(c), readAll(r));
}

} // namespace
