// Cost of the index integrity checks that grow with the bag: a write that takes a page off
// the free list first finds every page in use (after another writer's change, the whole
// interior of every tag is read again). One character tag of 100,000 keys (and 1,000,000 with
// QUENDEL_BENCH_LARGE=1), with an empty and with a long free list; each run first lets
// another Bag write one key.
#include "benchsupport.h"
#include "platform/dbf/cdx/bag.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

namespace {

namespace fs = std::filesystem;
using dbf::cdx::Bag;
using dbf::cdx::TagBuilder;
using dbf::cdx::TagSpec;

const std::vector<dbf::FieldDef> kFields = {{"NAME", 'C', 1, 20, 0}};

std::string key(uint32_t n)
{
    std::string k = "K" + std::to_string(n * 2654435761u % 100000000u);
    k.resize(20, ' ');
    return k;
}

const uint8_t *bytes(const std::string &s)
{
    return reinterpret_cast<const uint8_t *>(s.data());
}

TagSpec spec()
{
    TagSpec s;
    s.name = "NAME";
    s.keyExpr = "Upper(Name)";
    s.keyLength = 20;
    return s;
}

// A bag of `records` keys; with a free list, the tag was built twice (the first tree freed).
std::string makeBag(uint32_t records, bool freeList)
{
    static std::map<std::pair<uint32_t, bool>, std::string> made;
    auto &path = made[{records, freeList}];
    if (!path.empty())
        return path;
    const std::string dir = (fs::temp_directory_path() / "cdx_integrity_bench").string();
    fs::create_directories(dir);
    path = dir + "/b" + std::to_string(records) + (freeList ? "f" : "") + ".cdx";
    fs::remove(path);
    auto bag = Bag::create(path, {});
    if (!bag)
        return path = {};
    for (int round = 0; round < (freeList ? 2 : 1); ++round) {
        TagBuilder b(spec());
        b.reserve(records);
        for (uint32_t r = 1; r <= records; ++r)
            (void)b.add(bytes(key(r)), r);
        if (!(*bag)->addTag(b))
            return path = {};
    }
    return path;
}

void BM_SplitAfterAnotherWriter(benchmark::State &state)
{
    const uint32_t records = static_cast<uint32_t>(state.range(0));
    const bool freeList = state.range(1) != 0;
    const std::string source = makeBag(records, freeList);
    if (source.empty())
        return state.SkipWithError("build failed");
    const std::string path = source + ".run";
    fs::copy_file(source, path, fs::copy_options::overwrite_existing);
    Bag::Options o;
    o.fields = kFields;
    auto ours = Bag::open(path, o);
    auto other = Bag::open(path, o);
    if (!ours || !other)
        return state.SkipWithError("open failed");
    uint32_t next = records;
    for (auto _ : state) {
        state.PauseTiming();
        ++next;
        if (!(*other)->insertKey(0, bytes(key(next)), next))
            return state.SkipWithError("other insert failed");
        state.ResumeTiming();
        // 80 keys next to each other: at least one leaf splits and takes a page.
        auto guard = (*ours)->lock(dbf::cdx::LockMode::Exclusive);
        if (!guard)
            return state.SkipWithError("lock failed");
        const std::string base = key(next).substr(0, 12);
        for (int i = 0; i < 80; ++i) {
            std::string k = base + std::to_string(1000 + i);
            k.resize(20, ' ');
            if (!(*ours)->insertKey(0, bytes(k), ++next))
                return state.SkipWithError("insert failed");
        }
    }
    fs::remove(path);
}
BENCHMARK(BM_SplitAfterAnotherWriter)
    ->ArgsProduct({benchsupport::recordCounts(), {0, 1}})
    ->ArgNames({"records", "freelist"})
    ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
