// Tag builds from records: evaluate each record's key (skipping those the FOR clause leaves
// out), sort, write bottom-up; whole bags go through a temporary file and a rename.
#include "platform/dbf/cdx/rebuild.h"

#include "platform/dbf/engine/journal.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <thread>
#include <unistd.h>

namespace dbf::cdx {

Result<TagSpec> specFor(const TagDefinition &tag, std::span<const FieldDef> fields)
{
    auto key = KeyExpr::compile(tag.keyExpr, fields);
    if (!key)
        return key.status();
    if (!tag.forExpr.empty()) {
        auto cond = KeyExpr::compileCondition(tag.forExpr, fields);
        if (!cond)
            return cond.status();
    }
    TagSpec spec;
    spec.name = tag.name;
    spec.keyExpr = tag.keyExpr;
    spec.forExpr = tag.forExpr;
    spec.type = key->type();
    spec.keyLength = key->keyLength();
    spec.unique = tag.unique;
    spec.descending = tag.descending;
    if (dbf::Status failed = validateSpec(spec); !failed.isOk())
        return failed;
    return spec;
}

namespace {

// Fills a builder from the records; false when cancelled.
Result<bool> collect(TagBuilder &builder, const TagDefinition &tag, std::span<const FieldDef> fields,
                     uint32_t recordCount, const RecordReader &read, const Progress &progress)
{
    auto key = KeyExpr::compile(tag.keyExpr, fields);
    if (!key)
        return key.status();
    std::optional<KeyExpr> cond;
    if (!tag.forExpr.empty()) {
        auto c = KeyExpr::compileCondition(tag.forExpr, fields);
        if (!c)
            return c.status();
        cond.emplace(std::move(*c));
    }
    builder.reserve(recordCount);
    uint8_t buffer[kMaxKeyLength];
    for (uint32_t recno = 1; recno <= recordCount; ++recno) {
        const uint8_t *record = nullptr;
        if (dbf::Status failed = read(recno, record); !failed.isOk())
            return failed;
        if (!cond || cond->matches(record)) {
            key->evaluate(record, buffer);
            if (dbf::Status failed = builder.add(buffer, recno); !failed.isOk())
                return failed;
        }
        if (progress && !progress())
            return false;
    }
    return true;
}

// The same from blocks: each round, every thread reads and evaluates a run of records into
// its own buffers; the entries then go to the builder in record order and progress is
// called for each record, so a cancel waits at most one round.
Result<bool> collectBlocks(TagBuilder &builder, const TagDefinition &tag, std::span<const FieldDef> fields,
                           uint32_t recordCount, const BlockReader &read, size_t recordLength, const Progress &progress)
{
    // A run of records per thread and round: about 2 MB, so long records do not cost more memory.
    const auto runRecords =
        static_cast<uint32_t>(std::clamp<size_t>((size_t(2) << 20) / std::max<size_t>(recordLength, 1), 16, 4096));
    const uint32_t threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    struct Worker
    {
        std::optional<KeyExpr> key, cond; // the evaluators keep scratch space: one per thread
        std::vector<uint8_t> records, keys;
        std::vector<uint32_t> recnos;
        Status status;
    };
    std::vector<Worker> workers(threads);
    for (Worker &w : workers) {
        auto key = KeyExpr::compile(tag.keyExpr, fields);
        if (!key)
            return key.status();
        w.key.emplace(std::move(*key));
        if (!tag.forExpr.empty()) {
            auto c = KeyExpr::compileCondition(tag.forExpr, fields);
            if (!c)
                return c.status();
            w.cond.emplace(std::move(*c));
        }
        w.records.resize(size_t(runRecords) * recordLength);
    }
    const size_t kl = static_cast<size_t>(workers[0].key->keyLength());
    builder.reserve(recordCount);
    auto work = [&](Worker &w, uint32_t first, uint32_t count) {
        w.keys.clear();
        w.recnos.clear();
        if (count == 0)
            return;
        w.status = read(first, count, w.records.data());
        if (!w.status)
            return;
        w.keys.resize(size_t(count) * kl);
        size_t n = 0;
        for (uint32_t i = 0; i < count; ++i) {
            const uint8_t *record = w.records.data() + size_t(i) * recordLength;
            if (w.cond && !w.cond->matches(record))
                continue;
            w.key->evaluate(record, w.keys.data() + n * kl);
            w.recnos.push_back(first + i);
            ++n;
        }
    };
    for (uint64_t first = 1; first <= recordCount; first += uint64_t(threads) * runRecords) {
        auto runOf = [&](uint32_t t, uint32_t &from, uint32_t &count) {
            const uint64_t a = first + uint64_t(t) * runRecords;
            from = static_cast<uint32_t>(a);
            count = a > recordCount ? 0 : static_cast<uint32_t>(std::min<uint64_t>(runRecords, recordCount - a + 1));
        };
        std::vector<std::thread> pool;
        for (uint32_t t = 1; t < threads; ++t) {
            uint32_t from, count;
            runOf(t, from, count);
            if (count > 0)
                pool.emplace_back(work, std::ref(workers[t]), from, count);
            else
                workers[t].recnos.clear();
        }
        uint32_t from0, count0;
        runOf(0, from0, count0);
        work(workers[0], from0, count0);
        for (std::thread &th : pool)
            th.join();
        for (uint32_t t = 0; t < threads; ++t) {
            Worker &w = workers[t];
            uint32_t from, count;
            runOf(t, from, count);
            if (count == 0)
                break;
            if (dbf::Status failed = w.status; !failed.isOk())
                return failed;
            for (size_t i = 0; i < w.recnos.size(); ++i) {
                if (dbf::Status failed = builder.add(w.keys.data() + i * kl, w.recnos[i]); !failed.isOk())
                    return failed;
            }
            if (progress)
                for (uint32_t i = 0; i < count; ++i)
                    if (!progress())
                        return false;
        }
    }
    return true;
}

std::string directoryOf(const std::string &path)
{
    const std::filesystem::path dir = std::filesystem::path(path).parent_path();
    return dir.empty() ? std::string(".") : dir.string();
}

} // namespace

Result<bool> buildTag(Bag &bag, const TagDefinition &tag, std::span<const FieldDef> fields, uint32_t recordCount,
                      const RecordReader &read, const Progress &progress)
{
    auto spec = specFor(tag, fields);
    if (!spec)
        return spec.status();
    TagBuilder builder(*spec, TagBuilder::kDefaultMemoryLimit, directoryOf(bag.path()));
    auto complete = collect(builder, tag, fields, recordCount, read, progress);
    if (!complete || !*complete)
        return complete;
    if (dbf::Status failed = bag.addTag(builder); !failed.isOk())
        return failed;
    return true;
}

Result<bool> buildTag(Bag &bag, const TagDefinition &tag, std::span<const FieldDef> fields, uint32_t recordCount,
                      const BlockReader &read, size_t recordLength, const Progress &progress)
{
    auto spec = specFor(tag, fields);
    if (!spec)
        return spec.status();
    TagBuilder builder(*spec, TagBuilder::kDefaultMemoryLimit, directoryOf(bag.path()));
    auto complete = collectBlocks(builder, tag, fields, recordCount, read, recordLength, progress);
    if (!complete || !*complete)
        return complete;
    if (dbf::Status failed = bag.addTag(builder); !failed.isOk())
        return failed;
    return true;
}

namespace {

// A new bag in a temporary file, each tag made by build(bag, tag), then renamed over path.
template <typename Build>
Result<bool> writeBagWith(const std::string &path, const std::vector<TagDefinition> &tags,
                          std::span<const FieldDef> fields, Build build)
{
    // Check every expression before anything is written.
    for (const TagDefinition &t : tags) {
        auto spec = specFor(t, fields);
        if (!spec)
            return spec.status();
    }
    // Named after the bag, so the next exclusive open of its table can remove it when a
    // killed build leaves it behind.
    std::string temp = path + ".nwXXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return ioError(temp, "create", errno);
    ::close(fd);
    ::unlink(temp.c_str()); // Bag::create wants to make the file itself
    auto fail = [&](Status st) -> Result<bool> {
        ::unlink(temp.c_str());
        return st;
    };
    Bag::Options options;
    options.fields.assign(fields.begin(), fields.end());
    bool complete = true;
    {
        auto bag = Bag::create(temp, options);
        if (!bag)
            return fail(bag.status());
        for (const TagDefinition &t : tags) {
            auto done = build(**bag, t);
            if (!done)
                return fail(done.status());
            if (!*done) {
                complete = false;
                break;
            }
        }
        if (complete) {
            PageFile sync;
            Status st = sync.open(temp, false, false);
            if (st)
                st = sync.sync();
            if (!st)
                return fail(st);
        }
    }
    if (!complete) {
        ::unlink(temp.c_str());
        return false;
    }
    faults::crashPoint("build.written");
    if (::rename(temp.c_str(), path.c_str()) != 0)
        return fail(ioError(path, "rename", errno));
    return true;
}

} // namespace

Result<bool> writeBagFile(const std::string &path, const std::vector<TagDefinition> &tags,
                          std::span<const FieldDef> fields, uint32_t recordCount, const RecordReader &read,
                          const Progress &progress)
{
    return writeBagWith(path, tags, fields, [&](Bag &bag, const TagDefinition &t) {
        return buildTag(bag, t, fields, recordCount, read, progress);
    });
}

Result<bool> writeBagFile(const std::string &path, const std::vector<TagDefinition> &tags,
                          std::span<const FieldDef> fields, uint32_t recordCount, const BlockReader &read,
                          size_t recordLength, const Progress &progress)
{
    return writeBagWith(path, tags, fields, [&](Bag &bag, const TagDefinition &t) {
        return buildTag(bag, t, fields, recordCount, read, recordLength, progress);
    });
}

} // namespace dbf::cdx
