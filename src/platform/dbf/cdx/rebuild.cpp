// Tag builds from records: evaluate each record's key (skipping those the FOR clause leaves
// out), sort, write bottom-up; whole bags go through a temporary file and a rename.
#include "platform/dbf/cdx/rebuild.h"

#include "platform/dbf/engine/journal.h"
#include "platform/dbf/engine/threads.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <mutex>
#include <optional>
#include <random>
#include <thread>
#include <unistd.h>
#include <utility>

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

Progress Progress::steps(std::function<bool(uint64_t)> done)
{
    Progress p;
    p.m_steps = std::move(done);
    return p;
}

Progress &Progress::onTag(std::function<void(size_t)> writing)
{
    m_tag = std::move(writing);
    return *this;
}

bool Progress::advance(uint64_t count) const
{
    if (m_steps)
        return m_steps(count);
    if (m_perStep)
        for (uint64_t i = 0; i < count; ++i)
            if (!m_perStep())
                return false;
    return true;
}

void Progress::tagWriting(size_t index) const
{
    if (m_tag)
        m_tag(index);
}

namespace {

// A tag's compiled expressions. The evaluators keep scratch space: one set per thread.
struct Evaluator
{
    std::optional<KeyExpr> key, cond;
    size_t keyLength = 0;
};

Result<std::vector<Evaluator>> compileAll(const std::vector<TagDefinition> &tags, std::span<const FieldDef> fields)
{
    std::vector<Evaluator> out(tags.size());
    for (size_t t = 0; t < tags.size(); ++t) {
        auto key = KeyExpr::compile(tags[t].keyExpr, fields);
        if (!key)
            return key.status();
        out[t].keyLength = static_cast<size_t>(key->keyLength());
        out[t].key.emplace(std::move(*key));
        if (!tags[t].forExpr.empty()) {
            auto c = KeyExpr::compileCondition(tags[t].forExpr, fields);
            if (!c)
                return c.status();
            out[t].cond.emplace(std::move(*c));
        }
    }
    return out;
}

// Workers kept for the whole of one pass: run(job) has every worker do job(worker) and
// returns when all are done. Each worker has a thread of its own where the system gives
// one (the calling thread being worker 0's); the shares of workers whose thread could not be
// started are done by the threads there are, so the pass gives the same result. An exception
// of a job (a reader's, or no memory) is thrown from run once every thread is done, so that
// the pass unwinds with no thread still at work on it.
class WorkerPool
{
public:
    explicit WorkerPool(size_t workers) : m_workers(std::max<size_t>(workers, 1))
    {
        for (size_t t = 1; t < m_workers; ++t) {
            if (!m_threads.start([this, t] { loop(t); }))
                break; // the system has no more threads: those there are share the work
        }
        m_runners = m_threads.size() + 1;
    }
    ~WorkerPool()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        m_threads.join();
    }
    WorkerPool(const WorkerPool &) = delete;
    WorkerPool &operator=(const WorkerPool &) = delete;

    size_t size() const { return m_workers; }

    void run(const std::function<void(size_t)> &job)
    {
        {
            std::lock_guard lock(m_mutex);
            m_job = &job;
            m_pending = m_runners - 1;
            ++m_generation;
        }
        m_wake.notify_all();
        std::exception_ptr thrown;
        try {
            share(job, 0);
        } catch (...) {
            thrown = std::current_exception();
        }
        std::unique_lock lock(m_mutex);
        m_done.wait(lock, [&] { return m_pending == 0; });
        m_job = nullptr;
        if (!thrown)
            thrown = std::exchange(m_thrown, nullptr);
        m_thrown = nullptr;
        if (thrown)
            std::rethrow_exception(thrown);
    }

private:
    // The workers thread `runner` does: its own and every m_runners-th after it.
    void share(const std::function<void(size_t)> &job, size_t runner) const
    {
        for (size_t w = runner; w < m_workers; w += m_runners)
            job(w);
    }

    void loop(size_t runner)
    {
        uint64_t seen = 0;
        for (;;) {
            const std::function<void(size_t)> *job = nullptr;
            {
                std::unique_lock lock(m_mutex);
                m_wake.wait(lock, [&] { return m_stop || m_generation != seen; });
                if (m_stop)
                    return;
                seen = m_generation;
                job = m_job;
            }
            std::exception_ptr thrown;
            try {
                share(*job, runner);
            } catch (...) {
                thrown = std::current_exception();
            }
            {
                std::lock_guard lock(m_mutex);
                if (thrown && !m_thrown)
                    m_thrown = thrown;
                --m_pending;
            }
            m_done.notify_one();
        }
    }

    size_t m_workers;
    size_t m_runners = 1; // threads started, the calling one included
    ThreadGroup m_threads;
    std::mutex m_mutex;
    std::condition_variable m_wake, m_done;
    const std::function<void(size_t)> *m_job = nullptr;
    size_t m_pending = 0;
    uint64_t m_generation = 0;
    bool m_stop = false;
    std::exception_ptr m_thrown; // the first a worker's job threw in this run
};

size_t workerCount()
{
    return std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 8);
}

// Progress is reported at most once per this many records of a single-threaded pass.
constexpr uint32_t kProgressBatch = 4096;

std::atomic<size_t> g_budget{0};
std::mutex g_spillDirMutex;
std::string g_spillDir;

size_t passMemoryBudget()
{
    const size_t set = g_budget.load();
    return set > 0 ? set : kPassMemoryBudget;
}

// How a pass over the records is shared out: runs of records per worker and round, and the
// workers. A pass through a RecordReader is one worker reading one record at a time.
struct PassShape
{
    uint32_t runRecords = 1;
    size_t workers = 1;
    size_t recordLength = 0;
};

PassShape blockShape(uint32_t recordCount, size_t recordLength)
{
    PassShape shape;
    shape.recordLength = recordLength;
    if (recordCount == 0)
        return shape;
    // A run of records per worker and round: about 2 MB, so long records do not cost more memory.
    shape.runRecords = static_cast<uint32_t>(std::min<size_t>(
        recordCount, std::clamp<size_t>((size_t(2) << 20) / std::max<size_t>(recordLength, 1), 16, 4096)));
    shape.workers = std::min<size_t>(workerCount(), (size_t(recordCount) + shape.runRecords - 1) / shape.runRecords);
    return shape;
}

// One pass over the records feeding builders[t] with the entries of tags[t]; false when
// cancelled.
Result<bool> collect(std::vector<std::unique_ptr<TagBuilder>> &builders, const std::vector<TagDefinition> &tags,
                     std::span<const FieldDef> fields, uint32_t recordCount, const RecordReader &read,
                     const Progress &progress)
{
    if (recordCount == 0)
        return true;
    auto evaluators = compileAll(tags, fields);
    if (!evaluators)
        return evaluators.status();
    for (auto &b : builders)
        b->reserve(recordCount);
    uint8_t buffer[kMaxKeyLength];
    uint32_t unreported = 0;
    for (uint32_t recno = 1; recno <= recordCount; ++recno) {
        const uint8_t *record = nullptr;
        if (dbf::Status failed = read(recno, record); !failed.isOk())
            return failed;
        for (size_t t = 0; t < tags.size(); ++t) {
            Evaluator &e = (*evaluators)[t];
            if (e.cond && !e.cond->matches(record))
                continue;
            e.key->evaluate(record, buffer);
            if (dbf::Status failed = builders[t]->add(buffer, recno); !failed.isOk())
                return failed;
        }
        if (progress && (++unreported == kProgressBatch || recno == recordCount)) {
            if (!progress.advance(uint64_t(unreported) * tags.size()))
                return false;
            unreported = 0;
        }
    }
    return true;
}

// The same from blocks on a pool of workers kept for the pass. Each round every worker reads
// and evaluates a run of records into its own buffers; then each tag's entries go to its
// builder in record order, the tags shared out among the workers. Progress is told once per
// round, so a cancel waits at most one round.
Result<bool> collectBlocks(std::vector<std::unique_ptr<TagBuilder>> &builders, const std::vector<TagDefinition> &tags,
                           std::span<const FieldDef> fields, uint32_t recordCount, const BlockReader &read,
                           const PassShape &shape, const Progress &progress)
{
    // Nothing is allocated and no thread started for an empty table.
    if (recordCount == 0 || tags.empty())
        return true;
    const uint32_t runRecords = shape.runRecords;
    const size_t workers = shape.workers;
    const size_t recordLength = shape.recordLength;
    struct Worker
    {
        std::vector<Evaluator> evaluators;
        std::vector<uint8_t> records;
        std::vector<std::vector<uint8_t>> keys;    // per tag
        std::vector<std::vector<uint32_t>> recnos; // per tag
        uint32_t first = 0, count = 0;
        Status status;
    };
    std::vector<Worker> pool(workers);
    for (Worker &w : pool) {
        auto compiled = compileAll(tags, fields);
        if (!compiled)
            return compiled.status();
        w.evaluators = std::move(*compiled);
        w.keys.resize(tags.size());
        w.recnos.resize(tags.size());
    }
    for (auto &b : builders)
        b->reserve(recordCount);
    std::vector<Status> added(tags.size());
    WorkerPool threads(workers);

    const std::function<void(size_t)> evaluate = [&](size_t wi) {
        Worker &w = pool[wi];
        for (size_t t = 0; t < tags.size(); ++t) {
            w.keys[t].clear();
            w.recnos[t].clear();
        }
        if (w.count == 0)
            return;
        w.records.resize(size_t(w.count) * recordLength);
        w.status = read(w.first, w.count, w.records.data());
        if (!w.status)
            return;
        for (size_t t = 0; t < tags.size(); ++t) {
            Evaluator &e = w.evaluators[t];
            std::vector<uint8_t> &keys = w.keys[t];
            std::vector<uint32_t> &recnos = w.recnos[t];
            keys.resize(size_t(w.count) * e.keyLength);
            size_t n = 0;
            for (uint32_t i = 0; i < w.count; ++i) {
                const uint8_t *record = w.records.data() + size_t(i) * recordLength;
                if (e.cond && !e.cond->matches(record))
                    continue;
                e.key->evaluate(record, keys.data() + n * e.keyLength);
                recnos.push_back(w.first + i);
                ++n;
            }
        }
    };
    const std::function<void(size_t)> feed = [&](size_t wi) {
        for (size_t t = wi; t < tags.size(); t += workers) {
            if (!added[t])
                continue;
            const size_t kl = pool[0].evaluators[t].keyLength;
            for (const Worker &w : pool) {
                const std::vector<uint8_t> &keys = w.keys[t];
                const std::vector<uint32_t> &recnos = w.recnos[t];
                for (size_t i = 0; i < recnos.size(); ++i) {
                    added[t] = builders[t]->add(keys.data() + i * kl, recnos[i]);
                    if (!added[t])
                        break;
                }
            }
        }
    };
    for (uint64_t first = 1; first <= recordCount; first += uint64_t(workers) * runRecords) {
        uint64_t inRound = 0;
        for (size_t wi = 0; wi < workers; ++wi) {
            const uint64_t a = first + uint64_t(wi) * runRecords;
            pool[wi].first = static_cast<uint32_t>(a);
            pool[wi].count =
                a > recordCount ? 0 : static_cast<uint32_t>(std::min<uint64_t>(runRecords, recordCount - a + 1));
            inRound += pool[wi].count;
        }
        threads.run(evaluate);
        for (const Worker &w : pool)
            if (dbf::Status failed = w.status; !failed.isOk())
                return failed;
        threads.run(feed);
        for (const Status &st : added)
            if (dbf::Status failed = st; !failed.isOk())
                return failed;
        if (progress && !progress.advance(inRound * tags.size()))
            return false;
    }
    // The builders sort side by side, each on one thread.
    std::vector<Status> sorted(tags.size());
    threads.run([&](size_t wi) {
        for (size_t t = wi; t < tags.size(); t += workers)
            sorted[t] = builders[t]->prepare();
    });
    for (const Status &st : sorted)
        if (dbf::Status failed = st; !failed.isOk())
            return failed;
    return true;
}

// One builder per tag. The pass's budget, less what its workers hold (a run of records and
// their keys each), is shared out in proportion to what each tag's entries would take; past
// its share a builder spills sorted runs to files named after the bag (spill.h) beside it:
// that directory takes the bag anyway, is on disk where the temporary directory is often
// memory (tmpfs), and its next exclusive open removes what a kill might leave.
Result<std::vector<std::unique_ptr<TagBuilder>>> buildersFor(const std::vector<TagDefinition> &tags,
                                                             std::span<const FieldDef> fields,
                                                             const std::string &bagPath, const PassShape &shape)
{
    std::vector<TagSpec> specs;
    for (const TagDefinition &t : tags) {
        auto spec = specFor(t, fields);
        if (!spec)
            return spec.status();
        specs.push_back(std::move(*spec));
    }
    const bool parallelSort = tags.size() == 1 || shape.workers == 1;
    size_t workerBytes = shape.recordLength;
    for (const TagSpec &spec : specs)
        workerBytes += static_cast<size_t>(spec.keyLength) + 4;
    workerBytes *= size_t(shape.runRecords) * shape.workers;
    const size_t budget = passMemoryBudget();
    const size_t available = workerBytes < budget / 2 ? budget - workerBytes : budget / 2;
    double needed = 0;
    for (const TagSpec &spec : specs)
        needed += double(TagBuilder::bytesPerEntry(spec.keyLength, parallelSort));
    std::string stem;
    {
        std::lock_guard lock(g_spillDirMutex);
        stem = g_spillDir.empty() ? bagPath : g_spillDir + "/" + std::filesystem::path(bagPath).filename().string();
    }
    stem += ".nw";
    std::vector<std::unique_ptr<TagBuilder>> builders;
    for (TagSpec &spec : specs) {
        const double part = double(TagBuilder::bytesPerEntry(spec.keyLength, parallelSort)) / needed;
        TagBuilder::Options options;
        options.memoryLimit = static_cast<size_t>(double(available) * part);
        options.spillStem = stem;
        options.parallelSort = parallelSort;
        builders.push_back(std::make_unique<TagBuilder>(std::move(spec), std::move(options)));
    }
    return builders;
}

// Collects the tags in one pass (collector), then adds them to the bag in their order.
// spillPath: the bag's final name, which the spilled runs are named after.
template <typename Collect>
Result<bool> buildTags(Bag &bag, const std::string &spillPath, const std::vector<TagDefinition> &tags,
                       std::span<const FieldDef> fields, const PassShape &shape, const Progress &progress,
                       Collect collector)
{
    auto builders = buildersFor(tags, fields, spillPath, shape);
    if (!builders)
        return builders.status();
    auto complete = collector(*builders);
    if (!complete || !*complete)
        return complete;
    for (size_t t = 0; t < builders->size(); ++t) {
        progress.tagWriting(t);
        if (dbf::Status failed = bag.addTag(*(*builders)[t]); !failed.isOk())
            return failed;
        (*builders)[t].reset(); // its memory back before the next tag is written
    }
    return true;
}

} // namespace

Result<bool> buildTag(Bag &bag, const TagDefinition &tag, std::span<const FieldDef> fields, uint32_t recordCount,
                      const RecordReader &read, const Progress &progress)
{
    const std::vector<TagDefinition> tags{tag};
    return buildTags(bag, bag.path(), tags, fields, PassShape{}, progress,
                     [&](std::vector<std::unique_ptr<TagBuilder>> &builders) {
                         return collect(builders, tags, fields, recordCount, read, progress);
                     });
}

Result<bool> buildTag(Bag &bag, const TagDefinition &tag, std::span<const FieldDef> fields, uint32_t recordCount,
                      const BlockReader &read, size_t recordLength, const Progress &progress)
{
    const std::vector<TagDefinition> tags{tag};
    const PassShape shape = blockShape(recordCount, recordLength);
    return buildTags(bag, bag.path(), tags, fields, shape, progress,
                     [&](std::vector<std::unique_ptr<TagBuilder>> &builders) {
                         return collectBlocks(builders, tags, fields, recordCount, read, shape, progress);
                     });
}

namespace {

// `<bag>.nw` and six letters or digits, not taken yet. Bag::create makes the file itself
// (and refuses one that exists), so no placeholder file is made and removed first.
std::string temporaryNameFor(const std::string &path)
{
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::atomic<uint64_t> counter{0};
    thread_local std::mt19937_64 random(std::random_device{}() ^ (uint64_t(::getpid()) << 32));
    for (;;) {
        uint64_t bits = random() ^ counter.fetch_add(1);
        std::string name = path + ".nw";
        for (int i = 0; i < 6; ++i, bits /= 62)
            name += kLetters[bits % 62];
        if (::access(name.c_str(), F_OK) != 0)
            return name;
    }
}

// A new bag in a temporary file holding the tags made by build(bag), then renamed over path.
template <typename Build>
Result<bool> writeBagWith(const std::string &path, const std::vector<TagDefinition> &tags,
                          std::span<const FieldDef> fields, uint32_t recordCount, Build build)
{
    // Check every expression before anything is written.
    for (const TagDefinition &t : tags) {
        auto spec = specFor(t, fields);
        if (!spec)
            return spec.status();
    }
    // Named after the bag, so the next exclusive open of its table can remove it when a
    // killed build leaves it behind.
    const std::string temp = temporaryNameFor(path);
    auto fail = [&](Status st) -> Result<bool> {
        ::unlink(temp.c_str());
        return st;
    };
    // Gone on every way out but the rename, an exception included.
    struct RemoveUnlessRenamed
    {
        const std::string &name;
        bool renamed = false;
        ~RemoveUnlessRenamed()
        {
            if (!renamed)
                ::unlink(name.c_str());
        }
    } leftover{temp};
    Bag::Options options;
    options.fields.assign(fields.begin(), fields.end());
    bool complete = true;
    {
        auto bag = Bag::create(temp, options);
        if (!bag)
            return fail(bag.status());
        auto done = build(**bag);
        if (!done)
            return fail(done.status());
        complete = *done;
        // Synced before the rename, so a power cut leaves the old bag or the whole new one.
        // A bag of no records holds nothing to lose: one the cut damaged is found on the
        // next open and built anew, so the first start of a data directory spares the syncs.
        if (complete && recordCount > 0) {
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
    dbf::faults::crashPoint("build.written");
    if (::rename(temp.c_str(), path.c_str()) != 0)
        return fail(ioError(path, "rename", errno));
    leftover.renamed = true;
    return true;
}

} // namespace

Result<bool> writeBagFile(const std::string &path, const std::vector<TagDefinition> &tags,
                          std::span<const FieldDef> fields, uint32_t recordCount, const RecordReader &read,
                          const Progress &progress)
{
    return writeBagWith(path, tags, fields, recordCount, [&](Bag &bag) {
        return buildTags(bag, path, tags, fields, PassShape{}, progress,
                         [&](std::vector<std::unique_ptr<TagBuilder>> &builders) {
                             return collect(builders, tags, fields, recordCount, read, progress);
                         });
    });
}

Result<bool> writeBagFile(const std::string &path, const std::vector<TagDefinition> &tags,
                          std::span<const FieldDef> fields, uint32_t recordCount, const BlockReader &read,
                          size_t recordLength, const Progress &progress)
{
    const PassShape shape = blockShape(recordCount, recordLength);
    return writeBagWith(path, tags, fields, recordCount, [&](Bag &bag) {
        return buildTags(bag, path, tags, fields, shape, progress,
                         [&](std::vector<std::unique_ptr<TagBuilder>> &builders) {
                             return collectBlocks(builders, tags, fields, recordCount, read, shape, progress);
                         });
    });
}

namespace faults {

void setPassMemory(size_t budget, std::string spillDir)
{
    g_budget = budget;
    std::lock_guard lock(g_spillDirMutex);
    g_spillDir = std::move(spillDir);
}

} // namespace faults

} // namespace dbf::cdx
