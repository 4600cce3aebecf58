// Collects the (key, record number) pairs of one tag in any order and hands them back
// sorted, spilling sorted runs to a temporary file past a memory limit (external merge sort).
// The limit bounds what the builder holds at its peak, the sort's scratch space included,
// so that the builders of one pass can share a budget (rebuild.h).
//
// How to use: TagBuilder b(spec); for each record: b.add(key, recno) (call your progress
// callback here; to cancel just drop the builder: nothing has been written); then
// bag.addTag(b) writes the tree bottom-up and adds or replaces the tag.
#pragma once

#include "platform/dbf/keyexpr.h"
#include "platform/dbf/status.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace dbf::cdx {

class SpillFile;

// What a new tag is.
struct TagSpec
{
    std::string name;    // at most 10 characters; stored in upper case
    std::string keyExpr; // stored text
    std::string forExpr; // empty: no FOR clause
    KeyType type = KeyType::Character;
    int keyLength = 0;       // 1..240
    bool unique = false;     // keeps the first record of each key only
    bool descending = false; // stored ascending, traversed in reverse
    bool candidate = false;
};

// Checks name, key length and expression sizes; InvalidArgument with the reason.
Status validateSpec(const TagSpec &spec);

class TagBuilder
{
public:
    static constexpr size_t kDefaultMemoryLimit = size_t(64) << 20;

    struct Options
    {
        size_t memoryLimit = kDefaultMemoryLimit; // bytes held at the peak, sorting included
        // Runs are spilled to spillStem + six characters; empty: the system's temporary
        // directory. A bag build passes "<bag>.nw" (see spill.h).
        std::string spillStem;
        // Sorts on several threads (a builder on its own); false for one of a pass, whose
        // builders sort side by side, one thread each.
        bool parallelSort = true;
    };

    TagBuilder(TagSpec spec, Options options);
    // spillDir: where runs are spilled; empty: the system's temporary directory.
    explicit TagBuilder(TagSpec spec, size_t memoryLimit = kDefaultMemoryLimit, std::string spillDir = {});
    TagBuilder(const TagBuilder &) = delete;
    TagBuilder &operator=(const TagBuilder &) = delete;
    ~TagBuilder();

    // What one entry of a tag with this key length costs a builder at its peak: the entry
    // itself and its share of the sort's scratch space.
    static size_t bytesPerEntry(int keyLength, bool parallelSort);

    const TagSpec &spec() const { return m_spec; }
    uint64_t count() const { return m_count; }
    uint32_t maxRecno() const { return m_maxRecno; }
    size_t runCount() const { return m_runs.size(); }
    // Entries held in memory before a run is spilled.
    size_t capacity() const { return m_capacity; }

    // REQUIRES: key holds spec().keyLength bytes.
    Status add(const uint8_t *key, uint32_t recno);
    // Room for this many entries up front (within the memory limit), e.g. the record count.
    void reserve(uint64_t entries);

    // Sorts what is held now (spilling it too when runs were spilled before), so that drain
    // only emits; builders of one pass are prepared side by side. Optional: drain sorts
    // otherwise.
    Status prepare();

    // Calls sink for every entry in index order (duplicates of a unique tag dropped).
    // The builder is spent afterwards.
    Status drain(const std::function<Status(const uint8_t *key, uint32_t recno)> &sink);

private:
    Status spill();
    void sortBuffer(std::vector<uint32_t> &order) const;

    TagSpec m_spec;
    size_t m_entrySize;
    size_t m_memoryLimit;
    size_t m_capacity; // entries
    bool m_parallelSort;
    std::string m_spillStem;
    std::vector<uint8_t> m_buffer; // entries: key bytes, then recno (host order); m_used bytes valid
    size_t m_used = 0;
    // Spilled runs, one after the other in one file (already unlinked): their byte ranges.
    std::unique_ptr<SpillFile> m_spill;
    std::vector<std::pair<uint64_t, uint64_t>> m_runs;
    bool m_prepared = false; // the held entries stand in index order
    uint64_t m_count = 0;
    uint32_t m_maxRecno = 0;
};

} // namespace dbf::cdx
