// Index engine speed on member-like records: building one character tag and all 12 tags of
// the member table (tag by tag, and in one pass within the pass's memory budget or a small
// one that spills), seek, skip, an append that updates 12 tags, and opening the bag. 100,000
// records; 1,000,000 with QUENDEL_BENCH_LARGE=1. The temporary directory goes at the end.
#include "benchsupport.h"

#include "data/tablecatalogue.h"
#include "platform/dbf/cdx/bag.h"
#include "platform/dbf/cdx/cursor.h"
#include "platform/dbf/cdx/rebuild.h"
#include "platform/dbf/cdx/tablehook.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using dbf::cdx::Bag;
using dbf::cdx::Cursor;
using dbf::cdx::TagBuilder;
using dbf::cdx::TagSpec;

// The record count of this run: the largest size asked for.
const uint32_t kRecords = static_cast<uint32_t>(benchsupport::recordCounts().back());

// The generated records in memory, laid out as in a DBF file, so that key expressions, bag builds
// and table appends can all use the same bytes.
struct MemberTable
{
    std::vector<dbf::FieldDef> fields;
    // Starts at 1 because the first byte of a DBF record is its deletion flag; the fields follow
    // it. With the eleven fields of members() it ends at 352.
    int recordLength = 1;
    std::vector<uint8_t> data; // kRecords records back to back

    // Record numbers start at 1, so record 1 is at offset 0 and record 3 at 704 for a length of
    // 352. There is no range check: recno must lie between 1 and kRecords.
    const uint8_t *record(uint32_t recno) const { return data.data() + size_t(recno - 1) * size_t(recordLength); }
};

// The member table's twelve tags, as its table class declares them.
const data::IndexList &memberTags()
{
    return data::tableInfo("MITGLIED").indexes;
}

// Writes text into the bytes of field f, cut to the field's length in bytes or padded with blanks
// to exactly that length, so nothing spills into the next field. With right set the padding goes
// in front, as DBF numbers have it: 42 in a field of 10 becomes eight blanks and "42".
void put(std::vector<uint8_t> &rec, const dbf::FieldDef &f, const std::string &text, bool right = false)
{
    std::string v = text.substr(0, static_cast<size_t>(f.length));
    if (right)
        v.insert(0, static_cast<size_t>(f.length) - v.size(), ' ');
    else
        v.resize(static_cast<size_t>(f.length), ' ');
    std::memcpy(rec.data() + f.offset, v.data(), v.size());
}

// The table is generated on the first call and kept for the whole run; later calls return the same
// one. That first call is expensive, so the benchmarks make it before their timed loop.
const MemberTable &members()
{
    static const MemberTable table = [] {
        MemberTable t;
        // The order counts: the put calls below address the fields by position. The names count as
        // well, because the tags' key expressions are compiled against this field list.
        const std::pair<const char *, int> layout[] = {
            {"lfd_nr_per", 10}, {"Name", 50},    {"Vorname", 50}, {"Strasse", 50},   {"Ort", 50},    {"Stdtteil", 30},
            {"Verein", 40},     {"Kontonr", 10}, {"BLZ", 8},      {"MitNummer", 13}, {"Telefon", 40}};
        for (const auto &[name, length] : layout) {
            dbf::FieldDef f;
            f.name = name;
            f.type = std::string(name) == "lfd_nr_per" ? 'N' : 'C';
            f.length = length;
            // Each field begins where the previous one ends: lfd_nr_per at 1, Name at 11, Vorname
            // at 61.
            f.offset = t.recordLength;
            t.recordLength += length;
            t.fields.push_back(f);
        }
        const char *syl[] = {"ber",  "mann", "schu", "lz", "mei", "er",  "ko", "ch",  "wag", "ner", "hof", "ba",
                             "cker", "sch",  "mi",   "dt", "lin", "den", "fi", "sch", "kr",  "üg",  "ha",  "rt"};
        const char *first[] = {"Anna", "Bernd", "Clara", "Dieter", "Eva", "Frank", "Gisela", "Hans", "Ilse", "Jürgen"};
        const char *towns[] = {"Berlin", "Hamburg", "München", "Köln", "Essen", "Bremen", "Dresden", "Kiel"};
        // A fixed seed gives the same records in every run, so that timings can be compared
        // between runs.
        std::mt19937 rng(42);
        std::vector<uint8_t> rec(static_cast<size_t>(t.recordLength));
        for (uint32_t r = 1; r <= kRecords; ++r) {
            // The buffer is reused, so it is blanked for each record. This also sets the deletion
            // flag, which no put writes, to a blank: not deleted.
            std::fill(rec.begin(), rec.end(), ' ');
            std::string name;
            // Two to four syllables per name, as rng() % 3 yields 0 to 2.
            for (int s = 0, n = 2 + static_cast<int>(rng() % 3); s < n; ++s)
                name += syl[rng() % 24];
            name[0] = static_cast<char>(name[0] - 32);
            put(rec, t.fields[0], std::to_string(r), true);
            put(rec, t.fields[1], name);
            put(rec, t.fields[2], first[rng() % 10]);
            put(rec, t.fields[3], std::string(syl[rng() % 24]) + "weg " + std::to_string(1 + rng() % 200));
            put(rec, t.fields[4], towns[rng() % 8]);
            put(rec, t.fields[5], std::string("Bezirk ") + std::to_string(rng() % 40));
            put(rec, t.fields[6], std::string("Ortsverein ") + std::to_string(rng() % 60));
            // At least 1000000000, and with the generator's 32 bits at most 5294967295, so there
            // are always ten digits and the field is filled.
            put(rec, t.fields[7], std::to_string(rng() % 9000000000u + 1000000000u));
            put(rec, t.fields[8], std::to_string(10000000 + rng() % 90000000));
            // Drawn from 200,000 values without a check for duplicates, so a number can occur in
            // several records.
            put(rec, t.fields[9], std::to_string(rng() % 200000));
            put(rec, t.fields[10], "0" + std::to_string(30 + rng() % 900) + "/" + std::to_string(rng() % 10000000));
            t.data.insert(t.data.end(), rec.begin(), rec.end());
        }
        return t;
    }();
    return table;
}

std::string tempDir()
{
    // Created on the first call and shared by all benchmarks here, so each must use file names of
    // its own or replace what it finds.
    static const benchsupport::TempDir dir("cdxbench"); // removed when the run ends
    return dir.path();
}

Bag::Options options()
{
    Bag::Options o;
    o.fields = members().fields;
    return o;
}

// Builds the given tags of the member table into a new bag at path.
void buildBag(const std::string &path, size_t tagCount)
{
    // The benchmarks build repeatedly at the same path, so the file of the round before has to go.
    // Removing a file that does not exist is no error.
    fs::remove(path);
    auto bag = Bag::create(path, options());
    if (!bag)
        std::abort();
    const MemberTable &t = members();
    // One complete pass over the records per tag, in contrast to BM_WriteBagInOnePass. tagCount
    // must not exceed the number of declared tags, since it indexes memberTags() directly.
    for (size_t i = 0; i < tagCount; ++i) {
        const data::IndexInfo &tag = memberTags()[i];
        auto expr = dbf::KeyExpr::compile(tag.keyText, t.fields);
        if (!expr)
            std::abort();
        TagSpec spec;
        spec.name = tag.tag;
        spec.keyExpr = tag.keyText;
        // Key type and length come from the compiled expression, so the tag's description matches
        // the bytes that evaluate writes below.
        spec.type = expr->type();
        spec.keyLength = expr->keyLength();
        TagBuilder b(spec, TagBuilder::kDefaultMemoryLimit, tempDir());
        b.reserve(kRecords);
        // Sized for the longest key the format allows, so one buffer serves every tag; it is
        // overwritten for each record.
        uint8_t key[dbf::cdx::kMaxKeyLength];
        for (uint32_t r = 1; r <= kRecords; ++r) {
            expr->evaluate(t.record(r), key);
            if (!b.add(key, r))
                std::abort();
        }
        if (!(*bag)->addTag(b))
            std::abort();
    }
}

// Key evaluation alone, all 12 expressions of the member table per record.
void BM_EvaluateTwelveKeys(benchmark::State &state)
{
    const MemberTable &t = members();
    std::vector<dbf::KeyExpr> exprs;
    for (const data::IndexInfo &tag : memberTags())
        exprs.push_back(std::move(*dbf::KeyExpr::compile(tag.keyText, t.fields)));
    uint8_t key[dbf::cdx::kMaxKeyLength];
    uint32_t r = 0;
    for (auto _ : state) {
        // Walks through the records in turn and starts over: r = 0 gives record 1, r = kRecords
        // gives record 1 again.
        const uint8_t *rec = t.record(1 + (r++ % kRecords));
        for (const dbf::KeyExpr &e : exprs)
            e.evaluate(rec, key);
        benchmark::DoNotOptimize(key);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 12);
}
BENCHMARK(BM_EvaluateTwelveKeys);

void BM_BuildOneCharacterTag(benchmark::State &state)
{
    // Generates the records now, so that the first iteration does not include that time.
    members();
    const std::string path = tempDir() + "/one.cdx";
    for (auto _ : state)
        buildBag(path, 1);
    state.SetItemsProcessed(int64_t(state.iterations()) * kRecords);
}
BENCHMARK(BM_BuildOneCharacterTag)->Unit(benchmark::kMillisecond);

void BM_BuildTwelveTags(benchmark::State &state)
{
    members();
    const std::string path = tempDir() + "/twelve.cdx";
    for (auto _ : state)
        buildBag(path, 12);
    // Items are keys, not records: 100,000 records make 1,200,000 items per iteration.
    state.SetItemsProcessed(int64_t(state.iterations()) * kRecords * 12);
}
BENCHMARK(BM_BuildTwelveTags)->Unit(benchmark::kMillisecond);

// The whole member bag in one pass from runs of records, as the start-up and REINDEX build
// it; the argument is the pass's memory budget in MB (0: the default one).
void BM_WriteBagInOnePass(benchmark::State &state)
{
    const MemberTable &t = members();
    std::vector<dbf::cdx::TagDefinition> tags;
    for (const data::IndexInfo &tag : memberTags())
        tags.push_back({tag.tag, tag.keyText, "", false, false});
    const auto length = static_cast<size_t>(t.recordLength);
    // Hands the pass a block of records. They lie back to back, so one copy is enough: first 101
    // and count 50 copy 17,600 bytes from offset 35,200.
    const dbf::cdx::BlockReader read = [&](uint32_t first, uint32_t count, uint8_t *out) {
        std::memcpy(out, t.record(first), size_t(count) * length);
        return dbf::Status{};
    };
    // Megabytes to bytes: 16 becomes 16,777,216, and 0 stays 0, which selects the default budget.
    const size_t budget = static_cast<size_t>(state.range(0)) << 20;
    dbf::cdx::faults::setPassMemory(budget);
    const std::string path = tempDir() + "/onepass.cdx";
    for (auto _ : state) {
        auto done = dbf::cdx::writeBagFile(path, tags, t.fields, kRecords, read, length);
        // Two ways to fail: the call returns an error, or it succeeds with the value false.
        if (!done || !*done)
            state.SkipWithError("the bag was not written");
    }
    // The budget is set outside this benchmark's own state, so it goes back to the default for
    // whatever runs next.
    dbf::cdx::faults::setPassMemory(0);
    fs::remove(path);
    state.counters["Budget_MB"] = double(budget > 0 ? budget : dbf::cdx::kPassMemoryBudget) / double(1 << 20);
    state.SetItemsProcessed(int64_t(state.iterations()) * kRecords * 12);
}
BENCHMARK(BM_WriteBagInOnePass)->Arg(0)->Arg(16)->Unit(benchmark::kMillisecond);

// The bag with all twelve tags, built on the first call only. Callers fetch it before their timed
// loop; the append benchmarks work on a copy, so that it keeps its size for the others.
const std::string &sharedBag()
{
    static const std::string path = [] {
        const std::string p = tempDir() + "/mitglied.cdx";
        buildBag(p, 12);
        return p;
    }();
    return path;
}

void BM_OpenBag(benchmark::State &state)
{
    const std::string &path = sharedBag();
    for (auto _ : state) {
        auto bag = Bag::open(path, options());
        if (!bag || (*bag)->tagCount() != 12)
            state.SkipWithError("open failed");
        // The bag goes out of scope with each iteration, so closing it is part of the measured
        // time.
        benchmark::DoNotOptimize(bag);
    }
}
BENCHMARK(BM_OpenBag)->Unit(benchmark::kMicrosecond);

void BM_Seek(benchmark::State &state)
{
    auto bag = Bag::open(sharedBag(), options());
    if (!bag)
        return state.SkipWithError("open failed");
    Cursor c(**bag, 0);
    const MemberTable &t = members();
    std::vector<std::string> keys;
    std::mt19937 rng(7);
    // The keys are prepared outside the timed loop and come from existing records, so the prefixes
    // occur in the index. The 100-byte buffer must hold a whole key of tag 0.
    for (int i = 0; i < 4096; ++i) {
        std::string k(100, ' ');
        (*bag)->tag(0).key->evaluate(t.record(1 + rng() % kRecords), reinterpret_cast<uint8_t *>(k.data()));
        keys.push_back(k.substr(0, 12)); // a typed prefix, as searches use it
    }
    size_t i = 0;
    int64_t found = 0;
    for (auto _ : state) {
        // The mask works because 4096 is a power of two: after key 4095 comes key 0 again.
        auto f = c.seek(keys[i++ & 4095]);
        found += f && *f;
    }
    benchmark::DoNotOptimize(found);
}
BENCHMARK(BM_Seek);

void BM_Skip(benchmark::State &state)
{
    auto bag = Bag::open(sharedBag(), options());
    if (!bag)
        return state.SkipWithError("open failed");
    Cursor c(**bag, 0);
    (void)c.first();
    for (auto _ : state) {
        (void)c.next();
        // At the end the cursor returns to the first key, so the loop can run for any number of
        // iterations.
        if (c.eof())
            (void)c.first();
    }
}
BENCHMARK(BM_Skip);

void BM_SkipUnderOneLock(benchmark::State &state)
{
    auto bag = Bag::open(sharedBag(), options());
    if (!bag)
        return state.SkipWithError("open failed");
    Cursor c(**bag, 0);
    // Held until the function ends, so the steps run under one shared lock; the difference to
    // BM_Skip shows what locking per step costs. Declared after the bag and the cursor, it is
    // released before they are destroyed.
    auto guard = (*bag)->lock(dbf::cdx::LockMode::Shared);
    (void)c.first();
    for (auto _ : state) {
        (void)c.next();
        if (c.eof())
            (void)c.first();
    }
}
BENCHMARK(BM_SkipUnderOneLock);

// Key number of the current key: steady (counted once) and right after the bag changed.
void BM_KeyNo(benchmark::State &state)
{
    const bool afterChange = state.range(0) != 0;
    auto bag = Bag::open(sharedBag(), options());
    if (!bag)
        return state.SkipWithError("open failed");
    Cursor c(**bag, 0);
    (void)c.seek("M");
    for (auto _ : state) {
        // This call lies inside the timed loop, so the figures for argument 1 include it.
        if (afterChange)
            (*bag)->setKeyType(0, dbf::KeyType::Character); // drops the cache as a foreign write does
        auto no = c.keyNo();
        benchmark::DoNotOptimize(no);
    }
}
BENCHMARK(BM_KeyNo)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// warm: every page read once before (a bag in use); cold: straight after opening.
void BM_AppendUpdatesTwelveTags(benchmark::State &state)
{
    const bool warm = state.range(0) != 0;
    const std::string path = tempDir() + "/append.cdx";
    // The library may call this function several times to find its iteration count; a new copy
    // lets every call start from the same bag.
    fs::copy_file(sharedBag(), path, fs::copy_options::overwrite_existing);
    auto bag = Bag::open(path, options());
    if (!bag)
        return state.SkipWithError("open failed");
    if (warm)
        for (size_t t = 0; t < (*bag)->tagCount(); ++t)
            (void)(*bag)->verify(t);
    const MemberTable &t = members();
    // New records are numbered from kRecords + 1, so no number is already in the bag.
    uint32_t recno = kRecords;
    std::mt19937 rng(9);
    for (auto _ : state) {
        ++recno;
        // The null pointer stands for the old record: an append has none, so there are only keys
        // to add.
        if (!(*bag)->updateRecord(recno, nullptr, t.record(1 + rng() % kRecords)))
            return state.SkipWithError("update failed");
    }
}
BENCHMARK(BM_AppendUpdatesTwelveTags)->Arg(0)->Arg(1);

// The whole append: the DBF record through the table, its keys into 12 tags by the hook.
void BM_TableAppendTwelveTags(benchmark::State &state)
{
    const MemberTable &t = members();
    const std::string dir = tempDir();
    const std::string dbf = dir + "/append.dbf";
    fs::remove(dbf);
    std::vector<dbf::TableField> fields;
    for (const dbf::FieldDef &f : t.fields)
        fields.push_back({f.name, f.type, static_cast<uint16_t>(f.length), static_cast<uint8_t>(f.decimals), 0});
    if (!dbf::Table::create(dbf, fields))
        return state.SkipWithError("create failed");
    auto table = dbf::Table::open(dbf);
    // The records are appended as raw bytes, so the table's own record length must equal that of
    // the generated ones, or the fields would shift.
    if (!table || (*table)->recordLength() != t.recordLength)
        return state.SkipWithError("open failed");
    const std::string cdx = dir + "/append-table.cdx";
    fs::copy_file(sharedBag(), cdx, fs::copy_options::overwrite_existing);
    auto opened = Bag::open(cdx, options());
    if (!opened)
        return state.SkipWithError("bag open failed");
    // Shared because the maintenance hook holds the bag too.
    std::shared_ptr<Bag> bag = std::move(*opened);
    (*table)->addHook(std::make_shared<dbf::cdx::BagMaintenance>(bag));
    std::mt19937 rng(9);
    for (auto _ : state) {
        const uint8_t *rec = t.record(1 + rng() % kRecords);
        // Passes the whole record including its deletion flag. The unlock below belongs to the
        // timed step, so no lock on a new record carries over into the next iteration.
        auto recno = (*table)->append(std::string_view(reinterpret_cast<const char *>(rec), t.recordLength));
        if (!recno)
            return state.SkipWithError("append failed");
        (*table)->unlockRecord(*recno);
    }
}
BENCHMARK(BM_TableAppendTwelveTags);

} // namespace

BENCHMARK_MAIN();
