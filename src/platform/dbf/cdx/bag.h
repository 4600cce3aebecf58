// A FoxPro compound index bag (.cdx): the tag directory, the tags and their B-trees, kept
// right under the CDX lock so several workstations can share it.
//
// How to use (DBSERVER side):
//   Bag::Options o; o.fields = table field list (FieldDef with record offsets);
//   auto bag = Bag::open(path, o);        // NotFound: no bag; Corrupt: damaged; InvalidArgument:
//                                         // a key expression outside the evaluator
//   bag->tagCount(), bag->tag(i)          // creation order = order numbers 1..n (i is 0-based)
//   bag->findTag("miname")                // without case; -1 when unknown
//   bag->updateRecord(recno, oldRec, newRec)   // append (old null), field write (both);
//                                              // keeps every tag right, one lock, one counter bump
//   Cursor c(*bag, i);  c.first(); c.next(); c.seek(key, len) ...   (cursor.h)
//   Building: TagBuilder b(spec) ... b.add(key, recno) ...; bag->addTag(b) (add or replace);
//   from table records with progress and cancel: rebuild.h (buildTag, writeBagFile).
//   Deleted records keep their keys (xBase hides them when skipping); delete/recall changes
//   no key unless a FOR clause uses Deleted(), so updateRecord(recno, old, new) covers it too.
// Every public operation takes the CDX lock (shared to read, exclusive to write) unless the
// caller holds it through a LockGuard, and first drops cached pages when the change counter
// in the bag header moved. Writes increment the counter, once per exclusive hold and before
// the first page changes, so a reader may check it without the lock (Cursor::next and prev
// do when their pages are cached). A damaged page is a Corrupt status
// from the operation that meets it ("Index ... ist beschädigt" is made from it by the server).
//
// A Bag and its cursors belong to one thread; a LockGuard must not outlive its Bag. A write
// inside a shared LockGuard is refused (InvalidArgument): take an exclusive one to batch writes.
//
// Invariants: (1) keys of a tag are stored ascending by (key bytes, record number), no pair
// twice; (2) an interior entry holds the largest entry of its child; (3) leaves of one tag are
// linked left to right; (4) pages are written before the header or directory entry that makes
// them reachable, and freed pages go to the free list only once nothing points to them;
// (5) the change counter is written before any other byte of an exclusive hold; (6) a page
// is taken off the free list only when no header or tree reaches it, so a damaged list
// fails the write (Corrupt) and never overwrites a live page.
#pragma once

#include "platform/dbf/cdx/builder.h"
#include "platform/dbf/cdx/format.h"
#include "platform/dbf/cdx/node.h"
#include "platform/dbf/cdx/pagefile.h"
#include "platform/dbf/keyexpr.h"
#include "platform/dbf/status.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace dbf::cdx {

struct Tag
{
    std::string name; // as stored (upper case)
    std::string keyExpr;
    std::string forExpr; // empty without FOR clause
    int keyLength = 0;
    KeyType type = KeyType::Character;
    uint8_t options = 0;
    bool unique = false;
    bool descending = false;
    uint32_t header = 0; // offset of the tag's 1024-byte header
    uint32_t root = 0;
    // Compiled when the bag was opened with a field list.
    std::shared_ptr<KeyExpr> key;
    std::shared_ptr<KeyExpr> condition; // FOR clause

    uint8_t pad() const { return keyPadByte(type); }
    // The record's key into out (keyLength bytes); false when the FOR clause leaves it out.
    // REQUIRES: key is compiled.
    bool keyOf(const uint8_t *record, uint8_t *out) const;
};

class Cursor;

class Bag
{
public:
    // How long an unlocked check of the change counter is trusted (see counterUnchanged).
    static constexpr int kCounterMaxAgeMs = 10;

    struct Options
    {
        std::vector<FieldDef> fields; // empty: expressions are not compiled (raw access, tools)
        bool readOnly = false;
        int lockTimeoutMs = 5000;
        size_t cacheBytes = size_t(64) << 20; // decoded pages kept; past it leaves are dropped
        // A tag whose key or FOR clause the evaluator cannot compute opens without them (no
        // key, keyOf false) instead of failing the open; unkeyable() says which and why.
        bool keepUnkeyableTags = false;
    };

    static Result<std::unique_ptr<Bag>> open(const std::string &path, const Options &options);
    // A new empty bag (only the tag directory); fails when the file exists.
    static Result<std::unique_ptr<Bag>> create(const std::string &path, const Options &options);
    ~Bag();

    const std::string &path() const { return m_file.path(); }
    size_t tagCount() const { return m_tags.size(); }
    const Tag &tag(size_t i) const { return m_tags[i]; }
    int findTag(std::string_view name) const;
    // The first tag kept without its key (Options::keepUnkeyableTags); Ok when none.
    const Status &unkeyable() const { return m_unkeyable; }
    // For bags opened without fields: the type decides the padding of compressed keys.
    void setKeyType(size_t tag, KeyType type);
    uint32_t changeCounter() const { return m_counter; }
    // Moves whenever cached pages were dropped or rewritten; cursors re-find their place then.
    uint64_t generation() const { return m_generation; }

    // Adds one entry; an entry already there is left alone; a unique tag keeps the first record.
    Status insertKey(size_t tag, const uint8_t *key, uint32_t recno);
    // Removes one entry; NotFound when it is not there.
    Status deleteKey(size_t tag, const uint8_t *key, uint32_t recno);
    // Keeps every tag right for one record: old null = appended, new null = removed.
    // REQUIRES: the bag was opened with fields.
    Status updateRecord(uint32_t recno, const uint8_t *oldRecord, const uint8_t *newRecord);
    // The keys of `count` appended records (recordLength bytes each, numbered from `first`),
    // put into each tag in key order; every page they change is written once, leaves before
    // the interior pages above them and those before a new root (4). On failure before the
    // pages go out nothing but the change counter is written.
    // REQUIRES: the bag was opened with fields.
    Status insertRecords(uint32_t first, uint32_t count, const uint8_t *records, size_t recordLength);

    // Builds the tag from the builder's entries and adds it, or replaces the tag of that name
    // (its old pages go to the free list). The builder is spent.
    Status addTag(TagBuilder &builder);
    // Forces the written pages to disk (COMMIT).
    Status flush() { return m_file.sync(); }
    // Walks a whole tag: page bounds, order, links, parent keys. Returns the number of keys.
    Result<uint64_t> verify(size_t tag);

    // Holds the CDX lock across several operations (a grid page of skips, a batch of writes).
    class LockGuard
    {
    public:
        LockGuard(LockGuard &&other) noexcept : m_bag(other.m_bag) { other.m_bag = nullptr; }
        ~LockGuard();
        LockGuard(const LockGuard &) = delete;
        LockGuard &operator=(const LockGuard &) = delete;

    private:
        friend class Bag;
        explicit LockGuard(Bag *bag) : m_bag(bag) {}
        Bag *m_bag;
    };
    Result<LockGuard> lock(LockMode mode);

private:
    friend class Cursor;
    struct PathStep
    {
        std::shared_ptr<Node> node;
        size_t index;
    };

    Bag() = default;
    Status begin(LockMode mode);
    Status end(Status result, bool wrote);
    Status refresh();
    // Bumps the change counter once per exclusive hold, before its first write.
    Status announceWrite();
    // Every write of the bag goes through here, so no page changes ahead of the counter.
    Status writeFile(uint64_t offset, const void *buffer, size_t length);
    // Without the lock: does the file's counter still match the cached pages? One pread,
    // spared while the last one is younger than kCounterMaxAgeMs and no bag of this process
    // wrote the file since, as the table's read-ahead does: a walk never shows an own write
    // late and another workstation's at most that much late.
    Result<bool> counterUnchanged();
    // Ties the bag to the process-wide write counter of its file.
    Status attachWriteCounter();
    void noteWrite();
    // Runs a read-only move on cached pages alone when the counter is unchanged; false when
    // it needed a page not in the cache (or failed): then nothing was changed, retry locked.
    template <typename Move> Result<bool> fromCache(Move move);
    Status loadDirectory();
    Status readTagHeader(uint32_t offset, Tag &tag);
    Status compileTag(Tag &tag);

    Result<std::shared_ptr<Node>> node(const Tag &tag, uint32_t offset);
    Status store(const Tag &tag, Node &node);
    // A page off the free list once it is known to be free (no tag reaches it), else one
    // past the end; a free list into a live page, out of the file or in a circle is Corrupt.
    // While some tree cannot be walked, pages are only added at the end.
    Result<uint32_t> allocatePage();
    // Every page some header or tree reaches (tree walked down to the parents of the
    // leaves), kept up to date by this bag's own allocations until the cache is dropped.
    Status findLivePages();
    Status markTree(const Tag &tag, uint32_t offset, int depth, int leafDepth);
    void setLive(uint32_t offset, size_t pages, bool live);
    bool isLive(uint32_t offset) const;
    Status freePage(uint32_t offset);
    // freePage() for each in turn.
    Status freePages(const std::vector<uint32_t> &pages);
    Status writeRoot(Tag &tag, uint32_t root);
    // While a batch defers its page writes (insertRecords): the pages to write at its end,
    // kept in the cache meanwhile, and the tags whose root moved.
    Status flushDeferred();

    Status insertEntry(Tag &tag, const uint8_t *key, uint32_t recno);
    Status deleteEntry(Tag &tag, const uint8_t *key, uint32_t recno);
    Status descend(const Tag &tag, const uint8_t *key, uint32_t recno, std::vector<PathStep> &path,
                   std::shared_ptr<Node> &leaf);
    Status fixParentKeys(std::vector<PathStep> &path, const Node &child, std::vector<Node *> &dirty);
    Status splitUpward(Tag &tag, std::vector<PathStep> &path, std::shared_ptr<Node> node, std::vector<Node *> &dirty);
    Result<bool> hasKey(const Tag &tag, const uint8_t *key);
    Status writeTree(TagBuilder &builder, uint32_t &root);
    Status collectPages(const Tag &tag, uint32_t offset, int depth, std::vector<uint32_t> &pages);
    Tag &directory() { return m_directory; }
    void cachePut(uint32_t offset, std::shared_ptr<Node> node);
    void cacheErase(uint32_t offset);
    void cacheDrop();
    // A page missed is read with the pages behind it, which are kept as they are (which tag
    // a page belongs to, and so how to decode it, is known only when it is asked for): a
    // walk or a run of seeks over a cold cache then makes one read per kReadAheadPages
    // pages instead of one per page. They are as valid as the decoded pages (dropped with
    // them, and each one when it is written or decoded), at most kReadAheadMaxBytes.
    Status readPage(uint32_t offset, uint8_t *page);
    void aheadErase(size_t page);
    static constexpr size_t kReadAheadPages = 16;
    static constexpr size_t kReadAheadMaxBytes = size_t(8) << 20;

    PageFile m_file;
    Options m_options;
    Status m_unkeyable;
    Tag m_directory;
    std::vector<Tag> m_tags; // creation order (by header offset)
    // Decoded pages by page number (offset / 512): one load per look-up on the hot path.
    std::vector<std::shared_ptr<Node>> m_cache;
    size_t m_cacheBytes = 0;
    std::vector<std::unique_ptr<uint8_t[]>> m_ahead; // pages read ahead, by page number
    size_t m_aheadBytes = 0;
    size_t m_evictFrom = 0; // where the next eviction sweep starts
    uint32_t m_counter = 0;
    // The last unlocked counter check: the counter it found, when, and the process's write
    // count for the file before it.
    std::shared_ptr<std::atomic<uint64_t>> m_processWrites;
    uint32_t m_checkedCounter = 0;
    uint64_t m_checkedWrites = 0;
    std::chrono::steady_clock::time_point m_checkedAt;
    bool m_checked = false;
    uint32_t m_freeList = 0;
    uint64_t m_fileSize = 0;
    uint64_t m_generation = 0;
    std::vector<bool> m_live; // by page number; valid while m_liveKnown
    bool m_liveKnown = false;
    bool m_liveUnknown = false; // a tree could not be walked: no page is reused
    bool m_loaded = false;
    bool m_headerDirty = false;
    int m_depth = 0;
    bool m_announced = false; // the counter was bumped in this exclusive hold
    bool m_cacheOnly = false; // node() must not read the file (no lock held)
    bool m_deferred = false;  // store() and writeRoot() only note what flushDeferred() writes
    std::vector<std::pair<uint32_t, const Tag *>> m_deferredPages; // page, its tag (the padding)
    std::vector<Tag *> m_deferredRoots;
    bool m_cacheMissed = false;
    LockMode m_mode = LockMode::None;
};

template <typename Move> Result<bool> Bag::fromCache(Move move)
{
    auto same = counterUnchanged();
    if (!same || !*same)
        return false; // an I/O error is met again under the lock
    m_cacheOnly = true;
    m_cacheMissed = false;
    const Status st = move();
    m_cacheOnly = false;
    return st.isOk() && !m_cacheMissed;
}

namespace faults {
// Test seam: the key insert checks whether a leaf still fits, and where it splits, by encoding
// the whole node and both halves, as the reference the kept packing is compared against.
void setEncodingFitCheck(bool on);
} // namespace faults

} // namespace dbf::cdx
