// bagmutate: how walks end on damaged bags. Builds a member table with five orders (one with
// a FOR clause, one descending), then for each of <bags> copies of its bag changes it in one
// place (a byte or a bit of a leaf, a record-number byte of a leaf entry, a leaf's key count
// lowered, a byte of an interior page or anywhere in the file), opens the table and walks
// every order forward and backward with SKIP, bounded at three times the record count:
//   bagmutate <work directory> [bags=20000] [seed=1] [records=400]
// A walk ends complete (EOF or BOF, every record of the order once), with a damage status,
// refused (the damage was already known to the server), in a circle (the bound reached) or
// Ok with records missing or twice. Then one APPEND is tried. Prints the figures; exits 1
// when a walk ran in a circle or ended Ok with records missing, or an append was taken
// after such a walk.
#include "platform/dbf/cdx/bag.h"
#include "platform/dbf/cdx/format.h"
#include "platform/dbf/cdx/tablehook.h"
#include "platform/dbf/dbserver.h"
#include "platform/dbf/engine/journal.h"
#include "platform/runtime/settings.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace cdx = dbf::cdx;

// Measures whether a damaged index can lose records without a word. The table and its bag are
// built once and held in memory as bytes; the offsets of the tree pages are collected once from
// the raw bag. Each round after the first changes one copy of the bag, writes both files anew,
// opens them through DBSERVER and compares the record numbers of ten walks with sets worked out
// from the order plans, not from the index. The ends are counted in total and by kind of change,
// and the totals decide the exit code.
std::string readAll(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeAll(const std::string &path, const std::string &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

struct OrderPlan
{
    const char *tag;
    const char *key;
    const char *condition; // empty: none
    bool descending;
};
// MINR and MINRAB share a key and differ only in direction. The bound in the MIAB100 condition is
// repeated as a number in main and has to change with it.
const OrderPlan kOrders[] = {
    {"MINAME", "Upper(Name)+Upper(Vorname)", "", false},
    {"MISTADT", "Upper(Stdtteil)+Upper(Name)+Upper(Vorname)", "", false},
    {"MINR", "Nr", "", false},
    {"MINRAB", "Nr", "", true},
    {"MIAB100", "Upper(Name)", "Nr > 100", false},
};

// The list lengths 13, 7 and 5 share no factor. A name pair comes back after 91 records, so 400
// records give duplicate keys in MINAME, while part of town, name and first name together repeat
// only after 455.
const char *const kNames[] = {"Abel",  "Zander", "Meier", "Mueller", "Schmidt", "Huber", "van Dyke",
                              "Ernst", "Otto",   "Beck",  "Krause",  "Lange",   "Wolf"};
const char *const kFirst[] = {"Anna", "Bernd", "Carla", "Dieter", "Eva", "Frank", "Gerda"};
const char *const kParts[] = {"", "Altstadt", "Nord", "Sued", "West"};

// Builds the table the rounds start from. Rows go in as one block before any order exists, so each
// order is built over the full table. NR equals the record number, which lets main work out the
// condition on Nr from record numbers alone.
bool makeTable(const std::string &table, int records)
{
    const std::vector<dbf::TableField> fields = {
        {"NAME", 'C', 20, 0}, {"VORNAME", 'C', 12, 0}, {"STDTTEIL", 'C', 15, 0}, {"NR", 'N', 6, 0}};
    if (!dbf::Table::create(table, fields))
        return false;
    DBSERVER s(QString::fromStdString(table), false);
    std::string all;
    for (int i = 1; i <= records; ++i) {
        std::string row;
        const std::vector<DBSERVER::RowValue> values = {
            {rt::Value("NAME"), rt::Value(kNames[(i * 7) % std::size(kNames)])},
            {rt::Value("VORNAME"), rt::Value(kFirst[(i * 3) % std::size(kFirst)])},
            {rt::Value("STDTTEIL"), rt::Value(kParts[i % std::size(kParts)])},
            {rt::Value("NR"), rt::Value(rt::Decimal(static_cast<long long>(i)))}};
        if (!s.encodeRow(values, row).isOk())
            return false;
        all += row;
    }
    if (!s.appendRows(all, size_t(records)))
        return false;
    for (const OrderPlan &o : kOrders) {
        // Slot 0 takes the FOR condition and slot 10 the descending flag; the other slots stay
        // empty values. The setting has to come before the CREATEORDER it applies to.
        std::vector<rt::Value> condition(11);
        condition[0] = rt::Value(o.condition);
        condition[10] = rt::Value(o.descending);
        if (!s.SETORDERCONDITION(condition) || !s.CREATEORDER(o.tag, "", o.key)) {
            std::fprintf(stderr, "bagmutate: %s\n", s.STATUS().toString().c_str());
            return false;
        }
    }
    return s.CLOSE();
}

// The pages of every tag's tree, read raw from the bag.
struct Pages
{
    // Byte offsets of page starts in the bag, with the pages of the five tags mixed.
    std::vector<uint32_t> leaves, interiors;
};

// The Bag class supplies only the root and key length of each tag; the tree itself is walked over
// raw bytes with a list of pages still to visit. Also returns false when a page would reach past
// the end of the file.
bool collectPages(const std::string &table, const std::string &bagPath, Pages &out)
{
    auto t = dbf::Table::open(table, {.shared = true, .readOnly = true});
    if (!t)
        return false;
    cdx::Bag::Options o;
    o.fields = cdx::keyFields((*t)->fields());
    o.readOnly = true;
    auto bag = cdx::Bag::open(bagPath, o);
    if (!bag)
        return false;
    const std::string all = readAll(bagPath);
    const auto *bytes = reinterpret_cast<const uint8_t *>(all.data());
    for (size_t i = 0; i < (*bag)->tagCount(); ++i) {
        const cdx::Tag &tag = (*bag)->tag(i);
        std::vector<uint32_t> todo = {tag.root};
        while (!todo.empty()) {
            const uint32_t page = todo.back();
            todo.pop_back();
            if (page + cdx::kPageSize > all.size())
                return false;
            const uint8_t *p = bytes + page;
            if (cdx::get16(p + cdx::node::kAttributes) & cdx::node::kLeafBit) {
                out.leaves.push_back(page);
                continue;
            }
            out.interiors.push_back(page);
            const uint16_t count = cdx::get16(p + cdx::node::kCount);
            // An interior entry is the key, then four bytes, then the child's offset with the high
            // byte first. With a 32-byte key an entry takes 40 bytes and the child's offset starts
            // at byte 36.
            for (uint16_t e = 0; e < count; ++e)
                todo.push_back(cdx::get32be(p + cdx::node::kInteriorEntries + e * (size_t(tag.keyLength) + 8) +
                                            size_t(tag.keyLength) + 4));
        }
    }
    return true;
}

// The order matches kKindNames, and Count sizes the tables and bounds the random choice, so a new
// kind goes before Count and gets a name at the same place.
enum class Kind { LeafByte, LeafBit, RecnoByte, LowerCount, InteriorByte, AnyByte, Count };
const char *const kKindNames[] = {"leaf byte",       "leaf bit",      "record-number byte",
                                  "key count lower", "interior byte", "any byte"};

// One change to the bag's bytes; false when it changed nothing.
bool mutate(std::string &bag, const Pages &pages, Kind kind, std::mt19937 &rng)
{
    auto pick = [&](size_t n) { return size_t(rng() % n); };
    auto *bytes = reinterpret_cast<uint8_t *>(bag.data());
    // Draws until the value differs from the old one, so a change is certain and true can be
    // returned.
    auto setByte = [&](size_t at) {
        const uint8_t was = bytes[at];
        uint8_t now = was;
        while (now == was)
            now = uint8_t(rng());
        bytes[at] = now;
        return true;
    };
    switch (kind) {
    case Kind::LeafByte:
        return setByte(pages.leaves[pick(pages.leaves.size())] + pick(cdx::kPageSize));
    case Kind::LeafBit: {
        const size_t at = pages.leaves[pick(pages.leaves.size())] + pick(cdx::kPageSize);
        bytes[at] ^= uint8_t(1u << pick(8));
        return true;
    }
    case Kind::RecnoByte: {
        const uint8_t *p = bytes + pages.leaves[pick(pages.leaves.size())];
        const uint16_t count = cdx::get16(p + cdx::node::kCount);
        const int width = p[cdx::leaf::kEntryBytes], bits = p[cdx::leaf::kRecnoBits];
        // Without entries or record-number bits there is nothing to hit; main then draws again.
        if (count == 0 || width == 0 || bits == 0)
            return false;
        const size_t entry = pick(count);
        // Record-number bits lie at the start of an entry. With 12 bits byte 0 or 1 is hit, and
        // byte 1 also holds four bits of what follows the number.
        const size_t byte = pick(size_t((bits + 7) / 8));
        return setByte(size_t(p - bytes) + cdx::leaf::kEntries + entry * size_t(width) + byte);
    }
    case Kind::LowerCount: {
        const uint32_t page = pages.leaves[pick(pages.leaves.size())];
        const uint16_t count = cdx::get16(bytes + page + cdx::node::kCount);
        if (count < 2)
            return false;
        // Takes one to three keys off but leaves at least one: a count of 20 becomes 19, 18 or 17,
        // a count of 2 becomes 1. The entries stay in the page, so only the count is wrong.
        const uint16_t lower = uint16_t(count - 1 - pick(std::min<size_t>(3, count - 1)));
        bytes[page + cdx::node::kCount] = uint8_t(lower);
        bytes[page + cdx::node::kCount + 1] = uint8_t(lower >> 8);
        return true;
    }
    case Kind::InteriorByte:
        if (pages.interiors.empty())
            return false;
        return setByte(pages.interiors[pick(pages.interiors.size())] + pick(cdx::kPageSize));
    case Kind::AnyByte:
        return setByte(pick(bag.size()));
    case Kind::Count:
        break;
    }
    return false;
}

enum class End { Complete, Damage, Refused, Circle, Dropped, Count };
const char *const kEndNames[] = {"complete (EOF/BOF, Ok)", "ended with a damage status",
                                 "refused (damage already known)", "in a circle", "Ok with records missing or twice"};

// Visits one order from end to end and sorts the outcome. Multisets keep repeated visits apart, so
// a record met twice is noticed as well as one left out; the sequence of visits is not compared.
End walk(DBSERVER &s, const OrderPlan &o, bool forward, const std::multiset<long long> &expected, long long records)
{
    if (!s.SETORDER(QString::fromLatin1(o.tag)))
        return End::Refused;
    if (!(forward ? s.GOTOP() : s.GOBOTTOM()))
        return End::Damage;
    std::multiset<long long> seen;
    long long steps = 0;
    while (!(forward ? s.EOF_() : s.BOF())) {
        // With 400 records the walk is given up at step 1201. Without the bound, a circle of pages
        // would never reach the end.
        if (++steps > 3 * records)
            return End::Circle;
        seen.insert(s.RECNO());
        if (!s.SKIP(forward ? 1 : -1))
            return End::Damage;
    }
    if (seen == expected)
        return End::Complete;
    std::string what;
    // Missing records are listed with a minus and repeated or foreign ones with a plus, once per
    // visit; the line is cut at 200 characters.
    for (long long r : expected)
        if (!seen.count(r))
            what += " -" + std::to_string(r);
    for (long long r : seen)
        if (seen.count(r) != expected.count(r))
            what += " +" + std::to_string(r);
    std::fprintf(stderr, "  %s %s:%s\n", o.tag, forward ? "forward" : "backward", what.substr(0, 200).c_str());
    return End::Dropped;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: bagmutate <work directory> [bags=20000] [seed=1] [records=400]\n");
        return 2;
    }
    rt::applyGermanDefaults();
    const std::string dir = argv[1];
    const long bags = argc > 2 ? std::strtol(argv[2], nullptr, 10) : 20000;
    const unsigned seed = argc > 3 ? unsigned(std::strtoul(argv[3], nullptr, 10)) : 1u;
    const int records = argc > 4 ? int(std::strtol(argv[4], nullptr, 10)) : 400;
    const std::string pristineDir = dir + "/pristine", workDir = dir + "/work";
    fs::remove_all(pristineDir);
    fs::remove_all(workDir);
    fs::create_directories(pristineDir);
    fs::create_directories(workDir);
    const std::string pristine = pristineDir + "/Mitglied.dbf", pristineBag = pristineDir + "/Mitglied.cdx";
    if (!makeTable(pristine, records)) {
        std::fprintf(stderr, "bagmutate: could not make the table\n");
        return 1;
    }
    Pages pages;
    // mutate divides by the number of leaves, so an empty list must stop the run here.
    if (!collectPages(pristine, pristineBag, pages) || pages.leaves.empty()) {
        std::fprintf(stderr, "bagmutate: could not read the bag's pages\n");
        return 1;
    }
    // Worked out from the plans: with 400 records MIAB100 expects 101 to 400, that is 300, and the
    // other orders all 400.
    std::map<std::string, std::multiset<long long>> expected;
    for (const OrderPlan &o : kOrders)
        for (long long r = 1; r <= records; ++r)
            if (!*o.condition || r > 100)
                expected[o.tag].insert(r);

    const std::string table = workDir + "/Mitglied.dbf", bagPath = workDir + "/Mitglied.cdx";
    const std::string tableBytes = readAll(pristine), bagBytes = readAll(pristineBag);
    // One generator feeds the whole run, so the same arguments give the same changes again.
    std::mt19937 rng(seed);
    long long ends[size_t(End::Count)] = {};
    long long byKind[size_t(Kind::Count)][size_t(End::Count)] = {};
    long long openDamage = 0, appendsAfterDrop = 0, appendsAfterDamage = 0, appendsOnWhole = 0, unchanged = 0;
    const auto started = std::chrono::steady_clock::now();
    for (long b = -1; b < bags; ++b) {
        // Round -1: the bag as built, every walk must be complete.
        std::string bag = bagBytes;
        const Kind kind = Kind(rng() % size_t(Kind::Count));
        if (b >= 0 && !mutate(bag, pages, kind, rng)) {
            // The step back cancels the loop's step forward, so only real changes count towards
            // the number of bags.
            ++unchanged;
            --b;
            continue;
        }
        writeAll(table, tableBytes);
        writeAll(bagPath, bag);
        // A journal left by the round before belongs to bytes that were just replaced.
        fs::remove(dbf::Journal::pathFor(table));
        DBSERVER s(QString::fromStdString(table));
        if (!s.USED()) {
            std::fprintf(stderr, "bagmutate: %s\n", s.STATUS().toString().c_str());
            return 1;
        }
        // Damage in the bag may be reported at opening while the table stays usable, so the round
        // goes on with the walks.
        const bool damagedAtOpen = !s.STATUS().isOk();
        openDamage += damagedAtOpen ? 1 : 0;
        bool dropped = false, damage = damagedAtOpen;
        for (const OrderPlan &o : kOrders) {
            for (const bool forward : {true, false}) {
                const End e = walk(s, o, forward, expected[o.tag], records);
                // A walk that fails on the untouched bag ends the run, since later figures could
                // no longer be put down to the changes.
                if (b < 0) {
                    if (e != End::Complete) {
                        std::fprintf(stderr, "bagmutate: the bag as built: %s %s %s (%s)\n", o.tag,
                                     forward ? "forward" : "backward", kEndNames[size_t(e)],
                                     s.STATUS().toString().c_str());
                        return 1;
                    }
                    continue;
                }
                if (e == End::Dropped || e == End::Circle) {
                    // Kept for a look: the change and the bag it made.
                    const std::string kept = dir + "/lost-" + std::to_string(b) + ".cdx";
                    writeAll(kept, bag);
                    std::fprintf(stderr, "bag %ld (%s, kept as %s): %s %s %s\n", b, kKindNames[size_t(kind)],
                                 kept.c_str(), o.tag, forward ? "forward" : "backward", kEndNames[size_t(e)]);
                }
                ++ends[size_t(e)];
                ++byKind[size_t(kind)][size_t(e)];
                dropped = dropped || e == End::Dropped || e == End::Circle;
                damage = damage || e == End::Damage || e == End::Refused;
            }
        }
        // One append can count under both lost records and damage, as two walks of a bag may end
        // differently; the third figure takes only bags with neither.
        if (b >= 0 && s.APPEND()) {
            appendsAfterDrop += dropped ? 1 : 0;
            appendsAfterDamage += damage ? 1 : 0;
            appendsOnWhole += !dropped && !damage ? 1 : 0;
        }
        static_cast<void>(s.CLOSE()); // the next round writes the files anew
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    long long walks = 0;
    for (long long n : ends)
        walks += n;
    std::printf("%ld bags of %d records, %zu orders, seed %u (%.1f s)\n", bags, records, std::size(kOrders), seed,
                seconds);
    std::printf("%lld walks:\n", walks);
    for (size_t e = 0; e < size_t(End::Count); ++e)
        std::printf("  %-36s %lld\n", kEndNames[e], ends[e]);
    std::printf("bags whose open reported the damage: %lld\n", openDamage);
    std::printf("appends taken: %lld on bags no walk found damaged, %lld after a damage report, %lld after a walk "
                "that lost records\n",
                appendsOnWhole, appendsAfterDamage, appendsAfterDrop);
    std::printf("by change (complete / damage / refused / circle / lost):\n");
    for (size_t k = 0; k < size_t(Kind::Count); ++k) {
        std::printf("  %-20s", kKindNames[k]);
        for (size_t e = 0; e < size_t(End::Count); ++e)
            std::printf(" %7lld", byKind[k][e]);
        std::printf("\n");
    }
    // Damage and Refused do not fail the run, because there the server reported the trouble.
    const bool bad = ends[size_t(End::Circle)] > 0 || ends[size_t(End::Dropped)] > 0 || appendsAfterDrop > 0;
    return bad ? 1 : 0;
}
